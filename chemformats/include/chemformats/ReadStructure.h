// The query program's structure reads for every format: a V2000 molfile goes
// to the molfile reader as it stands; a V3000 molfile, SMILES or InChI is
// turned into molfile text first. Where a conversion fails nothing is read:
// the structure record keeps the structure it held.
#pragma once

#include <string_view>

#include "chemcore/SdfMol.h"

namespace chemformats {

// ReadSdfRecord for every format: record `record` (from 1) of the file
// sourceName, or of memoText when sourceName is "ClipBoard".
[[nodiscard]] chemcore::ReadResult ReadStructure(chemcore::SdfMol& mol, std::string_view sourceName, int record,
                                                 std::string_view memoText = {});

// The same over text already in memory (a SMILES typed on the command line):
// sourceName names the source in messages and the structure when it has no
// name of its own.
[[nodiscard]] chemcore::ReadResult ReadStructureText(chemcore::SdfMol& mol, std::string_view sourceName,
                                                     std::string_view text, int record = 1);

}  // namespace chemformats
