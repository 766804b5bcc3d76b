// Solving the solver's Newton systems where elimination without pivoting
// fails: the symmetric matrix (upper triangle given, the first `reactants`
// rows those of free reactants) is scaled to a unit diagonal in those rows
// and solved by Gaussian elimination with partial pivoting. A free
// concentration of 1e-30 (a metal above its hydroxide) beside 1e-2 leaves a
// diagonal that elimination through it would lose its solid's tie to
// hydrogen by.
#pragma once

#include <array>
#include <cmath>
#include <utility>

#include "equivane/EquilibriumSolver.h"

namespace equivane::pivoted {

using Matrix = std::array<std::array<double, kMaxUnknowns + 1>, kMaxUnknowns + 1>;

// Solves a x = b for the `columns` columns of b (1-based, n rows), in place;
// a is overwritten. False when the matrix is singular.
inline bool solve(Matrix& a, int n, int reactants, Matrix& b, int columns) {
  std::array<double, kMaxUnknowns + 1> scale{};
  for (int i = 1; i <= n; ++i) scale[i] = i <= reactants && a[i][i] > 0.0 ? 1.0 / std::sqrt(a[i][i]) : 1.0;
  for (int i = 1; i <= n; ++i) {
    for (int c = i; c <= n; ++c) {
      a[i][c] *= scale[i] * scale[c];
      a[c][i] = a[i][c];
    }
    for (int q = 1; q <= columns; ++q) b[i][q] *= scale[i];
  }
  for (int c = 1; c <= n; ++c) {
    int pivot = c;
    for (int r = c + 1; r <= n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (a[pivot][c] == 0.0 || !std::isfinite(a[pivot][c])) return false;
    std::swap(a[pivot], a[c]);
    std::swap(b[pivot], b[c]);
    for (int r = c + 1; r <= n; ++r) {
      const double factor = a[r][c] / a[c][c];
      if (factor == 0.0) continue;
      for (int q = c; q <= n; ++q) a[r][q] -= factor * a[c][q];
      for (int q = 1; q <= columns; ++q) b[r][q] -= factor * b[c][q];
    }
  }
  for (int c = n; c >= 1; --c)
    for (int q = 1; q <= columns; ++q) {
      double v = b[c][q];
      for (int p = c + 1; p <= n; ++p) v -= a[c][p] * b[p][q];
      b[c][q] = v / a[c][c];
    }
  for (int i = 1; i <= n; ++i)
    for (int q = 1; q <= columns; ++q) b[i][q] *= scale[i];
  return true;
}

}  // namespace equivane::pivoted
