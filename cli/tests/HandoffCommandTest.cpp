// The speciation hand-off across both programs' code: the block "orvale
// handoff" prints (the query program's writer) read by the speciation
// program's start-up reader, with the constants arriving unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "OrvaleRunner.h"
#include "equivane/SpcFile.h"
#include "equivane/SpeciationProblem.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;

class HandoffCommand : public ::testing::Test {
 protected:
  // Runs once for the whole suite. It builds a full (not --tiny) database in a folder named after
  // the process id, so every test shares it. The folder is cleared first so makedb starts from an
  // empty path.
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-handoff-cli-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  // The prefix ends with a space so that each test can append its options directly.
  static std::string db() { return "handoff --db " + start_.string() + " "; }
  static inline fs::path start_;
};

// Returns entries 1 to n of a constant's coefficients and skips entry 0, so the result lines up
// with reactants[1..n]; with n = 3 it holds the coefficients for reactants 1, 2 and 3. The vector
// must hold at least n + 1 entries.
std::vector<int> coefficients(const equivane::FormationConstant& c, int n) {
  return std::vector<int>(c.coefficients.begin() + 1, c.coefficients.begin() + 1 + n);
}

TEST_F(HandoffCommand, AMetalExperimentArrivesWithItsProtonationConstants) {
  // Glycine with Cu++ (metal 20): the list's first is the 1993SKa experiment,
  // whose reference also gives glycine's protonation constants.
  const auto r = orvale(db() + "--ligand 1 --metal 20 --position 1");
  ASSERT_EQ(r.status, 0);
  // The block opens with its edition name and CR LF: "FullOrvale" is 10 characters and CR LF makes
  // 12.
  ASSERT_EQ(r.out.substr(0, 12), "FullOrvale\r\n");
  // readClipboardBlock fills this blank problem, so it must start fresh for each block read.
  equivane::SpeciationProblem p = equivane::newProblem();
  const auto outcome = equivane::readClipboardBlock(p, r.out);
  ASSERT_EQ(outcome.result, equivane::HandoffResult::Loaded) << outcome.message;
  EXPECT_EQ(p.title, "2-aminoethanoic acid  glycine");
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.reactants[1].name, "Cu++");
  EXPECT_EQ(p.reactants[2].name, "ligand");
  EXPECT_EQ(p.reactants[3].name, "hydrogen");
  ASSERT_EQ(p.nSpec, 4);
  // Each nu gives the coefficients of Cu++, ligand and hydrogen in reactant order. The first two
  // rows are the metal species ML and ML2; the last two are the protonation species LH and LH2
  // from the same reference.
  const struct {
    const char* lg;
    std::vector<int> nu;
  } expected[] = {{"8.19", {1, 1, 0}}, {"15.16", {1, 2, 0}}, {"9.57", {0, 1, 1}}, {"11.93", {0, 1, 2}}};
  // Constants are indexed from 1, like the reactants, so expected[j - 1] pairs with constant j.
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(p.constants[j].lgText, expected[j - 1].lg) << j;
    EXPECT_EQ(coefficients(p.constants[j], 3), expected[j - 1].nu) << j;
  }
}

TEST_F(HandoffCommand, AProtonationExperimentAndTheMiniEdition) {
  // Glycine's first protonation experiment: ligand and hydrogen, LH and LH2.
  auto r = orvale(db() + "--ligand 1 --metal 0 --position 1");
  ASSERT_EQ(r.status, 0);
  equivane::SpeciationProblem p = equivane::newProblem();
  ASSERT_EQ(equivane::readClipboardBlock(p, r.out).result, equivane::HandoffResult::Loaded);
  ASSERT_EQ(p.n, 2);
  EXPECT_EQ(p.reactants[1].name, "ligand");
  ASSERT_EQ(p.nSpec, 2);
  EXPECT_EQ(p.constants[1].lgText, "9.78");
  EXPECT_EQ(coefficients(p.constants[1], 2), (std::vector<int>{1, 1}));
  EXPECT_EQ(p.constants[2].lgText, "12.13");
  EXPECT_EQ(coefficients(p.constants[2], 2), (std::vector<int>{1, 2}));

  // The mini edition's header "MiniOrvale\r\n" is also 12 characters, so the same substring length
  // checks it.
  r = orvale(db() + "--edition mini --ligand 1 --metal 20 --position 1");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 12), "MiniOrvale\r\n");
  // p is reset because the second block must not be read into the problem left from the first.
  p = equivane::newProblem();
  ASSERT_EQ(equivane::readClipboardBlock(p, r.out).result, equivane::HandoffResult::Loaded);
  EXPECT_EQ(p.nSpec, 4);
}

TEST_F(HandoffCommand, BadInput) {
  EXPECT_EQ(orvale(db() + "--ligand 1 --metal 0").status, 2);                // no position
  EXPECT_EQ(orvale(db() + "--ligand 1 --metal 0 --position 99").status, 2);  // beyond the list
  EXPECT_EQ(orvale(db() + "--ligand 25 --metal 2 --position 1").status, 1);  // nothing matched
}

// The demo database's copper(II) hydroxide (ligand 61, metal 20): lg K1 6.05, lg beta2 11.80.
TEST_F(HandoffCommand, TheDemoHydroxideArrivesAsHydroxoSpecies) {
  const auto r = orvale(db() + "--ligand 61 --metal 20 --position 1");
  ASSERT_EQ(r.status, 0) << r.out;
  equivane::SpeciationProblem p = equivane::newProblem();
  ASSERT_EQ(equivane::readClipboardBlock(p, r.out).result, equivane::HandoffResult::Loaded);
  ASSERT_EQ(p.n, 2);
  EXPECT_EQ(p.reactants[1].name, "Cu++");
  // An empty string is the success result; lgValue is only compared after this call.
  ASSERT_EQ(equivane::establishValues(p), "");
  ASSERT_EQ(p.nSpec, 3);
  const std::vector<std::vector<int>> expected = {{1, -1}, {1, -2}, {0, -1}};
  // Hydroxo constants are shifted by lg Kw of -14 for each OH, for example 6.05 - 14.0 = -7.95 and
  // 11.80 - 28.0 = -16.2; water itself appears as H-1 with -14.0.
  const double lg[] = {6.05 - 14.0, 11.80 - 28.0, -14.0};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(coefficients(p.constants[j], 2), expected[j - 1]) << j;
    EXPECT_NEAR(p.constants[j].lgValue, lg[j - 1], 1e-9) << j;
  }
}

// This test is not part of the fixture: it writes its own one-experiment database, so its marked
// constants are the only input.
TEST(HandoffHydroxide, ArrivesAsHydroxoSpeciesWithHydrogenAsTheReactant) {
  // One metal hydroxide experiment with marked constants: lg K1 "ca. 6.3"
  // and lg beta2 ">11.8" of Cu + OH and Cu + 2 OH.
  const fs::path start = fs::temp_directory_path() / ("orvale-handoff-hydroxide-" + std::to_string(::getpid()));
  fs::remove_all(start);
  talvex::demodb::Dataset data;
  // The list order makes Cu++ metal 2, which is why the command below uses --metal 2.
  data.metals = {{"H ", "H+"}, {"D ", "D+"}, {"Cu", "Cu++"}};
  data.references = {{"1999", "XYa", "J. Test Chem., 2, 3", {"Tester T."}}};
  data.ligands = {testsupport::testLigand("OH", "Hydroxide ion", "HO")};
  // The constants carry the text markers "ca." and ">" in front of their numbers.
  data.experiments = {testsupport::testExperiment(1, 2, "1999", "XYa", "ca.6.3", ">11.8")};
  std::string error;
  ASSERT_TRUE(talvex::demodb::writeDatabase(data, (start / "OrvaleQuery").string(), {}, error)) << error;

  const auto r = orvale("handoff --db " + start.string() + " --ligand 1 --metal 2 --position 1");
  // The folder is removed before any assertion, so a failing check does not leave it behind.
  fs::remove_all(start);
  ASSERT_EQ(r.status, 0);
  equivane::SpeciationProblem p = equivane::newProblem();
  ASSERT_EQ(equivane::readClipboardBlock(p, r.out).result, equivane::HandoffResult::Loaded);
  ASSERT_EQ(p.n, 2);
  EXPECT_EQ(p.reactants[1].name, "Cu++");
  EXPECT_EQ(p.reactants[2].name, "hydrogen");
  // CuH-1 (CuOH) with lg K1 - 14, CuH-2 (Cu(OH)2) with lg beta2 - 28, water.
  ASSERT_EQ(equivane::establishValues(p), "");
  (void)equivane::buildFormulas(p);
  using Species = std::tuple<std::string, std::vector<int>, std::string>;
  std::vector<Species> species;
  for (int j = 1; j <= p.nSpec; ++j)
    species.emplace_back(p.constants[j].lgText, coefficients(p.constants[j], 2), p.constants[j].formula);
  // The markers are dropped and 14 is subtracted per hydroxide: 6.3 - 14 = -7.7 and 11.8 - 28 =
  // -16.2; water closes the list as H-1.
  EXPECT_EQ(species,
            (std::vector<Species>{{"-7.7", {1, -1}, "AH-1"}, {"-16.2", {1, -2}, "AH-2"}, {"-14.0", {0, -1}, "H-1"}}));
  EXPECT_DOUBLE_EQ(p.constants[1].lgValue, -7.7);
}

}  // namespace
