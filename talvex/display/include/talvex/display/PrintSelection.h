// The print control's rules that need no window: the selection of list
// positions typed as ranges ("-5, 6-8, 11, 15 -"), its reading into ranges,
// the questions asked before printing and the header texts of the printed list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Tables.h"

namespace talvex::display {

// One range of list positions, first .. last (1-based, both included).
struct PrintRange {
  int first = 1, last = 0;
  bool operator==(const PrintRange&) const = default;
};

// The hint beside the selection box.
inline constexpr const char* kPrintSelectionHint =
    "Enter your selection of experiments from the list as e.g.  -5, 6-8, 11, 15 -";
// "All Experiments in List (1 - " + length + ")"
std::string allExperimentsCaption(int length);

// A selection counts as typed when its trimmed text is not empty.
bool selectionTyped(std::string_view typed);
// The selection as used: trimmed, with every blank removed.
std::string cleanSelection(std::string_view typed);
// A cleaned selection with its open ends closed: a leading "," is dropped, a
// leading "-" gets "1" in front, a trailing "," is dropped and a trailing "-"
// gets the list length appended ("-5,6-8,11,15-" -> "1-5,6-8,11,15-40").
std::string normaliseSelection(std::string_view selection, int length);

// The ranges a normalised selection names, in the order typed. Items are
// separated by ","; an item is a position "n" or a range "n-m". Numbers are
// read from their leading digits (an item without any reads as 0), a position
// or range start below 1 counts as 1, and a range end beyond the list is cut
// to its length. Nothing beyond the list is ever named: an item whose
// position, or range start, lies beyond the length is passed over, as is an
// item whose end lies before its start ("5-1") and an empty item between two
// commas; the items after it are still read.
std::vector<PrintRange> selectionRanges(std::string_view normalised, int length);

// The first two header texts of the printed list (the third is the version line).
struct PrintHeaderTexts {
  std::string first, second;
};
// A selection: "Selected experiments printed for " + user, " (selection = " +
// selection + ") from Orvale on " + date. All experiments: "Experiment list
// printed for " + user, "    from Orvale on " + date. The mini edition says
// "Mini-Orvale".
PrintHeaderTexts printHeaderTexts(db::Edition edition, std::string_view userName, std::string_view dateText,
                                  const std::string* selection);

// The questions before a print job.
std::string bothChoicesQuestion(std::string_view selection);
std::string largeJobQuestion(int length);
// Told when the selection names no position of the list.
std::string emptySelectionMessage(std::string_view selection, int length);
// All experiments of a list of `length` ask first when there are `capacity`
// (the display capacity, 100) or more.
bool asksLargeJob(int length, int capacity);

// What "OK" of the print control decides before anything is printed.
struct PrintRequest {
  bool selectedChosen = false;  // "Selected Experiments" rather than "All Experiments in List"
  std::string typed;            // the selection box's text
  int length = 0;               // of the experiment list
  int capacity = 100;           // the display capacity
  db::Edition edition = db::Edition::Full;
  std::string userName, dateText;
};
enum class PrintOutcome {
  Print,            // print `ranges`
  NoList,           // "No experiment list"
  Declined,         // the large job was declined
  NothingSelected,  // the selection names no position of the list (told)
};
struct PrintPlan {
  PrintOutcome outcome = PrintOutcome::Print;
  bool selection = false;
  std::string selectionText;  // cleaned, as the header shows it
  std::vector<PrintRange> ranges;
  PrintHeaderTexts headers;
};
// Asks the questions (a typed selection with "All Experiments in List"
// chosen; a large job of all experiments) and reads the selection into the
// ranges to print, telling the user through `dialogs` when there is nothing to
// print.
PrintPlan planPrintJob(const PrintRequest& request, platform::Dialogs& dialogs);

}  // namespace talvex::display
