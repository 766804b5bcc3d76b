#include "equivane/EquilibriumSolver.h"

#include <cmath>
#include <limits>
#include <string>

#include "PivotedSolve.h"

namespace equivane {

namespace {

// The 32-bit value of v. A double beyond the float range has no 32-bit value
// (converting it is undefined): it becomes infinite, which the result text
// shows as overflow.
float toFloat(double v) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (v > kFloatMax) return std::numeric_limits<float>::infinity();
  if (v < -kFloatMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

bool withinTotalRange(double totalMol) { return totalMol >= 0.0 && totalMol <= EquilibriumSolver::kMaxTotalMol; }

std::string totalRefusal(const Reactant& reactant) {
  return "The total of " + reactant.name + " must lie between 0 and " +
         formatFixed(EquilibriumSolver::kMaxTotalMol * 1000.0, 0, 0) + " mmol/l";
}

std::string reactantRefusal(int k) { return "No reactant " + std::to_string(k) + " besides hydrogen"; }

bool within(double v, double low, double high) { return v >= low && v <= high; }

constexpr const char* kSigmaRefusal = "Standard deviations of constants must lie between 0 and 10";

// Why the start solution and titrant of a titration cannot be calculated
// soundly; "" when they can. Every total of the titration lies between the
// start solution's and the titrant's, so their bounds are all to check.
std::string titrationRefusal(const SpeciationProblem& p, const SweepSettings& s) {
  const TitrationSettings& t = p.titration;
  if (!within(t.startVolume, 1e-9, EquilibriumSolver::kMaxVolume))
    return "The start volume must be more than 0 and at most " + formatFixed(EquilibriumSolver::kMaxVolume, 0, 0) +
           " mL";
  const double lastVolume = s.x0 + (s.points - 1) * s.dx;
  if (!within(s.x0, 0.0, EquilibriumSolver::kMaxVolume) || !within(lastVolume, 0.0, EquilibriumSolver::kMaxVolume))
    return "Titrant volumes must lie between 0 and " + formatFixed(EquilibriumSolver::kMaxVolume, 0, 0) + " mL";
  if (s.points > 1 && !(s.dx > 0.0)) return "The final volume must be more than the first";
  if (!std::isfinite(t.pKw) || std::fabs(t.pKw) > 100.0) return "pKw must be a number between -100 and 100";
  bool titrant = false;
  const double limit = EquilibriumSolver::kMaxTotalMol * 1000.0;
  for (int k = 1; k <= p.n; ++k) {
    const Reactant& r = p.reactants[k];
    const double start = k == p.n ? t.totalHydrogenMmol : r.totalMmol;
    const double low = k == p.n ? -limit : 0.0;
    const std::string name = k == p.n ? std::string("hydrogen") : r.name;
    if (!within(start, low, limit) || !within(r.titrantMmol, low, limit))
      return "The concentrations of " + name + " must lie between " + formatFixed(low, 0, 0) + " and " +
             formatFixed(limit, 0, 0) + " mmol/l";
    if (r.titrantMmol != 0.0) titrant = true;
  }
  if (!titrant) return "The titrant must hold some reactant";
  return "";
}

std::string ionicStrengthRefusal(const SpeciationProblem& p) {
  const IonicStrengthSettings& i = p.ionicStrength;
  const double top = EquilibriumSolver::kMaxIonicStrength;
  const std::string range = "between 0 and " + formatFixed(top, 0, 0) + " mol/l";
  if (!within(i.reference, 0.0, top)) return "The reference ionic strength must lie " + range;
  if (i.mode == IonicStrengthMode::Fixed && !within(i.ionicStrength, 0.0, top))
    return "The ionic strength must lie " + range;
  if (!within(i.background, 0.0, top) || !within(i.titrantBackground, 0.0, top))
    return "The background ionic strength must lie " + range;
  if (!within(i.temperature, 0.0, 100.0)) return "The temperature must lie between 0 and 100 degrees C";
  if (i.model == ActivityModel::ExtendedDebyeHueckel) {
    const DebyeHueckelParameters& g = i.debyeHueckel;
    for (double v : {g.a, g.b, g.c0, g.c1, g.d0, g.d1, g.e0, g.e1})
      if (!within(v, -1e3, 1e3)) return "The Debye-Hueckel parameters must lie between -1000 and 1000";
  }
  for (int k = 1; k < p.n; ++k)
    if (!within(p.reactants[k].charge, -EquilibriumSolver::kMaxCharge, EquilibriumSolver::kMaxCharge))
      return "The charge of " + p.reactants[k].name + " must lie between -10 and 10";
  auto termsRefusal = [&](const ActivityTerms& a) {
    if (!within(a.referenceIonicStrength, 0.0, top)) return "Reference ionic strengths must lie " + range;
    for (double v : {a.c, a.d, a.e})
      if (!within(v, -1e3, 1e3)) return std::string("The C, D and E terms must lie between -1000 and 1000");
    return std::string();
  };
  for (int j = 1; j <= p.nSpec; ++j)
    if (std::string r = termsRefusal(p.constants[j].activity); !r.empty()) return r;
  for (int s = 1; s <= p.nSP; ++s)
    if (std::string r = termsRefusal(p.solubilityProducts[s].activity); !r.empty()) return r;
  return "";
}

}  // namespace

std::string sweepRefusal(const SpeciationProblem& p, const SweepSettings& s) {
  const int n = p.n;
  if (n < 2) return "You maust have at least ONE reactant in addition to H+";
  if (n > kMaxReactants) return "Maximum of " + std::to_string(kMaxReactants) + " reactants, including hydrogen";
  if (p.nSpec < 1) return "You MUST have some constants to calculate with!";
  // A titration may hold the water species beyond the constants.
  if (p.nSpec > kMaxSpecies) return "Maximum of " + std::to_string(kMaxConstants) + " constants";
  if (p.nSP < 0 || p.nSP > kMaxSolubilityProducts)
    return "Maximum of " + std::to_string(kMaxSolubilityProducts) + " solubility products";
  const bool px = s.mode == CalculationMode::PxRange;
  const bool total = s.mode == CalculationMode::TotalConcentration;
  if ((px || total) && n <= 2) return "only useable with 2 or more reactants in addition to hydrogen";
  if (s.points < 1 || s.points > kMaxPoints)
    return "The number of points must be between 1 and " + std::to_string(kMaxPoints);
  if (px && (s.pxReactant < 1 || s.pxReactant >= n)) return reactantRefusal(s.pxReactant);
  if (total && (s.variedReactant < 1 || s.variedReactant >= n)) return reactantRefusal(s.variedReactant);
  if (std::string refusal = ionicStrengthRefusal(p); !refusal.empty()) return refusal;
  for (int j = 1; j <= p.nSpec; ++j)
    if (!within(p.constants[j].sigma, 0.0, 10.0)) return kSigmaRefusal;
  for (int sp = 1; sp <= p.nSP; ++sp)
    if (!within(p.solubilityProducts[sp].sigma, 0.0, 10.0)) return kSigmaRefusal;
  if (s.mode == CalculationMode::Titration) return titrationRefusal(p, s);

  // The imposed ln free concentrations must be finite: those of the pH or pX
  // range (x runs linearly, so its ends decide) and that of the fixed pH.
  auto finiteLn = [](double x) { return std::isfinite(-x * EquilibriumSolver::kLn10); };
  const double lastX = s.x0 + (s.points - 1) * s.dx;
  const bool rangeImposed = !total;
  const bool phFixed = px || total;
  if ((rangeImposed && (!finiteLn(s.x0) || !finiteLn(lastX))) || (phFixed && !finiteLn(s.fixedPh)))
    return "pH and pX values must be finite numbers";

  // The totals whose mass balances are solved: the varied one up to its
  // largest value, every other one besides the pX reactant and hydrogen.
  for (int k = 1; k < n; ++k) {
    if ((px && k == s.pxReactant) || (total && k == s.variedReactant)) continue;
    if (!withinTotalRange(p.reactants[k].totalMol)) return totalRefusal(p.reactants[k]);
  }
  if (total && !withinTotalRange((s.points - 1) * s.dx / 1000.0)) return totalRefusal(p.reactants[s.variedReactant]);
  return "";
}

int ResultTable::failedPoints() const {
  int failed = 0;
  for (int i = 1; i <= points; ++i) failed += status[i] != SolverStatus::Converged;
  return failed;
}

double ResultTable::pH(int i) const { return n >= 1 ? -std::log10(free[i][n]) : 0.0; }

// ---- sweep ----

SweepOutcome EquilibriumSolver::prepareSweep(const SpeciationProblem& problem, const SweepSettings& settings) {
  result_.points = 0;
  if (std::string refusal = sweepRefusal(problem, settings); !refusal.empty()) return {false, std::move(refusal)};
  const int n = problem.n;

  settings_ = settings;
  if (settings.mode == CalculationMode::TotalConcentration) settings_.x0 = 0.0;  // totals run from 0
  n_ = n;
  nSpec_ = problem.nSpec;
  for (int j = 1; j <= nSpec_; ++j) {
    lgBeta0_[j] = problem.constants[j].lgValue;
    lnBeta_[j] = problem.constants[j].lgValue * kLn10;
    sigmaBeta_[j] = problem.propagateDeviations ? problem.constants[j].sigma : 0.0;
    C_[j] = 0.0;
  }
  nSPuse_ = problem.solubilityIncluded ? problem.nSP : 0;
  for (int s = 1; s <= nSPuse_; ++s) {
    lgSP0_[s] = problem.solubilityProducts[s].lgValue;
    lnSP_[s] = problem.solubilityProducts[s].lgValue * kLn10;
    sigmaSP_[s] = problem.propagateDeviations ? problem.solubilityProducts[s].sigma : 0.0;
  }

  // Which free concentrations the sweep imposes: hydrogen always but in a
  // titration, and the swept reactant in the pX mode.
  fixed_.fill(0);
  if (settings.mode != CalculationMode::Titration) fixed_[n] = 1;
  exponentialSteps_ = settings.mode == CalculationMode::Titration;
  if (settings.mode == CalculationMode::PxRange) fixed_[settings.pxReactant] = 1;
  nFree_ = 0;
  for (int k = 1; k <= n; ++k)
    if (!fixed_[k]) freeIndex_[++nFree_] = k;

  if (settings.mode == CalculationMode::PxRange)
    lnFree_[n] = -settings.fixedPh * kLn10;
  else
    lnFree_.fill(0.0);

  for (int k = 1; k <= n; ++k) {
    T_[k] = problem.reactants[k].totalMol;
    for (int j = 1; j <= nSpec_; ++j) nu_[k][j] = problem.constants[j].coefficients[k];
    for (int s = 1; s <= nSPuse_; ++s) mu_[k][s] = problem.solubilityProducts[s].coefficients[k];
  }
  // The coefficients that are not 0, for the loops of every iteration
  // (in the order of the full sums, which they give exactly).
  for (int k = 1; k <= n; ++k) {
    int count = 0;
    for (int j = 1; j <= nSpec_; ++j)
      if (nu_[k][j] != 0.0) reactantSpecies_[k][++count] = j;
    reactantSpeciesCount_[k] = count;
  }
  for (int j = 1; j <= nSpec_; ++j) {
    int all = 0;
    for (int k = 1; k <= n; ++k)
      if (nu_[k][j] != 0.0) speciesReactants_[j][++all] = k;
    speciesReactantCount_[j] = all;
    int count = 0;
    for (int m = 1; m <= nFree_; ++m) {
      const double v = nu_[freeIndex_[m]][j];
      if (v == 0.0) continue;
      ++count;
      speciesRows_[j][count] = m;
      speciesNu_[j][count] = v;
    }
    speciesRowCount_[j] = count;
  }

  X_.fill(0.0);
  step_.fill(0.0);
  for (auto& row : J_) row.fill(0.0);
  status_ = SolverStatus::Converged;
  prepareTitration(problem);
  prepareIonicStrength(problem);

  result_.n = n;
  result_.nSpec = nSpec_;
  result_.nSPuse = nSPuse_;
  result_.nFree = nFree_;
  result_.mode = settings.mode;
  result_.ionicStrengthCorrected = corrected_;
  result_.ionicStrengthMode = ionic_.mode;
  result_.activityModel = ionic_.model;
  result_.ionicStrength.fill(0.0);
  return {};
}

void EquilibriumSolver::prepareTitration(const SpeciationProblem& problem) {
  const int n = problem.n;
  startVolume_ = problem.titration.startVolume;
  for (int k = 1; k <= n; ++k) {
    startTotal_[k] = (k == n ? problem.titration.totalHydrogenMmol : problem.reactants[k].totalMmol) * 0.001;
    titrantTotal_[k] = problem.reactants[k].titrantMmol * 0.001;
  }
  // The water constant: the species of hydrogen alone with coefficient -1.
  waterConstant_ = std::pow(10.0, -problem.titration.pKw);
  for (int j = 1; j <= nSpec_; ++j) {
    bool water = nu_[n][j] == -1.0;
    for (int k = 1; k < n && water; ++k) water = nu_[k][j] == 0.0;
    if (water) {
      waterConstant_ = std::exp(lnBeta_[j]);
      break;
    }
  }
}

void EquilibriumSolver::prepareIonicStrength(const SpeciationProblem& problem) {
  ionic_ = problem.ionicStrength;
  corrected_ = ionic_.mode != IonicStrengthMode::Reference;
  const ActivityParameters parameters = activityParameters(ionic_);
  activityA_ = parameters.a;
  activityB_ = parameters.b;
  for (int k = 1; k <= n_; ++k) {
    const double z = reactantCharge(problem, k);
    chargeSquared_[k] = z * z;
  }
  for (int j = 1; j <= nSpec_; ++j) {
    const double z = speciesCharge(problem, problem.constants[j].coefficients);
    speciesChargeSquared_[j] = z * z;
    betaCorrection_[j] = formationCorrection(problem, problem.constants[j]);
  }
  for (int s = 1; s <= nSPuse_; ++s) spCorrection_[s] = solubilityCorrection(problem, problem.solubilityProducts[s]);
  background_ = ionic_.background;
  I_ = ionic_.mode == IonicStrengthMode::Fixed ? ionic_.ionicStrength : ionic_.reference;
  setRunConstants();
}

void EquilibriumSolver::setRunConstants() {
  if (ionic_.mode == IonicStrengthMode::Fixed) {
    correctConstants(ionic_.ionicStrength);
    return;
  }
  for (int j = 1; j <= nSpec_; ++j) lnBeta_[j] = lgBeta0_[j] * kLn10;
  for (int s = 1; s <= nSPuse_; ++s) lnSP_[s] = lgSP0_[s] * kLn10;
}

void EquilibriumSolver::correctConstants(double I) {
  const ActivityParameters parameters{ionic_.model, activityA_, activityB_};
  for (int j = 1; j <= nSpec_; ++j)
    lnBeta_[j] = (lgBeta0_[j] + lgCorrection(betaCorrection_[j], parameters, I)) * kLn10;
  for (int s = 1; s <= nSPuse_; ++s) lnSP_[s] = (lgSP0_[s] + lgCorrection(spCorrection_[s], parameters, I)) * kLn10;
}

double EquilibriumSolver::currentIonicStrength() const {
  double sum = 0.0;
  for (int k = 1; k <= n_; ++k) sum += chargeSquared_[k] * std::exp(lnFree_[k]);
  for (int j = 1; j <= nSpec_; ++j) sum += speciesChargeSquared_[j] * C_[j];
  return 0.5 * sum + background_;
}

SolverStatus EquilibriumSolver::solveAtIonicStrength() {
  if (ionic_.mode != IonicStrengthMode::Automatic) return solvePoint();
  // Each point starts at the ionic strength of the point before it; the
  // first at the reference.
  for (int round = 1; round <= kIonicStrengthLimit; ++round) {
    correctConstants(I_);
    const SolverStatus status = solvePoint();
    if (status != SolverStatus::Converged) return status;
    const double I = currentIonicStrength();
    if (!std::isfinite(I) || I > kMaxIonicStrength * 10.0) {
      I_ = ionic_.reference;
      return SolverStatus::IonicStrength;
    }
    // Settled: the point keeps the ionic strength its constants are at.
    if (std::fabs(I - I_) < kIonicStrengthTolerance) return status;
    I_ = I;
  }
  status_ = SolverStatus::IonicStrength;
  return status_;
}

void EquilibriumSolver::setUpPoint(int i) {
  const double x = settings_.x0 + (i - 1) * settings_.dx;
  if (settings_.mode == CalculationMode::Titration) {
    const double volume = startVolume_ + x;
    for (int k = 1; k <= n_; ++k) T_[k] = (startVolume_ * startTotal_[k] + x * titrantTotal_[k]) / volume;
    background_ = (startVolume_ * ionic_.background + x * ionic_.titrantBackground) / volume;
  } else if (settings_.mode == CalculationMode::TotalConcentration) {
    double t = (i - 1) * settings_.dx / 1000.0;
    if (t < 1e-8) t = 1e-8;
    T_[settings_.variedReactant] = t;
    lnFree_[n_] = -settings_.fixedPh * kLn10;
  } else {
    for (int k = 1; k < n_; ++k)
      if (fixed_[k]) lnFree_[k] = -x * kLn10;
    if (settings_.mode == CalculationMode::PhRange) lnFree_[n_] = -x * kLn10;
  }
}

void EquilibriumSolver::storeRow(int i, SolverStatus status) {
  ResultTable& r = result_;
  r.x[i] = settings_.x0 + (i - 1) * settings_.dx;
  for (int k = 1; k <= n_; ++k) {
    r.free[i][k] = std::exp(lnFree_[k]);
    r.total[i][k] = fixed_[k] ? 1.0f : toFloat(T_[k]);
  }
  for (int j = 1; j <= nSpec_; ++j) r.species[i][j] = C_[j];
  for (int s = 1; s <= nSPuse_; ++s) r.solid[i][s] = X_[nFree_ + s];
  r.ionicStrength[i] = corrected_ ? I_ : ionic_.reference;
  r.status[i] = status;
  r.iterations[i] = iterationsTotal_;
  r.halvings[i] = halvingsTotal_;
}

namespace {

// A program that has run AVX code without clearing the upper halves of the
// vector registers (Qt's libraries, for one) leaves every later SSE
// instruction waiting on them: the sweep then runs several times slower.
// Clearing them before a sweep costs nothing.
void clearUpperVectorRegisters() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace

SweepOutcome EquilibriumSolver::runSweep(const SpeciationProblem& problem, const SweepSettings& settings) {
  clearUpperVectorRegisters();
  if (SweepOutcome prepared = prepareSweep(problem, settings); !prepared) return prepared;
  for (int i = 1; i <= settings.points; ++i) {
    setUpPoint(i);
    const SolverStatus status = solveAtIonicStrength();
    storeRow(i, status);
  }
  result_.points = settings.points;
  return {};
}

// ---- one point ----

void EquilibriumSolver::species() {
  for (int m = 1; m <= nFree_; ++m) lnFree_[freeIndex_[m]] = X_[m] >= kCMin ? std::log(X_[m]) : kLnCMin;
  for (int j = 1; j <= nSpec_; ++j) {
    double s = lnBeta_[j];
    for (int a = 1; a <= speciesReactantCount_[j]; ++a) {
      const int k = speciesReactants_[j][a];
      s += nu_[k][j] * lnFree_[k];
    }
    C_[j] = s >= kLnCMin ? std::exp(s) : 0.0;
  }
}

void EquilibriumSolver::evaluate() {
  SS_ = 0.0;
  nAct_ = 0;
  if (solidsActive_) {
    for (int s = 1; s <= nSPuse_; ++s) {
      double v = lnSP_[s];
      for (int k = 1; k <= n_; ++k) v -= mu_[k][s] * lnFree_[k];
      // Supersaturated beyond the tolerance, or already present.
      if (kEpsS * lnSP_[s] > v || X_[nFree_ + s] > 0.0) {
        ++nAct_;
        act_[nAct_] = s;
        b_[nFree_ + nAct_] = v;
        SS_ += v * v;
      }
    }
  }
  // Each balance must also hold relative to its own terms: the sum of
  // squares alone is ruled by the largest totals and lets a reactant a
  // million times smaller go unbalanced.
  balanced_ = true;
  for (int m = 1; m <= nFree_; ++m) {
    const int k = freeIndex_[m];
    double r = T_[k] - X_[m];
    double size = std::fabs(T_[k]) + X_[m];
    for (int a = 1; a <= reactantSpeciesCount_[k]; ++a) {
      const int j = reactantSpecies_[k][a];
      const double term = nu_[k][j] * C_[j];
      r -= term;
      size += std::fabs(term);
    }
    for (int s = 1; s <= nSPuse_; ++s) {
      const double term = mu_[k][s] * X_[nFree_ + s];
      r -= term;
      size += std::fabs(term);
    }
    b_[m] = r;
    SS_ += r * r;
    if (std::fabs(r) > kBalanceTolerance * size) balanced_ = false;
  }
  N_ = nFree_ + nAct_;
}

EquilibriumSolver::PointStep EquilibriumSolver::newtonStep() {
  const int N = N_;
  for (int i = 1; i <= N; ++i)
    for (int c = 1; c <= N; ++c) J_[i][c] = 0.0;

  // Mass-balance rows in the variables ln x: the sums over the species first,
  // species by species, then the free concentration on the diagonal.
  for (int j = 1; j <= nSpec_; ++j) {
    const double c = C_[j];
    if (c == 0.0) continue;
    const int count = speciesRowCount_[j];
    for (int a = 1; a <= count; ++a) {
      const int ra = speciesRows_[j][a];
      const double va = speciesNu_[j][a] * c;
      for (int bIndex = a; bIndex <= count; ++bIndex) J_[ra][speciesRows_[j][bIndex]] += va * speciesNu_[j][bIndex];
    }
  }
  for (int m = 1; m <= nFree_; ++m) J_[m][m] = X_[m] + J_[m][m];
  if (solidsActive_)
    for (int a = 1; a <= nAct_; ++a)
      for (int m = 1; m <= nFree_; ++m) J_[m][nFree_ + a] = mu_[freeIndex_[m]][act_[a]];

  // In a titration a free concentration may be 1e-30 beside 1e-2 (a metal
  // above its hydroxide at pH 12) while a solid ties it to hydrogen: the
  // elimination without pivoting through its tiny diagonal loses that tie.
  // There the system is solved by Gaussian elimination with partial pivoting.
  if (exponentialSteps_) {
    if (!solvePivoted()) return stop(SolverStatus::Singular);
  } else {
    // Square-root-free Cholesky (L D L^T) without pivoting on the upper
    // triangle; L goes to the strictly lower triangle.
    status_ = SolverStatus::Converged;
    for (int i = 1; i <= N; ++i) {
      // w_p = L_ip d_p, shared by the pivot and every entry of column i.
      std::array<double, kMaxUnknowns + 1> w;
      double di = J_[i][i];
      for (int p = 1; p < i; ++p) {
        w[p] = J_[i][p] * d_[p];
        di -= J_[i][p] * w[p];
      }
      if (di == 0.0) return stop(SolverStatus::Singular);
      d_[i] = di;
      for (int q = i + 1; q <= N; ++q) {
        double v = J_[i][q];
        for (int p = 1; p < i; ++p) v -= w[p] * J_[q][p];
        J_[q][i] = v / di;
      }
    }
    for (int i = 2; i <= N; ++i)
      for (int p = 1; p < i; ++p) b_[i] -= J_[i][p] * b_[p];
    for (int i = N; i >= 1; --i) {
      double v = b_[i] / d_[i];
      for (int q = i + 1; q <= N; ++q) v -= J_[q][i] * b_[q];
      b_[i] = v;
    }
  }
  // A species or residual that overflowed, or a matrix that did, leaves a
  // correction that is not finite; applied, it would make the free
  // concentrations so. The point stops with the last finite iterate instead.
  for (int i = 1; i <= N; ++i)
    if (!std::isfinite(b_[i])) return stop(SolverStatus::Overflow);

  // Damping: no free concentration changes by more than 90 % in one step
  // (a titration: by more than kLnStepLimit in its logarithm).
  const double limit = exponentialSteps_ ? kLnStepLimit : kStepLimit;
  double f = 1.0;
  for (int u = 1; u <= nFree_; ++u) {
    if (f * b_[u] < -limit) f = -limit / b_[u];
    if (f * b_[u] > limit) f = limit / b_[u];
  }

  for (int u = 1; u <= nFree_ + nSPuse_; ++u) step_[u] = 0.0;
  for (int u = 1; u <= nFree_; ++u) {
    if (exponentialSteps_) {
      // The step in the logarithm itself, kept for a halving.
      step_[u] = b_[u] * f;
      X_[u] *= std::exp(step_[u]);
    } else {
      step_[u] = b_[u] * X_[u] * f;
      X_[u] += step_[u];
    }
    if (X_[u] < kCMin) X_[u] = kCMin;
  }
  if (solidsActive_) {
    for (int a = 1; a <= nAct_; ++a) {
      const int u = nFree_ + act_[a];
      step_[u] = b_[nFree_ + a] * f;
      X_[u] += step_[u];
      if (X_[u] < 0.0) X_[u] = 0.0;  // the solid has dissolved
    }
  }
  return PointStep::StartIteration;
}

bool EquilibriumSolver::solvePivoted() {
  pivoted::Matrix b{};
  for (int i = 1; i <= N_; ++i) b[i][1] = b_[i];
  status_ = SolverStatus::Converged;
  if (!pivoted::solve(J_, N_, nFree_, b, 1)) return false;
  for (int i = 1; i <= N_; ++i) b_[i] = b[i][1];
  return true;
}

void EquilibriumSolver::setStartValues() {
  // After a point that did not converge, its values may be far off or not
  // finite: start afresh (the 0.1 % start values below, no solids).
  if (status_ != SolverStatus::Converged)
    for (int u = 1; u <= nFree_ + nSPuse_; ++u) X_[u] = 0.0;
  double sum = 0.0;
  for (int m = 1; m <= nFree_; ++m) {
    double& t = T_[freeIndex_[m]];
    if (t == 0.0)
      t = kZeroTotal;
    else
      sum += t * t;
    // Hydrogen's total in a titration may be 0 or negative: it starts from
    // the water's own or the acid's concentration.
    if (X_[m] == 0.0) X_[m] = freeIndex_[m] == n_ ? hydrogenStart() : std::fabs(kStartFraction * t);
  }
  tolSS_ = sum * kEpsS * kEpsS;

  solidsActive_ = false;
  for (int s = 1; s <= nSPuse_; ++s)
    if (X_[nFree_ + s] != 0.0) solidsActive_ = true;
  iter_ = 0;
  iterationsTotal_ = 0;
  halvingsTotal_ = 0;
  refinements_ = 0;
  halvings_ = 0;
  ssAccepted_ = 0.0;
}

// A free hydrogen concentration at or above the solution's: lowering it is
// the fast direction of the damped steps (a tenth per step at most, where
// raising it is 1.9 times at most).
double EquilibriumSolver::hydrogenStart() const {
  const double neutral = std::sqrt(waterConstant_);
  const double t = T_[n_];
  return t > neutral ? t : neutral;
}

void EquilibriumSolver::startIteration() {
  ++iter_;
  ++iterationsTotal_;
  halvings_ = 0;
}

EquilibriumSolver::PointStep EquilibriumSolver::stop(SolverStatus status) {
  status_ = status;
  return PointStep::Done;
}

EquilibriumSolver::PointStep EquilibriumSolver::decide() {
  // Refining a point the sum of squares accepts but a small reactant's
  // balance does not: the sum only shows the rounding of the large ones now,
  // so it guides no halving; Newton steps go on until every balance holds.
  if (refinements_ > 0) {
    if (SS_ <= tolSS_ && balanced_) return stop(SolverStatus::Converged);
    if (refinements_++ > kRefinementLimit || iter_ >= iterationLimit) return stop(SolverStatus::IterationLimit);
    return PointStep::Newton;
  }
  // Worse than the accepted iterate: halve the step back.
  if (iter_ > 1 && SS_ > ssAccepted_) return PointStep::Halve;
  if (SS_ <= tolSS_ && halvings_ == 0) {
    if (solidsActive_) {
      if (balanced_) return stop(SolverStatus::Converged);
      refinements_ = 1;
      return PointStep::Newton;
    }
    // The mass balances hold: now test the solids before accepting.
    solidsActive_ = true;
    iter_ = 1;
    return PointStep::Evaluate;
  }
  // ">=": halvings after the last allowed iteration move on to the next one,
  // which must still stop the point.
  if (iter_ >= iterationLimit) return stop(SolverStatus::IterationLimit);
  ssAccepted_ = kAcceptance * SS_;
  return PointStep::Newton;
}

EquilibriumSolver::PointStep EquilibriumSolver::halve() {
  ++halvings_;
  ++halvingsTotal_;
  if (halvings_ > kHalvingLimit) {
    ssAccepted_ = SS_;  // accept the current values and take a new step from them
    return PointStep::StartIteration;
  }
  for (int u = 1; u <= nFree_ + nSPuse_; ++u) {
    if (X_[u] != 0.0 && step_[u] != 0.0) {
      step_[u] = kHalving * step_[u];
      if (exponentialSteps_ && u <= nFree_)
        X_[u] *= std::exp(-step_[u]);
      else
        X_[u] -= step_[u];
    }
  }
  return PointStep::Species;  // the same iteration, from the halved step
}

// One point is a run of iterations. Each iteration computes the species of
// the current values and evaluates them; an iterate worse than the accepted
// one is halved back and taken again within the iteration, switching the
// solids on evaluates again, and an accepted iterate is improved by a Newton
// step, which starts the next iteration.
SolverStatus EquilibriumSolver::solvePoint() {
  setStartValues();
  for (;;) {
    startIteration();
    PointStep next;
    do {
      species();
      do {
        evaluate();
        next = decide();
      } while (next == PointStep::Evaluate);
      if (next == PointStep::Halve) next = halve();
    } while (next == PointStep::Species);
    if (next == PointStep::Newton) next = newtonStep();
    if (next == PointStep::Done) return status_;
  }
}

// ---- derived tables ----

double EquilibriumSolver::referenceTotal(int r, int i) const {
  if (settings_.mode == CalculationMode::TotalConcentration && r == settings_.variedReactant) {
    const double t = (i - 1) * settings_.dx / 1000.0;
    return t < 1e-8 ? 1e-8 : t;
  }
  if (settings_.mode == CalculationMode::Titration) {
    const double v = settings_.x0 + (i - 1) * settings_.dx;
    return (startVolume_ * startTotal_[r] + v * titrantTotal_[r]) / (startVolume_ + v);
  }
  return T_[r];
}

void EquilibriumSolver::derivePercent(int r, DerivedTable& out) const {
  const ResultTable& res = result_;
  out.points = res.points;
  out.columns = n_ + nSpec_ + nSPuse_;
  for (int i = 1; i <= res.points; ++i) {
    const double tr = referenceTotal(r, i);
    auto& row = out.value[i];
    for (int k = 1; k <= n_; ++k) row[k] = k == r ? toFloat(100.0 * res.free[i][k] / tr) : 0.0f;
    for (int j = 1; j <= nSpec_; ++j) row[n_ + j] = toFloat(100.0 * nu_[r][j] * res.species[i][j] / tr);
    for (int s = 1; s <= nSPuse_; ++s) row[n_ + nSpec_ + s] = toFloat(100.0 * mu_[r][s] * res.solid[i][s] / tr);
  }
}

void EquilibriumSolver::deriveActual(int r, DerivedTable& out) const {
  const ResultTable& res = result_;
  out.points = res.points;
  out.columns = n_ + nSpec_ + nSPuse_;
  for (int i = 1; i <= res.points; ++i) {
    auto& row = out.value[i];
    for (int k = 1; k <= n_; ++k) row[k] = toFloat(res.free[i][k]);
    for (int j = 1; j <= nSpec_; ++j) row[n_ + j] = toFloat(nu_[r][j] * res.species[i][j]);
    for (int s = 1; s <= nSPuse_; ++s) row[n_ + nSpec_ + s] = toFloat(mu_[r][s] * res.solid[i][s]);
  }
}

void EquilibriumSolver::deriveLg(DerivedTable& out) const {
  const ResultTable& res = result_;
  out.points = res.points;
  out.columns = n_ + nSpec_ + nSPuse_;
  auto lg = [](double v) { return v > 0.0 ? toFloat(std::log(v) / kLn10) : 1.0f; };
  for (int i = 1; i <= res.points; ++i) {
    auto& row = out.value[i];
    for (int k = 1; k <= n_; ++k) row[k] = lg(res.free[i][k]);
    for (int j = 1; j <= nSpec_; ++j) row[n_ + j] = lg(res.species[i][j]);
    for (int s = 1; s <= nSPuse_; ++s) row[n_ + nSpec_ + s] = lg(res.solid[i][s]);
  }
}

void EquilibriumSolver::computeLgS(int r, std::array<double, kMaxPoints + 1>& lgS) const {
  const ResultTable& res = result_;
  for (int i = 1; i <= res.points; ++i) {
    double s = res.free[i][r] > 0.0 ? res.free[i][r] : 0.0;
    for (int j = 1; j <= nSpec_; ++j) {
      const double term = nu_[r][j] * res.species[i][j];
      if (term > 0.0) s += term;
    }
    lgS[i] = std::log(s) / kLn10;
  }
}

}  // namespace equivane
