// A structure as the converters hand it on: atoms with 2-D coordinates and
// the properties a molfile holds, bonds with molfile types and wedges; its
// V2000 text; and what in it the structures of the programs cannot hold.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chemcore/Structure.h"
#include "chemformats/Formats.h"

namespace chemformats::detail {

struct DrawnAtom {
  std::string symbol;  // "*" or "" for an atom that is no element
  double x = 0;
  double y = 0;
  int charge = 0;
  int radicalElectrons = 0;
  int mass = 0;  // isotope mass number, 0 for none
};

struct DrawnBond {
  int first = 0;  // atom numbers from 1; a wedge points away from `first`
  int second = 0;
  int type = 1;    // molfile bond type 1..8; 0 for a kind no molfile holds
  int stereo = 0;  // molfile bond stereo: 1 wedge, 6 hash, 4 either; 3 double bond either
};

struct Drawing {
  std::string name;
  std::vector<DrawnAtom> atoms;
  std::vector<DrawnBond> bonds;
};

// Where atom k stands in the input, for messages ("x.mol, line 12"); the
// message then says what is wrong with the atom.
using AtomPlace = std::function<std::string(int atom)>;

// The first thing of the drawing the structures cannot hold, as a message
// naming the place; "" when it can be held.
std::string refusal(const Drawing& d, const Capacity& capacity, const AtomPlace& atomPlace,
                    const std::string& wholePlace);

// SMILES and InChI write no radicals: RDKit derives them from a bracket
// atom's electrons, which for a metal ion ([Cu+2], [Fe+3], [Pb+2]) is nothing
// a chemist wrote. Radicals of metals are dropped; those of non-metals
// ([CH3]) stay.
void dropMetalRadicals(Drawing& d);
// True for a symbol that is no non-metal (an element symbol or anything else).
bool metal(std::string_view symbol);
// The same rule for a V2000 molfile or SD file: the "M  RAD" entries of metal
// atoms become 0 (no radical); the text is otherwise kept as it is.
std::string withoutMetalRadicals(std::string_view molfile);

// The V2000 molfile of the drawing: charges and isotopes both in the atom
// block and in "M  CHG", "M  RAD" and "M  ISO" lines.
std::string v2000Text(const Drawing& d);

// The drawing of a structure of the programs (atoms 1..A, bonds 1..B).
Drawing drawingOf(const chemcore::Structure& s);

// "place" or "place, line n" (n from 1; no line for 0).
std::string at(std::string_view place, int line);

}  // namespace chemformats::detail
