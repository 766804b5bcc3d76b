// The equilibrium solver of equivane: for one data point it finds the free
// concentrations of the reactants that are not fixed, the species
// concentrations and the amounts of precipitated solids; runSweep calls it
// point by point over a pH, pX or total-concentration range, each point
// starting from the previous point's solution when that point converged, and
// fills the result table.
//
// Everything is fixed-size (11 reactants, 28 species, 3 solids, an order-14
// matrix, 201 points); nothing is allocated during a sweep. Arrays are
// 1-based like the problem's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "equivane/Activity.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

inline constexpr int kMaxPoints = 201;
inline constexpr int kMaxUnknowns = kMaxReactants + kMaxSolubilityProducts;  // 14

// How a point ended. Overflow: its values left the range of 64-bit reals (a
// species or residual became infinite); the point did not converge.
// IonicStrength: the ionic strength computed from the solution did not
// settle within kIonicStrengthLimit solutions of the point.
enum class SolverStatus : int { Converged = 1, IterationLimit = 2, Singular = 3, Overflow = 4, IonicStrength = 5 };

// Titration: x is the volume of titrant added (mL); every reactant's free
// concentration is solved, hydrogen's included, and the totals follow the
// dilution T(v) = (V0 T0 + v C) / (V0 + v).
enum class CalculationMode { PhRange, PxRange, TotalConcentration, Titration };

// What the main window sets up before a calculation.
struct SweepSettings {
  CalculationMode mode = CalculationMode::PhRange;
  double x0 = 2.0;         // start pH, pX or volume, mL (the total-concentration mode always starts at 0)
  double dx = 0.05;        // step (mmol/L in the total-concentration mode, mL in a titration)
  int points = 201;        // 101 or 201
  double fixedPh = 7.0;    // the pH held in the pX and total-concentration modes
  int pxReactant = 0;      // PxRange: the reactant (1..n-1) whose free concentration is swept
  int variedReactant = 1;  // TotalConcentration: the reactant (1..n-1) whose total is varied
};

// A sweep that ran, or the message saying why it was refused.
struct [[nodiscard]] SweepOutcome {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
};

struct ResultTable {
  int points = 0;
  int n = 0, nSpec = 0, nSPuse = 0, nFree = 0;
  CalculationMode mode = CalculationMode::PhRange;
  std::array<double, kMaxPoints + 1> x{};  // x of each row
  std::array<std::array<double, kMaxReactants + 1>, kMaxPoints + 1> free{};
  std::array<std::array<double, kMaxSpecies + 1>, kMaxPoints + 1> species{};
  std::array<std::array<double, kMaxSolubilityProducts + 1>, kMaxPoints + 1> solid{};
  std::array<std::array<float, kMaxReactants + 1>, kMaxPoints + 1> total{};
  // How each point ended, and the iterations (all of them, also those
  // before the solids were switched on) and step halvings it took.
  std::array<SolverStatus, kMaxPoints + 1> status{};
  std::array<std::int32_t, kMaxPoints + 1> iterations{};
  std::array<std::int32_t, kMaxPoints + 1> halvings{};
  // The ionic strength each point was calculated at (mol/L), when the
  // constants were corrected; the model that corrected them.
  bool ionicStrengthCorrected = false;
  IonicStrengthMode ionicStrengthMode = IonicStrengthMode::Reference;
  ActivityModel activityModel = ActivityModel::Davies;
  std::array<double, kMaxPoints + 1> ionicStrength{};

  // Number of points that did not converge.
  int failedPoints() const;
  // -lg of hydrogen's free concentration at row i.
  double pH(int i) const;
};

// Above this ionic strength (mol/L) the Davies equation is unreliable.
inline constexpr double kDaviesLimit = 0.3;

// The 32-bit table the result windows show: columns reactants 1..n, species
// 1..nSpec, solids 1..nSPuse and, for lg values with solids, lg S.
inline constexpr int kDerivedColumns = kMaxReactants + kMaxSpecies + kMaxSolubilityProducts + 1;
struct DerivedTable {
  int points = 0;
  int columns = 0;
  std::array<std::array<float, kDerivedColumns + 1>, kMaxPoints + 1> value{};
};

// The standard deviation of every column of the percent table (reactants
// 1..n, species, solids in use) at every point; NaN where it could not be
// found (a point that did not converge, a singular matrix).
struct PercentDeviations {
  int points = 0;
  int columns = 0;
  std::array<std::array<double, kDerivedColumns + 1>, kMaxPoints + 1> sd{};
};

// What a Monte Carlo of the constants did: its draws, and the solutions among
// them that did not converge (left out of the standard deviations).
struct MonteCarloOutcome {
  int draws = 0;
  int failedSolutions = 0;
  long long iterations = 0;  // of all solutions
};

// Why a sweep with these settings cannot be calculated soundly for this
// problem: the refusals of EquilibriumSolver::runSweep, with its message;
// "" when it can. Whatever takes a problem to be calculated later (a file
// converted) checks it by this.
std::string sweepRefusal(const SpeciationProblem& problem, const SweepSettings& settings);

class EquilibriumSolver {
 public:
  // Constants of the method.
  static constexpr double kLn10 = 2.302585092994046;
  static constexpr double kCMin = 3.1622776601683795e-160;
  static constexpr double kLnCMin = -367.2623223325503;
  static constexpr double kZeroTotal = 1.7782794100389227e-80;
  static constexpr double kEpsS = 7.071067811865475e-9;
  static constexpr double kStartFraction = 0.001;
  static constexpr double kAcceptance = 1.001;
  static constexpr double kStepLimit = 0.9;
  // In a titration hydrogen's free concentration moves with every solid of a
  // hydroxide: a free concentration there changes by exp(step), so that a
  // solid's saturation, linear in the logarithms, holds along the whole
  // step; no logarithm changes by more than kLnStepLimit (a factor of 10).
  static constexpr double kLnStepLimit = 2.302585092994046;
  static constexpr float kHalving = 0.5f;
  static constexpr int kHalvingLimit = 5;
  static constexpr int kIterationLimit = 999;
  // A point is accepted when, besides the sum of squares, every mass
  // balance holds to this fraction of the sum of its terms' sizes; a point
  // the sum of squares accepts before is refined by at most
  // kRefinementLimit more Newton steps.
  static constexpr double kBalanceTolerance = 10 * kEpsS;
  static constexpr int kRefinementLimit = 100;
  // The largest total concentration a sweep takes, mol/L (1e6 mmol/L). No
  // real solution comes near it (water itself is 55 mol/L), and below it the
  // tolerance (the sum of the squared totals) and the mass balances stay far
  // from the range of 64-bit reals.
  static constexpr double kMaxTotalMol = 1e3;
  // The automatic ionic strength: a point is solved again until its ionic
  // strength changes by less than kIonicStrengthTolerance (mol/L), at most
  // kIonicStrengthLimit times.
  static constexpr double kIonicStrengthTolerance = 1e-6;
  static constexpr int kIonicStrengthLimit = 100;
  // The bounds of the run's ionic strengths (mol/L), titrant volumes (mL),
  // temperatures (degrees C) and charges.
  static constexpr double kMaxIonicStrength = 10.0;
  static constexpr double kMaxVolume = 1e6;
  static constexpr double kMaxCharge = 10;

  // Runs the whole calculation: the problem's lgValue and totalMol must be
  // established (establishValues). Fills result(). Every point's status is
  // recorded; the sweep always goes on to the next point. Refuses, with a
  // message and an empty result, a problem or settings it cannot calculate
  // soundly: no reactant besides hydrogen, no constants, counts beyond the
  // limits, a pX or total sweep with fewer than two reactants besides
  // hydrogen, a point count outside 1..201, a pX or varied reactant outside
  // 1..n-1, a pH or pX that is not a finite number, and a total that is
  // negative, not a number or above kMaxTotalMol; in a titration a start
  // volume that is not positive, volumes that are negative or not rising, a
  // titrant without any reactant, and concentrations beyond those bounds
  // (hydrogen's may be negative); ionic strengths, charges and a temperature
  // out of their bounds.
  // A titration needs the water species: pass calculationProblem(problem,
  // settings), which adds it.
  SweepOutcome runSweep(const SpeciationProblem& problem, const SweepSettings& settings);

  // The stages of runSweep, for callers that want to look between points.
  SweepOutcome prepareSweep(const SpeciationProblem& problem, const SweepSettings& settings);
  void setUpPoint(int i);  // imposes the fixed free concentrations / varied total of point i
  // Solves the current point. It starts from the previous point's solution
  // when that point converged, else from the start values (0.1 % of each
  // total, no solids), so that no point starts from values that are off or
  // not finite.
  [[nodiscard]] SolverStatus solvePoint();
  // Solves the current point at the run's ionic strength: with the automatic
  // ionic strength, again and again from the last solution, each time with
  // the constants corrected to the ionic strength of that solution.
  [[nodiscard]] SolverStatus solveAtIonicStrength();
  void storeRow(int i, SolverStatus status);

  const ResultTable& result() const { return result_; }

  // Derived tables (r: the reference reactant, 1..n-1).
  void derivePercent(int r, DerivedTable& out) const;
  void deriveActual(int r, DerivedTable& out) const;
  void deriveLg(DerivedTable& out) const;
  // lg of the dissolved total of reactant r per point: S = free[r] +
  // sum of nu[r][j]*species[j] over the positive terms.
  void computeLgS(int r, std::array<double, kMaxPoints + 1>& lgS) const;
  // The reference total of reactant r in row i, as the sweep used it.
  double referenceTotal(int r, int i) const;
  // The ionic strength of the current solution: half the sum of c z^2 over
  // the free reactants and the species, plus the background (mol/L).
  double currentIonicStrength() const;

  // ---- uncertainty (the constants' standard deviations, as the problem of
  // the last sweep gave them; Uncertainty.cpp) ----

  // Whether any constant or solid in use has a standard deviation.
  bool hasDeviations() const;
  // The standard deviation of each percentage of reference reactant r,
  // propagated to first order through the mass balances (and the solids
  // present) at every point of the last sweep, the constants taken as
  // independent. With the automatic ionic strength, the ionic strength of
  // each point is held at its value.
  void propagatePercentDeviations(int r, PercentDeviations& out) const;
  // The same by a Monte Carlo: `draws` sets of constants drawn from normal
  // distributions around the sweep's (seeded, so repeatable), each solved at
  // every point from the sweep's solution there. The points are shared out
  // among `threads` threads (0: as many as the machine has, at most 8); the
  // result is the same for a seed whatever their number. Leaves the result
  // table as the sweep left it.
  MonteCarloOutcome monteCarloPercentDeviations(int r, int draws, std::uint64_t seed, PercentDeviations& out,
                                                int threads = 0);

  // Working state, readable for inspection.
  int n() const { return n_; }
  int nFree() const { return nFree_; }
  int nSPuse() const { return nSPuse_; }
  double X(int u) const { return X_[u]; }
  double step(int u) const { return step_[u]; }
  double lnFree(int k) const { return lnFree_[k]; }
  double total(int k) const { return T_[k]; }
  int lastHalvings() const { return halvingsTotal_; }

  // The iteration limit per point; only tests lower it to stop a point early.
  int iterationLimit = kIterationLimit;

 private:
  // The steps of one point; each step names the one that follows it.
  enum class PointStep { StartIteration, Species, Evaluate, Halve, Newton, Done };

  void prepareTitration(const SpeciationProblem& problem);
  void prepareIonicStrength(const SpeciationProblem& problem);
  // Sets lnBeta and lnSP from the constants at the reference ionic strength,
  // corrected to ionic strength I.
  void correctConstants(double I);
  // The constants of the run from lgBeta0 and lgSP0: corrected to the fixed
  // ionic strength, or as they stand.
  void setRunConstants();
  struct Sensitivities;
  // How point i of the last sweep moves with the constants that have a
  // standard deviation; false when the point did not converge or its matrix
  // is singular.
  bool sensitivities(int i, Sensitivities& out) const;
  // The percentage of reference r in column c of the current solution.
  double currentPercent(int r, int c, double referenceTotal) const;
  double hydrogenStart() const;
  void setStartValues();
  void startIteration();
  void species();
  void evaluate();
  PointStep decide();
  PointStep halve();
  PointStep newtonStep();
  // Solves J delta = b (J's upper triangle given) by Gaussian elimination
  // with partial pivoting on the scaled matrix; false when singular.
  bool solvePivoted();
  PointStep stop(SolverStatus status);

  SweepSettings settings_{};
  int n_ = 0, nSpec_ = 0, nSPuse_ = 0, nFree_ = 0;
  std::array<double, kMaxSpecies + 1> lnBeta_{};
  std::array<double, kMaxSolubilityProducts + 1> lnSP_{};
  std::array<int, kMaxReactants + 1> fixed_{};
  std::array<int, kMaxReactants + 1> freeIndex_{};  // m-th non-fixed reactant -> k
  std::array<double, kMaxReactants + 1> lnFree_{};
  std::array<double, kMaxReactants + 1> T_{};
  std::array<std::array<double, kMaxSpecies + 1>, kMaxReactants + 1> nu_{};
  std::array<std::array<double, kMaxSolubilityProducts + 1>, kMaxReactants + 1> mu_{};
  // Species j's non-zero coefficients among the non-fixed reactants, as
  // (row m, coefficient) pairs, for the Jacobian.
  std::array<std::array<int, kMaxReactants + 1>, kMaxSpecies + 1> speciesRows_{};
  std::array<std::array<double, kMaxReactants + 1>, kMaxSpecies + 1> speciesNu_{};
  std::array<int, kMaxSpecies + 1> speciesRowCount_{};
  // Species j's reactants (all, fixed ones included) with a coefficient, and
  // reactant k's species, in ascending order.
  std::array<std::array<int, kMaxReactants + 1>, kMaxSpecies + 1> speciesReactants_{};
  std::array<int, kMaxSpecies + 1> speciesReactantCount_{};
  std::array<std::array<int, kMaxSpecies + 1>, kMaxReactants + 1> reactantSpecies_{};
  std::array<int, kMaxReactants + 1> reactantSpeciesCount_{};

  std::array<double, kMaxUnknowns + 1> X_{};
  std::array<double, kMaxUnknowns + 1> step_{};
  std::array<double, kMaxSpecies + 1> C_{};
  std::array<double, kMaxUnknowns + 1> b_{};
  std::array<std::array<double, kMaxUnknowns + 1>, kMaxUnknowns + 1> J_{};
  std::array<double, kMaxUnknowns + 1> d_{};
  std::array<int, kMaxSolubilityProducts + 1> act_{};
  int nAct_ = 0;
  int N_ = 0;
  bool solidsActive_ = false;
  double tolSS_ = 0.0;
  double SS_ = 0.0;
  bool balanced_ = true;           // every balance within kBalanceTolerance of its terms
  bool exponentialSteps_ = false;  // a titration's steps (kLnStepLimit)
  int refinements_ = 0;            // Newton steps since the sum of squares accepted the point
  int iter_ = 0;
  int halvings_ = 0;         // halvings of the current step
  double ssAccepted_ = 0.0;  // the sum of squares a new iterate must not exceed
  int iterationsTotal_ = 0;
  int halvingsTotal_ = 0;
  SolverStatus status_ = SolverStatus::Converged;

  // Titration: the start volume (mL), the start solution's and the
  // titrant's totals (mol/L), and the water constant for hydrogen's start.
  double startVolume_ = 0.0;
  std::array<double, kMaxReactants + 1> startTotal_{};
  std::array<double, kMaxReactants + 1> titrantTotal_{};
  double waterConstant_ = 1e-14;
  // Ionic strength: the constants at the reference (lg), how each moves with
  // the ionic strength, the charges of reactants and species, and the ionic
  // strength of the current point with its background.
  IonicStrengthSettings ionic_{};
  bool corrected_ = false;
  std::array<double, kMaxSpecies + 1> lgBeta0_{};
  std::array<double, kMaxSolubilityProducts + 1> lgSP0_{};
  std::array<ConstantCorrection, kMaxSpecies + 1> betaCorrection_{};
  std::array<ConstantCorrection, kMaxSolubilityProducts + 1> spCorrection_{};
  std::array<double, kMaxReactants + 1> chargeSquared_{};
  std::array<double, kMaxSpecies + 1> speciesChargeSquared_{};
  double activityA_ = 0.0, activityB_ = 1.0;
  double background_ = 0.0;
  double I_ = 0.0;
  // The standard deviations of the constants (lg).
  std::array<double, kMaxSpecies + 1> sigmaBeta_{};
  std::array<double, kMaxSolubilityProducts + 1> sigmaSP_{};

  ResultTable result_{};
};

}  // namespace equivane
