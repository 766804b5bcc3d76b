// Matching on small databases made in the test: strategies, record tests,
// order, year window, capacity, stopping, the prediction texts and the
// summary, and the list commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/match/Prf_Code.h"

namespace fs = std::filesystem;
namespace mk = talvex::demodb;
using namespace talvex;
using talvex::db::Edition;
using talvex::match::MatchResult;
using talvex::match::Strategy;
using talvex::spec::ListKind;

namespace {

// Every experiment gets method 'A', concentration "0.1" and calibration 'C', so only ligand,
// metal, reference, medium, constant, temperature and the mini flag vary between records, and
// those are what the tests filter on.
mk::Experiment exp(int ligand, int metal, const char* year, const char* initials, char medium = 'A',
                   const char* k1 = "", const char* temp = "25", bool mini = true) {
  mk::Experiment e;
  e.ligand = ligand;
  e.metal = metal;
  e.year = year;
  e.initials = initials;
  e.method = 'A';
  e.medium = medium;
  e.temp = temp;
  e.conc = "0.1";
  e.calib = 'C';
  e.k1 = k1;
  e.mini = mini;
  return e;
}

// Ligands 1-3 small (3 cited by nothing); ligand 4 has 4999 experiments with
// metal 2 and one with metal 3. Experiment record numbers follow the order
// below (from 1).
mk::Dataset fixture() {
  // The demo data are read only for their metal table, so metal numbers and names, such as those
  // in the summary, come from there; ligands, references and experiments are all built here.
  mk::Dataset demo;
  std::string error;
  EXPECT_TRUE(mk::readDemoData(ORVALE_DEMO_DATA_DIR, demo, error)) << error;
  mk::Dataset d;
  d.metals = demo.metals;
  // Each call appends one ligand, so ligand record numbers follow the four calls below: Gly 1, Ala
  // 2, Xyz 3, Big 4.
  const auto ligand = [&](const char* sh, const char* name, bool mini) {
    mk::Ligand l;
    l.key = sh;
    l.shortName = sh;
    l.fullName = name;
    l.acidForm = "HL";
    l.empForm = "C2H5NO2";
    l.mini = mini;
    d.ligands.push_back(l);
  };
  ligand("Gly", "glycine", true);
  ligand("Ala", "alanine", true);
  ligand("Xyz", "unused ligand", true);
  ligand("Big", "many experiments", false);
  // Each reference's year and initials pair with the experiments' year and initials; 1993ZZa falls
  // between 1990 and 1995, inside the window those two references make.
  for (auto [y, i] : {std::pair{"2001", "ABa"}, {"1995", "CDa"}, {"1993", "ZZa"}, {"1990", "EFa"}, {"1985", "GHa"}})
    d.references.push_back({y, i, "J. Test Chem., 1, 1", {"Author A."}});
  auto& e = d.experiments;
  // Ligand 1's only metal-0 experiment: the prediction counts it as hydrogen/deuterium, the
  // any-metal search leaves it out, and its year 2001 puts it outside a 1990-1995 window.
  e.push_back(exp(1, 0, "2001", "ABa", 'A', "9.78"));                                             // 1
  e.push_back(exp(1, 2, "1990", "EFa", 'H', "4.50"));                                             // 2
  e.push_back(exp(1, 2, "1995", "CDa", 'I', "4.50"));                                             // 3
  // K1 4.51 differs from record 2's 4.50 only in the second decimal, so the exact search for 4.5
  // must leave it out.
  e.push_back(exp(1, 5, "1990", "EFa", 'B', "4.51"));                                             // 4
  e.push_back(exp(1, 5, "1985", "GHa", 'L', "3.0"));                                              // 5
  e.push_back(exp(2, 2, "1995", "CDa", 'A', "4.50"));                                             // 6
  e.push_back(exp(2, 5, "2001", "ABa", 'E', "2.0"));                                              // 7
  e.push_back(exp(2, 0, "1990", "EFa", 'C', "9.8"));                                              // 8
  e.push_back(exp(1, 3, "1993", "ZZa", 'D', "1.0"));                                              // 9
  // K1 4.4 is the other near miss for the constant 4.5.
  e.push_back(exp(2, 2, "1993", "ZZa", 'G', "4.4"));                                              // 10
  // The only experiment at temperature 30, so adding that temperature to the K1 4.50 search
  // narrows four matches to this one.
  e.push_back(exp(2, 5, "2001", "ABa", 'F', "4.50", "30"));                                       // 11
  // These 4999 records, marked not mini, fill the list exactly for ligand 4 with metal 2; record
  // 5011 then brings metals 2 and 3 together to 5000.
  for (int n = 0; n < 4999; ++n) e.push_back(exp(4, 2, "1985", "GHa", 'K', "1.5", "25", false));  // 12..5010
  e.push_back(exp(4, 3, "1985", "GHa", 'K', "1.5", "25", false));                                 // 5011
  return d;
}

// Both editions written and opened once for the whole binary.
struct Databases {
  // Per-process scratch directory holding both databases and the ini file.
  fs::path start;
  mk::Dataset full;
  // Index 0 is the full edition and index 1 the mini edition, the same mapping open() uses.
  session::StartupState state[2];
  db::Database db[2];
  platform::SilentDialogs silent;

  Databases() {
    // The process id keeps parallel runs of this binary from sharing a directory; removing first
    // clears anything left by an earlier run with the same id.
    start = fs::temp_directory_path() / ("orvale-match-" + std::to_string(::getpid()));
    fs::remove_all(start);
    fs::create_directories(start);
    full = fixture();
    const mk::Dataset mini = mk::miniSubset(full);
    std::string error;
    mk::WriteOptions fo;
    fo.withStructures = false;
    EXPECT_TRUE(mk::writeDatabase(full, (start / "OrvaleQuery").string(), fo, error)) << error;
    mk::WriteOptions mo;
    mo.edition = Edition::Mini;
    mo.withStructures = false;
    // Besides the mini subset, the writer is given the full dataset by pointer; full is a member,
    // so it is alive throughout the call.
    mo.fullForCrossReference = &full;
    EXPECT_TRUE(mk::writeDatabase(mini, (start / "Talvex").string(), mo, error)) << error;
    for (int i = 0; i < 2; ++i) {
      const Edition e = i == 0 ? Edition::Full : Edition::Mini;
      db::SilentIndexProgress progress;
      // Both editions start from the same directory, joined with a trailing separator, and each
      // must report Ready.
      session::initStartup(state[i], e, start.string() + "/", "help", (start / "norwell.ini").string(), silent);
      EXPECT_EQ(session::useDatabase(state[i], db[i], progress, silent, session::SystemLocale{}),
                session::UseDatabaseResult::Ready);
    }
  }
  ~Databases() {
    // The tables are closed before their directory is removed.
    for (auto& d : db) d.closeAll();
    fs::remove_all(start);
  }
};

// A function-local static: built on the first test that needs it and destroyed at program exit, so
// the databases are written once per binary, not per test.
Databases& databases() {
  static Databases d;
  return d;
}

class MatchTest : public ::testing::Test {
 protected:
  // Replaces the query state with a fresh one attached to the chosen edition, dropping every
  // specification and list; tests call it mid-way to start again.
  void open(Edition e) {
    Databases& d = databases();
    const int i = e == Edition::Full ? 0 : 1;
    q = std::make_unique<QueryState>();
    q->attach(d.state[i], d.db[i]);
  }
  void SetUp() override { open(Edition::Full); }

  void ligands(std::initializer_list<int> records) {
    // Adds by ligand record number; the spec text is set once all records are in.
    for (int r : records) ASSERT_TRUE(spec::addLigandRecord(*q, *q->database, r, dialogs)) << r;
    q->ligands.SpecText = "  by number";
  }
  void metals(std::initializer_list<int> numbers) {
    for (int m : numbers) ASSERT_TRUE(spec::addMetalRecord(*q, *q->database, m));
  }
  // References by short reference; the table holds them newest first.
  void references(std::initializer_list<const char*> shortRefs) {
    // Finds each record by scanning all of them and comparing year plus initials; a short
    // reference that matches no record adds nothing and raises no failure.
    xbase::Table& t = q->database->references;
    for (const char* s : shortRefs)
      for (int r = 1; r <= t.recordCount(); ++r) {
        t.go(r);
        if (t.field("SHRFYR") + t.field("SHRFIN") == s) {
          ASSERT_TRUE(spec::addReferenceRecord(*q, *q->database, r, dialogs));
        }
      }
  }
  void details(const spec::DetailsPage& page) {
    // detailsPageLeft takes the page by non-const reference, so a copy is passed and the caller's
    // page can be edited and submitted again, as the medium and constant tests do.
    spec::DetailsPage p = page;
    ASSERT_TRUE(match::detailsPageLeft(*q, p));
  }
  // A copy of the list's record numbers, in list order.
  std::vector<std::int32_t> list() const { return q->experiments.entries; }

  std::unique_ptr<QueryState> q;
  platform::ScriptedDialogs dialogs;
};

TEST_F(MatchTest, OneLigandWithAnyMetalIon) {
  ligands({1});
  q->AnyMetalIon = true;
  // runMatcher writes the strategy it chose here.
  Strategy s{};
  EXPECT_EQ(match::runMatcher(*q, dialogs, &s), MatchResult::Complete);
  EXPECT_EQ(s, Strategy::LigandsAnyMetal);
  // Metal numbers above 1 only, in ligand + metal order.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{2, 3, 9, 4, 5}));
  EXPECT_EQ(q->experiments.ListOrder, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MatchTest, LigandsMetalsReferencesInOrderWithinTheYearWindow) {
  // Given out of order, to show the list follows record numbers: ligand 1 before 2, metal 2 before
  // 5. Records 5, 7, 10 and 11 fail the reference list, leaving 2, 3, 4 and 6.
  ligands({2, 1});
  metals({5, 2});
  references({"1995CDa", "1990EFa"});
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Complete);
  // Ligand, metal, newest year first; 1993ZZa lies in the window but is not listed.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{3, 2, 4, 6}));
  // The window spans the earliest and latest specified references, 1990 and 1995.
  EXPECT_EQ(q->MatchYearLow, 1990);
  EXPECT_EQ(q->MatchYearHigh, 1995);
  EXPECT_EQ(q->SpecSummary.rfind("Experiment list contains 4 experiments for \r\n 2 ligands : Gly, Ala\r\n"
                                 " 2 metals : Li+, Rb+\r\n 2 references : 1995CDa, 1990EFa\r\n",
                                 0),
            0u)
      << q->SpecSummary;

  // References alone drive the reference index, in the reference list's order.
  open(Edition::Full);
  references({"1995CDa", "1990EFa"});
  Strategy s{};
  match::runMatcher(*q, dialogs, &s);
  EXPECT_EQ(s, Strategy::References);
  // Trace: 1995CDa gives 3 and 6, then 1990EFa gives 2, 4 and 8; record 8's metal 0 stays, since
  // no metal was specified.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{3, 6, 2, 4, 8}));
}

TEST_F(MatchTest, AnyAqueousMediumInTheFullEdition) {
  spec::DetailsPage p;
  // Entry 13 stands for any aqueous medium, which no single medium index covers, so every record
  // is scanned.
  p.mediumEntry = 13;
  details(p);
  Strategy s{};
  match::runMatcher(*q, dialogs, &s);
  EXPECT_EQ(s, Strategy::FullScan);
  // Media A-H pass; I, K and L do not.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{1, 2, 4, 6, 7, 8, 9, 10, 11}));

  // A single medium uses its index.
  p.mediumEntry = 5;  // E
  details(p);
  match::runMatcher(*q, dialogs, &s);
  EXPECT_EQ(s, Strategy::Medium);
  EXPECT_EQ(list(), (std::vector<std::int32_t>{7}));
}

TEST_F(MatchTest, ConstantRangeWithEqualEndsSeeksTwoDecimals) {
  spec::DetailsPage p;
  p.constantName = 1;
  p.constKind = spec::RangeKind::Exact;
  p.loConstText = "4.5";
  details(p);
  Strategy s{};
  match::runMatcher(*q, dialogs, &s);
  EXPECT_EQ(s, Strategy::Constant);
  std::vector<std::int32_t> got = list();
  // Sorted before comparing, since the order the constant search yields is not what is checked.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::int32_t>{2, 3, 6, 11}));

  // Combined with a temperature the constant still drives; the record test adds the rest.
  p.tempKind = spec::RangeKind::Exact;
  p.loTempText = "30";
  details(p);
  match::runMatcher(*q, dialogs, &s);
  EXPECT_EQ(s, Strategy::Constant);
  EXPECT_EQ(list(), (std::vector<std::int32_t>{11}));
}

TEST_F(MatchTest, TheListHoldsAtMost4999AndThePredictionSaysSo) {
  // Ligand 4 with metal 2 predicts exactly 4999, the capacity, so the over-capacity note is
  // absent.
  ligands({4});
  metals({2});
  match::refreshSummary(*q);
  EXPECT_EQ(q->prediction.PredictedCount, 4999);
  EXPECT_NE(q->SpecSummary.find("\r\nThe list for these specifications will contain 4999 experiments "),
            std::string::npos)
      << q->SpecSummary;
  EXPECT_EQ(q->SpecSummary.find("(but you cannot have more than"), std::string::npos);

  // Adding metal 3 brings in record 5011, making 5000.
  metals({3});
  match::refreshSummary(*q);
  EXPECT_EQ(q->prediction.PredictedCount, 5000);
  EXPECT_NE(q->SpecSummary.find("\r\n (but you cannot have more than 4999 experiments in the list)"), std::string::npos)
      << q->SpecSummary;

  // Full means the list filled: records 12-5010 are stored, 5011 is refused and one message is
  // shown.
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Full);
  EXPECT_EQ(q->experiments.count(), 4999);
  EXPECT_FALSE(q->experiments.contains(5011)) << "the 5000th is never stored";
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                               "The experiment list is full - you cannot have more than 4999 experiments in the list"});
}

TEST_F(MatchTest, AStoppedMatchKeepsWhatItFound) {
  ligands({4});
  q->AnyMetalIon = true;
  // yields counts the dialogs' yield calls and onYield runs at each, which lets the test act while
  // the match is still running.
  dialogs.yields = 0;
  dialogs.onYield = [&] {
    // At the fifth yield the match is under way, so each call that would change the specifications
    // or the list must refuse, and the single ligand stays.
    if (dialogs.yields == 5) {
      // Everything that would change what the matcher walks is refused.
      EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Busy);
      EXPECT_FALSE(spec::clearAllSpecifications(*q, dialogs));
      EXPECT_FALSE(spec::applyListOperation(*q, ListKind::Ligand, spec::ListOperation::ClearSpecification, dialogs));
      EXPECT_FALSE(spec::applyListOperation(*q, ListKind::Ligand, spec::ListOperation::RejectNonHighlighted, dialogs));
      EXPECT_FALSE(spec::clearDetails(*q));
      EXPECT_FALSE(match::cancelExperimentList(*q, dialogs));
      EXPECT_EQ(q->ligands.count(), 1);
    }
    // Setting the stop flag at the tenth yield ends the match, keeping the ten experiments found
    // by then.
    if (dialogs.yields == 10) q->MatchStopRequested = true;
  };
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Stopped);
  EXPECT_EQ(q->experiments.count(), 10);
  // busy is cleared once the stopped match returns, so the list commands below are offered again.
  EXPECT_FALSE(q->busy);
  EXPECT_EQ(q->SpecSummary.rfind("Experiment list contains 10 experiments for ", 0), 0u);
  const match::ListCommands c = match::listCommands(*q);
  EXPECT_TRUE(c.FullDisplay && c.CondensedDisplay && c.SaveExperimentList && c.CancelExperimentList &&
              c.ExperimentDataToPrinter && c.SortExperimentList && c.ProtonateExperimentList);

  // Cancelling asks, keeps the specifications and says so.
  dialogs.answerYes();
  EXPECT_TRUE(match::cancelExperimentList(*q, dialogs));
  EXPECT_TRUE(q->experiments.empty());
  EXPECT_EQ(dialogs.shown.back(),
            "This has not cleared the specifications, so if you do not want to use them, click on Clear All "
            "Specifications now, or clear them individually");
  const match::ListCommands e = match::listCommands(*q);
  EXPECT_TRUE(e.MatchSpecifications && e.ReloadExperimentList && e.CancelListAllSpecifications);
  EXPECT_FALSE(e.FullDisplay || e.SaveExperimentList || e.CancelExperimentList || e.SortExperimentList);
}

TEST_F(MatchTest, NothingToMatch) {
  // With nothing specified the match is refused with a request for a specification, and the match
  // command is disabled.
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::NoSpecification);
  EXPECT_EQ(dialogs.shown.back(),
            "You must specify either ligands or metals or references or experimental details first\r\n");
  EXPECT_FALSE(match::listCommands(*q).MatchSpecifications);

  // A year range alone is no specification: it gets a different message and leaves the list empty.
  q->yearRange = {true, 1990, 1995, "1990-1995"};
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::NoSpecification);
  EXPECT_EQ(dialogs.shown.back(), "You have no specification to match !");
  EXPECT_TRUE(q->experiments.empty());

  // A year range applies to what else is specified.
  ligands({1});
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Complete);
  // Trace: of ligand 1's records, 1 (2001) and 5 (1985) fall outside 1990-1995.
  EXPECT_EQ(list(), (std::vector<std::int32_t>{2, 3, 9, 4}));
}

TEST_F(MatchTest, EmptyResultAndPredictionTexts) {
  ligands({2});
  // Ligand 2 has no experiment with metal 3, so the prediction already knows the list would be
  // empty.
  metals({3});
  match::refreshSummary(*q);
  EXPECT_NE(q->SpecSummary.find("\r\nThe experiment list for these specifications would be empty !\r\n"),
            std::string::npos);
  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Empty);
  EXPECT_EQ(dialogs.shown.back(), "No experiments match this specification");

  open(Edition::Full);
  ligands({1});
  match::refreshSummary(*q);
  // Ligand 1 has six experiments: record 1 with metal 0 counts as hydrogen/deuterium, records 2,
  // 3, 4, 5 and 9 as metal ions.
  EXPECT_NE(q->SpecSummary.find("will contain 6 experiments  (1 for hydrogen/deuterium and 5 for metal ions)\r\n"),
            std::string::npos)
      << q->SpecSummary;

  open(Edition::Full);
  // A reference alone gives the prediction no count to use, so it says the length cannot be
  // predicted.
  references({"2001ABa"});
  match::refreshSummary(*q);
  EXPECT_NE(q->SpecSummary.find("The length of the experiment list for these specifications cannot be predicted"),
            std::string::npos);
}

TEST_F(MatchTest, MiniEditionCountsTheFullDatabase) {
  open(Edition::Mini);
  ligands({1});
  match::refreshSummary(*q);
  // The mini edition also reports the full database's count for the ligand list.
  EXPECT_EQ(q->prediction.FullDatabaseCount, 6);
  EXPECT_NE(q->SpecSummary.find("\r\n (with Orvale, there are currently 6 matching experiments\r\n      for this "
                                "ligand/metal list)"),
            std::string::npos)
      << q->SpecSummary;
  EXPECT_EQ(q->SpecSummary.find("references"), std::string::npos);

  // The mini edition adds an uncited ligand without highlighting it.
  EXPECT_TRUE(spec::addLigandRecord(*q, *q->database, 3, dialogs));
  EXPECT_TRUE(q->ligands.highlighted(1));
  EXPECT_FALSE(q->ligands.highlighted(2));

  EXPECT_EQ(match::matchSpecifications(*q, dialogs), MatchResult::Complete);
  // Ligand 3 adds nothing to ligand 1's six experiments.
  EXPECT_EQ(q->experiments.count(), 6);
  const match::ListCommands c = match::listCommands(*q);
  // The mini edition hides sorting and protonation even with a list present.
  EXPECT_FALSE(c.SortVisible || c.ProtonateVisible || c.SortExperimentList);
}

}  // namespace
