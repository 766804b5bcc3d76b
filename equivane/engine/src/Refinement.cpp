/*
 * Fits formation constants (lg beta), start totals and electrode E0 values to potentiometric
 * titration readings by weighted least squares. For each titration point, PointSolver finds the
 * free concentrations from the totals by a damped Newton minimisation of a convex potential, and
 * keeps the factored Jacobian at the solution. Refiner checks the input, builds the observations
 * and refined values, and gets residuals and their derivatives through one adjoint solve per point
 * with that Jacobian. It then runs Levenberg-Marquardt rounds, reweighting between rounds from the
 * volume errors, and ends with sigmas, correlations, warnings and the fitted curves. The public
 * functions run it in refine or compute-only mode, write refined values back, and map constants to
 * and from their formulas.
 */
#include "equivane/Refinement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "equivane/CalculationProblem.h"

namespace equivane {

namespace {

// ln 10: lg values are multiplied by it to give natural logarithms and divided by it to return to
// lg.
constexpr double kLn10 = 2.302585092994046;

using Vector = std::array<double, kMaxReactants + 1>;
using Matrix = std::array<Vector, kMaxReactants + 1>;

// Six significant digits, for messages.
std::string number(double v) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  // Any to_chars error gives "?" rather than a partial string.
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The species of the calculation: coefficients and ln beta.
struct Model {
  // Reactants are numbered 1..n with hydrogen last, as reactant n; species 1..nSpec. Every array
  // here is 1-based and leaves index 0 unused.
  int n = 0, nSpec = 0;
  int water = 0;  // the species of hydrogen alone with coefficient -1, 0 when none
  // nu[k][j] is the coefficient of reactant k in species j; hydrogen's may be negative, as it is
  // for the water species.
  std::array<std::array<double, kMaxSpecies + 1>, kMaxReactants + 1> nu{};
  // lg beta times ln 10, so a species' concentration is exp(lnBeta + sum of nu times ln free).
  std::array<double, kMaxSpecies + 1> lnBeta{};
};

// ---- one point: the free concentrations from the totals ----

// Cholesky factor of a symmetric positive definite matrix on the active
// rows, scaled to a unit diagonal first. False when it is not positive
// definite to working precision.
struct Factor {
  int n = 0;
  std::array<int, kMaxReactants + 1> rows{};  // active reactant of each row
  // Number of active rows; rows[1..count] maps each row to its reactant.
  int count = 0;
  // scale[r] = 1/sqrt(a_kk), so the factored matrix D A D has a unit diagonal and the pivot test
  // below does not depend on the size of the concentrations.
  Vector scale{};
  Matrix l{};

  bool factor(const Matrix& a) {
    for (int r = 1; r <= count; ++r) {
      const double d = a[rows[r]][rows[r]];
      // A nonpositive, NaN or infinite diagonal fails before any square root is taken.
      if (!(d > 0.0) || !std::isfinite(d)) return false;
      scale[r] = 1.0 / std::sqrt(d);
    }
    for (int r = 1; r <= count; ++r)
      for (int c = 1; c <= r; ++c) {
        double v = a[rows[r]][rows[c]] * scale[r] * scale[c];
        for (int p = 1; p < c; ++p) v -= l[r][p] * l[c][p];
        if (r == c) {
          // Pivot threshold on the unit-diagonal scale: two rows whose scaled correlation is
          // within 1e-14 of 1 fail here.
          if (!(v > 1e-14)) return false;
          l[r][r] = std::sqrt(v);
        } else {
          l[r][c] = v / l[c][c];
        }
      }
    return true;
  }
  // Solves a x = b on the active rows (b indexed by reactant, in place).
  // Rows that are not active come back 0.
  void solve(Vector& b) const {
    Vector y{};
    for (int r = 1; r <= count; ++r) {
      // Solves (D A D) y = D b by forward then backward substitution, then x = D y, which equals
      // A^-1 b.
      double v = b[rows[r]] * scale[r];
      for (int p = 1; p < r; ++p) v -= l[r][p] * y[p];
      y[r] = v / l[r][r];
    }
    for (int r = count; r >= 1; --r) {
      double v = y[r];
      for (int p = r + 1; p <= count; ++p) v -= l[p][r] * y[p];
      y[r] = v / l[r][r];
    }
    // Cleared so that the inactive reactants read 0.
    b = Vector{};
    for (int r = 1; r <= count; ++r) b[rows[r]] = y[r] * scale[r];
  }
};

struct PointSolution {
  // ln of the free concentration per reactant; kept between calls as the warm start.
  Vector lnFree{};  // -inf for a reactant that is absent
  Vector free{};
  std::array<double, kMaxSpecies + 1> species{};
  // Factored at the final point of the solve; evaluate's derivatives solve with it.
  Factor jacobian;  // of the balances in ln free, at the solution
  // True once lnFree holds a solution that a later solve may start from.
  bool warm = false;
};

class PointSolver {
 public:
  // Holds a reference: the Model must outlive the solver, and changes made by Refiner::apply are
  // seen by the next solve.
  explicit PointSolver(const Model& m) : m_(m) {}

  // Solves the balances for totals `total` (mol/L), starting from the
  // solution's values when it is warm. False when no solution is found.
  bool solve(const Vector& total, PointSolution& s) const {
    const int n = m_.n;
    // Absent reactants: a total of 0 (hydrogen is present whenever a
    // species releases it).
    std::array<bool, kMaxReactants + 1> present{};
    Factor& f = s.jacobian;
    f.n = n;
    f.count = 0;
    for (int k = 1; k <= n; ++k) {
      // Besides hydrogen with a water species, a reactant is present for any nonzero total,
      // negative ones included.
      present[k] = total[k] != 0.0 || (k == n && m_.water != 0);
      if (present[k]) f.rows[++f.count] = k;
    }
    std::array<bool, kMaxSpecies + 1> active{};
    // A species that holds any absent reactant is inactive and keeps concentration 0, so no -inf
    // ever reaches exp.
    for (int j = 1; j <= m_.nSpec; ++j) {
      active[j] = true;
      for (int k = 1; k <= n; ++k)
        if (m_.nu[k][j] != 0.0 && !present[k]) active[j] = false;
    }
    Vector x{};
    for (int k = 1; k <= n; ++k) {
      if (!present[k]) {
        x[k] = -std::numeric_limits<double>::infinity();
        continue;
      }
      const bool usable = s.warm && std::isfinite(s.lnFree[k]);
      // Cold start at half the total, at least 1e-7 mol/L: a total of 0.01 starts at ln 0.005,
      // about -5.30; a total of 1e-9 starts at ln 1e-7.
      x[k] = usable ? s.lnFree[k] : std::log(std::max(std::fabs(total[k]) * 0.5, 1e-7));
    }

    std::array<double, kMaxSpecies + 1> c{};
    // c_j = exp(lnBeta_j + sum of nu_kj x_k), adding only the nonzero coefficients.
    auto speciesAt = [&](const Vector& at, std::array<double, kMaxSpecies + 1>& out) {
      for (int j = 1; j <= m_.nSpec; ++j) {
        if (!active[j]) {
          out[j] = 0.0;
          continue;
        }
        double v = m_.lnBeta[j];
        for (int k = 1; k <= n; ++k)
          if (m_.nu[k][j] != 0.0) v += m_.nu[k][j] * at[k];
        out[j] = std::exp(v);
      }
    };
    // The potential whose gradient is the balances' residuals.
    auto potential = [&](const Vector& at, const std::array<double, kMaxSpecies + 1>& cs) {
      // G = sum over active k of (e^x_k - T_k x_k) + sum of c_j. Its derivative by x_k is free_k -
      // T_k + sum of nu_kj c_j, the balance residual, and its Hessian is the matrix h below, so a
      // Newton step on the balances is a descent step on G.
      double g = 0.0;
      for (int r = 1; r <= f.count; ++r) {
        const int k = f.rows[r];
        g += std::exp(at[k]) - total[k] * at[k];
      }
      for (int j = 1; j <= m_.nSpec; ++j) g += cs[j];
      return g;
    };

    speciesAt(x, c);
    double g = potential(x, c);
    // Warm values far from this point can overflow exp; the solve then restarts from the cold
    // guesses.
    if (!std::isfinite(g)) {
      for (int r = 1; r <= f.count; ++r) x[f.rows[r]] = std::log(std::max(std::fabs(total[f.rows[r]]) * 0.5, 1e-7));
      speciesAt(x, c);
      g = potential(x, c);
    }
    Matrix h{};
    Vector residual{};
    for (int iteration = 0; iteration < 400; ++iteration) {
      // Residuals, their sizes and the Jacobian in ln free.
      bool balanced = true;
      for (int r = 1; r <= f.count; ++r) {
        const int k = f.rows[r];
        const double free = std::exp(x[k]);
        double v = free - total[k];
        // size adds the magnitudes of the residual's terms; a balance counts as met when the
        // residual is at most 1e-12 of it, a relative test for both large and trace totals.
        double size = free + std::fabs(total[k]);
        for (int j = 1; j <= m_.nSpec; ++j) {
          if (m_.nu[k][j] == 0.0 || c[j] == 0.0) continue;
          v += m_.nu[k][j] * c[j];
          size += std::fabs(m_.nu[k][j]) * c[j];
        }
        residual[k] = v;
        if (std::fabs(v) > 1e-12 * size) balanced = false;
        for (int r2 = 1; r2 <= r; ++r2) {
          const int m = f.rows[r2];
          // h_km = (free_k when k = m) + sum of nu_kj nu_mj c_j, the derivative of residual k by
          // x_m. Only the lower triangle is computed and then mirrored.
          double e = k == m ? free : 0.0;
          for (int j = 1; j <= m_.nSpec; ++j)
            if (m_.nu[k][j] != 0.0 && m_.nu[m][j] != 0.0) e += m_.nu[k][j] * m_.nu[m][j] * c[j];
          h[k][m] = e;
          h[m][k] = e;
        }
      }
      // Factoring comes before the balanced test so that s.jacobian is always left factored at the
      // final point.
      if (!f.factor(h)) return false;
      if (balanced) break;
      // step = -H^-1 residual; slope = residual . step is G's directional derivative, negative
      // while H is positive definite.
      Vector step = residual;
      f.solve(step);
      double largest = 0.0, slope = 0.0;
      for (int r = 1; r <= f.count; ++r) {
        const int k = f.rows[r];
        step[k] = -step[k];
        largest = std::max(largest, std::fabs(step[k]));
        slope += residual[k] * step[k];
      }
      if (!std::isfinite(largest)) return false;
      // A step this small cannot move x, so the current point is taken as the solution.
      if (largest < 1e-15) break;
      // Caps the largest change of any ln free at 5: a step whose largest entry is 20 starts at t
      // = 0.25.
      double t = largest > 5.0 ? 5.0 / largest : 1.0;
      Vector trial{};
      std::array<double, kMaxSpecies + 1> ct{};
      bool taken = false;
      // Up to 60 halvings of t, enough to reach steps that rounding alone decides.
      for (int halving = 0; halving < 60; ++halving, t *= 0.5) {
        trial = x;
        for (int r = 1; r <= f.count; ++r) trial[f.rows[r]] += t * step[f.rows[r]];
        speciesAt(trial, ct);
        const double gt = potential(trial, ct);
        // Armijo's condition, or at the end a step rounding cannot judge.
        if (std::isfinite(gt) && (gt <= g + 1e-4 * t * slope || (t == 1.0 && largest < 1e-6))) {
          x = trial;
          c = ct;
          g = gt;
          taken = true;
          break;
        }
      }
      // No length satisfied the test: no solution is reported.
      if (!taken) return false;
      // A step taken on the last iteration is never checked for balance, so that case fails too.
      if (iteration == 399) return false;
    }
    for (int k = 1; k <= n; ++k) {
      s.lnFree[k] = x[k];
      // An absent reactant reports free 0 while lnFree keeps -inf.
      s.free[k] = present[k] ? std::exp(x[k]) : 0.0;
    }
    s.species = c;
    s.warm = true;
    return true;
  }

 private:
  const Model& m_;
};

// ---- the fit ----

struct Observation {
  // Index into titrations_ and that titration's points; only points that are not ignored become
  // observations.
  int titration = 0;
  int point = 0;
};

class Refiner {
 public:
  // Keeps references: the problem, data and settings must outlive the Refiner.
  Refiner(const SpeciationProblem& problem, const PotentiometryData& data, const RefinementSettings& settings)
      : problem_(problem), data_(data), settings_(settings) {}

  // Calls must follow this order: prepare sizes every array, the first evaluate fills slopes_ and
  // the Jacobian that singularity and setWeights read.
  RefinementResult run(bool refine) {
    refining_ = refine;
    if (std::string refusal = prepare(refine); !refusal.empty()) return refuse(refusal);
    std::vector<double> p(parameters_.size());
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = parameters_[i].start;
    // A point that cannot be solved at the start values refuses the whole run with that point's
    // message.
    if (!evaluate(p, true)) return refuse(evaluationMessage_);
    // Compute-only mode: the curves at the given values, with no fit.
    if (!refine) return finish(p, false);
    if (std::string refusal = singularity(); !refusal.empty()) return refuse(refusal);

    // Rounds of Levenberg-Marquardt, each with the weights of the values it
    // starts from, until the weights settle.
    bool converged = false;
    // At most 10 rounds; iterations_ is never reset, so iterationLimit bounds all rounds together.
    for (int round = 0; round < 10; ++round) {
      // Weights come from slopes_ of the last derivative evaluation.
      setWeights();
      evaluate(p, true);
      converged = marquardt(p);
      if (cancelled_) {
        RefinementResult r;
        r.cancelled = true;
        // The result carries no parameters, so nothing is written back.
        r.message = "The refinement was cancelled; the constants are as they were";
        r.iterations = iterations_;
        return r;
      }
      if (!evaluationMessage_.empty()) return refuse(evaluationMessage_);
      // Stops on a round that did not converge, or once no weight has moved by more than 1e-6 of
      // itself.
      if (!converged || !weightsChanged()) break;
    }
    return finish(p, converged);
  }

 private:
  RefinementResult refuse(const std::string& message) {
    RefinementResult r;
    r.message = message;
    r.iterations = iterations_;
    return r;
  }

  static std::string titrationName(const PotentiometryData& d, std::size_t t) {
    const Titration& x = d.titrations[t];
    // Unnamed titrations get their 1-based position.
    return x.name.empty() ? "titration " + std::to_string(t + 1) : "titration \"" + x.name + "\"";
  }

  // Checks every input and builds m_, the titrations_ copy, the observations and the refined
  // values; returns the first refusal, or an empty string when all is ready.
  std::string prepare(bool refine) {
    const SpeciationProblem& p = problem_;
    if (p.n < 2 || p.n > kMaxReactants) return "The problem needs at least one reactant besides hydrogen";
    if (p.nSpec < 1 || p.nSpec > kMaxConstants) return "The problem needs some constants";
    if (p.solubilityIncluded && p.nSP > 0) return "Solids take no part in a refinement: exclude solubility first";
    if (data_.titrations.empty()) return "There is no titration to refine from";
    SweepSettings sweep;
    sweep.mode = CalculationMode::Titration;
    model_ = calculationProblem(p, sweep);
    Model& m = m_;
    m.n = model_.n;
    m.nSpec = model_.nSpec;
    m.water = waterSpecies(model_);
    for (int j = 1; j <= m.nSpec; ++j) {
      const double lg = model_.constants[j].lgValue;
      if (!std::isfinite(lg) || std::fabs(lg) > 300.0)
        return "lg beta of " + model_.constants[j].formula + " must be a number between -300 and 300";
      m.lnBeta[j] = lg * kLn10;
      for (int k = 1; k <= m.n; ++k) m.nu[k][j] = model_.constants[j].coefficients[k];
    }
    const int n = m.n;
    // A copy, because apply writes refined start totals and E0 into it.
    titrations_ = data_.titrations;
    std::size_t used = 0;
    for (std::size_t t = 0; t < titrations_.size(); ++t) {
      const Titration& x = titrations_[t];
      const std::string name = titrationName(data_, t);
      if (!(x.startVolume > 0.0) || !std::isfinite(x.startVolume) || x.startVolume > 1e6)
        return name + ": the start volume must be more than 0 mL";
      if (!(x.emfSigma > 0.0) || !std::isfinite(x.emfSigma))
        return name + ": the standard deviation of a reading must be more than 0";
      if (!(x.volumeSigma >= 0.0) || !std::isfinite(x.volumeSigma))
        return name + ": the standard deviation of a volume must be 0 or more";
      if (x.electroactive < 0 || x.electroactive > n)
        return name + ": there is no electroactive reactant " + std::to_string(x.electroactive);
      if (x.kind == ReadingKind::Emf) {
        if (!std::isfinite(x.e0) || !std::isfinite(x.ja) || !std::isfinite(x.jb) || !std::isfinite(x.slope) ||
            x.slope == 0.0 || std::fabs(x.slope) > 1000.0 || std::fabs(x.e0) > 1e4)
          return name + ": E0, the slope (not 0) and the junction terms must be numbers";
      }
      if (!(x.pxLow < x.pxHigh)) return name + ": the electrode's range must run from a lower to a higher pX";
      if (x.refineE0 && x.kind == ReadingKind::Ph) return name + ": its readings are pH, so it has no E0 to refine";
      bool titrant = false;
      for (int k = 1; k <= n; ++k) {
        const std::string reactant = k == n ? std::string("hydrogen") : p.reactants[k].name;
        const double s = x.startMmol[k], c = x.titrantMmol[k];
        // Only hydrogen may have a negative total, down to -1e6.
        const double low = k == n ? -1e6 : 0.0;
        if (!(s >= low && s <= 1e6) || !(c >= low && c <= 1e6))
          return name + ": the concentrations of " + reactant + " must lie between " + number(low) +
                 " and 1000000 mmol/l";
        titrant = titrant || c != 0.0;
      }
      if (!titrant) return name + ": the titrant must hold some reactant";
      int points = 0;
      for (std::size_t i = 0; i < x.points.size(); ++i) {
        const TitrationPoint& q = x.points[i];
        const std::string at = name + ", point " + std::to_string(i + 1);
        if (!std::isfinite(q.volume) || !std::isfinite(q.reading)) return at + ": not a number";
        if (q.volume < 0.0 || q.volume > 1e6) return at + ": the volume must lie between 0 and 1000000 mL";
        // Ignored points too must be finite and have strictly increasing volumes.
        if (i > 0 && !(q.volume > x.points[i - 1].volume))
          return name + ": the volumes must increase (point " + std::to_string(i + 1) + ", " + number(q.volume) +
                 " mL, follows " + number(x.points[i - 1].volume) + " mL)";
        if (q.ignored) continue;
        // pX from a potential is -(E - E0)/slope: with E0 400, slope 59.16 and reading 281.7, pX =
        // 118.3/59.16 = 2.0.
        const double px = x.kind == ReadingKind::Ph ? q.reading : -(q.reading - x.e0) / x.slope;
        if (px < x.pxLow || px > x.pxHigh)
          return at + ": the reading " + number(q.reading) + (x.kind == ReadingKind::Ph ? "" : " mV") + " is pX " +
                 number(std::round(px * 100.0) / 100.0) + ", outside the electrode's range (" + number(x.pxLow) +
                 " to " + number(x.pxHigh) + ")";
        // Observations run titration by titration and point by point; curves relies on this order
        // to find each weight.
        observations_.push_back({static_cast<int>(t), static_cast<int>(i)});
        ++points;
      }
      if (points < 3) return name + ": too few points (" + std::to_string(points) + "); a titration needs 3 or more";
      used += static_cast<std::size_t>(points);
    }

    // What is refined.
    const bool several = titrations_.size() > 1;
    for (int j = 1; j <= p.nSpec; ++j) {
      if (!data_.refineBeta[j]) continue;
      // The start and the current value are both the given lg value; sigma starts at 0.
      parameters_.push_back({ParameterKind::LgBeta, 0, j, model_.constants[j].formula, model_.constants[j].lgValue,
                             model_.constants[j].lgValue, 0.0});
    }
    for (std::size_t t = 0; t < titrations_.size(); ++t) {
      const Titration& x = titrations_[t];
      const std::string suffix = several ? " [" + std::to_string(t + 1) + "]" : "";
      for (int k = 1; k <= n; ++k) {
        if (!x.refineStart[k]) continue;
        const std::string reactant = k == n ? std::string("hydrogen") : p.reactants[k].name;
        // Hydrogen's start total may be 0 or negative and still be refined; other totals must be
        // positive.
        if (k != n && !(x.startMmol[k] > 0.0))
          return titrationName(data_, t) + ": the start total of " + reactant + " is 0 and cannot be refined";
        parameters_.push_back({ParameterKind::StartTotal, static_cast<int>(t), k, "total " + reactant + suffix,
                               x.startMmol[k], x.startMmol[k], 0.0});
      }
      if (x.refineE0) {
        parameters_.push_back({ParameterKind::E0, static_cast<int>(t), 0, "E0" + suffix, x.e0, x.e0, 0.0});
      }
    }
    if (refine && parameters_.empty())
      return "Nothing is ticked to refine: choose constants, totals or electrode potentials";
    // More points than refined values are required, so the degrees of freedom in finish stay above
    // 0.
    if (refine && used <= parameters_.size())
      return "Too few points: " + std::to_string(used) + " points for " + std::to_string(parameters_.size()) +
             " refined values";
    // One solution per point, ignored ones included, so warm starts carry from one evaluation to
    // the next and into curves.
    solutions_.resize(titrations_.size());
    for (std::size_t t = 0; t < titrations_.size(); ++t) solutions_[t].resize(titrations_[t].points.size());
    const std::size_t count = observations_.size();
    weights_.assign(count, 0.0);
    residuals_.assign(count, 0.0);
    slopes_.assign(count, 0.0);
    jacobian_.assign(count, std::vector<double>(parameters_.size(), 0.0));
    return "";
  }

  // Puts the parameter values into the model and the titrations.
  void apply(const std::vector<double>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const RefinedParameter& q = parameters_[i];
      switch (q.kind) {
        case ParameterKind::LgBeta: m_.lnBeta[q.index] = p[i] * kLn10; break;
        case ParameterKind::StartTotal:
          titrations_[static_cast<std::size_t>(q.titration)].startMmol[q.index] = p[i];
          break;
        case ParameterKind::E0: titrations_[static_cast<std::size_t>(q.titration)].e0 = p[i]; break;
      }
    }
  }

  // Totals in mol/L after adding v mL: (mL x mmol/L) gives mmol, over the total mL, times 0.001.
  // E.g. 20 mL at 10 mmol/L plus 5 mL of titrant with none: 200 x 0.001 / 25 = 0.008 mol/L.
  static Vector totalsAt(const Titration& x, double v, int n) {
    Vector total{};
    for (int k = 1; k <= n; ++k)
      total[k] = (x.startVolume * x.startMmol[k] + v * x.titrantMmol[k]) * 0.001 / (x.startVolume + v);
    return total;
  }

  // The reading the model gives at a solution.
  double reading(const Titration& x, const PointSolution& s) const {
    const int e = electroactiveReactant(x, m_.n);
    const double lgFree = s.lnFree[e] / kLn10;
    if (x.kind == ReadingKind::Ph) return -lgFree;
    const double oh = m_.water != 0 ? s.species[m_.water] : 0.0;
    // Potential = E0 + slope x lg free_e + ja x free hydrogen + jb x the water species'
    // concentration.
    return x.e0 + x.slope * lgFree + x.ja * s.free[m_.n] + x.jb * oh;
  }

  // Solves every point at the values p: the residuals and, with
  // `derivatives`, the readings' derivatives by the refined values and by
  // the volume. False (with the message) when a point cannot be solved.
  bool evaluate(const std::vector<double>& p, bool derivatives) {
    // The values go into m_ and titrations_ first, so the solver and reading see p.
    apply(p);
    const PointSolver solver(m_);
    const int n = m_.n;
    for (std::size_t o = 0; o < observations_.size(); ++o) {
      const Observation& ob = observations_[o];
      const Titration& x = titrations_[static_cast<std::size_t>(ob.titration)];
      const TitrationPoint& q = x.points[static_cast<std::size_t>(ob.point)];
      PointSolution& s = solutions_[static_cast<std::size_t>(ob.titration)][static_cast<std::size_t>(ob.point)];
      const Vector total = totalsAt(x, q.volume, n);
      // On failure the solve is repeated from cold guesses, since a warm start from other values
      // may not reach the solution.
      if (!solver.solve(total, s)) {
        s.warm = false;
        if (!solver.solve(total, s)) {
          evaluationMessage_ = titrationName(data_, static_cast<std::size_t>(ob.titration)) + ", point " +
                               std::to_string(ob.point + 1) + ": the mass balances have no solution at these values";
          return false;
        }
      }
      // Observed minus computed; not finite when the electroactive reactant is absent, its lnFree
      // being -inf.
      residuals_[o] = q.reading - reading(x, s);
      if (!std::isfinite(residuals_[o])) {
        evaluationMessage_ = titrationName(data_, static_cast<std::size_t>(ob.titration)) + ", point " +
                             std::to_string(ob.point + 1) + ": the electroactive reactant is absent there";
        return false;
      }
      if (!derivatives) continue;
      // The reading's gradient in ln free, and the adjoint z = J^-1 a.
      const int e = electroactiveReactant(x, n);
      // a = derivative of the reading by each ln free: -1/ln10 at e for pH; for a potential
      // slope/ln10 at e, ja x free_n at hydrogen, and jb x nu_kw x c_w for each reactant k of the
      // water species w.
      Vector a{};
      if (x.kind == ReadingKind::Ph) {
        a[e] = -1.0 / kLn10;
      } else {
        a[e] += x.slope / kLn10;
        a[n] += x.ja * s.free[n];
        if (m_.water != 0)
          for (int k = 1; k <= n; ++k) a[k] += x.jb * m_.nu[k][m_.water] * s.species[m_.water];
      }
      // J is symmetric, so a . J^-1 v = z . v for every v; this single solve serves the volume
      // slope and every refined value.
      Vector z = a;
      s.jacobian.solve(z);
      // dy/dq = -z . df/dq + the direct term; df/dq as each kind gives it.
      const double volume = x.startVolume + q.volume;
      double slope = 0.0;
      // dT_k/dv = (titrant_k x 0.001 - T_k)/V; the residual falls by dT, so dy/dv = z . dT/dv.
      for (int k = 1; k <= n; ++k) slope += z[k] * (x.titrantMmol[k] * 0.001 - total[k]) / volume;
      slopes_[o] = slope;
      std::vector<double>& row = jacobian_[o];
      for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const RefinedParameter& r = parameters_[i];
        double d = 0.0;
        switch (r.kind) {
          case ParameterKind::LgBeta: {
            // Residual k rises by nu_kj c_j ln10 per unit of lg beta_j; the water species'
            // constant also moves the jb term directly.
            const double c = s.species[r.index] * kLn10;
            for (int k = 1; k <= n; ++k) d -= z[k] * m_.nu[k][r.index] * c;
            if (x.kind == ReadingKind::Emf && r.index == m_.water) d += x.jb * c;
            break;
          }
          case ParameterKind::StartTotal:
            // dT_k/ds = 0.001 x V0 / V for a start total in mmol/L, and only within its own
            // titration.
            if (r.titration == ob.titration) d = z[r.index] * 0.001 * x.startVolume / volume;
            break;
          // E0 enters the reading with coefficient 1, and only in its own titration.
          case ParameterKind::E0: d = r.titration == ob.titration ? 1.0 : 0.0; break;
        }
        row[i] = d;
      }
    }
    return true;
  }

  void setWeights() {
    for (std::size_t o = 0; o < observations_.size(); ++o) {
      const Titration& x = titrations_[static_cast<std::size_t>(observations_[o].titration)];
      const double s = slopes_[o] * x.volumeSigma;
      // w = 1/(sigmaE^2 + (dReading/dV x sigmaV)^2): with sigmaE 0.1, sigmaV 0.002 mL and a slope
      // of 50 per mL, w = 1/(0.01 + 0.01) = 50.
      weights_[o] = 1.0 / (x.emfSigma * x.emfSigma + s * s);
    }
  }

  bool weightsChanged() {
    // setWeights runs again below, so the new weights stay in place.
    const std::vector<double> before = weights_;
    setWeights();
    for (std::size_t o = 0; o < before.size(); ++o)
      if (std::fabs(weights_[o] - before[o]) > 1e-6 * before[o]) return true;
    return false;
  }

  // The weighted sum of squared residuals, the chi-squared of the fit.
  double sum() const {
    double s = 0.0;
    for (std::size_t o = 0; o < residuals_.size(); ++o) s += weights_[o] * residuals_[o] * residuals_[o];
    return s;
  }

  // The normal matrix and gradient of the current evaluation.
  void normal(std::vector<std::vector<double>>& a, std::vector<double>& g) const {
    const std::size_t np = parameters_.size();
    a.assign(np, std::vector<double>(np, 0.0));
    g.assign(np, 0.0);
    for (std::size_t o = 0; o < observations_.size(); ++o) {
      const std::vector<double>& row = jacobian_[o];
      const double w = weights_[o];
      for (std::size_t i = 0; i < np; ++i) {
        g[i] += w * row[i] * residuals_[o];
        for (std::size_t c = 0; c <= i; ++c) a[i][c] += w * row[i] * row[c];
      }
    }
    for (std::size_t i = 0; i < np; ++i)
      for (std::size_t c = 0; c < i; ++c) a[c][i] = a[i][c];
  }

  // Cholesky of a (scaled to a unit diagonal, plus lambda on it); the
  // first row whose pivot fails, or -1.
  static int cholesky(const std::vector<std::vector<double>>& a, double lambda, std::vector<std::vector<double>>& l) {
    const std::size_t np = a.size();
    l.assign(np, std::vector<double>(np, 0.0));
    for (std::size_t r = 0; r < np; ++r)
      for (std::size_t c = 0; c <= r; ++c) {
        double v = a[r][c] / std::sqrt(a[r][r] * a[c][c]);
        if (r == c) v += lambda;
        for (std::size_t p = 0; p < c; ++p) v -= l[r][p] * l[c][p];
        if (r == c) {
          if (!(v > 1e-12)) return static_cast<int>(r);
          l[r][r] = std::sqrt(v);
        } else {
          l[r][c] = v / l[c][c];
        }
      }
    return -1;
  }

  static std::vector<double> solveScaled(const std::vector<std::vector<double>>& a,
                                         const std::vector<std::vector<double>>& l, std::vector<double> b) {
    const std::size_t np = a.size();
    // Solves (D A D + lambda I) y = D b with D = 1/sqrt(diagonal) and returns D y; with lambda 0
    // this is A^-1 b. l must come from cholesky of the same a.
    for (std::size_t i = 0; i < np; ++i) b[i] /= std::sqrt(a[i][i]);
    for (std::size_t r = 0; r < np; ++r) {
      for (std::size_t p = 0; p < r; ++p) b[r] -= l[r][p] * b[p];
      b[r] /= l[r][r];
    }
    for (std::size_t r = np; r-- > 0;) {
      for (std::size_t p = r + 1; p < np; ++p) b[r] -= l[p][r] * b[p];
      b[r] /= l[r][r];
    }
    for (std::size_t i = 0; i < np; ++i) b[i] /= std::sqrt(a[i][i]);
    return b;
  }

  // Refuses a normal matrix the data leave singular at the start values.
  std::string singularity() {
    setWeights();
    std::vector<std::vector<double>> a, l;
    std::vector<double> g;
    normal(a, g);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i][i] > 0.0) || !std::isfinite(a[i][i]))
        return "The normal matrix is singular: the data do not depend on " + parameters_[i].name +
               " at all, so it cannot be refined";
    const int row = cholesky(a, 0.0, l);
    if (row >= 0)
      return "The normal matrix is singular: " + parameters_[static_cast<std::size_t>(row)].name +
             " cannot be told apart from the values refined before it";
    return "";
  }

  // Cuts a shift so that no lg beta moves by more than one unit and no
  // total reaches zero.
  void cutShift(const std::vector<double>& p, std::vector<double>& shift) const {
    // One factor scales the whole shift, so the direction is kept. E.g. a total of 2 with shift -3
    // would reach -1, below 1, so f = 1/3 and the total moves to 1.
    double f = 1.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const RefinedParameter& q = parameters_[i];
      const double d = std::fabs(shift[i]);
      if (q.kind == ParameterKind::LgBeta && d * f > 1.0) f = 1.0 / d;
      if (q.kind == ParameterKind::E0 && d * f > 100.0) f = 100.0 / d;
      // Hydrogen's total is exempt, as it may be 0 or negative.
      if (q.kind == ParameterKind::StartTotal && q.index != m_.n && p[i] + f * shift[i] < 0.5 * p[i])
        f = -0.5 * p[i] / shift[i];
    }
    for (double& s : shift) s *= f;
  }

  // Levenberg-Marquardt from p with the current weights; true when it
  // converged (the sum no longer falls).
  bool marquardt(std::vector<double>& p) {
    // Starts mildly damped each round.
    double lambda = 1e-3;
    double s = sum();
    std::vector<std::vector<double>> a, l;
    std::vector<double> g;
    const int limit = settings_.iterationLimit;
    while (iterations_ < limit) {
      if (settings_.cancel != nullptr && settings_.cancel->load()) {
        cancelled_ = true;
        return false;
      }
      ++iterations_;
      normal(a, g);
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i][i] > 0.0)) a[i][i] = 1e-300;
      bool accepted = false;
      double change = 0.0;
      std::vector<double> trial;
      // Raises lambda tenfold after each failed factor or rejected trial, giving up at 1e12.
      while (!accepted && lambda < 1e12) {
        if (cholesky(a, lambda, l) >= 0) {
          lambda *= 10.0;
          continue;
        }
        std::vector<double> shift = solveScaled(a, l, g);
        cutShift(p, shift);
        trial = p;
        change = 0.0;
        for (std::size_t i = 0; i < p.size(); ++i) {
          trial[i] += shift[i];
          // Relative change, measured against at least 1, so values near 0 are judged absolutely.
          change = std::max(change, std::fabs(shift[i]) / std::max(1.0, std::fabs(p[i])));
        }
        // A trial evaluation overwrites residuals_, the model and the warm starts; residuals are
        // restored on rejection, and the model at the next evaluation at p.
        const std::vector<double> residualsBefore = residuals_;
        if (evaluate(trial, false) && sum() < s) {
          accepted = true;
        } else {
          residuals_ = residualsBefore;
          evaluationMessage_.clear();
          lambda *= 10.0;
        }
      }
      if (!accepted) {
        // Nothing lowers the sum: p is its minimum.
        evaluate(p, true);
        report(s, lambda);
        return true;
      }
      p = trial;
      const double before = s;
      if (!evaluate(p, true)) return false;
      s = sum();
      // Success lowers the damping tenfold, down to 1e-12.
      lambda = std::max(lambda * 0.1, 1e-12);
      report(s, lambda);
      // Converged when the sum fell by at most 1e-10 of itself, the largest relative shift is
      // below 1e-11, or the sum is under 1e-26 per observation.
      if (before - s <= 1e-10 * before || change < 1e-11 || s < 1e-26 * static_cast<double>(observations_.size()))
        return true;
    }
    return false;
  }

  void report(double s, double lambda) const {
    // Reports the running iteration count, the sum and lambda through the optional callback.
    if (settings_.progress) settings_.progress({iterations_, s, lambda});
  }

  RefinementResult finish(const std::vector<double>& p, bool converged) {
    RefinementResult r;
    // With nothing refined no round has set the weights, so they are set here from the first
    // evaluation's slopes.
    if (parameters_.empty()) setWeights();
    r.ok = true;
    r.converged = converged;
    r.iterations = iterations_;
    r.observations = static_cast<int>(observations_.size());
    r.chi2 = sum();
    const std::size_t np = parameters_.size();
    const double freedom = static_cast<double>(observations_.size()) - static_cast<double>(np);
    // sigmaFit = sqrt(chi2 / (N - np)): chi2 40 over 45 points and 5 values gives 1.
    r.sigmaFit = freedom > 0.0 ? std::sqrt(r.chi2 / freedom) : 0.0;
    r.parameters = parameters_;
    for (std::size_t i = 0; i < np; ++i) r.parameters[i].value = p[i];
    if (np > 0) {
      std::vector<std::vector<double>> a, l;
      std::vector<double> g;
      normal(a, g);
      bool singular = false;
      // A zero diagonal or a failed pivot makes every sigma infinite.
      for (std::size_t i = 0; i < np; ++i) singular = singular || !(a[i][i] > 0.0);
      singular = singular || cholesky(a, 0.0, l) >= 0;
      r.correlation.assign(np, std::vector<double>(np, 0.0));
      if (singular) {
        for (RefinedParameter& q : r.parameters) q.sigma = std::numeric_limits<double>::infinity();
        r.warnings.push_back("The normal matrix is singular at the refined values: the data do not determine them");
      } else {
        // The covariance: the inverse of the normal matrix, column by column.
        std::vector<std::vector<double>> c(np);
        for (std::size_t i = 0; i < np; ++i) {
          std::vector<double> unit(np, 0.0);
          unit[i] = 1.0;
          c[i] = solveScaled(a, l, unit);
        }
        // Covariance = A^-1 x sigmaFit^2; a diagonal of 0.0004 with sigmaFit 2 gives sigma 0.04.
        const double scale = r.sigmaFit * r.sigmaFit;
        for (std::size_t i = 0; i < np; ++i) r.parameters[i].sigma = std::sqrt(std::max(c[i][i], 0.0) * scale);
        for (std::size_t i = 0; i < np; ++i)
          for (std::size_t j = 0; j < np; ++j) r.correlation[i][j] = c[i][j] / std::sqrt(c[i][i] * c[j][j]);
      }
      warn(r);
    }
    // The curves at the refined values.
    r.model = model_;
    for (std::size_t i = 0; i < np; ++i)
      if (parameters_[i].kind == ParameterKind::LgBeta) {
        FormationConstant& c = r.model.constants[parameters_[i].index];
        c.lgValue = p[i];
        c.sigma = r.parameters[i].sigma;
      }
    // curves solves at whatever was applied last, so p is applied first.
    apply(p);
    curves(r);
    // Reads r.fits, so it must follow curves.
    warnUnseen(r);
    if (refining_ && !converged)
      r.warnings.push_back("The refinement stopped at the iteration limit (" +
                           std::to_string(settings_.iterationLimit) + ") before it converged");
    return r;
  }

  void warn(RefinementResult& r) const {
    const std::size_t np = r.parameters.size();
    for (const RefinedParameter& q : r.parameters) {
      // Undetermined when sigma exceeds kUndeterminedSigma for lg beta, the value itself for a
      // total, or 100 for E0; the negated test also catches NaN and infinity.
      const double limit = q.kind == ParameterKind::LgBeta       ? kUndeterminedSigma
                           : q.kind == ParameterKind::StartTotal ? std::fabs(q.value)
                                                                 : 100.0;
      if (!(q.sigma <= limit))
        r.warnings.push_back(q.name + ": the data do not determine it (sigma " + number(q.sigma) + ")");
    }
    for (std::size_t i = 0; i < np; ++i)
      for (std::size_t j = i + 1; j < np; ++j)
        if (std::fabs(r.correlation[i][j]) > kCorrelationLimit)
          r.warnings.push_back(r.parameters[i].name + " and " + r.parameters[j].name + " correlate (" +
                               number(std::round(r.correlation[i][j] * 1000.0) / 1000.0) +
                               "): the data do not tell them apart");
  }

  // A refined species that never forms kUnseenFraction of any reactant in
  // it (hydrogen counts only for a species of hydrogen alone) at any point
  // leaves the curves as they are whatever its constant: the fit can move
  // its constant to follow the noise.
  void warnUnseen(RefinementResult& r) const {
    const int n = m_.n;
    for (const RefinedParameter& q : r.parameters) {
      if (q.kind != ParameterKind::LgBeta) continue;
      const int j = q.index;
      bool hydrogenOnly = true;
      for (int k = 1; k < n; ++k) hydrogenOnly = hydrogenOnly && m_.nu[k][j] == 0.0;
      double largest = 0.0;
      for (const TitrationFit& fit : r.fits)
        for (const FittedPoint& f : fit.points) {
          if (f.ignored) continue;
          for (int k = 1; k <= n; ++k) {
            if (m_.nu[k][j] <= 0.0 || !(f.total[k] > 0.0) || (k == n && !hydrogenOnly)) continue;
            // The share of reactant k bound in species j: nu 2, c 1e-5 and total 1e-3 give 0.02.
            largest = std::max(largest, m_.nu[k][j] * f.species[j] / f.total[k]);
          }
        }
      if (largest < kUnseenFraction)
        r.warnings.push_back(q.name + ": the species never forms more than " +
                             number(std::max(largest, 1e-99) * 100.0) +
                             " % of a reactant in it, so the data do not determine it");
    }
  }

  // Every point of every titration, ignored ones included, at the values
  // applied last.
  void curves(RefinementResult& r) {
    const PointSolver solver(m_);
    // o advances only past points that are not ignored, in observations_ order, so each weight
    // lands on its own point.
    std::size_t o = 0;
    r.fits.resize(titrations_.size());
    for (std::size_t t = 0; t < titrations_.size(); ++t) {
      const Titration& x = titrations_[t];
      for (std::size_t i = 0; i < x.points.size(); ++i) {
        FittedPoint f;
        const TitrationPoint& q = x.points[i];
        f.volume = q.volume;
        f.observed = q.reading;
        f.ignored = q.ignored;
        const Vector total = totalsAt(x, q.volume, m_.n);
        PointSolution& s = solutions_[t][i];
        if (solver.solve(total, s)) {
          f.computed = reading(x, s);
          f.residual = q.reading - f.computed;
          for (int k = 1; k <= m_.n; ++k) {
            f.free[k] = s.free[k];
            f.total[k] = total[k];
          }
          for (int j = 1; j <= m_.nSpec; ++j) f.species[j] = s.species[j];
        } else {
          // An unsolvable point shows NaN; its concentrations stay at their defaults.
          f.computed = std::numeric_limits<double>::quiet_NaN();
          f.residual = f.computed;
        }
        if (!q.ignored && o < observations_.size()) f.weight = weights_[o++];
        r.fits[t].points.push_back(f);
      }
    }
  }

  const SpeciationProblem& problem_;
  const PotentiometryData& data_;
  const RefinementSettings& settings_;
  SpeciationProblem model_;
  Model m_;
  std::vector<Titration> titrations_;
  std::vector<RefinedParameter> parameters_;
  std::vector<Observation> observations_;
  // One warm-started solution per titration point.
  std::vector<std::vector<PointSolution>> solutions_;
  // Per observation: the weight, observed minus computed, and dReading/dVolume.
  std::vector<double> weights_, residuals_, slopes_;
  // Per observation, the derivative of the computed reading by each refined value.
  std::vector<std::vector<double>> jacobian_;
  // Message of the last failed evaluation; marquardt clears it after a rejected trial.
  std::string evaluationMessage_;
  int iterations_ = 0;
  bool cancelled_ = false;
  // False in compute-only mode, so no iteration-limit warning is given there.
  bool refining_ = true;
};

}  // namespace

RefinementResult refineConstants(const SpeciationProblem& problem, const PotentiometryData& data,
                                 const RefinementSettings& settings) {
  return Refiner(problem, data, settings).run(true);
}

RefinementResult computeTitrations(const SpeciationProblem& problem, const PotentiometryData& data) {
  const RefinementSettings settings;
  // The local settings outlive the temporary Refiner that refers to them.
  return Refiner(problem, data, settings).run(false);
}

void applyRefinement(const RefinementResult& result, SpeciationProblem& problem, PotentiometryData& data) {
  // Writes nothing back from a refused or cancelled result.
  if (!result.ok) return;
  for (const RefinedParameter& q : result.parameters) {
    switch (q.kind) {
      case ParameterKind::LgBeta:
        if (q.index >= 1 && q.index <= problem.nSpec) {
          FormationConstant& c = problem.constants[q.index];
          c.lgValue = q.value;
          c.lgText = formatFixed(q.value, 0, 4);
          // An infinite or NaN sigma is stored as 10, and larger ones are capped there.
          c.sigma = std::isfinite(q.sigma) ? std::min(q.sigma, 10.0) : 10.0;
        }
        break;
      case ParameterKind::StartTotal:
        if (q.titration >= 0 && static_cast<std::size_t>(q.titration) < data.titrations.size())
          data.titrations[static_cast<std::size_t>(q.titration)].startMmol[q.index] = q.value;
        break;
      case ParameterKind::E0:
        if (q.titration >= 0 && static_cast<std::size_t>(q.titration) < data.titrations.size())
          data.titrations[static_cast<std::size_t>(q.titration)].e0 = q.value;
        break;
    }
  }
}

std::string constantName(const SpeciationProblem& problem, int j) {
  // Formulas are built on a copy, so the caller's problem stays unchanged; an index out of range
  // gives an empty string.
  SpeciationProblem copy = problem;
  (void)buildFormulas(copy);
  return j >= 1 && j <= copy.nSpec ? copy.constants[j].formula : std::string();
}

int constantByName(const SpeciationProblem& problem, const std::string& name) {
  SpeciationProblem copy = problem;
  (void)buildFormulas(copy);
  // A formula match wins; otherwise the name may be a 1-based index that strictInteger accepts,
  // and 0 means no match.
  for (int j = 1; j <= copy.nSpec; ++j)
    if (copy.constants[j].formula == name) return j;
  std::int32_t number = 0;
  std::string ignored;
  if (strictInteger(name, number, ignored) && number >= 1 && number <= copy.nSpec) return number;
  return 0;
}

}  // namespace equivane
