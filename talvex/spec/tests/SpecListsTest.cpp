// The specification lists: ordered insert, duplicates, capacities, rejecting,
// clearing, the edition rules of adding ligands, progress and summary texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/spec/Specifications.h"

using namespace talvex::spec;
using talvex::db::Edition;

namespace {

// Counts what the lists tell the rest of the program.
struct Recorder : Specifications {
  // Records each list kind passed to listChangedByUser, so a test can count the notifications.
  std::vector<ListKind> changed;
  int cancels = 0;
  // Value that hasExperimentList reports; setting it makes clearAllSpecifications ask its other
  // question.
  bool listExists = false;
  void listChangedByUser(ListKind k) override { changed.push_back(k); }
  bool hasExperimentList() const override { return listExists; }
  // Counts silent cancels; clearAllSpecifications is expected to call this once even when it asks
  // nothing.
  void cancelExperimentListSilently() override { ++cancels; }
};

// Adds each number with the text "line N", in the given order. The add result is ignored, so a
// duplicate or a full list goes unnoticed here.
void fill(SpecificationList& l, std::vector<int> numbers) {
  for (int n : numbers) l.add("line " + std::to_string(n), n);
}

// Runs the same insert checks on each of the three lists reached through Specifications::list,
// then checks the key text on a ReferenceList of its own.
TEST(SpecificationList, InsertsInOrderWithLinesHighlightsAndReferenceKeys) {
  for (ListKind k : {ListKind::Ligand, ListKind::Metal, ListKind::Reference}) {
    Specifications s;
    SpecificationList& l = s.list(k);
    fill(l, {3, 9, 12});
    // Positions count from 1: after filling {3, 9, 12}, position 2 holds 9.
    l.setHighlighted(2, true);  // 9
    // Reset so that only the following add can set the flag.
    l.ListChanged = false;
    // Inserting 7 between 3 and 9 moves 9 to position 3 and 12 to position 4.
    EXPECT_EQ(l.add("line 7", 7), SpecificationList::AddResult::Added);
    EXPECT_EQ(l.entries(), (std::vector<std::int32_t>{3, 7, 9, 12}));
    EXPECT_EQ(l.line(2), "line 7");
    EXPECT_FALSE(l.highlighted(2));
    EXPECT_TRUE(l.highlighted(3)) << "the highlight moves with its entry";
    EXPECT_TRUE(l.ListChanged);
    // find gives the 1-based position, or 0 for a number not in the list.
    EXPECT_EQ(l.find(9), 3);
    EXPECT_EQ(l.find(8), 0);
    // The position a number would take: 8 goes before 9 at position 3, and 13 goes after the
    // fourth and last entry, at 5.
    EXPECT_EQ(l.insertionPosition(8), 3);
    EXPECT_EQ(l.insertionPosition(13), 5);
  }
  ReferenceList r;
  fill(r, {120, 5, 33});
  // Each number is right-aligned in six characters and shown in number order, whatever the arrival
  // order (120, 5, 33).
  EXPECT_EQ(r.ReferenceKeyString(), "     5    33   120");
  r.setHighlighted(1, true);
  r.setHighlighted(3, true);
  // After sorting, positions 1 and 3 hold 5 and 120, so only 33 is dropped.
  r.keepHighlighted();
  EXPECT_EQ(r.ReferenceKeyString(), "     5   120");
}

// A search adds in index order: numbers arrive in any order, some twice, and
// the list is read, changed and read again between arrivals.
TEST(SpecificationList, ArrivalsInAnyOrderReadInNumberOrder) {
  ReferenceList r;
  // Only 19 arrives highlighted, through the third argument. The second 7 and the second 30 are
  // refused, which leaves five entries.
  for (int n : {30, 7, 19, 7, 2, 30, 25}) r.add("line " + std::to_string(n), n, n == 19);
  EXPECT_EQ(r.count(), 5);
  EXPECT_TRUE(r.contains(25));
  EXPECT_FALSE(r.contains(3));
  // A duplicate keeps its first line, as the lines check below shows.
  EXPECT_EQ(r.add("again", 2), SpecificationList::AddResult::Duplicate);
  EXPECT_EQ(r.entries(), (std::vector<std::int32_t>{2, 7, 19, 25, 30}));
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"line 2", "line 7", "line 19", "line 25", "line 30"}));
  // 19 sits at position 3 in {2, 7, 19, 25, 30}.
  EXPECT_TRUE(r.highlighted(3)) << "the highlight stays with 19";
  EXPECT_EQ(r.ReferenceKeyString(), "     2     7    19    25    30");

  // Removed while later arrivals wait to be put in order.
  r.add("line 11", 11);
  r.add("line 1", 1);
  // remove returns true for a number that is present. After the remove, 25 counts as new again and
  // takes its new line.
  EXPECT_TRUE(r.remove(25));
  EXPECT_FALSE(r.contains(25));
  EXPECT_EQ(r.add("line 25 again", 25), SpecificationList::AddResult::Added);
  r.add("line 0", 0);
  EXPECT_EQ(r.entries(), (std::vector<std::int32_t>{0, 1, 2, 7, 11, 19, 25, 30}));
  // With 0, 1 and 11 inserted, the order is {0, 1, 2, 7, 11, 19, 25, 30}, so 25 is at position 7.
  EXPECT_EQ(r.line(7), "line 25 again");
  EXPECT_EQ(r.find(11), 5);
  EXPECT_EQ(r.ReferenceKeyString(), "     0     1     2     7    11    19    25    30");

  // Numbers no record has still keep their place.
  r.add("huge", 2000000000);
  r.add("negative", -4);
  r.add("line 5", 5);
  EXPECT_EQ(r.add("huge twice", 2000000000), SpecificationList::AddResult::Duplicate);
  // Numbers compare as signed values: -4 sorts first and 2000000000 last.
  EXPECT_EQ(r.entries(), (std::vector<std::int32_t>{-4, 0, 1, 2, 5, 7, 11, 19, 25, 30, 2000000000}));
  EXPECT_EQ(r.line(1), "negative");
  EXPECT_EQ(r.line(11), "huge");

  // Position 2 in the eleven-entry list holds 0.
  r.setHighlighted(2, true);  // 0
  r.add("line 3", 3);
  // keepHighlighted returns how many it removed. Adding 3 makes twelve entries, and keeping the
  // highlighted 0 and 19 removes 10.
  EXPECT_EQ(r.keepHighlighted(), 10);
  EXPECT_EQ(r.entries(), (std::vector<std::int32_t>{0, 19}));
  EXPECT_EQ(r.ReferenceKeyString(), "     0    19");
  EXPECT_FALSE(r.contains(3));
  // A number removed by keepHighlighted can be added again.
  EXPECT_EQ(r.add("line 3", 3), SpecificationList::AddResult::Added);
  // After clear, the key text is empty.
  r.clear();
  EXPECT_FALSE(r.contains(19));
  EXPECT_EQ(r.ReferenceKeyString(), "");
}

// A refused duplicate leaves the count, the line, the highlight and ListChanged as they were.
TEST(SpecificationList, DuplicateChangesNothing) {
  LigandList l;
  fill(l, {4, 8});
  l.setHighlighted(2, true);
  l.ListChanged = false;
  EXPECT_EQ(l.add("other", 8), SpecificationList::AddResult::Duplicate);
  EXPECT_EQ(l.count(), 2);
  EXPECT_EQ(l.line(2), "line 8");
  EXPECT_TRUE(l.highlighted(2));
  EXPECT_FALSE(l.ListChanged);

  Specifications s;
  platform::ScriptedDialogs dialogs;
  // This uses a separate Specifications, not l. The second call with the same ligand number
  // returns false.
  EXPECT_TRUE(addFoundLigand(s, {8, "x", 1, 0}, dialogs));
  EXPECT_FALSE(addFoundLigand(s, {8, "x", 1, 0}, dialogs)) << "not counted as added";
}

// The capacities are 1499 ligands, 99 metals and 1999 references.
TEST(SpecificationList, CapacityIsNeverExceededAndTheMessageNamesIt) {
  struct Case {
    ListKind kind;
    int capacity;
    std::string message;
  };
  for (const Case& c :
       {Case{ListKind::Ligand, 1499, kLigandListFullText}, Case{ListKind::Metal, 99, kMetalListFullText},
        Case{ListKind::Reference, 1999, kReferenceListFullText}}) {
    Specifications s;
    platform::ScriptedDialogs dialogs;
    SpecificationList& l = s.list(c.kind);
    // Fills the list with the even numbers 2, 4, … up to twice the capacity. Then 1, which would
    // sort first, is refused with Full, so the limit holds wherever the new number would go.
    for (int n = 1; n <= c.capacity; ++n) ASSERT_EQ(l.add("x", 2 * n), SpecificationList::AddResult::Added);
    EXPECT_EQ(l.add("x", 1), SpecificationList::AddResult::Full);
    EXPECT_EQ(l.count(), c.capacity);
    EXPECT_FALSE(l.contains(1));
    // With 0 entries before the search, summarizeSearch shows exactly one message: the full-list
    // text for that kind.
    summarizeSearch(s, c.kind, 0, "  name : x", dialogs);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], c.message);
  }
  // The ligand and reference full texts contain their capacity numbers; the metal text is not
  // checked for this.
  EXPECT_NE(std::string(kLigandListFullText).find("1499"), std::string::npos);
  EXPECT_NE(std::string(kReferenceListFullText).find("1999"), std::string::npos);
}

// All highlighted: nothing is removed and nothing is asked. None highlighted: a question, where
// Yes clears the list and No keeps it. Some highlighted: the others go without a question.
TEST(SpecificationList, RejectNonHighlighted) {
  struct Case {
    const char* name;
    ListKind kind;
    std::vector<bool> highlights;
    int answers;  // -1 none, 0 No, 1 Yes
    std::vector<std::int32_t> left;
    std::string summary;
    const char* question;
  };
  const std::vector<Case> cases = {
      {"all highlighted", ListKind::Ligand, {true, true, true, true, true}, -1, {1, 2, 3, 4, 5}, "", nullptr},
      {"none, Yes",
       ListKind::Ligand,
       {false, false, false, false, false},
       1,
       {},
       "List contains 0 selected ligands",
       "No ligands highlighted - do you really want to clear the ligand list ? Confirm by clicking Yes now ..."},
      {"none, No",
       ListKind::Metal,
       {false, false, false, false, false},
       0,
       {1, 2, 3, 4, 5},
       "",
       "No metals highlighted - do you really want to clear the metal list ? Confirm by clicking Yes now ..."},
      {"three of five",
       ListKind::Ligand,
       {true, false, true, false, true},
       -1,
       {1, 3, 5},
       "List contains 3 selected ligands",
       nullptr},
      {"one of five",
       ListKind::Reference,
       {false, true, false, false, false},
       -1,
       {2},
       "List contains 1 selected reference",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder s;
    platform::ScriptedDialogs dialogs;
    SpecificationList& l = s.list(c.kind);
    fill(l, {1, 2, 3, 4, 5});
    // highlights is indexed from 0, positions from 1.
    for (int i = 0; i < 5; ++i) l.setHighlighted(i + 1, c.highlights[static_cast<std::size_t>(i)]);
    l.ListChanged = false;
    // The answer is queued before the call. An empty dialogs.unexpected then shows that each
    // question met an answer.
    if (c.answers == 1) dialogs.answerYes();
    if (c.answers == 0) dialogs.answerNo();
    const bool changed = rejectNonHighlighted(s, c.kind, dialogs);
    EXPECT_EQ(l.entries(), c.left);
    // Every case leaves no highlights, even when the list was kept whole.
    EXPECT_EQ(l.highlightedCount(), 0);
    EXPECT_EQ(l.summaryText, c.summary);
    // The return value is true exactly when a summary text was set.
    EXPECT_EQ(changed, !c.summary.empty());
    // ListChanged is set only when entries were removed.
    EXPECT_EQ(l.ListChanged, l.count() < 5);
    // Each reject that changes the list sends one listChangedByUser notification.
    EXPECT_EQ(s.changed.size(), changed ? 1u : 0u) << "the experiment list is discarded after a reject";
    if (c.question)
      EXPECT_EQ(dialogs.asked, std::vector<std::string>{c.question});
    else
      EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_TRUE(dialogs.unexpected.empty());
    // The lines stay with their entries.
    for (int i = 1; i <= l.count(); ++i) EXPECT_EQ(l.line(i), "line " + std::to_string(l.entry(i)));
  }
}

// updateAllEmpty is called after filling, so AllEmpty reflects the two ligands.
TEST(SpecificationList, ClearAsksAndNoKeepsListAndHighlights) {
  Recorder s;
  platform::ScriptedDialogs dialogs;
  fill(s.ligands, {2, 4});
  s.ligands.setHighlighted(2, true);
  s.updateAllEmpty();
  dialogs.answerNo();
  EXPECT_FALSE(clearListByUser(s, ListKind::Ligand, dialogs));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"Clear ligand list ? Confirm by clicking Yes now ..."});
  EXPECT_EQ(s.ligands.count(), 2);
  EXPECT_TRUE(s.ligands.highlighted(2));
  EXPECT_FALSE(s.AllEmpty);

  dialogs.answerYes();
  // Yes empties the list, sets the empty-list summary, and sets both AllEmpty and ListChanged.
  EXPECT_TRUE(clearListByUser(s, ListKind::Ligand, dialogs));
  EXPECT_TRUE(s.ligands.empty());
  EXPECT_EQ(s.ligands.summaryText, "The ligand list is empty");
  EXPECT_TRUE(s.AllEmpty);
  EXPECT_TRUE(s.ligands.ListChanged);

  // NoConfirm asks nothing.
  fill(s.references, {7});
  s.NoConfirm = true;
  EXPECT_TRUE(clearListByUser(s, ListKind::Reference, dialogs));
  // The count stays at the two questions asked above.
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(s.references.summaryText, "The reference list is empty");
}

TEST(SpecificationList, ClearAllSpecifications) {
  {  // Nothing specified and no list: nothing is asked.
    Recorder s;
    platform::ScriptedDialogs dialogs;
    // With nothing to clear, the call still returns true and cancels the experiment list once.
    EXPECT_TRUE(clearAllSpecifications(s, dialogs));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(s.cancels, 1);
  }
  {  // A specification: asked; No keeps everything.
    Recorder s;
    platform::ScriptedDialogs dialogs;
    fill(s.metals, {2, 3});
    s.updateAllEmpty();
    dialogs.answerNo();
    EXPECT_FALSE(clearAllSpecifications(s, dialogs));
    EXPECT_EQ(dialogs.asked,
              std::vector<std::string>{
                  "Do you really want to clear all the specifications ? Confirm by clicking Yes now ..."});
    EXPECT_EQ(s.metals.count(), 2);
  }
  {  // An experiment list: the other question; Yes clears all without further questions.
    Recorder s;
    platform::ScriptedDialogs dialogs;
    s.listExists = true;
    fill(s.ligands, {1});
    fill(s.metals, {2});
    fill(s.references, {3});
    // A non-empty details key, together with empty set to false, marks the details as specified.
    s.details.DetailsKey = std::string(22, '?');
    s.details.empty = false;
    s.AnyMetalIon = true;
    s.yearRange.active = true;
    s.updateAllEmpty();
    dialogs.answerYes();
    EXPECT_TRUE(clearAllSpecifications(s, dialogs));
    EXPECT_EQ(dialogs.asked, std::vector<std::string>{"Do you really want to clear the experiment list and all the "
                                                      "specifications ? Confirm by clicking Yes now ..."});
    EXPECT_TRUE(s.AllEmpty);
    EXPECT_FALSE(s.AnyMetalIon);
    EXPECT_FALSE(s.yearRange.active);
    // NoConfirm is false after the clear.
    EXPECT_FALSE(s.NoConfirm);
    EXPECT_TRUE(dialogs.unexpected.empty());
  }
}

// Inverting flips each entry's highlight: one of three highlighted becomes two.
TEST(SpecificationList, HighlightAllNoneInvert) {
  Specifications s;
  fill(s.metals, {1, 2, 3});
  s.metals.setHighlighted(2, true);
  invertHighlights(s, ListKind::Metal);
  EXPECT_EQ(s.metals.highlightedCount(), 2);
  EXPECT_FALSE(s.metals.highlighted(2));
  highlightAll(s, ListKind::Metal);
  EXPECT_EQ(s.metals.highlightedCount(), 3);
  highlightNone(s, ListKind::Metal);
  EXPECT_EQ(s.metals.highlightedCount(), 0);
}

// Full edition adds the ligand only with a nonzero countO, and does not highlight it. Mini adds it
// even with zero counts, and highlights it when countH is nonzero.
TEST(AddLigand, EditionRulesAndProgressText) {
  struct Case {
    Edition edition;
    int countH, countO;
    bool added, highlighted;
  };
  for (const Case& c : {Case{Edition::Full, 0, 0, false, false}, Case{Edition::Full, 0, 3, true, false},
                        Case{Edition::Mini, 0, 0, true, false}, Case{Edition::Mini, 2, 0, true, true}}) {
    Specifications s;
    s.edition = c.edition;
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(addFoundLigand(s, {5, "line", c.countH, c.countO}, dialogs), c.added);
    EXPECT_EQ(s.ligands.contains(5), c.added);
    EXPECT_EQ(s.ligands.highlighted(1), c.highlighted);
  }

  Specifications s;
  platform::ScriptedDialogs dialogs;
  // Each add updates "(found N)" after the memo text and yields once to the dialogs.
  s.ligands.summaryText = "Searching";
  addFoundLigand(s, {5, "a", 1, 0}, dialogs);
  EXPECT_EQ(s.ligands.summaryText, "Searching (found 1)");
  addFoundLigand(s, {2, "b", 1, 0}, dialogs);
  EXPECT_EQ(s.ligands.summaryText, "Searching (found 2)");
  EXPECT_EQ(dialogs.yields, 2);
  // In quiet mode neither the text nor the yields change, even though a third ligand is added.
  s.QuietMode = true;
  addFoundLigand(s, {9, "c", 1, 0}, dialogs);
  EXPECT_EQ(s.ligands.summaryText, "Searching (found 2)");
  EXPECT_EQ(dialogs.yields, 2);

  s.QuietMode = false;
  // References get their own progress text, even though their summary text started empty.
  addReference(s, 40, "r", dialogs);
  addReference(s, 10, "r", dialogs);
  EXPECT_EQ(s.references.summaryText, "Reference specification is being matched (found 2)");
  // The count past 9 and 99, and other memo texts of the same length set in between.
  for (std::int32_t r = 100; r < 220; ++r) {
    if (r == 150) s.references.summaryText = "Reference specification is being matchex (found 53)";
    if (r == 160) s.references.summaryText = "Reference specification is being matched (found 63]";
    addReference(s, r, "r", dialogs);
    EXPECT_EQ(s.references.summaryText,
              "Reference specification is being matched (found " + std::to_string(s.references.count()) + ")");
  }
}

// With entries before, ligand and reference summaries join the earlier and new spec texts and add
// "(added k)". Otherwise only the new text is used. Counts are singular for 1 and "no" for 0.
// Metals join the two spec texts with an ampersand, and their message leaves out the spec text.
TEST(SummaryAfterSearch, Texts) {
  struct Case {
    ListKind kind;
    std::vector<int> before, found;
    std::string specBefore, text;
    std::string memo;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {ListKind::Ligand,
       {1, 2, 3, 4},
       {9},
       "  name : x",
       "  name : y",
       "List contains 5 ligands for  name : x  name : y (added 1)",
       {}},
      {ListKind::Ligand, {}, {9}, "", "  name : y", "List contains 1 ligand for  name : y", {}},
      {ListKind::Ligand, {}, {9, 11}, "", "  CAS : 1", "List contains 2 ligands for  CAS : 1", {}},
      {ListKind::Ligand,
       {},
       {},
       "",
       "  name : q",
       "List contains no ligands for  name : q",
       {"No ligands were added to the list for  name : q"}},
      {ListKind::Ligand,
       {3},
       {3},
       "  name : x",
       "  name : x",
       "List contains 1 ligand for  name : x  name : x (added none)",
       {"No new ligands were added to the list for  name : x (if any matched, they were already in the list)"}},
      {ListKind::Reference,
       {5},
       {},
       "  journal : a",
       "  journal : b",
       "List contains 1 reference for  journal : a  journal : b (added none)",
       {"No new references were added to the list for  journal : b (if any matched, they were already in the list)"}},
      {ListKind::Metal,
       {2},
       {},
       " name : Cu",
       " name : Zn",
       "List contains 1 metal for name : Cu  &  name : Zn (added none)",
       {"No metals were added to the list"}},
      {ListKind::Metal, {}, {2, 3}, "", " name : Cu", "List contains 2 metals for name : Cu", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memo);
    Specifications s;
    platform::ScriptedDialogs dialogs;
    SpecificationList& l = s.list(c.kind);
    fill(l, c.before);
    l.SpecText = c.specBefore;
    // The count before the found entries are added. With 4 before and 1 found, the summary reads 5
    // and "(added 1)". With {3} before and 3 found again, it reads "(added none)".
    const int c0 = l.count();
    fill(l, c.found);
    summarizeSearch(s, c.kind, c0, c.text, dialogs);
    EXPECT_EQ(l.summaryText, c.memo);
    EXPECT_EQ(dialogs.shown, c.shown);
  }
}

TEST(SpecificationList, DisplayLines) {
  // Leading blanks of the first field and trailing blanks of the last field are trimmed.
  EXPECT_EQ(LigandLine("   56-40-6", "C2H5NO2", "Gly", "glycine "),
            "56-40-6      C2H5NO2               Gly              glycine");
  // The formula starts at column 13. At 24 characters it runs into the next column with no
  // separator.
  EXPECT_EQ(LigandLine("", "C12H22O11Verylongformula", "x", "y").substr(13, 25), "C12H22O11Verylongformulax");
  // Year and initials are followed by blanks up to column 9, the journal column runs to 51, and
  // the author column takes 40 characters, 91 in all.
  EXPECT_EQ(ReferenceLine("1984", "PEa", "J. Chem.", "Smith").size(), 91u);
  EXPECT_EQ(ReferenceLine("1984", "PEa", "J. Chem.", "Smith").substr(0, 12), "1984PEa  J. ");
  // Stored fields as the tables hold them (4, 3, 40 and 100 characters), with
  // what trimming must take off and values longer than their columns.
  const auto padded = [](std::string_view v, std::size_t width) {
    std::string s(v);
    s.resize(width, ' ');
    return s;
  };
  const std::string journal = padded("Inorg. Chem., 33, 100", 40), author = padded("Smith R.M., Martell A.E.", 100);
  const std::string line =
      "1994SMa  Inorg. Chem., 33, 100                     Smith R.M., Martell A.E.                ";
  struct Case {
    std::string year, initials, journal, author, line;
  };
  const std::string fortyOne = "Anderegg G., Schwarzenbach G., Martell A.";  // 41 characters
  // The cases show these rules. Leading and trailing blanks, tabs, NUL and control bytes are
  // trimmed, while inner blanks and tabs are kept. A trimmed year is padded to column 9. An empty
  // field becomes all blanks. Longer values are not cut and push later columns right. Other bytes
  // count one column each.
  const Case cases[] = {
      {"1994", "SMa", journal, author, line},
      {" 994", "SMa", journal, author, "994SMa   " + line.substr(9)},
      {"1994", "S a", journal, author, "1994S a  " + line.substr(9)},
      {"1994", "SMa", " " + journal.substr(0, 39), author, line},
      {"1994", "SMa", padded(std::string("Inorg. Chem., 33, 100") + '\0', 40), author, line},
      {"1994", "SMa", journal, padded(std::string("Smith R.M., Martell A.E.") + '\t', 100), line},
      {"1994", "SMa", journal, padded(fortyOne, 100), line.substr(0, 51) + fortyOne},
      {"1994", "SMa", journal, padded("", 100), line.substr(0, 51) + padded("", 40)},
      {"1994", "SMa", padded("", 40), author, line.substr(0, 9) + padded("", 42) + line.substr(51)},
      {"1994", "SMa", padded("J. Chem. Soc., Dalton Trans., 1995, 1234", 40), author,
       line.substr(0, 9) + "J. Chem. Soc., Dalton Trans., 1995, 1234  " + line.substr(51)},
      // Authors as the reference table stores them, behind a blank.
      {"1994", "SMa", journal, padded(" Smith R.M., Martell A.E.", 100), line},
      {"1994", "SMa", journal, padded("  " + fortyOne, 100), line.substr(0, 51) + fortyOne},
      {"1994", "SMa", journal, padded(" " + fortyOne.substr(0, 40), 100), line.substr(0, 51) + fortyOne.substr(0, 40)},
      {"1994", "SMa", journal, padded(" " + fortyOne + '\t', 100), line.substr(0, 51) + fortyOne},
      {"1994", "SMa", journal, padded("\t Smith R.M., Martell A.E.", 100), line},
      {"1994", "SMa", journal, padded(padded(" Smith R.M., Martell A.E.", 60) + '\x01', 100), line},
      {"1994", "SMa", journal, padded(" Smith R.M.,\tMartell A.E.", 100),
       line.substr(0, 51) + padded("Smith R.M.,\tMartell A.E.", 40)},
      {"1994", "SMa", journal, padded(padded(" Smith R.M.", 60) + "Martell A.E.", 100),
       line.substr(0, 51) + padded("Smith R.M.", 59) + "Martell A.E."},
      {"1994", "SMa", journal, padded(" M\xfcller G., \xc5str\xf6m B.", 100),
       line.substr(0, 51) + padded("M\xfcller G., \xc5str\xf6m B.", 40)},
      // Values longer than the table's fields, as a caller may pass them.
      {"1994", "SMa", "J. Chem. Soc., Dalton Trans., 1995, 1234, 5678", author,
       line.substr(0, 9) + "J. Chem. Soc., Dalton Trans., 1995, 1234, 5678" + line.substr(51)},
      {"1994", "SMa", " Inorg. Chem., 33, 100" + std::string(60, ' '), author, line},
  };
  for (const Case& c : cases) {
    // Starting from other text checks that writeReferenceLine replaces the whole string.
    // ReferenceLine must give the same result.
    std::string written = "left over from another line";
    writeReferenceLine(written, c.year, c.initials, c.journal, c.author);
    EXPECT_EQ(written, c.line) << '"' << c.journal << "\" / \"" << c.author << '"';
    EXPECT_EQ(ReferenceLine(c.year, c.initials, c.journal, c.author), c.line);
  }
}

}  // namespace
