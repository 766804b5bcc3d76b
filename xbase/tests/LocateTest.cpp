// locate(): the expression language, exact on and off, and where the search
// starts and ends.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "xbase/Table.h"

using namespace xbtest;
using xbase::Access;
using xbase::Environment;
using xbase::Share;
using xbase::Table;

namespace {

//  rec EMPFORM    NAME     K1     FLAG
//  1   C6H6       benzene  1.5    T
//  2   C6H5NO2    Nitro    -2     F
//  3   H2O        water    0      T
//  4   C2H4O2     acetic   4.76   F
class LocateTest : public ::testing::Test {
 protected:
  // Opened exclusive and read-write because the forward-search test builds an index, and the
  // open-mode tests show that creating an index fails on a table that is not exclusive.
  void SetUp() override {
    path = dir.file("lig.dbf");
    makeTable(path, {{"EMPFORM", 'C', 10}, {"NAME", 'C', 8}, {"K1", 'N', 8, 3}, {"FLAG", 'L', 1}},
              {{"C6H6", "benzene", "1.5", "T"},
               {"C6H5NO2", "Nitro", "-2", "F"},
               {"H2O", "water", "0", "T"},
               {"C2H4O2", "acetic", "4.76", "F"}});
    ASSERT_TRUE(t.open(path, Share::Exclusive, Access::ReadWrite));
  }
  TempDir dir;
  std::string path;
  Environment env;
  // Table keeps a reference to env, so setting env.exact in a test changes how later locate()
  // calls compare strings; env is declared before t so it exists when t is built.
  Table t{env};
};

}  // namespace

TEST_F(LocateTest, ExpressionForms) {
  struct Case {
    bool exact;
    const char* expr;
    int rec;
  } cases[] = {
      {false, "EMPFORM = \"C6H\"", 1},
      {true, "EMPFORM = \"C6H\"", 0},
      {true, "EMPFORM = \"C6H6\"", 1},
      {true, "empform = 'H2O'", 3},
      {false, "EMPFORM == \"C6H\"", 0},
      {false, "EMPFORM == \"H2O\"", 3},
      {false, "EMPFORM = \"H2O  \"", 3},
      {false, "EMPFORM = \"C6H5 \"", 0},  // the blank typed after the text counts
      {false, "EMPFORM = \"\"", 1},
      {true, "EMPFORM <> \"C6H6\"", 2},
      {true, "EMPFORM # \"C6H6\"", 2},
      {true, "EMPFORM != \"C6H6\"", 2},
      {true, "'NO2' $ EMPFORM", 2},
      {true, "K1 < 0", 2},
      {true, "K1 >= 4", 4},
      {true, "-K1 = 2", 2},
      {true, "K1 + 1 > 5", 4},
      {true, "K1 - 1 = 0.5", 1},
      {true, "FLAG .AND. K1 = 0", 3},
      {true, ".not. FLAG .and. K1 > 0", 4},
      {true, "!FLAG", 2},
      {true, "FLAG = .F.", 2},
      {true, "EMPFORM > \"C6H6\" .OR. K1 = -2", 2},
      {true, "(K1 > 100 .OR. FLAG) .AND. NAME = 'water'", 3},
      {true, "Lower(NAME) = \"nitro\"", 2},
      {true, "Upper(SubStr(NAME, 2, 3)) = \"ATE\"", 3},
      {true, "Trim(NAME) + \"!\" = \"water!\"", 3},
      {true, "AllTrim('  x ') + LTrim(' y') + RTrim('z  ') == 'xyz'", 1},
      {true, "Val(SubStr(EMPFORM, 2, 1)) = 2", 3},
      {true, "Str(K1, 5, 1) = \"  4.8\"", 4},
      {true, "Str(K1) = \"        -2\"", 2},
      {true, "Recno() = 3", 3},
      {true, "Deleted()", 0},
      {true, "Descend(NAME) = Descend('acetic  ')", 4},
  };
  // Each case rewinds to record 1, because locate() searches forward from the current record and a
  // failed search leaves the table at end of file.
  for (const auto& c : cases) {
    env.exact = c.exact;
    t.first();
    EXPECT_EQ(t.locate(c.expr), c.rec) << c.expr << " exact " << c.exact << ": " << t.lastError();
    // A result of 0 means no match, and the table must then be at end of file; otherwise the
    // current record is the one returned.
    if (c.rec) {
      EXPECT_EQ(t.recNo(), c.rec) << c.expr;
    } else {
      EXPECT_TRUE(t.eof()) << c.expr;
    }
  }
}

// Every expression here fails to parse or to type-check; each must return 0, give a message naming
// the table file, and leave the position untouched.
TEST_F(LocateTest, BadExpressionsFailWithAMessage) {
  for (const char* expr : {"EMPFORM =", "NOSUCH = 1", "EMPFORM = 1", "\"abc\"", "Lower(EMPFORM", "EMPFORM .AND. FLAG",
                           "K1 $ 'x'", "SubStr()", "EMPFORM = 'open", "FLAG < .T.", "@"}) {
    // Starting on record 2 makes it visible whether a failed locate() moved the table.
    t.go(2);
    t.skip(0);
    EXPECT_EQ(t.locate(expr), 0) << expr;
    EXPECT_NE(t.lastError().find("lig.dbf"), std::string::npos) << expr << ": " << t.lastError();
    EXPECT_EQ(t.recNo(), 2) << expr;
  }
}

// From record 2 the first record with FLAG true is 3, and because the current record is tested
// too, repeating the call stays on 3; after skipping to 4, no later record matches.
TEST_F(LocateTest, SearchesForwardFromTheCurrentRecord) {
  ASSERT_TRUE(t.go(2));
  EXPECT_EQ(t.locate("FLAG"), 3);
  EXPECT_EQ(t.locate("FLAG"), 3);  // the current record counts
  t.skip();
  EXPECT_EQ(t.locate("FLAG"), 0);
  EXPECT_TRUE(t.eof());
  // In index order the search follows the order.
  ASSERT_TRUE(t.createIndex(dir.file("name.nsx"), "NAME"));  // Nitro, acetic, benzene, water
  // In NAME order the records run 2, 4, 1, 3, so the search starts at record 2 (K1 -2), finds 4
  // (K1 4.76), and after one skip finds 1 (K1 1.5) rather than record 3.
  t.first();
  EXPECT_EQ(t.locate("K1 > 0"), 4);
  t.skip();
  EXPECT_EQ(t.locate("K1 > 0"), 1);
}

TEST(LocateDeleted, DeletedRecordsAreSkipped) {
  TempDir dir;
  std::string p = dir.file("d.dbf");
  makeTable(p, {{"V", 'C', 3}}, {{"abc"}, {"abd"}, {"abc"}});
  markDeleted(p, 1);
  Environment env;
  Table t(env);
  ASSERT_TRUE(t.open(p));
  // go() can land on deleted record 1, but locate() passes over it and finds the other "abc" at
  // record 3; with showDeleted set, record 1 becomes visible and Deleted() is true for it.
  ASSERT_TRUE(t.go(1));
  EXPECT_EQ(t.locate("V = 'abc'"), 3);
  env.showDeleted = true;
  t.first();
  EXPECT_EQ(t.locate("V = 'abc' .and. Deleted()"), 1);
}
