// The text index: building, opening, verification modes and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Helpers.h"
#include "xbase/Fts.h"

using namespace xbtest;

namespace {

std::string buildIndex(const TempDir& dir, const std::string& name, int caseFold,
                       const std::vector<std::string>& texts) {
  std::string p = dir.file(name);
  int h = xbase::FtsCreate(p.c_str(), 20, 2, caseFold, 1);
  EXPECT_GT(h, 0) << xbase::FtsLastError();
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(xbase::FtsAdd(h, texts[i].c_str()), static_cast<int>(i) + 1);
  EXPECT_EQ(xbase::FtsClose(h), 1);
  return p;
}

// Mode 3: the pattern occurs anywhere in the text; mode 1: the text begins
// with it. Every character of a pattern stands for itself, "*" and "?"
// included: callers remove the "*" a user types before they verify.
struct VerifyCase {
  bool fold;
  int mode;
  const char* text;
  const char* pattern;
  int result;
};
const VerifyCase kVerifyCases[] = {
    {true, 3, "2-Aminoacetic acid", "acetic", 1},
    {true, 3, "Glycine", "GLY", 1},
    {true, 3, "Glycine", "xyz", 0},
    {true, 1, "Glycine", "gly", 1},
    {true, 1, "Glycine", "lyc", 0},
    {true, 1, "Glycine", "Glycine", 1},
    {true, 1, "Gly", "Glycine", 0},
    {true, 3, "abc", "", 1},
    {true, 1, "abc", "", 1},
    {true, 3, "C6H6 benzene   ", "c6h6", 1},
    {true, 3, "Glycine", "l?c", 0},
    {true, 3, "Glycine", "*", 0},
    {true, 1, "Glycine", "G*n", 0},
    {true, 1, "Glycine", "*cin", 0},
    {true, 3, "ethylenediamine", "ethyl*amine", 0},
    {true, 3, "0.1 (*)", "(*)", 1},
    {true, 3, "is it?", "IT?", 1},
    {true, 1, "*Gly", "*g", 1},
    {true, 1, "?", "?", 1},
    {true, 3, "Glycine", "?", 0},
    {false, 3, "Cu Copper(II)", "copper", 0},
    {false, 3, "Cu Copper(II)", "Copper", 1},
    {false, 1, "Cu Copper(II)", "cu", 0},
    {false, 1, "Cu Copper(II)", "Cu", 1},
    {false, 3, "Cu Copper(II)", "C?", 0},
};

// The process's peak resident size in kB since resetPeak(), from
// /proc/self/status; -1 where the system does not tell.
bool resetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }
long kilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

}  // namespace

TEST(Fts, OpeningABigIndexDoesNotHoldItInMemory) {
  // "Use Database" opens every text index to check it; the ligands' runs to
  // many megabytes at full scale. 40 MB of entries here.
  TempDir dir;
  const std::string p = dir.file("big.ia");
  const std::string text(120, 'x');
  int h = xbase::FtsCreate(p.c_str(), 20, 2, 1, 1);
  ASSERT_GT(h, 0) << xbase::FtsLastError();
  for (int i = 0; i < 320000; ++i) ASSERT_GT(xbase::FtsAdd(h, text.c_str()), 0);
  ASSERT_EQ(xbase::FtsClose(h), 1);
  ASSERT_GT(std::filesystem::file_size(p), 36u << 20);
  if (!resetPeak()) GTEST_SKIP() << "the peak resident size cannot be reset here";
  const long before = kilobytes("VmRSS:");
  h = xbase::FtsOpen(p.c_str(), 16, 3);
  const long peak = kilobytes("VmHWM:");
  ASSERT_GT(h, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsCount(h), 320000);
  EXPECT_EQ(xbase::FtsClose(h), 1);
  ASSERT_GT(before, 0);
  EXPECT_LT(peak - before, 8 * 1024) << "kB more at the peak than before the opening";
}

TEST(Fts, VerifyModesAndCaseFolding) {
  TempDir dir;
  std::string folded = buildIndex(dir, "IndLigEF.IA", 1, {"Glycine", "Acetic acid", ""});
  std::string exact = buildIndex(dir, "Metal32f.IA", 0, {"Cu Copper(II)"});
  int hf = xbase::FtsOpen(dir.file("indligef.ia").c_str(), 16, 3);  // name case ignored
  int he = xbase::FtsOpen(exact.c_str(), 16, 3);
  ASSERT_GT(hf, 0) << xbase::FtsLastError();
  ASSERT_GT(he, 0) << xbase::FtsLastError();
  EXPECT_NE(hf, he);
  EXPECT_EQ(xbase::FtsCount(hf), 3);
  EXPECT_EQ(xbase::FtsCount(he), 1);
  for (const auto& c : kVerifyCases)
    EXPECT_EQ(xbase::FtsVerify(c.fold ? hf : he, c.text, c.pattern, c.mode), c.result)
        << c.text << " / " << c.pattern << " mode " << c.mode;
  EXPECT_EQ(xbase::FtsClose(hf), 1);
  EXPECT_EQ(xbase::FtsClose(he), 1);
  EXPECT_LT(xbase::FtsVerify(hf, "a", "a", 3), 0);  // released
  EXPECT_LT(xbase::FtsVerify(9999, "a", "a", 3), 0);
  EXPECT_LT(xbase::FtsCount(-1), 0);
  EXPECT_LT(xbase::FtsAdd(hf, "x"), 0);
}

// Without the index file callers verify by the same rule, with the letter
// case the index would have been built with.
TEST(Fts, VerifyingWithoutTheIndexGivesTheSameAnswers) {
  for (const auto& c : kVerifyCases) {
    const auto mode = c.mode == 1 ? xbase::VerifyMode::Prefix : xbase::VerifyMode::Anywhere;
    const auto letterCase = c.fold ? xbase::LetterCase::Ignored : xbase::LetterCase::AsStored;
    EXPECT_EQ(xbase::textMatches(c.text, c.pattern, mode, letterCase), c.result == 1)
        << c.text << " / " << c.pattern << " mode " << c.mode;
  }
}

// While an index is being built over an existing one, the existing one stays
// readable; the new one takes its place when it is closed.
TEST(Fts, RebuildReplacesTheFileWhenClosed) {
  TempDir dir;
  const std::string path = buildIndex(dir, "Auth_Win.IA", 1, {"smith", "jones"});
  const int h = xbase::createTextIndex(path, xbase::LetterCase::Ignored);
  ASSERT_GT(h, 0) << xbase::FtsLastError();
  ASSERT_EQ(xbase::FtsAdd(h, "brown"), 1);
  const int old = xbase::FtsOpen(path.c_str(), 16, 3);
  ASSERT_GT(old, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsCount(old), 2);
  EXPECT_EQ(xbase::FtsClose(old), 1);
  ASSERT_EQ(xbase::FtsClose(h), 1) << xbase::FtsLastError();
  const int rebuilt = xbase::FtsOpen(path.c_str(), 16, 3);
  ASSERT_GT(rebuilt, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsCount(rebuilt), 1);
  EXPECT_EQ(xbase::FtsVerify(rebuilt, "Brown", "BROWN", 1), 1);
  EXPECT_LT(xbase::FtsVerify(rebuilt, "Brown", "Brown", 0), 0);  // no such mode
  EXPECT_EQ(xbase::FtsClose(rebuilt), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary file left
}

// Long texts are looked through several characters at a time: a match at
// every place around those steps, in either case, and near misses.
TEST(Fts, MatchesAnywhereInLongTexts) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ignoringCase, asStored;
  };
  const Case cases[] = {
      {"ethylenediaminetetraacetic acid", "acetic", true, true},
      {"ETHYLENEDIAMINETETRAACETIC ACID", "acetic", true, false},
      {"ethylenediaminetetraacetic acid", "Acid", true, false},
      {"ethylenediaminetetraacetic acid", "acidic", false, false},
      {"1234567Glycine", "glycine", true, false},   // from the eighth place
      {"12345678Glycine", "glycine", true, false},  // from the ninth
      {"123456789Glycine", "Glycine", true, true},
      {"gggggggggggggggglycine", "glycine", true, true},  // many false starts
      {"ggggggggggggggggGLYCIN", "glycine", false, false},
      {"abcdefghijklmnop(1,10)", "(1,10)", true, true},  // first character no letter
      {"abcdefghijklmnop(1,10", "(1,10)", false, false},
      {"[[[[[[[[[[[[[[[[k", "{", false, false},  // "[" and "{" differ in the letters' case bit
      {"@@@@@@@@@@@@@@@@x", "`x", false, false},
      {"\xc9\xc9\xc9\xc9\xc9\xc9\xc9\xc9\xe9tude", "\xe9tude", true, true},
      {"tttttttttttttttttt", "tu", false, false},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxTU", "tu", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xbase::textMatches(c.text, c.pattern, xbase::VerifyMode::Anywhere, xbase::LetterCase::Ignored),
              c.ignoringCase)
        << c.text << " / " << c.pattern;
    EXPECT_EQ(xbase::textMatches(c.text, c.pattern, xbase::VerifyMode::Anywhere, xbase::LetterCase::AsStored),
              c.asStored)
        << c.text << " / " << c.pattern;
  }
}

// A file checked by an earlier opening is not read again while it is the
// same; written over, even to the same length, it is checked afresh.
TEST(Fts, AChangedFileIsCheckedAgain) {
  TempDir dir;
  const std::string path = buildIndex(dir, "IndLigCS.IA", 1, {"50-00-0", "64-17-5"});
  const std::string good = readBytes(path);
  for (int round = 0; round < 2; ++round) {
    const int h = xbase::FtsOpen(path.c_str(), 16, 3);
    ASSERT_GT(h, 0) << xbase::FtsLastError();
    EXPECT_EQ(xbase::FtsCount(h), 2);
    EXPECT_EQ(xbase::FtsClose(h), 1);
  }
  std::string damaged = good;
  damaged.replace(damaged.size() - 4, 4, "end!");  // the same length, no trailer
  writeBytes(path, damaged);
  EXPECT_LT(xbase::FtsOpen(path.c_str(), 16, 3), 0);
  EXPECT_NE(xbase::FtsLastError().find("IndLigCS.IA"), std::string::npos) << xbase::FtsLastError();
  writeBytes(path, good);
  const int again = xbase::FtsOpen(path.c_str(), 16, 3);
  ASSERT_GT(again, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsClose(again), 1);
  buildIndex(dir, "IndLigCS.IA", 0, {"7732-18-5"});
  const int rebuilt = xbase::FtsOpen(path.c_str(), 16, 3);
  ASSERT_GT(rebuilt, 0) << xbase::FtsLastError();
  EXPECT_EQ(xbase::FtsCount(rebuilt), 1);
  EXPECT_EQ(xbase::FtsVerify(rebuilt, "Ab", "ab", 1), 0) << "the rebuilt file compares letters as stored";
  EXPECT_EQ(xbase::FtsClose(rebuilt), 1);
}

TEST(Fts, BadFilesFailWithTheFileName) {
  TempDir dir;
  std::string good = readBytes(buildIndex(dir, "good.ia", 1, {"one", "two", "three"}));
  std::string neverClosed = good;
  neverClosed.replace(16, 4, "\xff\xff\xff\xff");  // the count is written when the file is complete
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"foreign bytes", std::string("FTS32 index") + std::string(21, '\0')},
      {"header only", good.substr(0, 24)},
      {"cut inside a text", good.substr(0, good.size() - 7)},
      {"trailer missing", good.substr(0, good.size() - 4)},
      {"length beyond the end", good.substr(0, 24) + std::string("\xff\xff\xff\x7f", 4) + good.substr(28)},
      {"never closed", neverClosed},
  };
  for (const auto& c : cases) {
    std::string p = dir.file("bad.ia");
    writeBytes(p, c.content);
    EXPECT_LT(xbase::FtsOpen(p.c_str(), 16, 3), 0) << c.what;
    EXPECT_NE(xbase::FtsLastError().find("bad.ia"), std::string::npos) << c.what << ": " << xbase::FtsLastError();
    EXPECT_NE(xbase::FtsLastError().find("Reindex"), std::string::npos) << c.what;
  }
  std::string missing = dir.file("missing.ia");
  EXPECT_LT(xbase::FtsOpen(missing.c_str(), 16, 3), 0);
  EXPECT_NE(xbase::FtsLastError().find(missing), std::string::npos);
  EXPECT_LT(xbase::FtsCreate(dir.file("no/such/dir/x.ia").c_str(), 20, 2, 1, 1), 0);
  EXPECT_FALSE(xbase::FtsLastError().empty());
}
