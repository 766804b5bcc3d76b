/*
 * SpanaSolver finds the equilibrium of a system of components, complexes and solids. Its unknowns
 * are the ln activities of components given by a total, and the amounts of the solids that are
 * present. Newton steps drive the mass balances and the saturation of present solids to zero, and
 * an outer loop adds the most supersaturated solid or drops one with a negative amount. prepare
 * must run first, then the setters mark each component as fixed by activity or free with a total.
 * solve rebuilds its tables only when that split changes, and keeps a successful result as the
 * start for the next call.
 */
#include "equivane/SpanaFileSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace equivane {

namespace {

// The largest ln of a concentration taken before exp: beyond it a value is
// no longer a real number.
constexpr double kLnMax = 700.0;
// Lower end of the same clamp, near where exp of a double runs out of range at the small end.
constexpr double kLnMin = -745.0;
// The largest change of an ln activity in one Newton step (a factor of 12).
constexpr double kStepLimit = 2.5;
// Newton steps in a row that do not lower the residuals before the solids
// are chosen again.
constexpr int kStallLimit = 3;

// exp with its argument clamped to [kLnMin, kLnMax], so a huge ln gives about 1e304 instead of
// infinity, and the sums built from activities stay finite.
double boundedExp(double x) { return std::exp(std::clamp(x, kLnMin, kLnMax)); }

// Below this bound on the ln terms no partial product leaves the range of
// doubles.
constexpr double kProductLnBound = 690.0;

}  // namespace

// Builds every table a solve needs and returns an error message, or an empty string on success;
// setters and solve index the arrays sized here, so it must run first. Gas complexes are skipped,
// so kept complex j maps back through complexIndex_. Components start with activity 1 and total 0,
// and only solid components start fixed.
std::string SpanaSolver::prepare(const SpanaSystem& system) {
  na_ = static_cast<int>(system.components.size());
  if (na_ < 1) return "The system has no components";
  const auto na = static_cast<std::size_t>(na_);
  complexIndex_.clear();
  lnK_.clear();
  K_.clear();
  wholeCoefficients_.clear();
  terms_.clear();
  // Complex j's terms run from termStart_[j] up to termStart_[j+1], so the list starts with 0 and
  // grows by one entry per kept complex.
  termStart_.assign(1, 0);
  p_.clear();
  mostPower_.assign(na, 0);
  mostNegativePower_.assign(na, 0);
  // One row per component holds the powers -kPowerTableReach..kPowerTableReach of its activity,
  // with power 0 at the centre; filling with 1.0 gives the centre its value, which makePowers
  // never writes.
  powers_.assign(na * (2 * kPowerTableReach + 1), 1.0);
  for (std::size_t j = 0; j < system.complexes.size(); ++j) {
    const SpanaReaction& r = system.complexes[j];
    if (isSpanaGas(r.name)) continue;
    if (r.coefficients.size() != na) return "'" + r.name + "' does not have one coefficient per component";
    complexIndex_.push_back(static_cast<int>(j));
    lnK_.push_back(r.lgK * kLn10);
    K_.push_back(boundedExp(lnK_.back()));
    // The product path needs K itself in range; a single coefficient that is not a small integer
    // turns it off below.
    bool whole = std::fabs(lnK_.back()) < kProductLnBound;
    for (std::size_t i = 0; i < na; ++i) {
      const double c = r.coefficients[i];
      if (c == 0.0) continue;
      // Example with a reach of 3 (row width 7): coefficient -2 is small, with power -2 and slot
      // i*7+1. Coefficient 0.5 is not small, so it gets power 0, the slot holding 1.0.
      const bool small = c == std::trunc(c) && std::fabs(c) <= kPowerTableReach;
      whole = whole && small;
      const int power = small ? static_cast<int>(c) : 0;
      terms_.push_back({i, c, power, i * (2 * kPowerTableReach + 1) + kPowerTableReach + power});
    }
    // Only whole complexes raise the largest positive and negative power each component needs, so
    // makePowers fills no more of a row than the product path reads.
    if (whole)
      for (std::size_t t = termStart_.back(); t < terms_.size(); ++t) {
        const int power = terms_[t].power;
        int& most = power > 0 ? mostPower_[terms_[t].component] : mostNegativePower_[terms_[t].component];
        most = std::max(most, std::abs(power));
      }
    termStart_.push_back(terms_.size());
    wholeCoefficients_.push_back(whole ? 1 : 0);
    // p_ and q_ are row-major: the coefficient of component i in kept complex j is at j*na+i, and
    // in solid s at s*na+i.
    p_.insert(p_.end(), r.coefficients.begin(), r.coefficients.end());
  }
  nf_ = static_cast<int>(system.solids.size());
  lnKs_.clear();
  q_.clear();
  for (const SpanaReaction& r : system.solids) {
    if (r.coefficients.size() != na) return "'" + r.name + "' does not have one coefficient per component";
    lnKs_.push_back(r.lgK * kLn10);
    q_.insert(q_.end(), r.coefficients.begin(), r.coefficients.end());
  }
  // A component counts as carried only positively when no complex or solid has a negative
  // coefficient for it; newton caps its free ln activity at ln of its total.
  carriedOnlyPositively_.assign(na, 1);
  for (std::size_t k = 0; k < p_.size(); ++k)
    if (p_[k] < 0) carriedOnlyPositively_[k % na] = 0;
  for (std::size_t k = 0; k < q_.size(); ++k)
    if (q_[k] < 0) carriedOnlyPositively_[k % na] = 0;
  fixed_.assign(na, 0);
  solidComponent_.assign(na, 0);
  for (int i = 0; i < na_; ++i)
    if (system.isSolidComponent(i))
      solidComponent_[static_cast<std::size_t>(i)] = fixed_[static_cast<std::size_t>(i)] = 1;
  lnA_.assign(na, 0.0);
  a_.assign(na, 1.0);
  T_.assign(na, 0.0);
  c_.assign(complexIndex_.size(), 0.0);
  n_.assign(static_cast<std::size_t>(nf_), 0.0);
  present_.assign(static_cast<std::size_t>(nf_), 0);
  excluded_.assign(static_cast<std::size_t>(nf_), 0);
  freeIndex_.reserve(na);
  fixedLn_.assign(complexIndex_.size(), 0.0);
  fixedReach_.assign(complexIndex_.size(), 0.0);
  fixedFactor_.assign(complexIndex_.size(), 0.0);
  lnT_.assign(na, 0.0);
  // Forces makeStructure on the next solve; warm_ false makes that solve start cold.
  structureChanged_ = true;
  unknownOf_.assign(na, -1);
  presentIndex_.reserve(static_cast<std::size_t>(nf_));
  // The Newton system has at most one unknown per component and one per solid, so r_, scale_,
  // delta_ and the square J_ are sized for that bound once.
  const std::size_t maxN = na + static_cast<std::size_t>(nf_);
  r_.assign(maxN, 0.0);
  scale_.assign(maxN, 0.0);
  J_.assign(maxN * maxN, 0.0);
  delta_.assign(maxN, 0.0);
  lnASaved_.assign(na, 0.0);
  nSaved_.assign(static_cast<std::size_t>(nf_), 0.0);
  warm_ = false;
  return "";
}

void SpanaSolver::setLogActivity(int component, double lgActivity) {
  const auto i = static_cast<std::size_t>(component);
  // Turning a free component fixed changes the unknowns, so the structure is marked for rebuild; a
  // solid component keeps ln activity 0 whatever is asked.
  if (!fixed_[i]) structureChanged_ = true;
  fixed_[i] = 1;
  lnA_[i] = solidComponent_[i] ? 0.0 : lgActivity * kLn10;
  a_[i] = boundedExp(lnA_[i]);
}

void SpanaSolver::setLogTotal(int component, double lgTotal) {
  // ln of the total is passed as lgTotal times ln 10, so it stays finite even where 10^lgTotal
  // under- or overflows.
  setTotal(component, std::pow(10.0, lgTotal), lgTotal * kLn10);
}

void SpanaSolver::setTotal(int component, double total) {
  // A total of zero or below gets ln 0; newton reads lnT_ only for a positive total.
  setTotal(component, total, total > 0 ? std::log(total) : 0.0);
}

void SpanaSolver::setTotal(int component, double total, double lnTotal) {
  const auto i = static_cast<std::size_t>(component);
  T_[i] = total;
  lnT_[i] = lnTotal;
  // A solid component stays fixed at activity 1; only T_ is kept, for total() and
  // solidComponentAmount().
  if (solidComponent_[i]) {
    fixed_[i] = 1;
    lnA_[i] = 0.0;
    a_[i] = 1.0;
    return;
  }
  // Going from fixed to free adds an unknown, so the previous solution can no longer seed newton.
  if (fixed_[i]) warm_ = false, structureChanged_ = true;  // the unknowns changed
  fixed_[i] = 0;
}

void SpanaSolver::guessLogActivity(int component, double lgActivity) {
  const auto i = static_cast<std::size_t>(component);
  // Only a warm solver keeps the guess, because a cold start overwrites every free ln activity.
  if (warm_ && !fixed_[i] && std::isfinite(lgActivity)) lnA_[i] = lgActivity * kLn10;
}

// Splits the tables by the current free/fixed choice. unknownOf_ and freeIndex_ map components to
// unknown numbers and back, and each complex's terms go to a fixed or a free offset list. balance_
// lists, per unknown, the complexes that hold it, and pairs_ holds the coefficient products the
// Jacobian needs.
void SpanaSolver::makeStructure() {
  const auto na = static_cast<std::size_t>(na_);
  freeIndex_.clear();
  for (int i = 0; i < na_; ++i) {
    unknownOf_[static_cast<std::size_t>(i)] =
        fixed_[static_cast<std::size_t>(i)] ? -1 : static_cast<int>(freeIndex_.size());
    if (!fixed_[static_cast<std::size_t>(i)]) freeIndex_.push_back(i);
  }
  const std::size_t m = freeIndex_.size();
  const std::size_t nc = c_.size();
  fixedTerms_.clear();
  freeTerms_.clear();
  fixedTermStart_.assign(1, 0);
  freeTermStart_.assign(1, 0);
  freeReach_.assign(nc, 0.0);
  for (std::size_t j = 0; j < nc; ++j) {
    for (std::size_t t = termStart_[j]; t < termStart_[j + 1]; ++t) {
      const bool free = unknownOf_[terms_[t].component] >= 0;
      (free ? freeTerms_ : fixedTerms_).push_back(terms_[t]);
      // With this sum, the free part of a complex's ln is at most freeReach_ times the largest |ln
      // activity| of an unknown.
      if (free) freeReach_[j] += std::fabs(terms_[t].coefficient);
    }
    fixedTermStart_.push_back(fixedTerms_.size());
    freeTermStart_.push_back(freeTerms_.size());
  }
  balance_.clear();
  balanceStart_.assign(1, 0);
  for (std::size_t u = 0; u < m; ++u) {
    const auto i = static_cast<std::size_t>(freeIndex_[u]);
    for (std::size_t j = 0; j < nc; ++j)
      if (const double p = p_[j * na + i]; p != 0.0) balance_.push_back({j, p, std::fabs(p)});
    balanceStart_.push_back(balance_.size());
  }
  pairs_.clear();
  pairStart_.assign(1, 0);
  // pairStart_ has m*m+1 offsets indexed by u*m+w, and only w >= u get entries; newton fills the
  // upper triangle and mirrors it.
  for (std::size_t u = 0; u < m; ++u)
    for (std::size_t w = 0; w < m; ++w) {
      if (w >= u) {
        const auto iu = static_cast<std::size_t>(freeIndex_[u]), iw = static_cast<std::size_t>(freeIndex_[w]);
        for (std::size_t j = 0; j < nc; ++j)
          if (const double pp = p_[j * na + iu] * p_[j * na + iw]; pp != 0.0) pairs_.push_back({j, pp, 0.0});
      }
      pairStart_.push_back(pairs_.size());
    }
  structureChanged_ = false;
}

namespace {

// Fills the powers -reach..reach of activity a that are wanted, around power[0].
void makePowers(double* power, double a, int most, int mostNegative) {
  // Each power comes from the one before by one multiply, and power[0] is never written. Example:
  // a=0.1, most=2, mostNegative=1 gives power[1]=0.1, power[2]=0.01 and power[-1]=10.
  double x = 1.0;
  for (int k = 1; k <= most; ++k) power[k] = x *= a;
  if (mostNegative > 0) {
    const double inverse = 1.0 / a;
    x = 1.0;
    for (int k = 1; k <= mostNegative; ++k) power[-k] = x *= inverse;
  }
}

}  // namespace

// Computes the parts of each complex that depend only on fixed activities. fixedLn_ is ln K plus
// the fixed ln terms, fixedReach_ bounds its size, and fixedFactor_ is K times the fixed powers.
// It needs fixed a_ and lnA_ set, and makeStructure already run.
void SpanaSolver::makeFixedPart() {
  constexpr int span = 2 * kPowerTableReach + 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(na_); ++i)
    if (fixed_[i])
      makePowers(powers_.data() + i * span + kPowerTableReach, a_[i], mostPower_[i], mostNegativePower_[i]);
  for (std::size_t j = 0; j < c_.size(); ++j) {
    double ln = lnK_[j], reach = std::fabs(lnK_[j]), factor = K_[j];
    for (std::size_t t = fixedTermStart_[j]; t < fixedTermStart_[j + 1]; ++t) {
      const Term& term = fixedTerms_[t];
      const double part = term.coefficient * lnA_[term.component];
      ln += part;
      reach += std::fabs(part);
      // fixedFactor_ means something only for whole complexes, and computeSpecies reads it for no
      // other.
      if (wholeCoefficients_[j]) factor *= powers_[term.slot];
    }
    fixedLn_[j] = ln;
    fixedReach_[j] = reach;
    fixedFactor_[j] = factor;
  }
}

// Seeds the present solids and their amounts from arrays of nf_ entries for a warm solve; on a
// cold start solve clears them anyway.
void SpanaSolver::guessSolids(const char* present, const double* amounts) {
  if (!warm_) return;
  for (std::size_t s = 0; s < static_cast<std::size_t>(nf_); ++s) {
    present_[s] = present[s] != 0 ? 1 : 0;
    n_[s] = present_[s] ? amounts[s] : 0.0;
  }
}

void SpanaSolver::computeSpecies() {
  double reach = 0.0;  // the largest |ln activity| of an unknown
  for (int u : freeIndex_) {
    const auto i = static_cast<std::size_t>(u);
    a_[i] = boundedExp(lnA_[i]);
    reach = std::max(reach, std::fabs(lnA_[i]));
  }
  // A complex of whole coefficients is K times the activities' powers
  // (exp costs most of a solution otherwise), where no partial product can
  // leave the range of doubles; else exp of the ln sum. The powers each
  // component is raised to are made once, those of the fixed activities
  // once a point.
  constexpr int span = 2 * kPowerTableReach + 1;
  for (int u : freeIndex_) {
    const auto i = static_cast<std::size_t>(u);
    makePowers(powers_.data() + i * span + kPowerTableReach, a_[i], mostPower_[i], mostNegativePower_[i]);
  }
  const Term* const terms = freeTerms_.data();
  for (std::size_t j = 0; j < c_.size(); ++j) {
    const Term* t = terms + freeTermStart_[j];
    const Term* const end = terms + freeTermStart_[j + 1];
    // Example: fixedReach 100, free coefficients 2 and 1 (freeReach 3) and a largest |ln a| of 50
    // give 250 < 690, so the product path is taken. At |ln a| 200 the bound reaches 700, so the ln
    // sum is used.
    if (wholeCoefficients_[j] && fixedReach_[j] + freeReach_[j] * reach < kProductLnBound) {
      double c = fixedFactor_[j];
      for (; t != end; ++t) c *= powers_[t->slot];
      c_[j] = c;
    } else {
      double ln = fixedLn_[j];
      for (; t != end; ++t) ln += t->coefficient * lnA_[t->component];
      c_[j] = boundedExp(ln);
    }
  }
}

// Fills r_ and scale_ and returns the sum of squares of each mass residual over its scale plus
// each present solid's raw ln saturation. A mass residual is free activity plus complexed plus
// solid amounts minus the total. computeSpecies must have run first.
double SpanaSolver::residuals() {
  const auto na = static_cast<std::size_t>(na_);
  const std::size_t m = freeIndex_.size();
  double norm = 0.0;
  for (std::size_t u = 0; u < m; ++u) {
    const auto i = static_cast<std::size_t>(freeIndex_[u]);
    // The scale collects the absolute size of every term, so the residual becomes relative.
    r_[u] = a_[i] - T_[i];
    scale_[u] = a_[i] + std::fabs(T_[i]);
  }
  const double* const c = c_.data();
  for (std::size_t u = 0; u < m; ++u) {
    const auto i = static_cast<std::size_t>(freeIndex_[u]);
    double sum = r_[u];
    double size = scale_[u];
    for (std::size_t e = balanceStart_[u]; e < balanceStart_[u + 1]; ++e) {
      sum += balance_[e].value * c[balance_[e].complex];
      size += balance_[e].size * c[balance_[e].complex];
    }
    for (int s : presentIndex_) {
      const double q = q_[static_cast<std::size_t>(s) * na + i];
      sum += q * n_[static_cast<std::size_t>(s)];
      size += std::fabs(q * n_[static_cast<std::size_t>(s)]);
    }
    r_[u] = sum;
    // The floor keeps the division finite when every term is zero.
    scale_[u] = size > 0 ? size : 1e-300;
    const double rel = sum / scale_[u];
    norm += rel * rel;
  }
  for (std::size_t v = 0; v < presentIndex_.size(); ++v) {
    const auto s = static_cast<std::size_t>(presentIndex_[v]);
    // g is ln Ks plus the weighted ln activities; it is zero exactly at saturation and is compared
    // unscaled.
    double g = lnKs_[s];
    for (std::size_t i = 0; i < na; ++i) g += q_[s * na + i] * lnA_[i];
    r_[m + v] = g;
    scale_[m + v] = 1.0;
    norm += g * g;
  }
  return norm;
}

namespace {

// Solves J x = delta in place (x into delta) by Gaussian elimination with
// partial pivoting, the rows scaled first; n is `Size` where that is not 0,
// so that the small systems of most points are unrolled.
template <std::size_t Size>
bool eliminate(double* J, double* delta, std::size_t size) {
  // With Size fixed at compile time the loops have constant bounds; Size 0 uses the size given at
  // run time.
  const std::size_t n = Size != 0 ? Size : size;
  // Scale the rows of the mass balances so that pivoting compares like with like.
  for (std::size_t r = 0; r < n; ++r) {
    double big = 0.0;
    for (std::size_t c = 0; c < n; ++c) big = std::max(big, std::fabs(J[r * n + c]));
    // A zero or non-finite row cannot be scaled, so the solve fails instead of dividing by it.
    if (!(big > 0.0) || !std::isfinite(big)) return false;
    const double inverse = 1.0 / big;
    for (std::size_t c = 0; c < n; ++c) J[r * n + c] *= inverse;
    delta[r] *= inverse;
  }
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(J[r * n + col]) > std::fabs(J[pivot * n + col])) pivot = r;
    // After row scaling no entry exceeds 1 in size, so a pivot below 1e-13 is treated as singular.
    if (std::fabs(J[pivot * n + col]) < 1e-13) return false;
    if (pivot != col) {
      for (std::size_t c = 0; c < n; ++c) std::swap(J[col * n + c], J[pivot * n + c]);
      std::swap(delta[col], delta[pivot]);
    }
    const double inverse = 1.0 / J[col * n + col];
    J[col * n + col] = inverse;  // kept for the back substitution
    for (std::size_t r = col + 1; r < n; ++r) {
      const double f = J[r * n + col] * inverse;
      if (f == 0.0) continue;
      for (std::size_t c = col + 1; c < n; ++c) J[r * n + c] -= f * J[col * n + c];
      delta[r] -= f * delta[col];
    }
  }
  // Back substitution multiplies by the stored reciprocal pivots; the lower triangle is never
  // read.
  for (std::size_t r = n; r-- > 0;) {
    double v = delta[r];
    for (std::size_t c = r + 1; c < n; ++c) v -= J[r * n + c] * delta[c];
    delta[r] = v * J[r * n + r];
    if (!std::isfinite(delta[r])) return false;
  }
  return true;
}

}  // namespace

// Sizes 1 to 4 use an unrolled elimination, larger ones the general form; J_ is read with row
// stride size, the same stride newton writes with.
bool SpanaSolver::solveLinear(int size) {
  const auto n = static_cast<std::size_t>(size);
  switch (n) {
    case 1: return eliminate<1>(J_.data(), delta_.data(), n);
    case 2: return eliminate<2>(J_.data(), delta_.data(), n);
    case 3: return eliminate<3>(J_.data(), delta_.data(), n);
    case 4: return eliminate<4>(J_.data(), delta_.data(), n);
    default: return eliminate<0>(J_.data(), delta_.data(), n);
  }
}

// Newton iteration in free ln activities and present solid amounts, with a capped step and a
// halving line search. It returns true once all residuals are within tolerance. It returns false
// on a singular Jacobian, non-finite residuals, kStallLimit stalled steps or kIterationLimit
// steps.
bool SpanaSolver::newton() {
  const auto na = static_cast<std::size_t>(na_);
  const std::size_t m = freeIndex_.size();
  const std::size_t ps = presentIndex_.size();
  const std::size_t N = m + ps;
  // A component that no species holds a negative amount of has no more free
  // than its total: a start above it (left by a set of solids just dropped)
  // comes down to it at once, not an ln unit a step.
  for (int i : freeIndex_) {
    const auto k = static_cast<std::size_t>(i);
    if (carriedOnlyPositively_[k] && T_[k] > 0) lnA_[k] = std::min(lnA_[k], lnT_[k]);
  }
  computeSpecies();
  double norm = residuals();
  int stalled = 0;
  // Saturation residuals are ln values and are compared absolutely, never more tightly than
  // kSaturationTolerance.
  const double saturationTolerance = std::max(kSaturationTolerance, tolerance_);
  for (int iter = 0; iter < kIterationLimit; ++iter) {
    ++iterations_;
    bool done = true;
    for (std::size_t u = 0; u < m && done; ++u)
      if (std::fabs(r_[u]) > tolerance_ * scale_[u]) done = false;
    for (std::size_t v = 0; v < ps && done; ++v)
      if (std::fabs(r_[m + v]) > saturationTolerance) done = false;
    if (done) return true;
    if (N == 0) return true;
    // The Jacobian, in ln activities and solid amounts.
    const double* const c = c_.data();
    // d(total_u)/d ln a_w is a_u on the diagonal plus the sum of p_ju p_jw c_j over complexes; it
    // is symmetric, so each value is written to both halves.
    for (std::size_t u = 0; u < m; ++u)
      for (std::size_t w = u; w < m; ++w) {
        double sum = w == u ? a_[static_cast<std::size_t>(freeIndex_[u])] : 0.0;
        for (std::size_t e = pairStart_[u * m + w]; e < pairStart_[u * m + w + 1]; ++e)
          sum += pairs_[e].value * c[pairs_[e].complex];
        J_[u * N + w] = J_[w * N + u] = sum;
      }
    for (std::size_t u = 0; u < m; ++u) {
      const auto i = static_cast<std::size_t>(freeIndex_[u]);
      // d(total_u)/d n_s and d g_s/d ln a_u both equal q. Solids do not depend on each other,
      // hence the zero block below.
      for (std::size_t v = 0; v < ps; ++v) {
        const double q = q_[static_cast<std::size_t>(presentIndex_[v]) * na + i];
        J_[u * N + m + v] = q;
        J_[(m + v) * N + u] = q;
      }
      delta_[u] = -r_[u];
    }
    for (std::size_t v = 0; v < ps; ++v) {
      for (std::size_t w = 0; w < ps; ++w) J_[(m + v) * N + m + w] = 0.0;
      delta_[m + v] = -r_[m + v];
    }
    if (!solveLinear(static_cast<int>(N))) return false;
    double biggest = 0.0;
    for (std::size_t u = 0; u < m; ++u) biggest = std::max(biggest, std::fabs(delta_[u]));
    // The whole step, solid amounts included, is scaled so that no ln activity moves more than
    // kStepLimit. Example: a largest change of 10 gives factor 0.25.
    double factor = biggest > kStepLimit ? kStepLimit / biggest : 1.0;
    for (std::size_t u = 0; u < m; ++u) lnASaved_[u] = lnA_[static_cast<std::size_t>(freeIndex_[u])];
    for (std::size_t v = 0; v < ps; ++v) nSaved_[v] = n_[static_cast<std::size_t>(presentIndex_[v])];
    // The factor halves until the residuals drop; after ten halvings (1/1024 of the capped step)
    // the step is taken whatever it gives, as long as it is finite.
    for (int halving = 0;; ++halving) {
      for (std::size_t u = 0; u < m; ++u)
        lnA_[static_cast<std::size_t>(freeIndex_[u])] = lnASaved_[u] + factor * delta_[u];
      for (std::size_t v = 0; v < ps; ++v)
        n_[static_cast<std::size_t>(presentIndex_[v])] = nSaved_[v] + factor * delta_[m + v];
      computeSpecies();
      const double next = residuals();
      if ((std::isfinite(next) && next < norm) || halving >= 10) {
        if (!std::isfinite(next)) return false;
        // A step that a thousandth of cannot lower the residuals, several
        // times running: this set of solids has no solution near here.
        stalled = next < norm ? 0 : stalled + 1;
        if (stalled >= kStallLimit) return false;
        norm = next;
        break;
      }
      factor *= 0.5;
    }
  }
  return false;
}

// Outer loop over sets of solids. It runs newton on the present set, then drops the most negative
// amount or adds the most supersaturated solid. It returns true when neither applies and false
// after kPhaseChangeLimit changes. makeStructure and makeFixedPart must have run.
bool SpanaSolver::phaseSelection() {
  const auto na = static_cast<std::size_t>(na_);
  std::fill(excluded_.begin(), excluded_.end(), 0);
  auto rebuildPresent = [&] {
    presentIndex_.clear();
    for (int s = 0; s < nf_; ++s)
      if (present_[static_cast<std::size_t>(s)]) presentIndex_.push_back(s);
  };
  // A solid whose coefficients touch no component with a total cannot be
  // brought to saturation: it is left out.
  auto adjustable = [&](int s) {
    for (int i : freeIndex_)
      if (q_[static_cast<std::size_t>(s) * na + static_cast<std::size_t>(i)] != 0.0) return true;
    return false;
  };
  for (int s = 0; s < nf_; ++s)
    if (!adjustable(s)) {
      present_[static_cast<std::size_t>(s)] = 0;
      excluded_[static_cast<std::size_t>(s)] = 1;
    }
  rebuildPresent();
  int lastAdded = -1;
  for (int change = 0; change < kPhaseChangeLimit; ++change) {
    if (!newton()) {
      // A failure right after an addition blames that solid, which is dropped and excluded for the
      // rest of this call.
      if (lastAdded >= 0) {
        present_[static_cast<std::size_t>(lastAdded)] = 0;
        excluded_[static_cast<std::size_t>(lastAdded)] = 1;
        n_[static_cast<std::size_t>(lastAdded)] = 0.0;
        lastAdded = -1;
        rebuildPresent();
        continue;
      }
      // Otherwise the whole set is cleared and newton retries with dissolved species only; only a
      // failure with no solid present returns false.
      if (!presentIndex_.empty()) {
        for (int s : presentIndex_) present_[static_cast<std::size_t>(s)] = 0, n_[static_cast<std::size_t>(s)] = 0.0;
        rebuildPresent();
        continue;
      }
      return false;
    }
    lastAdded = -1;
    int worst = -1;
    // Only the most negative amount is removed each round, and newton runs again before any other
    // is judged.
    for (int s : presentIndex_)
      if (n_[static_cast<std::size_t>(s)] < 0 &&
          (worst < 0 || n_[static_cast<std::size_t>(s)] < n_[static_cast<std::size_t>(worst)]))
        worst = s;
    if (worst >= 0) {
      present_[static_cast<std::size_t>(worst)] = 0;
      n_[static_cast<std::size_t>(worst)] = 0.0;
      rebuildPresent();
      continue;
    }
    int best = -1;
    // Compared in lg units; a solid enters only above kSaturationTolerance, starting at amount 0
    // for newton to fill.
    double bestSI = kSaturationTolerance;
    for (int s = 0; s < nf_; ++s) {
      if (present_[static_cast<std::size_t>(s)] || excluded_[static_cast<std::size_t>(s)]) continue;
      const double si = saturationIndex(s);
      if (si > bestSI) best = s, bestSI = si;
    }
    if (best < 0) return true;
    present_[static_cast<std::size_t>(best)] = 1;
    n_[static_cast<std::size_t>(best)] = 0.0;
    lastAdded = best;
    rebuildPresent();
  }
  return false;
}

// Rebuilds the structure when the unknowns changed, and always recomputes the fixed parts, since
// fixed activities may have been set again. It starts warm when it can and falls back once to a
// cold start. A success becomes the next call's warm start.
bool SpanaSolver::solve() {
  iterations_ = 0;
  if (structureChanged_) makeStructure();
  makeFixedPart();
  auto coldStart = [&] {
    for (int i : freeIndex_) {
      const double t = T_[static_cast<std::size_t>(i)];
      // A cold start uses ln of the total, or ln 1e-7 where the total is zero or negative, with no
      // solids present.
      lnA_[static_cast<std::size_t>(i)] = t > 0 ? std::log(t) : std::log(1e-7);
    }
    std::fill(present_.begin(), present_.end(), 0);
    std::fill(n_.begin(), n_.end(), 0.0);
  };
  bool startedWarm = warm_;
  // A non-finite free ln activity cannot seed newton, so the start is made cold.
  if (warm_)
    for (int i : freeIndex_)
      if (!std::isfinite(lnA_[static_cast<std::size_t>(i)])) startedWarm = false;
  if (!startedWarm) coldStart();
  bool ok = phaseSelection();
  if (!ok && startedWarm) {
    coldStart();
    ok = phaseSelection();
  }
  if (!ok) computeSpecies();  // a solution leaves the species made from its activities
  warm_ = ok;
  return ok;
}

// Returns (ln Ks + sum of q ln a) / ln 10; phaseSelection adds the solid with the largest value
// above kSaturationTolerance.
double SpanaSolver::saturationIndex(int s) const {
  const auto na = static_cast<std::size_t>(na_);
  double g = lnKs_[static_cast<std::size_t>(s)];
  for (std::size_t i = 0; i < na; ++i) g += q_[static_cast<std::size_t>(s) * na + i] * lnA_[i];
  return g / kLn10;
}

// A free component returns the total it was given. A fixed one's total is summed from its
// activity, complexes and solid amounts, and a solid component returns its set total.
double SpanaSolver::total(int component) const {
  const auto i = static_cast<std::size_t>(component);
  if (!fixed_[i]) return T_[i];
  const auto na = static_cast<std::size_t>(na_);
  double sum = solidComponent_[i] ? 0.0 : a_[i];
  for (std::size_t j = 0; j < c_.size(); ++j) sum += p_[j * na + i] * c_[j];
  for (int s = 0; s < nf_; ++s) sum += q_[static_cast<std::size_t>(s) * na + i] * n_[static_cast<std::size_t>(s)];
  if (solidComponent_[i]) return T_[i];
  return sum;
}

// Adds the free activity and only the complexes with a positive coefficient; a solid component's
// unit activity is not counted.
double SpanaSolver::dissolved(int component) const {
  const auto i = static_cast<std::size_t>(component);
  const auto na = static_cast<std::size_t>(na_);
  double sum = solidComponent_[i] ? 0.0 : a_[i];
  for (std::size_t j = 0; j < c_.size(); ++j)
    if (p_[j * na + i] > 0) sum += p_[j * na + i] * c_[j];
  return sum;
}

// The set total minus what the complexes and solid amounts hold.
double SpanaSolver::solidComponentAmount(int component) const {
  const auto i = static_cast<std::size_t>(component);
  const auto na = static_cast<std::size_t>(na_);
  double sum = 0.0;
  for (std::size_t j = 0; j < c_.size(); ++j) sum += p_[j * na + i] * c_[j];
  for (int s = 0; s < nf_; ++s) sum += q_[static_cast<std::size_t>(s) * na + i] * n_[static_cast<std::size_t>(s)];
  return T_[i] - sum;
}

}  // namespace equivane
