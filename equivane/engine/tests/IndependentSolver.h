// A second calculation of one equilibrium point, independent of the solver
// under test, to check it against. The equilibrium is the minimum of a
// convex function of the ln free concentrations u of the reactants that are
// not fixed,
//   f(u) = sum_m x_m + sum_j C_j - sum_m T_m u_m,
// whose gradient is minus the mass balances, under the solids' constraints
// sum_k mu_k u_k <= ln SP (no solution is supersaturated). It is found by a
// barrier method: Newton steps with a backtracking line search on
// f - b sum_s ln(ln SP_s - sum mu u), for a falling b; the amounts of the
// solids at saturation are what the balances leave. Everything in long double, and every
// difference of the merit function is taken term by term, so that the line
// search sees changes far below the size of f.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "equivane/CalculationProblem.h"
#include "equivane/SpecSubs.h"

namespace equivane::testing {

// One point: per reactant k = 0..n-1 either an imposed free concentration or
// a total (mol/L); the species' and solids' coefficients and lg constants.
struct EquilibriumPoint {
  int n = 0;
  std::vector<bool> fixed;
  std::vector<double> freeOrTotal;
  std::vector<std::vector<double>> nu;  // [species][k]
  std::vector<double> lgBeta;
  std::vector<std::vector<double>> mu;  // [solid][k]
  std::vector<double> lgSP;
};

struct PointSolution {
  bool ok = false;
  std::vector<double> free, species, solid;
};

// The point i of a sweep of `problem` (its lg values established, the water
// species added in a titration) with the constants as the problem holds them.
// The totals of a titration are computed here from the start solution and the
// titrant, not taken from the solver.
inline EquilibriumPoint pointOf(const SpeciationProblem& p, const SweepSettings& s, int i) {
  EquilibriumPoint e;
  e.n = p.n;
  const double x = s.x0 + (i - 1) * s.dx;
  const double ln10 = std::log(10.0);
  for (int k = 1; k <= p.n; ++k) {
    const bool hydrogen = k == p.n;
    double value = p.reactants[k].totalMol;
    bool fixed = false;
    switch (s.mode) {
      case CalculationMode::PhRange:
        fixed = hydrogen;
        if (fixed) value = std::exp(-x * ln10);
        break;
      case CalculationMode::PxRange:
        fixed = hydrogen || k == s.pxReactant;
        if (fixed) value = std::exp(-(hydrogen ? s.fixedPh : x) * ln10);
        break;
      case CalculationMode::TotalConcentration:
        fixed = hydrogen;
        if (fixed) value = std::exp(-s.fixedPh * ln10);
        if (k == s.variedReactant) value = std::max(x / 1000.0, 1e-8);
        break;
      case CalculationMode::Titration: {
        const double v0 = p.titration.startVolume;
        const double start = hydrogen ? p.titration.totalHydrogenMmol : p.reactants[k].totalMmol;
        value = (v0 * start + x * p.reactants[k].titrantMmol) / (v0 + x) / 1000.0;
        break;
      }
    }
    e.fixed.push_back(fixed);
    e.freeOrTotal.push_back(value);
  }
  for (int j = 1; j <= p.nSpec; ++j) {
    std::vector<double> c;
    for (int k = 1; k <= p.n; ++k) c.push_back(p.constants[j].coefficients[k]);
    e.nu.push_back(c);
    e.lgBeta.push_back(p.constants[j].lgValue);
  }
  for (int sp = 1; p.solubilityIncluded && sp <= p.nSP; ++sp) {
    std::vector<double> c;
    for (int k = 1; k <= p.n; ++k) c.push_back(p.solubilityProducts[sp].coefficients[k]);
    e.mu.push_back(c);
    e.lgSP.push_back(p.solubilityProducts[sp].lgValue);
  }
  return e;
}

namespace independent {

using Real = long double;

// Solves A x = b by Gaussian elimination with partial pivoting, A first
// scaled symmetrically to a unit diagonal (its entries span many decades when
// the totals do); false when singular.
inline bool solveLinear(std::vector<std::vector<Real>> a, std::vector<Real>& b) {
  const std::size_t n = b.size();
  std::vector<Real> scale(n, 1);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i][i] > 0) scale[i] = 1 / std::sqrt(a[i][i]);
  for (std::size_t i = 0; i < n; ++i) {
    b[i] *= scale[i];
    for (std::size_t j = 0; j < n; ++j) a[i][j] *= scale[i] * scale[j];
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (a[pivot][c] == 0) return false;
    std::swap(a[pivot], a[c]);
    std::swap(b[pivot], b[c]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const Real f = a[r][c] / a[c][c];
      for (std::size_t q = c; q < n; ++q) a[r][q] -= f * a[c][q];
      b[r] -= f * b[c];
    }
  }
  for (std::size_t c = n; c-- > 0;) {
    Real v = b[c];
    for (std::size_t q = c + 1; q < n; ++q) v -= a[c][q] * b[q];
    b[c] = v / a[c][c];
  }
  for (std::size_t i = 0; i < n; ++i) b[i] *= scale[i];
  return true;
}

class Minimiser {
 public:
  explicit Minimiser(const EquilibriumPoint& e) : e_(e) {
    const Real ln10 = std::log(Real(10));
    for (int k = 0; k < e.n; ++k) {
      if (e.fixed[k])
        lnFixed_.push_back(std::log(Real(e.freeOrTotal[k])));
      else {
        lnFixed_.push_back(0);
        freeIndex_.push_back(k);
      }
    }
    for (double lg : e.lgBeta) lnBeta_.push_back(lg * ln10);
    for (double lg : e.lgSP) lnSP_.push_back(lg * ln10);
  }

  PointSolution solve() {
    const std::size_t m = freeIndex_.size();
    std::vector<Real> u(m);
    Real scale = 0;
    // 0.1 % of each total; a total that may be 0 or negative (hydrogen's in
    // a titration) starts at 1e-7 mol/L.
    for (std::size_t i = 0; i < m; ++i) {
      const Real t = e_.freeOrTotal[freeIndex_[i]];
      scale = std::max(scale, std::fabs(t));
      u[i] = freeIndex_[i] == e_.n - 1 ? std::log(Real(1e-7)) : std::log(std::max(t, Real(1e-30)) * Real(1e-3));
    }
    if (!feasible(u)) return {};
    barrier_ = e_.mu.empty() ? 0 : scale;
    for (int outer = 0; outer < 60; ++outer) {
      if (!minimise(u)) return {};
      if (barrier_ == 0 || barrier_ < scale * Real(1e-16)) break;
      barrier_ /= 10;
    }
    return solution(u);
  }

 private:
  // ln free concentrations of every reactant.
  std::vector<Real> lnFree(const std::vector<Real>& u) const {
    std::vector<Real> l = lnFixed_;
    for (std::size_t i = 0; i < freeIndex_.size(); ++i) l[freeIndex_[i]] = u[i];
    return l;
  }
  Real lnSpecies(const std::vector<Real>& l, std::size_t j) const {
    Real a = lnBeta_[j];
    for (int k = 0; k < e_.n; ++k) a += e_.nu[j][k] * l[k];
    return a;
  }
  // ln SP - sum mu ln x: positive while undersaturated.
  Real slack(const std::vector<Real>& l, std::size_t s) const {
    Real g = lnSP_[s];
    for (int k = 0; k < e_.n; ++k) g -= e_.mu[s][k] * l[k];
    return g;
  }

  // Moves u until no solution is supersaturated: each solid beyond its
  // product pulls its reactants back.
  bool feasible(std::vector<Real>& u) const {
    for (int round = 0; round < 1000; ++round) {
      bool all = true;
      for (std::size_t s = 0; s < lnSP_.size(); ++s) {
        const Real g = slack(lnFree(u), s);
        if (g > 1) continue;
        all = false;
        Real weight = 0;
        for (std::size_t i = 0; i < u.size(); ++i) weight += std::fabs(e_.mu[s][freeIndex_[i]]);
        if (weight == 0) return false;
        for (std::size_t i = 0; i < u.size(); ++i) {
          const Real c = e_.mu[s][freeIndex_[i]];
          if (c != 0) u[i] -= (c > 0 ? 1 : -1) * (2 - g) / weight;
        }
      }
      if (all) return true;
    }
    return false;
  }

  // Gradient and Hessian of the barrier function at u.
  void derivatives(const std::vector<Real>& u, std::vector<Real>& grad, std::vector<std::vector<Real>>& hess) const {
    const std::size_t m = u.size();
    const std::vector<Real> l = lnFree(u);
    grad.assign(m, 0);
    hess.assign(m, std::vector<Real>(m, 0));
    for (std::size_t i = 0; i < m; ++i) {
      const Real x = std::exp(u[i]);
      grad[i] = x - e_.freeOrTotal[freeIndex_[i]];
      hess[i][i] = x;
    }
    for (std::size_t j = 0; j < lnBeta_.size(); ++j) {
      const Real c = std::exp(lnSpecies(l, j));
      for (std::size_t a = 0; a < m; ++a) {
        const Real va = e_.nu[j][freeIndex_[a]];
        if (va == 0) continue;
        grad[a] += va * c;
        for (std::size_t b = 0; b < m; ++b) hess[a][b] += va * e_.nu[j][freeIndex_[b]] * c;
      }
    }
    for (std::size_t s = 0; s < lnSP_.size(); ++s) {
      const Real g = slack(l, s);
      for (std::size_t a = 0; a < m; ++a) {
        const Real ma = e_.mu[s][freeIndex_[a]];
        grad[a] += barrier_ * ma / g;
        for (std::size_t b = 0; b < m; ++b) hess[a][b] += barrier_ * ma * e_.mu[s][freeIndex_[b]] / (g * g);
      }
    }
  }

  // phi(u + d) - phi(u), term by term; infinite when u + d leaves the
  // feasible set.
  Real change(const std::vector<Real>& u, const std::vector<Real>& d) const {
    std::vector<Real> v(u.size());
    for (std::size_t i = 0; i < u.size(); ++i) v[i] = u[i] + d[i];
    const std::vector<Real> l = lnFree(u), lv = lnFree(v);
    Real sum = 0;
    for (std::size_t i = 0; i < u.size(); ++i)
      sum += std::exp(u[i]) * std::expm1(d[i]) - e_.freeOrTotal[freeIndex_[i]] * d[i];
    for (std::size_t j = 0; j < lnBeta_.size(); ++j) {
      const Real a = lnSpecies(l, j), b = lnSpecies(lv, j);
      sum += std::exp(a) * std::expm1(b - a);
    }
    for (std::size_t s = 0; s < lnSP_.size(); ++s) {
      const Real g = slack(l, s), h = slack(lv, s);
      if (!(h > 0)) return INFINITY;
      sum -= barrier_ * std::log1p((h - g) / g);
    }
    return sum;
  }

  // The step along d, at most 5 in any ln concentration, backtracked until
  // it lowers the merit function enough; false when none does.
  bool lineSearch(const std::vector<Real>& u, const std::vector<Real>& grad, std::vector<Real> d,
                  std::vector<Real>& step) const {
    Real largest = 0;
    for (Real v : d) largest = std::max(largest, std::fabs(v));
    if (largest > 5)
      for (Real& v : d) v *= 5 / largest;
    Real slope = 0;
    for (std::size_t i = 0; i < d.size(); ++i) slope += grad[i] * d[i];
    if (!(slope < 0)) return false;
    step.resize(d.size());
    Real alpha = 1;
    for (int halving = 0; halving < 60; ++halving, alpha /= 2) {
      for (std::size_t i = 0; i < d.size(); ++i) step[i] = alpha * d[i];
      if (change(u, step) <= Real(1e-4) * alpha * slope) return alpha > Real(1e-12);
    }
    return false;
  }

  bool minimise(std::vector<Real>& u) const {
    for (int iteration = 0; iteration < 2000; ++iteration) {
      std::vector<Real> grad;
      std::vector<std::vector<Real>> hess;
      derivatives(u, grad, hess);
      std::vector<Real> newton(grad.size()), diagonal(grad.size());
      for (std::size_t i = 0; i < grad.size(); ++i) {
        newton[i] = -grad[i];
        diagonal[i] = -grad[i] / hess[i][i];
      }
      const bool solved = solveLinear(hess, newton);
      Real largest = 0;
      for (Real v : newton) largest = std::max(largest, std::fabs(v));
      if (solved && largest < Real(1e-14)) return true;
      std::vector<Real> step;
      if (solved && largest <= Real(0.5)) {
        // Close to the minimum Newton's steps are taken whole (the merit
        // function there changes below what long double tells apart), only
        // halved to stay undersaturated.
        step = newton;
        for (int halving = 0; std::isinf(change(u, step)); ++halving) {
          if (halving == 60) return false;
          for (Real& v : step) v /= 2;
        }
      } else if (!(solved && lineSearch(u, grad, newton, step)) && !lineSearch(u, grad, diagonal, step)) {
        // Far from it: the Newton step backtracked; where the Hessian is too
        // ill-conditioned for it to go down, the step of the diagonal alone.
        return false;
      }
      for (std::size_t i = 0; i < u.size(); ++i) u[i] += step[i];
    }
    return false;
  }

  PointSolution solution(const std::vector<Real>& u) const {
    PointSolution r;
    r.ok = true;
    const std::vector<Real> l = lnFree(u);
    for (int k = 0; k < e_.n; ++k) r.free.push_back(static_cast<double>(std::exp(l[k])));
    for (std::size_t j = 0; j < lnBeta_.size(); ++j)
      r.species.push_back(static_cast<double>(std::exp(lnSpecies(l, j))));
    // The solids present are those at saturation; their amounts are what the
    // mass balances leave over (least squares, as the solids may share
    // reactants), which the barrier's own estimate gives far less exactly.
    std::vector<std::size_t> present;
    for (std::size_t s = 0; s < lnSP_.size(); ++s)
      if (slack(l, s) < Real(1e-7)) present.push_back(s);
    r.solid.assign(lnSP_.size(), 0.0);
    if (present.empty()) return r;
    std::vector<Real> left(freeIndex_.size());
    for (std::size_t i = 0; i < freeIndex_.size(); ++i) {
      const int k = freeIndex_[i];
      left[i] = e_.freeOrTotal[k] - std::exp(l[k]);
      for (std::size_t j = 0; j < lnBeta_.size(); ++j) left[i] -= e_.nu[j][k] * std::exp(lnSpecies(l, j));
    }
    const std::size_t a = present.size();
    std::vector<std::vector<Real>> normal(a, std::vector<Real>(a, 0));
    std::vector<Real> rhs(a, 0);
    for (std::size_t p = 0; p < a; ++p) {
      for (std::size_t i = 0; i < freeIndex_.size(); ++i) {
        const Real mp = e_.mu[present[p]][freeIndex_[i]];
        rhs[p] += mp * left[i];
        for (std::size_t q = 0; q < a; ++q) normal[p][q] += mp * e_.mu[present[q]][freeIndex_[i]];
      }
    }
    if (!solveLinear(normal, rhs)) return r;
    for (std::size_t p = 0; p < a; ++p) r.solid[present[p]] = static_cast<double>(rhs[p]);
    return r;
  }

  const EquilibriumPoint& e_;
  std::vector<Real> lnFixed_, lnBeta_, lnSP_;
  std::vector<int> freeIndex_;
  Real barrier_ = 0;
};

}  // namespace independent

inline PointSolution solveIndependently(const EquilibriumPoint& point) { return independent::Minimiser(point).solve(); }

}  // namespace equivane::testing
