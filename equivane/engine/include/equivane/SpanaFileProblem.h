// A Spana data file as a speciation problem and back, for converting between
// .dat and the problem files (.spc, .spj, PyES projects). Each way is refused
// with a message naming what the target cannot hold.
#pragma once

#include <string>

#include "equivane/ProblemFiles.h"
#include "equivane/SpanaFile.h"

namespace equivane {

// The problem of a data file: H+ becomes hydrogen (last), the other
// components the reactants with their fixed totals (mmol/L), the complexes
// the formation constants and the solids the solubility products (lg SP =
// -lg K of the solid's formation); the pH range of the file's axis becomes
// a pH sweep of 101 or 201 points, the fraction component the reference.
// Refused for what a problem cannot hold: no H+, more than 10 other
// components, more than 28 complexes or 3 solids, coefficients that are not
// whole numbers, solid components, gases, an axis other than pH, a
// component with a fixed activity.
SpanaOutcome problemFromSpana(const SpanaSystem& system, const std::string& name, ProblemDocument& document);

// The data file of a problem: H+ first, then the reactants; a fraction
// diagram of the reference reactant against pH over the sweep's range.
// Refused for what a data file cannot hold: a sweep other than a pH range,
// a titration, ionic strength corrections.
SpanaOutcome spanaFromProblem(const ProblemDocument& document, const std::string& name, SpanaSystem& system);

}  // namespace equivane
