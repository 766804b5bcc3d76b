// The converters of the formats other than V2000, each from one record's
// text to a drawing ready for the V2000 writer, or a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Drawing.h"
#include "chemformats/Formats.h"

namespace chemformats::detail {

// A drawing, or the message why there is none.
struct Converted {
  std::optional<Drawing> drawing;
  std::string message;
};

// True for an InChIKey, with its "InChIKey=" or bare: 14 letters, a hyphen,
// 10 letters, a hyphen, one letter.
inline bool inchiKeyShape(std::string_view text) {
  if (text.starts_with("InChIKey=")) return true;
  if (text.size() != 27 || text[14] != '-' || text[25] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 14 && i != 25 && !(text[i] >= 'A' && text[i] <= 'Z')) return false;
  return true;
}

// One SMILES (a name may follow after white space); place names it in
// messages ("x.smi, line 2").
Converted fromSmiles(std::string_view smiles, const Capacity& capacity, const std::string& place);

// One InChI ("InChI=1S/..."), laid out in 2-D with its stereo as wedges and
// double-bond geometry.
Converted fromInchi(std::string_view inchi, const Capacity& capacity, const std::string& place);

// One V3000 record; firstLine is the line number of its first line in the
// whole text, for messages.
Converted fromV3000(std::string_view record, int firstLine, const Capacity& capacity, std::string_view place);

}  // namespace chemformats::detail
