/*
 * Reads, lists and rewrites a structure library: a text file of records, each made of a name line,
 * a line count, a blank line, a counts line, atom and bond lines, "M  END" and "$$$$". Listing,
 * adding and removing each read the whole file in binary and split it into lines with byte
 * offsets. They then scan the records by their stated line counts, stopping at the first damaged
 * one. listLibrary returns the names sorted case-blind together with their record numbers in the
 * file, and removeFromLibrary uses that number and name to find and cut a record. addToLibrary
 * appends text from libraryRecordText, and every change is written through replaceFile with a
 * synced work file beside the library.
 */
#include "talvex/spec/StructureLibrary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "chemcore/MolfileFields.h"
#include "textkit/ReplacementFile.h"
#include "textkit/Text.h"

namespace talvex::spec {

namespace fs = std::filesystem;

namespace {

// A line of the file with the bytes it takes (its line end included).
struct Line {
  // text excludes the line end; begin and end are byte offsets into the whole file, with end just
  // past the line end.
  std::string_view text;
  std::size_t begin = 0, end = 0;
};

std::vector<Line> linesOf(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR, LF and CRLF each end one line. Example: "a\r\nb" gives {"a",0,3} and {"b",3,4}.
    if (text[i] != '\r' && text[i] != '\n') continue;
    const std::size_t textEnd = i;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back({text.substr(start, textEnd - start), start, i + 1});
    start = i + 1;
  }
  // A last line without a line end still counts; an empty text gives no lines.
  if (start < text.size()) lines.push_back({text.substr(start), start, text.size()});
  return lines;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  // The error_code form reports failures as false instead of throwing.
  return fs::is_regular_file(path, ec);
}

bool blank(std::string_view line) { return textkit::trimControlsAndBlanks(line).empty(); }

struct Record {
  int record = 0;
  // begin and end cover the record's bytes, from its name line through the line end after "$$$$".
  int firstLine = 0;  // from 1
  std::size_t begin = 0, end = 0;
  std::string name;
};

struct Scan {
  std::vector<Record> records;
  // damagedLine is 1-based and is the first line of the record that failed.
  bool more = false;  // a record past the limit follows
  bool damaged = false;
  int damagedLine = 0;
};

// The records of a library text, at most limit of them (0: all). A record
// whose line count is not a number of at least 6, whose counts line does not
// add up to it, or whose last line is not "$$$$" ends the scan as damaged.
Scan scanRecords(std::string_view text, int limit) {
  Scan scan;
  const std::vector<Line> lines = linesOf(text);
  std::size_t i = 0;
  while (i < lines.size()) {
    // Only trailing blank lines end the scan cleanly; a blank line before another record is read
    // as a name line, with the next line as its count.
    if (std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end(),
                    [](const Line& l) { return blank(l.text); }))
      break;
    // The limit is checked only after finding that a non-blank record follows, so more is set only
    // when something is really left.
    if (limit > 0 && static_cast<int>(scan.records.size()) == limit) {
      scan.more = true;
      break;
    }
    int n = 0, atoms = 0, bonds = 0;
    // Requiring n ≥ 6 and i + n ≤ lines.size() keeps lines[i + 3] and lines[i + n - 1] in range
    // for the checks below.
    const bool counted = i + 1 < lines.size() &&
                         chemcore::FieldInteger(textkit::trimControlsAndBlanks(lines[i + 1].text), n) && n >= 6 &&
                         i + static_cast<std::size_t>(n) <= lines.size();
    // Example: 3 atoms and 2 bonds need n = 11: name, count, blank, counts, 3 atom lines, 2 bond
    // lines, "M  END" and "$$$$".
    const bool whole = counted && chemcore::FieldInteger(chemcore::FieldText(lines[i + 3].text, 1, 3), atoms) &&
                       chemcore::FieldInteger(chemcore::FieldText(lines[i + 3].text, 4, 3), bonds) &&
                       atoms + bonds + 6 == n && lines[i + static_cast<std::size_t>(n) - 1].text.starts_with("$$$$");
    if (!whole) {
      scan.damaged = true;
      scan.damagedLine = static_cast<int>(i) + 1;
      break;
    }
    Record r;
    r.record = static_cast<int>(scan.records.size()) + 1;
    r.firstLine = static_cast<int>(i) + 1;
    r.begin = lines[i].begin;
    r.end = lines[i + static_cast<std::size_t>(n) - 1].end;
    r.name = std::string(textkit::trimControlsAndBlanks(lines[i].text));
    scan.records.push_back(std::move(r));
    // The next record starts right after "$$$$", with no separator lines between records.
    i += static_cast<std::size_t>(n);
  }
  return scan;
}

bool readWhole(const std::string& path, std::string& text) {
  // Binary mode keeps CR bytes, so the offsets from linesOf match the file's bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string damagedText(const std::string& path, int line) {
  return "The structure library " + path + " is damaged at line " + std::to_string(line) +
         "; only the structures before it can be used";
}

// Writes text to the work copy beside the library, on disk before it is
// renamed over the library.
bool replaceLibrary(const std::string& target, const std::string& text, std::string& message) {
  textkit::WriteError failure;
  if (textkit::replaceFile(
          target, text, failure,
          {.durability = textkit::Durability::Synced, .temporary = folderOfChosenPath(target) + kLibraryWorkFile}))
    return true;
  // message is set only on failure.
  message = "Cannot write the structure library " + target;
  return false;
}

std::string coordinate(double v) {
  char text[64];
  // Tries ever shorter formats until the text fits in 10 characters: 1.5 gives "1.5" at once,
  // while 0.1234567890123 needs "%.4f" and gives "0.1235".
  for (const char* format : {"%.15g", "%.4f", "%.2f", "%.0f"}) {
    std::snprintf(text, sizeof text, format, v);
    if (std::string_view(text).size() <= 10) break;
  }
  std::string s(text);
  // Right-aligned in 10 columns; when even "%.0f" is longer, as with 12345678901.5 giving
  // "12345678902", the text is kept wider and unpadded.
  return std::string(s.size() < 10 ? 10 - s.size() : 0, ' ') + s;
}

std::string threeColumns(int v) {
  char text[16];
  // Right-aligned in three columns; values above 999 take more.
  std::snprintf(text, sizeof text, "%3d", v);
  return text;
}

}  // namespace

std::string libraryFolderPath(std::string_view folder) {
  std::string f(folder);
  // An empty folder stays empty, so the library path is then the bare file name.
  if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
  return f;
}

std::string libraryFilePath(std::string_view folder) { return libraryFolderPath(folder) + kLibraryFile; }

std::string folderOfChosenPath(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  // The separator is kept; a path without one gives an empty folder, which makes the work file
  // path relative.
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// An empty folder counts as no library rather than checking the bare file name.
bool libraryExists(std::string_view folder) { return !folder.empty() && isFile(libraryFilePath(folder)); }

LibraryListing listLibrary(const std::string& library) {
  LibraryListing listing;
  std::string text;
  // A missing or unreadable file gives found false and no entries.
  if (!isFile(library) || !readWhole(library, text)) return listing;
  listing.found = true;
  // Only the first kLibraryListCapacity records are read; more tells whether others follow.
  const Scan scan = scanRecords(text, kLibraryListCapacity);
  listing.more = scan.more;
  // Records before the damage are still listed.
  if (scan.damaged) {
    listing.damaged = true;
    listing.message = damagedText(library, scan.damagedLine);
  }
  for (const Record& r : scan.records) listing.entries.push_back({0, r.record, r.firstLine, r.name});
  // Case-blind ASCII order, stable so that names differing only in case keep their file order.
  // record keeps the file number that removeFromLibrary needs, and position holds the sorted
  // index.
  std::stable_sort(listing.entries.begin(), listing.entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return textkit::lowerAscii(x) < textkit::lowerAscii(y); });
  });
  for (std::size_t i = 0; i < listing.entries.size(); ++i) listing.entries[i].position = static_cast<int>(i);
  return listing;
}

std::string libraryRecordText(const chemcore::Structure& s, std::string_view name) {
  const char* const crlf = "\r\n";
  // The stated count A + B + 6 is the one scanRecords checks.
  std::string out = std::string(name) + crlf + std::to_string(s.A + s.B + 6) + crlf + crlf;
  out += threeColumns(s.A) + threeColumns(s.B) + crlf;
  // Atoms and bonds are indexed from 1; slot 0 is not written.
  for (int k = 1; k <= s.A; ++k) {
    const chemcore::StructureAtom& a = s.atoms[static_cast<std::size_t>(k)];
    // Lines end in CRLF; X and Y take 10 columns each, followed by 11 blanks before the symbol.
    out += coordinate(a.X) + coordinate(a.Y) + std::string(11, ' ') + a.symbol + crlf;
  }
  for (int k = 1; k <= s.B; ++k) {
    const chemcore::StructureBond& b = s.bonds[static_cast<std::size_t>(k)];
    out += threeColumns(b.first) + threeColumns(b.second) + threeColumns(b.type) + crlf;
  }
  return out + "M  END" + crlf + "$$$$" + crlf;
}

LibraryAdd addToLibrary(const std::string& library, const chemcore::Structure& s, std::string_view name,
                        std::string& message) {
  std::string text;
  // With no file yet, text stays empty and the library is created holding one record.
  if (isFile(library)) {
    if (!readWhole(library, text)) {
      message = "Cannot read the structure library " + library;
      return LibraryAdd::Failed;
    }
    const Scan scan = scanRecords(text, 0);
    if (scan.damaged) {
      message = damagedText(library, scan.damagedLine);
      return LibraryAdd::Damaged;
    }
    // The names are compared, not the atom and bond lines: a structure named
    // "C" can join a library of carbon compounds.
    for (const Record& r : scan.records)
      if (r.name.find(name) != std::string::npos) {
        message = kAlreadyContainsText + std::string(name);
        return LibraryAdd::AlreadyThere;
      }
    // Blank lines after the last record (an editor's last empty line, or
    // control characters the listing passes over as blank) would stand
    // between it and the new one and end the listing there: cut.
    const std::size_t end = scan.records.empty() ? 0 : scan.records.back().end;
    if (textkit::trimControlsAndBlanks(std::string_view(text).substr(end)).empty()) text.resize(end);
    // A last record whose "$$$$" line had no line end gets CRLF, so the new name starts its own
    // line.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
  }
  text += libraryRecordText(s, name);
  if (!replaceLibrary(library, text, message)) return LibraryAdd::Failed;
  // message holds either the failure text from replaceLibrary or, on success, the added text.
  message = addedToLibraryText(name);
  return LibraryAdd::Added;
}

LibraryRemove removeFromLibrary(const std::string& library, const LibraryEntry& entry, std::string& message) {
  std::string text;
  if (!isFile(library) || !readWhole(library, text)) {
    message = "Cannot read the structure library " + library;
    return LibraryRemove::Failed;
  }
  const Scan scan = scanRecords(text, 0);
  // The entry's record number and name must still match the file; an edit since the listing gives
  // Changed.
  if (entry.record < 1 || entry.record > static_cast<int>(scan.records.size()) ||
      scan.records[static_cast<std::size_t>(entry.record - 1)].name != entry.name) {
    message = "The structure library " + library + " has changed; list it again";
    return LibraryRemove::Changed;
  }
  const Record& r = scan.records[static_cast<std::size_t>(entry.record - 1)];
  // What follows the records (the tail after a damaged record) stays too.
  const std::string rest = text.substr(0, r.begin) + text.substr(r.end);
  // The file is deleted instead of rewritten only when its sole record goes and nothing but bytes
  // up to a space remain.
  if (scan.records.size() == 1 &&
      std::all_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    std::error_code ec, leftOver;
    fs::remove(library, ec);
    // A leftover work file is removed as well; its error is ignored.
    fs::remove(folderOfChosenPath(library) + kLibraryWorkFile, leftOver);
    if (ec) {
      message = "Cannot delete the structure library " + library;
      return LibraryRemove::Failed;
    }
    message = kLibraryEmptyText;
    return LibraryRemove::LibraryDeleted;
  }
  if (!replaceLibrary(library, rest, message)) return LibraryRemove::Failed;
  message.clear();
  return LibraryRemove::Removed;
}

std::string libraryNameProposal(std::string_view currentName) {
  const std::string_view name = textkit::trimControlsAndBlanks(currentName);
  // Blank or control-only names fall back to kUnnamedStructure.
  return name.empty() ? std::string(kUnnamedStructure) : std::string(name);
}

bool acceptLibraryName(std::string_view typed, std::string& name, std::string& message) {
  const std::string_view trimmed = textkit::trimControlsAndBlanks(typed);
  // A rejected name leaves name as it was.
  if (trimmed.empty()) {
    message = kNeedNameText;
    return false;
  }
  name = std::string(trimmed);
  message.clear();
  return true;
}

std::string addedToLibraryText(std::string_view name) { return "Added " + std::string(name) + " to library"; }

std::string libraryTooLongText() {
  return "This list can only show the first " + std::to_string(kLibraryListCapacity) +
         " structures (your library has more than that)";
}

}  // namespace talvex::spec
