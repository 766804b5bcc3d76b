// The atom and bond pickers' choices ("Select Atom Name", "Select Bond Type")
// and the status-bar descriptions of atoms, bonds and charges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "molvane/EditorStructure.h"

namespace molvane {

// The atom picker's list: "C", "H", "N", "O", "P", "S", "F", "Cl", "Br", then
// every other element in table order (He, Li, Be, B, Ne, Na, ..., Lr).
const std::vector<std::string>& atomPickerItems();
// A typed symbol: one character upper case; otherwise first upper, second lower,
// the rest dropped ("cl" -> "Cl"). Then looked up exactly in the list: the
// index found, or -1 (the picker then sets "C" and selects item 0).
std::string normaliseTypedSymbol(std::string_view typed);
int atomPickerIndex(std::string_view symbol);

// The bond picker's items and what each sets on the focused bond.
struct BondChoice {
  std::string_view name;
  int type;
  int stereo;
};
// "Single" 1/0, "Double" 2/0, "Triple" 3/0, "SupraMol" 4/0, "StereoUp" 1/1,
// "StereoDown" 1/6.
const std::vector<BondChoice>& bondPickerItems();

// What the pickers preselect next time (the last item chosen, for the run).
struct PickerMemory {
  int atomIndex = 0;
  int bondIndex = 0;
};

// Status-bar descriptions:
//   "ATOM C(3):   X=120; Y=88" (atom, pointer position);
//   "Double BOND(2) between atoms C(1) and O(3)";
//   "CHARGE  1-  for atom O(3).".
std::string atomDescription(const EditorStructure& s, int atom, Point pointer);
std::string bondDescription(const EditorStructure& s, int bond);
std::string chargeDescription(const EditorStructure& s, int atom);
// "Single" (types 1, 5), "Double" (2, 7), "Triple" (3), "Coord" (4, 6, 8),
// "Any" (9), "Unknown" (others).
std::string_view bondTypeName(int type);
// "0 ", "3+", "2+", "1+", "^ ", "1-", "2-", "3-" for codes 0-7.
std::string_view chargeStatusText(int code);
// The charge label drawn beside an atom: "3+", "2+", "+ ", ". ", "- ", "2-",
// "3-" for codes 1-7, "" for 0.
std::string_view chargeLabel(int code);

}  // namespace molvane
