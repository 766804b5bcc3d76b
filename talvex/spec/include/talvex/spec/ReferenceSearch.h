// The page "Specify References" of the full edition without its widgets: the
// four boxes and the matching method as the window holds them, the boxes' key
// rules, the year-range normalisation, the reference search with its passes
// and fall-backs, and the "Author Matching" window's list and buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/spec/PageKeys.h"
#include "talvex/spec/Specifications.h"

namespace talvex::spec {

// The page's "Method of Matching" (RMatchMethod) is a MatchMethod.

// The years the database spans: OldestYear .. NewestYear.
struct YearSpan {
  int oldest = 0;
  int newest = 0;
};

// The page's controls as the window holds them.
struct ReferencePage {
  std::string journal;   // sJournl
  std::string author;    // sAuthor
  std::string shortRef;  // sShRef
  std::string yearText;  // sYearRng
  MatchMethod method = MatchMethod::None;
};

// ---- entry rules ---------------------------------------------------------------

enum class ReferenceBox { Journal, Author, ShortRef, YearRange };

// The key filter of a box: key typed at the end of boxText. Returns the
// character the box takes (a short reference's letters changed to their
// case), or nothing when the key is refused. Backspace, Enter and Escape are
// always taken; the window empties the box on Escape and moves on on Enter.
std::optional<char> referenceBoxKey(ReferenceBox box, std::string_view boxText, char key);

// ---- year range ----------------------------------------------------------------

// A year text read: the range (inactive means the whole span), the text the
// box shows afterwards, and whether it was refused as too short.
struct YearRangeReading {
  YearRange range;
  bool invalid = false;  // "Year Entry Invalid - clearing year range"
};

// Reads a year text ("1990", "1990-94", "1990~5", "1990+-5", "-1960",
// "1995-", "1990 1994", "19901994") within the span.
YearRangeReading readYearRange(std::string_view text, YearSpan span);

// sYearRngExit: normalises the box text into s.yearRange and rewrites the
// box, with the invalid-entry message; sets the reference ListChanged flag
// when the list is not empty and the range no longer covers the whole span.
void yearRangeLeft(Specifications& s, ReferencePage& page, YearSpan span, platform::Dialogs& dialogs);

// ---- the author window ---------------------------------------------------------

// "Author Matching": the authors a search offered (AuthList), their
// highlights, and what the window tells the search when it closes.
struct AuthorsWindowState {
  std::vector<std::string> lines;     // AuthList
  std::vector<std::int32_t> records;  // the author record of each line
  std::vector<char> highlighted;      // parallel to lines
  bool open = false;                  // shown (modally) by the search
  bool authorsAccepted = false;       // references of the listed authors were taken
  bool noAuthorFound = false;         // the search offered none, or Accept found an empty list
  int yearLow = 0, yearHigh = 0;      // the year range of the search that filled the list

  int count() const { return static_cast<int>(lines.size()); }
  int highlightedCount() const;
  void offer(std::int32_t record, std::string line);
  void highlightAll();
  void highlightNone();
  void invertHighlights();
  // Closing always empties the list.
  void close();
};

// The line offered for an author record: AUTH_NAM as stored + " (n references
// : from earliest to latest)" or " (1 reference : ref)".
std::string authorLine(std::string_view authName, int count, std::string_view first, std::string_view second);

// The modal window as the search shows it; returns when it is closed.
struct AuthorsWindow {
  virtual void showModal(AuthorsWindowState& state) = 0;
  virtual ~AuthorsWindow() = default;
};

// "Reject non-Highlighted Authors". True when the window closed.
bool rejectNonHighlightedAuthors(Specifications& s, AuthorsWindowState& w, platform::Dialogs& dialogs);
// "Accept": enters the references of the listed authors that lie in the year
// range and closes the window.
void acceptAuthors(Specifications& s, db::Database& database, AuthorsWindowState& w, platform::Dialogs& dialogs);

// ---- the search ----------------------------------------------------------------

enum class ReferenceSearchOutcome {
  NothingToMatch,  // one of the two messages of an empty specification
  Refused,         // short reference with an author, or a year range too wide alone
  Failed,          // an index file could not be opened (its message shown)
  Searched,
};

struct ReferenceSearchResult {
  ReferenceSearchOutcome outcome = ReferenceSearchOutcome::Searched;
  int added = 0;
};

// "Search" (RefDoNewClick). Reads and rewrites the page's boxes and method,
// fills the reference list, and shows the author window through `authors`.
[[nodiscard]] ReferenceSearchResult searchReferences(Specifications& s, db::Database& database, YearSpan span,
                                                     ReferencePage& page, AuthorsWindowState& authorsState,
                                                     AuthorsWindow& authors, platform::Dialogs& dialogs);

// RQuit_BtnClick.
inline void abortReferenceSearch(Specifications& s) { s.AbortRequested = true; }

// "Clear Reference Specification": no method, empty boxes and author list,
// then the list cleared with confirmation. True when the list was cleared.
bool clearReferenceSpecification(Specifications& s, ReferencePage& page, AuthorsWindowState& authorsState,
                                 platform::Dialogs& dialogs);

// Which of the page's buttons are enabled.
struct ReferenceButtons {
  bool listButtons = false;         // the list buttons of the list box
  bool clearSpecification = false;  // "Clear Reference Specification"
};
ReferenceButtons referenceButtons(const Specifications& s, const ReferencePage& page);

// Message texts.
inline constexpr const char* kYearEntryInvalidText = "Year Entry Invalid - clearing year range";
inline constexpr const char* kNoReferenceSpecText = "No reference specification to match !";
inline constexpr const char* kShortRefAloneText = "A short reference alone must have at least a 4-digit year number";
inline constexpr const char* kNoReferenceMethodText =
    "You had not selected a method for matching - the Start button has been set for you (that way you get most "
    "chance of a quick match)";
inline constexpr const char* kShortRefIgnoresYearsText =
    "You have entered a short reference - the year range will be ignored";
inline constexpr const char* kJournalExactBangText =
    "You cannot do an exact search in the journal field of the reference file !";
inline constexpr const char* kOnlyJournalAtStartText = "Only the journal will be matched at the start";
inline constexpr const char* kYearRangeTooWideText =
    "Searching on year range alone is only allowed for 5 years maximum";
inline constexpr const char* kNoYearRangeReferencesText = "No references found for this year range";
inline constexpr const char* kRejectAllAuthorsQuestion =
    "No authors highlighted - do you really want to clear the author list ? Confirm by clicking Yes now ...";
inline constexpr const char* kRejectOthersQuestion =
    "You have highlighted some authors, but you have not rejected the others - do you want to reject them after "
    "all ? Confirm by clicking Yes now (or click No to accept the entire list)";

}  // namespace talvex::spec
