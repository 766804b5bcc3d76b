// What the grid's popup menu does with a browsed ligand, metal or reference:
// add it to its specification list, or see the constants the database holds
// for it (the list of its kind holding it alone, matched into the experiment
// list).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/browse/BrowseView.h"
#include "talvex/match/QueryState.h"

namespace talvex::browse {

// The list a kind adds to; nothing for experiments, authors and the
// publications table.
std::optional<spec::ListKind> listKindOf(BrowseKind kind, int order);

enum class AddMessages { Show, None };

// "Add ... to ... list" for the browsed record (a ligand or reference record
// number, or a metal table record number). With messages the result is told
// and the list's summary gains " browse" the first time. Returns true when
// the record was added.
bool addToList(QueryState& q, BrowseKind kind, int order, std::int32_t record, platform::Dialogs& dialogs,
               AddMessages messages = AddMessages::Show);

// A specification list put aside by "See constants" until the condensed
// display closes: its text (the count, then each entry right-justified in 4
// characters for ligands, 2 for metals, 5 for references), its entries, and
// what it was searched for with its summary, which come back with it.
struct SavedList {
  spec::ListKind kind = spec::ListKind::Ligand;
  std::string text;
  std::vector<std::int32_t> entries;
  std::string specText, summaryText;
};

enum class SeeConstantsResult {
  Cancelled,    // the user kept the specifications: nothing changed
  NoConstants,  // "There are no constants for this ..." was shown
  Matched,      // the experiment list holds the constants: open the condensed display
};

// "See constants for this ligand / metal / reference". saved receives the
// list put aside, or nothing when none was.
SeeConstantsResult seeConstants(QueryState& q, BrowseKind kind, int order, std::int32_t record,
                                platform::Dialogs& dialogs, std::optional<SavedList>& saved);

// When the condensed display closes: the saved list comes back (its lines
// read again from the database) with the summary it had, or the list of that
// kind is emptied when none was saved; the experiment list is discarded.
void restoreSavedList(QueryState& q, spec::ListKind kind, const std::optional<SavedList>& saved,
                      platform::Dialogs& dialogs);

inline constexpr const char* kSeeConstantsQuestion =
    "You have specifications already - if you want to see these constants instead, you must clear them now. "
    "Confirm by clicking Yes ...";

}  // namespace talvex::browse
