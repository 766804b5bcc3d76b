// The standard deviations of the percentages: first-order propagation against
// a closed form and against a Monte Carlo of the same problem.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Fixtures.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ResultCsv.h"

namespace equivane {
namespace {

using testing::loadProblem;
using testing::phSweep;

TEST(Uncertainty, MonoproticAcidFollowsTheClosedForm) {
  // p = 100 / (1 + K h) for the free acid: dp / dlg K = -ln10 p (100 - p) / 100,
  // so at pH = lg K (p = 50) the standard deviation is ln10 x 25 x sigma.
  SpeciationProblem p = loadProblem("acid\n2\nL\n1.0\n1\n4.75, 1, 1\n0\n");
  p.constants[1].sigma = 0.1;
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, phSweep(2.75, 6.75, 81)));
  ASSERT_TRUE(solver->hasDeviations());
  auto sd = std::make_unique<PercentDeviations>();
  solver->propagatePercentDeviations(1, *sd);
  EXPECT_NEAR(sd->sd[41][1], 5.7564627, 1e-5) << "free L at pH 4.75";
  EXPECT_NEAR(sd->sd[41][3], 5.7564627, 1e-5) << "AH at pH 4.75";
  EXPECT_EQ(sd->sd[41][2], 0.0) << "hydrogen is no percentage of L";
  for (int i = 1; i <= 81; ++i) {
    const double pct = 100.0 / (1.0 + std::pow(10.0, 4.75 - (2.75 + 0.05 * (i - 1))));
    EXPECT_NEAR(sd->sd[i][1], std::log(10.0) * 0.1 * pct * (100.0 - pct) / 100.0, 1e-6) << i;
  }

  // The CSV has the deviations after the reference and each species.
  buildFormulas(p);
  const std::string csv = resultCsv(p, phSweep(2.75, 6.75, 81), *solver, CsvTable::Percent, 1, sd.get());
  EXPECT_EQ(csv.substr(0, csv.find('\r')), "pH,L,L sd,hydrogen,AH,AH sd,status");
  EXPECT_EQ(resultCsv(p, phSweep(2.75, 6.75, 81), *solver, CsvTable::Lg, 1, sd.get()).find(" sd"), std::string::npos)
      << "only percentages have deviations";
}

// Where the deviation is noticeable, the first-order one lies within 8 % of
// the Monte Carlo's (4000 draws: its own sampling error is about 1 %; the
// rest is the second order of sigmas up to 0.1).
// Points for which `leftOut` holds are not compared.
void expectAgreement(EquilibriumSolver& solver, int r, const std::function<bool(double)>& leftOut) {
  auto first = std::make_unique<PercentDeviations>();
  auto monteCarlo = std::make_unique<PercentDeviations>();
  solver.propagatePercentDeviations(r, *first);
  const ResultTable before = solver.result();
  const MonteCarloOutcome outcome = solver.monteCarloPercentDeviations(r, 4000, 12345, *monteCarlo);
  EXPECT_EQ(outcome.draws, 4000);
  EXPECT_EQ(outcome.failedSolutions, 0);
  int compared = 0;
  for (int i = 1; i <= first->points; ++i)
    for (int c = 1; c <= first->columns && !leftOut(before.x[i]); ++c) {
      const double a = first->sd[i][c], b = monteCarlo->sd[i][c];
      ASSERT_TRUE(std::isfinite(a) && std::isfinite(b)) << "point " << i << " column " << c;
      if (b < 0.2) continue;
      ++compared;
      EXPECT_NEAR(a, b, 0.08 * b + 0.02) << "point " << i << " column " << c;
    }
  EXPECT_GT(compared, 10);
  // The sweep's result is as it was.
  for (int i = 1; i <= before.points; ++i) ASSERT_EQ(solver.result().species[i][1], before.species[i][1]);
}

TEST(Uncertainty, FirstOrderAgreesWithMonteCarlo) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(SpeciationProblem&, SweepSettings&)> set;
    std::function<bool(double)> leftOut = [](double) { return false; };
  } cases[] = {
      {"copper glycine over pH",
       "Cu - glycine\n3\nCu\n1.0\ngly\n2.5\n5\n"
       "8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n-8.0, 1, 0, -1\n0\n",
       [](SpeciationProblem& p, SweepSettings& s) {
         const double sigmas[] = {0.05, 0.08, 0.02, 0.04, 0.1};
         for (int j = 1; j <= 5; ++j) p.constants[j].sigma = sigmas[j - 1];
         s = phSweep(2.0, 10.0, 41);
       }},
      {"an amphoteric hydroxide that precipitates",
       "amphoteric\n2\nM\n1.0\n2\n-30.0, 1, -3\n-36.0, 1, -4\n1\n11.0, 1, -2\n",
       [](SpeciationProblem& p, SweepSettings& s) {
         p.constants[1].sigma = 0.05;
         p.constants[2].sigma = 0.1;
         p.solubilityProducts[1].sigma = 0.05;
         s = phSweep(4.1, 14.1, 41);  // off the points of exact saturation, pH 7 and 11
       },
       // Where the solid appears or goes the percentages have a kink that no
       // first order follows.
       [](double pH) { return std::fabs(pH - 7.0) < 0.3 || std::fabs(pH - 11.0) < 0.3; }},
      {"a titration, the pH uncertain too", "glycine\n2\ngly\n1.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n",
       [](SpeciationProblem& p, SweepSettings& s) {
         p.constants[1].sigma = 0.05;
         p.constants[2].sigma = 0.08;
         p.titration.startVolume = 25.0;
         p.titration.totalHydrogenMmol = 1.5;
         p.reactants[2].titrantMmol = -100.0;
         s = testing::titrationSweep(0.0, 0.4, 41);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = loadProblem(c.file);
    SweepSettings s;
    c.set(p, s);
    const SpeciationProblem run = calculationProblem(p, s);
    auto solver = std::make_unique<EquilibriumSolver>();
    ASSERT_TRUE(solver->runSweep(run, s));
    ASSERT_EQ(solver->result().failedPoints(), 0);
    expectAgreement(*solver, 1, c.leftOut);
  }
}

// The points are shared out among threads: for a seed the deviations and the
// count of iterations are the same to the last bit whatever their number, the
// solid's points included; another seed gives others.
TEST(Uncertainty, MonteCarloIsTheSameForASeedWhateverTheThreads) {
  SpeciationProblem p = loadProblem("amphoteric\n2\nM\n1.0\n2\n-30.0, 1, -3\n-36.0, 1, -4\n1\n11.0, 1, -2\n");
  p.constants[1].sigma = 0.05;
  p.constants[2].sigma = 0.1;
  p.solubilityProducts[1].sigma = 0.05;
  const SweepSettings s = phSweep(4.1, 14.1, 41);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(calculationProblem(p, s), s));
  auto one = std::make_unique<PercentDeviations>();
  const MonteCarloOutcome alone = solver->monteCarloPercentDeviations(1, 300, 77, *one, 1);
  EXPECT_EQ(alone.failedSolutions, 0);
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    auto shared = std::make_unique<PercentDeviations>();
    const MonteCarloOutcome outcome = solver->monteCarloPercentDeviations(1, 300, 77, *shared, threads);
    EXPECT_EQ(outcome.iterations, alone.iterations);
    EXPECT_EQ(outcome.failedSolutions, alone.failedSolutions);
    for (int i = 1; i <= one->points; ++i)
      for (int c = 1; c <= one->columns; ++c) ASSERT_EQ(shared->sd[i][c], one->sd[i][c]) << i << " " << c;
  }
  auto other = std::make_unique<PercentDeviations>();
  (void)solver->monteCarloPercentDeviations(1, 300, 78, *other, 2);
  EXPECT_NE(other->sd[20][3], one->sd[20][3]);
}

TEST(Uncertainty, ExactConstantsGiveNoDeviation) {
  SpeciationProblem p = loadProblem("acid\n2\nL\n1.0\n1\n4.75, 1, 1\n0\n");
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, phSweep(2.0, 7.0, 11)));
  EXPECT_FALSE(solver->hasDeviations());
  auto sd = std::make_unique<PercentDeviations>();
  solver->propagatePercentDeviations(1, *sd);
  for (int i = 1; i <= 11; ++i)
    for (int c = 1; c <= sd->columns; ++c) EXPECT_EQ(sd->sd[i][c], 0.0);
}

}  // namespace
}  // namespace equivane
