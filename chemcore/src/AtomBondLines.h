// The atom and bond lines of a molfile's blocks, as the molfile reader and the
// ligand loader read them, and the bond checks shared with the connection
// table builder.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "chemcore/MolfileProperties.h"
#include "chemcore/Structure.h"

namespace chemcore::detail {

// After a bad field the molfile reader stops; the ligand loader converts the
// remaining fields too and reports each bad one.
enum class BadFields { StopAtFirst, ReportEach };

// Receives the reader code and the field text (blanks removed) of a bad field.
using BadFieldSink = std::function<void(int code, std::string_view fieldText)>;

// One atom line into atom: coordinates, symbol, charge, parity, hydrogen
// count (1 stored as 0), the isotope a mass difference names, and the
// element's row data. 0, or the code of the first bad field (23: symbol not
// in ElementTable). report may be empty.
[[nodiscard]] int parseAtomLine(std::string_view line, StructureAtom& atom, BadFields mode, const BadFieldSink& report);
// One bond line; atom numbers must lie within 1..atomCount (code 11).
[[nodiscard]] int parseBondLine(std::string_view line, StructureBond& bond, int atomCount, BadFields mode,
                                const BadFieldSink& report);

// The charges, radicals and isotopes of a property block on atoms 1..A of s.
void applyProperties(const PropertyBlock& block, Structure& s);

enum class BondFault { None, SelfBond, Repeated };

// A bond between atoms first and second against the bonds before it (any
// type with members first and second): it may not join an atom to itself nor
// join two atoms already joined, in either order.
template <class Bond>
[[nodiscard]] BondFault bondFault(int first, int second, std::span<const Bond> earlier) {
  if (first == second) return BondFault::SelfBond;
  for (const Bond& b : earlier)
    if ((b.first == first && b.second == second) || (b.first == second && b.second == first))
      return BondFault::Repeated;
  return BondFault::None;
}

}  // namespace chemcore::detail
