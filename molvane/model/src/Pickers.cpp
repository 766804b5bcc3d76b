// The atom and bond pickers' choices and the status-bar descriptions.
#include "molvane/Pickers.h"

#include <algorithm>
#include <string>

#include "chemcore/Elements.h"
#include "textkit/Text.h"

namespace molvane {

// Supplies the fixed item lists of the atom and bond pickers and turns atom, bond and charge codes
// into status-bar text. The atom list is built once: nine common symbols, then the element table's
// other symbols in row order, so positions from atomPickerIndex follow that order. Bond types and
// charge codes map through a switch and two arrays, giving "Unknown" or an empty view outside
// their range, and the descriptions name atoms as symbol plus index, as in C(3).
const std::vector<std::string>& atomPickerItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> v = {"C", "H", "N", "O", "P", "S", "F", "Cl", "Br"};
    const auto& table = chemcore::ElementTable();
    for (int row = 1; row <= chemcore::kElementCount; ++row) {
      const std::string symbol = table[static_cast<std::size_t>(row)].symbol;
      // Only the nine preset entries are searched, so a table symbol equal to one of them, such as
      // C, is skipped rather than listed twice.
      if (std::find(v.begin(), v.begin() + 9, symbol) == v.begin() + 9) v.push_back(symbol);
    }
    return v;
  }();
  return items;
}

// Keeps at most two characters, the first upper-case and the second lower-case: "cL" gives "Cl",
// "bra" gives "Br", and empty input gives an empty string.
std::string normaliseTypedSymbol(std::string_view typed) {
  std::string s;
  if (!typed.empty()) s += textkit::upperAscii(typed[0]);
  if (typed.size() >= 2) s += textkit::lowerAscii(typed[1]);
  return s;
}

int atomPickerIndex(std::string_view symbol) {
  const auto& items = atomPickerItems();
  const auto it = std::find(items.begin(), items.end(), symbol);
  // Matching is exact, so "cl" gives -1 while "Cl" gives its zero-based position.
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

const std::vector<BondChoice>& bondPickerItems() {
  // The type numbers follow bondTypeName, so SupraMol's type 4 is reported as Coord.
  static const std::vector<BondChoice> items = {{"Single", 1, 0},   {"Double", 2, 0},   {"Triple", 3, 0},
                                                {"SupraMol", 4, 0}, {"StereoUp", 1, 1}, {"StereoDown", 1, 6}};
  return items;
}

std::string_view bondTypeName(int type) {
  switch (type) {
    case 1:
    case 5: return "Single";
    case 2:
    case 7: return "Double";
    case 3: return "Triple";
    case 4:
    case 6:
    case 8: return "Coord";
    case 9: return "Any";
    default: return "Unknown";
  }
}

std::string_view chargeStatusText(int code) {
  static constexpr std::string_view kTexts[8] = {"0 ", "3+", "2+", "1+", "^ ", "1-", "2-", "3-"};
  return code >= 0 && code <= 7 ? kTexts[code] : std::string_view{};
}

std::string_view chargeLabel(int code) {
  static constexpr std::string_view kLabels[8] = {"", "3+", "2+", "+ ", ". ", "- ", "2-", "3-"};
  return code >= 0 && code <= 7 ? kLabels[code] : std::string_view{};
}

namespace {
std::string named(const EditorStructure& s, int atom) { return s.atom(atom).symbol + "(" + std::to_string(atom) + ")"; }
}  // namespace

std::string atomDescription(const EditorStructure& s, int atom, Point pointer) {
  return "ATOM " + named(s, atom) + ":   X=" + std::to_string(pointer.x) + "; Y=" + std::to_string(pointer.y);
}

std::string bondDescription(const EditorStructure& s, int bond) {
  const EditorBond& b = s.bond(bond);
  return std::string(bondTypeName(b.type)) + " BOND(" + std::to_string(bond) + ") between atoms " + named(s, b.first) +
         " and " + named(s, b.second);
}

std::string chargeDescription(const EditorStructure& s, int atom) {
  return "CHARGE  " + std::string(chargeStatusText(s.atom(atom).charge)) + "  for atom " + named(s, atom) + ".";
}

}  // namespace molvane
