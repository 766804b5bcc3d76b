/*
 * Computes the ionic-strength corrections to lg of formation constants and solubility products.
 * Sums over a constant's reactants give its change in squared charge and its coefficient count,
 * with hydrogen always counted at charge +1. correction packs these with C, D and E terms, then
 * lgCorrection evaluates the chosen model at a given ionic strength and at the reference and
 * returns their signed difference.
 */
#include "equivane/Activity.h"

#include <cmath>

namespace equivane {

double daviesFunction(double I) {
  const double s = std::sqrt(I);
  // Example: I = 0.25 gives 0.5/1.5 - 0.075, about 0.258.
  return s / (1.0 + s) - 0.3 * I;
}

// The temperature is in degrees C; at 25 this gives 0.001714 * 298.1, about 0.511.
double daviesA(double temperature) { return 0.001714 * (temperature + 273.1); }

double debyeHueckelFunction(double I, double b) {
  const double s = std::sqrt(I);
  return s / (1.0 + b * s);
}

// The last reactant, hydrogen, is +1 whatever charge is stored for it.
int reactantCharge(const SpeciationProblem& problem, int k) { return k == problem.n ? 1 : problem.reactants[k].charge; }

int speciesCharge(const SpeciationProblem& problem, const Coefficients& coefficients) {
  int z = 0;
  for (int k = 1; k <= problem.n; ++k) z += coefficients[k] * reactantCharge(problem, k);
  return z;
}

namespace {

// sum nu_k z_k^2 and sum nu_k over the reactants.
struct Sums {
  double chargeSquares = 0.0;
  double coefficients = 0.0;
};

Sums sums(const SpeciationProblem& problem, const Coefficients& nu) {
  Sums s;
  for (int k = 1; k <= problem.n; ++k) {
    const double z = reactantCharge(problem, k);
    s.chargeSquares += nu[k] * z * z;
    s.coefficients += nu[k];
  }
  return s;
}

ConstantCorrection correction(const SpeciationProblem& problem, const ActivityTerms& terms, double deltaZ2,
                              double pStar, double sign) {
  const IonicStrengthSettings& settings = problem.ionicStrength;
  ConstantCorrection c;
  // A positive reference ionic strength on the constant itself overrides the one in the settings.
  c.referenceI = terms.referenceIonicStrength > 0.0 ? terms.referenceIonicStrength : settings.reference;
  c.deltaZ2 = deltaZ2;
  c.sign = sign;
  if (settings.model == ActivityModel::ExtendedDebyeHueckel) {
    const DebyeHueckelParameters& g = settings.debyeHueckel;
    const double zStar = -deltaZ2;
    // The constant's own C, D and E terms are taken as they stand; otherwise each is built from
    // the model's parameters. Under Davies all three stay at their defaults.
    if (terms.own()) {
      c.c = terms.c;
      c.d = terms.d;
      c.e = terms.e;
    } else {
      c.c = g.c0 * pStar + g.c1 * zStar;
      c.d = g.d0 * pStar + g.d1 * zStar;
      c.e = g.e0 * pStar + g.e1 * zStar;
    }
  }
  return c;
}

}  // namespace

ConstantCorrection formationCorrection(const SpeciationProblem& problem, const FormationConstant& constant) {
  const Sums s = sums(problem, constant.coefficients);
  const double z = speciesCharge(problem, constant.coefficients);
  // Example: a species made of one -1 reactant and one hydrogen has z = 0 and sum nu z^2 = 2, so
  // deltaZ2 = -2 and pStar = 1.
  return correction(problem, constant.activity, z * z - s.chargeSquares, s.coefficients - 1.0, 1.0);
}

ConstantCorrection solubilityCorrection(const SpeciationProblem& problem, const SolubilityProduct& product) {
  const Sums s = sums(problem, product.coefficients);
  // The product's own charge is left out, and the sign is -1.
  return correction(problem, product.activity, -s.chargeSquares, s.coefficients, -1.0);
}

ActivityParameters activityParameters(const IonicStrengthSettings& settings) {
  if (settings.model == ActivityModel::ExtendedDebyeHueckel)
    return {settings.model, settings.debyeHueckel.a, settings.debyeHueckel.b};
  // Davies ignores b, so b is set to 1.
  return {settings.model, daviesA(settings.temperature), 1.0};
}

double lgCorrection(const ConstantCorrection& c, const ActivityParameters& p, double I) {
  auto value = [&](double x) {
    if (p.model == ActivityModel::Davies) return p.a * c.deltaZ2 * daviesFunction(x);
    return p.a * c.deltaZ2 * debyeHueckelFunction(x, p.b) + c.c * x + c.d * x * std::sqrt(x) + c.e * x * x;
  };
  // At the reference ionic strength the two values cancel and the correction is 0.
  return c.sign * (value(I) - value(c.referenceI));
}

}  // namespace equivane
