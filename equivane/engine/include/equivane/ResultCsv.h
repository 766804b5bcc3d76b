// The result tables as comma-separated values, for spreadsheets and scripts:
// one header row (the x column, the reactants, the species formulas, the
// solid formulas, lg S where the lg table has it, the point's status), then
// one row per data point. Numbers use "." whatever the locale; the text is
// UTF-8.
#pragma once

#include <string>

#include "equivane/EquilibriumSolver.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

// Which derived table the values come from: percentages of the reference
// reactant, its actual concentrations in each species (mol/L), or the lg of
// the free, species and solid concentrations.
enum class CsvTable { Percent, Actual, Lg };

// The title of the x column: "pH", "p(" + name + ")" for the swept reactant,
// the varied reactant's name + " in mMol dm-3" (the graphs' bottom axis), or
// "mL" in a titration.
std::string xAxisTitle(const SpeciationProblem& problem, const SweepSettings& settings);

// What the status of a point calculated by the Davies equation above
// kDaviesLimit ends with.
inline constexpr const char* kDaviesUnreliableText = "; Davies unreliable above 0.3 M";

// The CSV text of the solver's last sweep; a titration has the pH (-lg of
// hydrogen's free concentration) in a column "pH" after the volume, and an
// automatic ionic strength the ionic strength of each point (mol/L) in a
// column "I" before the status. A value that is not finite is an
// empty cell, and so is the lg of a concentration that is not positive (the
// windows show -99 there). The last column names how each point ended
// ("converged", "iteration limit", "singular matrix", "overflow", "ionic
// strength unsettled", followed by kDaviesUnreliableText where so). Rows end
// with CR LF. Empty when there is no result.
// With the standard deviations of the percentages (the percent table only),
// a column "<species> sd" follows each species and solid, and "<name> sd"
// the reference reactant's.
std::string resultCsv(const SpeciationProblem& problem, const SweepSettings& settings, const EquilibriumSolver& solver,
                      CsvTable table, int referenceReactant, const PercentDeviations* deviations = nullptr);

// Writes text to `path` through a temporary file in the same folder renamed
// over the target. Returns "" or "Cannot create file " + path.
[[nodiscard]] std::string saveText(const std::string& path, const std::string& text);

}  // namespace equivane
