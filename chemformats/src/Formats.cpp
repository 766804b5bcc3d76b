/*
 * Decides which of four formats a text is in and turns one record of it into a V2000 molfile.
 * toMolfile drops a leading byte-order mark and asks detectFormat. It then does one of three
 * things: it keeps a V2000 molfile or SD file as text with only metal radicals removed, cuts a
 * V3000 text into records ended by "$$$$", or takes the record-th non-blank line of a SMILES or
 * InChI file. The V3000, SMILES and InChI converters return a drawing or a message, which
 * converted turns into a Conversion carrying the drawing's V2000 text. Records count from 1, and
 * one that is not there gives the not-in-file message.
 */
#include "chemformats/Formats.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Converters.h"
#include "chemcore/MolfileFields.h"
#include "chemcore/Structure.h"
#include "textkit/Text.h"

namespace chemformats {

namespace {

constexpr std::string_view kNotInFileText = "Your data are not in this file !";

// Removes one leading three-byte byte-order mark, so the format tests and line numbers see the
// text as it starts.
std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

bool blank(std::string_view line) { return textkit::trimSpacesAndTabs(line).empty(); }

std::string_view firstWord(std::string_view line) {
  line = textkit::trimSpacesAndTabs(line);
  // find_first_of gives npos when there is no space or tab, and min turns that into the whole
  // trimmed line.
  return line.substr(0, std::min(line.find_first_of(" \t"), line.size()));
}

// A word made only of what SMILES writes: organic-subset symbols, bonds,
// branches, ring closures and charges outside brackets, anything alphanumeric
// inside them.
bool smilesLike(std::string_view word) {
  // Outside brackets only these may appear: the organic-subset letters (lower case for aromatic
  // atoms, l and r finishing Cl and Br), digits for ring closures, and bond, branch, charge,
  // stereo and dot characters. 'H' and most other letters fail, so "Hello" is no SMILES.
  static constexpr std::string_view kOutside = "BCNOPSFIbcnopslr*0123456789()=#-+\\/%@.:~$";
  // Bracket depth; a nested '[' or a stray ']' fails at once, as in "[[C]]" or "C]".
  int depth = 0;
  for (char c : word) {
    if (c == '[') {
      if (++depth > 1) return false;
    } else if (c == ']') {
      if (--depth < 0) return false;
    } else if (depth == 0 ? kOutside.find(c) == std::string_view::npos
                          : !(std::isalnum(static_cast<unsigned char>(c)) ||
                              std::string_view("+-@:*#.").find(c) != std::string_view::npos)) {
      return false;
    }
  }
  // An unclosed bracket ("[Cu+2") or an empty word is no SMILES; "CCO", "C[C@H](N)O" and "[Cu+2]"
  // pass.
  return !word.empty() && depth == 0;
}

// The counts line of a V2000 molfile: both its atom and its bond count fields must parse as
// integers.
bool countsLine(std::string_view line) {
  int atoms = 0, bonds = 0;
  return !blank(line) && chemcore::FieldInteger(chemcore::FieldText(line, 1, 3), atoms) &&
         chemcore::FieldInteger(chemcore::FieldText(line, 4, 3), bonds);
}

// The lines of the text that are not blank, with their line numbers.
struct NumberedLine {
  std::string_view text;
  int number;
};
// Line numbers count from 1 over every line, blank ones included, so a message can point into the
// file as written.
std::vector<NumberedLine> filledLines(std::string_view text) {
  std::vector<NumberedLine> out;
  const auto lines = textkit::splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!blank(lines[i])) out.push_back({textkit::trimSpacesAndTabs(lines[i]), static_cast<int>(i + 1)});
  return out;
}

Conversion refused(Format format, std::string message) {
  Conversion c;
  c.format = format;
  c.message = std::move(message);
  return c;
}

// ok is set only when the converter gave a drawing; the molfile is then the drawing's V2000 text,
// otherwise the converter's message is passed on.
Conversion converted(Format format, detail::Converted result) {
  Conversion c;
  c.format = format;
  if (!result.drawing) {
    c.message = std::move(result.message);
    return c;
  }
  c.ok = true;
  c.molfile = detail::v2000Text(*result.drawing);
  return c;
}

// SMILES and InChI files: one structure a line.
Conversion fromLines(Format format, std::string_view text, int record, const Capacity& capacity,
                     std::string_view place) {
  const std::vector<NumberedLine> lines = filledLines(text);
  // record counts the non-blank lines from 1; 0, a negative number or one past the last gives the
  // not-in-file message.
  if (record < 1 || record > static_cast<int>(lines.size())) return refused(format, std::string(kNotInFileText));
  const NumberedLine& line = lines[static_cast<std::size_t>(record - 1)];
  const std::string where = detail::at(place, lines.size() > 1 || line.number > 1 ? line.number : 0);
  return converted(format, format == Format::Smiles ? detail::fromSmiles(line.text, capacity, where)
                                                    : detail::fromInchi(line.text, capacity, where));
}

// V3000 records, each up to its "$$$$" line; blank stretches are no record.
Conversion fromV3000Records(std::string_view text, int record, const Capacity& capacity, std::string_view place) {
  const std::vector<std::string_view> lines = textkit::splitLines(text);
  std::vector<std::pair<std::size_t, std::size_t>> records;  // first and one past the last line
  std::size_t first = 0;
  // i runs one past the last line, so a last record with no "$$$$" after it is still closed.
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    if (i < lines.size() && !lines[i].starts_with("$$$$")) continue;
    if (std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(i),
                    [](std::string_view l) { return !blank(l); }))
      records.emplace_back(first, i);
    // The "$$$$" line itself belongs to neither record.
    first = i + 1;
  }
  if (record < 1 || record > static_cast<int>(records.size()))
    return refused(Format::MolfileV3000, std::string(kNotInFileText));
  const auto [from, to] = records[static_cast<std::size_t>(record - 1)];
  // The record is cut from the original text from the start of its first line to the end of its
  // last, so its line breaks stay; from + 1 tells the converter the line its record starts on.
  const char* begin = lines[from].data();
  const char* end = lines[to - 1].data() + lines[to - 1].size();
  return converted(Format::MolfileV3000,
                   detail::fromV3000(std::string_view(begin, static_cast<std::size_t>(end - begin)),
                                     static_cast<int>(from + 1), capacity, place));
}

}  // namespace

Format detectFormat(std::string_view text) {
  text = withoutByteOrderMark(text);
  const std::vector<std::string_view> lines = textkit::splitLines(text);
  const std::vector<NumberedLine> filled = filledLines(text);
  // InChI is tested first, on the first non-blank line only: text starting with "InChI", or a
  // first word shaped like an InChIKey.
  if (!filled.empty() &&
      (filled.front().text.starts_with("InChI") || detail::inchiKeyShape(firstWord(filled.front().text))))
    return Format::InChI;
  // The fourth line is a molfile's counts line; "V3000" on it wins over "V2000", which is checked
  // next.
  if (lines.size() >= 4 && lines[3].find("V3000") != std::string_view::npos) return Format::MolfileV3000;
  if (lines.size() >= 4 && (lines[3].find("V2000") != std::string_view::npos || countsLine(lines[3])))
    return Format::Molfile;
  // Without a counts line, the first "M  V30" or "M  END" line decides, as for a molfile with a
  // damaged header.
  for (std::string_view line : lines) {
    if (line.starts_with("M  V30")) return Format::MolfileV3000;
    if (line.starts_with("M  END")) return Format::Molfile;
  }
  const bool smiles = !filled.empty() && std::all_of(filled.begin(), filled.end(), [](const NumberedLine& l) {
    return smilesLike(firstWord(l.text));
  });
  // SMILES needs the first word of every non-blank line to look like SMILES; anything else, an
  // empty text included, is taken as a V2000 molfile.
  return smiles ? Format::Smiles : Format::Molfile;
}

std::string_view formatName(Format format) {
  switch (format) {
    case Format::Molfile: return "molfile";
    case Format::MolfileV3000: return "V3000 molfile";
    case Format::Smiles: return "SMILES";
    case Format::InChI: return "InChI";
  }
  // Reached only for a value outside the four enumerators.
  return {};
}

Capacity queryCapacity() { return {chemcore::kMaxAtoms, chemcore::kMaxBonds, "the query structure"}; }

Conversion toMolfile(std::string_view text, int record, const Capacity& capacity, std::string_view place) {
  // The mark is removed before detection and before the text is kept, so a molfile passed on
  // starts with its header line.
  text = withoutByteOrderMark(text);
  const Format format = detectFormat(text);
  switch (format) {
    case Format::Molfile: {
      Conversion c;
      c.ok = true;
      // A molfile or SD file is passed on whole with only metal radicals dropped; the record is
      // not picked here but handed on in c.record.
      c.molfile = detail::withoutMetalRadicals(text);
      c.record = record;
      return c;
    }
    case Format::MolfileV3000: return fromV3000Records(text, record, capacity, place);
    case Format::Smiles:
    case Format::InChI: return fromLines(format, text, record, capacity, place);
  }
  return {};
}

}  // namespace chemformats
