// Constants corrected to the ionic strength of the solution they act in. A
// constant holds at its reference ionic strength; at ionic strength I its lg
// moves by
//   Davies:                 A dz2 (D(I) - D(Iref)),  D(I) = sqrt I/(1 + sqrt I) - 0.3 I,
//                           A = 0.001714 (T + 273.1)
//   extended Debye-Hueckel: A dz2 (f(I) - f(Iref)) + C (I - Iref) + D (I^1.5 - Iref^1.5) + E (I^2 - Iref^2),
//                           f(I) = sqrt I/(1 + B sqrt I)
// where dz2 = z^2 - sum nu_i z_i^2 for the species formed (z = sum nu_i z_i),
// hydrogen's charge being +1. A solubility product is the constant of a
// neutral solid dissolving: every term changes sign. The generated C, D and
// E of the second model are c0 p* + c1 z* (and so on), with z* = -dz2 and
// p* = sum nu_i - 1 for a species, sum mu_i for a solid.
#pragma once

#include "equivane/SpeciationProblem.h"

namespace equivane {

double daviesFunction(double I);
double daviesA(double temperature);
double debyeHueckelFunction(double I, double b);

// How one lg constant moves with the ionic strength.
struct ConstantCorrection {
  double referenceI = 0.0;  // mol/L
  double deltaZ2 = 0.0;
  double c = 0.0, d = 0.0, e = 0.0;
  double sign = 1.0;  // -1 for a solubility product
};

// The charge of reactant k (hydrogen, the last, is +1).
int reactantCharge(const SpeciationProblem& problem, int k);
// The charge of a species: sum of nu_k z_k.
int speciesCharge(const SpeciationProblem& problem, const Coefficients& coefficients);

ConstantCorrection formationCorrection(const SpeciationProblem& problem, const FormationConstant& constant);
ConstantCorrection solubilityCorrection(const SpeciationProblem& problem, const SolubilityProduct& product);

// The activity model's A and B for the settings.
struct ActivityParameters {
  ActivityModel model = ActivityModel::Davies;
  double a = 0.0, b = 1.0;
};
ActivityParameters activityParameters(const IonicStrengthSettings& settings);

// The change of the lg constant from its reference ionic strength to I.
double lgCorrection(const ConstantCorrection& correction, const ActivityParameters& parameters, double I);

}  // namespace equivane
