// The structure record: atoms and bonds as a molfile gives them, and the data
// derived from them (implicit hydrogens, element list, molecular weight).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace chemcore {

inline constexpr int kMaxAtoms = 225;
inline constexpr int kMaxBonds = 225;

struct StructureAtom {
  double X = 0;
  double Y = 0;
  std::string symbol = "?";  // at most 3 characters; "?" when the slot is not in use
  std::uint8_t charge = 0;   // molfile charge code: 1 = +3, 2 = +2, 3 = +1, 4 doublet radical, 5 = -1, 6 = -2, 7 = -3
  std::uint8_t stereoParity = 0;           // as read
  std::uint16_t isotope = 0;               // mass number; 0 for the natural isotope mixture
  std::uint8_t hydrogens = 0;              // implicit hydrogens, computed after every successful read
  std::array<std::uint8_t, 5> valences{};  // copied from the element's ElementTable row
  std::uint8_t group = 0;
  double atomicWeight = 0;
  std::uint8_t bondOrderSum = 0;  // work value of ComputeImplicitHydrogens
};

struct StructureBond {
  std::uint16_t first = 0;  // atom numbers 1..A
  std::uint16_t second = 0;
  std::uint8_t type = 0;    // 1 single, 2 double, 3 triple, 4 aromatic, 5-7 query types, 8 any
  std::uint8_t stereo = 0;  // 0 none, 1 wedge, 4 either, 6 hash; double bonds: 3 cis/trans either
};

struct ElementCount {
  std::string symbol;  // at most 2 characters
  std::int16_t count = 0;
};

// One structure: the query structure read from a molfile, or a ligand's stored
// structure loaded for display. Atoms and bonds are 1-based.
struct Structure {
  std::uint16_t A = 0;  // atoms
  std::uint16_t B = 0;  // bonds
  std::array<StructureAtom, kMaxAtoms + 1> atoms{};
  std::array<StructureBond, kMaxBonds + 1> bonds{};
  std::string StructureName;
  std::vector<ElementCount> ElementList;  // display order (see BuildElementList)
  double MolecularWeight = 0;
  bool NoStructure = false;    // the current ligand has no usable stored structure
  std::string LoadedLigandId;  // trimmed OLDLIGID of the loaded ligand; empty: nothing cached

  // Every atom and bond slot back to its empty state; A = B = 0.
  void clearSlots();
};

void ComputeImplicitHydrogens(Structure& s);

// The steps of ComputeImplicitHydrogens for one atom: what a bond of molfile
// type `type` adds to the bond-order sum (aromatic and query bonds count as
// double, types 0 and 8 nothing), and the hydrogens of an atom with its
// element's valences, group and atomic weight, bond-order sum `sum` and
// charge code `charge` (with the sum after the charge is added).
int bondOrderOf(int type);
struct HydrogenCount {
  int hydrogens = 0;
  int bondOrderSum = 0;
};
HydrogenCount implicitHydrogens(const std::array<std::uint8_t, 5>& valences, std::uint8_t group, double atomicWeight,
                                int sum, std::uint8_t charge);
void BuildElementList(Structure& s);  // runs ComputeImplicitHydrogens first

struct Extent {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};
// The extremes of X and Y over atoms first..last (clamped to the slots).
Extent CoordinateExtent(const Structure& s, int firstAtom, int lastAtom);

}  // namespace chemcore
