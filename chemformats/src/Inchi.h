// The InChI library's side: a standard InChI and InChIKey of a molecule.
#pragma once

#include <GraphMol/ROMol.h>

#include <string>
#include <vector>

#include "Drawing.h"

namespace chemformats::detail {

struct InchiResult {
  std::string inchi, key, message;  // message when inchi is empty
};

// The standard InChI and InChIKey of m (kekulized, hydrogens counted by
// RDKit) with the coordinates and wedges of the drawing it was read from
// (the same atoms and bonds in the same order).
InchiResult standardInchi(const RDKit::ROMol& m, const Drawing& d);

}  // namespace chemformats::detail
