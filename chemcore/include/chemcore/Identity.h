// The identity key of a structure: one number that two drawings of the same
// compound share, whatever their atom order, their coordinates and their
// Kekule forms — so that "is this ligand in the database?" is one look-up.
//
// Like the main layer of an InChI, the key is made of the elements, the
// connections and the hydrogens of every atom, not of the bond types (which
// the hydrogens fix, up to resonance). Hydrogens drawn as atoms count as
// implicit ones; charges on non-metal atoms are taken back to the neutral
// form by adding or removing hydrogens (glycinate, the glycine zwitterion and
// glycine share a key), and charges left after that, radicals, isotopes and
// stereo play no part. The atoms are put in a canonical order by refining
// their classes by their neighbours' classes, ties broken one atom at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "chemcore/Structure.h"

namespace chemcore {

// 0 for a structure without atoms; otherwise a key that is never 0. The
// hydrogen counts must be those of ComputeImplicitHydrogens (every read
// leaves them so).
std::uint64_t identityKey(const Structure& s);

// The same key from the atom and bond lines at the head of a ligand's stored
// STRUC text (atomCount atom lines, then bondCount bond lines), without
// loading the structure: symbols, charge codes and bonds are read from their
// columns and the hydrogens counted as ComputeImplicitHydrogens counts them.
// 0 when a line cannot be read.
std::uint64_t identityKeyOfStored(std::string_view struc, int atomCount, int bondCount);

}  // namespace chemcore
