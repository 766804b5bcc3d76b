// Refining constants from measured titrations: weighted non-linear least
// squares (Levenberg-Marquardt, Gauss-Newton as its damping vanishes) of the
// computed readings against the measured ones.
//
// At every point the free concentrations solve the mass balances (Newton on
// the logarithms of the free concentrations, with a line search on the
// balances' convex potential); how they move with a refined value follows
// from the same Jacobian by implicit differentiation, so the derivatives of
// the readings are analytic. Each point is weighted by 1 / (sigma(E)^2 +
// (dE/dV)^2 sigma(V)^2), the slope taken from the computed curve; the
// weights are recomputed from the refined values until they settle.
//
// The constants are refined as lg beta, so beta stays positive; a shift
// moves no lg beta by more than one unit and no total to or below zero.
// Totals are in the problem's units (mmol/L), electrode potentials in mV.
// The refinement works on copies: the problem and the data are changed only
// by applyRefinement.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "equivane/SpeciationProblem.h"
#include "equivane/TitrationData.h"

namespace equivane {

enum class ParameterKind { LgBeta, StartTotal, E0 };

struct RefinedParameter {
  ParameterKind kind = ParameterKind::LgBeta;
  int titration = 0;  // StartTotal, E0: the titration (0-based)
  int index = 0;      // LgBeta: the constant j; StartTotal: the reactant k
  std::string name;   // the species formula, "total NAME" or "E0" (with " [t]" past one titration)
  double start = 0.0;
  double value = 0.0;
  double sigma = 0.0;
};

struct RefinementProgress {
  int iteration = 0;
  double chi2 = 0.0;    // the weighted residual sum after the iteration
  double lambda = 0.0;  // the Marquardt damping
};

struct RefinementSettings {
  int iterationLimit = 200;
  // Called after every iteration.
  std::function<void(const RefinementProgress&)> progress;
  // Set (by another thread, or by the progress callback) to stop between
  // iterations; the result is then marked cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

struct FittedPoint {
  double volume = 0.0;
  double observed = 0.0;
  double computed = 0.0;
  double residual = 0.0;  // observed - computed
  double weight = 0.0;
  bool ignored = false;
  std::array<double, kMaxReactants + 1> free{};   // mol/L
  std::array<double, kMaxSpecies + 1> species{};  // mol/L
  std::array<double, kMaxReactants + 1> total{};  // mol/L
};

struct TitrationFit {
  std::vector<FittedPoint> points;
};

struct RefinementResult {
  bool ok = false;  // false: refused (message says why) or cancelled
  bool cancelled = false;
  bool converged = false;  // false: the iteration limit came first
  std::string message;
  std::vector<RefinedParameter> parameters;
  std::vector<std::vector<double>> correlation;  // parameters x parameters
  double chi2 = 0.0;                             // sum of the weighted squared residuals
  double sigmaFit = 0.0;                         // sqrt(chi2 / (observations - parameters))
  int observations = 0;
  int iterations = 0;
  std::vector<std::string> warnings;  // constants the data do not determine
  // The computed curves at the refined values, with every point's species
  // (the problem's constants, then water when the calculation added it).
  SpeciationProblem model;
  std::vector<TitrationFit> fits;
};

// A constant is reported as not determined when its sigma exceeds this (lg
// units; for a total its value, for E0 100 mV), or when it correlates with
// another beyond kCorrelationLimit.
inline constexpr double kUndeterminedSigma = 1.0;
inline constexpr double kCorrelationLimit = 0.99;
// So is the constant of a species that never forms this fraction of a
// reactant in it at any point.
inline constexpr double kUnseenFraction = 0.01;

// Refines what the data's flags name, from the problem's current lg values
// and the data's totals and E0. The problem's lgValue and totalMol must be
// established. Refuses, with a message, data it cannot fit soundly: no
// titration, a titration with too few points, volumes that do not increase,
// readings outside the electrode's range, bad electrode or sigma values,
// nothing to refine, a model it cannot solve, and a singular normal matrix
// (parameters the data cannot tell apart at all).
RefinementResult refineConstants(const SpeciationProblem& problem, const PotentiometryData& data,
                                 const RefinementSettings& settings = {});

// The computed curves of the data at the problem's values, without
// refining: ok false with the message when they cannot be computed.
RefinementResult computeTitrations(const SpeciationProblem& problem, const PotentiometryData& data);

// Takes a refinement's values: each refined lg beta (lgValue, lgText with
// four decimals, sigma), start totals and E0 into the data.
void applyRefinement(const RefinementResult& result, SpeciationProblem& problem, PotentiometryData& data);

// The name a refinement gives constant j (its formula), and the constant a
// name gives (0 when none): the formula or, for a problem read back, the
// constant's number.
std::string constantName(const SpeciationProblem& problem, int j);
int constantByName(const SpeciationProblem& problem, const std::string& name);

}  // namespace equivane
