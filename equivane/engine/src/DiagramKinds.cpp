/*
 * Holds a fixed table of diagram kinds with their names and titles. Lookups go through it: by
 * kind, and case-insensitively by name, where the table's names are tried before a few aliases. A
 * list of kinds can be joined into a "|"-separated string of names.
 */
#include "equivane/DiagramKinds.h"

#include "textkit/Text.h"

namespace equivane {

const std::vector<DiagramKindInfo>& diagramKinds() {
  static const std::vector<DiagramKindInfo> kinds = {
      {DiagramKind::Percent, "percent", "Fraction diagram", true},
      {DiagramKind::Lg, "lg", "Logarithmic diagram", true},
      {DiagramKind::LgS, "lgs", "Solubility diagram", true},
      {DiagramKind::TitrationCurve, "titration", "Titration curve", true},
      {DiagramKind::CalculatedPh, "ph", "Calculated pH", true},
      {DiagramKind::Predominance, "predominance", "Predominance area diagram", false},
  };
  return kinds;
}

const DiagramKindInfo& diagramKindInfo(DiagramKind kind) {
  for (const DiagramKindInfo& info : diagramKinds())
    if (info.kind == kind) return info;
  // A kind not in the table falls back to the first entry, the fraction diagram.
  return diagramKinds().front();
}

std::optional<DiagramKind> diagramKindFromName(std::string_view name) {
  for (const DiagramKindInfo& info : diagramKinds())
    if (textkit::equalsIgnoringAsciiCase(name, info.name)) return info.kind;
  struct Alias {
    const char* name;
    DiagramKind kind;
  };
  static const Alias aliases[] = {{"fraction", DiagramKind::Percent},
                                  {"log", DiagramKind::Lg},
                                  {"logarithmic", DiagramKind::Lg},
                                  {"solubility", DiagramKind::LgS}};
  // Only reached when no table name matched, so an alias never hides a table name.
  for (const Alias& a : aliases)
    if (textkit::equalsIgnoringAsciiCase(name, a.name)) return a.kind;
  return std::nullopt;
}

std::string diagramKindNames(const std::vector<DiagramKind>& kinds) {
  std::string out;
  for (DiagramKind k : kinds) {
    // Example: {Percent, Lg} becomes "percent|lg"; an empty list gives "".
    if (!out.empty()) out += "|";
    out += diagramKindInfo(k).name;
  }
  return out;
}

}  // namespace equivane
