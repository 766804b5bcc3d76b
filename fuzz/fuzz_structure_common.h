// Shared by the structure-format fuzz targets: what a converter's drawing
// must lead to. Its V2000 text is read by the query program's molfile reader,
// and the identifiers are computed from what that reader made of it.
#pragma once

#include <memory>
#include <string_view>

#include "../chemformats/src/Converters.h"
#include "chemcore/SdfMol.h"
#include "chemformats/Identifiers.h"

namespace fuzzsupport {

// A converter answers with a drawing or a message, never with neither; a
// drawing is within the capacity and reads back as a molfile.
inline void checkConverted(const chemformats::detail::Converted& c, const chemformats::Capacity& capacity) {
  if (!c.drawing) {
    if (c.message.empty()) __builtin_trap();
    return;
  }
  if (static_cast<int>(c.drawing->atoms.size()) > capacity.atoms ||
      static_cast<int>(c.drawing->bonds.size()) > capacity.bonds)
    __builtin_trap();
  static auto mol = std::make_unique<chemcore::SdfMol>();
  const std::string molfile = chemformats::detail::v2000Text(*c.drawing);
  const chemcore::ReadResult r = chemcore::ReadSdfText(*mol, "fuzz", molfile, 1, chemcore::SdfSource::Memo);
  if (!r.ok) return;  // the molfile reader has its own rules (and its own target)
  const chemformats::Identifiers ids = chemformats::identifiersOf(mol->CurrentStructure);
  if (ids.ok && !ids.inchi.empty() && ids.inchiKey.size() != 27) __builtin_trap();
}

}  // namespace fuzzsupport
