// Real molfiles through the editor: every demo ligand and 100 molecules of
// Debian's rdkit-data SD files are read by the editor's reader, placed as the
// editor places a loaded file, written by its writer and compared by RDKit
// (rdkit_roundtrip.py) with the molfiles they came from: the same atoms,
// charges, bonds and formula. Charged and radical molecules written by hand,
// as other programs write them (charges and radicals only in "M  CHG" and
// "M  RAD" lines), come back from the editor with the same charges and
// radicals for RDKit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "molvane/Molfile.h"

using namespace molvane;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kRdkitSdf = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of an SD file, each up to its "$$$$" line.
std::vector<std::string> records(const std::string& text, std::size_t most) {
  std::vector<std::string> out;
  std::string current;
  std::size_t start = 0;
  while (start < text.size() && out.size() < most) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("$$$$", 0) == 0) {
      out.push_back(current);
      current.clear();
    } else {
      current += line + "\n";
    }
  }
  return out;
}

bool rdkitAvailable() {
  return fs::exists(kPython) && std::system((std::string(kPython) + " -c 'import rdkit' 2>/dev/null").c_str()) == 0;
}

struct Finished {
  int status = -1;
  std::string out;
};

Finished run(const std::string& command) {
  Finished r;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Reads each record with the editor's reader, places it as the editor places a
// loaded file, writes it with the editor's writer into dir as NAME.orig.mol and
// NAME.out.mol, and returns how many pairs were written.
int writePairs(const fs::path& dir, const std::string& prefix, const std::vector<std::string>& records) {
  int written = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    EditorStructure s;
    const MolReadResult r = ReadEditorMolfile(record, s);
    EXPECT_TRUE(r.ok) << prefix << " record " << i + 1 << ": " << r.message;
    if (!r.ok) continue;
    MolScale(s, 640, 400, 36);
    MolScaleToSave(s);
    const std::string name = prefix + std::to_string(1000 + i);
    std::ofstream(dir / (name + ".orig.mol"), std::ios::binary) << record;
    std::ofstream(dir / (name + ".out.mol"), std::ios::binary)
        << MolfileText(s, {ExchangeTarget::File, "roundtrip.mol", false});
    ++written;
  }
  return written;
}

struct Compared {
  int passed = 0, failed = 0, skipped = 0;
  std::string out;
};

// rdkit_roundtrip.py over the pairs in dir.
Compared compare(const fs::path& dir) {
  Compared c;
  const Finished f =
      run(std::string(kPython) + " " + ORVALE_SOURCE_DIR + "/molvane/model/tests/rdkit_roundtrip.py " + dir.string());
  c.out = f.out;
  const std::size_t at = f.out.rfind("compared: ");
  if (at == std::string::npos || std::sscanf(f.out.c_str() + at, "compared: %d passed, %d failed, %d skipped",
                                             &c.passed, &c.failed, &c.skipped) != 3)
    c.failed = -1;
  return c;
}

// A molfile as other programs write it: the atom block without charges, then
// the property lines given.
std::string byHand(const std::string& name, const std::vector<std::pair<const char*, double>>& atoms,
                   const std::vector<std::array<int, 3>>& bonds, const std::string& properties) {
  char line[96];
  std::string text = name + "\n  byhand\n\n";
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(), bonds.size());
  text += line;
  for (const auto& [symbol, x] : atoms) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", x, 0.0, 0.0,
                  symbol);
    text += line;
  }
  for (const auto& b : bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", b[0], b[1], b[2]);
    text += line;
  }
  return text + properties + "M  END\n";
}

}  // namespace

TEST(RdkitRoundTrip, ChargesAndRadicalsReachRdkit) {
  if (!rdkitAvailable()) GTEST_SKIP() << "RDKit for /usr/bin/python3 is not installed";
  const fs::path dir = fs::temp_directory_path() / ("molvane-rdkit-charged-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::string> records = {
      // Nitromethane, N+ and O-.
      byHand("nitromethane", {{"C", 0}, {"N", 1.5}, {"O", 3}, {"O", 1.5}}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}},
             "M  CHG  2   2   1   4  -1\n"),
      // The ethyl radical.
      byHand("ethyl", {{"C", 0}, {"C", 1.5}}, {{1, 2, 1}}, "M  RAD  1   2   2\n"),
      // Dimethyl nitroxide beside an ammonium ion: a radical and a charge.
      byHand("nitroxide", {{"C", 0}, {"N", 1.5}, {"C", 3}, {"O", 1.5}, {"N", 6}}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}},
             "M  CHG  1   5   1\nM  RAD  1   4   2\n"),
      // Iron(III) chloride as ions, and phosphate: +3 and three -1.
      byHand("ferric chloride", {{"Fe", 0}, {"Cl", 2}, {"Cl", 4}, {"Cl", 6}}, {},
             "M  CHG  4   1   3   2  -1   3  -1   4  -1\n"),
      byHand("phosphate", {{"P", 0}, {"O", 1.5}, {"O", -1.5}, {"O", 3}, {"O", -3}},
             {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, "M  CHG  3   3  -1   4  -1   5  -1\n"),
      // Nine charged atoms: two "M  CHG" lines.
      byHand("calcium chloride",
             {{"Ca", 0}, {"Ca", 2}, {"Ca", 4}, {"Cl", 6}, {"Cl", 8}, {"Cl", 10}, {"Cl", 12}, {"Cl", 14}, {"Cl", 16}},
             {}, "M  CHG  8   1   2   2   2   3   2   4  -1   5  -1   6  -1   7  -1   8  -1\nM  CHG  1   9  -1\n"),
  };
  const int written = writePairs(dir, "charged", records);
  ASSERT_EQ(written, static_cast<int>(records.size()));
  const Compared c = compare(dir);
  EXPECT_EQ(c.failed, 0) << c.out;
  EXPECT_EQ(c.skipped, 0) << c.out;
  EXPECT_EQ(c.passed, written) << c.out;
  fs::remove_all(dir);
}

TEST(RdkitRoundTrip, DemoLigandsAndRdkitDataKeepTheirAtomsBondsChargesAndFormula) {
  if (!rdkitAvailable()) GTEST_SKIP() << "RDKit for /usr/bin/python3 is not installed";
  if (!fs::exists(kRdkitSdf)) GTEST_SKIP() << "rdkit-data is not installed";
  const fs::path dir = fs::temp_directory_path() / ("molvane-rdkit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  struct Source {
    std::string prefix;
    std::vector<std::string> records;
  };
  const Source sources[] = {
      {"demo", records(readAll(std::string(ORVALE_SOURCE_DIR) + "/data/demo/ligands.sdf"), 1000)},
      {"nci", records(readAll(kRdkitSdf), 100)},
  };
  ASSERT_EQ(sources[0].records.size(), 61u);
  ASSERT_EQ(sources[1].records.size(), 100u);
  int written = 0;
  for (const Source& source : sources) written += writePairs(dir, source.prefix, source.records);
  const Compared c = compare(dir);
  ASSERT_GE(c.failed, 0) << c.out;
  std::printf("compared: %d passed, %d failed, %d skipped\n", c.passed, c.failed, c.skipped);
  // Every pair whose original RDKit reads is compared; at most a few are not.
  EXPECT_EQ(c.failed, 0) << c.out;
  EXPECT_EQ(c.passed + c.skipped, written);
  EXPECT_GE(c.passed, 150);
  fs::remove_all(dir);
}
