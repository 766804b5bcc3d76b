// List files, merging, sorting and protonating on the demo database: every
// specification comes back from a list file, a damaged or foreign file
// changes nothing, each sort order holds, protonation adds H+ and the list's
// references.
#include "talvex/match/ListOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/session/OpenedDatabase.h"
#include "talvex/spec/CleanText.h"
#include "talvex/spec/MetalSearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
using namespace talvex;
using talvex::db::Edition;
using namespace talvex::match;

namespace {

// One edition's demo database opened as "Use Database" opens it, with a
// query state bound to it and WorkPath in the test's folder.
struct Opened : testsupport::OpenedDatabase {
  QueryState q;
  platform::ScriptedDialogs dialogs;

  Opened(Edition e, const demodb::Dataset& data, const std::string& name = "orvale-lists")
      : testsupport::OpenedDatabase(name + "-" + db::editionInfo(e).programName, data, options(e)) {
    // Sort work files go to WorkPath, so they land in the test folder where the sort test checks
    // that they are gone.
    state.WorkPath = start.string() + "/";
    q.attach(state, database);
  }
  static demodb::WriteOptions options(Edition e) {
    demodb::WriteOptions o;
    o.edition = e;
    o.withStructures = false;
    return o;
  }
  std::string file(const char* name) const { return (start / name).string(); }
  // Moves the experiments table to the record, so the table's position changes as a side effect,
  // and returns the trimmed field text.
  std::string field(std::int32_t experiment, const char* name) {
    database.experiments.go(experiment);
    return std::string(textkit::trimBlanks(database.experiments.field(name)));
  }
};

Opened& fullDemo() {
  // Built once and shared by the tests that use it; each of them calls attach to start from empty
  // specifications.
  static Opened o(Edition::Full, testsupport::demoData());
  return o;
}

// Ligands 1 and 2 (glycine, alanine) with Cu++ and Ni++, 1950-1995, K1
// between 5 and 12 at 25 degrees: a list of several experiments.
void specify(Opened& o, bool withDetails) {
  auto& q = o.q;
  q.attach(o.state, o.database);
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 1, o.dialogs));
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 2, o.dialogs));
  q.ligands.summaryText = "List contains 2 ligands for  empfrm : C2H5NO2";
  ASSERT_TRUE(spec::addMetalRecord(q, o.database, 20));
  ASSERT_TRUE(spec::addMetalRecord(q, o.database, 18));
  q.metals.summaryText = "List contains 2 metals for  names : Cu, Ni";
  if (q.edition == Edition::Full) {
    q.yearRange = {true, 1950, 1995, "1950-1995"};
  }
  if (withDetails) {
    spec::DetailsPage page;
    // With the approximate kind, 8.5 and 3.5 form a centre and width pair that the reload test
    // later reads back unchanged.
    page.constantName = 1;
    page.constKind = spec::RangeKind::Approximate;
    page.loConstText = "8.5";
    page.hiConstText = "3.5";
    page.tempKind = spec::RangeKind::Exact;
    page.loTempText = "25";
    ASSERT_TRUE(q.details.derive(page, q.edition));
  }
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  // More than three experiments, so list lines and reloads have several numbers to check.
  ASSERT_GT(q.experiments.count(), 3);
}

// The page texts written into list files, in ListFilePages field order, with class code "G" and
// structure number 0.
const ListFilePages kPages = {"J. Chem",
                              "Smith",
                              "1993SKa",
                              "1950-1995",
                              "C2H5NO2",
                              "glycine",
                              "56-40-6",
                              "Cu, Ni",
                              "G",
                              0,
                              "biological amino acids"};
const ListFileHeader kHeader = {"Sunday, 13 December, 2026 at 10:15:00", "Version 5.4 (data version 26.12)", "lab 3"};

// Splits on CR LF only. Text after the last CR LF is dropped, and the check below turns that into
// a failure.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return lines;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string error;
  ASSERT_TRUE(writeListFile(path, lines, error)) << error;
}

// What a refused file must leave alone.
struct Snapshot {
  std::vector<std::int32_t> experiments, ligands, metals, references;
  std::string detailsKey;
  // The lists are stored by value, so later changes to q cannot alter a snapshot.
  explicit Snapshot(const QueryState& q)
      : experiments(q.experiments.entries),
        ligands(q.ligands.entries()),
        metals(q.metals.entries()),
        references(q.references.entries()),
        detailsKey(q.details.DetailsKey) {}
  bool operator==(const Snapshot&) const = default;
};

}  // namespace

TEST(ListFiles, LinesOfBothEditions) {
  Opened& o = fullDemo();
  specify(o, true);
  const auto lines = listFileLines(o.q, kPages, kHeader);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "List written on Sunday, 13 December, 2026 at 10:15:00");
  EXPECT_EQ(lines[2], "User identifier :lab 3");
  EXPECT_EQ(lines[3], "OrvaleQuery contained " + std::to_string(o.state.ExperimentCount) + " experiments");
  // The details line: label, DetailsKey, CommentKey, ConstRangeKey and the two kinds.
  EXPECT_EQ(lines[4].substr(0, 20), "Exp. det. specn.  : ");
  EXPECT_EQ(lines[4].substr(20, 22), o.q.details.DetailsKey);
  EXPECT_EQ(lines[4].substr(64, 4), "apex");
  // Years are written high first: 1995, then 1950.
  EXPECT_EQ(lines[5], "Reference specn.  :                       1995 1950 0   ");
  EXPECT_EQ(lines[12], "Metals specn.     : Ni++       etc. 2   0     ");
  // Metals were added as 20 then 18 but are written in ascending order, each padded to 4 columns.
  EXPECT_EQ(lines[14], "18  20  ");
  EXPECT_EQ(lines[15], "Ligands specn.    : 2 ligands       2    0      0    ");
  EXPECT_EQ(lines[16], "Class G biological amino acids");
  // Ligand numbers are padded to 5 columns.
  EXPECT_EQ(lines[18], "1    2    ");
  EXPECT_EQ(lines[23], "Expt. total : " + std::to_string(o.q.experiments.count()));
  // The first experiment number is right-aligned in 6 columns and followed by a blank, so 42
  // becomes "    42 ".
  EXPECT_EQ(lines[24].substr(0, 7), std::string(6 - std::to_string(o.q.experiments.entry(1)).size(), ' ')
                                            .insert(0, std::to_string(o.q.experiments.entry(1))) +
                                        " ");

  // The mini edition leaves out the seven reference lines: 18 in all, also for a list of one.
  Opened mini(Edition::Mini, demodb::miniSubset(testsupport::demoData()));
  // A one-experiment list set directly, with no specifications behind it.
  mini.q.experiments.entries = {1};
  const auto miniLines = listFileLines(mini.q, kPages, kHeader);
  ASSERT_EQ(miniLines.size(), 18u);
  EXPECT_EQ(miniLines[3], "Talvex contained " + std::to_string(mini.state.ExperimentCount) + " experiments");
  EXPECT_EQ(miniLines[4], "Exp. det. specn.  : ");
  EXPECT_EQ(miniLines[5].substr(0, 20), "Metals specn.     : ");
  EXPECT_EQ(miniLines[16], "Expt. total : 1");
  // Here the single number is left-aligned in a 7-column field.
  EXPECT_EQ(miniLines[17], "1      ");
}

// The ionic strength of a reloaded details key comes back as its value when
// the key holds a number, else as its text.
TEST(ListFiles, TheReloadedIonicStrengthIsItsValue) {
  // Each pair is the stored text and the expected page text. Numbers are normalised, so "0.10"
  // becomes "0.1" and "+1.0" becomes "1", while "1M" and "-" stay as text.
  const std::pair<const char*, const char*> cases[] = {{"0.10", "0.1"},  {".1", "0.1"}, {"+1.0", "1"}, {"3", "3"},
                                                       {"0.05", "0.05"}, {"1M", "1M"},  {"-", "-"}};
  for (const auto& [stored, shown] : cases) {
    // Builds a 22-character key: "AB" in method and medium, the stored text padded over positions
    // 2-5, "U" at 6, and 15 blanks.
    std::string key = "AB" + std::string(stored);
    key.resize(6, ' ');
    key += "U" + std::string(15, ' ');
    spec::DetailsPage page;
    ASSERT_TRUE(detailsPageFromKeys(key, "", "", "", "", page)) << stored;
    EXPECT_EQ(page.concText, shown) << stored;
  }
}

// "Any Metal Ion" chosen on the metal page survives a save and a reload.
TEST(ListFiles, AnyMetalIonComesBack) {
  Opened& o = fullDemo();
  auto& q = o.q;
  q.attach(o.state, o.database);
  spec::MetalPage page;
  ASSERT_TRUE(spec::anyMetalIonClicked(q, page, true, o.dialogs));
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 1, o.dialogs));
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  const std::string path = o.file("anymetal.lst");
  writeLines(path, listFileLines(q, kPages, kHeader));

  q.attach(o.state, o.database);  // a fresh session
  ListFileReading reading;
  ASSERT_EQ(loadListFile(q, path, ListLoadMode::Reload, o.dialogs, reading), ListLoadResult::Loaded);
  EXPECT_TRUE(q.AnyMetalIon);
  // The reload must restore the flag, the metal page text, and the summary line that metalSummary
  // builds from that flag.
  EXPECT_EQ(q.metals.summaryText, spec::kAllMetalIonsText);
  EXPECT_NE(q.SpecSummary.find("Any metal except H+/D+"), std::string::npos) << q.SpecSummary;
  EXPECT_EQ(q.SpecSummary.find("(no metals specified)"), std::string::npos) << q.SpecSummary;
}

TEST(ListFiles, ReloadBringsBackEverySpecification) {
  Opened& o = fullDemo();
  specify(o, true);
  auto& q = o.q;
  const Snapshot before(q);
  // Copied before the fresh attach clears q's details.
  const auto details = q.details;
  const std::string ligandMemo = q.ligands.summaryText, metalMemo = q.metals.summaryText;
  const std::string path = o.file("saved.lst");
  writeLines(path, listFileLines(q, kPages, kHeader));
  EXPECT_EQ(fileLines(path).size(), 25u);

  q.attach(o.state, o.database);  // a fresh session
  ListFileReading reading;
  ASSERT_EQ(loadListFile(q, path, ListLoadMode::Reload, o.dialogs, reading), ListLoadResult::Loaded);
  EXPECT_TRUE(Snapshot(q) == before);
  EXPECT_EQ(q.ligands.summaryText, ligandMemo);
  EXPECT_EQ(q.metals.summaryText, metalMemo);
  EXPECT_TRUE(q.yearRange.active);
  EXPECT_EQ(q.yearRange.low, 1950);
  EXPECT_EQ(q.yearRange.high, 1995);
  EXPECT_EQ(reading.pages.sYearRng, "1950-1995");
  EXPECT_EQ(q.details.DetailsKey, details.DetailsKey);
  EXPECT_EQ(q.details.ConstRangeKey, details.ConstRangeKey);
  EXPECT_TRUE(q.details.constApprox);
  EXPECT_TRUE(q.details.tempExact);
  // The details page shows the approximate range as centre and half-width.
  ASSERT_TRUE(reading.detailsGiven);
  EXPECT_EQ(reading.details.loConstText, "8.50");
  EXPECT_EQ(reading.details.hiConstText, "3.50");
  EXPECT_EQ(reading.details.loTempText, "25");
  EXPECT_EQ(reading.pages.sJournl, "J. Chem");
  EXPECT_EQ(reading.pages.sMetName, "Cu, Ni");
  EXPECT_EQ(reading.pages.classCode, "G");
  EXPECT_EQ(reading.pages.classDescription, "biological amino acids");
  EXPECT_EQ(q.experiments.ListOrder, 0);
  EXPECT_FALSE(q.AllEmpty);

  // A drawn structure keeps its number; an unknown number drops the class.
  for (const auto& [number, kept] : {std::pair{7, true}, {12, false}}) {
    // Each round rewrites the same file with class "@" and reloads it into the same q.
    ListFilePages pages = kPages;
    pages.classCode = "@";
    pages.structureNumber = number;
    pages.classDescription = "pyridine";
    writeLines(path, listFileLines(q, pages, kHeader));
    ASSERT_EQ(loadListFile(q, path, ListLoadMode::Reload, o.dialogs, reading), ListLoadResult::Loaded);
    EXPECT_EQ(reading.pages.classCode, kept ? "@" : "");
    EXPECT_EQ(reading.pages.structureNumber, kept ? number : 0);
    EXPECT_EQ(reading.unknownStructure, !kept);
  }
}

TEST(ListFiles, ADamagedOrForeignFileIsRefusedAndChangesNothing) {
  Opened& o = fullDemo();
  specify(o, false);
  const std::string path = o.file("other.lst");
  const auto good = listFileLines(o.q, kPages, kHeader);
  auto otherTotal = good;
  otherTotal[3] = "OrvaleQuery contained 99999 experiments";
  auto otherEdition = good;
  otherEdition[3] = "Talvex contained " + std::to_string(o.state.ExperimentCount) + " experiments";
  auto damaged = good;
  damaged[12] = "garbage";
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {"cut short", {good.begin(), good.begin() + 14}, "is incomplete"},
      {"another database", otherTotal, "(experiment totals differ)"},
      {"the other edition", otherEdition, "written by another edition"},
      {"a damaged metal line", damaged, "is damaged"},
      {"not a list file", {"hello", "world"}, "is not an experiment list file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeLines(path, c.lines);
    const Snapshot before(o.q);
    o.dialogs.shown.clear();
    ListFileReading reading;
    // Both load modes must refuse, and the snapshot taken before must still match afterwards.
    for (const auto mode : {ListLoadMode::Reload, ListLoadMode::Merge})
      EXPECT_EQ(loadListFile(o.q, path, mode, o.dialogs, reading), ListLoadResult::Refused);
    EXPECT_TRUE(Snapshot(o.q) == before);
    ASSERT_FALSE(o.dialogs.shown.empty());
    EXPECT_NE(o.dialogs.shown.back().find(c.message), std::string::npos) << o.dialogs.shown.back();
    EXPECT_NE(o.dialogs.shown.back().find(path), std::string::npos) << "the file is named";
  }
  ListFileReading reading;
  // A file that does not exist is refused too.
  EXPECT_EQ(loadListFile(o.q, o.file("missing.lst"), ListLoadMode::Reload, o.dialogs, reading),
            ListLoadResult::Refused);
}

TEST(ListFiles, MergeJoinsListsOnceAndSortsInTheLastOrder) {
  Opened& o = fullDemo();
  auto& q = o.q;
  q.attach(o.state, o.database);
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 1, o.dialogs));
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  const auto glycine = q.experiments.entries;
  const std::string path = o.file("glycine.lst");
  // Written with default pages; only the experiment numbers matter for the merges below.
  writeLines(path, listFileLines(q, {}, kHeader));

  // Merging the same file adds nothing and says so once.
  o.dialogs.shown.clear();
  ListFileReading reading;
  // Every experiment in the file is already listed, so the count stays the same and the notice
  // appears once, not once per experiment.
  ASSERT_EQ(loadListFile(q, path, ListLoadMode::Merge, o.dialogs, reading), ListLoadResult::Loaded);
  EXPECT_EQ(q.experiments.count(), static_cast<int>(glycine.size()));
  EXPECT_EQ(std::count(o.dialogs.shown.begin(), o.dialogs.shown.end(),
                       "Some or all of the experiments were in the existing list"),
            1);

  // Merging alanine's list into glycine's: both ligands, every experiment once, sorted by metal first.
  q.attach(o.state, o.database);
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 2, o.dialogs));
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  const int alanine = q.experiments.count();
  // The merged list is sorted by LastSortOrder. Order 2's key starts with the metal number, which
  // the loop below checks.
  q.LastSortOrder = 2;
  ASSERT_EQ(loadListFile(q, path, ListLoadMode::Merge, o.dialogs, reading), ListLoadResult::Loaded);
  EXPECT_EQ(q.experiments.count(), alanine + static_cast<int>(glycine.size()));
  EXPECT_EQ(q.ligands.entries(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(q.experiments.ListOrder, 2);
  for (int i = 2; i <= q.experiments.count(); ++i)
    ASSERT_LE(std::stoi(o.field(q.experiments.entry(i - 1), "METALNUM")),
              std::stoi(o.field(q.experiments.entry(i), "METALNUM")));
}

TEST(ListSort, EveryOrderHoldsAndTheWorkFilesGo) {
  Opened& o = fullDemo();
  auto& q = o.q;
  q.attach(o.state, o.database);
  // AnyMetalIon with twelve ligands gives a list of more than 50 experiments, enough to exercise
  // every order.
  q.AnyMetalIon = true;
  for (std::int32_t l = 1; l <= 12; ++l) static_cast<void>(spec::addLigandRecord(q, o.database, l, o.dialogs));
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  const auto unsorted = q.experiments.entries;
  ASSERT_GT(unsorted.size(), 50u);
  // The sort key of each order over the stored fields, compared as text as the index does.
  const auto key = [&](std::int32_t e, int order) {
    const std::string lig = o.field(e, "LIGANDID"), met = o.field(e, "METALNUM");
    // Left padding to 4 and 3 columns makes text order equal numeric order, so ligand 7 becomes "
    // 7" and sorts before "  12".
    std::string l(4 - lig.size(), ' '), m(3 - met.size(), ' ');
    l += lig, m += met;
    std::string in = o.field(e, "REFIN");
    in.resize(3, ' ');
    // The year part is descendKey of REFYR followed by REFIN padded to 3 columns.
    const std::string year = xbase::descendKey(o.field(e, "REFYR")) + in;
    // Orders 1 to 5 are compound keys: 1 ligand-metal-year, 2 metal-ligand-year, 3 ligand-year, 4
    // year-ligand-metal, 5 year-metal-ligand. Order 6 is checked separately.
    switch (order) {
      case 1: return l + m + year;
      case 2: return m + l + year;
      case 3: return l + year;
      case 4: return year + l + m;
      case 5: return year + m + l;
    }
    return std::string();
  };
  for (int order = 1; order <= 6; ++order) {
    SCOPED_TRACE(order);
    // Each order starts from the unsorted list with ListOrder 0, so the sort is not refused as
    // already done.
    q.experiments.entries = unsorted;
    q.experiments.ListOrder = 0;
    ASSERT_EQ(sortExperimentList(q, order, o.dialogs), SortResult::Sorted);
    EXPECT_EQ(q.experiments.ListOrder, order);
    EXPECT_EQ(q.LastSortOrder, order);
    auto sorted = q.experiments.entries, expected = unsorted;
    // Comparing both copies sorted by number shows the sort only reorders, never adds or drops.
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sorted, expected) << "the same experiments";
    for (int i = 2; i <= q.experiments.count(); ++i) {
      const std::int32_t a = q.experiments.entry(i - 1), b = q.experiments.entry(i);
      if (order < 6) {
        ASSERT_LE(key(a, order), key(b, order)) << i;
        continue;
      }
      // Descending log K1, blanks last.
      double ka = -999.999, kb = -999.999;
      if (!o.field(a, "K1VAL").empty()) spec::readPlainNumber(spec::CleanConstantText(o.field(a, "K1VAL")), ka);
      if (!o.field(b, "K1VAL").empty()) spec::readPlainNumber(spec::CleanConstantText(o.field(b, "K1VAL")), kb);
      ASSERT_GE(ka, kb) << i;
    }
    // Work files are deleted after each sort.
    EXPECT_FALSE(fs::exists(o.start / "sortlist.dbf"));
    EXPECT_FALSE(fs::exists(o.start / "Ind_Sort.nsx"));
  }
  o.dialogs.shown.clear();
  // Sorting again by order 6 is refused as already in order, and order 7 is out of range. Each
  // refusal shows its own message.
  EXPECT_EQ(sortExperimentList(q, 6, o.dialogs), SortResult::Refused);
  EXPECT_EQ(sortExperimentList(q, 7, o.dialogs), SortResult::Refused);
  EXPECT_EQ(o.dialogs.shown, (std::vector<std::string>{kAlreadyInOrderText, kSortOrderInvalidText}));
}

TEST(ListSort, AListOfMoreThanAThousandAsksFirst) {
  Opened big(Edition::Full, demodb::syntheticData(5, demodb::syntheticSizeFor(3000), testsupport::demoData().ligands),
             "orvale-lists-big");
  auto& q = big.q;
  // 1001 experiments, one more than the largest list that sorts without asking.
  for (std::int32_t e = 1; e <= 1001; ++e) q.experiments.entries.push_back(e);
  const auto before = q.experiments.entries;
  // Answering no refuses the sort but LastSortOrder is still updated.
  big.dialogs.answerNo();
  q.LastSortOrder = 1;
  EXPECT_EQ(sortExperimentList(q, 2, big.dialogs), SortResult::Refused);
  EXPECT_EQ(q.experiments.entries, before);
  EXPECT_EQ(big.dialogs.asked, std::vector<std::string>{kLongSortQuestion});
  EXPECT_EQ(q.LastSortOrder, 2) << "the order is recorded when chosen, sorted or not";
  big.dialogs.answerYes();
  EXPECT_EQ(sortExperimentList(q, 2, big.dialogs), SortResult::Sorted);
  EXPECT_EQ(q.experiments.count(), 1001);
  // Back at 1000 the sort runs without asking, so the count of questions stays at 2.
  q.experiments.entries.pop_back();  // 1000: no question
  q.experiments.ListOrder = 0;
  EXPECT_EQ(sortExperimentList(q, 1, big.dialogs), SortResult::Sorted);
  EXPECT_EQ(big.dialogs.asked.size(), 2u);
}

TEST(ListSort, AFolderThatCannotBeWrittenAsksForAnother) {
  Opened& o = fullDemo();
  auto& q = o.q;
  q.attach(o.state, o.database);
  q.experiments.entries = {5, 1, 3};
  // A folder no one can write in, root included: a path below a plain file.
  const fs::path readOnly = o.start / "cdrom";
  // A plain file where a folder is expected, so nothing can be created below it.
  std::ofstream(readOnly) << "a file, not a folder";
  const std::string workPath = o.state.WorkPath;
  o.state.WorkPath = readOnly.string() + "/";
  std::vector<std::string> offered;
  // The first call returns an existing folder and later calls return an empty path, which cancels
  // the sort.
  const auto chooser = [&](const std::string& folder) {
    offered.push_back(folder);
    return offered.size() == 1 ? (o.start / "elsewhere").string() : std::string();
  };
  fs::create_directories(o.start / "elsewhere");
  EXPECT_EQ(sortExperimentList(q, 4, o.dialogs, chooser), SortResult::Sorted);
  EXPECT_EQ(offered.size(), 1u);
  EXPECT_EQ(o.dialogs.shown.back(), kWriteProtectedSortText);
  // Work files are also removed from the folder chosen instead.
  EXPECT_FALSE(fs::exists(o.start / "elsewhere" / "sortlist.dbf"));
  q.experiments.ListOrder = 0;
  // With ListOrder reset, an empty choice, or no chooser at all, cancels the sort.
  EXPECT_EQ(sortExperimentList(q, 4, o.dialogs, chooser), SortResult::Cancelled);
  EXPECT_EQ(sortExperimentList(q, 4, o.dialogs), SortResult::Cancelled);
  // WorkPath is restored because the Opened object is shared with other tests.
  o.state.WorkPath = workPath;
}

TEST(ListProtonate, AddsHydrogenAndTheListsReferencesThenMatchesAgain) {
  Opened& o = fullDemo();
  auto& q = o.q;
  q.attach(o.state, o.database);
  ASSERT_TRUE(spec::addLigandRecord(q, o.database, 1, o.dialogs));
  ASSERT_TRUE(spec::addMetalRecord(q, o.database, 20));  // Cu++
  q.metals.summaryText = "List contains 1 metal";
  q.updateAllEmpty();
  ASSERT_EQ(runMatcher(q, o.dialogs), MatchResult::Complete);
  std::vector<std::string> copperReferences;
  // Each Cu++ experiment's reference as year plus initials, for comparison after protonation.
  for (const auto e : q.experiments.entries) copperReferences.push_back(o.field(e, "REFYR") + o.field(e, "REFIN"));

  ASSERT_EQ(protonateExperimentList(q, o.dialogs), ProtonateResult::Protonated);
  // Protonation adds metal 0 ahead of 20 and appends a note to the metal page text.
  EXPECT_EQ(q.metals.entries(), (std::vector<std::int32_t>{0, 20}));
  EXPECT_EQ(q.metals.summaryText, "List contains 1 metal plus H+ for protonation");
  // Every copper experiment's reference is listed, and the new list has
  // glycine's H+ constants from those references.
  EXPECT_FALSE(q.references.empty());
  for (const auto& shortRef : copperReferences) {
    bool listed = false;
    for (const auto r : q.references.entries()) {
      o.database.references.go(r);
      listed = listed || std::string(textkit::trimBlanks(o.database.references.field("SHRFYR"))) +
                                 std::string(textkit::trimBlanks(o.database.references.field("SHRFIN"))) ==
                             shortRef;
    }
    EXPECT_TRUE(listed) << shortRef;
  }
  // At least one experiment in the new list has metal number 0.
  EXPECT_TRUE(std::any_of(q.experiments.entries.begin(), q.experiments.entries.end(),
                          [&](std::int32_t e) { return o.field(e, "METALNUM") == "0"; }));
  // The rematched list is left in the last sort order.
  EXPECT_EQ(q.experiments.ListOrder, q.LastSortOrder);

  o.dialogs.shown.clear();
  // A second protonation is not needed and shows only that notice.
  EXPECT_EQ(protonateExperimentList(q, o.dialogs), ProtonateResult::NotNeeded);
  EXPECT_EQ(o.dialogs.shown, std::vector<std::string>{kProtonationNotNecessaryText});
}
