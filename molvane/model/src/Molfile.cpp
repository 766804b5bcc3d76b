// SdfMolEd: the molfile writer and reader of the editor.
#include "molvane/Molfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "chemcore/Elements.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/MolfileProperties.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace molvane {

namespace {

// Writes the editor's structure as molfile text and reads such text back into a structure. The
// writer emits the three header lines, the counts line, fixed-width atom and bond lines, "M  CHG"
// and "M  RAD" lines built from the atom charge codes, and "M  END", each ending in CRLF. The
// reader splits the text into lines that the Lines cursor hands out in order; the header, counts,
// atom, bond and property readers consume them in exactly that sequence and stop at the first
// failure, which reports a code or text with the line number. Only a fully read structure replaces
// the caller's, after its chemistry has been recomputed. File-name helpers check readable
// extensions, add ".mol" on save and replace files through a temporary.
constexpr int kMaxLine = 80;

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
  // snprintf returns the untruncated length, so the result is capped at 255 characters; a negative
  // return (encoding error) gives an empty string.
  return std::string(buffer, static_cast<std::size_t>(std::max(0, std::min<int>(n, sizeof buffer - 1))));
}

// The reader's state: the lines and how many were consumed.
struct Lines {
  std::vector<std::string_view> lines;
  std::size_t next = 0;

  bool atEnd() const { return next >= lines.size(); }
  std::string_view take() {
    // The caller must check atEnd first. A trailing CR is dropped and each line is cut to kMaxLine
    // characters, so fields past column 80 read as absent.
    std::string_view l = lines[next++];
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l.substr(0, kMaxLine);
  }
  // After take this is the 1-based number of the line just taken, which the reporting functions
  // use.
  int consumed() const { return static_cast<int>(next); }
};

MolReadResult failure(int code, int line) {
  MolReadResult r;
  r.code = code;
  r.line = line;
  r.message = std::string(chemcore::ReaderMessage(code)) + ": line " + std::to_string(line);
  return r;
}

MolReadResult failureText(std::string_view text, int line) {
  MolReadResult r;
  // The code is left at its default, so only the message and the line carry the failure.
  r.line = line;
  r.message = std::string(text) + ": line " + std::to_string(line);
  return r;
}

// An integer field within lo..hi; false (code to report) otherwise.
bool intField(std::string_view line, int first, int count, int lo, int hi, int& value) {
  // A field that fails to convert and a field outside lo..hi both give false; the caller turns
  // either into a read error.
  if (!chemcore::FieldInteger(chemcore::FieldText(line, first, count), value)) return false;
  return value >= lo && value <= hi;
}

// Line 2 numbers: only the digits before a "." are converted; anything else
// reads as 0.
long wholePart(std::string_view line, int first, int count) {
  std::string text = chemcore::FieldText(line, first, count);
  // For example "12.75" becomes "12", giving 12; text that does not convert gives 0.
  if (const auto dot = text.find('.'); dot != std::string::npos) text.resize(dot);
  int value = 0;
  return chemcore::FieldInteger(text, value) ? value : 0;
}

// "M  CHG" and "M  RAD" lines for the charged and radical atoms, up to 8
// atoms a line: readers that find any of them take every charge and radical
// from them, not from the atom block.
std::vector<std::string> chargeAndRadicalLines(const EditorStructure& s) {
  std::vector<std::pair<int, int>> charges;
  std::vector<std::pair<int, int>> radicals;
  for (int k = 1; k <= s.atomCount(); ++k) {
    const int code = s.atom(k).charge;
    // Charge code 4 is written as a radical, and codes 1..7 otherwise map to charge 4 - code, so 1
    // gives +3, 3 gives +1, 5 gives -1 and 7 gives -3. Code 0 writes nothing.
    if (code == 4)
      radicals.emplace_back(k, 2);  // doublet
    else if (code >= 1 && code <= 7)
      charges.emplace_back(k, 4 - code);
  }
  std::vector<std::string> lines;
  auto add = [&](const char* tag, const std::vector<std::pair<int, int>>& pairs) {
    // Ten charged atoms give two lines: "M  CHG  8" followed by eight pairs, then "M  CHG  2"
    // followed by two.
    for (std::size_t i = 0; i < pairs.size(); i += 8) {
      const std::size_t n = std::min<std::size_t>(8, pairs.size() - i);
      std::string l = tag + format("%3zu", n);
      for (std::size_t j = i; j < i + n; ++j) l += format(" %3d %3d", pairs[j].first, pairs[j].second);
      lines.push_back(l);
    }
  };
  add("M  CHG", charges);
  add("M  RAD", radicals);
  return lines;
}

}  // namespace

std::string MolfileText(const EditorStructure& s, const WriteOptions& o) {
  std::string out;
  auto line = [&](std::string_view l) {
    out.append(l);
    out.append("\r\n");
  };
  // A modified structure or one without a name is written under kOwnStructureName; otherwise the
  // stored name is cut to 80 characters.
  line(o.modified || s.header.name.empty() ? std::string(kOwnStructureName) : s.header.name.substr(0, kMaxLine));
  if (o.target == ExchangeTarget::File) {
    const MolfileHeader& h = s.header;
    line("  -ISIS- " + std::string(kAuthorMark) +
         format("%2d%10.5f%12.5f%6ld", h.dimensionalCode, static_cast<double>(h.scalingFactor),
                static_cast<double>(h.energy), h.registryNumber));
  } else {
    line("");
  }
  if (o.target == ExchangeTarget::Clipboard)
    line("Structure from Molvane");
  else
    line(("File : " + o.lastFileName + " from Molvane").substr(0, kMaxLine));
  std::string counts = format("%3d%3d", s.atomCount(), s.bondCount());
  // The nine counts after the atom and bond counts, and the version, are written back as read from
  // the source file, not recomputed.
  for (int c : s.header.counts) counts += format("%3d", c);
  line(counts + s.header.version);
  for (const EditorAtom& a : s.atoms) {
    // The symbol is cut or padded with blanks to exactly three characters so that the fields after
    // it keep their columns.
    std::string symbol = a.symbol.substr(0, 3);
    symbol.resize(3, ' ');
    line(format("%10.4f%10.4f%10.4f ", a.saveX, a.saveY, a.saveZ) + symbol +
         format("%2d%3d%3d%3d%3d%3d%3d%3d%3d", a.massDifference, a.charge, a.stereoParity, 0, a.stereoCareBox,
                a.valence, a.h0Designator, a.reactionComponentType, a.reactionComponentNumber));
  }
  for (const EditorBond& b : s.bonds)
    line(format("%3d%3d%3d%3d  0%3d", b.first, b.second, b.type, b.stereo, b.topology));
  for (const std::string& l : chargeAndRadicalLines(s)) line(l);
  line("M  END");
  return out;
}

namespace {

// A reader's failure, or nothing when the part read well.
using ReadFailure = std::optional<MolReadResult>;

// Lines 1-3: the name, line 2's codes and numbers; line 3 is skipped.
void readHeaderLines(Lines& in, MolfileHeader& h) {
  // The name keeps its leading blanks; only trailing blanks are trimmed.
  h.name = std::string(textkit::trimTrailingBlanks(in.take()));
  const std::string_view l2 = in.take();
  h.dimensionalCode = static_cast<int>(wholePart(l2, 21, 2));
  h.scalingCode = static_cast<int>(wholePart(l2, 23, 2));
  h.scalingFactor = wholePart(l2, 25, 10);
  h.energy = wholePart(l2, 35, 12);
  h.registryNumber = wholePart(l2, 47, 6);
  // The third (comment) line is read and discarded.
  in.take();
}

// The counts line: n atoms, m bonds, the other counts and the version, within
// what the editor holds.
ReadFailure readCountsLine(Lines& in, MolfileHeader& h, int& n, int& m) {
  const std::string_view counts = in.take();
  const int countsLine = in.consumed();
  // A bad or negative atom count is code 1 and a bad or negative bond count is code 2, both at the
  // counts line.
  if (!chemcore::FieldInteger(chemcore::FieldText(counts, 1, 3), n) || n < 0) return failure(1, countsLine);
  if (!chemcore::FieldInteger(chemcore::FieldText(counts, 4, 3), m) || m < 0) return failure(2, countsLine);
  // Atom lists, obsolete, chiral flag, stext, reaction components, reactants,
  // products, intermediates, property lines; the obsolete field and the chiral
  // flag have no code of their own and read as 0 when bad.
  static constexpr int kCountCodes[9] = {3, 0, 0, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) {
    int v = 0;
    const bool good = intField(counts, 7 + 3 * i, 3, 0, 999, v);
    // A zero entry in kCountCodes means the field is never refused and only reads as 0.
    if (!good && kCountCodes[i]) return failure(kCountCodes[i], countsLine);
    h.counts[static_cast<std::size_t>(i)] = good ? v : 0;
  }
  // The version comes from columns 34-39, and is empty when the line is shorter.
  h.version = std::string(counts.size() > 33 ? counts.substr(33, 6) : std::string_view{});
  if (h.version.find("V3000") != std::string::npos)
    return failureText("V3000 molfiles cannot be read by the editor", countsLine);
  if (n > kMaxEditorAtoms)
    return failureText("More atoms than the editor holds (" + std::to_string(kMaxEditorAtoms) + ")", countsLine);
  if (m > kMaxEditorBonds)
    return failureText("More bonds than the editor holds (" + std::to_string(kMaxEditorBonds) + ")", countsLine);
  return std::nullopt;
}

// One atom line (line number at): coordinates, symbol and the small fields.
ReadFailure readAtomLine(std::string_view l, int at, EditorAtom& a) {
  // All three coordinates go into the save coordinates; a failure in any of them is code 10.
  if (!chemcore::FieldReal(chemcore::FieldText(l, 1, 10), a.saveX) ||
      !chemcore::FieldReal(chemcore::FieldText(l, 11, 10), a.saveY) ||
      !chemcore::FieldReal(chemcore::FieldText(l, 21, 10), a.saveZ))
    return failure(10, at);
  // The symbol is columns 32-34 taken as is; it is checked against the element table only after
  // every other field has been read.
  a.symbol = chemcore::FieldText(l, 32, 3);
  int v = 0;
  if (!intField(l, 35, 2, -9, 99, v)) return failure(13, at);
  a.massDifference = static_cast<std::int8_t>(v);
  if (!intField(l, 37, 3, 0, 7, v)) return failure(13, at);
  a.charge = static_cast<std::uint8_t>(v);
  if (!intField(l, 40, 3, 0, 255, v)) return failure(14, at);
  a.stereoParity = static_cast<std::uint8_t>(v);
  // The value of this field is checked but not kept.
  if (!intField(l, 43, 3, 0, 255, v)) return failure(15, at);
  if (!intField(l, 46, 3, 0, 255, v)) return failure(16, at);
  a.stereoCareBox = static_cast<std::uint8_t>(v);
  if (!intField(l, 49, 3, 0, 255, v)) return failure(17, at);
  a.valence = static_cast<std::uint8_t>(v);
  if (!intField(l, 52, 3, 0, 255, v)) return failure(18, at);
  a.h0Designator = static_cast<std::uint8_t>(v);
  if (!intField(l, 55, 3, 0, 255, v)) return failure(19, at);
  a.reactionComponentType = static_cast<std::uint8_t>(v);
  if (!intField(l, 58, 3, 0, 255, v)) return failure(20, at);
  a.reactionComponentNumber = static_cast<std::uint8_t>(v);
  if (chemcore::elementNumber(a.symbol) == 0) return failure(23, at);
  return std::nullopt;
}

// One bond line (line number at) between two of the n atoms, not yet bonded in s.
ReadFailure readBondLine(std::string_view l, int at, int n, EditorStructure& s) {
  int first = 0, second = 0, type = 0, stereo = 0, topology = 0;
  // Both ends must lie in 1..n and differ; either fault is code 11.
  if (!intField(l, 1, 3, 1, n, first) || !intField(l, 4, 3, 1, n, second) || first == second) return failure(11, at);
  if (!intField(l, 7, 3, 1, 8, type)) return failure(12, at);
  if (!intField(l, 10, 3, 0, 7, stereo)) return failure(21, at);
  if (!intField(l, 16, 3, 0, 2, topology)) return failure(22, at);
  // bondBetween matches both orders, so "1 2" after "2 1" is also refused.
  if (bondBetween(s, first, second)) return failureText("Bond given twice in bond description", at);
  s.bonds.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second),
                     static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(stereo),
                     static_cast<std::uint8_t>(topology)});
  return std::nullopt;
}

// Properties up to "M  END": charges, radicals and isotopes there supersede
// those of the atom block.
ReadFailure readPropertyLines(Lines& in, int n, EditorStructure& s) {
  // The block collects the property lines for n atoms; the string names the program in its
  // messages.
  chemcore::PropertyBlock block(n, "the editor");
  std::string error;
  std::vector<int> masses(static_cast<std::size_t>(n), 0);
  while (!in.atEnd()) {
    const std::string_view l = in.take();
    // The block ends at "M  END", at an SD record separator or at the end of the text; a missing
    // "M  END" is not refused.
    if (l.starts_with("M  END") || l.starts_with("$$$$")) break;
    if (!block.read(l, error)) return failureText(error, in.consumed());
    // An isotope the mass difference's columns cannot hold is refused at its line.
    for (int k = 1; k <= n; ++k) {
      const int mass = block.atom(k).mass;
      // Only a mass that changed since the previous line is checked, so an error is reported at
      // the line that set that mass.
      if (mass == masses[static_cast<std::size_t>(k - 1)]) continue;
      masses[static_cast<std::size_t>(k - 1)] = mass;
      const int difference = chemcore::differenceFromMass(chemcore::elementNumber(s.atom(k).symbol), mass);
      if (difference < -9 || difference > 99)
        return failureText(
            "Isotope mass " + std::to_string(mass) + " of atom " + std::to_string(k) + " cannot be held by the editor",
            in.consumed());
      s.atom(k).massDifference = static_cast<std::int8_t>(difference);
    }
  }
  if (block.supersedesAtomBlock())
    for (int k = 1; k <= n; ++k) s.atom(k).charge = chemcore::chargeCodeOf(block.atom(k));
  return std::nullopt;
}

}  // namespace

MolReadResult ReadEditorMolfile(std::string_view text, EditorStructure& out) {
  // Everything is read into a local structure, so out is left unchanged on any failure.
  EditorStructure s;
  MolReadResult ok;
  ok.ok = true;
  // Empty text is accepted and yields an empty structure.
  if (text.empty()) {
    out = s;
    return ok;
  }
  Lines in{textkit::splitLines(text)};
  // Fewer than four lines is code 1, reported at the line after the last one.
  if (in.lines.size() < 4) return failure(1, static_cast<int>(in.lines.size()) + 1);

  readHeaderLines(in, s.header);
  int n = 0;
  int m = 0;
  if (ReadFailure f = readCountsLine(in, s.header, n, m)) return *f;
  for (int i = 1; i <= n; ++i) {
    // Running out of lines inside the atom block is code 1, and inside the bond block code 2, at
    // the line that is missing.
    if (in.atEnd()) return failure(1, in.consumed() + 1);
    const std::string_view l = in.take();
    EditorAtom a;
    if (ReadFailure f = readAtomLine(l, in.consumed(), a)) return *f;
    s.atoms.push_back(a);
  }
  for (int i = 1; i <= m; ++i) {
    if (in.atEnd()) return failure(2, in.consumed() + 1);
    const std::string_view l = in.take();
    if (ReadFailure f = readBondLine(l, in.consumed(), n, s)) return *f;
  }
  if (ReadFailure f = readPropertyLines(in, n, s)) return *f;
  recomputeChemistry(s);
  out = std::move(s);
  return ok;
}

bool writeFileAtomic(const std::string& path, std::string_view text, std::string& error) {
  textkit::WriteError failure;
  // The text goes through a temporary file named path + ".tmp~"; on failure only the fixed message
  // is returned, and the detail in the library's error is dropped.
  if (textkit::replaceFile(path, text, failure, {.temporary = path + ".tmp~"})) return true;
  error = "Cannot write the file " + path;
  return false;
}

std::string bareFileName(std::string_view path) {
  // Both separator styles are accepted, so "a/b\\c.mol" gives "c.mol".
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string openRefusal(std::string_view fileName) {
  const std::string name = bareFileName(fileName);
  const auto dot = name.rfind('.');
  // The extension, including its dot, is compared in upper case, so "x.mol" and "X.Mol" are both
  // read; a name without a dot is refused.
  const std::string extension = dot == std::string::npos ? std::string() : textkit::upperAscii(name.substr(dot, 4));
  // Beside molfiles, SMILES and InChI files, read through the formats adapter.
  for (const char* readable : {".MOL", ".SMI", ".INC", ".ICH", ".TXT"})
    if (extension == readable) return {};
  // An empty return means the file may be opened; any other text is the message to show.
  return "Only .mol files can be loaded - try again";
}

std::string saveFileName(std::string_view path) {
  std::string name = bareFileName(path);
  const auto dot = name.rfind('.');
  // "x" and ".hidden" both get ".mol" appended, "x." gets "mol", and a name that already has an
  // extension, such as "x.sdf", is kept unchanged.
  if (dot == std::string::npos || dot == 0) return name + ".mol";
  if (dot + 1 == name.size()) return name + "mol";
  return name;
}

}  // namespace molvane
