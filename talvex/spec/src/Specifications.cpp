/*
 * Keeps the search specifications: three lists of ligands, metals and references, a details part,
 * and flags such as AllEmpty, busy, NoConfirm and QuietMode. The adding functions read database
 * records and append a line to the matching list. Unless QuietMode is set, they then rewrite that
 * list's summaryText as a running "(found n)" count and yield to the UI. The list operations
 * return false while busy and ask through Dialogs before clearing unless NoConfirm is set. They
 * then recompute AllEmpty and tell the window through afterUserChange. summarizeSearch closes a
 * search: it reports when nothing was added or the list is full, extends SpecText and writes the
 * final summary.
 */
#include "textkit/Text.h"
#include "talvex/spec/Specifications.h"

#include <charconv>

#include "talvex/spec/CleanText.h"

namespace talvex::spec {

namespace {

// The text begins with a space, and the noun is singular only for a count of 1: two entries give "
// 2 selected " followed by nouns().
std::string selectedText(const SpecificationList& l) {
  return " " + std::to_string(l.count()) + " selected " + (l.count() == 1 ? l.noun() : l.nouns());
}

// This is the shared tail of a user change to a list; the window is optional and is skipped when
// null.
void afterUserChange(Specifications& s, ListKind k) {
  s.updateAllEmpty();
  s.listChangedByUser(k);
  if (s.window) s.window->updateListButtons(k);
}

}  // namespace

// Ligand, and any value outside the three named kinds, falls through to the ligand list.
SpecificationList& Specifications::list(ListKind k) {
  switch (k) {
    case ListKind::Metal: return metals;
    case ListKind::Reference: return references;
    case ListKind::Ligand: break;
  }
  return ligands;
}

// Reuses the non-const lookup; nothing is modified through the cast.
const SpecificationList& Specifications::list(ListKind k) const { return const_cast<Specifications*>(this)->list(k); }

void Specifications::updateAllEmpty() {
  // True only when all three lists and the details part are empty; details.empty is read as a
  // field, not called.
  AllEmpty = ligands.empty() && metals.empty() && references.empty() && details.empty;
}

// Returns to the start state without asking or telling the window; the change flags end false,
// unlike clearDetails, which marks details as changed.
void Specifications::resetAll() {
  for (ListKind k : {ListKind::Ligand, ListKind::Metal, ListKind::Reference}) {
    SpecificationList& l = list(k);
    l.clear();
    l.ListChanged = false;
    l.SavedListChanged = false;
    l.summaryText.clear();
  }
  details.reset();
  details.ListChanged = false;
  AnyMetalIon = false;
  yearRange = YearRange{};
  NoConfirm = QuietMode = AbortRequested = false;
  updateAllEmpty();
}

// ---- adding -----------------------------------------------------------------

bool addFoundLigand(Specifications& s, FoundLigand ligand, platform::Dialogs& dialogs) {
  // A ligand counts as cited when countH + countO is nonzero.
  const bool cited = ligand.countH + ligand.countO != 0;
  // The Full edition takes only cited ligands; the Mini edition takes all of them and highlights
  // the cited ones.
  if (s.edition == db::Edition::Full && !cited) return false;
  const bool highlight = s.edition == db::Edition::Mini && cited;
  // Any result other than Added leaves the summary untouched and returns false.
  if (s.ligands.add(std::move(ligand.line), ligand.record, highlight) != SpecificationList::AddResult::Added)
    return false;
  if (!s.QuietMode) {
    // " (found n)" after the text, or the count of the one there rewritten.
    std::string& memo = s.ligands.summaryText;
    char count[16];
    // The view spans only the digits that to_chars wrote into the local buffer.
    const std::string_view n(
        count, static_cast<std::size_t>(std::to_chars(count, count + sizeof count, s.ligands.count()).ptr - count));
    if (const auto p = memo.find("(found"); p != std::string::npos) {
      // Example: "Ligands for X (found 3)" is cut to "Ligands for X (found " and ends as "(found
      // 4)"; anything after the old count is dropped.
      if (const auto q = memo.find("(found ", p); q != std::string::npos) {
        memo.resize(q + 7);
      } else {
        // A bare "(found" without the following space is cut away and rebuilt.
        memo.resize(p);
        memo += "(found ";
      }
    } else {
      memo += " (found ";
    }
    memo += n;
    memo += ')';
    dialogs.yieldToUi();
  }
  return true;
}

bool addLigandRecord(Specifications& s, db::Database& database, std::int32_t record, platform::Dialogs& dialogs) {
  xbase::Table& t = database.ligands;
  // A record that cannot be reached adds nothing and returns false.
  if (!t.go(record)) return false;
  FoundLigand f;
  f.record = record;
  f.line = LigandLine(t.field("CAS_NO"), t.field("EMPFORM"), t.field("SH_NAME"), t.field("FULL_NAME"));
  // COUNT_H and COUNT_O only decide citing in addFoundLigand.
  f.countH = readWholeNumber(t.field("COUNT_H"));
  f.countO = readWholeNumber(t.field("COUNT_O"));
  return addFoundLigand(s, std::move(f), dialogs);
}

bool addMetal(Specifications& s, std::int32_t metalNumber, std::string_view mform) {
  return s.metals.add(MetalLine(mform), metalNumber) == SpecificationList::AddResult::Added;
}

bool addMetalRecord(Specifications& s, db::Database& database, std::int32_t metalNumber) {
  // Metal numbers are 0-based and table records 1-based, so metal 0 is read from record 1;
  // negative numbers are refused before the move.
  if (metalNumber < 0 || !database.metals.go(metalNumber + 1)) return false;
  return addMetal(s, metalNumber, database.metals.field("MFORM"));
}

bool addReference(Specifications& s, std::int32_t record, std::string line, platform::Dialogs& dialogs) {
  if (s.references.add(std::move(line), record) != SpecificationList::AddResult::Added) return false;
  if (!s.QuietMode) {
    // From one find to the next only the count changes: written over the
    // last one when it has as many digits.
    constexpr std::string_view kFound = "Reference specification is being matched (found ";
    std::string& memo = s.references.summaryText;
    const int found = s.references.count();
    std::size_t digits = 1;
    // A count of 0 still takes one digit.
    for (int rest = found; rest >= 10; rest /= 10) ++digits;
    // The memo must be exactly the prefix, the new count's digits and ')'. Going from "(found 11)"
    // to 12 passes, and only "12" is written; going from 9 to 10 fails the size test and rebuilds
    // the memo.
    if (memo.size() == kFound.size() + digits + 1 && memo.back() == ')' &&
        std::string_view(memo).substr(0, kFound.size()) == kFound) {
      (void)std::to_chars(memo.data() + kFound.size(), memo.data() + kFound.size() + digits, found);
    } else {
      char count[16];
      // Any other memo, such as a summary from an earlier search, is replaced entirely.
      memo.assign(kFound);
      memo.append(count, std::to_chars(count, count + sizeof count, found).ptr);
      memo += ')';
    }
    dialogs.yieldToUi();
  }
  return true;
}

std::string referenceLineOf(db::Database& database, std::int32_t record) {
  xbase::Table& t = database.references;
  // An unreachable record gives an empty line.
  if (!t.go(record)) return {};
  return ReferenceLine(t.field("SHRFYR"), t.field("SHRFIN"), t.field("JOURNL"), t.field("AUTHOR"));
}

bool addReferenceRecord(Specifications& s, db::Database& database, std::int32_t record, platform::Dialogs& dialogs) {
  // Checked here as well, so a missing record returns false instead of adding an empty reference
  // line.
  if (!database.references.go(record)) return false;
  return addReference(s, record, referenceLineOf(database, record), dialogs);
}

// ---- list operations ---------------------------------------------------------

bool rejectNonHighlighted(Specifications& s, ListKind k, platform::Dialogs& dialogs) {
  SpecificationList& l = s.list(k);
  // Busy and empty lists are refused without a question.
  if (s.busy || l.empty()) return false;
  const int highlighted = l.highlightedCount();
  // With nothing highlighted the operation empties the list, so the user must confirm first.
  if (highlighted == 0) {
    const std::string q = std::string("No ") + l.nouns() + " highlighted - do you really want to clear the " +
                          l.noun() + " list ? Confirm by clicking Yes now ...";
    if (!dialogs.confirm(q)) return false;
  }
  // When every entry is highlighted nothing would be rejected; the highlights are removed and
  // false is returned, so no change is reported.
  if (highlighted == l.count()) {
    l.highlightNone();
    return false;
  }
  l.keepHighlighted();
  // SpecText is replaced, not extended: keeping 2 of 5 gives " 2 selected " plus the plural noun,
  // and a summary of "List contains" followed by that text.
  l.SpecText = selectedText(l);
  l.summaryText = "List contains" + l.SpecText;
  afterUserChange(s, k);
  return true;
}

// Does not ask, set summaryText or report a user change; clearListByUser adds those steps.
void clearListSilently(Specifications& s, ListKind k) {
  s.list(k).clear();
  // Clearing metals also drops AnyMetalIon; the other kinds leave it as it is.
  if (k == ListKind::Metal) s.AnyMetalIon = false;
  s.updateAllEmpty();
  if (s.window) s.window->listCleared(k);
}

bool clearListByUser(Specifications& s, ListKind k, platform::Dialogs& dialogs) {
  SpecificationList& l = s.list(k);
  if (s.busy) return false;
  // An empty list or NoConfirm skips the question; otherwise the list's page is brought up before
  // the question is asked.
  if (!s.NoConfirm && !l.empty()) {
    if (s.window) s.window->showPage(k);
    const std::string q = std::string("Clear ") + l.noun() + " list ? Confirm by clicking Yes now ...";
    if (!dialogs.confirm(q)) return false;
  }
  clearListSilently(s, k);
  // Set after clearListSilently, which does not touch summaryText.
  l.summaryText.assign("The ").append(l.noun()).append(" list is empty");
  afterUserChange(s, k);
  if (k == ListKind::Ligand && s.window) s.window->hideFullDetailsLabel();
  if (s.window) s.window->showPage(k);
  return true;
}

bool clearSpecification(Specifications& s, ListKind k, platform::Dialogs& dialogs) {
  if (s.busy) return false;
  // These resets happen before clearListByUser asks, so they stay reset even when the user
  // declines.
  if (k == ListKind::Metal) s.AnyMetalIon = false;
  if (k == ListKind::Reference) s.yearRange = YearRange{};
  return clearListByUser(s, k, dialogs);
}

bool highlightAll(Specifications& s, ListKind k) {
  if (s.busy) return false;
  s.list(k).highlightAll();
  if (s.window) s.window->showPage(k);
  return true;
}

bool highlightNone(Specifications& s, ListKind k) {
  if (s.busy) return false;
  s.list(k).highlightNone();
  if (s.window) s.window->showPage(k);
  return true;
}

bool invertHighlights(Specifications& s, ListKind k) {
  if (s.busy) return false;
  s.list(k).invertHighlights();
  if (s.window) s.window->showPage(k);
  return true;
}

bool applyListOperation(Specifications& s, ListKind k, ListOperation operation, platform::Dialogs& dialogs) {
  switch (operation) {
    case ListOperation::HighlightAll: return highlightAll(s, k);
    case ListOperation::HighlightNone: return highlightNone(s, k);
    case ListOperation::InvertHighlights: return invertHighlights(s, k);
    case ListOperation::RejectNonHighlighted: return rejectNonHighlighted(s, k, dialogs);
    case ListOperation::ClearSpecification: return clearSpecification(s, k, dialogs);
  }
  // Reached only for a value outside the five operations.
  return false;
}

bool clearDetails(Specifications& s) {
  if (s.busy) return false;
  s.details.reset();
  // Marked as changed, unlike in resetAll, because the user cleared it.
  s.details.ListChanged = true;
  s.updateAllEmpty();
  s.detailsChangedByUser();
  return true;
}

bool clearAllSpecifications(Specifications& s, platform::Dialogs& dialogs) {
  if (s.busy) return false;
  if (!s.NoConfirm) {
    // An existing experiment list gets its own question. Otherwise the user is asked only when
    // some list, the metal-ion flag or the year range is set; with nothing set, nothing is asked.
    if (s.hasExperimentList()) {
      if (!dialogs.confirm("Do you really want to clear the experiment list and all the specifications ? "
                           "Confirm by clicking Yes now ..."))
        return false;
    } else if (!s.AllEmpty || s.AnyMetalIon || s.yearRange.active) {
      if (!dialogs.confirm("Do you really want to clear all the specifications ? Confirm by clicking Yes now ..."))
        return false;
    }
  }
  const bool wasSet = s.NoConfirm;
  // NoConfirm is forced on so the clears below do not ask again, then restored; their return
  // values are ignored.
  s.NoConfirm = true;
  clearDetails(s);
  clearSpecification(s, ListKind::Reference, dialogs);
  clearSpecification(s, ListKind::Metal, dialogs);
  clearSpecification(s, ListKind::Ligand, dialogs);
  s.cancelExperimentListSilently();
  s.NoConfirm = wasSet;
  return true;
}

void summarizeSearch(Specifications& s, ListKind k, int countBefore, std::string_view text,
                     platform::Dialogs& dialogs) {
  SpecificationList& l = s.list(k);
  const std::string_view t = text;
  const int count = l.count();
  // An unchanged count means nothing new was added; metals get one fixed message whatever
  // countBefore is.
  if (count == countBefore) {
    if (k == ListKind::Metal)
      dialogs.inform("No metals were added to the list");
    else if (countBefore > 0)
      dialogs.inform(std::string("No new ") + l.nouns() + " were added to the list for" + std::string(t) +
                     " (if any matched, they were already in the list)");
    else
      dialogs.inform(std::string("No ") + l.nouns() + " were added to the list for" + std::string(t));
  }
  // A non-blank metal SpecText gets "  & " before the new text, so successive metal searches are
  // joined.
  if (k == ListKind::Metal && !std::string(textkit::trimControlsAndBlanks(l.SpecText)).empty()) l.SpecText += "  & ";
  l.SpecText += t;
  // Fullness is reported even when entries were added.
  if (l.full()) {
    if (k == ListKind::Ligand)
      dialogs.inform(kLigandListFullText);
    else if (k == ListKind::Reference)
      dialogs.inform(kReferenceListFullText);
    else
      dialogs.inform(kMetalListFullText);
  }
  // Written over the progress text, in its room.
  std::string& memo = l.summaryText;
  memo.assign("List contains ");
  // Example: countBefore 1 and count 3 give "List contains 3 " plus nouns, " for", SpecText and "
  // (added 2)". A count of 1 after a nonzero countBefore gives "(added none)". A countBefore of 0
  // adds no bracket.
  if (count >= 2)
    memo.append(std::to_string(count)).append(" ").append(l.nouns());
  else if (count == 1)
    memo.append("1 ").append(l.noun());
  else
    memo.append("no ").append(l.nouns());
  memo.append(" for").append(l.SpecText);
  if (countBefore > 0) {
    if (count >= 2)
      memo.append(" (added ").append(std::to_string(count - countBefore)).append(")");
    else if (count == 1)
      memo += " (added none)";
  }
  // For ligands, SavedListChanged takes the value of ListChanged.
  if (k == ListKind::Ligand) l.SavedListChanged = l.ListChanged;
  // Only a changed count is reported as a user change; otherwise just the buttons are refreshed.
  if (count != countBefore)
    afterUserChange(s, k);
  else if (s.window)
    s.window->updateListButtons(k);
}

}  // namespace talvex::spec
