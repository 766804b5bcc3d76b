// The problem files the speciation program opens and saves:
//   .spc (and .spd)  the data file of the description, exactly its format;
//   .spj             the package's own problem file (JSON): everything a
//                    .spc file holds and what it cannot (titration,
//                    charges, ionic strengths, activity model, standard
//                    deviations, the calculation's settings, the measured
//                    titrations for refining);
//   .json            PyES project files (generations 1 to 3 read, the
//                    third written).
// A problem with its calculation settings is a ProblemDocument. Opening
// refuses a damaged or foreign file with a message that names the file and
// what is wrong, and leaves the document as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "equivane/EquilibriumSolver.h"
#include "equivane/SpeciationProblem.h"
#include "equivane/TitrationData.h"

namespace equivane {

enum class ProblemFormat { Spc, Own, Pyes };

inline constexpr const char* kOwnProblemExtension = ".spj";
// The own file's "format" member.
inline constexpr const char* kOwnProblemFormat = "equivane problem";
inline constexpr int kOwnProblemVersion = 1;

// A PyES project as it was read, kept so that saving it again changes only
// what was changed in it (PyesProject.cpp).
struct PyesOrigin;

struct ProblemDocument {
  SpeciationProblem problem = newProblem();
  SweepSettings settings;
  int referenceReactant = 1;
  ProblemFormat format = ProblemFormat::Spc;  // what it was last read from
  // Set when the document was read from a PyES project: a PyES project
  // written of it keeps every field whose value was not changed exactly as
  // read (the settings of modes not in use, rows left out, the file's
  // generation), and writes the new values of the rest.
  std::shared_ptr<const PyesOrigin> pyesOrigin;
  // Measured titrations (a PyES project's potentiometric data, or those of
  // an own file), for refining.
  PotentiometryData potentiometry;
};

struct [[nodiscard]] FileOutcome {
  bool ok = true;
  std::string message;             // why the file was refused
  std::vector<std::string> notes;  // what was left out or changed, the file being taken
};

// The names of the calculation modes in the own file and on orvale's command
// line: "ph", "px", "total", "titration".
const char* calculationModeName(CalculationMode mode);
std::optional<CalculationMode> calculationModeFromName(std::string_view name);

// The format a file name's extension names (case ignored): .spc and .spd,
// .spj, .json.
std::optional<ProblemFormat> formatForExtension(std::string_view path);

// Reads a problem file by its content: JSON that is an own problem file or a
// PyES project, anything else by the .spc reader's rules (which also take a
// stored hand-off block). The problem's values are established (totals,
// lg values) where the file holds numbers; a .spc file's are established
// when its grids are read, as the window does.
FileOutcome openProblemFile(const std::string& path, ProblemDocument& document);
// Writes the document in the format the name's extension gives, through a
// temporary file renamed over the target. Notes say what that format cannot
// hold. The problem's values must be established.
FileOutcome saveProblemFile(const std::string& path, ProblemDocument& document);

// ---- the formats as text; `name` names the file in messages ----

FileOutcome readOwnProblem(std::string_view text, const std::string& name, ProblemDocument& document);
std::string ownProblemText(const ProblemDocument& document);

FileOutcome readPyesProject(std::string_view text, const std::string& name, ProblemDocument& document);
// The PyES project of the document; refused (ok false) for what PyES cannot
// calculate (a sweep over a total concentration). A document read from a
// project is written as that project with the changed values put in.
FileOutcome pyesProjectText(const ProblemDocument& document, std::string& text);

// What of the document a .spc file cannot hold, one line each; empty when
// it holds all.
std::vector<std::string> spcLosses(const ProblemDocument& document);

// Establishes totalMol from totalMmol and every lgValue from its lgText
// (strict conversion), without the grids' rounding. Returns "" or the
// conversion message.
[[nodiscard]] std::string establishExactValues(SpeciationProblem& problem);

}  // namespace equivane
