// The input data files of Spana, MEDUSA and HYDRA (".dat"): a chemical
// system of components, soluble complexes and solids, the plot line of the
// diagram it asks for and one concentration line per component.
//
// The reader takes every form the format allows and keeps what it does not
// calculate (gases, redox, relative diagrams): a file read and written back
// without changes is written byte for byte as it was read, comments and
// layout included, and an entry that was changed is written in the layout
// Spana writes while every other entry keeps its own lines. Bad input is
// refused with a message naming the file, the line and what was expected.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace equivane {

inline constexpr const char* kSpanaExtension = ".dat";
// Counts beyond these are refused as damaged input (the published files hold
// a few dozen entries at most).
inline constexpr int kSpanaMaxComponents = 100;
inline constexpr int kSpanaMaxReactions = 10000;

// The lines an entry was read from, comments and blanks included; empty for
// an entry made by the program.
using SpanaSource = std::vector<std::string>;

struct SpanaHeader {
  std::string comment;  // what follows the counts on the first line ("/SPANA (MEDUSA), t= 25, p= 1")
  SpanaSource source;
};

struct SpanaComponent {
  std::string name;  // as the file writes it: "Cu 2+", "H+", "e-"
  SpanaSource source;
};

// A soluble complex, a gas or a solid: lg K of its formation from the
// components and one coefficient per component, in component order.
struct SpanaReaction {
  std::string name;
  double lgK = 0.0;
  std::vector<double> coefficients;
  SpanaSource source;
};

// Whether a reaction's name marks a gas ("H2Se (g)"): gases are kept in the
// file but take no part in the mass balances and are left out of diagrams.
bool isSpanaGas(std::string_view name);

// The concentration option of a component.
enum class SpanaConcentrationKind {
  Total,              // T: a fixed total, mol/L
  TotalVaried,        // TV: the total from low to high
  LogTotalVaried,     // LTV: lg of the total from low to high
  LogActivity,        // LA: a fixed lg activity
  LogActivityVaried,  // LAV: lg activity from low to high
};
const char* spanaConcentrationKeyword(SpanaConcentrationKind kind);
bool isVaried(SpanaConcentrationKind kind);
bool isActivity(SpanaConcentrationKind kind);

struct SpanaConcentration {
  SpanaConcentrationKind kind = SpanaConcentrationKind::Total;
  double low = 0.0;
  double high = 0.0;  // the varied kinds only
  SpanaSource source;
};

// What the plot line asks for.
enum class SpanaDiagram {
  Fraction,      // YCOMP a component: its fraction in each species
  Logarithmic,   // L or LC: lg of every concentration
  Solubility,    // S or LS: lg of each component's dissolved total
  Relative,      // R, REFCOMP: read and kept, not calculated
  CalculatedPh,  // pH: the pH the totals give
  CalculatedPe,  // pe: the pe the totals give
  Predominance,  // YCOMP, XCOMP, MCOMP (PREDOM)
};

struct SpanaPlot {
  SpanaDiagram diagram = SpanaDiagram::Fraction;
  bool eh = false;            // the "EH" option: Eh in place of pe on an axis
  std::string keyword;        // the Y keyword as written ("L", "LC", "S", "LS", "R", "pH", "pe"); empty for a component
  std::string yComponent;     // Fraction: the component; Relative: the reference; Predominance: the y axis
  std::string xComponent;     // the x axis
  std::string mainComponent;  // Predominance: the component whose species share the plane
  std::optional<std::string> oneArea;  // Predominance: "ONE AREA, NAME": only NAME's area
  bool hasYRange = false;              // the optional Ymin, Ymax
  double yMin = 0.0, yMax = 0.0;
  SpanaSource source;
};

// One whole file.
struct SpanaSystem {
  SpanaHeader header;
  std::vector<SpanaComponent> components;
  int solidComponents = 0;               // the last solidComponents components are solids themselves
  std::vector<SpanaReaction> complexes;  // soluble complexes and gases
  std::vector<SpanaReaction> solids;
  std::optional<SpanaPlot> plot;  // absent in a file that holds the system only (HYDRA's database form)
  std::vector<SpanaConcentration> concentrations;  // one per component when there is a plot
  std::optional<std::string> title;
  SpanaSource titleSource;
  std::vector<std::string> trailing;  // lines after the title, kept as they were
  std::string lineEnd = "\r\n";       // what the file ended its lines with
  bool finalLineEnd = true;           // whether its last line was ended

  // The component of that name (exact, then ignoring case and blanks); -1
  // when there is none.
  int componentIndex(std::string_view name) const;
  // The solid products' and the complexes' names with the component names.
  bool isSolidComponent(int component) const {
    return component >= static_cast<int>(components.size()) - solidComponents;
  }
};

struct [[nodiscard]] SpanaOutcome {
  bool ok = true;
  std::string message;  // "FILE, line N: expected ..., found ..."
  explicit operator bool() const { return ok; }
};

// Reads file text; `name` names the file in messages. On failure `system`
// is left as it was.
SpanaOutcome readSpanaText(std::string_view text, const std::string& name, SpanaSystem& system);
// Reads the file at `path`.
SpanaOutcome readSpanaFile(const std::string& path, SpanaSystem& system);
// The file text: entries unchanged since reading keep their own lines.
// Refused (ok false) for a system that is not whole: a name holding a comma
// or "/", a coefficient count that differs from the component count, a
// plot without a concentration per component.
SpanaOutcome spanaText(const SpanaSystem& system, std::string& text);
// Writes the file through a temporary file renamed over the target.
SpanaOutcome saveSpanaFile(const std::string& path, const SpanaSystem& system);

// A short description of why a system cannot be calculated (empty when it
// can): a relative or Eh diagram, a varied component the plot does not
// name, a diagram without its varied axes.
std::string spanaCalculationRefusal(const SpanaSystem& system, const std::string& name);

}  // namespace equivane
