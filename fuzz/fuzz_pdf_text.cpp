// Fuzzes the reading of PDF prints: the input is a PDF file a user brings to
// "Import Exports". A file poppler refuses gives a message naming it; one it
// reads gives lines that the export reader then takes. Seeds: the exports the
// importer's tests write, printed to PDF (fuzz_import_seeds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdftext/PrintedText.h"
#include "talvex/importer/ExportReader.h"

using namespace talvex::importer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pdftext::PrintedText printed;
  const pdftext::PdfResult r = pdftext::readPrintedText(bytes, "fuzz.pdf", printed);
  if (r.failure != pdftext::PdfFailure::None) {
    if (r.message.rfind("fuzz.pdf: ", 0) != 0) std::abort();
    return 0;
  }
  if (!(printed.pitch > 0)) std::abort();
  std::vector<SourceLine> lines;
  for (const auto& l : printed.lines) {
    if (l.page < 1 || l.page > printed.pages || l.row < 1) std::abort();
    lines.push_back({windows1252FromUtf8(l.text), l.row, l.page});
  }
  ExportText text;
  std::string error;
  (void)readExportText(lines, "fuzz.pdf", {83}, text, error);
  return 0;
}
