// The metal page on a small metal table written in the test: the name search
// with its messages, stop at a full list and Abort, the groups with their
// codes (a leading "0" sought as a blank), removing them, "Any Metal Ion",
// and the own metal group through its settings text.
#include "talvex/spec/MetalSearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/db/IndexFiles.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
namespace mk = talvex::demodb;
using namespace talvex;
using namespace talvex::spec;

namespace {

// Compared character for character with dialogs.shown, so the leading blank is part of the
// expected text.
constexpr const char* kFull = " The metal list is full - you need to tighten your specification !";
// Shown when a name search adds no metal, alongside any other message for that search.
constexpr const char* kNoneAdded = "No metals were added to the list";
// Asked only when a search or Any Metal Ion would replace a list that already holds metals; on an
// empty list nothing is asked.
constexpr const char* kClearQuestion = "Clear metal list ? Confirm by clicking Yes now ...";

// Metal numbers of the fixture (record number - 1).
enum : int {
  // Each value is the zero-based position in fixture()'s metal list; for example kCu2 = 3 is the
  // fourth entry, {"C2", "Cu2+"}.
  kH = 0,
  kD = 1,
  kCu1 = 2,
  kCu2 = 3,
  kNi = 4,
  kAg = 5,
  kLa = 6,
  kCe = 7,
  kNd = 8,
  kLi = 9,
  kNa = 10,
  kK = 11,
  kMg = 12,
  kCa = 13,
  kSr = 14,
  // 15: the record coded "08", 16: a "_Spare" record
  kFirstM = 17,  // 120 metals "M1+" .. "M120+"
};

// Two demo ligands, with the metal table replaced by one built for the tests. Codes with a leading
// blank (" 8", " 5") next to a record coded "08" test blank-versus-zero code matching. The 120
// generated "M" metals let a search for "M" overflow the list. The "_" records test that a name
// search finds no spare record.
mk::Dataset fixture() {
  mk::Dataset d = mk::firstLigands(testsupport::demoData(), 2);
  d.metals = {{"H ", "H+"},   {"D ", "D+"},   {"Cu", "Cu+"},  {"C2", "Cu2+"}, {"Ni", "Ni2+"},  {"Ag", "Ag+"},
              {"47", "La3+"}, {"22", "Ce3+"}, {"66", "Nd3+"}, {"48", "Li+"},  {"54", "Na+"},   {"46", "K+"},
              {" 8", "Mg2+"}, {" 5", "Ca2+"}, {"85", "Sr2+"}, {"08", "Zz2+"}, {"  ", "_Spare"}};
  // Codes are two lowercase letters from i: i = 0 gives "aa" and i = 27 gives "bb". This keeps
  // them clear of every group code above, and puts "M1+" .. "M120+" at metal numbers 17 .. 136.
  for (int i = 0; i < 120; ++i)
    d.metals.push_back({std::string{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)},
                        "M" + std::to_string(i + 1) + "+"});
  // Two records with empty codes come after the generated metals, so the table does not end on an
  // "M" metal.
  d.metals.push_back({"", "_Spare"});
  d.metals.push_back({"", "_Vn T1"});
  // Every experiment is pointed at Cu2+ (metal number 3), so each experiment row names a metal
  // that exists in the new table.
  for (auto& e : d.experiments) e.metal = kCu2;
  return d;
}

// The metal table with its two index files, written and opened once.
struct MetalDatabase {
  fs::path folder;
  db::Database database;
  MetalDatabase() {
    // The process id in the folder name keeps test processes that run at the same time from
    // writing into one folder.
    folder = fs::temp_directory_path() / ("orvale-metals-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string error;
    mk::WriteOptions options;
    // Only the metal table is searched here, so no structure files are written.
    options.withStructures = false;
    EXPECT_TRUE(mk::writeDatabase(fixture(), folder.string(), options, error)) << error;
    database.dir = folder.string() + "/";
    database.edition = db::Edition::Full;
    // The table is opened before its index files are built, and shared only afterwards, once the
    // index files exist.
    EXPECT_TRUE(database.open(db::IndexedTable::Metal, error)) << error;
    db::SilentIndexProgress progress;
    platform::SilentDialogs silent;
    // Of the Full edition's index files without structures, only those on the metal table are
    // built.
    for (const db::IndexFile& f : db::indexFiles(db::Edition::Full, false))
      if (f.table == db::IndexedTable::Metal) {
        EXPECT_TRUE(db::buildIndexFile(database, f, progress, silent, error)) << error;
      }
    EXPECT_TRUE(database.share(db::IndexedTable::Metal, error)) << error;
  }
  ~MetalDatabase() {
    database.closeAll();
    fs::remove_all(folder);
  }
};

// A function-local static, so the database is written and indexed once, on first use, and shared
// by every test in the program. Tests must therefore not change the table itself, only the
// Specifications list.
db::Database& metalDatabase() {
  static MetalDatabase d;
  return d.database;
}

// Each test gets fresh Specifications, a fresh page and fresh scripted dialogs, while all tests
// read the one shared metal database.
class MetalPageTest : public ::testing::Test {
 protected:
  Specifications s;
  MetalPage page;
  platform::ScriptedDialogs dialogs;
  db::Database& database = metalDatabase();

  // Writes the names into the page's name box, as typing would, then runs the search.
  MetalSearchResult search(const std::string& names) {
    page.sMetName = names;
    return metalNameSearch(s, database, page, dialogs);
  }
  // `own` carries the own-group codes and matters only for MetalGroup::OwnMetals.
  bool group(MetalGroup g, bool checked, std::string_view own = {}) {
    return metalGroupClicked(s, database, page, g, checked, own, dialogs);
  }
  std::vector<std::int32_t> list() const { return s.metals.entries(); }
  // List lines are padded (ListLineIsTheStoredFormula shows "Cu2+" padded to 20 characters), so
  // they are trimmed before comparison.
  std::vector<std::string> trimmedLines() const {
    std::vector<std::string> out;
    for (const auto& l : s.metals.lines()) out.emplace_back(textkit::trimBlanks(l));
    return out;
  }
};

// ---- name search ---------------------------------------------------------------

TEST_F(MetalPageTest, NameSearchMatchesAtTheStartOfTheFormula) {
  struct Case {
    const char* box;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    const char* summary;
  };
  // The cases cover several rules. Matching ignores case and anchors at the start ("u2" finds
  // nothing), and a trailing comma is ignored. An empty name between commas shows
  // kNoMetalSpecificationText and stops there: "Cu,,Ni" keeps Cu but never reaches Ni, and ", Cu"
  // finds nothing at all.
  const std::vector<Case> cases = {
      {"cu", {"Cu+", "Cu2+"}, {}, "List contains 2 metals for name : cu"},
      {"  Cu, Ni,Ag  ", {"Cu+", "Cu2+", "Ni2+", "Ag+"}, {}, "List contains 4 metals for name : Cu, Ni,Ag"},
      {"Cu2", {"Cu2+"}, {}, "List contains 1 metal for name : Cu2"},
      {"Cu,", {"Cu+", "Cu2+"}, {}, "List contains 2 metals for name : Cu,"},
      {"u2", {}, {kNoneAdded}, "List contains no metals for name : u2"},
      {"_S", {}, {kNoneAdded}, "List contains no metals for name : _S"},
      {"Cu,,Ni", {"Cu+", "Cu2+"}, {kNoMetalSpecificationText}, "List contains 2 metals for name : Cu,,Ni"},
      {", Cu", {}, {kNoMetalSpecificationText, kNoneAdded}, "List contains no metals for name : , Cu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Each case starts from an empty list, so the summary describes only this case and no clear
    // question is asked.
    s.resetAll();
    dialogs.shown.clear();
    const MetalSearchResult r = search(c.box);
    EXPECT_EQ(r.outcome, MetalSearchOutcome::Searched);
    EXPECT_EQ(r.added, static_cast<int>(c.lines.size()));
    EXPECT_EQ(trimmedLines(), c.lines);
    EXPECT_EQ(dialogs.shown, c.messages);
    // Summaries use "1 metal" for one and "no metals" for none.
    EXPECT_EQ(s.metals.summaryText, c.summary);
    EXPECT_FALSE(s.busy);
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(MetalPageTest, ListLineIsTheStoredFormula) {
  (void)search("Cu2");
  ASSERT_EQ(s.metals.count(), 1);
  // The line is the stored formula padded to 20 characters, and the entry is the metal number.
  EXPECT_EQ(s.metals.line(1), "Cu2+                ");
  EXPECT_EQ(s.metals.entry(1), kCu2);
}

TEST_F(MetalPageTest, EmptyBoxSearchesNothing) {
  // An empty box and an all-blank box are treated alike: nothing is searched and one message is
  // shown.
  for (const char* box : {"", "   "}) {
    dialogs.shown.clear();
    EXPECT_EQ(search(box).outcome, MetalSearchOutcome::NothingToMatch);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNoMetalSpecificationText});
  }
}

TEST_F(MetalPageTest, FullListStopsTheSearchAndSaysSo) {
  // The list holds 99 metals. Matching runs in record order, so Mg2+ (number 12) comes before
  // "M1+" (17). Then 98 generated metals fill the list, and entry 99 is kFirstM + 97, "M98+". Cu
  // is never searched.
  const MetalSearchResult r = search("M, Cu");
  EXPECT_TRUE(r.full);
  EXPECT_EQ(s.metals.count(), 99);
  EXPECT_EQ(s.metals.entry(1), kMg);  // "Mg2+" begins with "M" too
  EXPECT_EQ(s.metals.entry(99), kFirstM + 97);
  EXPECT_FALSE(s.metals.contains(kCu1));  // the names after a full list are not searched
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kFull});
  EXPECT_EQ(s.metals.summaryText, "List contains 99 metals for name : M, Cu");
}

// The first search runs on an empty list and asks nothing. The second asks kClearQuestion. No
// keeps Ni and adds Ag, joining the descriptions with "  &  " and noting "(added 1)". Yes clears
// the list and starts a fresh description.
TEST_F(MetalPageTest, SecondSearchClearsOrAddsAsTheUserAnswers) {
  (void)search("Ni");
  dialogs.answerNo();
  (void)search("Ag");
  EXPECT_EQ(list(), (std::vector<std::int32_t>{kNi, kAg}));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{kClearQuestion});
  EXPECT_EQ(s.metals.summaryText, "List contains 2 metals for name : Ni  &  name : Ag (added 1)");

  dialogs.answerYes();
  (void)search("Cu2");
  EXPECT_EQ(list(), (std::vector<std::int32_t>{kCu2}));
  EXPECT_EQ(s.metals.summaryText, "List contains 1 metal for name : Cu2");
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(MetalPageTest, AbortKeepsWhatWasFound) {
  // onYield runs at each yield, and yields are counted. The fifth yield (kNi + 1) comes while the
  // search for "Cu" reads the Ni2+ record, so Cu+ and Cu2+ are already listed and Ni and Ag are
  // never searched.
  dialogs.onYield = [&] {
    if (dialogs.yields == kNi + 1) s.AbortRequested = true;  // reading the first name, at the Ni2+ record
  };
  const MetalSearchResult r = search("Cu, Ni, Ag");
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(list(), (std::vector<std::int32_t>{kCu1, kCu2}));
  // The abort flag and the busy flag are both cleared once the search returns.
  EXPECT_FALSE(s.AbortRequested);
  EXPECT_FALSE(s.busy);
}

TEST_F(MetalPageTest, SearchRefusesWhileBusy) {
  // While another operation is running, the search is refused without a message and the list is
  // left untouched.
  s.busy = true;
  EXPECT_EQ(search("Cu").outcome, MetalSearchOutcome::Busy);
  EXPECT_TRUE(s.metals.empty());
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---- groups ----------------------------------------------------------------------

TEST_F(MetalPageTest, GroupsAddTheirMetalsByCode) {
  struct Case {
    MetalGroup group;
    std::vector<std::int32_t> metals;
    const char* summary;
  };
  // Each group is found by its two-character codes, for example Hydrogen/Deuterium by "H " and "D
  // ".
  const std::vector<Case> cases = {
      {MetalGroup::HydrogenDeuterium, {kH, kD}, "2 metals in list matching : group : Hydrogen/Deuterium"},
      {MetalGroup::Lanthanides, {kLa, kCe, kNd}, "3 metals in list matching : group : Lanthanides"},
      {MetalGroup::AlkaliMetals, {kLi, kNa, kK}, "3 metals in list matching : group : Alkali Metals"},
      // "08" and "05" are sought as " 8" and " 5": the record coded "08" is not taken.
      {MetalGroup::AlkalineEarths, {kMg, kCa, kSr}, "3 metals in list matching : group : Alkaline Earths"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(metalGroupName(c.group));
    s.resetAll();
    // The page is reset as well, so a group box ticked in one case does not stay ticked into the
    // next.
    page = MetalPage{};
    EXPECT_TRUE(group(c.group, true));
    EXPECT_EQ(list(), c.metals);
    EXPECT_EQ(s.metals.summaryText, c.summary);
    EXPECT_TRUE(page.groupBox(c.group));
    EXPECT_TRUE(s.metals.ListChanged);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// Descriptions of ticked groups are joined with " + ". Unticking a group removes only that group's
// metals, and the summary then falls back to a plain count. Ticking a group on a list emptied this
// way begins a new description.
TEST_F(MetalPageTest, GroupsAccumulateAndUncheckingRemovesOneGroup) {
  (void)group(MetalGroup::Lanthanides, true);
  (void)group(MetalGroup::AlkaliMetals, true);
  EXPECT_EQ(s.metals.summaryText, "6 metals in list matching : group : Lanthanides + group : Alkali Metals");
  (void)group(MetalGroup::Lanthanides, false);
  EXPECT_EQ(list(), (std::vector<std::int32_t>{kLi, kNa, kK}));
  EXPECT_FALSE(page.MetGrpLanth);
  EXPECT_TRUE(page.MetGrpAlkM);
  EXPECT_EQ(s.metals.summaryText, "List contains 3 selected metals");
  (void)group(MetalGroup::AlkaliMetals, false);
  EXPECT_TRUE(s.metals.empty());
  EXPECT_EQ(s.metals.summaryText, "The metal list is empty");
  // A group ticked on the emptied list starts a fresh description.
  (void)group(MetalGroup::HydrogenDeuterium, true);
  EXPECT_EQ(s.metals.summaryText, "2 metals in list matching : group : Hydrogen/Deuterium");
}

// Unlike the name search, a group that meets a full list adds nothing and shows no message.
TEST_F(MetalPageTest, GroupAdditionsStopQuietlyAtAFullList) {
  (void)search("M");  // 99 metals, full
  dialogs.shown.clear();
  (void)group(MetalGroup::Lanthanides, true);
  EXPECT_EQ(s.metals.count(), 99);
  EXPECT_FALSE(s.metals.contains(kLa));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Metals numbered up to kNd (8) are highlighted, which keeps H+, D+ and the three lanthanides and
// drops Li+, Na+ and K+. syncGroupBoxes then sets each box from the surviving list. The own group
// "4748" (La and Li) loses its box because one of its metals has gone.
TEST_F(MetalPageTest, GroupBoxesFollowTheListAfterAReject) {
  (void)group(MetalGroup::HydrogenDeuterium, true);
  (void)group(MetalGroup::Lanthanides, true);
  (void)group(MetalGroup::AlkaliMetals, true);
  // Keep H+, D+ and the lanthanides only.
  for (int p = 1; p <= s.metals.count(); ++p) s.metals.setHighlighted(p, s.metals.entry(p) <= kNd);
  ASSERT_TRUE(rejectNonHighlighted(s, ListKind::Metal, dialogs));
  syncGroupBoxes(s, database, page, "4748");
  EXPECT_TRUE(page.MetGrpHD);
  EXPECT_TRUE(page.MetGrpLanth);
  EXPECT_FALSE(page.MetGrpAlkM);
  EXPECT_FALSE(page.MetGrpAlkE);
  EXPECT_FALSE(page.MetGrpOwn);  // Li+ (code 48) went
}

// ---- Any Metal Ion ---------------------------------------------------------------

TEST_F(MetalPageTest, AnyMetalIonWarnsAndClearsWithConfirmation) {
  // Three warnings are possible, chosen by what fills the list: only the H/D group, another group,
  // or metals found by name.
  const std::string hd =
      "You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list and selection of "
      "H+/D+)";
  const std::string groups =
      "You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list and metal group "
      "selection)";
  const std::string listOnly =
      "You will be asked to confirm your selection of Any Metal Ion (it would cancel your metal list)";
  enum class Fill { Nothing, HydrogenDeuterium, Lanthanides, Names };
  struct Case {
    Fill fill;
    bool yes;
    std::vector<std::string> shown;
    bool selected;
  };
  const std::vector<Case> cases = {
      {Fill::Nothing, true, {}, true},
      {Fill::HydrogenDeuterium, true, {hd}, true},
      {Fill::Lanthanides, true, {groups}, true},
      {Fill::Names, true, {listOnly}, true},
      {Fill::Lanthanides, false, {groups}, false},
      {Fill::Names, false, {listOnly}, false},
  };
  for (const Case& c : cases) {
    // fill * 2 + yes gives each case its own trace number.
    SCOPED_TRACE(static_cast<int>(c.fill) * 2 + c.yes);
    s.resetAll();
    page = MetalPage{};
    if (c.fill == Fill::HydrogenDeuterium) (void)group(MetalGroup::HydrogenDeuterium, true);
    if (c.fill == Fill::Lanthanides) (void)group(MetalGroup::Lanthanides, true);
    if (c.fill == Fill::Names) (void)search("Ni");
    const int before = s.metals.count();
    dialogs.shown.clear();
    dialogs.asked.clear();
    // An answer is scripted only when the list is non-empty, since the clear question is asked
    // only then.
    if (before > 0) dialogs.answer(c.yes ? platform::Answer::Yes : platform::Answer::No);

    EXPECT_EQ(anyMetalIonClicked(s, page, true, dialogs), c.selected);
    EXPECT_EQ(dialogs.shown, c.shown);
    EXPECT_EQ(dialogs.asked, before > 0 ? std::vector<std::string>{kClearQuestion} : std::vector<std::string>{});
    EXPECT_EQ(page.MetGrpAnyMet, c.selected);
    EXPECT_EQ(s.AnyMetalIon, c.selected);
    // Selecting Any Metal Ion empties the list and unticks every group box. Refusing keeps both
    // the list and the ticked group.
    EXPECT_EQ(s.metals.count(), c.selected ? 0 : before);
    if (c.selected) {
      EXPECT_EQ(s.metals.summaryText, "You have selected all metal ions");
      EXPECT_FALSE(page.MetGrpHD || page.MetGrpLanth || page.MetGrpAlkM || page.MetGrpAlkE || page.MetGrpOwn);
    } else {
      EXPECT_TRUE(page.MetGrpLanth || c.fill != Fill::Lanthanides);
    }
    EXPECT_TRUE(s.metals.ListChanged);
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Any Metal Ion ends in three ways: by unticking it, which leaves the empty-list summary; by
// ticking a group; or by a list found by name.
TEST_F(MetalPageTest, AnyMetalIonEndsByUncheckingOrByAGroup) {
  EXPECT_TRUE(anyMetalIonClicked(s, page, true, dialogs));
  EXPECT_FALSE(anyMetalIonClicked(s, page, false, dialogs));
  EXPECT_EQ(s.metals.summaryText, "The metal list is empty");

  EXPECT_TRUE(anyMetalIonClicked(s, page, true, dialogs));
  (void)group(MetalGroup::AlkaliMetals, true);
  EXPECT_FALSE(s.AnyMetalIon);
  EXPECT_FALSE(page.MetGrpAnyMet);

  s.resetAll();
  page = MetalPage{};
  EXPECT_TRUE(anyMetalIonClicked(s, page, true, dialogs));
  (void)search("Cu");  // a list found by name ends "any metal ion" too
  EXPECT_FALSE(s.AnyMetalIon);
  EXPECT_FALSE(page.MetGrpAnyMet);
}

// ---- own metal group ---------------------------------------------------------------

TEST_F(MetalPageTest, OwnGroupRoundTripsThroughTheSettingsText) {
  (void)search("Mg, La, Cu2");
  const std::vector<std::int32_t> recorded = list();
  // The list is kept in record order, so the codes come out as Cu2+ (3) "C2", La3+ (6) "47", then
  // Mg2+ (12) " 8": two characters per metal, blanks kept.
  const auto codes = recordOwnMetalGroup(s, database, dialogs);
  ASSERT_TRUE(codes.has_value());
  EXPECT_EQ(*codes, "C247 8");  // MCODEs in list order, the blank of " 8" kept
  // The settings text wraps the codes in slashes.
  const std::string setting = ownMetalGroupSetting(*codes);
  EXPECT_EQ(setting, "/C247 8/");

  s.resetAll();
  page = MetalPage{};
  // Reading the setting back, ticking the own group and recording again must give the same list
  // and the same codes.
  const std::string own = ownMetalGroupFromSetting(setting);
  EXPECT_EQ(own, *codes);
  EXPECT_TRUE(group(MetalGroup::OwnMetals, true, own));
  EXPECT_EQ(list(), recorded);
  EXPECT_TRUE(page.MetGrpOwn);
  EXPECT_EQ(s.metals.summaryText, "3 metals in list matching : group : Own Metals");
  EXPECT_EQ(recordOwnMetalGroup(s, database, dialogs), codes);
}

TEST_F(MetalPageTest, OwnGroupBoxStaysCheckedOnlyWhenTheGroupIsListed) {
  // A code the metal table lacks names no metal: the group found is listed whole.
  EXPECT_TRUE(group(MetalGroup::OwnMetals, true, "47XY"));
  EXPECT_EQ(list(), std::vector<std::int32_t>{kLa});
  EXPECT_TRUE(page.MetGrpOwn);

  s.resetAll();
  (void)search("M");  // full: La3+ cannot be added
  // With the list full, La3+ cannot be added, so the own group is not wholly listed and its box is
  // unticked.
  EXPECT_TRUE(group(MetalGroup::OwnMetals, true, "4722"));
  EXPECT_FALSE(s.metals.contains(kLa));
  EXPECT_FALSE(page.MetGrpOwn);
}

TEST_F(MetalPageTest, EmptyOrDamagedOwnGroupAddsNothing) {
  // Recording from an empty list asks kClearOwnMetalGroupQuestion. Yes records empty codes, and No
  // records nothing (nullopt).
  dialogs.answerYes();
  EXPECT_EQ(recordOwnMetalGroup(s, database, dialogs), std::optional<std::string>(""));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{kClearOwnMetalGroupQuestion});
  dialogs.answerNo();
  EXPECT_EQ(recordOwnMetalGroup(s, database, dialogs), std::nullopt);

  // An empty group, an odd-length group, and a group with a non-printing byte are each refused
  // with kOwnMetalGroupEmptyText. The box is unticked and nothing is added.
  for (const char* own : {"", "4", "47\x01X"}) {
    dialogs.shown.clear();
    page.MetGrpOwn = true;
    EXPECT_FALSE(group(MetalGroup::OwnMetals, true, own));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kOwnMetalGroupEmptyText});
    EXPECT_FALSE(page.MetGrpOwn);
    EXPECT_TRUE(s.metals.empty());
  }
}

TEST(OwnMetalGroupSettingTest, ReadsTheMetalsKey) {
  struct Case {
    const char* setting;
    const char* codes;
  };
  // The codes lie between the outer slashes, and inner slashes are dropped. Text with no slashes
  // is taken whole. An odd number of characters, a tab, or a stray byte gives no codes at all.
  const Case cases[] = {
      {"/C247 8/", "C247 8"},
      {"//", ""},
      {"", ""},
      {"4722", "4722"},
      {"/47/22/", "4722"},
      {"/472/", ""},
      {"/47\t2/", ""},
      {"/47\xE9"
       "2/",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ownMetalGroupFromSetting(c.setting), c.codes) << c.setting;
}

// ---- page controls ------------------------------------------------------------------

TEST(MetalNameKeyTest, FiltersTheNameBox) {
  struct Case {
    char key;
    MetalNameKey action;
  };
  // Letters, digits, blank, parentheses, "+", ",", "-" and backspace are accepted. Enter moves
  // focus to the search button, and anything else is rejected.
  const Case cases[] = {
      {'a', MetalNameKey::Accept},  {'Z', MetalNameKey::Accept},       {'7', MetalNameKey::Accept},
      {' ', MetalNameKey::Accept},  {'(', MetalNameKey::Accept},       {')', MetalNameKey::Accept},
      {'+', MetalNameKey::Accept},  {',', MetalNameKey::Accept},       {'-', MetalNameKey::Accept},
      {'\b', MetalNameKey::Accept}, {'\r', MetalNameKey::FocusSearch}, {'*', MetalNameKey::Reject},
      {'_', MetalNameKey::Reject},  {';', MetalNameKey::Reject},       {'\t', MetalNameKey::Reject},
  };
  for (const Case& c : cases) {
    MetalPage page;
    page.sMetName = "Cu";
    EXPECT_EQ(metalNameKeyPress(page, c.key), c.action) << int(c.key);
    // The filter only decides what happens to a key; it never changes the box itself, except that
    // Escape clears it.
    EXPECT_EQ(page.sMetName, "Cu");
  }
  MetalPage page;
  page.sMetName = "Cu, Ni";
  EXPECT_EQ(metalNameKeyPress(page, '\x1b'), MetalNameKey::ClearBox);
  EXPECT_EQ(page.sMetName, "");
}

TEST_F(MetalPageTest, ClearSpecificationEmptiesBoxAndUnchecksGroups) {
  (void)group(MetalGroup::Lanthanides, true);
  page.sMetName = "Cu";
  // Clear Specification is offered while a group is ticked or the name box holds text.
  EXPECT_TRUE(updateMetalPage(s, page).clearSpecification);
  dialogs.answerNo();
  // Answering No still empties the name box, but it keeps the ticked group and its three metals.
  EXPECT_FALSE(clearMetalSpecification(s, page, dialogs));
  EXPECT_EQ(page.sMetName, "");
  EXPECT_TRUE(page.MetGrpLanth);
  EXPECT_EQ(s.metals.count(), 3);
  dialogs.answerYes();
  EXPECT_TRUE(clearMetalSpecification(s, page, dialogs));
  EXPECT_FALSE(page.MetGrpLanth);
  EXPECT_TRUE(s.metals.empty());
  // After a full clear, neither Clear Specification nor the highlight buttons are offered.
  const MetalPageButtons b = updateMetalPage(s, page);
  EXPECT_FALSE(b.clearSpecification);
  EXPECT_FALSE(b.highlightButtons);
}

}  // namespace
