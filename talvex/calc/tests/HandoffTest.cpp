#include "talvex/calc/Handoff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/OpenedDatabase.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/session/UseDatabase.h"

namespace talvex::calc {
namespace {

namespace fs = std::filesystem;
using db::Edition;

// The demo databases of both editions, written and opened once.
struct Databases {
  fs::path start;
  session::StartupState state[2];
  db::Database database[2];
  platform::SilentDialogs silent;
  Databases() {
    start = fs::temp_directory_path() / ("orvale-handoff-" + std::to_string(::getpid()));
    fs::remove_all(start);
    const auto& demo = testsupport::demoData();
    std::string error;
    demodb::WriteOptions mini;
    mini.edition = Edition::Mini;
    mini.fullForCrossReference = &demo;
    EXPECT_TRUE(demodb::writeDatabase(demo, (start / "OrvaleQuery").string(), {}, error)) << error;
    EXPECT_TRUE(demodb::writeDatabase(demodb::miniSubset(demo), (start / "Talvex").string(), mini, error)) << error;
    for (int i = 0; i < 2; ++i) {
      db::SilentIndexProgress progress;
      session::initStartup(state[i], i == 0 ? Edition::Full : Edition::Mini, start.string() + "/", "help",
                           (start / "norwell.ini").string(), silent);
      EXPECT_EQ(session::useDatabase(state[i], database[i], progress, silent, {}), session::UseDatabaseResult::Ready);
    }
  }
  ~Databases() {
    for (auto& d : database) d.closeAll();
    fs::remove_all(start);
  }
};

db::Database& database(Edition e) {
  static Databases d;
  return d.database[e == Edition::Full ? 0 : 1];
}

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

struct Case {
  const char* name;
  Edition edition;
  int record;
  std::size_t lines;
  const char* metal;          // first block's MFORM, trimmed
  const char* k1;             // first block's cleaned K1VAL
  const char* b2;             // first block's B2VAL, trimmed
  const char* protonationK1;  // second block's K1, or null
  bool message;
};

TEST(Handoff, BlocksOfProtonationAndMetalExperimentsInBothEditions) {
  // Full edition (records as in data/demo/experiments.tsv): 1 glycine/H+
  // 1958DGa; 11 glycine/metal 20 1993SKa, whose reference also measured H+
  // (record 3); 12 glycine/metal 20 1945CWa, no H+ from 1945CWa; 10
  // glycine/D+ 1970PBa counts as a metal experiment; 15 (1947MMa) and 35
  // (1953KLa) with marked constants and no H+ from their references. Mini edition: record 3 is glycine/metal 20
  // 1993SKa, and the ligand's first protonation experiment (record 1, 1958DGa) goes with it.
  const Case cases[] = {
      {"protonation", Edition::Full, 1, 11, "H+", "9.78", "12.13", nullptr, false},
      {"same reference", Edition::Full, 11, 20, "Cu++", "8.19", "15.16", "9.57", false},
      {"no same reference", Edition::Full, 12, 11, "Cu++", "10.16", "18.63", nullptr, true},
      {"deuterium", Edition::Full, 10, 11, "D+", "10.14", "12.99", nullptr, true},
      {"questioned constant", Edition::Full, 15, 11, "Cu++", "8.3", "", nullptr, true},
      {"approximate constant", Edition::Full, 35, 11, "", "10", "", nullptr, true},
      {"mini: the first protonation", Edition::Mini, 3, 20, "Cu++", "8.19", "15.16", "9.78", false},
  };
  for (const Case& c : cases) {
    platform::ScriptedDialogs dialogs;
    HandoffBlock block;
    std::string error;
    ASSERT_TRUE(buildHandoffBlock(database(c.edition), c.record, dialogs, block, error)) << c.name << error;
    ASSERT_EQ(block.lines.size(), c.lines) << c.name;
    EXPECT_EQ(block.lines[0], c.edition == Edition::Full ? "FullOrvale" : "MiniOrvale") << c.name;
    EXPECT_EQ(trimmed(block.lines[1]), "2-aminoethanoic acid  glycine") << c.name;
    EXPECT_EQ(block.lines[1].size(), 75u) << c.name;
    if (*c.metal) {
      EXPECT_EQ(trimmed(block.lines[2]), c.metal) << c.name;
    }
    EXPECT_EQ(block.lines[3], c.k1) << c.name;
    EXPECT_EQ(trimmed(block.lines[4]), c.b2) << c.name;
    EXPECT_EQ(block.lines[4].size(), 6u) << c.name;  // as stored, padded to the field
    EXPECT_EQ(block.lines[9].front(), ' ') << c.name;
    EXPECT_EQ(block.lines[9].back(), ' ') << c.name;
    if (c.protonationK1) {
      EXPECT_EQ(trimmed(block.lines[11]), "H+") << c.name;
      EXPECT_EQ(block.lines[12], c.protonationK1) << c.name;
    }
    EXPECT_EQ(block.protonationFound, c.lines == 20) << c.name;
    EXPECT_EQ(dialogs.shown, c.message ? std::vector<std::string>{kNoProtonationText} : std::vector<std::string>{})
        << c.name;
    // The tables are back on the experiment.
    EXPECT_EQ(database(c.edition).experiments.recNo(), c.record) << c.name;
    EXPECT_EQ(database(c.edition).experiments.order(), 0) << c.name;
  }
}

TEST(Handoff, TextEndsEveryLineWithCrLfAndAMissingRecordIsRefused) {
  platform::ScriptedDialogs dialogs;
  HandoffBlock block;
  std::string error;
  ASSERT_TRUE(buildHandoffBlock(database(Edition::Full), 1, dialogs, block, error));
  const std::string text = block.text();
  EXPECT_EQ(text.substr(0, 12), "FullOrvale\r\n");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_LE(text.size(), 767u);  // the speciation program reads at most 767 characters
  EXPECT_FALSE(buildHandoffBlock(database(Edition::Full), 99999, dialogs, block, error));
  EXPECT_FALSE(error.empty());
}

// Metal experiments of a ligand named a hydroxide, with marked constants, and
// of glycine with a marked beta2; none has a protonation experiment. Metals of
// the fixture's own: 0 H+, 1 D+, 2 Cu++, 3 Fe+++.
demodb::Dataset hydroxideFixture() {
  demodb::Dataset d;
  d.metals = {{"H ", "H+"}, {"D ", "D+"}, {"Cu", "Cu++"}, {"Fe", "Fe+++"}};
  d.references.push_back({"2001", "ABa", "J. Test Chem., 1, 1", {"Author A."}});
  d.ligands = {testsupport::testLigand("OH", "Hydroxide ion", "HO"),
               testsupport::testLigand("Gly", "glycine", "C2H5NO2")};
  // Records 1 to 4.
  for (const auto& [ligand, metal, k1, b2] : {std::tuple{1, 2, "ca.6.3", ">11.8"}, std::tuple{1, 3, "11.0", ""},
                                              std::tuple{1, 3, "n.d.", "21.7-2"}, std::tuple{2, 2, "8.1", "ca.15"}}) {
    d.experiments.push_back(testsupport::testExperiment(ligand, metal, "2001", "ABa", k1, b2));
    d.experiments.back().comm1 = "hydrolysis";
  }
  return d;
}

TEST(Handoff, AHydroxideHandsOverCleanNumbersForItsHydroxoSpecies) {
  static testsupport::OpenedDatabase fixture("orvale-handoff-hydroxide", hydroxideFixture());
  struct Case {
    int record;
    const char* metal;  // line 3, trimmed
    const char* k1;     // line 4
    std::string b2;     // line 5, byte for byte
  };
  const Case cases[] = {
      {1, "Cu++", "6.3", "11.8"},    // marks cleaned from both constants
      {2, "Fe+++", "11.0", ""},      // no beta2
      {3, "Fe+++", "n.d.", "21.7"},  // not a number: left for the speciation program to refuse
      {4, "Cu++", "8.1", "ca.15 "},  // another ligand: beta2 as stored, padded to its field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    platform::ScriptedDialogs dialogs;
    HandoffBlock block;
    std::string error;
    ASSERT_TRUE(buildHandoffBlock(fixture.database, c.record, dialogs, block, error)) << error;
    ASSERT_EQ(block.lines.size(), 11u);
    EXPECT_EQ(trimmed(block.lines[1]), c.record < 4 ? "Hydroxide ion" : "glycine");
    EXPECT_EQ(trimmed(block.lines[2]), c.metal);
    EXPECT_EQ(block.lines[3], c.k1);
    EXPECT_EQ(block.lines[4], c.b2);
    EXPECT_EQ(block.lines[9], " hydrolysis" + std::string(66, ' ') + " ");  // the rest as stored
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNoProtonationText});
  }
}

}  // namespace
}  // namespace talvex::calc
