// A SMILES line through the SMILES converter (RDKit's parser, the size check,
// the layout and wedges), the molfile reader and the identifiers; the same
// text also through the format detection and the whole conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chemformats/Formats.h"
#include "fuzz_structure_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chemformats::Capacity capacity = chemformats::queryCapacity();
  fuzzsupport::checkConverted(chemformats::detail::fromSmiles(text, capacity, "fuzz"), capacity);
  const chemformats::Conversion c = chemformats::toMolfile(text, 1, capacity, "fuzz");
  if (!c.ok && c.message.empty()) __builtin_trap();
  return 0;
}
