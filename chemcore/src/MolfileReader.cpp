// The molfile / SD file reader: records found by their "$$$$" separators, the
// header, counts, atom and bond lines of the wanted record, then the derived
// data of the structure.
#include "chemcore/SdfMol.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>

#include "AtomBondLines.h"
#include "chemcore/Elements.h"
#include "chemcore/MolfileProperties.h"
#include "textkit/Text.h"

namespace chemcore {

namespace {

using detail::BadFields;
using detail::BondFault;

constexpr std::size_t kLineWidth = 80;  // molfile lines are cut here when read

// The lines of a molfile or SD file, each cut at the reader's width.
std::vector<std::string_view> molfileLines(std::string_view text) {
  std::vector<std::string_view> lines = textkit::splitLines(text);
  for (std::string_view& line : lines) line = line.substr(0, kLineWidth);
  return lines;
}

bool isRecordSeparator(std::string_view line) { return line.starts_with("$$$$"); }

bool isBlankLine(std::string_view line) { return textkit::trimSpacesAndTabs(line).empty(); }

// The counts line: 0, or code 1 (atoms) or 2 (bonds) for a bad count.
int readCounts(std::string_view line, int& atoms, int& bonds) {
  if (!FieldInteger(FieldText(line, 1, 3), atoms) || atoms < 0) return 1;
  if (!FieldInteger(FieldText(line, 4, 3), bonds) || bonds < 0) return 2;
  return 0;
}

std::string codeMessage(int code, int line) {
  return std::string(ReaderMessage(code)) + ": line " + std::to_string(line);
}

// Reads lines one after the other; past the end every line is empty. The
// counter is the number of lines consumed, quoted by the messages.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : lines_(molfileLines(text)) {}
  std::string_view next() {
    ++consumed_;
    return pos_ < lines_.size() ? lines_[pos_++] : std::string_view{};
  }
  bool atEnd() const { return pos_ >= lines_.size(); }
  bool onlyBlankLinesLeft() const {
    return std::all_of(lines_.begin() + static_cast<std::ptrdiff_t>(pos_), lines_.end(), isBlankLine);
  }
  int consumed() const { return consumed_; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t pos_ = 0;
  int consumed_ = 0;
};

// One read into mol: each step returns false when the read ends there, with
// the result already set.
class RecordReader {
 public:
  RecordReader(SdfMol& mol, std::string_view text) : mol_(mol), s_(mol.CurrentStructure), in_(text) {}

  ReadResult read(std::string_view sourceName, int recordNumber, SdfSource source) {
    s_.clearSlots();
    s_.StructureName.clear();
    // An empty file reads as an empty structure.
    if (source != SdfSource::File || !in_.atEnd()) {
      if (!skipRecords(recordNumber - 1) || !readRecord()) return result_;
    }
    deriveData();
    nameAfterSource(sourceName);
    return result_;
  }

 private:
  // Passes over count records, each up to and including its "$$$$" line;
  // their counts lines are checked all the same.
  bool skipRecords(int count) {
    for (int record = 0; record < count; ++record) {
      for (int i = 0; i < 3; ++i) in_.next();
      int atoms = 0, bonds = 0;
      if (const int code = readCounts(in_.next(), atoms, bonds)) return fail(code, codeMessage(code, in_.consumed()));
      bool separated = false;
      while (!separated && !in_.atEnd()) separated = isRecordSeparator(in_.next());
      if (!separated) return notInFile();
    }
    if (count > 0 && in_.onlyBlankLinesLeft()) return notInFile();
    return true;
  }

  bool readRecord() {
    s_.StructureName = std::string(textkit::trimSpacesAndTabs(in_.next()));
    in_.next();
    in_.next();
    int atoms = 0, bonds = 0;
    if (const int code = readCounts(in_.next(), atoms, bonds)) return fail(code, codeMessage(code, in_.consumed()));
    if (atoms > kMaxAtoms)
      return fail(0, "Too many atoms in structure (at most " + std::to_string(kMaxAtoms) + "): line " +
                         std::to_string(in_.consumed()));
    if (bonds > kMaxBonds)
      return fail(0, "Too many bonds in structure (at most " + std::to_string(kMaxBonds) + "): line " +
                         std::to_string(in_.consumed()));
    if (atoms == 0 && bonds == 0) {
      result_.line = in_.consumed();  // no structure, and nothing to tell
      return false;
    }
    return readAtomBlock(atoms) && readBondBlock(bonds, atoms) && readPropertyBlock(atoms);
  }

  bool readAtomBlock(int atoms) {
    for (int i = 1; i <= atoms; ++i) {
      const int code =
          detail::parseAtomLine(in_.next(), s_.atoms[static_cast<std::size_t>(i)], BadFields::StopAtFirst, {});
      if (code) return fail(code, codeMessage(code, in_.consumed()));
    }
    s_.A = static_cast<std::uint16_t>(atoms);
    return true;
  }

  bool readBondBlock(int bonds, int atoms) {
    for (int j = 1; j <= bonds; ++j) {
      StructureBond& bond = s_.bonds[static_cast<std::size_t>(j)];
      const int code = detail::parseBondLine(in_.next(), bond, atoms, BadFields::StopAtFirst, {});
      if (code) return fail(code, codeMessage(code, in_.consumed()));
      const std::span<const StructureBond> earlier(&s_.bonds[1], static_cast<std::size_t>(j - 1));
      switch (detail::bondFault(bond.first, bond.second, earlier)) {
        case BondFault::None: break;
        case BondFault::SelfBond:
          return fail(0, "Atom bonded to itself in bond description: line " + std::to_string(in_.consumed()));
        case BondFault::Repeated:
          return fail(0, "Bond listed twice in bond description: line " + std::to_string(in_.consumed()));
      }
    }
    s_.B = static_cast<std::uint16_t>(bonds);
    return true;
  }

  // The property lines up to "M  END" (or the record's end): charges,
  // radicals and isotopes there supersede those of the atom block.
  bool readPropertyBlock(int atoms) {
    PropertyBlock block(atoms);
    std::string error;
    while (!in_.atEnd()) {
      const std::string_view line = in_.next();
      if (line.starts_with("M  END") || isRecordSeparator(line)) break;
      if (!block.read(line, error)) return fail(0, error + ": line " + std::to_string(in_.consumed()));
    }
    detail::applyProperties(block, s_);
    return true;
  }

  // Element list, molecular weight and query table. A structure the query
  // table cannot hold stays loaded for display; only the search is refused.
  void deriveData() {
    BuildElementList(s_);
    mol_.searchRefusal.clear();
    if (!BuildQueryConnectionTable(s_, mol_.QueryConnectionTable)) {
      mol_.searchRefusal = "This structure can be shown but not searched for: the sub-structure search takes at most " +
                           std::to_string(kConnectionCapacity) + " atoms and " +
                           std::to_string(kConnectionCapacity / 2) + " bonds";
      result_.kind = MessageKind::Information;
      result_.message = mol_.searchRefusal;
    }
    result_.ok = true;
    result_.line = in_.consumed();
  }

  void nameAfterSource(std::string_view sourceName) {
    if (!s_.StructureName.empty()) return;
    const std::string source = textkit::lowerAscii(sourceName);
    if (source.find("molvane") != std::string::npos)
      s_.StructureName = "Molvane struc";
    else if (source.find("isis") != std::string::npos)
      s_.StructureName = "IsisDraw struc";
  }

  bool fail(int code, std::string message) {
    s_.clearSlots();
    result_.ok = false;
    result_.code = code;
    result_.line = in_.consumed();
    result_.kind = MessageKind::Error;
    result_.message = std::move(message);
    return false;
  }

  bool notInFile() {
    result_.kind = MessageKind::Information;
    result_.line = in_.consumed();
    result_.message = "Your data are not in this file !";
    return false;
  }

  SdfMol& mol_;
  Structure& s_;
  LineReader in_;
  ReadResult result_;
};

}  // namespace

ReadResult ReadSdfRecord(SdfMol& mol, std::string_view sourceName, int recordNumber, std::string_view memoText) {
  if (sourceName == kClipBoardSource) return ReadSdfText(mol, sourceName, memoText, recordNumber, SdfSource::Memo);
  std::ifstream in{std::string(sourceName), std::ios::binary};
  if (!in) {
    mol.CurrentStructure.clearSlots();
    ReadResult r;
    r.kind = MessageKind::Error;
    r.message = "Cannot open the file " + std::string(sourceName);
    return r;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ReadSdfText(mol, sourceName, text, recordNumber, SdfSource::File);
}

ReadResult ReadSdfText(SdfMol& mol, std::string_view sourceName, std::string_view text, int recordNumber,
                       SdfSource source) {
  return RecordReader(mol, text).read(sourceName, recordNumber, source);
}

namespace {

// Atom lines with the charges, radicals and isotopes of a property block
// written into their own columns (mass difference 35-36, charge code 37-39),
// so that the lines stand on their own.
bool withProperties(const PropertyBlock& block, std::vector<std::string>& atomLines, std::string& error) {
  if (!block.supersedesAtomBlock()) return true;
  for (std::size_t k = 0; k < atomLines.size(); ++k) {
    std::string& line = atomLines[k];
    const AtomProperties& p = block.atom(static_cast<int>(k + 1));
    if (line.size() < 39) line.resize(39, ' ');
    char field[8];
    if (p.mass) {
      const int difference = differenceFromMass(elementNumber(FieldText(line, 32, 3)), p.mass);
      if (difference < -9 || difference > 99) {
        error = "the isotope mass " + std::to_string(p.mass) + " of atom " + std::to_string(k + 1) +
                " does not fit the atom line";
        return false;
      }
      std::snprintf(field, sizeof field, "%2d", difference);
      line.replace(34, 2, field);
    }
    std::snprintf(field, sizeof field, "%3d", chargeCodeOf(p));
    line.replace(36, 3, field);
  }
  return true;
}

}  // namespace

bool splitSdRecords(std::string_view text, std::vector<MolRecord>& records, std::string& error) {
  const auto lines = molfileLines(text);
  std::size_t i = 0;
  while (i < lines.size()) {
    // Blank trailing lines after the last record end the file.
    if (std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end(), isBlankLine)) break;
    const std::size_t recordNo = records.size() + 1;
    if (i + 3 >= lines.size()) {
      error = "record " + std::to_string(recordNo) + ": no counts line";
      return false;
    }
    MolRecord r;
    r.name = std::string(textkit::trimTrailingBlanks(lines[i]));
    int a = 0, b = 0;
    if (readCounts(lines[i + 3], a, b)) {
      error = "record " + std::to_string(recordNo) + ": bad counts line at line " + std::to_string(i + 4);
      return false;
    }
    i += 4;
    if (i + static_cast<std::size_t>(a) + static_cast<std::size_t>(b) > lines.size()) {
      error = "record " + std::to_string(recordNo) + ": the file ends inside the atom or bond block";
      return false;
    }
    for (int k = 0; k < a; ++k) r.atomLines.emplace_back(lines[i++]);
    for (int k = 0; k < b; ++k) r.bondLines.emplace_back(lines[i++]);
    PropertyBlock block(a);
    bool properties = true;
    for (; i < lines.size() && !isRecordSeparator(lines[i]); ++i) {
      properties = properties && !lines[i].starts_with("M  END");
      std::string problem;
      if (properties && !block.read(lines[i], problem)) {
        error = "record " + std::to_string(recordNo) + ": " + problem + " at line " + std::to_string(i + 1);
        return false;
      }
    }
    if (!withProperties(block, r.atomLines, error)) {
      error = "record " + std::to_string(recordNo) + ": " + error;
      return false;
    }
    ++i;  // past "$$$$"
    records.push_back(std::move(r));
  }
  return true;
}

}  // namespace chemcore
