// The ligand loader: a ligand's stored structure (the atom and bond lines at
// the head of its STRUC text) into the structure record for display.
#include "chemcore/SdfMol.h"

#include <optional>
#include <string>

#include "AtomBondLines.h"
#include "textkit/Text.h"

namespace chemcore {

namespace {

using detail::BadFields;

constexpr std::size_t kStoredLineWidth = 85;  // lines of the STRUC memo are cut here when read

// Codes 10 to 15, 21 and 22 take the reader's shared wording, 23 has its own and any other code
// gets the generic text; the result is cut to 255 characters. Example: code 10 with field "1.2x"
// gives "SDF file read error in text : 1.2x", CR LF, "Incorrect atom coordinate".
std::string loaderFieldMessage(int code, std::string_view fieldText) {
  std::string_view m;
  switch (code) {
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 21:
    case 22: m = ReaderMessage(code); break;
    case 23: m = "Undefined atom symbol in atom description"; break;
    default: m = "Undefined error in structure data"; break;
  }
  std::string text = "SDF file read error in text : " + std::string(fieldText) + "\r\n" + std::string(m);
  if (text.size() > 255) text.resize(255);
  return text;
}

// Parses s.A atom lines and then s.B bond lines out of mol.LineList, where line n is entry n-1 and
// a line past the list reads as empty. Every bad field is reported and each bad line adds one
// message; s.A and s.B must already lie within the slot arrays, which the callers check.
void parseLigandLines(SdfMol& mol, const MessageSink& sink) {
  Structure& s = mol.CurrentStructure;
  const auto& lines = mol.LineList;
  auto lineAt = [&](int n) -> std::string_view {
    return n >= 1 && static_cast<std::size_t>(n) <= lines.size()
               ? std::string_view(lines[static_cast<std::size_t>(n - 1)])
               : std::string_view{};
  };
  detail::BadFieldSink report;
  // With no sink the field reporter is left empty.
  if (sink)
    report = [&](int code, std::string_view text) { sink(kLigandStructureCaption, loaderFieldMessage(code, text)); };
  auto lineMessage = [&](const char* what, int n) {
    if (sink)
      sink({}, std::string("SDF File - Error in ") + what + " data at line " + std::to_string(n) + " for ligand " +
                   s.LoadedLigandId + "\r\n" + std::string(lineAt(n)));
  };
  bool bad = false;
  for (int i = 1; i <= s.A; ++i) {
    if (detail::parseAtomLine(lineAt(i), s.atoms[static_cast<std::size_t>(i)], BadFields::ReportEach, report)) {
      bad = true;
      lineMessage("atom", i);
    }
  }
  // Bond j sits on line A + j, right after the atom block; its atom numbers are checked against
  // 1..A.
  for (int j = 1; j <= s.B; ++j) {
    if (detail::parseBondLine(lineAt(s.A + j), s.bonds[static_cast<std::size_t>(j)], s.A, BadFields::ReportEach,
                              report)) {
      bad = true;
      lineMessage("bond", s.A + j);
    }
  }
  // Cleared again when every line parses, so a flag from an earlier ligand does not stick.
  s.NoStructure = bad;
}

// ATOMS or BONDS as a number; nothing when the field is not one.
std::optional<int> fieldCount(std::string_view text) {
  int v = 0;
  if (!FieldInteger(textkit::trimSpacesAndTabs(text), v)) return std::nullopt;
  return v;
}

}  // namespace

void LoadLigandStructure(SdfMol& mol, const LigandStructureFields& fields, const MessageSink& sink) {
  Structure& s = mol.CurrentStructure;
  const std::string id(textkit::trimSpacesAndTabs(fields.oldLigId));
  // An empty identifier cannot be told from "nothing cached": always load it.
  if (!id.empty() && id == s.LoadedLigandId) return;
  // The id is kept before the checks, so a damaged ligand is not parsed again on the next call
  // with the same id.
  s.LoadedLigandId = id;
  s.A = 0;
  s.B = 0;
  // A missing, blank or non-numeric ATOMS field gives 0 and so no structure; the slots are then
  // left as they were, with only the counts zeroed.
  const int a = fieldCount(fields.atoms).value_or(0);
  if (a <= 0) {
    s.NoStructure = true;
    return;
  }
  const std::optional<int> bonds = fieldCount(fields.bonds);
  // A blank BONDS field reads as 0 bonds and still loads; a non-numeric one is refused below.
  const int b = bonds.value_or(0);
  s.clearSlots();
  if (a > kMaxAtoms || !bonds || b < 0 || b > kMaxBonds) {
    s.NoStructure = true;
    if (sink)
      sink(kLigandStructureCaption, "Structure of ligand " + id + " too large or damaged: " + std::to_string(a) +
                                        " atoms and " + std::to_string(b) + " bonds (at most " +
                                        std::to_string(kMaxAtoms) + " and " + std::to_string(kMaxBonds) + ")");
    return;
  }
  mol.LineList.clear();
  for (std::string_view line : textkit::splitLines(fields.struc))
    mol.LineList.emplace_back(line.substr(0, kStoredLineWidth));
  s.A = static_cast<std::uint16_t>(a);
  s.B = static_cast<std::uint16_t>(b);
  parseLigandLines(mol, sink);
  // The element list, with its hydrogen count and weight, is built only when every line parsed.
  if (!s.NoStructure) BuildElementList(s);
}

// Reparses the lines already in LineList with the counts already in the structure; counts beyond
// the slot arrays give an empty structure instead. The element list is not rebuilt here.
void LoadLigandStructureFromLineList(SdfMol& mol, const MessageSink& sink) {
  Structure& s = mol.CurrentStructure;
  if (s.A > kMaxAtoms || s.B > kMaxBonds) {
    s.A = 0;
    s.B = 0;
    s.NoStructure = true;
    return;
  }
  parseLigandLines(mol, sink);
}

}  // namespace chemcore
