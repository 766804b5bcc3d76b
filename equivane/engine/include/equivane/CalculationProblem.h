// The problem as a sweep calculates it. In a titration hydrogen's free
// concentration is solved like any other, so water takes part: the species
// OH- (hydrogen -1, nothing else) with lg beta = -pKw joins the constants,
// unless the problem already has a species of hydrogen alone with
// coefficient -1. Its formula is "H-1", like any species of those
// coefficients.
#pragma once

#include "equivane/EquilibriumSolver.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

// The constant of hydrogen alone with coefficient -1; 0 when there is none.
int waterSpecies(const SpeciationProblem& problem);

// The problem with its formulas built and, in a titration, the water species.
SpeciationProblem calculationProblem(const SpeciationProblem& problem, const SweepSettings& settings);

}  // namespace equivane
