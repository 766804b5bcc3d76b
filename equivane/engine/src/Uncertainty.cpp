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
#include <random>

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

using Matrix = std::array<std::array<double, kMaxUnknowns + 1>, kMaxUnknowns + 1>;

// Inverts the symmetric matrix a of order n (upper triangle given) by the
// square-root-free Cholesky method without pivoting, as the solver factors
// it; false at a zero pivot.
bool invertSymmetric(Matrix& a, int n, Matrix& inverse) {
  std::array<double, kMaxUnknowns + 1> d{};
  for (int i = 1; i <= n; ++i) {
    double di = a[i][i];
    for (int p = 1; p < i; ++p) di -= a[i][p] * a[i][p] * d[p];
    if (di == 0.0 || !std::isfinite(di)) return false;
    d[i] = di;
    for (int q = i + 1; q <= n; ++q) {
      double v = a[i][q];
      for (int p = 1; p < i; ++p) v -= a[i][p] * a[q][p] * d[p];
      a[q][i] = v / di;
    }
  }
  for (int c = 1; c <= n; ++c) {
    std::array<double, kMaxUnknowns + 1> b{};
    b[c] = 1.0;
    for (int i = c + 1; i <= n; ++i)
      for (int p = c; p < i; ++p) b[i] -= a[i][p] * b[p];
    for (int i = n; i >= 1; --i) {
      double v = b[i] / d[i];
      for (int q = i + 1; q <= n; ++q) v -= a[q][i] * b[q];
      b[i] = v;
    }
    for (int i = 1; i <= n; ++i) inverse[i][c] = b[i];
  }
  return true;
}

}  // namespace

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

  for (int i = 1; i <= res.points; ++i) {
    auto& sd = out.sd[i];
    sd.fill(0.0);
    if (res.status[i] != SolverStatus::Converged) {
      for (int c = 1; c <= out.columns; ++c) sd[c] = nan;
      continue;
    }
    const auto& C = res.species[i];
    // The matrix of the point: free reactants, then the solids present.
    std::array<int, kMaxSolubilityProducts + 1> act{};
    int nAct = 0;
    for (int s = 1; s <= nSPuse_; ++s)
      if (res.solid[i][s] > 0.0) act[++nAct] = s;
    const int N = nFree_ + nAct;
    Matrix J{};
    for (int j = 1; j <= nSpec_; ++j) {
      const int count = speciesRowCount_[j];
      for (int a = 1; a <= count; ++a)
        for (int b = a; b <= count; ++b)
          J[speciesRows_[j][a]][speciesRows_[j][b]] += speciesNu_[j][a] * speciesNu_[j][b] * C[j];
    }
    for (int m = 1; m <= nFree_; ++m) J[m][m] += res.free[i][freeIndex_[m]];
    for (int a = 1; a <= nAct; ++a)
      for (int m = 1; m <= nFree_; ++m) J[m][nFree_ + a] = mu_[freeIndex_[m]][act[a]];
    Matrix W{};
    if (!invertSymmetric(J, N, W)) {
      for (int c = 1; c <= out.columns; ++c) sd[c] = nan;
      continue;
    }

    const double tr = referenceTotal(r, i);
    const double freePercent = 100.0 * res.free[i][r] / tr;
    std::array<double, kMaxUnknowns + 1> du{};
    // One constant's effect on every column, added to the variances.
    auto add = [&](int ownSpecies, double sigma) {
      const double s2 = sigma * sigma;
      if (rm != 0) sd[r] += freePercent * freePercent * du[rm] * du[rm] * s2;
      for (int j = 1; j <= nSpec_; ++j) {
        if (nu_[r][j] == 0.0) continue;
        double dlnC = j == ownSpecies ? kLn10 : 0.0;
        for (int a = 1; a <= speciesRowCount_[j]; ++a) dlnC += speciesNu_[j][a] * du[speciesRows_[j][a]];
        const double p = 100.0 * nu_[r][j] * C[j] / tr;
        sd[n_ + j] += p * p * dlnC * dlnC * s2;
      }
      for (int a = 1; a <= nAct; ++a) {
        const double dp = 100.0 * mu_[r][act[a]] * du[nFree_ + a] / tr;
        sd[n_ + nSpec_ + act[a]] += dp * dp * s2;
      }
    };
    for (int j = 1; j <= nSpec_; ++j) {
      if (sigmaBeta_[j] == 0.0 || C[j] == 0.0) continue;
      // du = W (-ln10 C_j nu_.j), nu_.j over the free reactants.
      for (int u = 1; u <= N; ++u) {
        double v = 0.0;
        for (int a = 1; a <= speciesRowCount_[j]; ++a) {
          const int m = speciesRows_[j][a];
          v += (u <= m ? W[u][m] : W[m][u]) * speciesNu_[j][a];
        }
        du[u] = -kLn10 * C[j] * v;
      }
      add(j, sigmaBeta_[j]);
    }
    for (int a = 1; a <= nAct; ++a) {
      const int s = act[a];
      if (sigmaSP_[s] == 0.0) continue;
      const int row = nFree_ + a;
      for (int u = 1; u <= N; ++u) du[u] = kLn10 * (u <= row ? W[u][row] : W[row][u]);
      add(0, sigmaSP_[s]);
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
                                                                 PercentDeviations& out) {
  const ResultTable& res = result_;
  const int columns = n_ + nSpec_ + nSPuse_;
  out.points = res.points;
  out.columns = columns;
  MonteCarloOutcome outcome;
  outcome.draws = draws;

  // Sums of the deviations from the sweep's percentages, and of their squares.
  static thread_local std::array<std::array<double, kDerivedColumns + 1>, kMaxPoints + 1> sum, squares;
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

  const auto lgBeta = lgBeta0_;
  const auto lgSP = lgSP0_;
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  for (int d = 0; d < draws; ++d) {
    for (int j = 1; j <= nSpec_; ++j)
      lgBeta0_[j] = lgBeta[j] + (sigmaBeta_[j] != 0.0 ? sigmaBeta_[j] * normal(random) : 0.0);
    for (int s = 1; s <= nSPuse_; ++s) lgSP0_[s] = lgSP[s] + (sigmaSP_[s] != 0.0 ? sigmaSP_[s] * normal(random) : 0.0);
    setRunConstants();
    for (int i = 1; i <= res.points; ++i) {
      if (res.status[i] != SolverStatus::Converged) continue;
      setUpPoint(i);
      // From the sweep's solution at this point.
      for (int m = 1; m <= nFree_; ++m) X_[m] = res.free[i][freeIndex_[m]];
      for (int s = 1; s <= nSPuse_; ++s) X_[nFree_ + s] = res.solid[i][s];
      I_ = res.ionicStrength[i];
      status_ = SolverStatus::Converged;
      if (solveAtIonicStrength() != SolverStatus::Converged) {
        ++outcome.failedSolutions;
        continue;
      }
      ++count[i];
      for (int c = 1; c <= columns; ++c) {
        const double deviation = currentPercent(r, c, tr[i]) - nominal[i][c];
        sum[i][c] += deviation;
        squares[i][c] += deviation * deviation;
      }
    }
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
