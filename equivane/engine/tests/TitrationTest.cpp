// Titrations: every free concentration solved, hydrogen's included, the
// totals diluted by the titrant, water added as a species, against the
// independent calculation and the chemistry a chemist checks by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures.h"
#include "IndependentSolver.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ResultCsv.h"

namespace equivane {
namespace {

using testing::loadProblem;
constexpr auto titration = testing::titrationSweep;

// Glycine entered as the ligand L- with LH (lg 9.6) and LH2 (lg 12.0), 1 mmol/L
// in 25 mL, with 2 mmol/L of hydrogen: the zwitterion HL and 1 mmol/L of HCl.
// 0.1 M NaOH neutralises the HCl at 0.25 mL and the zwitterion at 0.5 mL.
SpeciationProblem glycine() {
  SpeciationProblem p = loadProblem("glycine\n2\ngly\n1.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 2.0;
  p.reactants[2].titrantMmol = -100.0;
  return p;
}

// Every point converged and agrees with the independent calculation: free
// concentrations and species within 1e-6 relative (of the largest of them
// when a value is tiny).
void expectAgreement(const SpeciationProblem& p, const SweepSettings& s, const ResultTable& r) {
  for (int i = 1; i <= r.points; ++i) {
    ASSERT_EQ(r.status[i], SolverStatus::Converged) << "point " << i;
    const testing::PointSolution other = testing::solveIndependently(testing::pointOf(p, s, i));
    ASSERT_TRUE(other.ok) << "point " << i;
    double largest = 0.0;
    for (double v : other.species) largest = std::max(largest, v);
    for (int k = 1; k <= p.n; ++k)
      EXPECT_NEAR(r.free[i][k], other.free[k - 1], other.free[k - 1] * 1e-6) << "point " << i << " reactant " << k;
    for (int j = 1; j <= p.nSpec; ++j)
      EXPECT_NEAR(r.species[i][j], other.species[j - 1], std::max(other.species[j - 1], largest * 1e-9) * 1e-6)
          << "point " << i << " species " << j;
  }
}

TEST(Titration, GlycineWithSodiumHydroxidePassesTwoEquivalencePoints) {
  const SweepSettings s = titration(0.0, 1.0, 201);
  const SpeciationProblem p = calculationProblem(glycine(), s);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, s));
  const ResultTable& r = solver->result();
  ASSERT_EQ(r.failedPoints(), 0);
  expectAgreement(p, s, r);

  // By hand: halfway to the second equivalence point (0.375 mL) HL and L
  // would be equal and the pH lg K1 = 9.6, but free OH- (about 3.5e-5 mol/L)
  // takes 7 % of the half: pH = 9.6 + lg(0.465/0.535) = 9.54.
  EXPECT_NEAR(r.x[76], 0.375, 1e-12);
  EXPECT_NEAR(r.pH(76), 9.54, 0.005);
  // At the second equivalence point (0.5 mL) the solution is L- at
  // 0.025 mmol in 25.5 mL, a base of Kb = 10^-4.4: [OH-]^2 / (C - [OH-]) = Kb
  // gives [OH-] = 1.787e-4 mol/L, pH 10.252.
  EXPECT_NEAR(r.pH(101), 10.252, 0.001);
  // The first equivalence point (0.25 mL) is the steepest jump.
  auto slope = [&](int i) { return r.pH(i + 1) - r.pH(i); };
  int steepest = 1;
  for (int i = 1; i < r.points; ++i)
    if (slope(i) > slope(steepest)) steepest = i;
  EXPECT_NEAR(r.x[steepest], 0.25, 0.01);
}

TEST(Titration, TotalsAreDilutedAndPercentagesOfTheReferenceAddUp) {
  const SweepSettings s = titration(0.0, 2.0, 21);
  const SpeciationProblem p = calculationProblem(glycine(), s);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, s));
  const ResultTable& r = solver->result();
  DerivedTable percent;
  solver->derivePercent(1, percent);
  for (int i = 1; i <= r.points; ++i) {
    const double v = 0.1 * (i - 1);
    // 0.025 mmol of glycine in 25 + v mL; hydrogen 0.05 mmol less 0.1 v mmol.
    EXPECT_NEAR(r.total[i][1], 0.025 / (25.0 + v), 1e-9) << v;
    EXPECT_NEAR(r.total[i][2], (0.05 - 0.1 * v) / (25.0 + v), 1e-9) << v;
    EXPECT_NEAR(solver->referenceTotal(1, i), 0.025 / (25.0 + v), 1e-15);
    double sum = 0.0;
    for (int c = 1; c <= percent.columns; ++c) sum += percent.value[i][c];
    EXPECT_NEAR(sum, 100.0, 1e-3) << v;
  }
}

TEST(Titration, CopperGlycineAgreesWithTheIndependentCalculation) {
  // Cu(II) 1 mmol/L and glycine 2.5 mmol/L as zwitterions, titrated with
  // 0.1 M NaOH up to an excess of base.
  SpeciationProblem cu = loadProblem(
      "Cu - glycine\n3\nCu\n1.0\ngly\n2.5\n6\n"
      "8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n-8.0, 1, 0, -1\n-10.7, 2, 0, -2\n0\n");
  cu.titration.startVolume = 20.0;
  cu.titration.totalHydrogenMmol = 2.5;
  cu.reactants[3].titrantMmol = -100.0;
  const SweepSettings s = titration(0.0, 1.0, 101);
  const SpeciationProblem p = calculationProblem(cu, s);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, s));
  expectAgreement(p, s, solver->result());
}

TEST(Titration, WaterJoinsTheSpeciesOnlyWhenMissing) {
  struct Case {
    const char* file;
    CalculationMode mode;
    double pKw;
    int constants;        // after calculationProblem
    const char* waterLg;  // lgText of the water species
  } cases[] = {
      {"a\n2\nL\n1.0\n1\n9.6, 1, 1\n0\n", CalculationMode::Titration, 14.0, 2, "-14.00"},
      {"a\n2\nL\n1.0\n1\n9.6, 1, 1\n0\n", CalculationMode::Titration, 13.78, 2, "-13.78"},
      {"a\n2\nL\n1.0\n2\n9.6, 1, 1\n-13.9, 0, -1\n0\n", CalculationMode::Titration, 14.0, 2, "-13.9"},
      {"a\n2\nL\n1.0\n1\n9.6, 1, 1\n0\n", CalculationMode::PhRange, 14.0, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SpeciationProblem problem = loadProblem(c.file);
    problem.titration.pKw = c.pKw;
    SweepSettings settings;
    settings.mode = c.mode;
    const SpeciationProblem p = calculationProblem(problem, settings);
    ASSERT_EQ(p.nSpec, c.constants);
    if (c.waterLg == nullptr) continue;
    const int w = waterSpecies(p);
    ASSERT_GT(w, 0);
    EXPECT_EQ(p.constants[w].lgText, c.waterLg);
    EXPECT_EQ(p.constants[w].formula, "H-1");
  }
  // Twenty-eight constants leave room for water.
  SpeciationProblem full = loadProblem("a\n2\nL\n1.0\n1\n9.6, 1, 1\n0\n");
  for (int j = 2; j <= kMaxConstants; ++j) ASSERT_EQ(addConstant(full), "");
  SweepSettings settings;
  settings.mode = CalculationMode::Titration;
  EXPECT_EQ(calculationProblem(full, settings).nSpec, kMaxConstants + 1);
}

TEST(Titration, RefusesWhatCannotBeTitrated) {
  struct Case {
    const char* what;
    void (*change)(SpeciationProblem&, SweepSettings&);
    const char* message;
  } cases[] = {
      {"no start volume", [](SpeciationProblem& p, SweepSettings&) { p.titration.startVolume = 0.0; },
       "The start volume must be more than 0 and at most 1000000 mL"},
      {"no titrant", [](SpeciationProblem& p, SweepSettings&) { p.reactants[2].titrantMmol = 0.0; },
       "The titrant must hold some reactant"},
      {"falling volumes", [](SpeciationProblem&, SweepSettings& s) { s.x0 = 1.0, s.dx = -0.01; },
       "The final volume must be more than the first"},
      {"negative volume", [](SpeciationProblem&, SweepSettings& s) { s.x0 = -1.0; },
       "Titrant volumes must lie between 0 and 1000000 mL"},
      {"negative ligand in the titrant", [](SpeciationProblem& p, SweepSettings&) { p.reactants[1].titrantMmol = -1; },
       "The concentrations of gly must lie between 0 and 1000000 mmol/l"},
      {"pKw not a number", [](SpeciationProblem& p, SweepSettings&) { p.titration.pKw = NAN; },
       "pKw must be a number between -100 and 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = glycine();
    SweepSettings s = titration(0.0, 1.0, 11);
    c.change(p, s);
    auto solver = std::make_unique<EquilibriumSolver>();
    const SweepOutcome outcome = solver->runSweep(calculationProblem(p, s), s);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.message);
  }
  // An excess of base at the start is a negative hydrogen total, not an error.
  SpeciationProblem base = glycine();
  base.titration.totalHydrogenMmol = -1.0;
  base.reactants[2].titrantMmol = 100.0;
  const SweepSettings s = titration(0.0, 1.0, 11);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(calculationProblem(base, s), s));
  EXPECT_EQ(solver->result().failedPoints(), 0);
  EXPECT_GT(solver->result().pH(1), 10.5);
  EXPECT_LT(solver->result().pH(11), 3.0);
}

TEST(Titration, TablesHaveTheVolumeAndThePhFirst) {
  const SweepSettings s = titration(0.0, 1.0, 3);
  const SpeciationProblem p = calculationProblem(glycine(), s);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, s));
  const std::string csv = resultCsv(p, s, *solver, CsvTable::Percent, 1);
  EXPECT_EQ(csv.substr(0, csv.find('\r')), "mL,pH,gly,hydrogen,AH,AH2,H-1,status");
  const std::string second = csv.substr(csv.find('\n') + 1);
  EXPECT_EQ(second.substr(0, 8), "0,3.0820") << second;

  DerivedTable percent;
  solver->derivePercent(1, percent);
  const std::vector<std::string> text = writeResultText(p, solver->result(), percent, 1, NumberFormat::Fixed);
  EXPECT_EQ(text[2], "H   hydrogen          2.000000 mmol/litre");
  EXPECT_EQ(text[3], "Start volume 25.000 mL; titrant:");
  EXPECT_EQ(text[4], "    hydrogen       -100.000000 mmol/litre");
  EXPECT_EQ(text[10].substr(0, 15), " mL     pH     ");
  EXPECT_EQ(text[11].substr(0, 14), " 0.000  3.082 ");
}

}  // namespace
}  // namespace equivane
