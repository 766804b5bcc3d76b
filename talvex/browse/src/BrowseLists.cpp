/*
 * Turns a choice in the grid's popup menu into changes of the query state. addToList adds a
 * browsed record to the list of its kind with QuietMode on, then reports what happened.
 * seeConstants either saves a lone list of the same kind or clears every specification after the
 * user agrees, then adds the record alone and runs the matcher. restoreSavedList undoes this when
 * the condensed display closes. A metal's table record is one above its list number, so each path
 * converts between the two.
 */
#include "talvex/browse/BrowseLists.h"

#include <string>

#include "talvex/match/Prf_Code.h"
#include "talvex/spec/Specifications.h"

namespace talvex::browse {

namespace {

using spec::ListKind;

// The whole line when it is shorter than 100 characters, else its first 100.
std::string first100(const std::string& line) { return line.substr(0, std::min<std::size_t>(line.size(), 100)); }

// Metal list numbers count from 0 and metal table records from 1: record 5 is metal number 4.
std::int32_t numberOf(ListKind k, std::int32_t record) { return k == ListKind::Metal ? record - 1 : record; }

bool addRecord(QueryState& q, ListKind k, std::int32_t record, platform::Dialogs& dialogs) {
  switch (k) {
    case ListKind::Ligand: return spec::addLigandRecord(q, *q.database, record, dialogs);
    case ListKind::Metal: return spec::addMetalRecord(q, *q.database, record - 1);
    case ListKind::Reference: return spec::addReferenceRecord(q, *q.database, record, dialogs);
  }
  return false;
}

// Widths of a saved list's entries: ligands 4, metals 2, references 5.
int savedWidth(ListKind k) { return k == ListKind::Ligand ? 4 : k == ListKind::Metal ? 2 : 5; }

// Pads with leading spaces and never cuts: 7 at width 4 gives "   7", while 123456 at width 5
// stays "123456".
std::string rightJustified(std::int32_t n, int width) {
  std::string s = std::to_string(n);
  return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), ' ') + s : s;
}

}  // namespace

std::optional<ListKind> listKindOf(BrowseKind kind, int order) {
  if (kind == BrowseKind::Ligands) return ListKind::Ligand;
  if (kind == BrowseKind::Metals) return ListKind::Metal;
  if (kind == BrowseKind::References && order != 3) return ListKind::Reference;
  return std::nullopt;
}

bool addToList(QueryState& q, BrowseKind kind, int order, std::int32_t record, platform::Dialogs& dialogs,
               AddMessages messages) {
  const auto k = listKindOf(kind, order);
  // Experiments, authors and the publications order have no list, and nothing can be added without
  // a database.
  if (!k || !q.database) return false;
  auto& list = q.list(*k);
  const int c0 = list.count();
  const bool wasQuiet = q.QuietMode;
  // QuietMode is on only for the add and then goes back to what it was before, even if it was
  // already on.
  q.QuietMode = true;
  const bool added = addRecord(q, *k, record, dialogs);
  q.QuietMode = wasQuiet;
  if (added) q.AllEmpty = false;
  if (messages == AddMessages::None) return added;

  const std::int32_t number = numberOf(*k, record);
  // find() gives 0 when the number is not in the list, and then the line stays empty.
  const int at = list.find(number);
  const std::string line = at ? list.line(at) : std::string();
  const std::string noun = list.noun();
  if (added) {
    if (*k == ListKind::Metal) {
      dialogs.inform("   Added " + line + " to metal list", platform::Severity::Information);
    } else {
      dialogs.inform("   Added \r\n" + first100(line) + "\r\n to " + noun + " list", platform::Severity::Information);
    }
    // The summary gains "browse" only once: nothing when it already says "browse", "& browse" when
    // the list had entries before this add, and plain "browse" when it was empty.
    const std::string suffix = list.summaryText.find("browse") != std::string::npos ? ""
                               : c0 > 0                                             ? "  & browse,  "
                                                                                    : "  browse,  ";
    spec::summarizeSearch(q, *k, c0, suffix, dialogs);
  } else if (at) {
    if (*k == ListKind::Metal) {
      dialogs.inform("   The metal " + line + " is already in the metal list", platform::Severity::Information);
    } else {
      dialogs.inform("   This " + noun + " \r\n" + first100(line) + "\r\n is already in the " + noun + " list",
                     platform::Severity::Information);
    }
  } else if (list.full()) {
    dialogs.inform(*k == ListKind::Ligand  ? spec::kLigandListFullText
                   : *k == ListKind::Metal ? spec::kMetalListFullText
                                           : spec::kReferenceListFullText,
                   platform::Severity::Information);
  } else {
    // The full edition lists only ligands that some experiment cites.
    dialogs.inform("   This ligand is cited by no experiment - it cannot be added to the ligand list",
                   platform::Severity::Information);
  }
  return added;
}

SeeConstantsResult seeConstants(QueryState& q, BrowseKind kind, int order, std::int32_t record,
                                platform::Dialogs& dialogs, std::optional<SavedList>& saved) {
  saved.reset();
  const auto k = listKindOf(kind, order);
  if (!k || !q.database) return SeeConstantsResult::Cancelled;
  // Nothing is cleared or saved when no specification is set and there is no experiment list.
  if (!q.AllEmpty || !q.experiments.empty()) {
    // A non-empty list of this kind with empty details and no other list is saved without asking;
    // any other specification needs the user's Yes.
    bool onlyThisList = !q.list(*k).empty() && q.details.empty;
    for (auto other : {ListKind::Ligand, ListKind::Metal, ListKind::Reference}) {
      if (other != *k && !q.list(other).empty()) onlyThisList = false;
    }
    if (onlyThisList) {
      SavedList s;
      s.kind = *k;
      s.entries = q.list(*k).entries();
      // For ligand entries 12 and 345 the text is "2" then "  12" then " 345", which gives "2  12
      // 345".
      s.text = std::to_string(s.entries.size());
      for (auto n : s.entries) s.text += rightJustified(n, savedWidth(*k));
      s.specText = q.list(*k).SpecText;
      s.summaryText = q.list(*k).summaryText;
      saved = std::move(s);
    } else if (!dialogs.confirm(kSeeConstantsQuestion)) {
      return SeeConstantsResult::Cancelled;
    }
    const bool noConfirm = q.NoConfirm;
    // NoConfirm is set for the clearing and put back after it, because the user has already agreed
    // or the list was saved.
    q.NoConfirm = true;
    (void)spec::clearAllSpecifications(q, dialogs);
    q.NoConfirm = noConfirm;
    match::discardExperimentList(q);
  }
  // The record is added with no messages, so the only thing the user is told is the matcher's
  // outcome.
  addToList(q, kind, order, record, dialogs, AddMessages::None);
  q.updateAllEmpty();
  (void)match::runMatcher(q, dialogs);
  if (!q.experiments.empty()) return SeeConstantsResult::Matched;
  dialogs.inform(std::string("There are no constants for this ") + q.list(*k).noun(), platform::Severity::Information);
  return SeeConstantsResult::NoConstants;
}

void restoreSavedList(QueryState& q, ListKind kind, const std::optional<SavedList>& saved, platform::Dialogs& dialogs) {
  // The list is emptied first, so a list saved for another kind, or none at all, leaves this kind
  // empty.
  spec::clearListSilently(q, kind);
  if (saved && saved->kind == kind) {
    const bool quiet = q.QuietMode;
    q.QuietMode = true;
    // Saved metal numbers go back to table records by adding 1.
    for (auto n : saved->entries) addRecord(q, kind, kind == ListKind::Metal ? n + 1 : n, dialogs);
    q.QuietMode = quiet;
    // The list is the one it was: its summary says so again, not "... is empty".
    auto& list = q.list(kind);
    list.SpecText = saved->specText;
    list.summaryText = saved->summaryText;
  }
  q.updateAllEmpty();
  match::discardExperimentList(q);
}

}  // namespace talvex::browse
