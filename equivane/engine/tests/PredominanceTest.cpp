// The predominance area diagram: boundaries refined to within 0.01 of where
// an independent calculation puts them, Spana's solid convention against the
// largest share, ONE AREA, and the grid's CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "equivane/Predominance.h"
#include "equivane/testing/SpanaSystems.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileSolver.h"

namespace equivane {
namespace {

using equivane::testing::kCopperAmmonia;

// The species predominant at (pH, lg total NH3) by Spana's rule (a solid
// wherever present, else the largest share), calculated here on its own: the
// copper species are all mononuclear, so at a free ammonia a the free copper
// is its total over the side-reaction sum D(a), capped by CuO's saturation,
// and a follows from ammonia's balance by bisection.
std::string independentPredominant(const SpanaSystem& s, double pH, double lgNH3) {
  const double lgH = -pH;
  const double totalCu = 1e-5, totalNH3 = std::pow(10.0, lgNH3);
  const double capCu = std::pow(10.0, 7.63 + 2 * lgH);  // CuO (s): -7.63 - 2 lg[H+] + lg[Cu 2+] = 0
  struct State {
    double cu = 0.0;
    std::vector<double> share;  // per complex, of copper
    bool solid = false;
  };
  auto at = [&](double lgL, double& nh3Total) {
    State st;
    double d = 1.0;
    std::vector<double> term;
    for (const SpanaReaction& r : s.complexes) {
      const double v = isSpanaGas(r.name) || r.coefficients[1] == 0
                           ? 0.0
                           : std::pow(10.0, r.lgK + r.coefficients[0] * lgH + r.coefficients[2] * lgL);
      term.push_back(v);
      d += v;
    }
    st.cu = totalCu / d;
    if (st.cu > capCu) st.cu = capCu, st.solid = true;
    nh3Total = std::pow(10.0, lgL) * (1 + std::pow(10.0, 9.24 + lgH));
    for (std::size_t j = 0; j < term.size(); ++j) {
      st.share.push_back(term[j] * st.cu);
      nh3Total += s.complexes[j].coefficients[2] * term[j] * st.cu;
    }
    return st;
  };
  double lo = -40.0, hi = lgNH3;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    double t = 0.0;
    at(mid, t);
    (t < totalNH3 ? lo : hi) = mid;
  }
  double t = 0.0;
  const State st = at(0.5 * (lo + hi), t);
  if (st.solid) return "CuO (s)";
  std::string best = "Cu 2+";
  double share = st.cu;
  for (std::size_t j = 0; j < st.share.size(); ++j)
    if (st.share[j] > share) share = st.share[j], best = s.complexes[j].name;
  return best;
}

// Checks a grid of kCopperAmmonia: its axes, its corners, and each boundary
// point against the independent calculation.
void expectBoundariesAgree(const SpanaSystem& s, const PredominanceResult& r) {
  const int last = r.grid - 1;
  EXPECT_EQ(r.failedPoints, 0);
  EXPECT_EQ(r.xAxis.title, "pH");
  EXPECT_EQ(r.yAxis.title, "lg [NH3]TOT");
  EXPECT_DOUBLE_EQ(r.xs.front(), 2.0);
  EXPECT_DOUBLE_EQ(r.xs.back(), 12.0);
  // The corners, by hand: at pH 2 and little ammonia the free ion; at pH 12
  // the solid; near pH 9.8 with 1 M ammonia the tetraammine.
  EXPECT_EQ(r.name(0, 0), "Cu 2+");
  EXPECT_EQ(r.name(last, 0), "CuO (s)");
  EXPECT_EQ(r.name(static_cast<int>(std::lround(last * 0.7857)), last), "Cu(NH3)4 2+");
  ASSERT_GT(r.boundary.size(), 20u);
  for (const PredominanceBoundaryPoint& b : r.boundary) {
    // The boundary point lies on a grid line; along the other axis the first
    // species holds 0.01 before it and no longer 0.01 after it.
    const bool alongX = std::find(r.ys.begin(), r.ys.end(), b.y) != r.ys.end() &&
                        std::find(r.xs.begin(), r.xs.end(), b.x) == r.xs.end();
    const std::vector<double>& line = alongX ? r.xs : r.ys;
    const double value = alongX ? b.x : b.y;
    std::size_t i = 0;
    while (i + 1 < line.size() && !((line[i] - value) * (line[i + 1] - value) <= 0)) ++i;
    const double dir = line[i + 1] > line[i] ? 1.0 : -1.0;
    auto at = [&](double shift) {
      return alongX ? independentPredominant(s, b.x + shift, b.y) : independentPredominant(s, b.x, b.y + shift);
    };
    const std::string first = r.species[static_cast<std::size_t>(b.first)];
    EXPECT_EQ(at(-0.01 * dir), first) << "boundary at " << b.x << ", " << b.y;
    EXPECT_NE(at(0.01 * dir), first) << "boundary at " << b.x << ", " << b.y;
  }
}

// At 15 points a side the grid is walked in one piece; at 41 in two halves,
// whose seam is refined after both.
TEST(PredominanceTest, BoundariesLieWithinTheToleranceOfAnIndependentCalculation) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(kCopperAmmonia, "cu-nh3.dat", s));
  for (const int grid : {15, 41}) {
    SCOPED_TRACE(grid);
    PredominanceOptions options;
    options.grid = grid;
    PredominanceResult r;
    const SpanaOutcome outcome = computePredominance(s, "cu-nh3.dat", options, r);
    ASSERT_TRUE(outcome) << outcome.message;
    expectBoundariesAgree(s, r);
  }
}

// The grid's points start from guesses and from the last point's solids:
// a start far off gives the same solution, and a solid the last point held
// that cannot be present here is dropped within a few Newton steps, not
// after the iteration limit.
TEST(PredominanceTest, AStartFarOffGivesTheSameSolutionSoon) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(kCopperAmmonia, "cu-nh3.dat", s));
  SpanaSolver solver;
  ASSERT_EQ(solver.prepare(s), "");
  const int h = s.componentIndex("H+"), cu = s.componentIndex("Cu 2+"), cuO = 0;
  solver.setTotal(cu, 1e-5);
  solver.setTotal(s.componentIndex("NH3"), 1e-5);
  auto solveAt = [&](double lgH, double lgCuGuess) {
    solver.setLogActivity(h, lgH);
    solver.guessLogActivity(cu, lgCuGuess);
    return solver.solve();
  };
  ASSERT_TRUE(solveAt(0.0, NAN));
  const double lgCu = solver.lgActivity(cu);
  ASSERT_FALSE(solver.solidPresent(cuO));
  struct Case {
    const char* what;
    double guess;
  };
  for (const Case& c : {Case{"the last point's values", NAN}, Case{"far below", -20.0}, Case{"far above", 5.0}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(solveAt(-8.0, NAN));
    ASSERT_TRUE(solver.solidPresent(cuO));  // CuO (s) at pH 8
    ASSERT_TRUE(solveAt(0.0, c.guess));
    EXPECT_FALSE(solver.solidPresent(cuO));
    EXPECT_NEAR(solver.lgActivity(cu), lgCu, 1e-9);
    EXPECT_LT(solver.iterations(), 60) << solver.iterations();
  }
  // The solids can be guessed as well: CuO (s) guessed where it cannot be
  // is dropped; guessed at pH 8, where it is, with its amount there, it
  // spares choosing it again.
  ASSERT_TRUE(solveAt(-8.0, NAN));
  const char present = 1;
  const double amount = solver.solidAmount(cuO);
  const double lgCuAt8 = solver.lgActivity(cu);
  ASSERT_GT(amount, 0.0);
  ASSERT_TRUE(solveAt(0.0, NAN));
  solver.guessSolids(&present, &amount);
  ASSERT_TRUE(solveAt(0.0, NAN));
  EXPECT_FALSE(solver.solidPresent(cuO));
  EXPECT_NEAR(solver.lgActivity(cu), lgCu, 1e-9);
  ASSERT_TRUE(solveAt(-8.0, NAN));
  const int unguessed = solver.iterations();
  ASSERT_TRUE(solveAt(0.0, NAN));
  solver.guessSolids(&present, &amount);
  ASSERT_TRUE(solveAt(-8.0, lgCuAt8));
  EXPECT_TRUE(solver.solidPresent(cuO));
  EXPECT_NEAR(solver.lgActivity(cu), lgCuAt8, 1e-9);
  EXPECT_LT(solver.iterations(), unguessed);
}

TEST(PredominanceTest, SolidsFirstAgainstTheLargestShareAndOneArea) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(kCopperAmmonia, "cu-nh3.dat", s));
  PredominanceOptions options;
  options.grid = 30;
  options.refine = false;
  PredominanceResult spana, share;
  ASSERT_TRUE(computePredominance(s, "cu-nh3.dat", options, spana));
  options.rule = PredominanceRule::LargestShare;
  ASSERT_TRUE(computePredominance(s, "cu-nh3.dat", options, share));
  int solidCells = 0, solidShareCells = 0;
  for (std::size_t k = 0; k < spana.cells.size(); ++k) {
    const bool solid = spana.cells[k] >= 0 && spana.speciesSolid[static_cast<std::size_t>(spana.cells[k])];
    const bool solidShare = share.cells[k] >= 0 && share.speciesSolid[static_cast<std::size_t>(share.cells[k])];
    solidCells += solid;
    solidShareCells += solidShare;
    if (solidShare) {
      EXPECT_TRUE(solid);  // where the solid holds most, it is present
    }
  }
  // Where the solid has just begun to form it holds little of the copper:
  // Spana's reading shows it there, the largest share does not.
  EXPECT_GT(solidCells, solidShareCells);
  EXPECT_GT(solidShareCells, 0);

  std::string one = kCopperAmmonia;
  one.replace(one.find("NH3, H+, Cu 2+,"), 15, "ONE AREA, CuO (s), NH3, H+, Cu 2+,");
  ASSERT_TRUE(readSpanaText(one, "one.dat", s));
  options.rule = PredominanceRule::SolidsFirst;
  PredominanceResult oneArea;
  ASSERT_TRUE(computePredominance(s, "one.dat", options, oneArea));
  for (std::size_t k = 0; k < oneArea.cells.size(); ++k)
    EXPECT_EQ(oneArea.cells[k],
              spana.speciesSolid[static_cast<std::size_t>(std::max(spana.cells[k], 0))] && spana.cells[k] >= 0
                  ? spana.cells[k]
                  : -1);
  one.replace(one.find("CuO (s), NH3"), 7, "Cu(OH)2 (s)");
  ASSERT_TRUE(readSpanaText(one, "one.dat", s));
  EXPECT_EQ(computePredominance(s, "one.dat", options, oneArea).message,
            "one.dat: the ONE AREA species 'Cu(OH)2 (s)' is not a species of 'Cu 2+'");
}

TEST(PredominanceTest, TheGridAsCsvOneRowPerPoint) {
  SpanaSystem s;
  ASSERT_TRUE(readSpanaText(kCopperAmmonia, "cu-nh3.dat", s));
  PredominanceOptions options;
  options.grid = 3;
  PredominanceResult r;
  ASSERT_TRUE(computePredominance(s, "cu-nh3.dat", options, r));
  EXPECT_EQ(predominanceCsv(r),
            "pH,lg [NH3]TOT,predominant\n"
            "2,-5,Cu 2+\n7,-5,CuO (s)\n12,-5,CuO (s)\n"
            "2,-2.5,Cu 2+\n7,-2.5,CuO (s)\n12,-2.5,CuO (s)\n"
            "2,0,Cu 2+\n7,0,Cu(NH3)3 2+\n12,0,Cu(NH3)4 2+\n");
}

}  // namespace
}  // namespace equivane
