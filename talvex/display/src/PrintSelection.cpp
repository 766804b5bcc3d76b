/*
 * Turns the print dialog's choices into a PrintPlan: whether a list exists, whether a typed
 * selection or the whole list is printed, the position ranges and the two header lines.
 * cleanSelection strips the typed text of control characters and blanks, normaliseSelection fills
 * its open ends, and selectionRanges splits it into ranges within the list. planPrintJob asks
 * through platform::Dialogs when "all" is chosen but a selection is typed, and before a whole-list
 * job at or above capacity. Its outcome records where it stopped, and the headers are filled only
 * when it did not.
 */
#include "talvex/display/PrintSelection.h"

#include <algorithm>

#include "textkit/Text.h"

namespace talvex::display {

namespace {

// The whole number its leading digits make (0 without any); a number too
// large for a list position reads as a large one.
int leadingNumber(std::string_view text) {
  // The long long accumulator and the cap keep huge inputs from overflowing: "99999999999" reads
  // as 1000000000, which lies beyond any list and so gets dropped or clamped.
  constexpr int kLarge = 1'000'000'000;
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > kLarge) return kLarge;
  }
  return static_cast<int>(n);
}

}  // namespace

std::string allExperimentsCaption(int length) { return "All Experiments in List (1 - " + std::to_string(length) + ")"; }

bool selectionTyped(std::string_view typed) { return !textkit::trimIf(typed, textkit::isControlOrBlank).empty(); }

// Every control character and blank is dropped, inner ones too: " 1 - 5, 9" becomes "1-5,9".
std::string cleanSelection(std::string_view typed) {
  std::string clean;
  for (const char c : textkit::trimIf(typed, textkit::isControlOrBlank))
    if (!textkit::isControlOrBlank(c)) clean += c;
  return clean;
}

// Only one comma or dash is handled at each end: with length 50, ",-10,20-," becomes "1-10,20-50".
std::string normaliseSelection(std::string_view selection, int length) {
  std::string s(selection);
  if (!s.empty() && s.front() == ',') s.erase(0, 1);
  if (!s.empty() && s.front() == '-') s.insert(0, "1");
  if (!s.empty() && s.back() == ',') s.pop_back();
  if (!s.empty() && s.back() == '-') s += std::to_string(length);
  return s;
}

// Ranges keep their typed order and overlaps are not merged. With length 20, "0,5-3,15-99,30"
// gives {1,1} and {15,20}: 0 is raised to 1, 5-3 is reversed, 99 is capped and 30 lies beyond the
// list.
std::vector<PrintRange> selectionRanges(std::string_view normalised, int length) {
  std::vector<PrintRange> ranges;
  std::string_view rest = normalised;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (item.empty()) continue;  // two commas in a row
    PrintRange range;
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      // An item with no leading digits reads 0 and so selects position 1.
      range.first = range.last = std::max(leadingNumber(item), 1);
    } else {
      range.first = std::max(leadingNumber(item.substr(0, dash)), 1);
      // An open end inside the selection ("5-,9") runs to the list's end, as
      // an open end at its end does.
      const std::string_view end = item.substr(dash + 1);
      range.last = std::min(end.empty() ? length : leadingNumber(end), length);
    }
    // Items starting past the list, or ending before they start after capping, are dropped
    // silently.
    if (range.first > length || range.last < range.first) continue;
    ranges.push_back(range);
  }
  return ranges;
}

PrintHeaderTexts printHeaderTexts(db::Edition edition, std::string_view userName, std::string_view dateText,
                                  const std::string* selection) {
  const bool full = edition == db::Edition::Full;
  PrintHeaderTexts texts;
  if (selection) {
    texts.first = "Selected experiments printed for " + std::string(userName);
    texts.second =
        " (selection = " + *selection + (full ? ") from Orvale on " : ") from Mini-Orvale on ") + std::string(dateText);
  } else {
    texts.first = "Experiment list printed for " + std::string(userName);
    texts.second = (full ? "    from Orvale on " : "    from Mini-Orvale on ") + std::string(dateText);
  }
  return texts;
}

std::string bothChoicesQuestion(std::string_view selection) {
  return "You have selected 'all experiments' as well as entering a selection\r\n"
         "Do you want to print only your selected experiments (" +
         std::string(selection) +
         ") ?\r\n"
         " Click Yes now to confirm (or click No to print all experiments in the list)";
}

std::string largeJobQuestion(int length) {
  return "Sure you want to print " + std::to_string(length) + " experiments ? Confirm by clicking Yes now ...";
}

std::string emptySelectionMessage(std::string_view selection, int length) {
  return "Your selection (" + std::string(selection) + ") names no experiment of the list (1 - " +
         std::to_string(length) + "): nothing is printed";
}

bool asksLargeJob(int length, int capacity) { return length >= capacity; }

PrintPlan planPrintJob(const PrintRequest& request, platform::Dialogs& dialogs) {
  PrintPlan plan;
  // An empty list informs the user and stops before the selection is looked at.
  if (request.length <= 0) {
    dialogs.inform("No experiment list");
    plan.outcome = PrintOutcome::NoList;
    return plan;
  }
  plan.selectionText = cleanSelection(request.typed);
  plan.selection = request.selectedChosen;
  // A selection typed without choosing it is used only if the user confirms; declining falls back
  // to the whole list.
  if (!plan.selection && !plan.selectionText.empty())
    plan.selection = dialogs.confirm(bothChoicesQuestion(plan.selectionText));
  if (plan.selection) {
    plan.ranges = selectionRanges(normaliseSelection(plan.selectionText, request.length), request.length);
    // A selection that names no position informs the user and prints nothing.
    if (plan.ranges.empty()) {
      dialogs.inform(emptySelectionMessage(plan.selectionText, request.length));
      plan.outcome = PrintOutcome::NothingSelected;
      return plan;
    }
  } else {
    // The typed text is discarded when the whole list prints, so the plan's selection text is
    // empty.
    plan.selectionText.clear();
    if (asksLargeJob(request.length, request.capacity) && !dialogs.confirm(largeJobQuestion(request.length))) {
      plan.outcome = PrintOutcome::Declined;
      return plan;
    }
    plan.ranges = {{1, request.length}};
  }
  // Only a plan that reached this point gets header texts; the selection header is chosen by
  // passing the selection text.
  plan.headers = printHeaderTexts(request.edition, request.userName, request.dateText,
                                  plan.selection ? &plan.selectionText : nullptr);
  return plan;
}

}  // namespace talvex::display
