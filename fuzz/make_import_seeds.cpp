// Writes the seed corpora of the import's fuzz targets: make_import_seeds
// <folder> creates <folder>/export-text and <folder>/pdf-text with the
// exports the importer's tests use, as text and printed to PDF.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../talvex/importer/tests/ExportFixtures.h"
#include "pdftext/FixedPitchPdf.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_import_seeds <folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root(argv[1]);
  fs::create_directories(root / "export-text");
  fs::create_directories(root / "pdf-text");
  const std::vector<std::pair<std::string, std::vector<std::string>>> exports = {
      {"full", talvex::importer::testing::fullExportLines()}, {"mini", talvex::importer::testing::miniExportLines()}};
  for (const auto& [name, lines] : exports) {
    std::string text, crlf;
    for (const auto& l : lines) {
      text += l + "\n";
      crlf += l + "\r\n";
    }
    std::ofstream(root / "export-text" / (name + ".txt"), std::ios::binary) << text;
    std::ofstream(root / "export-text" / (name + "-crlf.txt"), std::ios::binary) << crlf;
    std::ofstream(root / "pdf-text" / (name + ".pdf"), std::ios::binary) << pdftext::testing::fixedPitchPdf(lines);
  }
  std::printf("seeds written to %s\n", root.string().c_str());
  return 0;
}
