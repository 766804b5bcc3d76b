// An InChI through the InChI converter (the text check, the InChI library in
// its child process, RDKit's layout and the wedges of its stereo), the
// molfile reader and the identifiers. Inputs that do not begin "InChI=" are
// given that prefix, so that the library's parser is what is fuzzed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_structure_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.starts_with("InChI=")) text = "InChI=1S/" + text;
  const chemformats::Capacity capacity = chemformats::queryCapacity();
  fuzzsupport::checkConverted(chemformats::detail::fromInchi(text, capacity, "fuzz"), capacity);
  return 0;
}
