// The reference page on a small reference and author table written in the
// test: the boxes' key rules, the year-range normalisation, the journal,
// author, short-reference and year-range searches with their messages and
// fall-backs, and the author window's buttons.
#include "talvex/spec/ReferenceSearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// The oldest and newest years in the database; every year range is clamped to them.
constexpr YearSpan kSpan{1960, 1995};
constexpr const char* kClearQuestion = "Clear reference list ? Confirm by clicking Yes now ...";

// Written newest first, so the record numbers are:
//  1 1995ABa  2 1994SMa  3 1992MAa  4 1990ANa  5 1990ANb
//  6 1985SCa  7 1984PEa  8 1984PEb  9 1980SCb, then 2005 references of 1970 in
// "Zeitschrift", then 2015 1960OLa
// Authors by name: 1 Anderegg G., 2 Anderegg G.E., 3 Martell A.E., 4 Olin A.,
// 5 Perrin D.D., 6 Schwarzenbach G., 7 Schwarzenbach H., 8 Smith R.M., 9 Zorn A.
// The two Schwarzenbachs share the first twelve characters of their names.
mk::Dataset fixture() {
  // One demo ligand with no experiments, so only the reference and author tables carry test data.
  mk::Dataset d = mk::firstLigands(testsupport::demoData(), 1);
  d.experiments.clear();
  d.references = {
      {"1995", "ABa", "J. Chem. Soc., Dalton Trans., 1995, 1", {"Anderegg G.", "Smith R.M."}},
      {"1994", "SMa", "Inorg. Chem., 33, 100", {"Smith R.M."}},
      {"1992", "MAa", "J. Chem. Soc., 1992, 5", {"Martell A.E."}},
      {"1990", "ANa", "Helv. Chim. Acta, 73, 1", {"Anderegg G."}},
      {"1990", "ANb", "Helv. Chim. Acta, 73, 50", {"Anderegg G.E."}},
      {"1985", "SCa", "Helv. Chim. Acta, 68, 10", {"Schwarzenbach G."}},
      {"1984", "PEa", "Talanta, 31, 1", {"Perrin D.D."}},
      {"1984", "PEb", "Talanta, 31, 99", {"Perrin D.D."}},
      {"1980", "SCb", "Anal. Chem., 52, 3", {"Schwarzenbach H."}},
      {"1960", "OLa", "Acta Chem. Scand., 14, 1", {"Olin A."}},
  };
  // More references of one year and journal than the list holds.
  for (int i = 0; i < 2005; ++i)
    d.references.push_back({"1970",
                            std::string{'Z', static_cast<char>('A' + i / 26 % 26), static_cast<char>('a' + i % 26)},
                            "Zeitschrift, " + std::to_string(i + 1),
                            {"Zorn A."}});
  return d;
}

// The data written into a folder of its own, the records given deleted, and
// the reference and author tables indexed and opened as "Use Database" leaves
// them.
struct ReferenceDatabase {
  fs::path folder;
  db::Database database;
  ReferenceDatabase(const mk::Dataset& data, const std::string& name, const std::vector<int>& deleted = {}) {
    // The process id keeps concurrent test runs apart, and `name` keeps the two fixture databases
    // apart.
    folder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string error;
    mk::WriteOptions options;
    options.withStructures = false;
    // Neither structure files nor cross-reference data are needed for reference searches.
    options.crossReference = false;
    EXPECT_TRUE(mk::writeDatabase(data, folder.string(), options, error)) << error;
    database.dir = folder.string() + "/";
    database.edition = db::Edition::Full;
    // Records are marked deleted before the index files are built, so the indexes are built over
    // the table as marked.
    if (!deleted.empty()) testsupport::markDeleted(database.path(db::kReferenceTableFile), deleted);
    db::SilentIndexProgress progress;
    platform::SilentDialogs silent;
    // Each table is opened, its Full-edition index files are built, and then it is shared, in that
    // order, for the reference table and then the author table.
    for (const auto table : {db::IndexedTable::Reference, db::IndexedTable::Author}) {
      EXPECT_TRUE(database.open(table, error)) << error;
      for (const db::IndexFile& f : db::indexFiles(db::Edition::Full, false))
        if (f.table == table) {
          EXPECT_TRUE(db::buildIndexFile(database, f, progress, silent, error)) << error;
        }
      EXPECT_TRUE(database.share(table, error)) << error;
    }
  }
  ~ReferenceDatabase() {
    database.closeAll();
    fs::remove_all(folder);
  }
};

db::Database& referenceDatabase() {
  // Built once on first use and shared by every ReferencePageTest; the lookalike test builds its
  // own database.
  static ReferenceDatabase d(fixture(), "orvale-references");
  return d.database;
}

// The author window driven by the test: it records the offered lines and then
// does what `act` says (by default nothing, as closing the window does).
struct TestAuthorsWindow : AuthorsWindow {
  // Each offered line with its 30-character name column trimmed, followed by the rest of the line
  // untouched, as in "Anderegg G. (2 references : ...)".
  std::vector<std::string> offered;
  std::function<void(AuthorsWindowState&)> act;
  // Called from inside the search, which waits for it to return. `act` stands in for the buttons
  // pressed; with no `act`, the window closes having accepted nothing.
  void showModal(AuthorsWindowState& state) override {
    for (const auto& l : state.lines)
      offered.push_back(std::string(textkit::trimBlanks(l.substr(0, 30))) + l.substr(30));
    if (act) act(state);
  }
};

class ReferencePageTest : public ::testing::Test {
 protected:
  Specifications s;
  ReferencePage page;
  AuthorsWindowState authorsState;
  TestAuthorsWindow window;
  platform::ScriptedDialogs dialogs;
  db::Database& database = referenceDatabase();

  // Every page search runs against the 1960..1995 span and the one shared author window.
  ReferenceSearchResult search() { return searchReferences(s, database, kSpan, page, authorsState, window, dialogs); }
  void acceptAll() {
    // Presses Accept with nothing highlighted, which takes every offered author.
    window.act = [this](AuthorsWindowState& w) { acceptAuthors(s, database, w, dialogs); };
  }
  // The list as short references, in list order.
  std::vector<std::string> shortRefs() const {
    std::vector<std::string> out;
    // The short reference fills the first nine characters of a list line.
    for (const auto& l : s.references.lines()) out.emplace_back(textkit::trimBlanks(l.substr(0, 9)));
    return out;
  }
};

// ---- entry rules ---------------------------------------------------------------

TEST(ReferenceBoxKeys, EachBoxTakesItsCharactersInPlace) {
  struct Case {
    ReferenceBox box;
    const char* text;
    char key;
    std::optional<char> taken;
  };
  using B = ReferenceBox;
  // A ShortRef takes its four year digits first, then letters. Two initials are upper-cased and a
  // third is lower-cased ("A" becomes "a"), and "*" is allowed only after the year. A YearRange
  // allows "-" only at the start or after four digits, and nothing after a full second year.
  const Case cases[] = {
      {B::Journal, "", 'J', 'J'},        {B::Journal, "J", '.', '.'},          {B::Journal, "J. ", '(', '('},
      {B::Journal, "J", '3', '3'},       {B::Journal, "J", ';', {}},           {B::Journal, "J", '\'', {}},
      {B::Author, "", 'O', 'O'},         {B::Author, "O", '\'', '\''},         {B::Author, "Smith", ',', ','},
      {B::Author, "Smith", '1', {}},     {B::Author, "Smith", '(', {}},        {B::ShortRef, "", '1', '1'},
      {B::ShortRef, "", 'P', {}},        {B::ShortRef, "198", '*', {}},        {B::ShortRef, "1984", 'p', 'P'},
      {B::ShortRef, "1984P", 'e', 'E'},  {B::ShortRef, "1984", '*', '*'},      {B::ShortRef, "1984PE", 'A', 'a'},
      {B::ShortRef, "1984PE", '*', '*'}, {B::ShortRef, "1984PE", '1', {}},     {B::ShortRef, "1984PEa", 'b', {}},
      {B::YearRange, "", '-', '-'},      {B::YearRange, "", '1', '1'},         {B::YearRange, "", '~', {}},
      {B::YearRange, "1", '-', {}},      {B::YearRange, "199", '0', '0'},      {B::YearRange, "1990", '~', '~'},
      {B::YearRange, "1990", '+', '+'},  {B::YearRange, "1990", ' ', ' '},     {B::YearRange, "1990", 'a', {}},
      {B::YearRange, "-196", '0', '0'},  {B::YearRange, "-196", '~', {}},      {B::YearRange, "-1960", '1', {}},
      {B::YearRange, "-1960", '-', {}},  {B::YearRange, "1990-199", '4', '4'}, {B::YearRange, "1990-1994", '4', {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.key);
    EXPECT_EQ(referenceBoxKey(c.box, c.text, c.key), c.taken);
  }
  // Backspace, Enter and Escape pass through in every box, even one that is already full.
  for (const auto box : {B::Journal, B::Author, B::ShortRef, B::YearRange})
    for (const char key : {kBackspaceKey, kEnterKey, kEscapeKey})
      EXPECT_EQ(referenceBoxKey(box, "1990-1994", key), key);
}

// ---- year range ----------------------------------------------------------------

TEST(YearRangeNormalisation, EveryFormReadsWithinTheSpan) {
  struct Case {
    const char* text;
    bool active;
    int low, high;
    const char* box;
    bool invalid;
  };
  // Several forms are accepted. "~n" and "+-n" give the year plus or minus n. A two-digit second
  // year takes the first's century. A blank or no separator splits two four-digit years. Years are
  // put in order and clamped to the span. An invalid entry blanks the box to nine spaces and turns
  // the range off.
  const Case cases[] = {
      {"", false, 1960, 1995, "", false},
      {"   ", false, 1960, 1995, "", false},
      {"1990", true, 1990, 1990, "1990", false},
      {"1990-94", true, 1990, 1994, "1990-1994", false},
      {"1990-1994", true, 1990, 1994, "1990-1994", false},
      {"1990~5", true, 1985, 1995, "1985-1995", false},
      {"1990+-3", true, 1987, 1993, "1987-1993", false},
      {"-1970", true, 1960, 1970, "1960-1970", false},
      {"1985-", true, 1985, 1995, "1985-1995", false},
      {"1990 1994", true, 1990, 1994, "1990-1994", false},
      {"1990  1994", true, 1990, 1994, "1990-1994", false},
      {"19901994", true, 1990, 1994, "1990-1994", false},
      {"1994-1990", true, 1990, 1994, "1990-1994", false},
      {"1950-1970", true, 1960, 1970, "1960-1970", false},  // clamped to the span
      {"1990~9", true, 1981, 1995, "1981-1995", false},
      {"2010", true, 1995, 1995, "1995", false},
      {"1990-5", true, 1960, 1990, "1960-1990", false},  // 1905, clamped, then swapped
      {"1990+5", true, 1990, 1990, "1990", false},       // "+" alone is no range
      {"1990~", true, 1990, 1990, "1990", false},        // no width: the single year
      {"1990+-", true, 1990, 1990, "1990", false},
      {"199", false, 1960, 1995, "         ", true},
      {"1 9", false, 1960, 1995, "         ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const YearRangeReading r = readYearRange(c.text, kSpan);
    EXPECT_EQ(r.range.active, c.active);
    EXPECT_EQ(r.range.low, c.low);
    EXPECT_EQ(r.range.high, c.high);
    EXPECT_EQ(r.range.text, c.box);
    EXPECT_EQ(r.invalid, c.invalid);
  }
}

TEST_F(ReferencePageTest, LeavingTheYearBoxRewritesItAndMarksANarrowedList) {
  // Record 1 is put in the list, and ListChanged is cleared so that only the year change can set
  // it again.
  ASSERT_TRUE(addReferenceRecord(s, database, 1, dialogs));
  s.references.ListChanged = false;
  // "1995-" reads as 1995..1995, shown as a single year. That range is narrower than the span, so
  // the list counts as changed.
  page.yearText = "1995-";
  yearRangeLeft(s, page, kSpan, dialogs);
  EXPECT_EQ(page.yearText, "1995");
  EXPECT_TRUE(s.references.ListChanged);

  s.references.ListChanged = false;
  page.yearText = "-1995";
  yearRangeLeft(s, page, kSpan, dialogs);
  EXPECT_EQ(page.yearText, "1960-1995");
  EXPECT_FALSE(s.references.ListChanged);  // the whole span again
  EXPECT_TRUE(s.yearRange.active);

  // Two digits are invalid: the box is blanked, the range is turned off and a message is shown.
  page.yearText = "19";
  yearRangeLeft(s, page, kSpan, dialogs);
  EXPECT_EQ(page.yearText, "         ");
  EXPECT_FALSE(s.yearRange.active);
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Year Entry Invalid - clearing year range"}));
}

// ---- searches ------------------------------------------------------------------

TEST_F(ReferencePageTest, SearchesByJournalShortReferenceAndYears) {
  struct Case {
    const char* journal;
    const char* author;
    const char* shortRef;
    const char* years;
    MatchMethod method;
    std::vector<std::string> list;
    std::vector<std::string> messages;
    MatchMethod methodAfter;
    const char* journalBox;
    const char* authorBox;
    const char* shortRefBox;
    const char* summary;
  };
  using M = MatchMethod;
  // Shown when no match method was chosen and the search picks matching at the start.
  const std::string noStart = std::string(kNoReferenceMethodText);
  // Several rules show here. A seven-character short reference is matched exactly, and a shorter
  // one at the start with "*" appended. Journals are lower-cased and never matched exactly. A
  // leading "*" means matching anywhere. The year range alone may span at most five years. A short
  // reference cannot be combined with an author.
  const Case cases[] = {
      {"", "", "", "", M::None, {}, {kNoReferenceSpecText}, M::None, "", "", "", ""},
      {"", "", "198", "", M::None, {}, {kShortRefAloneText}, M::None, "", "", "198", ""},
      // A full short reference is matched exactly and gives one reference.
      {"",
       "",
       "1984PEa",
       "",
       M::None,
       {"1984PEa"},
       {},
       M::Exact,
       "",
       "",
       "1984PEa",
       "List contains 1 reference for  sh.ref : 1984PEa"},
      {"",
       "",
       "1984PE",
       "",
       M::None,
       {"1984PEa", "1984PEb"},
       {},
       M::Start,
       "",
       "",
       "1984PE*",
       "List contains 2 references for  sh.ref : 1984PE*"},
      {"",
       "",
       "1984",
       "",
       M::Exact,
       {"1984PEa", "1984PEb"},
       {},
       M::Start,
       "",
       "",
       "1984*",
       "List contains 2 references for  sh.ref : 1984*"},
      // An exact short reference that is not there falls back to the start, never anywhere.
      {"",
       "",
       "1984PEz",
       "",
       M::None,
       {},
       {"Found no exact match for   sh.ref : 1984PEz\r\nMatching at start next",
        "No references were added to the list for  sh.ref : 1984PEz"},
       M::Start,
       "",
       "",
       "1984PEz",
       "List contains no references for  sh.ref : 1984PEz"},
      // A short reference with a year range ignores the range.
      {"",
       "",
       "1984PEa",
       "1990",
       M::None,
       {"1984PEa"},
       {kShortRefIgnoresYearsText},
       M::Exact,
       "",
       "",
       "1984PEa",
       "List contains 1 reference for  sh.ref : 1984PEa"},
      {"helv",
       "",
       "",
       "",
       M::None,
       {"1990ANa", "1990ANb", "1985SCa"},
       {noStart},
       M::Start,
       "helv*",
       "",
       "",
       "List contains 3 references for  journal : helv*"},
      // A journal is never matched exactly.
      {"Helv",
       "",
       "",
       "",
       M::Exact,
       {"1990ANa", "1990ANb", "1985SCa"},
       {"You cannot do an exact search in the journal field of the reference file \r\nMatching at the start "
        "instead ...."},
       M::Start,
       "helv*",
       "",
       "",
       "List contains 3 references for  journal : helv*"},
      {"*helv",
       "",
       "",
       "",
       M::Exact,
       {"1990ANa", "1990ANb", "1985SCa"},
       {kJournalExactBangText},
       M::Any,
       "*helv*",
       "",
       "",
       "List contains 3 references for  journal : *helv*"},
      {"helv",
       "",
       "",
       "1985-1989",
       M::Start,
       {"1985SCa"},
       {},
       M::Start,
       "helv*",
       "",
       "",
       "List contains 1 reference for  journal : helv*  yr.range : 1985-1989"},
      {"helv",
       "schwarz",
       "",
       "",
       M::None,
       {"1985SCa"},
       {noStart, kOnlyJournalAtStartText},
       M::Start,
       "helv*",
       "*schwarz*",
       "",
       "List contains 1 reference for  journal : helv*  author : *schwarz*"},
      {"helv*acta, 73",
       "",
       "",
       "",
       M::None,
       {"1990ANa", "1990ANb"},
       {},
       M::Start,
       "helv*acta, 73*",
       "",
       "",
       "List contains 2 references for  journal : helv*acta, 73*"},
      // Nothing at the start: anywhere, through the text index.
      {"chem",
       "",
       "",
       "",
       M::Start,
       {"1995ABa", "1994SMa", "1992MAa", "1980SCb", "1960OLa"},
       {"Found no starting matches for   journal : chem*\r\nMatching anywhere next"},
       M::Any,
       "*chem*",
       "",
       "",
       "List contains 5 references for  journal : *chem*"},
      {"chem",
       "",
       "19",
       "",
       M::Start,
       {"1995ABa", "1994SMa", "1992MAa", "1980SCb", "1960OLa"},
       {kOnlyJournalAtStartText,
        "Found no starting matches for   journal : chem*  sh.ref : 19*\r\nMatching anywhere next"},
       M::Any,
       "chem*",
       "",
       "19*",
       "List contains 5 references for  journal : chem*  sh.ref : 19*"},
      // The year range alone: at most five years.
      {"",
       "",
       "",
       "1990-1994",
       M::None,
       {"1994SMa", "1992MAa", "1990ANa", "1990ANb"},
       {},
       M::None,
       "",
       "",
       "",
       "List contains 4 references for  yr.range : 1990-1994"},
      {"", "", "", "1980-1990", M::None, {}, {kYearRangeTooWideText}, M::None, "", "", "", ""},
      {"",
       "",
       "",
       "1965-1969",
       M::None,
       {},
       {kNoYearRangeReferencesText, "No references were added to the list for  yr.range : 1965-1969"},
       M::None,
       "",
       "",
       "",
       "List contains no references for  yr.range : 1965-1969"},
      // An author with a short reference is refused.
      {"",
       "perrin",
       "1984",
       "",
       M::Start,
       {},
       {"You cannot use short references with author matching\r\nIf you were trying to set a year number, use year "
        "range instead"},
       M::Start,
       "",
       "perrin",
       "1984",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.journal) + "|" + c.author + "|" + c.shortRef + "|" + c.years);
    s.resetAll();
    // Boxes and method come from the case; then fresh dialogs, so messages and answers from one
    // case cannot leak into the next.
    page = ReferencePage{c.journal, c.author, c.shortRef, c.years, c.method};
    dialogs = platform::ScriptedDialogs{};
    (void)search();
    EXPECT_EQ(shortRefs(), c.list);
    EXPECT_EQ(dialogs.shown, c.messages);
    EXPECT_EQ(page.method, c.methodAfter);
    EXPECT_EQ(page.journal, c.journalBox);
    EXPECT_EQ(page.author, c.authorBox);
    EXPECT_EQ(page.shortRef, c.shortRefBox);
    // An empty summary in a case means it is not compared, as in the refused searches.
    if (*c.summary) {
      EXPECT_EQ(s.references.summaryText, c.summary);
    }
    EXPECT_TRUE(dialogs.unexpected.empty());
  }
}

// The short-reference search ignores the range, but the range stays active and its box is still
// rewritten in full form.
TEST_F(ReferencePageTest, ShortReferenceLeavesTheYearRangeInForce) {
  page.yearText = "1990-94";
  page.shortRef = "1984PE";
  (void)search();
  EXPECT_EQ(shortRefs(), (std::vector<std::string>{"1984PEa", "1984PEb"}));
  EXPECT_TRUE(s.yearRange.active);
  EXPECT_EQ(s.yearRange.low, 1990);
  EXPECT_EQ(s.yearRange.high, 1994);
  EXPECT_EQ(page.yearText, "1990-1994");
}

TEST_F(ReferencePageTest, ASecondSearchAsksBeforeClearingAndKeepsTheListOnNo) {
  page.shortRef = "1984PEa";
  (void)search();
  dialogs.answerNo();
  // Answering No adds to the list instead of clearing it.
  page = ReferencePage{"", "", "1990AN", "", MatchMethod::None};
  (void)search();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kClearQuestion}));
  // The list is kept in record order, records 4, 5 and 7, although 1984PEa was added first.
  EXPECT_EQ(shortRefs(), (std::vector<std::string>{"1990ANa", "1990ANb", "1984PEa"}));
  EXPECT_EQ(s.references.SpecText, "  sh.ref : 1984PEa  &   sh.ref : 1990AN*");
  EXPECT_EQ(s.references.summaryText,
            "List contains 3 references for  sh.ref : 1984PEa  &   sh.ref : 1990AN* (added 2)");

  dialogs.answerNo();
  // Repeating a reference already listed adds nothing and shows its own message.
  page = ReferencePage{"", "", "1984PEa", "", MatchMethod::None};
  (void)search();
  EXPECT_EQ(dialogs.shown.back(),
            "No new references were added to the list for  sh.ref : 1984PEa (if any matched, they were already in "
            "the list)");
}

TEST_F(ReferencePageTest, AFullListStopsTheSearch) {
  // 2005 references match "zeit", and the search stops once the list reaches 1999 with a single
  // message.
  page = ReferencePage{"zeit", "", "", "", MatchMethod::Start};
  (void)search();
  EXPECT_EQ(s.references.count(), 1999);
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{kReferenceListFullText}));
  EXPECT_EQ(s.references.summaryText, "List contains 1999 references for  journal : zeit*");
}

TEST_F(ReferencePageTest, AbortKeepsWhatWasFound) {
  page.journal = "helv";
  page.method = MatchMethod::Start;
  // The search is aborted at its first yield. The reference found before that yield is kept, and
  // busy is cleared on return.
  dialogs.onYield = [this] {
    EXPECT_TRUE(s.busy);
    abortReferenceSearch(s);
  };
  (void)search();
  // The journal index has "..., 68, ..." first.
  EXPECT_EQ(shortRefs(), (std::vector<std::string>{"1985SCa"}));
  EXPECT_FALSE(s.busy);
}

// ---- authors -------------------------------------------------------------------

TEST_F(ReferencePageTest, AuthorSearchOffersAuthorsAndAcceptAddsTheirReferences) {
  struct Case {
    const char* author;
    MatchMethod method;
    const char* years;
    std::vector<std::string> offered;
    std::vector<std::string> list;
    std::vector<std::string> messages;
    const char* authorBox;
    const char* summary;
  };
  using M = MatchMethod;
  // Each offered line gives the author, the count, and the first and last short reference. An
  // exact search that finds nobody falls back to matching at the start. A year range narrows both
  // the authors offered (Anderegg G.E., 1990 only, is dropped) and the references taken. "zzz"
  // falls through to matching anywhere and then reports nobody.
  const Case cases[] = {
      {"anderegg g.",
       M::Exact,
       "",
       {"Anderegg G. (2 references : from 1990ANa to 1995ABa)"},
       {"1995ABa", "1990ANa"},
       {},
       "anderegg g.",
       "List contains 2 references for  author : anderegg g."},
      {"Anderegg",
       M::Start,
       "",
       {"Anderegg G. (2 references : from 1990ANa to 1995ABa)", "Anderegg G.E. (1 reference : 1990ANb)"},
       {"1995ABa", "1990ANa", "1990ANb"},
       {},
       "anderegg*",
       "List contains 3 references for  author : anderegg*"},
      // Exact finds nobody: start next.
      {"smith",
       M::Exact,
       "",
       {"Smith R.M. (2 references : from 1994SMa to 1995ABa)"},
       {"1995ABa", "1994SMa"},
       {"Found no exact match for   author : smith\r\nMatching at start next"},
       "smith*",
       "List contains 2 references for  author : smith*"},
      // Accepting the second of two authors whose names begin alike takes his references only.
      {"schwarzenbach h",
       M::Start,
       "",
       {"Schwarzenbach H. (1 reference : 1980SCb)"},
       {"1980SCb"},
       {},
       "schwarzenbach h*",
       "List contains 1 reference for  author : schwarzenbach h*"},
      // The year range chooses the authors and their references.
      {"anderegg",
       M::Start,
       "1991-1995",
       {"Anderegg G. (2 references : from 1990ANa to 1995ABa)"},
       {"1995ABa"},
       {},
       "anderegg*",
       "List contains 1 reference for  author : anderegg*  yr.range : 1991-1995"},
      {"*warzen",
       M::None,
       "",
       {"Schwarzenbach G. (1 reference : 1985SCa)", "Schwarzenbach H. (1 reference : 1980SCb)"},
       {"1985SCa", "1980SCb"},
       {},
       "*warzen*",
       "List contains 2 references for  author : *warzen*"},
      // Nobody at the start, nobody anywhere.
      {"zzz",
       M::Start,
       "",
       {},
       {},
       {"Found no starting matches for   author : zzz*\r\nMatching anywhere next", "No author matches zzz"},
       "*zzz*",
       "The reference list is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.author);
    s.resetAll();
    page = ReferencePage{"", c.author, "", c.years, c.method};
    dialogs = platform::ScriptedDialogs{};
    window.offered.clear();
    // Each case accepts every author offered; the window records the lines before Accept runs.
    acceptAll();
    (void)search();
    EXPECT_EQ(window.offered, c.offered);
    EXPECT_EQ(shortRefs(), c.list);
    EXPECT_EQ(dialogs.shown, c.messages);
    EXPECT_EQ(page.author, c.authorBox);
    EXPECT_EQ(s.references.summaryText, c.summary);
    EXPECT_TRUE(authorsState.lines.empty());  // closing empties the window's list
  }
  // An author with more references than his record holds: the rest come from
  // the author reference lists, on every search alike.
  for (int round = 0; round < 2; ++round) {
    s.resetAll();
    page = ReferencePage{"", "zorn a.", "", "", MatchMethod::Exact};
    dialogs = platform::ScriptedDialogs{};
    acceptAll();
    (void)search();
    const std::vector<std::string> list = shortRefs();
    ASSERT_EQ(list.size(), 38u);
    EXPECT_EQ(list[0], "1970ZAa");
    EXPECT_EQ(list[25], "1970ZAz");
    EXPECT_EQ(list[26], "1970ZBa");
    EXPECT_EQ(list[37], "1970ZBl");
  }
}

TEST_F(ReferencePageTest, AuthorWindowButtons) {
  page = ReferencePage{"", "anderegg", "", "", MatchMethod::Start};

  // Accept with the second highlighted: asked, Yes rejects the first.
  window.act = [this](AuthorsWindowState& w) {
    w.highlighted[1] = 1;
    dialogs.answerYes();
    acceptAuthors(s, database, w, dialogs);
  };
  (void)search();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kRejectOthersQuestion}));
  EXPECT_EQ(shortRefs(), (std::vector<std::string>{"1990ANb"}));

  // Reject with nothing highlighted: No keeps the list; Yes closes without references.
  s.resetAll();
  dialogs = platform::ScriptedDialogs{};
  // Rejecting with nothing highlighted would remove every author. No keeps both lines, and Yes
  // empties the window, so the search adds no references and shows no message.
  window.act = [this](AuthorsWindowState& w) {
    dialogs.answerNo();
    EXPECT_FALSE(rejectNonHighlightedAuthors(s, w, dialogs));
    EXPECT_EQ(w.count(), 2);
    dialogs.answerYes();
    EXPECT_TRUE(rejectNonHighlightedAuthors(s, w, dialogs));
    EXPECT_EQ(w.count(), 0);
  };
  page = ReferencePage{"", "anderegg", "", "", MatchMethod::Start};
  (void)search();
  EXPECT_TRUE(s.references.empty());
  EXPECT_EQ(s.references.SpecText, "");
  EXPECT_EQ(s.references.summaryText, "The reference list is empty");
  EXPECT_TRUE(dialogs.shown.empty());

  // Reject with one highlighted, invert, then Accept: the kept author only.
  s.resetAll();
  dialogs = platform::ScriptedDialogs{};
  // Rejecting with one author highlighted removes the other without asking and marks the authors
  // accepted. Inverting then highlights the single author left.
  window.act = [this](AuthorsWindowState& w) {
    w.highlighted[0] = 1;
    EXPECT_FALSE(rejectNonHighlightedAuthors(s, w, dialogs));
    EXPECT_EQ(w.count(), 1);
    EXPECT_TRUE(w.authorsAccepted);
    w.invertHighlights();
    EXPECT_EQ(w.highlightedCount(), 1);
    acceptAuthors(s, database, w, dialogs);
  };
  page = ReferencePage{"", "anderegg", "", "", MatchMethod::Start};
  (void)search();
  EXPECT_EQ(shortRefs(), (std::vector<std::string>{"1995ABa", "1990ANa"}));
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ReferencePageTest, ClearSpecificationEmptiesBoxesRangeAndList) {
  // Short reference with a year: two references are found, which enables the list buttons.
  page = ReferencePage{"", "", "1984PE", "1990", MatchMethod::None};
  (void)search();
  ASSERT_EQ(s.references.count(), 2);
  EXPECT_TRUE(referenceButtons(s, page).listButtons);
  dialogs.answerYes();
  EXPECT_TRUE(clearReferenceSpecification(s, page, authorsState, dialogs));
  EXPECT_EQ(page.shortRef, "");
  EXPECT_EQ(page.yearText, "");
  EXPECT_EQ(page.method, MatchMethod::None);
  EXPECT_FALSE(s.yearRange.active);
  EXPECT_TRUE(s.references.empty());
  // Clear Specification is offered again as soon as any box holds text, even with an empty list.
  EXPECT_FALSE(referenceButtons(s, page).clearSpecification);
  page.journal = "x";
  EXPECT_TRUE(referenceButtons(s, page).clearSpecification);
  EXPECT_FALSE(referenceButtons(s, page).listButtons);
}

}  // namespace

// ---- the searches against a plain reading of the table --------------------------

namespace {

// Journals that begin alike in every letter case, initials that begin alike,
// and years on both sides of a range, written in an order that is neither the
// journals' nor the short references'.
mk::Dataset lookalikes() {
  // 120 references, written in an order that follows neither their journals nor their short
  // references.
  mk::Dataset d = mk::firstLigands(testsupport::demoData(), 1);
  d.experiments.clear();
  const char* const journals[] = {"J. Chem. Soc., 1, 2",
                                  "j. chem. soc., Dalton",
                                  "J. CHEM. SOC. Perkin",
                                  "J. Chem.",
                                  "J Chem Soc",
                                  "J. Chem. Soc.",
                                  "Inorg. Chem., 4",
                                  "J. CHEMICAL",
                                  "j. chem. soc.,faraday",
                                  "Talanta"};
  for (int i = 0; i < 120; ++i) {
    // Since 7 ≡ 1 (mod 6), the year is 1990 + i % 6: i = 5 gives 1995 and i = 6 gives 1990 again.
    const std::string year = std::to_string(1990 + (i * 7) % 6);
    // i = 4 gives "BBa", and i = 78 gives "AAb", so initials that begin alike recur across
    // records.
    const std::string initials{static_cast<char>('A' + i % 3), static_cast<char>('A' + i / 3 % 26),
                               static_cast<char>('a' + i / 78)};
    // Every fifth with authors that run past their column.
    std::vector<std::string> authors{"Author " + std::to_string(i % 7) + "."};
    if (i % 5 == 0) authors.insert(authors.end(), {"Schwarzenbach G.", "Anderegg G.", "Martell A.E."});
    // (i * 3) % 10 runs through all ten journals, because 3 and 10 share no factor: i = 1 gives
    // "J. Chem." and i = 2 gives "Inorg. Chem., 4".
    d.references.push_back({year, initials, journals[(i * 3) % 10], authors});
  }
  return d;
}

// The span covers exactly the years written, 1990..1995.
constexpr YearSpan kLookalikeSpan{1990, 1995};

}  // namespace

// Every search reads the table through an index and compares as it goes; the
// same rule applied to each record in turn, read plainly by field name, must
// give the same list with the same lines.
TEST(ReferenceSearchAgainstPlainReading, SameListsForLookalikeJournalsAndShortReferences) {
  // Deleted records among them.
  static ReferenceDatabase fixture(lookalikes(), "orvale-lookalikes", {4, 17, 18, 60, 119});
  db::Database& database = fixture.database;
  xbase::Table& refs = database.references;
  // The plain reading: every record not deleted and within the years searched, in record order.
  const auto plain = [&](const std::function<bool(const std::string& journal, const std::string& code, int year,
                                                  const std::string& author)>& wanted) {
    std::vector<std::pair<std::int32_t, std::string>> list;
    refs.selectOrder(0);
    for (std::int32_t r = 1; r <= refs.recordCount(); ++r) {
      // Deleted records, and records that cannot be reached, are left out, as the searches must
      // do.
      if (!refs.go(r) || refs.deleted()) continue;
      const std::string year(textkit::trimBlanks(refs.field("SHRFYR")));
      const std::string code = year + std::string(textkit::trimBlanks(refs.field("SHRFIN")));
      const int y = std::stoi(year);
      // Journal and author reach `wanted` trimmed and lower-cased, so every case-insensitive rule
      // is a plain string test.
      if (y >= kLookalikeSpan.oldest && y <= kLookalikeSpan.newest &&
          wanted(textkit::lowerAscii(textkit::trimBlanks(refs.field("JOURNL"))), code, y,
                 textkit::lowerAscii(textkit::trimBlanks(refs.field("AUTHOR")))))
        list.emplace_back(
            r, ReferenceLine(refs.field("SHRFYR"), refs.field("SHRFIN"), refs.field("JOURNL"), refs.field("AUTHOR")));
    }
    return list;
  };
  struct Case {
    ReferencePage page;
    std::function<bool(const std::string& journal, const std::string& code, int year, const std::string& author)>
        wanted;
    // Guards against a case passing only because both lists came out empty.
    std::size_t atLeast;  // the fixture holds this many such references
  };
  const auto startsWith = [](const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; };
  const Case cases[] = {
      {{"J. Chem", "", "", "", MatchMethod::Start},
       [&](auto& j, auto&, int, auto&) { return startsWith(j, "j. chem"); },
       40},
      {{"j. chem. soc.", "", "", "", MatchMethod::Start},
       [&](auto& j, auto&, int, auto&) { return startsWith(j, "j. chem. soc."); },
       30},
      {{"J. CHEM. SOC.,", "", "", "1991-1993", MatchMethod::Start},
       [&](auto& j, auto&, int y, auto&) { return startsWith(j, "j. chem. soc.,") && y >= 1991 && y <= 1993; },
       5},
      {{"", "", "1992C", "", MatchMethod::None}, [&](auto&, auto& c, int, auto&) { return startsWith(c, "1992C"); }, 5},
      {{"", "", "1995CBa", "", MatchMethod::None}, [&](auto&, auto& c, int, auto&) { return c == "1995CBa"; }, 1},
      {{"", "", "1993", "", MatchMethod::None}, [&](auto&, auto& c, int, auto&) { return startsWith(c, "1993"); }, 10},
      {{"", "", "", "1991-1992", MatchMethod::None},
       [&](auto&, auto&, int y, auto&) { return y == 1991 || y == 1992; },
       30},
      // The rest after an inner "*", an author filtering the journal's references, and the span's ends.
      {{"J. Chem*Dalton", "", "", "", MatchMethod::Start},
       [&](auto& j, auto&, int, auto&) { return startsWith(j, "j. chem") && j.find("dalton") != std::string::npos; },
       5},
      {{"J. CHEM", "author 3", "", "", MatchMethod::Start},
       [&](auto& j, auto&, int, auto& a) {
         return startsWith(j, "j. chem") && a.find("author 3") != std::string::npos;
       },
       5},
      {{"j. chem", "martell", "", "1990-1995", MatchMethod::Start},
       [&](auto& j, auto&, int, auto& a) { return startsWith(j, "j. chem") && a.find("martell") != std::string::npos; },
       5},
      {{"", "", "", "1990-1995", MatchMethod::None}, [&](auto&, auto&, int, auto&) { return true; }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page.journal + c.page.shortRef + c.page.yearText);
    const auto expected = plain(c.wanted);
    EXPECT_GE(expected.size(), c.atLeast);
    Specifications s;
    // The Specifications persist across both rounds. With NoConfirm set, the second search runs on
    // the first one's list without a question and must still end with exactly the plain list.
    s.NoConfirm = true;
    for (int round = 0; round < 2; ++round) {  // the second in the room the first left
      ReferencePage page = c.page;
      AuthorsWindowState authors;
      TestAuthorsWindow window;
      platform::SilentDialogs dialogs;
      (void)searchReferences(s, database, kLookalikeSpan, page, authors, window, dialogs);
      std::vector<std::pair<std::int32_t, std::string>> found;
      // Each list entry is paired with its line, so record numbers, order and text are all
      // compared.
      for (int p = 1; p <= s.references.count(); ++p) found.emplace_back(s.references.entry(p), s.references.line(p));
      EXPECT_EQ(found, expected);
    }
  }
}
