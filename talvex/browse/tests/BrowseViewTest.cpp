/*
 * Tests BrowseView against the small shared database, checking that each kind and order reads its
 * index and starts at its first position. They also check that the locate box seeks by each
 * order's rules, that jumps go to the next ligand, metal or year, and how far the navigator steps.
 * Row windows read from any position without moving the current record, and empty or one-record
 * tables and a missing index file are covered. Most tests share one static view that is reopened
 * through view(), so each case starts where openKind and selectOrder put it.
 */
#include "talvex/browse/BrowseView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SmallDatabase.h"
#include "talvex/db/IndexFiles.h"
#include "talvex/demodb/TestSupport.h"
#include "textkit/Text.h"

namespace talvex::browse {
namespace {

namespace fs = std::filesystem;
using browsetest::Fixture;
using browsetest::small;

std::string trim(const std::string& s) { return std::string(textkit::trimBlanks(s)); }

// The first two cells of every row, trimmed and joined: "1/0" (long names:
// their first 20 characters, before the acid form).
std::vector<std::string> keys(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> out;
  // The first cell is cut to 20 characters before trimming, so "aminoacetic acid" (16 characters)
  // stays whole and becomes "aminoacetic acid/Gly". at() throws if a row has fewer than two cells,
  // which fails the test instead of reading past the row.
  for (const auto& r : rows) out.push_back(trim(r.at(0).substr(0, 20)) + "/" + trim(r.at(1)));
  return out;
}

// A count of 100 exceeds every table of the small database (eight experiments at most), so this
// returns every row of the order.
std::vector<std::string> allRows(BrowseView& v) { return keys(v.rows(0, 100)); }

BrowseView& view(BrowseKind kind, int order) {
  // Built once from the shared fixture's state and kept for every test in this file; each call
  // reopens the kind, which resets the current record.
  static BrowseView v(small().state);
  std::string error;
  // EXPECT rather than ASSERT, because a function returning a reference cannot use ASSERT's early
  // return; a failure is logged and the case still runs.
  EXPECT_TRUE(v.openKind(kind, error)) << error;
  // Orders 0 and 1 are left as openKind sets them; only orders from 2 up need selectOrder.
  if (order > 1) {
    EXPECT_TRUE(v.selectOrder(order, error)) << error;
  }
  return v;
}

// Order 1 of the experiments sorts by ligand, then metal: record 1 (L1 M0) gives "1/0" first.
// Order 3 sorts by year, newest first, and among the 1990 rows record 3 comes before record 7,
// hence first record 3.
TEST(BrowseOrders, EveryOrderReadsItsIndexAndStartsAtItsFirstPosition) {
  struct Case {
    BrowseKind kind;
    int order;
    std::vector<std::string> rows;
    std::int32_t firstRecord;
  } cases[] = {
      {BrowseKind::Experiments, 1, {"1/0", "1/2", "1/3", "2/3", "4/0", "4/2", "4/3", "5/4"}, 1},
      {BrowseKind::Experiments, 2, {"0/1", "0/4", "2/1", "2/4", "3/1", "3/2", "3/4", "4/5"}, 1},
      {BrowseKind::Experiments,
       3,
       {"1990/AB", "1990/AB", "1980/CD", "1975/EF", "1975/EF", "1975/GH", "1962/IJ", "1962/IJ"},
       3},
      {BrowseKind::Ligands, 1, {"C2H5NO2/", "C6H8O7/", "C6H6O/", "C2H2O4/", "C6H12N2/"}, 1},
      {BrowseKind::Ligands, 2, {"Cit/C6H8O7", "Dab/C6H12N2", "Gly/C2H5NO2", "Ox/C2H2O4", "Phen/C6H6O"}, 2},
      {BrowseKind::Ligands,
       3,
       {"aminoacetic acid/Gly", "citric acid/Cit", "diazabicyclooctane/Dab", "oxalic acid/Ox", "phenol/Phen"},
       1},
      {BrowseKind::References, 1, {"1990/AB", "1980/CD", "1975/EF", "1975/GH", "1962/IJ"}, 1},
      {BrowseKind::References,
       2,
       {"Acta Chem. 3/1962", "Inorg. Chem. 2/1990", "J. Chem. Soc. 1/1975", "J. Chem. Soc. 4/1980", "Talanta 5/1975"},
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.order));
    auto& v = view(c.kind, c.order);
    EXPECT_EQ(v.recNo(), c.firstRecord);
    // Ligands order 1 is checked on its first cell alone, untrimmed and uncut, and the expected
    // forms follow record order (Gly, Cit, Phen, Ox, Dab) rather than alphabetical order.
    if (c.kind == BrowseKind::Ligands && c.order == 1) {
      std::vector<std::string> forms;
      for (const auto& r : v.rows(0, 100)) forms.push_back(r.at(0) + "/");
      EXPECT_EQ(forms, c.rows);
    } else {
      EXPECT_EQ(allRows(v), c.rows);
    }
    // rows() must read its window without disturbing the current record.
    EXPECT_EQ(v.recNo(), c.firstRecord) << "reading rows moved the current record";
  }
}

TEST(BrowseOrders, ColumnsOfBothEditions) {
  const auto full = columnsFor(db::Edition::Full, BrowseKind::Experiments, 2);
  ASSERT_EQ(full.size(), 23u);
  EXPECT_EQ(full[0].field, "METALNUM");
  EXPECT_EQ(full[2].title, "Year");
  EXPECT_EQ(full[22].title, "Recomm");
  const auto mini = columnsFor(db::Edition::Mini, BrowseKind::Experiments, 1);
  ASSERT_EQ(mini.size(), 13u);
  EXPECT_EQ(mini[2].field, "MEDIUM");
  EXPECT_EQ(mini[12].title, "Comment");
  // For References order 3 the fourth argument decides how many columns are returned: 2 gives two,
  // 4 gives four.
  EXPECT_EQ(columnsFor(db::Edition::Full, BrowseKind::References, 3, 2).size(), 2u);
  EXPECT_EQ(columnsFor(db::Edition::Full, BrowseKind::References, 3, 4).size(), 4u);
  EXPECT_FALSE(orderExists(db::Edition::Mini, BrowseKind::Experiments, 3));
  EXPECT_FALSE(orderExists(db::Edition::Mini, BrowseKind::References, 1));
  EXPECT_FALSE(orderExists(db::Edition::Mini, BrowseKind::Authors, 0));
}

// Cross-checks that every index file an order names is one the database's index catalogue lists,
// for both editions, so no order can open a file that reindexing never writes.
TEST(BrowseOrders, EveryIndexAnOrderOpensIsOneTheDatabaseBuilds) {
  for (auto e : {db::Edition::Full, db::Edition::Mini}) {
    const auto catalogue = db::indexFiles(e, false);
    for (auto k : {BrowseKind::Experiments, BrowseKind::Ligands, BrowseKind::Metals, BrowseKind::References,
                   BrowseKind::Authors}) {
      // Orders 0 to 3 are tried and those that orderExists rejects are skipped.
      for (int order = 0; order <= 3; ++order) {
        if (!orderExists(e, k, order)) continue;
        for (const auto& file : orderInfo(e, false, k, order).indexFiles) {
          bool built = false;
          // File names are compared without regard to ASCII case.
          for (const auto& f : catalogue) built = built || textkit::equalsIgnoringAsciiCase(f.file, file);
          EXPECT_TRUE(built) << kindName(k) << " " << order << " " << file;
        }
      }
    }
  }
}

// Worked example: box "3" in experiment order 1 finds no ligand 3 (no experiment cites it), so the
// seek lands on ligand 4's first row "4/0", record 4. Box "1970" in order 3 lands on the first
// 1962 row, record 8.
TEST(BrowseLocate, EnterSeeksByTheOrdersRules) {
  struct Case {
    BrowseKind kind;
    int order;
    std::string box;
    std::int32_t record;  // current afterwards
    std::string boxAfter;
    std::string message;
  } cases[] = {
      {BrowseKind::Experiments, 1, "4", 4, "4", ""},         // found
      {BrowseKind::Experiments, 1, "3", 4, "3", ""},         // missing: the next ligand present
      {BrowseKind::Experiments, 1, "9", 7, "9", ""},         // past the end: the last record
      {BrowseKind::Experiments, 1, "00012", 7, "0001", ""},  // cut to four characters
      {BrowseKind::Experiments, 1, "Ab", 1, "Ab", ""},       // not a number: nothing moves
      {BrowseKind::Experiments, 2, "3", 8, "3", ""},         // metal 3, first ligand
      {BrowseKind::Experiments, 3, "1975", 2, "1975", ""},   // newest reference of 1975 first
      {BrowseKind::Experiments, 3, "1970", 8, "1970", ""},   // the next older year present
      {BrowseKind::Ligands, 1, "C6H", 2, "C6H", ""},         // first in record order beginning so
      {BrowseKind::Ligands, 1, "C9", 1, "C9", "No empirical formulae match C9"},
      {BrowseKind::Ligands, 2, "OX", 4, "OX", ""},    // small letters, start of short name
      {BrowseKind::Ligands, 3, "phe", 3, "phe", ""},  // start of the long name
      {BrowseKind::References, 1, "1975", 3, "1975", ""},
      {BrowseKind::References, 2, "TAL", 4, "TAL", ""},
      {BrowseKind::Experiments, 1, " ", 1, " ", ""},  // empty: the first record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.order) + " '" + c.box + "'");
    auto& v = view(c.kind, c.order);
    // enter returns the box text as kept, which may be cut (for example "00012" becomes "0001"),
    // and a message that is empty unless nothing matched.
    const auto r = v.enter(c.box);
    EXPECT_EQ(v.recNo(), c.record);
    EXPECT_EQ(r.box, c.boxAfter);
    EXPECT_EQ(r.message, c.message);
  }
}

// Printable characters are accepted except a blank and '*', and a fifth character is refused;
// backspace, Enter and Escape are accepted even when the box is full.
TEST(BrowseLocate, KeysAndTheBoxFollowingTheRecord) {
  EXPECT_TRUE(BrowseView::acceptsKey('a', "12"));
  EXPECT_TRUE(BrowseView::acceptsKey('(', ""));
  EXPECT_FALSE(BrowseView::acceptsKey(' ', ""));
  EXPECT_FALSE(BrowseView::acceptsKey('*', ""));
  EXPECT_FALSE(BrowseView::acceptsKey('5', "1234"));
  EXPECT_TRUE(BrowseView::acceptsKey(kBackspaceKey, "1234"));
  EXPECT_TRUE(BrowseView::acceptsKey(kEnterKey, "1234"));
  EXPECT_TRUE(BrowseView::acceptsKey(kEscapeKey, "1234"));

  // followText is the box text the current record gives: the ligand number right-aligned in four
  // places, or the short name upper-cased and padded to four. Metals give none.
  EXPECT_EQ(view(BrowseKind::Experiments, 1).followText(), "   1");
  EXPECT_EQ(view(BrowseKind::Ligands, 2).followText(), "CIT ");
  EXPECT_EQ(view(BrowseKind::Ligands, 2).escapeText(), "Cit ");  // the start-of-name form, as stored
  EXPECT_EQ(view(BrowseKind::Ligands, 1).followText(), "C2H5");
  EXPECT_EQ(view(BrowseKind::Metals, 0).followText(), "");
}

TEST(BrowseJumps, NextLigandNextMetalAndTheYears) {
  struct Case {
    BrowseKind kind;
    int order;
    std::int32_t from;
    Jump jump;
    bool moved;
    std::int32_t to;
  } cases[] = {
      {BrowseKind::Experiments, 1, 1, Jump::NextMetal, true, 2},    // next metal of the same ligand
      {BrowseKind::Experiments, 1, 8, Jump::NextMetal, true, 3},    // last metal: next ligand's first
      {BrowseKind::Experiments, 1, 3, Jump::NextLigand, true, 4},   // ligand 3 is missing: ligand 4
      {BrowseKind::Experiments, 1, 7, Jump::NextLigand, false, 7},  // the last ligand number
      {BrowseKind::Experiments, 1, 7, Jump::NextMetal, false, 7},   // the highest metal number
      {BrowseKind::Experiments, 1, 1, Jump::YearUp, false, 1},      // hidden for the order
      {BrowseKind::Experiments, 2, 1, Jump::NextMetal, true, 2},
      {BrowseKind::Experiments, 2, 2, Jump::NextLigand, true, 5},
      {BrowseKind::Experiments, 3, 3, Jump::YearDown, true, 1},
      {BrowseKind::Experiments, 3, 2, Jump::YearDown, true, 8},
      {BrowseKind::Experiments, 3, 8, Jump::YearDown, false, 8},  // the oldest year
      {BrowseKind::Experiments, 3, 5, Jump::YearUp, true, 1},
      {BrowseKind::Experiments, 3, 7, Jump::YearUp, false, 7},  // the newest year
      {BrowseKind::References, 1, 3, Jump::YearUp, true, 2},
      {BrowseKind::References, 1, 4, Jump::YearDown, true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + " " + std::to_string(c.order) + " from " + std::to_string(c.from));
    auto& v = view(c.kind, c.order);
    // go sets the current record by record number, so each jump starts from c.from whatever the
    // order's first position is.
    ASSERT_TRUE(v.table().go(c.from));
    // Worked example: from record 8 (L1 M3) in order 1, NextMetal finds no higher metal for ligand
    // 1 and moves to ligand 2's first row, record 3 (L2 M3).
    EXPECT_EQ(v.jump(c.jump), c.moved);
    EXPECT_EQ(v.recNo(), c.to);
  }
}

TEST(BrowseNavigator, StepsAboutOnePercentAndStopsAtTheEdges) {
  // Metals step one record beyond the navigator's own: records 1, 3, 5, 7,
  // then the last record stays.
  auto& v = view(BrowseKind::Metals, 0);
  std::vector<std::int32_t> seen{v.recNo()};
  for (int i = 0; i < 4; ++i) {
    v.navigate(NavigatorButton::Next);
    seen.push_back(v.recNo());
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 3, 5, 7, 7}));
  v.navigate(NavigatorButton::Prior);
  EXPECT_EQ(v.recNo(), 5);
  v.navigate(NavigatorButton::First);
  EXPECT_EQ(v.recNo(), 1);
  v.navigate(NavigatorButton::Prior);
  EXPECT_EQ(v.recNo(), 1);
  v.navigate(NavigatorButton::Last);
  EXPECT_EQ(v.recNo(), 7);

  // Fewer than 100 experiments: one record per click.
  auto& e = view(BrowseKind::Experiments, 1);
  e.navigate(NavigatorButton::Next);
  EXPECT_EQ(e.recNo(), 2);

  // A copy of the small state with only the counts changed; the folder stays the small database's,
  // so openKind still finds real tables.
  session::StartupState counts = small().state;
  counts.ExperimentCount = 12345, counts.LigandCount = 99, counts.ReferenceCount = 250, counts.AuthorCount = 1000;
  BrowseView big(counts);
  std::string error;
  // Expected steps are one percent of each count, rounded down: 12345 gives 123, 250 gives 2, 1000
  // gives 10 and 99 gives 0.
  const std::pair<BrowseKind, int> steps[] = {{BrowseKind::Experiments, 123},
                                              {BrowseKind::Ligands, 0},
                                              {BrowseKind::Metals, 1},
                                              {BrowseKind::References, 2},
                                              {BrowseKind::Authors, 10}};
  for (const auto& [kind, step] : steps) {
    ASSERT_TRUE(big.openKind(kind, error)) << error;
    EXPECT_EQ(big.navigatorStep(), step) << kindName(kind);
  }
}

TEST(BrowseRows, WindowsFromAnyPositionAndPastTheEnd) {
  auto& v = view(BrowseKind::Experiments, 1);
  // The first argument is a zero-based position in the current order: rows(2, 3) gives positions 2
  // to 4 of "1/0, 1/2, 1/3, 2/3, 4/0, ...".
  EXPECT_EQ(keys(v.rows(2, 3)), (std::vector<std::string>{"1/3", "2/3", "4/0"}));
  EXPECT_EQ(keys(v.rows(5, 1)), (std::vector<std::string>{"4/2"}));  // from the window before
  EXPECT_EQ(keys(v.rows(6, 5)), (std::vector<std::string>{"4/3", "5/4"}));
  EXPECT_EQ(keys(v.rows(7, 1)), (std::vector<std::string>{"5/4"}));  // from the last record
  // Position 8 is one past the eighth experiment, so the window is empty.
  EXPECT_TRUE(v.rows(8, 5).empty());
  EXPECT_EQ(keys(v.rows(0, 1)), (std::vector<std::string>{"1/0"}));
  EXPECT_EQ(v.recNo(), 1);
}

// A metal table of its own with the given metal names.
void writeMetals(const fs::path& folder, const std::vector<std::string>& names) {
  // Writes a metal table with the full edition's metal field list, then appends one record per
  // name with only MFORM filled.
  const auto fields = db::metalFields();
  xbase::TableCreator creator((folder / db::metalTableFile(db::Edition::Full)).string(),
                              static_cast<int>(fields.size()));
  // ASSERT inside a void helper ends only the helper; the calling test carries on and fails at its
  // own checks.
  for (const auto& f : fields) ASSERT_TRUE(creator.addField(f.name, f.type, f.width, f.decimals));
  // A result of 0 from finish() means the table was not written; lastError() says why.
  ASSERT_NE(creator.finish(), 0) << creator.lastError();
  xbase::Table t;
  ASSERT_TRUE(t.open((folder / db::metalTableFile(db::Edition::Full)).string(), xbase::Share::Exclusive,
                     xbase::Access::ReadWrite));
  for (const auto& n : names) {
    ASSERT_TRUE(t.appendBlank());
    ASSERT_TRUE(t.replace("MFORM", n));
    ASSERT_TRUE(t.commit());
  }
  ASSERT_TRUE(t.close());
}

TEST(BrowseEdges, EmptyTableAndTableOfOneRecord) {
  // A fresh folder keeps these hand-made tables apart from the shared small database.
  const auto folder = testsupport::freshTestFolder("orvale-browse");
  session::StartupState s;
  s.DatabaseDir = folder.string() + "/";
  std::string error;
  {
    writeMetals(folder, {});
    BrowseView v(s);
    ASSERT_TRUE(v.openKind(BrowseKind::Metals, error)) << error;
    EXPECT_TRUE(v.eof());
    EXPECT_TRUE(v.rows(0, 30).empty());
    EXPECT_TRUE(v.currentRow().empty());
    // Navigating an empty table must leave the view at end of file rather than on a record.
    v.navigate(NavigatorButton::Next);
    v.navigate(NavigatorButton::Prior);
    v.navigate(NavigatorButton::Last);
    EXPECT_TRUE(v.eof());
    EXPECT_FALSE(v.jump(Jump::NextMetal));
    // On an empty table enter keeps the typed text unchanged and moves nothing.
    EXPECT_EQ(v.enter("Cu").box, "Cu");
  }
  {
    writeMetals(folder, {"Cu2+"});
    BrowseView v(s);
    ASSERT_TRUE(v.openKind(BrowseKind::Metals, error)) << error;
    // With a single record every navigator button stays on record 1, whatever the step.
    for (auto b : {NavigatorButton::Next, NavigatorButton::Prior, NavigatorButton::Last, NavigatorButton::First}) {
      v.navigate(b);
      EXPECT_EQ(v.recNo(), 1);
    }
    ASSERT_EQ(v.rows(0, 30).size(), 1u);
    EXPECT_EQ(v.rows(0, 30)[0][0], "Cu2+");
    EXPECT_TRUE(v.rows(1, 30).empty());
  }
  // The folder is removed only when every ASSERT above has passed.
  fs::remove_all(folder);
}

TEST(BrowseEdges, MissingIndexFileIsNamedWithTheRemedy) {
  // A fixture of its own, so deleting an index file cannot affect the shared database the other
  // tests use.
  Fixture own("orvale-browse-missing-index");
  fs::remove(own.start / "OrvaleQuery" / "index_ml.nsx");
  BrowseView v(own.state);
  std::string error;
  // Opening the kind still succeeds because its default order reads a different index; only
  // selecting order 2 needs index_ml.nsx.
  ASSERT_TRUE(v.openKind(BrowseKind::Experiments, error)) << error;
  EXPECT_FALSE(v.selectOrder(2, error));
  EXPECT_NE(error.find("Index file does not exist."), std::string::npos) << error;
  EXPECT_NE(error.find("index_ml.nsx"), std::string::npos) << error;
  // The error names the missing file and the menu command that rebuilds it.
  EXPECT_NE(error.find("File / Reindex Database Files"), std::string::npos) << error;
}

}  // namespace
}  // namespace talvex::browse
