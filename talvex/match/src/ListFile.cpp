// List files: the experiment list with every specification, written line by
// line, and read back by line number to reload or merge.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "talvex/match/ListOperations.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/CleanText.h"
#include "talvex/spec/MetalSearch.h"
#include "textkit/ReplacementFile.h"
#include "textkit/FieldWidth.h"
#include "textkit/Text.h"

namespace talvex::match {

namespace fs = std::filesystem;

namespace {

// Each of the four specification labels is 20 characters long, so the saved values start in column
// 21; the column numbers used when reading the lines back depend on this width.
const std::string kDetailsLabel = "Exp. det. specn.  : ";
const std::string kReferenceLabel = "Reference specn.  : ";
const std::string kMetalsLabel = "Metals specn.     : ";
const std::string kLigandsLabel = "Ligands specn.    : ";
// The reader expects this label at the start of the next-to-last line of a complete file.
const std::string kTotalLabel = "Expt. total : ";

using textkit::trimmedOfBlanks;

// Padded with blanks on the right to n characters, and cut to n.
std::string leftJustified(long long n, std::size_t width) { return textkit::toWidth(std::to_string(n), width); }

// Characters from..to (1-based, inclusive) of a line; shorter lines give less.
std::string columns(const std::string& line, std::size_t from, std::size_t to) {
  // A start beyond the end gives an empty string, and substr shortens a range that runs past the
  // end. For example, columns("abcde", 4, 9) gives "de".
  if (from > line.size()) return {};
  return line.substr(from - 1, to - from + 1);
}

// A memo text on one line of the file: its line breaks become blanks.
std::string oneLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair becomes a single blank: the CR is skipped and the LF is replaced. So "a\r\nb"
    // becomes "a b", while a lone CR or LF also becomes a blank.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

// "ex", "ap", "hi", "lo" or two blanks.
std::string rangeKindCode(bool exact, bool approx, bool lowKind, bool highKind) {
  // Exact wins over approximate. "lo" and "hi" need exactly one of the two kinds set, so both or
  // neither give blanks. rangeKindOf reads the blanks back as None.
  if (exact) return "ex";
  if (approx) return "ap";
  if (lowKind && !highKind) return "lo";
  if (highKind && !lowKind) return "hi";
  return "  ";
}

spec::RangeKind rangeKindOf(std::string_view code) {
  if (code == "ex") return spec::RangeKind::Exact;
  if (code == "ap") return spec::RangeKind::Approximate;
  if (code == "lo") return spec::RangeKind::Low;
  if (code == "hi") return spec::RangeKind::High;
  return spec::RangeKind::None;
}

// Fills the 21 columns (21-41) after the reference label. The writer then adds high year at 43-46,
// low year at 48-51 and count at 53-56, which are the columns loadReferences reads.
std::string referencesText(const QueryState& q) {
  const auto& refs = q.references;
  xbase::Table& t = q.database->references;
  const auto shortRef = [&](int position) {
    // A reference record that cannot be read shows as seven blanks.
    if (!t.go(refs.entry(position))) return std::string("       ");
    return std::string(textkit::trimTrailingBlanks(t.field("SHRFYR"))) + t.field("SHRFIN");
  };
  switch (refs.count()) {
    // With three or more references only the first two are shown, followed by " etc.". For
    // example, two short references plus " etc." are cut to 21 characters.
    case 0: return std::string(21, ' ');
    case 1: return textkit::toWidth(shortRef(1) + std::string(14, ' '), 21);
    case 2: return textkit::toWidth(shortRef(1) + ", " + shortRef(2) + std::string(5, ' '), 21);
    default: return textkit::toWidth(shortRef(1) + ", " + shortRef(2) + " etc.", 21);
  }
}

// Fills columns 21-35 of the metals line. The count follows in columns 37-39, where loadMetals
// reads it.
std::string metalsText(const QueryState& q) {
  const auto& metals = q.metals;
  if (metals.empty()) return std::string(15, ' ');
  xbase::Table& t = q.database->metals;
  // The record read is the first metal number plus one. Metal numbers start at 0, which is why
  // loadMetals accepts 0 to MetalCount-1.
  const std::string first = t.go(metals.entry(1) + 1) ? textkit::toWidth(t.field("MFORM"), 10) : std::string(10, ' ');
  return first + (metals.count() == 1 ? std::string(5, ' ') : std::string(" etc."));
}

// Fills columns 21-35 of the ligands line. The ligand count follows in columns 37-40.
std::string ligandsText(const QueryState& q) {
  const auto& ligands = q.ligands;
  if (ligands.empty()) return std::string(15, ' ');
  if (ligands.count() == 1) {
    xbase::Table& t = q.database->ligands;
    return textkit::toWidth(t.go(ligands.entry(1)) ? t.field("SH_NAME") : std::string(), 15);
  }
  // Several ligands are shown only by their count. For example, 3 becomes "3 ligands   " padded to
  // 15 characters.
  return textkit::toWidth(std::to_string(ligands.count()) + " ligands   ", 15);
}

// Each number takes width columns followed by one blank. numbersOf splits on the blanks, so the
// width only matters for the look of the line.
std::string numbersLine(const std::vector<std::int32_t>& numbers, std::size_t width) {
  std::string line;
  for (const auto n : numbers) line += leftJustified(n, width) + " ";
  return line;
}

// The whole numbers of a line, in order.
std::vector<long long> numbersOf(const std::string& line) {
  std::vector<long long> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const long long n = std::strtoll(word.c_str(), &end, 10);
    if (end && *end == '\0') out.push_back(n);
  }
  return out;
}

// The whole number of columns from..to, or -1 when they hold none.
long long numberAt(const std::string& line, std::size_t from, std::size_t to) {
  // Gives -1 for blank columns or text such as "12a". Callers accept counts from 1 upwards only,
  // so -1 counts as no saved entries.
  const std::string t = trimmedOfBlanks(columns(line, from, to));
  if (t.empty()) return -1;
  char* end = nullptr;
  const long long n = std::strtoll(t.c_str(), &end, 10);
  return end && *end == '\0' ? n : -1;
}

// An empty string is never "all of" a character.
bool allOf(std::string_view s, char c) { return !s.empty() && s.find_first_not_of(c) == std::string_view::npos; }

}  // namespace

// ---- writing ----------------------------------------------------------------------

std::vector<std::string> listFileLines(const QueryState& q, const ListFilePages& pages, const ListFileHeader& header) {
  // The number of lines is fixed: 25 in the full edition and 18 in the mini edition. Every part is
  // written as one line, even when empty, because readCheckedListFile finds each part by its line
  // number.
  const session::StartupState& s = *q.startup;
  const bool full = s.Edition == db::Edition::Full;
  std::vector<std::string> lines;
  lines.push_back("List written on " + header.dateText);
  lines.push_back(header.versionLine);
  lines.push_back("User identifier :" + header.user);
  lines.push_back(std::string(db::editionInfo(s.Edition).programName) + " contained " +
                  std::to_string(s.ExperimentCount) + " experiments");

  const auto& d = q.details;
  // Only the label is written when there is no details specification. readDetailsKeys ignores a
  // line no longer than the label.
  if (d.empty || d.DetailsKey.empty()) {
    lines.push_back(kDetailsLabel);
  } else {
    // The key takes columns 21-42, the comment 43-52, the constant range 53-64, the constant kind
    // 65-66 and the temperature kind 67-68. These are the same columns readDetailsKeys cuts out.
    lines.push_back(kDetailsLabel + textkit::toWidth(d.DetailsKey, 22) + textkit::toWidth(d.CommentKey, 10) +
                    textkit::toWidth(d.ConstRangeKey, 12) +
                    rangeKindCode(d.constExact, d.constApprox, d.constLowKind, d.constHighKind) +
                    rangeKindCode(d.tempExact, d.tempApprox, d.tempLowKind, d.tempHighKind));
  }

  if (full) {
    // Without an active year range the database's own span is written, high year before low year.
    // On reload, restoreYearRange then finds the span unchanged and leaves the range inactive.
    const int high = q.yearRange.active ? q.yearRange.high : s.NewestYear;
    const int low = q.yearRange.active ? q.yearRange.low : s.OldestYear;
    lines.push_back(kReferenceLabel + referencesText(q) + " " + leftJustified(high, 4) + " " + leftJustified(low, 4) +
                    " " + leftJustified(q.references.count(), 4));
    // Summary texts and box texts are flattened to one line. A line break inside them would shift
    // every later line and make the file read as damaged or wrong.
    lines.push_back(oneLine(q.references.summaryText));
    lines.push_back(numbersLine(q.references.entries(), 5));
    for (const std::string* box : {&pages.sJournl, &pages.sAuthor, &pages.sShRef, &pages.sYearRng})
      lines.push_back(oneLine(*box));
  }

  // The trailing zero field after the count is not read back by loadMetals.
  lines.push_back(kMetalsLabel + metalsText(q) + " " + leftJustified(q.metals.count(), 3) + " " + leftJustified(0, 6));
  lines.push_back(oneLine(q.metals.summaryText));
  lines.push_back(numbersLine(q.metals.entries(), 3));

  lines.push_back(kLigandsLabel + ligandsText(q) + " " + leftJustified(q.ligands.count(), 4) + " " +
                  leftJustified(0, 6) + " " + leftJustified(0, 5));
  // An empty line keeps the line count fixed when no class is chosen.
  if (pages.classCode.empty()) {
    lines.emplace_back();
  } else if (pages.classCode == "@") {
    // The text is written as "Class @ <n> <name>". readClassLine takes the code from column 7 and
    // the number and name from column 9 onward.
    lines.push_back("Class @ " + std::to_string(pages.structureNumber) + " " + oneLine(pages.classDescription));
  } else {
    // Only the first character of the class code is written, because the reader takes a single
    // character.
    lines.push_back("Class " + pages.classCode.substr(0, 1) + " " + oneLine(pages.classDescription));
  }
  lines.push_back(oneLine(q.ligands.summaryText));
  lines.push_back(numbersLine(q.ligands.entries(), 4));
  for (const std::string* box : {&pages.sEmpFrm, &pages.sName, &pages.sCAS, &pages.sMetName})
    lines.push_back(oneLine(*box));

  lines.push_back(kTotalLabel + std::to_string(q.experiments.count()));
  lines.push_back(numbersLine(q.experiments.entries, 6));
  return lines;
}

bool writeTextFile(const std::string& path, std::string_view text, std::string& error) {
  textkit::WriteError failure;
  if (textkit::replaceFile(path, text, failure, {.temporary = path + ".tmp"})) return true;
  error = "Cannot write the file " + path;
  return false;
}

bool writeListFile(const std::string& path, const std::vector<std::string>& lines, std::string& error) {
  std::string text;
  // Lines end with CR LF. readListFileLines strips the CR again.
  for (const auto& line : lines) text += line + "\r\n";
  return writeTextFile(path, text, error);
}

bool directoryWritable(const std::string& folder) {
  // Writes one character to test.tmp in the folder, or in the current folder when the name is
  // empty. An existing file of that name is truncated and then removed. A failure to remove it is
  // ignored and does not make the folder unwritable.
  const fs::path probe = fs::path(folder.empty() ? "." : folder) / "test.tmp";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << 't';
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::remove(probe, ec);
  return true;
}

// ---- the details page from its keys -----------------------------------------------

namespace {

// The ionic strength box of a reloaded key: the value when the key holds only
// a number (digits, "+", "-", "."; "0.10" shows as 0.1), else the text as kept.
std::string ionicStrengthBoxText(const std::string& conc) {
  double value = 0;
  if (!spec::readPlainNumber(conc, value)) return conc;
  char out[32];
  // to_chars without a format gives the shortest text that reads back to the same double, so "1.0"
  // shows as 1.
  const auto written = std::to_chars(out, out + sizeof out, value);
  return std::string(out, written.ptr);
}

}  // namespace

bool detailsPageFromKeys(std::string_view detailsKey, std::string_view commentKey, std::string_view constRangeKey,
                         std::string_view constKind, std::string_view tempKind, spec::DetailsPage& page) {
  // The page is reset first, so when false is returned the caller holds a default page.
  page = spec::DetailsPage{};
  // Padding to 22 characters makes every fixed index below valid. Position 0 is the method, 1 the
  // medium, 2-5 the ionic strength, 6 the calibration, 7-9 and 10-12 the temperatures, 13-16 the
  // flags, 17-18 IUPAC, 19 the comment flag and 20-21 the constant name.
  const std::string key = textkit::toWidth(detailsKey, 22);
  const std::string t = trimmedOfBlanks(key);
  // A blank key, a key of only '?', or one starting with "Any" or "any" gives no details page.
  if (t.empty() || allOf(key, '?') || key.rfind("Any", 0) == 0 || key.rfind("any", 0) == 0) return false;
  // The letters A to M become entries 1 to 13, so 'C' gives 3. Any other character gives 0.
  const auto letterEntry = [](char c) { return c >= 'A' && c <= 'M' ? c - 'A' + 1 : 0; };
  page.methodEntry = letterEntry(key[0]);
  page.mediumEntry = letterEntry(key[1]);
  const std::string conc = trimmedOfBlanks(columns(key, 3, 6));
  if (!conc.empty() && conc.find('?') == std::string::npos) page.concText = ionicStrengthBoxText(conc);
  switch (key[6]) {
    case 'U': page.calibration = 1; break;
    case 'C': page.calibration = 2; break;
    case 'M': page.calibration = 3; break;
    default: page.calibration = 0; break;
  }
  // Temperature: low in 8-10, high in 11-13.
  const std::string loTemp = trimmedOfBlanks(columns(key, 8, 10)), hiTemp = trimmedOfBlanks(columns(key, 11, 13));
  page.tempKind = rangeKindOf(tempKind);
  // A '?' in either temperature, or both temperatures blank, leaves both boxes empty.
  if (loTemp.find('?') == std::string::npos && hiTemp.find('?') == std::string::npos &&
      !(loTemp.empty() && hiTemp.empty())) {
    const int lo = spec::readWholeNumber(loTemp), hi = spec::readWholeNumber(hiTemp);
    if (page.tempKind == spec::RangeKind::Approximate) {
      // An approximate range is saved as its two ends and shown as centre and tolerance. For
      // example, 20 and 30 give 25 and 5, and 20 and 31 give 25 and 6 because of integer division.
      const int centre = (lo + hi) / 2;
      page.loTempText = std::to_string(centre);
      page.hiTempText = std::to_string(hi - centre);
    } else {
      // The bounds -99 and 999 are left out, so a one-sided range shows only the bound that was
      // given.
      if (loTemp != "-99") page.loTempText = loTemp;
      if (hiTemp != "999") page.hiTempText = hiTemp;
    }
  }
  for (int i = 0; i < 4; ++i) page.flags[i] = key[static_cast<std::size_t>(13 + i)] == '1';
  page.iupacRecommended = key[17] == '1';
  page.iupacProvisional = key[18] == '1';
  if (key[19] == 'y') page.comment = trimmedOfBlanks(commentKey);
  const std::string name = key.substr(20, 2);
  // K1, K2 and B2 give 1, 2 and 3. Any other name gives 0 and skips the constant range.
  page.constantName = name == "K1" ? 1 : name == "K2" ? 2 : name == "B2" ? 3 : 0;
  page.constKind = rangeKindOf(constKind);
  if (page.constantName != 0) {
    const std::string range = textkit::toWidth(constRangeKey, 12);
    // The range key holds the low bound in its first six characters and the high bound in the next
    // six.
    const std::string lo = trimmedOfBlanks(range.substr(0, 6)), hi = trimmedOfBlanks(range.substr(6, 6));
    double low = 0, high = 0;
    if (page.constKind == spec::RangeKind::Approximate && spec::readPlainNumber(lo, low) &&
        spec::readPlainNumber(hi, high)) {
      // Works like the temperature: -1.00 and 3.00 give a centre of 1 and a tolerance of 2, both
      // passed through spec::fixed2. An approximate range whose numbers cannot be read falls
      // through to the plain branch.
      const double centre = (low + high) / 2;
      page.loConstText = spec::fixed2(centre);
      page.hiConstText = spec::fixed2(high - centre);
    } else {
      // -99.99 and 999.99 are left out, as are bounds containing '?'.
      if (lo != "-99.99" && lo.find('?') == std::string::npos) page.loConstText = lo;
      if (hi != "999.99" && hi.find('?') == std::string::npos) page.hiConstText = hi;
    }
  }
  return true;
}

// ---- reading ----------------------------------------------------------------------

namespace {

// A list file read whole and checked, before anything is changed: its lines
// and where this edition's layout puts the parts that move.
struct ListFileContent {
  std::vector<std::string> lines;
  std::size_t metalLine = 0;       // "Metals specn."
  std::size_t ligandLine = 0;      // "Ligands specn."
  std::size_t experimentLine = 0;  // the experiment numbers, the last line
};

std::string notLoadingText(const std::string& path, const char* program, const std::string& why) {
  return "** NOT **  Loading  from " + path + " -  list does not match " + program + " (" + why + ") \r\n" +
         " Check whether you selected the right disk/directory ?  ";
}

bool readListFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the CR of the CR LF line ends that writeListFile uses, so lines compare equal to the
    // labels.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

void addDuplicatesMessage(bool duplicates, const char* nouns, platform::Dialogs& dialogs) {
  if (duplicates) dialogs.inform(std::string("Some or all of the ") + nouns + " were in the existing specification");
}

// Reads the file and checks that it is a whole list file of this edition and
// database; false, with the message shown, when it is not.
bool readCheckedListFile(const std::string& path, const session::StartupState& s, platform::Dialogs& dialogs,
                         ListFileContent& content) {
  const bool full = s.Edition == db::Edition::Full;
  const char* program = db::editionInfo(s.Edition).programName;
  std::vector<std::string>& lines = content.lines;
  if (!readListFileLines(path, lines)) {
    dialogs.inform("Cannot read the list file " + path, platform::Severity::Error);
    return false;
  }
  // These are the line counts produced by listFileLines for each edition.
  const std::size_t expected = full ? 25 : 18;
  // Line 4: "<program> contained <n> experiments".
  const std::string contained = std::string(program) + " contained ";
  if (lines.size() < 4 || lines[3].rfind(" contained ") == std::string::npos ||
      lines[0].rfind("List written on ", 0) != 0) {
    dialogs.inform("The file " + path + " is not an experiment list file", platform::Severity::Error);
    return false;
  }
  if (lines[3].rfind(contained, 0) != 0) {
    dialogs.inform(notLoadingText(path, program, "written by another edition"), platform::Severity::Error);
    return false;
  }
  if (std::strtoll(lines[3].c_str() + contained.size(), nullptr, 10) != s.ExperimentCount) {
    dialogs.inform(notLoadingText(path, program, "experiment totals differ"), platform::Severity::Error);
    return false;
  }
  // Extra lines beyond the expected count are allowed but are not read; the experiment numbers are
  // always taken from the line at index expected - 1.
  if (lines.size() < expected || lines[expected - 2].rfind(kTotalLabel, 0) != 0) {
    dialogs.inform("The list file " + path + " is incomplete - it has not been loaded", platform::Severity::Error);
    return false;
  }
  content.metalLine = full ? 12 : 5;
  content.ligandLine = content.metalLine + 3;
  content.experimentLine = expected - 1;
  if (lines[content.metalLine].rfind(kMetalsLabel, 0) != 0 || lines[content.ligandLine].rfind(kLigandsLabel, 0) != 0 ||
      (full && lines[5].rfind(kReferenceLabel, 0) != 0) || lines[4].rfind(kDetailsLabel, 0) != 0) {
    dialogs.inform("The list file " + path + " is damaged - it has not been loaded", platform::Severity::Error);
    return false;
  }
  return true;
}

// Before a reload everything specified goes, without questions.
void clearEverySpecification(QueryState& q, platform::Dialogs& dialogs) {
  // NoConfirm is saved and restored so that the clearing asks nothing and the caller's setting
  // survives.
  const bool wasSet = q.NoConfirm;
  q.NoConfirm = true;
  spec::clearDetails(q);
  if (q.startup->Edition == db::Edition::Full) spec::clearSpecification(q, spec::ListKind::Reference, dialogs);
  spec::clearSpecification(q, spec::ListKind::Metal, dialogs);
  spec::clearSpecification(q, spec::ListKind::Ligand, dialogs);
  q.NoConfirm = wasSet;
  discardExperimentList(q);
}

// The details page from the saved keys of the details line, when they give one.
void readDetailsKeys(const std::string& detailsLine, ListFileReading& reading) {
  if (detailsLine.size() <= kDetailsLabel.size()) return;
  // A field made only of '?' becomes blanks of the same length, which detailsPageFromKeys treats
  // as no value.
  auto key = [](std::string k) { return allOf(k, '?') ? std::string(k.size(), ' ') : k; };
  const std::string detailsKey = key(columns(detailsLine, 21, 42));
  const std::string commentKey = columns(detailsLine, 43, 52);
  const std::string constRangeKey = key(columns(detailsLine, 53, 64));
  std::string constKind = columns(detailsLine, 65, 66), tempKind = columns(detailsLine, 67, 68);
  if (constKind == "??") constKind = "  ";
  if (tempKind == "??") tempKind = "  ";
  reading.detailsGiven =
      detailsPageFromKeys(detailsKey, commentKey, constRangeKey, constKind, tempKind, reading.details);
}

// Passes the numbers of a saved line that lie in first..last and are not yet
// in the list to add(), until add() returns false (the list is full). True
// when some were in the list already.
template <class List, class Add>
bool addSavedNumbers(const std::string& line, long long first, long long last, const List& list, Add add) {
  bool duplicates = false;
  for (const long long n : numbersOf(line)) {
    // Numbers outside first..last are dropped silently and do not count as duplicates.
    if (n < first || n > last) continue;
    const auto number = static_cast<std::int32_t>(n);
    if (list.contains(number)) {
      duplicates = true;
      continue;
    }
    // Once add() refuses a number, the rest of the line is not read.
    if (!add(number)) break;
  }
  return duplicates;
}

// The year range as the reference line saved it, when it lies within the database's years.
void restoreYearRange(QueryState& q, long long low, long long high, ListFileReading& reading) {
  const session::StartupState& s = *q.startup;
  // The saved years are used only when oldest <= low <= high <= newest. Otherwise the year range
  // keeps whatever it had, which after clearEverySpecification is nothing.
  if (!(high >= s.OldestYear && low >= s.OldestYear && low <= high && high <= s.NewestYear)) return;
  q.yearRange.low = static_cast<int>(low);
  q.yearRange.high = static_cast<int>(high);
  // The range is active only when narrower than the database span. A low bound equal to the oldest
  // year gives "-high", and a high bound equal to the newest year gives "low-".
  q.yearRange.active = low != s.OldestYear || high != s.NewestYear;
  const std::string lo = std::to_string(low), hi = std::to_string(high);
  q.yearRange.text = !q.yearRange.active    ? std::string()
                     : high == s.NewestYear ? lo + "-"
                     : low == s.OldestYear  ? "-" + hi
                                            : lo + "-" + hi;
  // This runs after loadReferences has copied the saved box text, so a valid saved range replaces
  // that text.
  reading.pages.sYearRng = q.yearRange.text;
}

// The reference lines (full edition): the references, the four boxes and, on
// a reload, the year range and the summary.
void loadReferences(QueryState& q, const ListFileContent& content, bool merge, platform::Dialogs& dialogs,
                    ListFileReading& reading) {
  const session::StartupState& s = *q.startup;
  const std::vector<std::string>& lines = content.lines;
  const std::string& refLine = lines[5];
  const long long high = numberAt(refLine, 43, 46), low = numberAt(refLine, 48, 51);
  const long long count = numberAt(refLine, 53, 56);
  bool duplicates = false;
  // The count from the label line must be between 1 and ReferenceCount. Otherwise the numbers line
  // is ignored.
  if (count >= 1 && count <= s.ReferenceCount) {
    duplicates = addSavedNumbers(lines[7], 1, s.ReferenceCount, q.references, [&](std::int32_t n) {
      if (q.references.full()) return false;
      spec::addReference(q, n, spec::referenceLineOf(*q.database, n), dialogs);
      return true;
    });
  }
  addDuplicatesMessage(duplicates, "references", dialogs);
  reading.pages.sJournl = lines[8];
  reading.pages.sAuthor = lines[9];
  reading.pages.sShRef = lines[10];
  reading.pages.sYearRng = lines[11];
  if (!merge) {
    // The list is marked changed only on reload and only when the file named references.
    if (count >= 1) q.references.ListChanged = true;
    restoreYearRange(q, low, high, reading);
    q.references.summaryText = lines[6];
  }
}

// The metal lines: the metals and, on a reload, the summary or "any metal".
void loadMetals(QueryState& q, const ListFileContent& content, bool merge, platform::Dialogs& dialogs) {
  const session::StartupState& s = *q.startup;
  const std::size_t metalLine = content.metalLine;
  const long long count = numberAt(content.lines[metalLine], 37, 39);
  bool duplicates = false;
  if (count >= 1 && count <= s.MetalCount) {
    // Metal numbers run from 0 to MetalCount - 1.
    duplicates = addSavedNumbers(content.lines[metalLine + 2], 0, s.MetalCount - 1, q.metals, [&](std::int32_t n) {
      if (q.metals.full()) return false;
      spec::addMetalRecord(q, *q.database, n);
      return true;
    });
  }
  addDuplicatesMessage(duplicates, "metals", dialogs);
  if (merge) return;
  const std::string& saved = content.lines[metalLine + 1];
  // An empty metal list on reload can still mean "any metal". Either wording in the saved summary
  // sets AnyMetalIon and keeps the summary.
  if (q.metals.empty()) {
    // The memo of a list saved with "Any Metal Ion" reads "You have selected
    // all metal ions"; the specification summary's wording is taken too.
    q.AnyMetalIon = saved.find("Any metal except H+/D+") != std::string::npos ||
                    saved.find(spec::kAllMetalIonsText) != std::string::npos;
    if (q.AnyMetalIon) q.metals.summaryText = saved;
  } else {
    q.metals.ListChanged = true;
    q.metals.summaryText = saved;
  }
}

// The class line: one class code, or "@" with a pre-drawn structure's number
// (1-10) and name; another number drops the class.
void readClassLine(const std::string& classLine, ListFileReading& reading) {
  // The line needs "Class " plus at least the code character; anything else leaves the class
  // empty.
  if (classLine.rfind("Class ", 0) != 0 || classLine.size() < 7) return;
  reading.pages.classCode = classLine.substr(6, 1);
  std::string text = trimmedOfBlanks(columns(classLine, 9, classLine.size()));
  if (reading.pages.classCode == "@") {
    const std::size_t blank = text.find(' ');
    // atoi reads the first word. A missing or non-numeric number gives 0, which falls outside 1-10
    // and drops the class.
    const int number = std::atoi(text.substr(0, blank).c_str());
    text = blank == std::string::npos ? std::string() : trimmedOfBlanks(text.substr(blank + 1));
    if (number < 1 || number > 10) {
      reading.unknownStructure = true;
      reading.pages.classCode.clear();
      text.clear();
    } else {
      reading.pages.structureNumber = number;
    }
  }
  reading.pages.classDescription = text;
}

// The ligand lines: the ligands, the four boxes and, on a reload, the class
// line and the summary.
void loadLigands(QueryState& q, const ListFileContent& content, bool merge, platform::Dialogs& dialogs,
                 ListFileReading& reading) {
  const session::StartupState& s = *q.startup;
  const std::vector<std::string>& lines = content.lines;
  const std::size_t ligandLine = content.ligandLine;
  const long long count = numberAt(lines[ligandLine], 37, 40);
  bool duplicates = false;
  xbase::Table& t = q.database->ligands;
  if (count >= 1 && count <= s.LigandCount) {
    duplicates = addSavedNumbers(lines[ligandLine + 3], 1, s.LigandCount, q.ligands, [&](std::int32_t n) {
      // A ligand record that cannot be read stops the adding just as a full list does.
      if (q.ligands.full() || !t.go(n)) return false;
      q.ligands.add(spec::LigandLine(t.field("CAS_NO"), t.field("EMPFORM"), t.field("SH_NAME"), t.field("FULL_NAME")),
                    n);
      return true;
    });
  }
  addDuplicatesMessage(duplicates, "ligands", dialogs);
  // The class and summary are restored only on reload; a merge keeps the current ones.
  if (!merge) readClassLine(lines[ligandLine + 1], reading);
  if (!merge && !q.ligands.empty()) {
    q.ligands.ListChanged = true;
    q.ligands.summaryText = lines[ligandLine + 2];
  }
  // The four box texts are taken on both reload and merge.
  reading.pages.sEmpFrm = lines[ligandLine + 4];
  reading.pages.sName = lines[ligandLine + 5];
  reading.pages.sCAS = lines[ligandLine + 6];
  reading.pages.sMetName = lines[ligandLine + 7];
}

// The saved experiments joined to the list, as far as it holds them.
void loadExperiments(QueryState& q, const ListFileContent& content, bool merge, platform::Dialogs& dialogs,
                     ListFileReading& reading) {
  bool listFull = false;
  const auto add = [&](std::int32_t record) {
    if (q.experiments.full()) {
      listFull = true;
      return false;
    }
    // Numbers go straight into the list entries, and each one is counted in experimentsRead.
    q.experiments.entries.push_back(record);
    ++reading.experimentsRead;
    return true;
  };
  const bool duplicates =
      addSavedNumbers(content.lines[content.experimentLine], 1, q.startup->ExperimentCount, q.experiments, add);
  // The duplicates message is given only when merging.
  if (duplicates && merge) dialogs.inform("Some or all of the experiments were in the existing list");
  if (listFull) dialogs.inform(kExperimentListFullText);
}

// After a merge every specification counts as changed, and the joined list is
// sorted in the last chosen order.
void finishMerge(QueryState& q, platform::Dialogs& dialogs) {
  // After a merge all three lists and the details count as changed, whatever the file held.
  for (spec::ListKind k : {spec::ListKind::Ligand, spec::ListKind::Metal, spec::ListKind::Reference})
    q.list(k).ListChanged = true;
  q.details.ListChanged = true;
  q.updateAllEmpty();
  // ListOrder is set to 1 before the sort, and the sort runs only when there are at least two
  // experiments.
  q.experiments.ListOrder = 1;
  refreshSummary(q);
  if (q.experiments.count() > 1) sortExperimentList(q, q.LastSortOrder, dialogs, {}, true);
}

// After a reload the details specification comes from the page the keys give.
void finishReload(QueryState& q, ListFileReading& reading) {
  if (reading.detailsGiven) {
    spec::DetailsPage page = reading.details;
    std::string error;
    // derive may adjust the page. The adjusted page is handed back, and on failure detailsGiven is
    // cleared so the caller does not use it.
    if (q.details.derive(page, q.startup->Edition, &error)) {
      reading.details = page;
      q.details.ListChanged = true;
    } else {
      reading.detailsGiven = false;
    }
  }
  q.updateAllEmpty();
  // A reloaded list gets ListOrder 0, unlike a merged one.
  q.experiments.ListOrder = 0;
  refreshSummary(q);
}

}  // namespace

ListLoadResult loadListFile(QueryState& q, const std::string& path, ListLoadMode mode, platform::Dialogs& dialogs,
                            ListFileReading& reading) {
  // The reading result is reset so fields from an earlier call cannot leak into this one.
  reading = ListFileReading{};
  const bool merge = mode == ListLoadMode::Merge;

  // Read and check the whole file first: a refused file changes nothing.
  ListFileContent content;
  // A refused file returns here before any specification or the list is touched.
  if (!readCheckedListFile(path, *q.startup, dialogs, content)) return ListLoadResult::Refused;

  // Only a reload clears the specifications and the list; a merge adds to them.
  if (!merge) clearEverySpecification(q, dialogs);
  // Quiet mode covers the loading of the specifications only. It is restored before the
  // experiments are joined.
  const bool quiet = q.QuietMode;
  q.QuietMode = true;
  if (!merge) readDetailsKeys(content.lines[4], reading);
  // Reference lines exist only in the full edition's layout.
  if (q.startup->Edition == db::Edition::Full) loadReferences(q, content, merge, dialogs, reading);
  loadMetals(q, content, merge, dialogs);
  loadLigands(q, content, merge, dialogs, reading);
  q.QuietMode = quiet;
  loadExperiments(q, content, merge, dialogs, reading);

  if (merge) {
    finishMerge(q, dialogs);
  } else {
    finishReload(q, reading);
  }
  return ListLoadResult::Loaded;
}

}  // namespace talvex::match
