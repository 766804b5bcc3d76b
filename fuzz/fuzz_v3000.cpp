// A V3000 molfile record through the V3000 converter (the counts check,
// RDKit's reader, the refusals at their lines, the layout of a structure
// without coordinates), the molfile reader and the identifiers; the same
// text also through the whole conversion, records and all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chemformats/Formats.h"
#include "fuzz_structure_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chemformats::Capacity capacity = chemformats::queryCapacity();
  fuzzsupport::checkConverted(chemformats::detail::fromV3000(text, 1, capacity, "fuzz"), capacity);
  const chemformats::Conversion c = chemformats::toMolfile(text, 2, capacity, "fuzz");
  if (!c.ok && c.message.empty()) __builtin_trap();
  return 0;
}
