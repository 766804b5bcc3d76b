// The ligand page: box rules, NormaliseFormula, the wildcard rules with their
// box rewrites, the exact -> start -> anywhere fall-backs and their messages,
// filters, the class-only search, stop conditions, missing index files and
// the details box, on a small database written for the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/db/Database.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/spec/LigandSearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
namespace mk = talvex::demodb;
using namespace talvex;
using namespace talvex::spec;
using talvex::db::Edition;

namespace {

// Each filler gets the formula C9H9Br. An exact search for it stops at 1499 entries (see
// AFullListStopsTheSearchAndSaysSo), so 1510 fillers leave 11 of them unlisted and make the
// list-full stop happen.
constexpr int kFillers = 1510;  // ligands of formula C9H9Br: more than a list holds

// A ligand with the next number; a cited one gets one experiment.
void addLigand(mk::Dataset& d, const std::string& sh, const std::string& name, const char* acid,
               const std::string& form, const std::string& cas, const char* cls, bool cited = true) {
  mk::Ligand l;
  // The key and the number are taken from the count before the push, so the n-th ligand added gets
  // key "kn" and record number n. The tests refer to ligands by these 1-based numbers.
  l.key = "k" + std::to_string(d.ligands.size() + 1);
  l.shortName = sh;
  l.fullName = name;
  l.acidForm = acid;
  l.empForm = form;
  l.cas = cas;
  l.classCodes = cls;
  // The accession number is 1000 plus the record number. Record 8 therefore shows as "ligand
  // number 1008" in the details box, and record 5 as 1005.
  l.oldLigId = std::to_string(1000 + d.ligands.size() + 1);
  l.mini = true;
  d.ligands.push_back(l);
  // An uncited ligand still goes into the ligand table, but no experiment refers to it. Record 5
  // relies on this to be listed but not highlighted in the Mini edition test.
  if (!cited) return;
  mk::Experiment e;
  // Taken after the push, so it equals the new ligand's 1-based record number. The experiment
  // therefore cites the ligand just added.
  e.ligand = static_cast<int>(d.ligands.size());
  e.metal = 2;
  e.year = "2001";
  e.initials = "ABa";
  e.method = 'A';
  e.medium = 'A';
  e.temp = "25";
  e.conc = "0.1";
  e.k1 = "4.0";
  e.mini = true;
  d.experiments.push_back(e);
}

// Records 1-10 as listed (5 is cited by no experiment), then the fillers.
mk::Dataset fixture() {
  mk::Dataset d;
  d.metals = testsupport::demoData().metals;
  d.references.push_back({"2001", "ABa", "J. Test Chem., 1, 1", {"Author A."}});
  // Forwards each row to addLigand with d bound. Rows that give no seventh argument use the
  // default cited = true.
  const auto ligand = [&d](auto&&... a) { addLigand(d, a...); };
  ligand("Gly", "glycine", "HL", "C2H5NO2", "56-40-6", "G");                                  // 1
  ligand("Ala", "alanine", "HL", "C3H7NO2", "56-41-7", "G");                                  // 2
  ligand("Phen", "1,10-phenanthroline", "L", "C12H8N2", "66-71-7", "C");                      // 3
  // Ligand 4 has no short name and no class. It is the only cited C6H6, so exact formula searches
  // for C6H6 list just record 4.
  ligand("", "benzene", "L", "C6H6", "71-43-2", "");                                          // 4
  ligand("Xyz", "unused ligand", "L", "C6H6", "", "", false);                                 // 5
  ligand("Phenol", "phenol", "HL", "C6H6O", "108-95-2", "4");                                 // 6
  ligand("Py", "pyridine", "L", "C5H5N", "110-86-1", "C");                                    // 7
  ligand("EDTA", "ethylenedinitrilotetraacetic acid", "H4L", "C10H16N2O8", "60-00-4", "HI");  // 8
  ligand("Bipy", "2,2'-bipyridine", "L", "C10H8N2", "366-18-7", "C");                         // 9
  // Shares glycine's CAS number 56-40-6. An exact CAS search still lists only record 1, while a
  // start search for "56-4*" lists 1, 2 and 10.
  ligand("Dup", "duplicate CAS number", "L", "C7H7", "56-40-6", "");                          // 10
  // The fillers become records 11 to 1520. Their full name "filler ligand" never equals "filler",
  // so an exact name search for "filler" finds nothing and falls back to a start search.
  for (int i = 0; i < kFillers; ++i) ligand("", "filler ligand", "L", "C9H9Br", "", "");
  return d;
}

// Writes the fixture into folder, builds the ligand table's index files and
// opens the table as "Use Database" leaves it.
void writeAndOpen(const fs::path& folder, db::Database& database, const mk::Dataset& data = fixture()) {
  std::string error;
  mk::WriteOptions options;
  // Structures are left out here and on the Database below (database.structures = false).
  // indexFiles(Edition::Full, false) then describes the same set of files that writeDatabase
  // produced.
  options.withStructures = false;
  // gtest's fatal ASSERT macros can only return from a void function. That is why this helper
  // returns nothing, and a failure here ends only the helper, not the caller.
  ASSERT_TRUE(mk::writeDatabase(data, folder.string(), options, error)) << error;
  database.dir = folder.string() + "/";
  database.edition = Edition::Full;
  database.structures = false;
  db::SilentIndexProgress progress;
  platform::SilentDialogs silent;
  // Only the ligand table's index files are built. No other table is searched in these tests.
  for (const db::IndexFile& f : db::indexFiles(Edition::Full, false)) {
    if (f.table == db::IndexedTable::Ligand) {
      ASSERT_TRUE(db::buildIndexFile(database, f, progress, silent, error)) << error;
    }
  }
  ASSERT_TRUE(database.share(db::IndexedTable::Ligand, error)) << error;
}

// One database per test process, written once and removed at exit. Its temporary folder name
// carries the process id, so two test processes running at once do not write into the same folder.
struct SharedDatabase {
  fs::path folder;
  db::Database database;
  SharedDatabase() {
    folder = fs::temp_directory_path() / ("orvale-ligands-" + std::to_string(::getpid()));
    // Clears whatever an earlier run with the same process id left behind, so writeDatabase starts
    // from an empty folder.
    fs::remove_all(folder);
    writeAndOpen(folder, database);
  }
  ~SharedDatabase() {
    // The tables are closed before their folder is removed, so remove_all does not run into files
    // the Database still holds open.
    database.closeAll();
    fs::remove_all(folder);
  }
};

// A function-local static, built on first use and destroyed at program exit. Every
// LigandSearchTest case shares it, so the cases change only their own Specifications, page and
// dialogs, never the table's contents.
db::Database& sharedDatabase() {
  static SharedDatabase d;
  return d.database;
}

// gtest builds a new fixture for each TEST_F. Each case therefore starts with an empty list, a
// default page and fresh scripted dialogs, while the database stays shared.
class LigandSearchTest : public ::testing::Test {
 protected:
  LigandSearchResult search() { return LigDoNewClick(s, sharedDatabase(), page, dialogs); }
  // The list's record numbers in list order. The expectations compare whole vectors, so order and
  // duplicates matter.
  std::vector<std::int32_t> list() const { return s.ligands.entries(); }

  Specifications s;
  LigandPage page;
  platform::ScriptedDialogs dialogs;
};

TEST(LigandPage, BoxesDropWhatTheyDoNotAcceptAndCutToLength) {
  struct Case {
    LigandBox box;
    const char* typed;
    const char* held;
  } cases[] = {
      {LigandBox::EmpFrm, "c6h6 *x!+-", "c6h6*x+-"},
      {LigandBox::EmpFrm, "C1234567890123456789012", "C1234567890123456789"},
      {LigandBox::Name, "2,2'-bi[py] (x); \"a\": b.*!?/", "2,2'-bi[py] (x); \"a\": b.*"},
      {LigandBox::Name, "abcdefghijklmnopqrstuvwxyz0", "abcdefghijklmnopqrstuvwxy"},
      {LigandBox::Cas, "50-00-0 ab*", "50-00-0*"},
      {LigandBox::Cas, "123456789012345", "12345678901"},
  };
  // The cases show what each box keeps. The formula box drops blanks and '!' and keeps 20
  // characters; the name box drops "!?/" and keeps 25; the CAS box keeps only digits, '-' and '*'
  // and keeps 11.
  for (const Case& c : cases) EXPECT_EQ(ligandBoxText(c.box, c.typed), c.held) << c.typed;

  // Enter walks the boxes in page order: formula, name, CAS, then the Search button.
  EXPECT_EQ(enterMovesTo(LigandBox::EmpFrm), LigandFocus::Name);
  EXPECT_EQ(enterMovesTo(LigandBox::Name), LigandFocus::Cas);
  EXPECT_EQ(enterMovesTo(LigandBox::Cas), LigandFocus::SearchButton);

  LigandPage page;
  page.sCAS = "50-";
  // 'a' is refused in the CAS box, but the next line shows the key still turns Search on.
  EXPECT_FALSE(ligandBoxKey(page, LigandBox::Cas, 'a'));
  EXPECT_TRUE(page.searchEnabled) << "every key press enables Search";
  EXPECT_TRUE(ligandBoxKey(page, LigandBox::Cas, kBackspaceKey));
  EXPECT_TRUE(ligandBoxKey(page, LigandBox::Name, ' '));
  // A blank is accepted in the name box (previous line) but refused in the formula box.
  EXPECT_FALSE(ligandBoxKey(page, LigandBox::EmpFrm, ' '));
  // Escape is reported as not accepted. After this sequence of keys, the CAS box that started as
  // "50-" is empty.
  EXPECT_FALSE(ligandBoxKey(page, LigandBox::Cas, kEscapeKey));
  EXPECT_EQ(page.sCAS, "");
}

TEST(LigandPage, NormaliseFormula) {
  const std::pair<const char*, const char*> cases[] = {
      {"c6h12o6", "C6H12O6"},
      {"c6h5no2", "C6H5No2"},  // a letter after a letter keeps its case
      {"h2o", "H2O"},
      {"c6", "C6H"},
      {"C12", "C12H"},
      {"C1", "CH"},
      {"C123", "C123"},
      {"c", "C"},
      {"e", "e"},
      {"e-", "e-"},
      {"POLYMER", "Polymer"},
      {"O2C2H4", "C2H4O2"},
      {"C2H3O2-", "C2H3O2-"},
      {"NaC10H14N2O8Ca", "C10H14N2O8CaNa"},
      {"C4H8SeO2S2", "C4H8O2S2Se"},  // "S 2" sorts before "Se"
      {"Cl2C2H4", "C2H4Cl2"},
      {"ClCHO", "CHOCl"},
      {"ClCO", "ClCO"},  // no H group: left as typed
      {"12345", "12345"},
      // 17 groups of other elements: more than the formula keeps, left as typed.
      {"CHBBBBBBBBBBBBBBBBB", "CHBBBBBBBBBBBBBBBBB"},
      {"CHBBBBBBBBBBBBBBBB", "CHBBBBBBBBBBBBBBBB"},
      {"CHB2AlB", "CHAlBB2"},  // "B " before "B 2", blanks then removed
  };
  // Worked examples of the rules. A letter at the start or after a digit is upper-cased. A lone
  // carbon count such as "c6" gains "H". C and H come first, and the other groups are sorted with
  // one-letter symbols padded by a blank, so "S2" goes before "Se" and "B" before "B2". A formula
  // with no H group, or with too many groups, is returned as typed.
  for (const auto& [typed, normal] : cases) EXPECT_EQ(NormaliseFormula(typed), normal) << typed;
}

// Each search on an empty list: what the boxes show afterwards, the method
// in force, every message, the records listed and the summary memo.
TEST_F(LigandSearchTest, WildcardRulesRewritesAndFallBacks) {
  struct Case {
    const char *formula, *name, *cas;
    MatchMethod method;
    const char *shownFormula, *shownName, *shownCas;
    MatchMethod after;
    std::vector<std::string> messages;
    std::vector<std::int32_t> records;
    std::string memo;
  };
  // For example, "C6" is normalised to "C6H". The exact pass finds nothing, so the start pass
  // lists C6H6 (4) and C6H6O (6) and the box shows "C6H*". In the same way "ridine" fails the
  // exact and start passes and falls to a case-insensitive anywhere pass that lists pyridine (7)
  // and 2,2'-bipyridine (9). A name or CAS item typed with a formula becomes an anywhere filter,
  // with the message that only the formula is matched exactly.
  const Case cases[] = {
      {"c6h6",
       "",
       "",
       MatchMethod::Exact,
       "C6H6",
       "",
       "",
       MatchMethod::Exact,
       {},
       {4},
       "List contains 1 ligand for  empfrm : C6H6"},
      {"C6",
       "",
       "",
       MatchMethod::Exact,
       "C6H*",
       "",
       "",
       MatchMethod::Start,
       {"Found no exact match for   empfrm : C6H\r\nMatching at start next"},
       {4, 6},
       "List contains 2 ligands for  empfrm : C6H"},
      {"C6H6",
       "",
       "",
       MatchMethod::None,
       "C6H6",
       "",
       "",
       MatchMethod::Exact,
       {kNoLigandMethodText},
       {4},
       "List contains 1 ligand for  empfrm : C6H6"},
      {"h8n*",
       "",
       "",
       MatchMethod::Exact,
       "*H8N*",
       "",
       "",
       MatchMethod::Any,
       {"Found no starting matches for   empfrm : H8N*\r\nMatching anywhere next"},
       {3, 9},
       "List contains 2 ligands for  empfrm : *H8N*"},
      {"C6H6",
       "phen",
       "",
       MatchMethod::Exact,
       "C6H6",
       "*phen*",
       "",
       MatchMethod::Start,
       {"Only the empirical formula will be matched exactly",
        "Found no exact match for   empfrm : C6H6  name : *phen*\r\nMatching at start next"},
       {6},
       "List contains 1 ligand for  empfrm : C6H6  name : *phen*"},
      {"C2H5NO2",
       "gly",
       "56-40",
       MatchMethod::Exact,
       "C2H5NO2",
       "*gly*",
       "*56-40*",
       MatchMethod::Exact,
       {"Only the empirical formula will be matched exactly"},
       {1},
       "List contains 1 ligand for  empfrm : C2H5NO2  name : *gly*  CAS : *56-40*"},
      // Combined anywhere: the formula anywhere, the name a filter.
      {"*6h6",
       "phen",
       "",
       MatchMethod::Exact,
       "*6H6*",
       "*phen*",
       "",
       MatchMethod::Any,
       {},
       {6},
       "List contains 1 ligand for  empfrm : *6H6  name : *phen*"},
      {"",
       "phen*",
       "",
       MatchMethod::Exact,
       "",
       "phen*",
       "",
       MatchMethod::Start,
       {},
       {3, 6},
       "List contains 2 ligands for  name : phen*"},
      {"",
       "*phen",
       "",
       MatchMethod::Exact,
       "",
       "*phen*",
       "",
       MatchMethod::Any,
       {},
       {3, 6},
       "List contains 2 ligands for  name : *phen*"},
      {"",
       "ph*en",
       "",
       MatchMethod::None,
       "",
       "ph*en*",
       "",
       MatchMethod::Start,
       {},
       {3, 6},
       "List contains 2 ligands for  name : ph*en*"},
      {"",
       "Py",
       "",
       MatchMethod::Exact,
       "",
       "py",
       "",
       MatchMethod::Exact,
       {},
       {7},
       "List contains 1 ligand for  name : py"},
      // A box of wildcards only counts as empty.
      {" * ",
       "Py",
       "",
       MatchMethod::Exact,
       "",
       "py",
       "",
       MatchMethod::Exact,
       {},
       {7},
       "List contains 1 ligand for  name : py"},
      {"",
       "pyr",
       "",
       MatchMethod::Exact,
       "",
       "pyr*",
       "",
       MatchMethod::Start,
       {"Found no exact match for   name : pyr\r\nMatching at start next"},
       {7},
       "List contains 1 ligand for  name : pyr"},
      {"",
       "ridine",
       "",
       MatchMethod::Exact,
       "",
       "*ridine*",
       "",
       MatchMethod::Any,
       {"Found no exact match for   name : ridine\r\nMatching at start next",
        "Found no starting matches either, for   name : ridine\r\nMatching case-insensitive anywhere next"},
       {7, 9},
       "List contains 2 ligands for  name : *ridine*"},
      {"",
       "ridine",
       "",
       MatchMethod::Start,
       "",
       "*ridine*",
       "",
       MatchMethod::Any,
       {"Found no starting matches for   name : ridine*\r\nMatching case-insensitive anywhere next"},
       {7, 9},
       "List contains 2 ligands for  name : *ridine*"},
      // An exact CAS search adds one ligand at most (10 has the same number).
      {"",
       "",
       "56-40-6",
       MatchMethod::Exact,
       "",
       "",
       "56-40-6",
       MatchMethod::Exact,
       {},
       {1},
       "List contains 1 ligand for  CAS : 56-40-6"},
      {"",
       "",
       "56-4 *",
       MatchMethod::Exact,
       "",
       "",
       "56-4*",
       MatchMethod::Start,
       {},
       {1, 2, 10},
       "List contains 3 ligands for  CAS : 56-4*"},
      {"",
       "",
       "1*",
       MatchMethod::Exact,
       "",
       "",
       "1*",
       MatchMethod::Start,
       {},
       {6, 7},
       "List contains 2 ligands for  CAS : 1*"},
      // A wildcard inside a CAS number: said, removed, and the search goes on.
      {"",
       "",
       "40-*6",
       MatchMethod::Exact,
       "",
       "",
       "*40-6*",
       MatchMethod::Any,
       {kCasWildcardText, "Found no exact match for   CAS : 40-6\r\nMatching at start next"},
       {1, 10},
       "List contains 2 ligands for  CAS : *40-6*"},
      {"",
       "",
       "*-7",
       MatchMethod::Exact,
       "",
       "",
       "*-7*",
       MatchMethod::Any,
       {},
       {2, 3, 9},
       "List contains 3 ligands for  CAS : *-7*"},
  };
  // Each case resets the specifications, the page and the shown messages, so no case sees
  // another's list. Because the list starts empty, no case is asked whether to clear it; the check
  // after the loop relies on this.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + "|" + c.name + "|" + c.cas);
    s.resetAll();
    page = LigandPage{};
    page.sEmpFrm = c.formula;
    page.sName = c.name;
    page.sCAS = c.cas;
    page.matchMethod = c.method;
    dialogs.shown.clear();
    // An ASSERT inside the loop ends the whole test, so the checks after it never run against a
    // search that did not happen.
    ASSERT_EQ(search(), LigandSearchResult::Searched);
    EXPECT_EQ(page.sEmpFrm, c.shownFormula);
    EXPECT_EQ(page.sName, c.shownName);
    EXPECT_EQ(page.sCAS, c.shownCas);
    EXPECT_EQ(page.matchMethod, c.after);
    EXPECT_EQ(dialogs.shown, c.messages);
    EXPECT_EQ(list(), c.records);
    EXPECT_EQ(s.ligands.summaryText, c.memo);
    // The busy flag has to be cleared again after every search, otherwise the next search would be
    // refused (see ARunningSearchRefusesAnother).
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(page.fullDetailsLabelVisible);
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(LigandSearchTest, NothingToSearchAndNonsenseGiveAMessageNeverACrash) {
  struct Case {
    const char *formula, *name, *cas;
    LigandSearchResult result;
    std::string lastMessage;
  } cases[] = {
      {"", "", "", LigandSearchResult::NothingToMatch, kNoLigandSpecificationText},
      {"   ", "", "", LigandSearchResult::NothingToMatch, kNoLigandSpecificationText},
      {"*", "", "", LigandSearchResult::NothingToMatch, kNoLigandSpecificationText},
      {"", "**", "", LigandSearchResult::NothingToMatch, kNoLigandSpecificationText},
      {"", "", "*", LigandSearchResult::NothingToMatch, kNoLigandSpecificationText},
      {"", "**zzq", "", LigandSearchResult::Searched, "No ligands were added to the list for  name : *zzq*"},
      {"*", "**z*q", "", LigandSearchResult::Searched, "No ligands were added to the list for  name : *z*q*"},
      {"12345", "", "", LigandSearchResult::Searched, "No ligands were added to the list for  empfrm : *12345*"},
      {"CHBBBBBBBBBBBBBBBBB", "", "", LigandSearchResult::Searched,
       "No ligands were added to the list for  empfrm : CHBBBBBBBBBBBBBBBBB*"},
      {"", "", "---", LigandSearchResult::Searched, "No ligands were added to the list for  CAS : *---*"},
  };
  // Blanks and wildcards alone count as nothing to match. Once a real character remains, the
  // search runs and ends with a "No ligands were added" message. The memo shows the pattern after
  // it was rewritten: "12345" becomes "*12345*", and "---" in the CAS box becomes "*---*".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    s.resetAll();
    page = LigandPage{};
    page.sEmpFrm = c.formula;
    page.sName = c.name;
    page.sCAS = c.cas;
    page.matchMethod = MatchMethod::Exact;
    EXPECT_EQ(search(), c.result);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back(), c.lastMessage);
    // No case adds anything, so each still starts from an empty list, even though the shown
    // messages are not cleared between cases.
    EXPECT_TRUE(s.ligands.empty());
  }
  // Nothing to search: the list is kept without a question.
  ASSERT_TRUE(addLigandRecord(s, sharedDatabase(), 1, dialogs));
  page = LigandPage{};
  page.sEmpFrm = "*";
  EXPECT_EQ(search(), LigandSearchResult::NothingToMatch);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(list(), std::vector<std::int32_t>{1});
}

TEST_F(LigandSearchTest, AFullListStopsTheSearchAndSaysSo) {
  page.sEmpFrm = "C9H9Br";
  page.matchMethod = MatchMethod::Exact;
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  // The list stops at 1499 entries, not at the 1510 matching fillers, and the summary gives the
  // count actually listed.
  EXPECT_EQ(s.ligands.count(), 1499);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kLigandListFullText});
  EXPECT_EQ(s.ligands.summaryText, "List contains 1499 ligands for  empfrm : C9H9Br");
}

TEST_F(LigandSearchTest, AbortKeepsWhatWasFoundAndFallsBackNoFurther) {
  page.sName = "filler";
  page.matchMethod = MatchMethod::Exact;
  // The scripted dialogs call onYield each time the search yields. On the 40th yield the Quit
  // handler stops the search, so a start pass that has already added some fillers ends part-way
  // through.
  dialogs.onYield = [&] {
    if (dialogs.yields == 40) LQuit_BtnClick(s);
  };
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  const int found = s.ligands.count();
  EXPECT_GT(found, 0);
  // Fewer entries than yields, because some of the 40 yields fall in the exact pass, which adds
  // nothing.
  EXPECT_LT(found, 40);
  // The exact pass found nothing; the start pass was stopped: no anywhere pass.
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Found no exact match for   name : filler\r\nMatching at start "
                                                    "next"});
  // The method is left on the pass that was running when the search stopped, and no message
  // announces an anywhere pass.
  EXPECT_EQ(page.matchMethod, MatchMethod::Start);
  EXPECT_EQ(s.ligands.summaryText, "List contains " + std::to_string(found) + " ligands for  name : filler");
}

TEST_F(LigandSearchTest, ClassFiltersAFormulaSearch) {
  // 'C' is accepted; the page then holds the class code and its description.
  ASSERT_TRUE(chooseLigandClass(page, 'C'));
  EXPECT_EQ(page.ClassCodes, "C");
  EXPECT_EQ(page.classDescription, "pyridines (6 mem.rings)");
  struct Case {
    const char *typed, *shown;
    std::vector<std::int32_t> records;
  } cases[] = {{"C*", "C*", {3, 7, 9}}, {"C10*", "C10H*", {9}}};
  for (const auto& [formula, shown, records] : cases) {
    s.resetAll();
    page.sEmpFrm = formula;
    page.matchMethod = MatchMethod::Start;
    ASSERT_EQ(search(), LigandSearchResult::Searched);
    EXPECT_EQ(page.sEmpFrm, shown);
    EXPECT_EQ(list(), records);
    EXPECT_EQ(s.ligands.summaryText, "List contains " + std::to_string(records.size()) +
                                         (records.size() == 1 ? " ligand" : " ligands") + " for  empfrm : " + shown +
                                         "  class : pyridines (6 mem.rings)");
  }
  // A blank clears the class. 'Z' is refused, and no class is chosen.
  EXPECT_TRUE(chooseLigandClass(page, ' '));
  EXPECT_EQ(page.ClassCodes, "");
  EXPECT_FALSE(chooseLigandClass(page, 'Z'));
}

TEST_F(LigandSearchTest, ClassOnlySearchAddsOrFiltersOrCancels) {
  ASSERT_TRUE(chooseLigandClass(page, 'C'));
  // With an empty list and only a class chosen, the search adds every ligand of that class: 3, 7
  // and 9.
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_EQ(list(), (std::vector<std::int32_t>{3, 7, 9}));
  EXPECT_EQ(s.ligands.summaryText, "List contains 3 ligands for  class : pyridines (6 mem.rings)");

  struct Case {
    platform::Answer answer;
    LigandSearchResult result;
    std::vector<std::int32_t> records;
    std::string memo;
    std::vector<std::string> messages;
  } cases[] = {
      {platform::Answer::No,
       LigandSearchResult::Searched,
       {3, 7},
       "List contains 2 ligands for  by hand  AND   class : pyridines (6 mem.rings) (removed 2)",
       {}},
      {platform::Answer::Cancel, LigandSearchResult::Cancelled, {1, 3, 6, 7}, "before", {}},
      {platform::Answer::Yes,
       LigandSearchResult::Searched,
       {1, 3, 6, 7, 9},
       "List contains 5 ligands for  by hand  class : pyridines (6 mem.rings)",
       {}},
  };
  for (const Case& c : cases) {
    s.resetAll();
    // The list starts as 1, 3, 6, 7, and the spec and summary texts are set so that the expected
    // memos show what the search kept from them.
    for (int r : {1, 3, 6, 7}) ASSERT_TRUE(addLigandRecord(s, sharedDatabase(), r, dialogs));
    s.ligands.SpecText = "  by hand";
    s.ligands.summaryText = "before";
    dialogs.shown.clear();
    dialogs.asked.clear();
    // The answers are taken in order. The first "No" keeps the list; the second answer replies to
    // kAddClassQuestion. No filters the list to the class (3 and 7 stay, 1 and 6 go, "removed 2").
    // Cancel leaves both the list and the memo untouched. Yes adds the class members that are
    // missing, so only 9 is appended.
    dialogs.answerNo();  // keep the list
    dialogs.answer(c.answer);
    EXPECT_EQ(search(), c.result);
    EXPECT_EQ(dialogs.asked,
              (std::vector<std::string>{"Clear ligand list ? Confirm by clicking Yes now ...", kAddClassQuestion}));
    EXPECT_EQ(list(), c.records);
    EXPECT_EQ(s.ligands.summaryText, c.memo);
    EXPECT_EQ(dialogs.shown, c.messages);
  }

  // No, and none of the listed ligands is in the class.
  s.resetAll();
  for (int r : {1, 2}) ASSERT_TRUE(addLigandRecord(s, sharedDatabase(), r, dialogs));
  s.ligands.SpecText = "  by hand";
  dialogs.shown.clear();
  // Both questions are answered No. Neither glycine nor alanine is of class C, so filtering
  // empties the list, says so, and marks the list as changed.
  dialogs.answerNo(2);
  EXPECT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_TRUE(s.ligands.empty());
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"The ligand list is now empty - your chosen ligands were not "
                                                    "in  class : pyridines (6 mem.rings)"});
  EXPECT_TRUE(s.ligands.ListChanged);
}

TEST_F(LigandSearchTest, MiniEditionSaysSoAndHighlightsCitedLigands) {
  // The edition is taken from the Specifications, not from the database, which was written as
  // Full.
  s.edition = Edition::Mini;
  page.sEmpFrm = "C6H6";
  page.matchMethod = MatchMethod::Exact;
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                               "Not all the ligands in Orvale are cited in Mini-Orvale, which uses the same ligand "
                               "files.\r\nIn this search, matching ligands which ARE cited in Mini-Orvale will be "
                               "highlighted in the list\r\n (to clear un-cited ligands straight away, click on Reject "
                               "non-Highlighted Ligands below)"});
  // Ligand 5 is listed even though no experiment cites it. The Mini edition still lists every
  // matching ligand and only highlights the cited ones.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{4, 5}));
  // highlighted takes a list position, not a record number: position 1 holds ligand 4 and position
  // 2 holds ligand 5.
  EXPECT_TRUE(s.ligands.highlighted(1));
  EXPECT_FALSE(s.ligands.highlighted(2)) << "ligand 5 is cited by no experiment";
}

TEST_F(LigandSearchTest, ARunningSearchRefusesAnother) {
  page.sEmpFrm = "C6H6";
  page.matchMethod = MatchMethod::Exact;
  // A search already in progress (busy) makes a new one return Refused before anything is added.
  s.busy = true;
  EXPECT_EQ(search(), LigandSearchResult::Refused);
  EXPECT_TRUE(s.ligands.empty());
}

TEST_F(LigandSearchTest, ClearSpecificationEmptiesThePageAndAsksForTheList) {
  ASSERT_TRUE(addLigandRecord(s, sharedDatabase(), 1, dialogs));
  // The page's fields are filled by position in aggregate order: formula, name, CAS, method, class
  // code, class description, three flags, then the last member. Reordering LigandPage's members
  // would break this line.
  page = {"C6H6", "x", "1-1", MatchMethod::Start, "C", "pyridines", true, true, true, {}};
  dialogs.answerNo();
  // The page is cleared whatever the answer. Answering No to the list question keeps the one
  // listed ligand, and the click returns false.
  EXPECT_FALSE(LigSpecClrClick(s, page, dialogs));
  EXPECT_EQ(page.sEmpFrm + page.sName + page.sCAS + page.ClassCodes + page.classDescription, "");
  EXPECT_EQ(page.matchMethod, MatchMethod::None);
  EXPECT_EQ(s.ligands.count(), 1) << "No keeps the list";
}

TEST_F(LigandSearchTest, DetailsBox) {
  // Record 8 has two class codes, so the line reads "Classes". Its number comes from the accession
  // number 1008 set by addLigand.
  EXPECT_EQ(ligandDetailsText(sharedDatabase(), 8, StructureNote::Suppressed),
            "Ligand Data :\r\n\r\n"
            "Full Name : ethylenedinitrilotetraacetic acid   H4L\r\n"
            "Short Name           : EDTA\r\n"
            "Empirical Formula  : C10H16N2O8\r\n"
            "Classes                 : other aminocarboxylic acids / complexones\r\n"
            "CAS Number        : 60-00-4          (ligand number 1008 in database)\r\n\r\n"
            "Structures suppressed");
  // Record 5 has an empty CAS number and no class, shown as "not known" and as the singular
  // "Class" line with "none given".
  EXPECT_EQ(ligandDetailsText(sharedDatabase(), 5, StructureNote::NoStructureData),
            "Ligand Data :\r\n\r\n"
            "Full Name : unused ligand     L\r\n"
            "Short Name           : Xyz\r\n"
            "Empirical Formula  : C6H6\r\n"
            "Class                     :   none given\r\n"
            "CAS Number        : not known          (ligand number 1005 in database)\r\n\r\n"
            "No structure data in ligand file");
  // From the browse grid: the record and accession numbers, a closing line
  // break, and the ligand table left on the record.
  xbase::Table& ligands = sharedDatabase().ligands;
  // The table is first moved to another record, so the check after the call shows that opening
  // details from the browse grid leaves the table on the record it describes.
  ligands.go(2);
  EXPECT_EQ(ligandDetailsText(sharedDatabase(), 8, StructureNote::NotAvailable, DetailsOrigin::Browse),
            "Ligand Data :\r\n\r\n"
            "Full Name : ethylenedinitrilotetraacetic acid   H4L\r\n"
            "Short Name           : EDTA\r\n"
            "Empirical Formula  : C10H16N2O8\r\n"
            "Classes                 : other aminocarboxylic acids / complexones\r\n"
            "CAS Number        : 60-00-4          (ligand order number 8 / accession number 1008)\r\n\r\n"
            "Structure data not available\r\n");
  EXPECT_EQ(ligands.recNo(), 8);
  // The class name is returned with its leading blank.
  EXPECT_EQ(ligandClassName('G'), " biological amino acids") << "one blank after \"donors\" removed";
  EXPECT_EQ(ligandClassName('V'), "indicators");
}

TEST(LigandSearchFiles, AMissingIndexOrTextIndexNamesTheFile) {
  struct Case {
    const char* removed;
    const char* formula;
    MatchMethod method;
    std::vector<std::string> inMessage;
  } cases[] = {
      {"IndLigEF.nsx", "C6H6", MatchMethod::Exact, {"Index file does not exist.", "indligef.nsx"}},
      {"IndLigEF.IA",
       "*C6H6",
       MatchMethod::Exact,
       {"Text index file does not exist.", "IndLigEF.ia", "Reindex Database Files rebuilds it."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    // Each case builds its own database in a fresh folder instead of using the shared one, because
    // it deletes one of the index files.
    const fs::path folder = testsupport::freshTestFolder("orvale-ligand-files");
    db::Database database;
    writeAndOpen(folder, database);
    // The file is removed after the index files were built and the table was opened. The search
    // itself then has to notice that the file is missing: the exact search needs the index file,
    // and the "*C6H6" anywhere search needs the text index.
    fs::remove(folder / c.removed);
    Specifications s;
    LigandPage page;
    page.sEmpFrm = c.formula;
    page.matchMethod = c.method;
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(LigDoNewClick(s, database, page, dialogs), LigandSearchResult::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    for (const std::string& part : c.inMessage)
      EXPECT_NE(dialogs.shown[0].find(part), std::string::npos) << dialogs.shown[0];
    // A failed search has to put the empty-list summary back, so no progress text is left in the
    // memo.
    EXPECT_EQ(s.ligands.summaryText, "The ligand list is empty") << "no progress text is left behind";
    EXPECT_FALSE(s.busy);
    database.closeAll();
    fs::remove_all(folder);
  }
}

}  // namespace

// ---- the anywhere search against a plain reading of the table ------------------

namespace {

// Names in every letter case, long and short, where the pattern's first
// letter stands often before the pattern does, ending on and around eight
// characters; records 2 and 23 deleted.
mk::Dataset lookalikeLigands() {
  mk::Dataset d;
  d.metals = testsupport::demoData().metals;
  d.references.push_back({"2001", "ABa", "J. Test Chem., 1, 1", {"Author A."}});
  const char* const names[] = {"ACETIC ACID",
                               "acetic acid",
                               "Aaaaaaaaaaaaaaaaaaaaaaaaaaacetate",
                               "2-hydroxyacetic acid",
                               "ethylenediamine-N,N'-diacetic acid",
                               "Acet",
                               "aceti",
                               "(2-acetylphenoxy)acetic ACID",
                               "cccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
                               "phenol"};
  const char* const shortNames[] = {"HOAc", "", "aaaaaaaaaaaaaacet", "Glyc", "EDDA", "", "ACETI", "", "C", "PhOH"};
  const char* const formulas[] = {"C2H4O2", "C2H4O2", "C2H3O2-",  "C2H4O3", "C6H12N2O4",
                                  "C2H4O",  "C2H4O",  "C10H10O4", "C",      "C6H6O"};
  // Names, short names and formulas repeat every ten records. From the eleventh on, " i" is added
  // to the full name. The CAS number is built as 100+i, 10+i%7 and i%10, so i = 13 gives
  // "113-16-3". Every CAS number has a middle part from 10 to 16 and so contains "-1".
  for (int i = 0; i < 40; ++i)
    addLigand(d, shortNames[i % 10], std::string(names[i % 10]) + (i >= 10 ? " " + std::to_string(i) : ""), "HL",
              formulas[i % 10],
              std::to_string(100 + i) + "-" + std::to_string(10 + i % 7) + "-" + std::to_string(i % 10), "");
  return d;
}

struct LookalikeLigandDatabase {
  fs::path folder;
  db::Database database;
  LookalikeLigandDatabase() {
    folder = fs::temp_directory_path() / ("orvale-lookalike-ligands-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The index files are built while all 40 records are live. Records 2 and 23 are then marked
    // deleted in the table file and the table is reopened, so the indexes still hold the deleted
    // records and the search has to skip them.
    writeAndOpen(folder, database, lookalikeLigands());
    database.closeAll();
    testsupport::markDeleted(database.path(db::ligandTableFile(Edition::Full, false)), {2, 23});
    std::string error;
    EXPECT_TRUE(database.open(db::IndexedTable::Ligand, error)) << error;
  }
  ~LookalikeLigandDatabase() {
    database.closeAll();
    fs::remove_all(folder);
  }
};

}  // namespace

// The anywhere pass verifies each record's text with the text index's rule;
// the same rule applied to the fields read plainly by name must give the same
// list with the same lines.
TEST(LigandSearchAgainstPlainReading, AnywhereGivesTheListOfAPlainReading) {
  // Built the first time this test runs and removed at program exit.
  static LookalikeLigandDatabase fixture;
  db::Database& database = fixture.database;
  xbase::Table& t = database.ligands;
  // Trims blanks and control characters, then lower-cases ASCII, matching the case-insensitive way
  // the names are compared.
  const auto lower = [](std::string_view v) { return textkit::lowerAscii(textkit::trimControlsAndBlanks(v)); };
  // Walks the records by number from 1 to recordCount, skips deleted and unwanted ones, and keeps
  // each remaining record's number with the same LigandLine text that the list shows.
  const auto plain = [&](const std::function<bool()>& wanted) {
    std::vector<std::pair<std::int32_t, std::string>> list;
    t.selectOrder(0);
    for (std::int32_t r = 1; r <= t.recordCount(); ++r) {
      if (!t.go(r) || t.deleted() || !wanted()) continue;
      list.emplace_back(r, LigandLine(t.field("CAS_NO"), t.field("EMPFORM"), t.field("SH_NAME"), t.field("FULL_NAME")));
    }
    return list;
  };
  // The name item matches when the short name is non-empty and contains the pattern's first 15
  // characters, or when the full name contains the whole pattern. p is copied into the returned
  // lambda because that lambda outlives this call.
  const auto nameHolds = [&](const std::string& p) {
    return [&, p] {
      const std::string shortName = lower(t.field("SH_NAME"));
      return (!shortName.empty() && shortName.find(p.substr(0, 15)) != std::string::npos) ||
             lower(t.field("FULL_NAME")).find(p) != std::string::npos;
    };
  };
  struct Case {
    const char *formula, *name, *cas;
    std::function<bool()> wanted;
    std::size_t atLeast;
  };
  // atLeast guards against a plain reading that is trivially short. For "*-1*", all 38 live
  // records contain "-1" in their CAS numbers. "*cccccccccd*" expects nothing.
  const Case cases[] = {
      {"", "*acet*", "", nameHolds("acet"), 20},
      {"", "*ACETIC A*", "", nameHolds("acetic a"), 8},
      {"", "*aaaaaaaaaaaaaaaacet*", "", nameHolds("aaaaaaaaaaaaaaaacet"), 3},
      {"", "*n'-d*", "", nameHolds("n'-d"), 3},
      {"", "*cccccccccd*", "", nameHolds("cccccccccd"), 0},
      {"", "*(2-*", "", nameHolds("(2-"), 3},
      {"*H4O*", "", "", [&] { return std::string(t.field("EMPFORM")).find("H4O") != std::string::npos; }, 10},
      {"", "", "*-1*",
       [&] { return std::string(textkit::trimControlsAndBlanks(t.field("CAS_NO"))).find("-1") != std::string::npos; },
       30},
      // Combined: the formula's text index, then each item in its field.
      {"*H4O*", "*ACETIC*", "",
       [&] {
         // The formula is compared as stored, with no case change. The name item is looked for in
         // the full and short names joined by " / ".
         return std::string(t.field("EMPFORM")).find("H4O") != std::string::npos &&
                (lower(t.field("FULL_NAME")) + " / " + lower(t.field("SH_NAME"))).find("acetic") != std::string::npos;
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + c.name + c.cas);
    const auto expected = plain(c.wanted);
    EXPECT_GE(expected.size(), c.atLeast);
    Specifications s;
    // The second round reuses these Specifications with the first round's list still in place.
    // Both rounds must end with exactly the plain reading's list, in the same order.
    s.NoConfirm = true;
    for (int round = 0; round < 2; ++round) {
      LigandPage page;
      page.sEmpFrm = c.formula;
      page.sName = c.name;
      page.sCAS = c.cas;
      platform::SilentDialogs dialogs;
      (void)LigDoNewClick(s, database, page, dialogs);
      std::vector<std::pair<std::int32_t, std::string>> found;
      // Pairs each list position's record number with its displayed line, so a wrong record and a
      // wrong text both show up in the comparison.
      for (int p = 1; p <= s.ligands.count(); ++p) found.emplace_back(s.ligands.entry(p), s.ligands.line(p));
      EXPECT_EQ(found, expected);
    }
  }
}
