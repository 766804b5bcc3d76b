// The texts the actual-concentration, lg and lg S windows show, each in its
// own layout (the files written from the output menus use the common layout
// of ResultText.h). Each ends with the note on the points that did not
// converge.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "equivane/EquilibriumSolver.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

// The raw concentrations (free, species, solids; not weighted), mol/L: the
// title, "Conc. of species concentrations", the header "pH    " with each
// reactant name (hydrogen left out) padded to 10 (a longer name is not cut:
// its column widens to the name and a blank) and each
// formula padded to at least 10, then per point x as "%4.1F" and two blanks
// and every value in the pattern "0.00E-00" followed by two blanks.
std::vector<std::string> actualConcentrationText(const SpeciationProblem& problem, const ResultTable& result);

// The lg concentrations: the title, "log(10) of species concentrations", the
// header "pH   " with each reactant name padded to 9 (likewise) and each
// formula padded to at least 9, then per point x as "%4.1F" and a blank and
// every value as "%7.3f" and two blanks, or nine blanks where the
// concentration is not positive.
std::vector<std::string> lgConcentrationText(const SpeciationProblem& problem, const ResultTable& result);

// The lg S memo: per point x as "%5.2F", two blanks and lg S as "%8.3f".
std::vector<std::string> lgSText(const ResultTable& result, const std::array<double, kMaxPoints + 1>& lgS);

}  // namespace equivane
