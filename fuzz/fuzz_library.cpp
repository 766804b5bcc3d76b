// Fuzzes the own structure library reader: the input is a library file. It is
// listed, each listed record is read by number as the class/structure window
// reads it, and a structure is added to it and the first entry removed, which
// must either refuse (a damaged library) or leave a library that lists again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chemcore/SdfMol.h"
#include "fuzz_common.h"
#include "talvex/spec/StructureLibrary.h"

using namespace talvex::spec;

namespace {

const chemcore::Structure& glycine() {
  static const chemcore::Structure s = [] {
    chemcore::SdfMol mol;
    const std::string text =
        "glycine\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
        "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
        "    2.5981    0.0000    0.0000 C   0  0\n    2.5981   -1.5000    0.0000 O   0  0\n"
        "    3.8971    0.7500    0.0000 O   0  0\n  1  2  1  0\n  2  3  1  0\n  3  4  2  0\n  3  5  1  0\nM  END\n";
    if (!chemcore::ReadSdfText(mol, "glycine", text, 1, chemcore::SdfSource::File).ok) std::abort();
    return mol.CurrentStructure;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string library = fuzzsupport::workDir() + "/" + kLibraryFile;
  fuzzsupport::writeFile(library, data, size);
  const LibraryListing listing = listLibrary(library);
  if (!listing.found) std::abort();  // the file is there and readable
  if (listing.entries.size() > static_cast<std::size_t>(kLibraryListCapacity)) std::abort();
  for (const LibraryEntry& e : listing.entries) {
    chemcore::SdfMol mol;
    (void)chemcore::ReadSdfRecord(mol, library, e.record);
  }

  std::string message;
  const LibraryAdd added = addToLibrary(library, glycine(), "FuzzAddedStructureName", message);
  if (added == LibraryAdd::Added) {
    // An added structure lists at once, blank lines after the last record or not.
    const LibraryListing after = listLibrary(library);
    if (after.damaged) std::abort();
  }
  const LibraryListing now = listLibrary(library);
  if (now.found && !now.entries.empty()) (void)removeFromLibrary(library, now.entries.front(), message);
  return 0;
}
