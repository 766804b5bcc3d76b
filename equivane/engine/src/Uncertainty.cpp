// How uncertain the percentages of a sweep are, given the standard deviations
// of the constants: first-order propagation through the equations of each
// point, and a Monte Carlo to check it against.
//
// At a point the unknowns are u = ln x of the free reactants and the amounts
// X of the solids present. Differentiating the mass balances
//   T_m - x_m - sum_j nu_mj C_j - sum_s mu_ms X_s = 0
// and the solids' saturation ln SP_s - sum_k mu_ks ln x_k = 0 gives
//   [ J  M ] [du]   [ -ln10 sum_j nu_.j C_j dlg beta_j ]
//   [ M' 0 ] [dX] = [  ln10 dlg SP_s                    ]
// with J_ab = x_a delta_ab + sum_j nu_aj nu_bj C_j: the solver's own
// Newton matrix. With W its inverse, the change of u per constant is W times
// a column with at most a few entries, and dln C_j = ln10 [j is the constant]
// + sum_m nu_mj du_m.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "PivotedSolve.h"
#include "equivane/EquilibriumSolver.h"

namespace equivane {

bool EquilibriumSolver::hasDeviations() const {
  for (int j = 1; j <= nSpec_; ++j)
    if (sigmaBeta_[j] != 0.0) return true;
  for (int s = 1; s <= nSPuse_; ++s)
    if (sigmaSP_[s] != 0.0) return true;
  return false;
}

namespace {

using pivoted::Matrix;

// The inverse of the point's matrix (upper triangle given).
bool invertSymmetric(Matrix& a, int n, int reactants, Matrix& inverse) {
  inverse = Matrix{};
  for (int i = 1; i <= n; ++i) inverse[i][i] = 1.0;
  return pivoted::solve(a, n, reactants, inverse, n);
}

}  // namespace

// How the solution of a point moves with each constant that has a standard
// deviation: du[t][u], the change of ln x (free reactants) or of the amount
// (solids present) per unit of lg of constant which[t] (j for a formation
// constant, -s for a solubility product).
struct EquilibriumSolver::Sensitivities {
  int N = 0, nAct = 0;
  std::array<int, kMaxSolubilityProducts + 1> act{};
  int count = 0;
  std::array<int, kMaxSpecies + kMaxSolubilityProducts + 1> which{};
  std::array<std::array<double, kMaxUnknowns + 1>, kMaxSpecies + kMaxSolubilityProducts + 1> du{};
};

bool EquilibriumSolver::sensitivities(int i, Sensitivities& out) const {
  const ResultTable& res = result_;
  out.N = out.nAct = out.count = 0;
  if (res.status[i] != SolverStatus::Converged) return false;
  const auto& C = res.species[i];
  // The matrix of the point: free reactants, then the solids present.
  for (int s = 1; s <= nSPuse_; ++s)
    if (res.solid[i][s] > 0.0) out.act[++out.nAct] = s;
  const int N = out.N = nFree_ + out.nAct;
  Matrix J{};
  for (int j = 1; j <= nSpec_; ++j) {
    const int count = speciesRowCount_[j];
    for (int a = 1; a <= count; ++a)
      for (int b = a; b <= count; ++b)
        J[speciesRows_[j][a]][speciesRows_[j][b]] += speciesNu_[j][a] * speciesNu_[j][b] * C[j];
  }
  for (int m = 1; m <= nFree_; ++m) J[m][m] += res.free[i][freeIndex_[m]];
  for (int a = 1; a <= out.nAct; ++a)
    for (int m = 1; m <= nFree_; ++m) J[m][nFree_ + a] = mu_[freeIndex_[m]][out.act[a]];
  Matrix W;
  if (!invertSymmetric(J, N, nFree_, W)) {
    out.N = 0;
    return false;
  }

  for (int j = 1; j <= nSpec_; ++j) {
    if (sigmaBeta_[j] == 0.0) continue;
    auto& du = out.du[++out.count];
    out.which[out.count] = j;
    // du = W (-ln10 C_j nu_.j), nu_.j over the free reactants.
    for (int u = 1; u <= N; ++u) {
      double v = 0.0;
      for (int a = 1; a <= speciesRowCount_[j]; ++a) v += W[u][speciesRows_[j][a]] * speciesNu_[j][a];
      du[u] = -kLn10 * C[j] * v;
    }
  }
  for (int a = 1; a <= out.nAct; ++a) {
    const int s = out.act[a];
    if (sigmaSP_[s] == 0.0) continue;
    auto& du = out.du[++out.count];
    out.which[out.count] = -s;
    for (int u = 1; u <= N; ++u) du[u] = kLn10 * W[u][nFree_ + a];
  }
  return true;
}

void EquilibriumSolver::propagatePercentDeviations(int r, PercentDeviations& out) const {
  const ResultTable& res = result_;
  out.points = res.points;
  out.columns = n_ + nSpec_ + nSPuse_;
  const double nan = std::nan("");
  const int rm = fixed_[r] ? 0 : [&] {
    for (int m = 1; m <= nFree_; ++m)
      if (freeIndex_[m] == r) return m;
    return 0;
  }();

  // The species that hold the reference: the only ones with a percentage.
  std::array<int, kMaxSpecies + 1> holding{};
  int holdingCount = 0;
  for (int j = 1; j <= nSpec_; ++j)
    if (nu_[r][j] != 0.0) holding[++holdingCount] = j;

  auto sens = std::make_unique<Sensitivities>();
  for (int i = 1; i <= res.points; ++i) {
    auto& sd = out.sd[i];
    sd.fill(0.0);
    if (!sensitivities(i, *sens)) {
      for (int c = 1; c <= out.columns; ++c) sd[c] = nan;
      continue;
    }
    const auto& C = res.species[i];
    const double tr = referenceTotal(r, i);
    const double freePercent = 100.0 * res.free[i][r] / tr;
    // Each constant's effect on every column, added to the variances.
    for (int t = 1; t <= sens->count; ++t) {
      const auto& du = sens->du[t];
      const int own = sens->which[t];
      const double sigma = own > 0 ? sigmaBeta_[own] : sigmaSP_[-own];
      const double s2 = sigma * sigma;
      if (rm != 0) sd[r] += freePercent * freePercent * du[rm] * du[rm] * s2;
      for (int h = 1; h <= holdingCount; ++h) {
        const int j = holding[h];
        double dlnC = j == own ? kLn10 : 0.0;
        for (int a = 1; a <= speciesRowCount_[j]; ++a) dlnC += speciesNu_[j][a] * du[speciesRows_[j][a]];
        const double p = 100.0 * nu_[r][j] * C[j] / tr;
        sd[n_ + j] += p * p * dlnC * dlnC * s2;
      }
      for (int a = 1; a <= sens->nAct; ++a) {
        const double dp = 100.0 * mu_[r][sens->act[a]] * du[nFree_ + a] / tr;
        sd[n_ + nSpec_ + sens->act[a]] += dp * dp * s2;
      }
    }
    for (int c = 1; c <= out.columns; ++c) sd[c] = std::sqrt(sd[c]);
  }
}

double EquilibriumSolver::currentPercent(int r, int c, double tr) const {
  if (c <= n_) return c == r ? 100.0 * std::exp(lnFree_[r]) / tr : 0.0;
  if (c <= n_ + nSpec_) return 100.0 * nu_[r][c - n_] * C_[c - n_] / tr;
  const int s = c - n_ - nSpec_;
  return 100.0 * mu_[r][s] * X_[nFree_ + s] / tr;
}

MonteCarloOutcome EquilibriumSolver::monteCarloPercentDeviations(int r, int draws, std::uint64_t seed,
                                                                 PercentDeviations& out, int threads) {
  const ResultTable& res = result_;
  const int columns = n_ + nSpec_ + nSPuse_;
  out.points = res.points;
  out.columns = columns;
  MonteCarloOutcome outcome;
  outcome.draws = draws;

  // Sums of the deviations from the sweep's percentages, and of their squares.
  auto sums = std::make_unique<std::array<std::array<double, kDerivedColumns + 1>, kMaxPoints + 1>[]>(2);
  auto& sum = sums[0];
  auto& squares = sums[1];
  std::array<int, kMaxPoints + 1> count{};
  for (int i = 1; i <= res.points; ++i) {
    sum[i].fill(0.0);
    squares[i].fill(0.0);
  }
  std::array<std::array<double, kDerivedColumns + 1>, kMaxPoints + 1>& nominal = out.sd;  // reused below
  std::array<double, kMaxPoints + 1> tr{};
  for (int i = 1; i <= res.points; ++i) {
    tr[i] = referenceTotal(r, i);
    for (int c = 1; c <= columns; ++c) {
      if (c <= n_)
        nominal[i][c] = c == r ? 100.0 * res.free[i][r] / tr[i] : 0.0;
      else if (c <= n_ + nSpec_)
        nominal[i][c] = 100.0 * nu_[r][c - n_] * res.species[i][c - n_] / tr[i];
      else
        nominal[i][c] = 100.0 * mu_[r][c - n_ - nSpec_] * res.solid[i][c - n_ - nSpec_] / tr[i];
    }
  }

  // Each draw starts every point from the sweep's solution there moved to
  // first order by the drawn changes: a Newton step less than from the
  // solution itself.
  std::vector<Sensitivities> sens(static_cast<std::size_t>(res.points) + 1);
  std::vector<std::array<double, kMaxReactants + 1>> lnNominal(static_cast<std::size_t>(res.points) + 1);
  for (int i = 1; i <= res.points; ++i) {
    const auto u = static_cast<std::size_t>(i);
    (void)sensitivities(i, sens[u]);
    for (int m = 1; m <= nFree_; ++m) lnNominal[u][m] = std::log(res.free[i][freeIndex_[m]]);
  }

  // The drawn changes of the constants, all drawn first in one sequence
  // (each draw: the constants, then the solids, those without a standard
  // deviation unchanged), so that the result does not depend on how the
  // points are shared out below.
  const int perDraw = nSpec_ + nSPuse_;
  std::vector<double> changes(static_cast<std::size_t>(std::max(0, draws)) * static_cast<std::size_t>(perDraw));
  {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal;
    std::size_t at = 0;
    for (int d = 0; d < draws; ++d) {
      for (int j = 1; j <= nSpec_; ++j) changes[at++] = sigmaBeta_[j] != 0.0 ? sigmaBeta_[j] * normal(random) : 0.0;
      for (int s = 1; s <= nSPuse_; ++s) changes[at++] = sigmaSP_[s] != 0.0 ? sigmaSP_[s] * normal(random) : 0.0;
    }
  }

  // The points are independent: each worker, a copy of this solver, takes
  // every `stride`-th point through all the draws, in the draws' order.
  struct Tally {
    int failed = 0;
    long long iterations = 0;
  };
  const auto lgBeta = lgBeta0_;
  const auto lgSP = lgSP0_;
  auto work = [&](EquilibriumSolver& w, int first, int stride, Tally& tally) {
    for (int d = 0; d < draws; ++d) {
      const double* change = changes.data() + static_cast<std::size_t>(d) * static_cast<std::size_t>(perDraw);
      const double* dBeta = change - 1;         // 1-based
      const double* dSP = change + nSpec_ - 1;  // 1-based
      for (int j = 1; j <= nSpec_; ++j) w.lgBeta0_[j] = lgBeta[j] + dBeta[j];
      for (int s = 1; s <= nSPuse_; ++s) w.lgSP0_[s] = lgSP[s] + dSP[s];
      w.setRunConstants();
      for (int i = first; i <= res.points; i += stride) {
        if (res.status[i] != SolverStatus::Converged) continue;
        w.setUpPoint(i);
        const Sensitivities& S = sens[static_cast<std::size_t>(i)];
        std::array<double, kMaxUnknowns + 1> move{};
        for (int t = 1; t <= S.count; ++t) {
          const double c = S.which[t] > 0 ? dBeta[S.which[t]] : dSP[-S.which[t]];
          for (int u = 1; u <= S.N; ++u) move[u] += S.du[t][u] * c;
        }
        // A solid the change would dissolve, or halve (the first order is no
        // guide that far): the start is the sweep's own solution, as a solid
        // started at its saturation with no amount may hold there.
        bool dissolves = false;
        for (int a = 1; a <= S.nAct; ++a) dissolves = dissolves || move[nFree_ + a] < -0.5 * res.solid[i][S.act[a]];
        for (int m = 1; m <= nFree_; ++m) {
          w.X_[m] =
              dissolves ? res.free[i][freeIndex_[m]] : std::exp(lnNominal[static_cast<std::size_t>(i)][m] + move[m]);
          if (!(w.X_[m] >= kCMin)) w.X_[m] = res.free[i][freeIndex_[m]];
        }
        for (int s = 1; s <= nSPuse_; ++s) w.X_[nFree_ + s] = res.solid[i][s];
        for (int a = 1; a <= S.nAct && !dissolves; ++a) w.X_[nFree_ + S.act[a]] += move[nFree_ + a];
        w.I_ = res.ionicStrength[i];
        w.status_ = SolverStatus::Converged;
        const SolverStatus status = w.solveAtIonicStrength();
        tally.iterations += w.iterationsTotal_;
        if (status != SolverStatus::Converged) {
          ++tally.failed;
          continue;
        }
        ++count[i];
        for (int c = 1; c <= columns; ++c) {
          const double deviation = w.currentPercent(r, c, tr[i]) - nominal[i][c];
          sum[i][c] += deviation;
          squares[i][c] += deviation * deviation;
        }
      }
    }
  };
  const int wanted = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  const int workers = std::clamp(wanted, 1, std::max(1, std::min(8, res.points)));
  std::vector<Tally> tallies(static_cast<std::size_t>(workers));
  std::vector<std::unique_ptr<EquilibriumSolver>> copies;
  std::vector<std::thread> running;
  for (int t = 1; t < workers; ++t) {
    copies.push_back(std::make_unique<EquilibriumSolver>(*this));
    try {
      running.emplace_back(work, std::ref(*copies.back()), 1 + t, workers,
                           std::ref(tallies[static_cast<std::size_t>(t)]));
    } catch (const std::system_error&) {
      // No thread to be had: this one does those points too.
      work(*copies.back(), 1 + t, workers, tallies[static_cast<std::size_t>(t)]);
    }
  }
  work(*this, 1, workers, tallies[0]);
  for (std::thread& thread : running) thread.join();
  for (const Tally& tally : tallies) {
    outcome.failedSolutions += tally.failed;
    outcome.iterations += tally.iterations;
  }
  lgBeta0_ = lgBeta;
  lgSP0_ = lgSP;
  setRunConstants();

  for (int i = 1; i <= res.points; ++i)
    for (int c = 1; c <= columns; ++c) {
      const int k = count[i];
      out.sd[i][c] =
          k > 1 ? std::sqrt(std::max(0.0, (squares[i][c] - sum[i][c] * sum[i][c] / k) / (k - 1))) : std::nan("");
    }
  return outcome;
}

}  // namespace equivane
