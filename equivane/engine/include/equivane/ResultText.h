// The text form of a calculation's results: the common layout of the result
// windows and the files written from them.
#pragma once

#include <string>
#include <vector>

#include "equivane/EquilibriumSolver.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

// How the values of a result text are written: "%6.2f" (reactants) and
// "%7.2f" (species, solids), or the pattern "0.00E-00" for all.
enum class NumberFormat { Fixed, Exponent };

// Fills the lines of a result text from a derived table (percent, actual or
// lg values): the title, the reactants with their totals (pH and pX modes),
// the constants and solids in use, "Total formation % of " and the reference
// reactant's name, the column header, then one line per data point, where a
// value out of range shows as "overflow" padded to its column. The problem's
// formulas must be built. When the constants were corrected to the ionic
// strength of the run, a line says how, after the constants. When any point
// did not converge, the convergence note follows the table, and the note on
// the points where the Davies equation is unreliable follows that.
std::vector<std::string> writeResultText(const SpeciationProblem& problem, const ResultTable& result,
                                         const DerivedTable& table, int referenceReactant, NumberFormat format);

// How a point ended, in words: "converged", "iteration limit", "singular
// matrix", "overflow", "ionic strength unsettled".
const char* statusText(SolverStatus status);

// How the constants were corrected to the ionic strength of the run, in one
// line ("" when they were not), e.g. "Constants at I = 0.000 mol/l corrected
// to I = 0.100 mol/l (Davies, 25.0 degrees C)".
std::string ionicStrengthLine(const SpeciationProblem& problem, const ResultTable& result);
// Whether point i was calculated by the Davies equation above kDaviesLimit.
bool daviesUnreliable(const ResultTable& result, int i);
// The note on the points where that is so; empty when there are none.
std::vector<std::string> daviesNote(const ResultTable& result);

// Lines naming the points that did not converge, with what stopped them;
// empty when every point converged.
std::vector<std::string> convergenceNote(const ResultTable& result);

// A value in the pattern "0.00E-00": two decimals, exponent of at least two
// digits, signed only when negative ("1.23E-05", "4.56E03", "0.00E00");
// "overflow" for a value that is not finite.
std::string formatExponent(double value);

}  // namespace equivane
