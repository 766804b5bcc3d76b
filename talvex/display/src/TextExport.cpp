#include "talvex/display/TextExport.h"

#include <algorithm>

#include "TextColumns.h"
#include "talvex/db/Vocabularies.h"
#include "talvex/display/RecordTexts.h"
#include "textkit/Text.h"

namespace talvex::display {

using detail::padLeft;
using detail::padTo;
using textkit::trimmedOfBlanks;

namespace {

constexpr const char* kFullHeading = "Metal      Mtd Medium Temp Conc Cal Flags Lg K values       Reference ExptNo";
constexpr const char* kMiniHeading = "Metal      Medium Temp  Conc          Lg K values                 ExptNo";
// The metal column of the headings: a metal formula is padded to it.
constexpr std::size_t kMetalColumn = 10;

bool present(std::string_view field) { return !textkit::trimBlanks(field).empty(); }

// A field "as stored": its value without the table's blank padding (leading blanks kept).
std::string stored(std::string_view field) { return std::string(textkit::trimTrailingBlanks(field)); }
// A field as it stands in its column, padded to its width: the formula and the short name of the ligand line,
// the initials of a short reference (so that "1998Va " keeps the column of "1998VLa"),
// the constants of the experiment line (so that "K1=3.53   B2= 5.86" keeps its columns) and the constant
// texts, whose whole field is right-justified (so that they begin in one column).
std::string padded(std::string_view field) { return std::string(field); }

// A method or medium code in its columns; a letter the tables do not know has no code, and the original
// export wrote nothing at all for it (the rest of the line moves left), which a database imported from such an
// export keeps as kUnknownCodeLetter.
std::string codeColumns(std::string_view stored, const std::string& code, std::size_t width) {
  if (code.empty() && textkit::trimBlanks(stored) == std::string_view(&db::kUnknownCodeLetter, 1)) return {};
  return detail::padRight(code, width);
}

// The lines of a text, its line breaks (CR LF, LF or CR) ending each line; a final break leaves an empty line
// behind it, so that the joined lines give the text back.
void appendTextLines(std::vector<std::string>& lines, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(text.substr(start));
}

// The experiments of one export, one after the other, and the full edition's closing sections.
class Exporter {
 public:
  Exporter(db::Database& database, std::string_view constantName, std::vector<std::string>& lines)
      : database_(database),
        reader_(database),
        full_(database.edition == db::Edition::Full),
        width_(static_cast<std::size_t>(exportWidth(database.edition))),
        listK2_(constantName == "K2"),
        lines_(lines) {}

  // position 0: single mode (no list position at the end of the line).
  bool experiment(std::int32_t record, int position, std::string& error) {
    if (!reader_.read(record, e_)) {
      error = "Experiment record " + std::to_string(record) + " cannot be read";
      return false;
    }
    if (e_.ligandRecord != lastLigand_) ligandHeading();
    lastLigand_ = e_.ligandRecord;
    lines_.emplace_back(width_, '-');
    lines_.push_back(experimentLine(position));
    for (const std::string& beta : e_.BETA) {
      if (!present(beta)) break;
      lines_.push_back(std::string(textkit::trimTrailingBlanks(padLeft(padded(beta), width_ - 6))));
    }
    comment(e_.COMM1);
    if (full_) {
      comment(e_.COMM2);
      notes_.noteFlags(e_);
      notes_.noteReference(e_);
    }
    return true;
  }

  // After the last experiment (full edition): the references and the explanatory notes.
  void closing() {
    if (!full_) return;
    lines_.emplace_back(width_, '-');
    lines_.emplace_back();
    if (!notes_.references.empty()) {
      lines_.emplace_back("REFERENCES");
      lines_.emplace_back();
      ExperimentRecord reference;
      for (const std::int32_t r : notes_.references) {
        if (!reader_.readReference(r, reference)) continue;
        const ReferenceLineParts parts = referenceLineParts(reference);
        lines_.push_back(parts.shortReference + parts.authors + parts.journal);
      }
      lines_.emplace_back();
    }
    if (notes_.notesNeeded()) {
      const std::vector<std::string> notes = explanatoryNotes(notes_);
      lines_.insert(lines_.end(), notes.begin(), notes.end());
      lines_.emplace_back(" ");
    }
  }

 private:
  void ligandHeading() {
    lines_.emplace_back(width_, '*');
    const LigandNameSplit name = splitLigandName(e_.FULL_NAME);
    const std::string cas = trimmedOfBlanks(e_.CAS_NO);
    std::string line = padded(e_.EMPFORM) + "  " + (name.suffix.empty() ? std::string("   ") : name.suffix) + "  " +
                       "  " + padded(e_.SH_NAME) + "  ";
    if (!cas.empty() && cas[0] != '-') line += "CAS " + cas;
    line += "  (" + trimmedOfBlanks(e_.OLDLIGID) + ")";
    lines_.push_back(std::move(line));
    appendTextLines(lines_, name.name);  // a name with stored line breaks takes several lines
    lines_.emplace_back(width_, '-');
    lines_.emplace_back(full_ ? kFullHeading : kMiniHeading);
  }

  std::string experimentLine(int position) const {
    std::string line = detail::padRight(stored(e_.MFORM), kMetalColumn) + " ";
    if (full_) line += codeColumns(e_.METHOD, methodTexts(e_.METHOD).code, 3) + " ";
    line += codeColumns(e_.MEDIUM, mediumTexts(database_.edition, e_.MEDIUM).code, 6) + " ";
    line += padLeft(temperatureText(e_.TEMP), 4) + " " + padLeft(ionicStrengthText(e_.CONC), 5);
    if (full_) {
      line += " " + detail::padRight(e_.CALIB, 1) + " ";
      for (int i = 0; i < 4; ++i) line += e_.IFLAG[i] ? kFlagLetters[i] : ' ';
      const std::string iupac = detail::padRight(e_.IUPAC, 1);
      line += (trimmedOfBlanks(iupac) != "#" ? " " + iupac : std::string("  ")) + " ";
    } else {
      padTo(line, width_ - 38);
    }
    if (present(e_.K1VAL)) line += "K1=" + padded(e_.K1VAL) + " ";
    // B2 unless the details ask for K2; the other one when only it is stored,
    // so that no second constant stored goes missing from the line.
    const bool k2 = present(e_.K2VAL), b2 = present(e_.B2VAL);
    if (b2 && (!listK2_ || !k2))
      line += "B2=" + padded(e_.B2VAL) + " ";
    else if (k2)
      line += "K2=" + padded(e_.K2VAL) + " ";
    if (full_) {
      padTo(line, width_ - 20);
      line += stored(e_.REFYR) + padded(e_.REFIN) + " ";
    } else {
      padTo(line, width_ - 11);
    }
    line += padLeft("(" + std::to_string(e_.experimentRecord) + ")", 7);
    if (position > 0) line += padLeft(std::to_string(position), 4);
    return line;
  }

  void comment(std::string_view text) {
    const std::string c = trimmedOfBlanks(detail::firstChars(text, 76));
    if (!c.empty()) lines_.push_back(c);
  }

  db::Database& database_;
  ExperimentReader reader_;
  bool full_;
  std::size_t width_;
  bool listK2_;
  std::vector<std::string>& lines_;
  ExperimentRecord e_;
  int lastLigand_ = 0;
  FootnoteState notes_;
};

}  // namespace

void FootnoteState::noteFlags(const ExperimentRecord& e) {
  for (int i = 0; i < 4; ++i)
    if (e.IFLAG[i]) flags[i] = true;
  const std::string code = trimmedOfBlanks(e.IUPAC);
  if (code != "#") anyEvaluation = true;
  if (code == "R") recommended = true;
  if (code == "T") tentative = true;
}

void FootnoteState::noteReference(const ExperimentRecord& e) {
  if (e.referenceRecord > 0) references.insert(e.referenceRecord);
}

std::string dataFlagLegend(int flag) {
  if (flag < 0 || flag > 3) return {};
  std::string legend = db::dataFlagCodes()[static_cast<std::size_t>(flag)].substr(2);
  if (const auto p = legend.find("AB"); p != std::string::npos) legend.replace(p, 2, "M ");
  return legend;
}

std::string evaluationLegend(char code) {
  // The evaluation table's entries read code letter (not always written), abbreviation, rater, "=", meaning.
  for (const std::string& entry : db::evaluationCodes()) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string before = trimmedOfBlanks(std::string_view(entry).substr(0, equals));
    const std::size_t blank = before.rfind(' ');
    if (blank == std::string::npos || blank < 3) continue;
    const std::string abbreviation = before.substr(blank - 3, 3);
    const std::string rater = before.substr(blank + 1);
    if (abbreviation[0] != code) continue;
    const std::string raterWord = rater == "IUP" ? "IUPAC" : rater == "Abs" ? "Abstractor" : "Editor";
    return std::string(8, ' ') + code + " or " + abbreviation +
           " signifies EVALUATION RATING = " + entry.substr(equals + 1) + " by " + raterWord;
  }
  return {};
}

std::vector<std::string> explanatoryNotes(const FootnoteState& state) {
  std::vector<std::string> lines;
  if (!state.notesNeeded()) return lines;
  lines.emplace_back("EXPLANATORY NOTES");
  lines.emplace_back();
  if (state.anyFlag()) {
    lines.emplace_back("   DATA Flags are :- ");
    lines.emplace_back();
    for (int i = 0; i < 4; ++i)
      if (state.flags[static_cast<std::size_t>(i)]) lines.push_back(std::string(8, ' ') + dataFlagLegend(i));
    lines.emplace_back();
  }
  if (state.anyEvaluation) {
    lines.emplace_back("   EVALUATION Flags are :- ");
    lines.emplace_back();
    // In the order of the legend table: T before R.
    if (state.tentative) lines.push_back(evaluationLegend('T'));
    if (state.recommended) lines.push_back(evaluationLegend('R'));
  }
  return lines;
}

ReferenceLineParts referenceLineParts(const ExperimentRecord& reference) {
  return {"  " + stored(reference.SHRFYR) + padded(reference.SHRFIN),
          "  " + trimmedOfBlanks(detail::firstChars(reference.AUTHOR, 40)) + "; ",
          trimmedOfBlanks(reference.JOURNL) + " (" + stored(reference.SHRFYR) + ")"};
}

std::string versionLine(const session::StartupState& startup) {
  return "Software version = " + startup.Version + "  Data version = " + startup.DataVersion;
}

ExportHeader exportHeader(const session::StartupState& startup, const QueryState& query, std::string dateText) {
  return {startup.UserName, std::move(dateText), versionLine(startup), query.SpecSummary};
}

std::string fromLine(db::Edition edition, std::string_view dateText) {
  return std::string(edition == db::Edition::Full ? "    from Orvale on " : "    from Mini-Orvale on ") +
         std::string(dateText);
}

int exportWidth(db::Edition edition) { return edition == db::Edition::Full ? 77 : 76; }

std::string exportConstantName(const spec::DetailsSpec& details) {
  return details.DetailsKey.size() >= 22 ? details.DetailsKey.substr(20, 2) : std::string();
}

bool exportRange(db::Database& database, const match::ExperimentList& list, int first, int last,
                 const ExportHeader& header, std::string_view constantName, std::vector<std::string>& lines,
                 std::string& error) {
  lines.clear();
  first = std::max(first, 1);
  last = std::min(last, list.count());
  if (first > last) {
    error = "No experiments to export";
    return false;
  }
  const bool whole = first == 1 && last == list.count();
  const std::string start =
      std::string(whole ? "Experiments" : "Selected experiments") + " recorded for " + header.userName;
  lines.push_back("START " + start);
  lines.push_back(fromLine(database.edition, header.dateText));
  lines.push_back(header.versionLine);
  appendTextLines(lines, header.specSummary);

  Exporter exporter(database, constantName, lines);
  for (int position = first; position <= last; ++position)
    if (!exporter.experiment(list.entry(position), position, error)) return false;
  exporter.closing();

  lines.emplace_back(static_cast<std::size_t>(exportWidth(database.edition)), '-');
  lines.push_back("END " + start);
  lines.push_back(fromLine(database.edition, header.dateText));
  lines.emplace_back(" ");
  return true;
}

bool exportRange(QueryState& query, int first, int last, const ExportHeader& header, std::vector<std::string>& lines,
                 std::string& error) {
  if (!query.database) {
    error = "No database is open";
    return false;
  }
  return exportRange(*query.database, query.experiments, first, last, header, exportConstantName(query.details), lines,
                     error);
}

bool exportSingle(db::Database& database, std::int32_t record, std::string_view constantName,
                  std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  Exporter exporter(database, constantName, lines);
  if (!exporter.experiment(record, 0, error)) return false;
  exporter.closing();
  return true;
}

std::string joinLines(const std::vector<std::string>& lines, std::string_view separator) {
  std::string text;
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + separator.size();
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += separator;
    text += lines[i];
  }
  return text;
}

std::string terminatedLines(const std::vector<std::string>& lines, std::string_view terminator) {
  std::string text;
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + terminator.size();
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += terminator;
  }
  return text;
}

std::string copiedNotice(std::string_view what) {
  std::string notice = session::kClipboardNotice;
  const std::string_view whole = "the whole experiment list";
  notice.replace(notice.find(whole), whole.size(), what);
  return notice;
}

}  // namespace talvex::display
