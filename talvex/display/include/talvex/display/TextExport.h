// The text export of experiments (clipboard and ".txt" files) and the
// closing sections it shares with the printed list.
//
// The lines are UTF-8 (see RecordTexts.h); widths and right-justification
// count characters, so "25°C" fills four columns. A field written "as
// stored" is its value without the table's blank padding (leading blanks
// kept), so that the constants and beta texts are right-justified by their
// own length. The metal formula is padded to the headings' metal column (10
// characters; a longer formula is kept whole) so that the experiment lines
// stand under their headings.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "talvex/db/Database.h"
#include "talvex/display/ExperimentRecord.h"
#include "talvex/match/ExperimentList.h"
#include "talvex/match/QueryState.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/spec/DetailsSpec.h"

namespace talvex::display {

// What the closing sections of an export or a printed list need: the references listed and the flags and
// evaluation codes that occurred. Reset at the start of every print job and every export.
struct FootnoteState {
  std::set<std::int32_t> references;  // reference record numbers (ascending, each once)
  std::array<bool, 4> flags{};        // data flags T, I, H, M occurred
  bool recommended = false;           // IUPAC "R" occurred
  bool tentative = false;             // IUPAC "T" occurred
  bool anyEvaluation = false;         // an IUPAC code other than "#" occurred (a blank code included)

  // Records the data flags and the evaluation code of an experiment (full edition).
  void noteFlags(const ExperimentRecord& e);
  // Records the experiment's reference when it was found.
  void noteReference(const ExperimentRecord& e);
  bool anyFlag() const { return flags[0] || flags[1] || flags[2] || flags[3]; }
  // The explanatory notes are written when any flag or evaluation code occurred.
  bool notesNeeded() const { return anyFlag() || anyEvaluation; }
  void clear() { *this = FootnoteState{}; }
};

// The legend of data flag i (0..3), the flag table's entry from its third character with "AB" replaced by
// "M ": "T  Data at other TEMPERATURES" .. "M  Data for TERNARY Complexes".
std::string dataFlagLegend(int flag);
// The legend line of an evaluation code letter ("N", "Q", "S", "D", "C", "A", "P", "T", "R"):
// "        R or Rec signifies EVALUATION RATING = Recommended by IUPAC"; empty for another letter.
std::string evaluationLegend(char code);

// The explanatory notes as the printed list and the text export write them; empty when none is needed:
// "EXPLANATORY NOTES", "",
// when a flag occurred: "   DATA Flags are :- ", "", eight blanks + each legend that occurred, "";
// when an evaluation code occurred: "   EVALUATION Flags are :- ", "", the legend lines of "T" and "R" as they
// occurred. The printed list follows them with an empty line and a separator, the export with " ".
std::vector<std::string> explanatoryNotes(const FootnoteState& state);

// A reference line in its three pieces (the printed list writes the journal in italics); the export joins them.
struct ReferenceLineParts {
  std::string shortReference;  // "  " + SHRFYR + SHRFIN
  std::string authors;         // "  " + the first 40 characters of AUTHOR, trimmed, + "; "
  std::string journal;         // trimmed JOURNL + " (" + SHRFYR + ")"
};
ReferenceLineParts referenceLineParts(const ExperimentRecord& reference);

// The header lines of a range export.
struct ExportHeader {
  std::string userName;     // StartupState::UserName
  std::string dateText;     // "Monday, 07 March, 1994 at 10:15:00"
  std::string versionLine;  // "Software version = 5.4  Data version = 26.12"
  std::string specSummary;  // the specification summary; its line breaks make lines of their own
};
// The header of the program's state: user name, the version line and the specification summary.
ExportHeader exportHeader(const session::StartupState& startup, const QueryState& query, std::string dateText);
// "Software version = " + version + "  Data version = " + DataVersion.
std::string versionLine(const session::StartupState& startup);
// "    from Orvale on " / "    from Mini-Orvale on " + date text.
std::string fromLine(db::Edition edition, std::string_view dateText);

// Line width of the export: 77 full, 76 mini.
int exportWidth(db::Edition edition);

// The constant the export lists beside K1: the details specification's constant name (positions 21-22 of its
// DetailsKey); "K2" lists K2, anything else B2.
std::string exportConstantName(const spec::DetailsSpec& details);

// Range mode: positions first..last (1-based, kept within the list) of `list`, with the header and the closing
// lines. False with a message when the range is empty or an experiment cannot be read.
[[nodiscard]] bool exportRange(db::Database& database, const match::ExperimentList& list, int first, int last,
                               const ExportHeader& header, std::string_view constantName,
                               std::vector<std::string>& lines, std::string& error);
// The same for the query state's experiment list and details specification.
[[nodiscard]] bool exportRange(QueryState& query, int first, int last, const ExportHeader& header,
                               std::vector<std::string>& lines, std::string& error);

// Single mode: one experiment record, without the header and the END lines.
[[nodiscard]] bool exportSingle(db::Database& database, std::int32_t record, std::string_view constantName,
                                std::vector<std::string>& lines, std::string& error);

// The lines with `separator` between them (the display's copy buttons use "\r\n"; no separator follows the
// last line).
std::string joinLines(const std::vector<std::string>& lines, std::string_view separator);
// The clipboard notice with "the whole experiment list" replaced by what was
// copied ("this experiment", "the current screen").
std::string copiedNotice(std::string_view what);

// Each line followed by `terminator` (the experiment list's "Experiment data to clipboard" and files).
std::string terminatedLines(const std::vector<std::string>& lines, std::string_view terminator);

}  // namespace talvex::display
