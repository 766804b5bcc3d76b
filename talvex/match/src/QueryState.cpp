/*
 * Binds a query state to one startup state and database, and lets edits to the ligand, metal,
 * reference or details specifications discard an experiment list that no longer fits them. attach
 * must come before the other calls, since it sets the edition and pointers they use and resets
 * years and summaries from the startup state.
 */
#include "talvex/match/QueryState.h"

#include <algorithm>

#include "talvex/match/Prf_Code.h"

namespace talvex {

namespace match {

bool ExperimentList::contains(std::int32_t record) const {
  return std::find(entries.begin(), entries.end(), record) != entries.end();
}

std::int32_t ExperimentList::entry(int position) const {
  // Positions are 1-based, so position 0, a negative position or one past count() yields 0 rather
  // than failing.
  return position >= 1 && position <= count() ? entries[static_cast<std::size_t>(position - 1)] : 0;
}

void ExperimentList::clear() {
  entries.clear();
  ListOrder = 0;
  fromBrowse = false;
  forcedSort = false;
}

}  // namespace match

void QueryState::attach(const session::StartupState& s, db::Database& d) {
  startup = &s;
  database = &d;
  edition = s.Edition;
  // Read-only: closing it cannot lose anything.
  static_cast<void>(fullCrossReference.close());
  // Year bounds are set after resetAll so the startup state's oldest and newest years are what
  // remain.
  resetAll();
  yearRange.low = s.OldestYear;
  yearRange.high = s.NewestYear;
  experiments.clear();
  prediction.zero();
  MatchStopRequested = false;
  MatchYearLow = s.OldestYear;
  MatchYearHigh = s.NewestYear;
  condensedShowsBrowsed = false;
  LigandSummary.clear();
  MetalSummary.clear();
  ReferenceSummary.clear();
  DetailsSummary.clear();
  SpecSummary = "No specifications made yet";
}

bool QueryState::referenceDriven() const { return edition == db::Edition::Full && ligands.empty() && metals.empty(); }

void QueryState::listChangedByUser(spec::ListKind k) {
  if (!experiments.empty()) match::discardExperimentList(*this);
  // Reference edits keep the prediction, because computePrediction counts only from the ligand and
  // metal lists.
  if (k != spec::ListKind::Reference) prediction.zero();
}

void QueryState::detailsChangedByUser() {
  if (!experiments.empty()) match::discardExperimentList(*this);
}

// Unlike the user-change hooks, this discards even an empty list and rebuilds the summary at once.
void QueryState::cancelExperimentListSilently() {
  match::discardExperimentList(*this);
  match::refreshSummary(*this);
}

}  // namespace talvex
