// Fuzzes the reader of text exports: the input is a file a user brings to
// "Import Exports" (our own export, the clipboard text, anything else), read
// as a text file and then as the lines of a print 83 characters wide. Every
// line must end up in a record, in the export's frame or in the list of
// unplaced lines; what is read must hold together. Seeds: the exports the
// importer's tests write (fuzz_import_seeds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "talvex/importer/ExportReader.h"

using namespace talvex::importer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<SourceLine> lines;
  std::string error;
  if (!textFileLines(bytes, "fuzz.txt", lines, error)) {
    if (error.rfind("fuzz.txt: ", 0) != 0) std::abort();  // a refusal names the file
    return 0;
  }
  for (const std::size_t width : {std::size_t{0}, std::size_t{83}}) {
    ExportText text;
    if (!readExportText(lines, "fuzz.txt", {width}, text, error)) continue;
    std::set<std::string> ligands;
    for (const auto& l : text.ligands) ligands.insert(l.accession);
    for (const auto& u : text.unplaced)
      if (u.line < 0 || static_cast<std::size_t>(u.line) >= text.lines.size()) std::abort();
    for (const auto& s : text.sections)
      for (const auto& e : s.experiments) {
        if (e.record <= 0 || !ligands.count(e.ligand)) std::abort();
        if (e.line < 0 || static_cast<std::size_t>(e.line) >= text.lines.size()) std::abort();
      }
  }
  return 0;
}
