// The comparison of two metal ions' stored constants (module Compare_Mets)
// without its widgets: the choices and the texts the window shows for them,
// the number helpers of the output columns, the HIGHER and RATIOS runs over
// the experiment table, the header and clipboard texts, and the lists the
// main window is given afterwards. The window and `orvale compare` both call
// these functions.
//
// HIGHER lists the ligands whose highest stored value for metal 1 exceeds the
// lowest stored value for metal 2 (in an aqueous or a non-aqueous medium);
// the ratio outputs list, for every reference that reports the constant for
// one ligand with both metals, the lg difference d and the ratio e^(2.303 d).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/match/QueryState.h"

namespace talvex::calc {

// ---- choices ----------------------------------------------------------------------

// The radio group ChooseConstant: "K1", "K2", "Beta2".
enum class CompareConstant { K1, K2, B2 };
// The radio group SelectMedium (HIGHER only): "Aqueous", "Non-Aqueous".
enum class CompareMedium { Aqueous, NonAqueous };
// The radio group SelectOutput, in its order.
enum class CompareOutput { Ratios, RatiosAboveOne, Higher };

inline constexpr const char* kConstantItems[] = {"K1", "K2", "Beta2"};
inline constexpr const char* kMediumItems[] = {"Aqueous", "Non-Aqueous"};
inline constexpr const char* kOutputItems[] = {"RATIOS of constants", "RATIOS > 1.00", "HIGHER constants"};

// "K1VAL", "K2VAL", "B2VAL".
std::string constantField(CompareConstant c);
// The short name used in texts: "K1", "K2", "B2".
std::string constantShortName(CompareConstant c);
// "aqueous" / "non-aqueous".
std::string mediumWord(CompareMedium m);
// The first character of MEDIUM is accepted: "A".."H" aqueous, "L" non-aqueous.
bool mediumAccepted(CompareMedium m, std::string_view MEDIUM);

// What the user chose. Metal numbers are metal-list indexes (-1: none chosen yet).
struct CompareChoices {
  CompareConstant constant = CompareConstant::K1;
  CompareMedium medium = CompareMedium::Aqueous;
  CompareOutput output = CompareOutput::Ratios;
  int metal1 = -1, metal2 = -1;
  std::string name1, name2;  // the trimmed MFORM of each
  bool bothChosen() const { return metal1 >= 0 && metal2 >= 0; }
};

// ---- texts -------------------------------------------------------------------------

inline constexpr std::string_view kOpeningStatusText =
    "Select output, medium, constant and two names from the metal lists, and click Go";
inline constexpr std::string_view kRatioStatusText =
    "Select output, constant and two names from the metal lists, and click Go";
inline constexpr std::string_view kSameMetalsText = "The metals must be different ! Try again ...";
inline constexpr std::string_view kValuesFullText = "The list of values is full - ending this comparison";
inline constexpr std::string_view kRatiosFullText = "The list of ratios is full - ending this comparison";
inline constexpr std::string_view kNoLigandsText = "No ligands identified";
inline constexpr std::string_view kCaption = "Compare Constants for Chosen Metals";
inline constexpr std::string_view kHelpTopic = "Metal_Comparison";

// "Selected Constant is K1" / "... K2" / "... B2".
std::string constantLabel(CompareConstant c);
// "Selected Medium is Aqueous" / "Selected Medium is Non-Aqueous".
std::string mediumLabel(CompareMedium m);

// What SelectOutputClick shows: the output label, the explanation, the status
// and whether the medium group is shown. ligandCount is the ligand list's.
struct OutputTexts {
  std::string outputLabel, explanation, status;
  bool mediumShown = false;
};
OutputTexts outputTexts(CompareOutput o, int ligandCount);

// What "Go" shows before the run: the explanation and the status.
struct RunTexts {
  std::string explanation, status;
};
RunTexts runTexts(const CompareChoices& c);

// The running and final status: "Found n lg K1 values for Cu++  >  lg K1
// values for Ni++ (aqueous)" / "Found n ratios of K1 values for ... (same ref)".
std::string foundText(const CompareChoices& c, int count);

// ---- number helpers ------------------------------------------------------------------

// |x| < 0.01 or |x| > 999: exponent format with 3 significant digits and two
// exponent digits ("1.23E+03"); otherwise 3 decimals; then align_it.
std::string line_it_up(double x, int width);
// ".0" appended when there is no "."; blanks put in front so that the "."
// stands at position 4 (none when it already stands at 4 or later); blanks
// after it up to width.
std::string align_it(std::string text, int width);
// "00 " ending at position width: both zeros become blanks; else "0 " ending
// there: that zero becomes a blank.
std::string no_zeroes(std::string text, int width);

// ---- the run --------------------------------------------------------------------------

inline constexpr int kMaxOutputLines = 2000;
inline constexpr std::size_t kClipboardLimit = 99999;
// A line of the editor question that offers the text editor rather than a
// word processor: at most this many output lines, the five header lines included.
inline constexpr int kEditorLineLimit = 100;

// What the window shows while the run goes on; every member may be left as is.
struct CompareProgress {
  // The gauge from 1 to maximum (only when the ligand list is empty).
  virtual void gaugeStarted(std::int64_t /*maximum*/) {}
  virtual void gauge(std::int64_t /*position*/) {}
  virtual void status(std::string_view /*text*/) {}
  virtual ~CompareProgress() = default;
};

// Set by "Abort" and "Cancel" while the run gives the window its turn.
struct CompareStop {
  bool abort = false;
  bool cancel = false;  // also sets abort
};

// The header's user name and date text ("Recorded for ...", "from Orvale on ...").
struct CompareHeader {
  std::string userName;
  std::string dateText;
};

enum class CompareOutcome {
  Results,     // the lists are the comparison's; clipboard text made
  NoResults,   // "No ligands identified" shown, lists cleared
  Cancelled,   // cancelled during the run, lists cleared
  SameMetals,  // "The metals must be different ! Try again ..." shown, nothing run
  Failed,      // an index could not be opened (message shown)
};

struct CompareResult {
  CompareOutcome outcome = CompareOutcome::Failed;
  int count = 0;                    // results found
  std::vector<std::string> output;  // in finding order (HIGHER) or descending sort key (ratios)
  std::vector<std::string> header;  // the five header lines
  std::string clipboard;            // lines ended by CR LF
  std::string status;               // the last status text
  bool editorOffered = true;        // output + header lines <= 100: the text editor question
  bool detailsMediumSet = false;    // HIGHER: the details medium was set
};

// Runs the comparison on the query state's database (full edition: the
// index "indexlmr.nsx", mini edition "index_lm.nsx"; ratios "index_rl.nsx"
// and the reference index "IndShRef.nsx"). A non-empty ligand list restricts
// the run to its ligands. After every record the dialogs' yieldToUi() is
// called and `stop` is tested. On Results the experiment, ligand, metal and
// (ratios) reference lists hold the comparison's entries with their summary
// texts, and (HIGHER) the details specification holds the medium; the caller
// refreshes the main window and shows the new list.
CompareResult runComparison(QueryState& q, const CompareChoices& choices, const CompareHeader& header,
                            CompareStop& stop, CompareProgress& progress, platform::Dialogs& dialogs);

// The five header lines.
std::vector<std::string> headerLines(const CompareChoices& c, const CompareHeader& header, std::string_view status);
// The clipboard text of header and output lines (output in final order; the
// ratio lines still carrying their 11-character sort key).
std::string clipboardText(CompareOutput output, const std::vector<std::string>& header,
                          const std::vector<std::string>& lines);

// The question after a run (adapted to this desktop: the text editor rather
// than Notepad, a word processor rather than WordPad).
std::string editorQuestion(bool textEditor);

// The metal names of the metal table, trimmed, in record order (MetList1, MetList2).
std::vector<std::string> metalNames(db::Database& database, int metalCount);

// ---- before the window opens --------------------------------------------------------

inline constexpr std::string_view kKeepLigandsClearOthersQuestion =
    "Keep ligand list but clear all others ? Confirm by clicking Yes now ...";
inline constexpr std::string_view kClearAllQuestion =
    "Clear experiment list and all specifications ? Confirm by clicking Yes now ...";
inline constexpr std::string_view kKeptLigandsText =
    "OK - cleared all other lists, but using ligand list to control metal comparisons";
inline constexpr std::string_view kNoComparisonSpecificationsText =
    "No metal comparisons while you have specifications active !";
inline constexpr std::string_view kNoComparisonListText =
    "No metal comparisons while you have an experiment list active !";
inline constexpr std::string_view kKeepLigandsQuestion =
    "Keep ligand list, to control metal comparisons? Confirm by clicking Yes now ...";
inline constexpr std::string_view kNotWhileSpecificationsText = "Not while you have specifications active !";
inline constexpr std::string_view kNotWhileListText = "Not while you have an experiment list active !";

enum class CompareStart {
  Refused,      // the user kept what exists
  Open,         // nothing needed clearing
  KeptLigands,  // everything but the ligand list was cleared (or only the experiment list existed)
  ClearedAll,   // every specification and the experiment list were cleared
};
// "Compare Constants ForTwo Metals": the comparison runs on an empty
// experiment list with at most a ligand list; asks what to clear when more
// exists and clears it without further questions.
CompareStart prepareComparison(QueryState& q, platform::Dialogs& dialogs);

}  // namespace talvex::calc
