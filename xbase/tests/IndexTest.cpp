// Indexes: key expressions, options, multi-tag files, orders, seeking,
// index maintenance on commit and damaged index files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>

#include "Helpers.h"
#include "xbase/Table.h"

using namespace xbtest;
using xbase::Access;
using xbase::Environment;
using xbase::Share;
using xbase::Table;

namespace {

//  rec LIGANDID METALNUM REFYR REFIN NAME    AUTHOR    K1     IFLAG1
//  1   "  12"   "  3"    1984  PEa   beta    xSmith    2.5    T
//  2   "   7"   " 10"    1990  ABb   Alpha   ajones    -1.25  F
//  3   "  12"   "  3"    1990  ZZz   GAMMA   Xbrown    -10    T
//  4   "   7"   "  2"    1984  PEa   alpha   yAdams    0      F
//  5   "  12"   "  3"    1984  AAa   Delta   zsmith    100    T
class IndexTest : public ::testing::Test {
 protected:
  // Five records whose orders under each key are worked out by hand in the expected lists below,
  // with equal keys kept in record-number order.
  void SetUp() override {
    path = dir.file("expt.dbf");
    makeTable(path,
              {{"LIGANDID", 'C', 4},
               {"METALNUM", 'C', 3},
               {"REFYR", 'C', 4},
               {"REFIN", 'C', 3},
               {"NAME", 'C', 8},
               {"AUTHOR", 'C', 10},
               {"K1", 'N', 8, 3},
               {"IFLAG1", 'L', 1}},
              {{"  12", "  3", "1984", "PEa", "beta", "xSmith", "2.5", "T"},
               {"   7", " 10", "1990", "ABb", "Alpha", "ajones", "-1.25", "F"},
               {"  12", "  3", "1990", "ZZz", "GAMMA", "Xbrown", "-10", "T"},
               {"   7", "  2", "1984", "PEa", "alpha", "yAdams", "0", "F"},
               {"  12", "  3", "1984", "AAa", "Delta", "zsmith", "100", "T"}});
  }
  void openExclusive() { ASSERT_TRUE(t.open(path, Share::Exclusive, Access::ReadWrite)) << t.lastError(); }

  TempDir dir;
  std::string path;
  Environment env;
  // The table reads env's exact, softSeek and showDeleted settings, which the tests change between
  // seeks.
  Table t{env};
};

}  // namespace

// Each key rebuilds k.nsx under the same name, then the order is checked forwards, backwards and
// after reopening. Example: LIGANDID+METALNUM gives "   7  2" (4), "   7 10" (2), then "  12  3"
// for 1, 3 and 5, so the result is 4, 2, 1, 3, 5.
TEST_F(IndexTest, KeyExpressionForms) {
  openExclusive();
  struct Case {
    const char* key;
    std::vector<int> order;
  } cases[] = {
      {"LIGANDID+METALNUM", {4, 2, 1, 3, 5}},
      {"LIGANDID+METALNUM+Descend(REFYR)+REFIN", {4, 2, 3, 5, 1}},
      {"NAME", {2, 5, 3, 4, 1}},
      {"Lower(NAME)", {2, 4, 1, 5, 3}},
      {"Upper(name)", {2, 4, 1, 5, 3}},
      {"Lower(SubStr(AUTHOR, 2, 38))", {4, 3, 2, 1, 5}},
      {"SubStr(AUTHOR,1,1)", {3, 2, 1, 4, 5}},
      {"Descend(REFYR)", {2, 3, 1, 4, 5}},
      {"Descend(RefYr)+RefIn", {2, 3, 5, 1, 4}},
      {"refyr + Upper(refin)", {5, 1, 4, 2, 3}},
      {"Trim(METALNUM)+REFIN", {4, 5, 1, 3, 2}},
      {"AllTrim(METALNUM)+REFIN", {2, 4, 5, 1, 3}},
      {"K1", {3, 2, 4, 1, 5}},
      {"Descend(K1)", {5, 1, 4, 2, 3}},
      {"Str(K1, 8, 2)", {4, 1, 2, 3, 5}},
      {"IFLAG1", {2, 4, 1, 3, 5}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.createIndex(dir.file("k.nsx"), c.key)) << c.key << ": " << t.lastError();
    EXPECT_EQ(walk(t), c.order) << c.key;
    std::vector<int> back(c.order.rbegin(), c.order.rend());
    EXPECT_EQ(walkBack(t), back) << c.key;
    // The file reopens to the same order.
    ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
    ASSERT_TRUE(t.openIndex(dir.file("k.nsx"))) << t.lastError();
    EXPECT_EQ(walk(t), c.order) << c.key << " after reopening";
    ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  }
}

// The list covers an unknown field, an unclosed call, character plus numeric, an unknown function,
// a dangling operator and an unclosed string. None of them may leave a file behind.
TEST_F(IndexTest, BadKeyExpressionsFail) {
  openExclusive();
  for (const char* key : {"NOSUCH", "Lower(", "LIGANDID+K1", "Frobnicate(NAME)", "NAME +", "\"unclosed"}) {
    EXPECT_FALSE(t.createIndex(dir.file("bad.nsx"), key)) << key;
    EXPECT_FALSE(t.lastError().empty()) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.nsx")));
}

// With unique, the first record of each key stays: record 4 "alpha" is dropped after record 2.
// Descending LIGANDID puts "  12" (record 1) before "   7" (record 2). A condition keeps only the
// records for which it is true.
TEST_F(IndexTest, DescendingUniqueAndConditionOptions) {
  openExclusive();
  struct Case {
    const char* key;
    xbase::IndexOptions options;
    std::vector<int> order;
  } cases[] = {
      {"REFYR", {.descending = true}, {2, 3, 1, 4, 5}},  // equal keys stay in record order
      {"Lower(NAME)", {.unique = true}, {2, 1, 5, 3}},
      {"LIGANDID", {.unique = true, .descending = true}, {1, 2}},
      {"K1", {.descending = true}, {5, 1, 4, 2, 3}},
      {"NAME", {.condition = "IFLAG1"}, {5, 3, 1}},
      {"NAME", {.condition = "K1 > 0 .and. REFYR = '1984'"}, {5, 1}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.createIndex(dir.file("o.nsx"), c.key, c.options)) << t.lastError();
    EXPECT_EQ(walk(t), c.order) << c.key;
    ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
    ASSERT_TRUE(t.openIndex(dir.file("o.nsx")));
    EXPECT_EQ(walk(t), c.order) << c.key << " after reopening";
    ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  }
}

TEST_F(IndexTest, MultiTagFilesAndOrders) {
  openExclusive();
  ASSERT_TRUE(t.createTag(dir.file("multi.nsx"), "LMMultiple", "LIGANDID+METALNUM")) << t.lastError();
  EXPECT_EQ(t.orderCount(), 1);
  ASSERT_TRUE(t.createTag(dir.file("multi.nsx"), "MLMultiple", "METALNUM+LIGANDID")) << t.lastError();
  EXPECT_EQ(t.orderCount(), 2);
  EXPECT_EQ(t.order(), 2);
  EXPECT_EQ(walk(t), (std::vector<int>{4, 1, 3, 5, 2}));
  // Replacing a tag keeps the others.
  ASSERT_TRUE(t.createTag(dir.file("MULTI.nsx"), "lmmultiple", "Descend(REFYR)"));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  EXPECT_EQ(t.order(), 0);
  ASSERT_TRUE(t.openIndex(dir.file("multi.nsx")));
  ASSERT_TRUE(t.createIndex(dir.file("single.nsx"), "NAME"));
  // The two tags of multi.nsx stay orders 1 and 2, and single.nsx becomes order 3 and is selected.
  ASSERT_EQ(t.orderCount(), 3);
  EXPECT_EQ(t.order(), 3);
  ASSERT_TRUE(t.selectOrder(1));
  // Tag 1 now holds Descend(REFYR).
  EXPECT_EQ(walk(t), (std::vector<int>{2, 3, 1, 4, 5}));
  ASSERT_TRUE(t.selectOrder(2));
  EXPECT_EQ(walk(t), (std::vector<int>{4, 1, 3, 5, 2}));
  ASSERT_TRUE(t.selectOrder(0));
  EXPECT_EQ(walk(t), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(t.selectOrder(4));
  EXPECT_FALSE(t.selectOrder(-1));
  // Closing the current index closes its whole file.
  ASSERT_TRUE(t.selectOrder(2));
  // Order 2 is a tag of multi.nsx, so both of its tags go, and NAME from single.nsx is renumbered
  // to order 1 while order 0 (record order) is selected.
  ASSERT_TRUE(t.closeCurrentIndex()) << t.lastError();
  EXPECT_EQ(t.orderCount(), 1);
  EXPECT_EQ(t.order(), 0);
  ASSERT_TRUE(t.selectOrder(1));
  EXPECT_EQ(walk(t), (std::vector<int>{2, 5, 3, 4, 1}));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  EXPECT_EQ(t.orderCount(), 0);
}

// Index order: 4 "   7  2", 2 "   7 10", then 1, 3 and 5 "  12  3". Without exact, a key that is a
// prefix matches. With exact, the whole key must match, but trailing blanks in the sought key are
// ignored. A miss with soft seek rests on the next larger key, and without it goes to eof. The
// empty key matches the first entry.
TEST_F(IndexTest, SeekExactAndSoftSeek) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("lm.nsx"), "LIGANDID+METALNUM"));
  // Index order: 4 "   7  2", 2 "   7 10", 1/3/5 "  12  3".
  struct Case {
    bool exact;
    bool soft;
    const char* key;
    bool found;
    int rec;  // 0 = end of file
  } cases[] = {
      {false, true, "  12", true, 1},      {true, true, "  12", false, 1},   {true, true, "  12  3", true, 1},
      {true, true, "  12  3   ", true, 1}, {false, true, "   7 1", true, 2}, {false, true, "   8", false, 1},
      {false, false, "   8", false, 0},    {true, false, "  12", false, 0},  {false, true, "  99", false, 0},
      {false, true, "", true, 4},          {true, true, "   7  2", true, 4},
  };
  for (const auto& c : cases) {
    env.exact = c.exact;
    env.softSeek = c.soft;
    t.first();
    EXPECT_EQ(t.seek(c.key), c.found) << "'" << c.key << "' exact " << c.exact << " soft " << c.soft;
    EXPECT_EQ(t.found(), c.found);
    if (c.rec == 0) {
      EXPECT_TRUE(t.eof()) << c.key;
    } else {
      EXPECT_FALSE(t.eof()) << c.key;
      EXPECT_EQ(t.recNo(), c.rec) << c.key;
    }
  }
  // found() stays readable while the table moves, until the next seek.
  env.exact = true;
  env.softSeek = true;
  ASSERT_TRUE(t.seek("   7  2"));
  t.skip();
  t.skip();
  EXPECT_TRUE(t.found());
  EXPECT_EQ(t.recNo(), 1);
}

// Descend() parts are sought through descendKey of the plain value. The entries run 2, 3 (1990),
// then 5, 1, 4 (1984).
TEST_F(IndexTest, SeekDescendingKeysWithDescendKey) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("ri.nsx"), "Descend(REFYR)+REFIN"));
  env.exact = false;
  EXPECT_TRUE(t.seek(xbase::descendKey("1984") + "PEa"));
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_TRUE(t.seek(xbase::descendKey("1990")));
  EXPECT_EQ(t.recNo(), 2);
  // Newer years lie before: a missing year lands on the next older one.
  EXPECT_FALSE(t.seek(xbase::descendKey("1985")));
  EXPECT_EQ(t.recNo(), 5);
  env.softSeek = false;
  EXPECT_FALSE(t.seek(xbase::descendKey("1985")));
  EXPECT_TRUE(t.eof());
  // '1' (0x31) maps to 0xCF, 0x01 to 0xFF, 0x80 to itself, and a zero byte stays zero.
  EXPECT_EQ(xbase::descendKey(std::string("1\x01\x80", 3)), std::string("\xCF\xFF\x80", 3));
  EXPECT_EQ(xbase::descendKey(std::string(1, '\0')), std::string(1, '\0'));
}

// On a numeric key the sought text is read as a number, so " 2.500" finds 2.5. A miss rests on the
// next larger value: -5 finds -1.25 (record 2) and -999.999 finds -10 (record 3), while 1000 lies
// past the end.
TEST_F(IndexTest, NumericKeysSeekByValue) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("k1.nsx"), "K1"));
  struct Case {
    const char* key;
    bool found;
    int rec;
  } cases[] = {{"-10", true, 3}, {"-1.25", true, 2}, {" 2.500", true, 1}, {"-5", false, 2},
               {"100", true, 5}, {"0", true, 4},     {"1000", false, 0},  {"-999.999", false, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(t.seek(c.key), c.found) << c.key;
    if (c.rec) {
      EXPECT_EQ(t.recNo(), c.rec) << c.key;
    } else {
      EXPECT_TRUE(t.eof()) << c.key;
    }
  }
  // The sort index of the experiment list: descending on the value.
  ASSERT_TRUE(t.createIndex(dir.file("sort.nsx"), "K1", {.descending = true}));
  EXPECT_TRUE(t.seek("0"));
  EXPECT_EQ(t.recNo(), 4);
  t.skip();
  EXPECT_EQ(t.recNo(), 2);
  EXPECT_FALSE(t.seek("50"));
  EXPECT_EQ(t.recNo(), 1);  // next in descending order
}

// With no index selected, the sought text is a record number, and one past the table goes to eof.
TEST_F(IndexTest, RecordOrderSeeksRecordNumbers) {
  openExclusive();
  EXPECT_TRUE(t.seek("3"));
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_FALSE(t.seek("9"));
  EXPECT_TRUE(t.eof());
}

// The flags are set in the file while the table is closed, so the index still holds records 1 and
// 4. Walking and seeking skip them: "  12  3" finds record 3 instead of 1. Once showDeleted is on,
// they are visible again.
TEST_F(IndexTest, DeletedRecordsHiddenInIndexOrder) {
  ASSERT_TRUE(t.open(path, Share::Exclusive, Access::ReadWrite));
  ASSERT_TRUE(t.createIndex(dir.file("lm.nsx"), "LIGANDID+METALNUM"));
  ASSERT_TRUE(t.close()) << t.lastError();
  markDeleted(path, 1);
  markDeleted(path, 4);
  ASSERT_TRUE(t.open(path));
  ASSERT_TRUE(t.openIndex(dir.file("lm.nsx")));
  EXPECT_EQ(walk(t), (std::vector<int>{2, 3, 5}));
  EXPECT_TRUE(t.seek("  12  3"));
  EXPECT_EQ(t.recNo(), 3);
  env.exact = false;
  EXPECT_TRUE(t.seek("   7"));
  EXPECT_EQ(t.recNo(), 2);
  env.showDeleted = true;
  EXPECT_TRUE(t.seek("  12  3"));
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_EQ(walk(t), (std::vector<int>{4, 2, 1, 3, 5}));
}

// go() positions within the index order 4, 2, 1, 3, 5, so skip moves from record 2 to 1, and back
// two to 4. Switching to record order keeps record 3 current, and skip then goes to 4.
TEST_F(IndexTest, GoThenSkipFollowsTheOrder) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("lm.nsx"), "LIGANDID+METALNUM"));
  ASSERT_TRUE(t.go(2));
  t.skip();
  EXPECT_EQ(t.recNo(), 1);
  t.skip(-2);
  EXPECT_EQ(t.recNo(), 4);
  ASSERT_TRUE(t.go(3));
  ASSERT_TRUE(t.selectOrder(0));  // the record stays current
  EXPECT_EQ(t.recNo(), 3);
  t.skip();
  EXPECT_EQ(t.recNo(), 4);
}

// orderPosition counts from 0. Record 1 "beta" is sixth in 6, 2, 5, 3, 4, 1, which is position 5,
// and after the commit it is fourth in 6, 2, 5, 1, 3, 4, which is position 3. Setting IFLAG1 to F
// also removes record 1 from the conditional index flag.nsx.
TEST_F(IndexTest, OpenIndexesFollowCommits) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("name.nsx"), "NAME"));
  ASSERT_TRUE(t.createIndex(dir.file("flag.nsx"), "NAME", {.condition = "IFLAG1"}));
  ASSERT_TRUE(t.selectOrder(1));
  ASSERT_TRUE(t.appendBlank());
  ASSERT_TRUE(t.replace("NAME", "Aardvark"));
  ASSERT_TRUE(t.replace("IFLAG1", "T"));
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(walk(t), (std::vector<int>{6, 2, 5, 3, 4, 1}));
  ASSERT_TRUE(t.go(1));
  ASSERT_TRUE(t.replace("NAME", "Epsilon"));
  EXPECT_EQ(t.orderPosition(), 5) << "the record keeps its place until the change is committed";
  ASSERT_TRUE(t.replace("IFLAG1", "F"));
  ASSERT_TRUE(t.commit());
  EXPECT_EQ(t.orderPosition(), 3);
  EXPECT_EQ(t.recNo(), 1);
  t.skip();
  EXPECT_EQ(t.recNo(), 3);  // "Epsilon" < "GAMMA"
  EXPECT_EQ(walk(t), (std::vector<int>{6, 2, 5, 1, 3, 4}));
  ASSERT_TRUE(t.selectOrder(2));
  EXPECT_EQ(walk(t), (std::vector<int>{6, 5, 3}));
  ASSERT_TRUE(t.close()) << t.lastError();
  // The changes reach the files.
  ASSERT_TRUE(t.open(path));
  ASSERT_TRUE(t.openIndex(dir.file("name.nsx")));
  ASSERT_TRUE(t.openIndex(dir.file("flag.nsx")));
  ASSERT_TRUE(t.selectOrder(1));
  EXPECT_EQ(walk(t), (std::vector<int>{6, 2, 5, 1, 3, 4}));
  EXPECT_TRUE(t.seek("Aardvark"));
  EXPECT_EQ(t.recNo(), 6);
  ASSERT_TRUE(t.selectOrder(2));
  EXPECT_EQ(walk(t), (std::vector<int>{6, 5, 3}));
}

// The values (i * 7919) % 10007 arrive in scrambled order. The hook receives (position, record
// count) with positions never falling and ending at the count, and an empty hook stops the calls.
TEST(IndexProgress, HookSeesPositionsUpToTheRecordCount) {
  TempDir dir;
  std::string p = dir.file("big.dbf");
  makeTable(p, {{"V", 'C', 6}}, {});
  Environment env;
  Table t(env);
  ASSERT_TRUE(t.open(p, Share::Exclusive, Access::ReadWrite));
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(t.appendBlank());
    ASSERT_TRUE(t.replace(1, std::to_string((i * 7919) % 10007)));
  }
  ASSERT_TRUE(t.commit());
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  t.setProgressHook([&](std::int64_t pos, std::int64_t max) { calls.emplace_back(pos, max); });
  ASSERT_TRUE(t.createIndex(dir.file("big.nsx"), "V"));
  ASSERT_GE(calls.size(), 3u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].second, 10000);
    if (i) {
      EXPECT_GE(calls[i].first, calls[i - 1].first);
    }
  }
  EXPECT_EQ(calls.back().first, 10000);
  t.setProgressHook({});
  calls.clear();
  ASSERT_TRUE(t.createIndex(dir.file("big2.nsx"), "V"));
  EXPECT_TRUE(calls.empty());
  // The keys are in order.
  std::string prev;
  int n = 0;
  // big2.nsx, the index created last, is the one walked.
  for (t.first(); !t.eof(); t.skip(), ++n) {
    std::string v = t.field(1);
    EXPECT_LE(prev, v);
    prev = v;
  }
  EXPECT_EQ(n, 10000);
}

TEST_F(IndexTest, MissingIndexFileMessage) {
  ASSERT_TRUE(t.open(path));
  std::string name = dir.file("nothere.nsx");
  EXPECT_FALSE(t.openIndex(name));
  // The message parts are separated by carriage returns, and the text must match exactly.
  EXPECT_EQ(t.lastError(), "Index file does not exist.\rFile: " + name + "\rReindex Database Files rebuilds it.");
}

TEST_F(IndexTest, IndexFileNamesIgnoreCase) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("IndExpRi.nsx"), "Descend(RefYr)+RefIn"));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  EXPECT_TRUE(t.openIndex(dir.file("INDEXPRI.NSX")));
  EXPECT_EQ(t.orderCount(), 1);
  // Opened again, under its own name or another spelling, the file is the
  // order already open: it is selected, not read a second time.
  ASSERT_TRUE(t.createIndex(dir.file("name.nsx"), "NAME"));
  ASSERT_TRUE(t.selectOrder(0));
  // The file is already open as order 1, so it is only selected and the order count stays 2.
  EXPECT_TRUE(t.openIndex(dir.file("IndExpRi.nsx")));
  EXPECT_EQ(t.order(), 1);
  EXPECT_TRUE(t.openIndex(dir.file("NAME.NSX")));
  EXPECT_EQ(t.order(), 2);
  EXPECT_TRUE(t.openIndex(dir.file("indexpri.nsx")));
  EXPECT_EQ(t.order(), 1);
  EXPECT_EQ(t.orderCount(), 2);
}

namespace {

// The one tag of an index file as the format documents it: where its keys
// start, their width and count (the record numbers follow the keys).
struct OneTagFile {
  // Offsets as this struct reads them: after a 32-byte header come three texts, each a 2-byte
  // little-endian length and its bytes. Then come the key width (2 bytes), 4 skipped bytes, the
  // entry count (4 bytes) and the keys. All keys come first, then one 4-byte little-endian record
  // number per entry. Example: width 7 and count 5 put record number i at keysAt + 35 + 4 * i.
  std::string bytes;
  std::size_t keysAt = 0, width = 0, count = 0;

  explicit OneTagFile(std::string file) : bytes(std::move(file)) {
    std::size_t at = 32;
    for (int text = 0; text < 3; ++text) at += 2 + le(at, 2);
    width = le(at, 2);
    count = le(at + 6, 4);
    keysAt = at + 10;
  }
  std::uint64_t le(std::size_t at, int n) const {
    std::uint64_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
  }
  std::size_t recAt(std::size_t i) const { return keysAt + count * width + 4 * i; }
  void swapKeys(std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < width; ++k) std::swap(bytes[keysAt + i * width + k], bytes[keysAt + j * width + k]);
  }
  void swapRecords(std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < 4; ++k) std::swap(bytes[recAt(i) + k], bytes[recAt(j) + k]);
  }
  void setRecord(std::size_t i, std::uint32_t r) {
    for (std::size_t k = 0; k < 4; ++k) bytes[recAt(i) + k] = static_cast<char>((r >> (8 * k)) & 0xFF);
  }
  // The file with its checksum made good again (four lanes of FNV-1a words).
  std::string summed() const {
    std::string out = bytes.substr(0, bytes.size() - 8);
    std::uint64_t h[4] = {1469598103934665603ULL, 1469598103934665603ULL ^ 1, 1469598103934665603ULL ^ 2,
                          1469598103934665603ULL ^ 3};
    std::size_t i = 0;
    for (; i + 32 <= out.size(); i += 32)
      for (int k = 0; k < 4; ++k) mix(h[k], word(out, i + 8 * static_cast<std::size_t>(k)));
    for (int k = 1; k < 4; ++k) mix(h[0], h[k]);
    return withSum(out, tail(h[0], out, i));
  }
  // The file as the earlier format held it: (key, record number) pairs,
  // version 1, summed over one lane.
  std::string asPairsVersion() const {
    std::string out = bytes.substr(0, keysAt);
    for (std::size_t i = 0; i < count; ++i) out += bytes.substr(keysAt + i * width, width) + bytes.substr(recAt(i), 4);
    out[8] = 1;
    std::uint64_t h = 1469598103934665603ULL;
    std::size_t i = 0;
    for (; i + 8 <= out.size(); i += 8) mix(h, word(out, i));
    return withSum(out, tail(h, out, i));
  }

 private:
  static std::uint64_t word(const std::string& s, std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    return w;
  }
  static void mix(std::uint64_t& h, std::uint64_t w) {
    h = (h ^ w) * 1099511628211ULL;
    h ^= h >> 29;
  }
  static std::uint64_t tail(std::uint64_t h, const std::string& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ULL;
    return h;
  }
  static std::string withSum(std::string s, std::uint64_t h) {
    for (int k = 0; k < 8; ++k) s.push_back(static_cast<char>((h >> (8 * k)) & 0xFF));
    return s;
  }
};

}  // namespace

// Byte 8 holds 2 in files written now. swapRecords(2, 4) turns the tied entries' record numbers 1,
// 3, 5 into 5, 3, 1, and the reader rejects this because equal keys must stay in record order.
TEST_F(IndexTest, IndexFilesOfTheEarlierFormatOpenAndAreWrittenAnew) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("lm.nsx"), "LIGANDID+METALNUM"));
  ASSERT_TRUE(t.createIndex(dir.file("ri.nsx"), "Descend(REFYR)+REFIN", {.unique = true}));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  const OneTagFile lm(readBytes(dir.file("lm.nsx")));
  ASSERT_EQ(lm.bytes[8], 2);
  // Records 1, 3 and 5 share the key "  12  3": the entries 2 to 4.
  OneTagFile tiesOutOfOrder = lm;
  tiesOutOfOrder.swapRecords(2, 4);
  writeBytes(dir.file("bad.nsx"), tiesOutOfOrder.asPairsVersion());
  EXPECT_FALSE(t.openIndex(dir.file("bad.nsx")));
  EXPECT_NE(t.lastError().find("entries out of order"), std::string::npos) << t.lastError();
  writeBytes(dir.file("lm.nsx"), lm.asPairsVersion());
  writeBytes(dir.file("ri.nsx"), OneTagFile(readBytes(dir.file("ri.nsx"))).asPairsVersion());
  ASSERT_TRUE(t.openIndex(dir.file("lm.nsx"))) << t.lastError();
  EXPECT_EQ(walk(t), (std::vector<int>{4, 2, 1, 3, 5}));
  ASSERT_TRUE(t.openIndex(dir.file("ri.nsx"))) << t.lastError();
  const std::vector<int> byYear = walk(t);
  // A change writes the file in the present format, read back the same.
  t.go(1);
  ASSERT_TRUE(t.replace("LIGANDID", "   1"));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  EXPECT_EQ(readBytes(dir.file("lm.nsx"))[8], 2);
  ASSERT_TRUE(t.openIndex(dir.file("lm.nsx"))) << t.lastError();
  EXPECT_EQ(walk(t), (std::vector<int>{1, 4, 2, 3, 5}));
  ASSERT_TRUE(t.openIndex(dir.file("ri.nsx"))) << t.lastError();
  EXPECT_EQ(walk(t), byYear);
}

// Index files are read a block at a time (256 KiB): entries are checked
// across the blocks' edges, for the keys and for the record numbers.
TEST_F(IndexTest, EntriesAreCheckedAcrossReadBlocks) {
  const std::string big = dir.file("big.dbf");
  makeTable(big, {{"V", 'C', 12}}, {});
  xbase::Table b;
  ASSERT_TRUE(b.open(big, Share::Exclusive, Access::ReadWrite));
  // Keys of 12 bytes (compared as two overlapping words) over four blocks,
  // record numbers over two.
  constexpr int kRecords = 70000;
  constexpr std::size_t kKeysPerBlock = 262144 / 12;
  for (int i = 0; i < kRecords; ++i) {
    char v[13];
    std::snprintf(v, sizeof v, "%012d", (i * 7919) % 70001);
    ASSERT_TRUE(b.appendBlank());
    ASSERT_TRUE(b.replace(1, v));
  }
  ASSERT_TRUE(b.commit());
  ASSERT_TRUE(b.createIndex(dir.file("big.nsx"), "V"));
  ASSERT_TRUE(b.closeAllIndexes()) << b.lastError();
  const OneTagFile good(readBytes(dir.file("big.nsx")));
  ASSERT_EQ(good.width, 12u);
  ASSERT_EQ(good.count, static_cast<std::size_t>(kRecords));

  ASSERT_TRUE(b.openIndex(dir.file("big.nsx"))) << b.lastError();
  std::vector<int> walked = walk(b);
  ASSERT_EQ(walked.size(), static_cast<std::size_t>(kRecords));
  // Record rec received the value for i = rec - 1, so the walk is checked strictly increasing in
  // that value.
  auto key = [](int rec) { return (static_cast<long long>(rec - 1) * 7919) % 70001; };
  for (std::size_t i = 1; i < walked.size(); ++i) ASSERT_LT(key(walked[i - 1]), key(walked[i])) << i;
  ASSERT_TRUE(b.closeAllIndexes());

  struct Case {
    const char* what;
    std::function<void(OneTagFile&)> damage;
    const char* reason;
  } cases[] = {
      // Neighbours differ in their last bytes only: the overlapping word decides.
      {"neighbours swapped over the first block edge",
       [](OneTagFile& f) { f.swapKeys(kKeysPerBlock - 1, kKeysPerBlock); }, "entries out of order"},
      {"keys swapped at the last block's start",
       [](OneTagFile& f) { f.swapKeys(3 * kKeysPerBlock, 3 * kKeysPerBlock + 2); }, "entries out of order"},
      {"a record number beyond the table at the second block's start",
       [](OneTagFile& f) { f.setRecord(65536, kRecords + 1); }, "record number out of range"},
      {"record number 0 as the very last", [](OneTagFile& f) { f.setRecord(kRecords - 1, 0); },
       "record number out of range"},
  };
  // Each damage is written with a recomputed checksum, so the open must fail on the content named
  // in reason.
  for (const auto& c : cases) {
    OneTagFile damaged = good;
    c.damage(damaged);
    writeBytes(dir.file("bad.nsx"), damaged.summed());
    EXPECT_FALSE(b.openIndex(dir.file("bad.nsx"))) << c.what;
    EXPECT_NE(b.lastError().find(c.reason), std::string::npos) << c.what << ": " << b.lastError();
  }
  // The checksum recomputed over an untouched file is the one stored.
  EXPECT_EQ(good.summed(), good.bytes);
}

TEST_F(IndexTest, DamagedIndexFilesFailWithReindexHint) {
  openExclusive();
  ASSERT_TRUE(t.createIndex(dir.file("good.nsx"), "LIGANDID+METALNUM"));
  ASSERT_TRUE(t.closeAllIndexes()) << t.lastError();
  std::string good = readBytes(dir.file("good.nsx"));
  // An index of another table with more records.
  std::string other = dir.file("other.dbf");
  makeTable(other, {{"LIGANDID", 'C', 4}, {"METALNUM", 'C', 3}},
            {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}});
  {
    Table o;
    ASSERT_TRUE(o.open(other, Share::Exclusive, Access::ReadWrite));
    ASSERT_TRUE(o.createIndex(dir.file("other.nsx"), "LIGANDID+METALNUM"));
  }
  std::string wider = dir.file("wider.dbf");
  makeTable(wider, {{"LIGANDID", 'C', 5}}, {{"1"}});
  {
    Table o;
    ASSERT_TRUE(o.open(wider, Share::Exclusive, Access::ReadWrite));
    ASSERT_TRUE(o.createIndex(dir.file("otherkey.nsx"), "LIGANDID"));
  }
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 9)},
      {"header only", good.substr(0, 32)},
      {"flipped byte", flipped},
      {"foreign bytes", std::string("NSX\0\0\0garbage", 13) + std::string(100, '\x7f')},
      {"records beyond the table", readBytes(dir.file("other.nsx"))},
      {"key of another width", readBytes(dir.file("otherkey.nsx"))},
  };
  ASSERT_TRUE(t.openIndex(dir.file("good.nsx")));
  for (const auto& c : cases) {
    writeBytes(dir.file("bad.nsx"), c.content);
    EXPECT_FALSE(t.openIndex(dir.file("bad.nsx"))) << c.what;
    EXPECT_NE(t.lastError().find("bad.nsx"), std::string::npos) << c.what << ": " << t.lastError();
    EXPECT_NE(t.lastError().find("Reindex Database Files rebuilds it"), std::string::npos) << c.what;
    EXPECT_EQ(t.orderCount(), 1) << c.what;
  }
  EXPECT_EQ(walk(t), (std::vector<int>{4, 2, 1, 3, 5}));
  // createTag over a damaged file starts the file afresh.
  writeBytes(dir.file("bad.nsx"), flipped);
  // The new tag NAME is selected, giving Alpha, Delta, GAMMA, alpha, beta.
  ASSERT_TRUE(t.createTag(dir.file("bad.nsx"), "T", "NAME")) << t.lastError();
  EXPECT_EQ(walk(t), (std::vector<int>{2, 5, 3, 4, 1}));
}
