// The three built-in molecules of the title window's rotating picture, held
// as molfile atom and bond lines, and the random pick among them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvex::session {

struct TitleMolecule {
  std::string_view name;
  int atoms = 0;
  int bonds = 0;
  std::string_view atomAndBondLines;
};

// The copper complex (14 atoms, 12 bonds), the nickel complex (21, 19) and
// the silver complex (11, 9), in that order.
const std::array<TitleMolecule, 3>& titleMolecules();

// One of the three for a random number (any value; the program draws one at
// start-up).
const TitleMolecule& pickTitleMolecule(std::uint32_t randomValue);

// The molecule as a whole molfile: header lines, counts line, its atom and
// bond lines, "M  END".
std::string titleMoleculeMolfile(const TitleMolecule& molecule);

}  // namespace talvex::session
