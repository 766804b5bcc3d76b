// The identifiers other programs and databases know a structure by: its
// canonical SMILES (RDKit's), its standard InChI and InChIKey (the InChI
// library's), worked out from the structure as a molfile of it would be read.
#pragma once

#include <string>

#include "chemcore/Structure.h"

namespace chemformats {

struct Identifiers {
  bool ok = false;
  std::string smiles;    // canonical, with stereo and isotopes
  std::string inchi;     // "InChI=1S/..."
  std::string inchiKey;  // 27 characters
  std::string message;   // why there are none (query bonds, a valence RDKit refuses, ...)
};

// The identifiers of a structure (atoms 1..A, bonds 1..B, with their charges,
// radicals, isotopes, coordinates and wedges). A structure without atoms has
// none.
Identifiers identifiersOf(const chemcore::Structure& s);

// The three as lines ("SMILES: ...", "InChI: ...", "InChIKey: ...", each
// ended by CR LF), or the reason there are none ("Identifiers: ...").
std::string identifiersText(const Identifiers& ids);

}  // namespace chemformats
