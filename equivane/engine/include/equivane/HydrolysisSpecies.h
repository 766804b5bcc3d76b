// A metal's hydrolysis taken from Spana data files (".dat", such as the
// published hydrolysis selections, one file per metal ion) into a
// speciation problem: the metal's hydroxo complexes and solids, mapped onto
// the problem's reactant of that metal and its hydrogen, with the water
// constant (OH-) where the problem has none.
#pragma once

#include <string>
#include <vector>

#include "equivane/SpanaFile.h"
#include "equivane/SpeciationProblem.h"

namespace equivane {

// The water constant used when neither the problem nor the file has one.
inline constexpr double kWaterLgBeta = -14.0;

// A metal that a data file offers: a component other than H+ that forms
// hydroxo species in it.
struct HydrolysisSource {
  std::string path;   // the file
  std::string metal;  // the component as the file writes it ("Cu 2+")
  SpanaSystem system;
};

// The metals of a data file, or of every ".dat" file of a folder (sorted by
// metal name). A file that cannot be read is skipped and named in `skipped`
// with its message; a single file that cannot be read is refused.
SpanaOutcome hydrolysisSources(const std::string& fileOrFolder, std::vector<HydrolysisSource>& sources,
                               std::vector<std::string>& skipped);

// Whether a reactant's name and a component's name mean the same metal ion:
// blanks and case ignored, a charge written "2+" or "++" alike ("Cu 2+",
// "Cu2+", "Cu++", "cu(2+)").
bool sameMetalIon(const std::string& reactant, const std::string& component);

struct HydrolysisMerge {
  int metalReactant = 0;  // 1..n-1 in the problem after the merge
  bool metalAdded = false;
  std::vector<std::string> complexes;  // the names of the complexes added, as the file writes them
  std::vector<std::string> solids;     // and of the solids
  bool waterAdded = false;
  std::vector<std::string> notes;  // what was left out and why
};

// Adds the hydrolysis of `metal` (a component of the file) to the problem:
// every soluble complex of the metal and H+ alone with H+ given off, every
// solid of the two with H+ given off or none, and "OH-" (lg beta from the
// file's OH- entry, else kWaterLgBeta) when the problem has no species of
// hydrogen alone with coefficient -1. The metal is the reactant whose name
// means the same ion (sameMetalIon), or a new reactant before hydrogen with
// the file's total. A species the problem already has (same coefficients) is
// left as it is and noted. Solids replace the placeholder product of a
// problem without solubility and switch solubility on. Refused, with the
// problem unchanged, when the file has no H+ or no such metal, or when the
// problem cannot hold what is added (reactants, constants, solubility
// products); `name` names the file in messages.
SpanaOutcome addHydrolysisSpecies(SpeciationProblem& problem, const SpanaSystem& system, const std::string& name,
                                  const std::string& metal, HydrolysisMerge& merge);

}  // namespace equivane
