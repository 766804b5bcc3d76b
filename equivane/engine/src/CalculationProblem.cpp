/*
 * Adds the water species (hydrogen coefficient -1, lg value -pKw) to a titration problem that has
 * none, provided there is room for another constant, then builds the formulas.
 */
#include "equivane/CalculationProblem.h"

namespace equivane {

int waterSpecies(const SpeciationProblem& problem) {
  const int n = problem.n;
  for (int j = 1; j <= problem.nSpec; ++j) {
    const Coefficients& c = problem.constants[j].coefficients;
    bool water = c[n] == -1;
    // Water is the first species with hydrogen at -1 and every other coefficient 0. The function
    // returns 0 when no species matches.
    for (int k = 1; k < n && water; ++k) water = c[k] == 0;
    if (water) return j;
  }
  return 0;
}

SpeciationProblem calculationProblem(const SpeciationProblem& problem, const SweepSettings& settings) {
  SpeciationProblem p = problem;
  // Limits on nSpec and n keep the ++nSpec write inside the constants array.
  if (settings.mode == CalculationMode::Titration && waterSpecies(p) == 0 && p.nSpec >= 0 && p.nSpec < kMaxSpecies &&
      p.n >= 2 && p.n <= kMaxReactants) {
    FormationConstant& water = p.constants[++p.nSpec];
    water = FormationConstant{};
    water.lgValue = -p.titration.pKw;
    water.lgText = formatFixed(water.lgValue, 0, 2);
    water.coefficients[p.n] = -1;
    relabel(p);
  }
  (void)buildFormulas(p);
  return p;
}

}  // namespace equivane
