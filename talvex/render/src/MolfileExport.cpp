/*
 * Builds an MDL-style molfile text from a ligand's stored fields: a title of empirical formula and
 * short name, the program line, a blank comment line, a counts line, then the stored atom and bond
 * lines and "M  END", every line ending in CR LF.
 */
#include "talvex/render/MolfileExport.h"

#include <algorithm>
#include <cstdio>

#include "chemcore/MolfileFields.h"
#include "textkit/Text.h"

namespace talvex::render {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// An unparseable or negative count gives 0, and a count is capped at 999 so it fits the
// three-column field: "1200" becomes 999.
int countField(std::string_view text) {
  int n = 0;
  if (!chemcore::FieldInteger(textkit::trimBlanks(text), n) || n < 0) return 0;
  return std::min(n, 999);
}

}  // namespace

std::string ligandMolfileText(const LigandMolfileFields& f) {
  std::string out;
  std::string title = std::string(textkit::trimBlanks(f.EMPFORM)) + "  " + std::string(textkit::trimBlanks(f.SH_NAME));
  // The title line is cut to 40 characters.
  if (title.size() > 40) title.resize(40);
  out += title;
  out += kCrLf;
  out += kMolfileProgramLine;
  out += kCrLf;
  out += " ";
  out += kCrLf;
  const int atoms = countField(f.ATOMS), bonds = countField(f.BONDS);
  char counts[16];
  std::snprintf(counts, sizeof counts, "%3d%3d", atoms, bonds);
  out += counts;
  out += kCrLf;

  // The stored lines, separated by CR LF (a lone LF is taken as well).
  std::string_view rest = f.STRUC;
  // At most atoms + bonds lines are copied; the loop stops early once STRUC runs out.
  for (int i = 0; i < atoms + bonds && !rest.empty(); ++i) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += line;
    out += kCrLf;
    // With no further LF, the last line has been taken and nothing remains.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  out += "M  END";
  out += kCrLf;
  return out;
}

}  // namespace talvex::render
