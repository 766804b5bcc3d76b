// Problems peers fail on: ten reactants with constants from lg 1 to lg 40 and
// totals from 1e-9 to 100 mmol/L, three solids that come and go near their
// saturation, titrations through two equivalence points (one with a solid and
// the ionic strength computed at every point). Each point either converged
// and agrees with the independent calculation, or is reported as not
// converged in the result text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "IndependentSolver.h"
#include "equivane/Activity.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ProblemFiles.h"

namespace equivane {
namespace {

// A problem from its parts: reactants (name, total in mmol/L) before
// hydrogen, constants and solids as (lg, coefficients with hydrogen last).
struct Entry {
  double lg;
  std::vector<int> nu;
};
SpeciationProblem problemOf(const std::vector<std::pair<const char*, double>>& reactants,
                            const std::vector<Entry>& constants, const std::vector<Entry>& solids = {}) {
  SpeciationProblem p;
  p.title = "hard";
  p.n = static_cast<int>(reactants.size()) + 1;
  for (int k = 1; k < p.n; ++k) {
    p.reactants[k].name = reactants[static_cast<std::size_t>(k - 1)].first;
    p.reactants[k].totalMmol = reactants[static_cast<std::size_t>(k - 1)].second;
  }
  p.reactants[p.n].name = "hydrogen";
  auto fill = [&](auto& e, const Entry& source) {
    e.lgText = formatFixed(source.lg, 0, 2);
    for (int k = 1; k <= p.n; ++k) e.coefficients[k] = source.nu[static_cast<std::size_t>(k - 1)];
  };
  for (const Entry& c : constants) fill(p.constants[++p.nSpec], c);
  for (const Entry& s : solids) fill(p.solubilityProducts[++p.nSP], s);
  p.solubilityIncluded = p.nSP > 0;
  ensureDummyProduct(p);
  relabel(p);
  EXPECT_EQ(establishExactValues(p), "");
  return p;
}

// The constants the point was calculated with: corrected to its ionic
// strength when the run corrects them.
testing::EquilibriumPoint pointAsRun(const SpeciationProblem& p, const SweepSettings& s, const ResultTable& r, int i) {
  testing::EquilibriumPoint e = testing::pointOf(p, s, i);
  if (!r.ionicStrengthCorrected) return e;
  const ActivityParameters parameters = activityParameters(p.ionicStrength);
  for (int j = 1; j <= p.nSpec; ++j)
    e.lgBeta[static_cast<std::size_t>(j - 1)] +=
        lgCorrection(formationCorrection(p, p.constants[j]), parameters, r.ionicStrength[i]);
  for (std::size_t sp = 0; sp < e.lgSP.size(); ++sp)
    e.lgSP[sp] += lgCorrection(solubilityCorrection(p, p.solubilityProducts[static_cast<int>(sp) + 1]), parameters,
                               r.ionicStrength[i]);
  return e;
}

// Every point converged and agrees with the independent calculation, or is
// named in the result text. Returns the points that did not converge.
int expectSolvedOrReported(const SpeciationProblem& problem, const SweepSettings& s) {
  const SpeciationProblem p = calculationProblem(problem, s);
  auto solver = std::make_unique<EquilibriumSolver>();
  EXPECT_TRUE(solver->runSweep(p, s));
  const ResultTable& r = solver->result();
  const std::vector<std::string> note = convergenceNote(r);
  double largestTotal = 0.0;
  for (int k = 1; k < p.n; ++k) largestTotal = std::max(largestTotal, p.reactants[k].totalMol);
  for (int i = 1; i <= r.points; ++i) {
    if (r.status[i] != SolverStatus::Converged) {
      const std::string named = "  point " + std::to_string(i) + " at ";
      bool reported = false;
      for (const std::string& line : note) reported = reported || line.rfind(named, 0) == 0;
      EXPECT_TRUE(reported) << "point " << i;
      continue;
    }
    const testing::PointSolution other = testing::solveIndependently(pointAsRun(p, s, r, i));
    EXPECT_TRUE(other.ok) << "point " << i;
    if (!other.ok) continue;
    for (int k = 1; k <= p.n; ++k) {
      const double b = other.free[static_cast<std::size_t>(k - 1)];
      EXPECT_NEAR(r.free[i][k], b, b * 1e-6) << "point " << i << " x " << r.x[i] << " reactant " << k;
    }
    for (int j = 1; j <= p.nSpec; ++j) {
      const double b = other.species[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(r.species[i][j], b, std::max(b * 1e-6, 1e-26)) << "point " << i << " species " << j;
    }
    for (int sp = 1; sp <= r.nSPuse; ++sp) {
      const double b = other.solid[static_cast<std::size_t>(sp - 1)];
      // A solid amount is a difference of totals: as exact as the balances
      // of the largest of them.
      EXPECT_NEAR(r.solid[i][sp], b, 1e-7 * largestTotal + b * 1e-6) << "point " << i << " solid " << sp;
    }
  }
  return r.failedPoints();
}

TEST(HardProblems, TenReactantsFromLgOneToLgForty) {
  // Five metals and five ligands with hydrogen; totals from 1e-9 to 100
  // mmol/L, constants from lg 1.0 (a weak acetate-like complex) to lg 40.0
  // (a cage complex of the trace metal).
  const SpeciationProblem p =
      problemOf({{"M1", 1e-9},
                 {"M2", 100.0},
                 {"M3", 0.01},
                 {"M4", 1.0},
                 {"M5", 1e-6},
                 {"L1", 50.0},
                 {"L2", 1e-3},
                 {"L3", 10.0},
                 {"L4", 2.0},
                 {"L5", 100.0}},
                {
                    {10.2, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},  {16.3, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}},
                    {19.0, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3}},  {21.0, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4}},
                    {11.0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}},  {20.0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2}},
                    {4.76, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}},  {9.6, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
                    {12.0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},  {1.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
                    {25.0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  {40.0, {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},
                    {18.8, {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},  {-10.7, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, -2}},
                    {2.0, {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}},   {3.5, {0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0}},
                    {8.1, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}},   {15.0, {0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0}},
                    {1.5, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},   {30.0, {1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
                    {-8.0, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1}}, {-13.0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -2}},
                    {12.5, {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1}},  {6.0, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
                    {35.0, {1, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0}},  {-2.2, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1}},
                    {5.0, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},   {-13.8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
                });
  ASSERT_EQ(p.nSpec, 28);
  EXPECT_EQ(expectSolvedOrReported(p, testing::phSweep(1.0, 13.0, 201)), 0);
}

TEST(HardProblems, ThreeSolidsNearSaturation) {
  // Three hydroxides whose totals sit just at their solubility somewhere in
  // the range: each precipitates and redissolves (amphoteric) near the point
  // where its product is reached, one of them sharing its metal with a
  // complex of a ligand that also holds a solid salt.
  const SpeciationProblem p = problemOf({{"Zn", 1.0}, {"Al", 0.1}, {"Ca", 2.0}, {"ox", 1.5}},
                                        {{-9.0, {1, 0, 0, 0, -1}},
                                         {-17.8, {1, 0, 0, 0, -2}},
                                         {-28.0, {1, 0, 0, 0, -3}},
                                         {-40.5, {1, 0, 0, 0, -4}},
                                         {-5.0, {0, 1, 0, 0, -1}},
                                         {-23.0, {0, 1, 0, 0, -4}},
                                         {-12.8, {0, 0, 1, 0, -1}},
                                         {4.3, {0, 0, 0, 1, 1}},
                                         {5.5, {0, 0, 0, 1, 2}},
                                         {4.9, {1, 0, 0, 1, 0}},
                                         {3.0, {0, 0, 1, 1, 0}},
                                         {7.3, {0, 1, 0, 1, 0}}},
                                        {{11.5, {1, 0, 0, 0, -2}}, {8.3, {0, 1, 0, 0, -3}}, {-8.0, {0, 0, 1, 1, 0}}});
  int failed = 0;
  for (const SweepSettings& s : {testing::phSweep(2.0, 14.0, 201), testing::phSweep(2.0, 14.0, 101)})
    failed += expectSolvedOrReported(p, s);
  // One point of the 302 does not converge: at pH 10.94 the aluminium
  // hydroxide sits exactly at its saturation with no amount, takes part in
  // every step (the method counts a solid within its tolerance of saturation
  // as present) and holds the other balances where they cannot close. It is
  // reported, as every point that does not converge.
  EXPECT_LE(failed, 1);
}

TEST(HardProblems, TitrationsThroughTwoEquivalencePoints) {
  // A diprotic acid (lg K 9.0 and 4.0), 10 mmol/L as H2A in 50 mL, with 0.5 M
  // NaOH: equivalence points at 1.0 and 2.0 mL.
  SpeciationProblem acid = problemOf({{"A", 10.0}}, {{9.0, {1, 1}}, {13.0, {1, 2}}});
  acid.titration = {50.0, 20.0, 14.0};
  acid.reactants[2].titrantMmol = -500.0;
  const SweepSettings s = testing::titrationSweep(0.0, 3.0, 201);
  EXPECT_EQ(expectSolvedOrReported(acid, s), 0);

  // The PyES project of copper(II) and glycine titrated with base while
  // copper(II) hydroxide precipitates, the ionic strength computed at every
  // point.
  if (testing::sharedFormats().empty()) GTEST_SKIP() << testing::kNoPyesExamples;
  ProblemDocument d;
  ASSERT_TRUE(openProblemFile(testing::pyesExample("cu_gly_solid.json"), d).ok);
  d.problem.titration.totalHydrogenMmol = 6.0;  // 2 mmol/L of glycine as zwitterions, 4 of acid
  d.problem.reactants[3].titrantMmol = -100.0;
  d.settings.dx = 0.02;
  d.settings.points = 201;
  EXPECT_EQ(expectSolvedOrReported(d.problem, d.settings), 0);
}

}  // namespace
}  // namespace equivane
