// Operations on the experiment list (module Prf_Code): list files that keep
// the list with every specification, reloading and merging them, sorting the
// list in its six orders through a work table, and protonating it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/match/QueryState.h"
#include "talvex/spec/DetailsSpec.h"

namespace talvex::match {

// ---- list files -------------------------------------------------------------------

// What the pages hold besides the lists, kept in a list file: the reference
// boxes (full edition), the ligand boxes, the metal name box, and the class
// or drawn structure chosen for the ligands.
struct ListFilePages {
  std::string sJournl, sAuthor, sShRef, sYearRng;
  std::string sEmpFrm, sName, sCAS, sMetName;
  std::string classCode;         // one class code, "@" for a drawn structure, empty for none
  int structureNumber = 0;       // "@": the pre-drawn structure (1-10)
  std::string classDescription;  // the class text (for "@" the structure's name)
};

// The first three lines: when, which version, who.
struct ListFileHeader {
  std::string dateText;     // "Sunday, 13 December, 2026 at 10:15:00"
  std::string versionLine;  // "Version 5.4 (data version 26.12)"
  std::string user;
};

// The lines of a list file for the query state: 25 in the full edition, 18 in
// the mini edition (without the reference lines).
std::vector<std::string> listFileLines(const QueryState& q, const ListFilePages& pages, const ListFileHeader& header);

// Writes a text to a temporary file in the target's folder renamed over the
// target, so that a failed write leaves an earlier file whole. False with a
// message naming the file. writeListFile() ends each line with CR LF.
[[nodiscard]] bool writeTextFile(const std::string& path, std::string_view text, std::string& error);
[[nodiscard]] bool writeListFile(const std::string& path, const std::vector<std::string>& lines, std::string& error);

// "Cannot write this file (directory is read-only)" CR LF "Are you trying to
// use the CD-ROM ?" when a file cannot be made in the folder.
[[nodiscard]] bool directoryWritable(const std::string& folder);
inline constexpr const char* kReadOnlyDirectoryText =
    "Cannot write this file (directory is read-only)\r\nAre you trying to use the CD-ROM ?";

enum class ListLoadMode { Reload, Merge };

enum class ListLoadResult {
  Loaded,
  Refused,  // the file is not a list file of this database (message shown): nothing changed
};

// What a reload gives back to the pages, besides the lists and the
// specification it restores itself.
struct ListFileReading {
  ListFilePages pages;
  spec::DetailsPage details;  // the details page's controls
  bool detailsGiven = false;
  int experimentsRead = 0;
  bool unknownStructure = false;  // "@" with a number outside 1-10: the class was dropped
};

// Reloads (the lists, the specifications and the list replaced) or merges
// (lists and list joined, then sorted in the last chosen order) a list file.
// The whole file is read and checked first: a file cut short, written by the
// other edition or for a database of another size is refused with its name
// and the current list and specifications stay as they were.
ListLoadResult loadListFile(QueryState& q, const std::string& path, ListLoadMode mode, platform::Dialogs& dialogs,
                            ListFileReading& reading);

// The experimental-details page as a saved DetailsKey, CommentKey and
// ConstRangeKey with their range kinds ("ex", "ap", "hi", "lo") put it back.
// False when the keys specify nothing.
bool detailsPageFromKeys(std::string_view detailsKey, std::string_view commentKey, std::string_view constRangeKey,
                         std::string_view constKind, std::string_view tempKind, spec::DetailsPage& page);

// ---- sorting ----------------------------------------------------------------------

// The six orders, by their codes 1-6.
enum class SortOrder {
  LigandMetalReference = 1,
  MetalLigandReference = 2,
  LigandReferenceMetal = 3,
  ReferenceLigandMetal = 4,
  ReferenceMetalLigand = 5,
  LogK1Descending = 6,
};
// The menu item's caption ("by Ligand / Metal / Reference" ...) and the work
// table's key expression of an order.
const char* sortCaption(SortOrder order);
const char* sortKeyExpression(SortOrder order);

enum class SortResult {
  Sorted,
  Refused,    // invalid order, already in it, or the long-list question answered No (message shown)
  Cancelled,  // no folder could take the work table
  Failed,     // the work table or its index could not be written (message shown)
};

// Asks for another folder for the work table when WorkPath cannot take it
// ("You appear to be trying to use a write-protected disk ..." has been
// shown); empty when the user cancels.
using SortFolderChooser = std::function<std::string(const std::string& workPath)>;

// Sorts the experiment list in `order` through "sortlist.dbf" and its index
// "Ind_Sort.nsx" in WorkPath (both removed afterwards). `forced` skips the
// "already in this order" test (after a merge or a protonation). The order
// becomes the last chosen one.
SortResult sortExperimentList(QueryState& q, int order, platform::Dialogs& dialogs,
                              const SortFolderChooser& chooseFolder = {}, bool forced = false);

// ---- protonating ----------------------------------------------------------------------

enum class ProtonateResult {
  Protonated,   // H+ and the references added, matched again and sorted
  NotNeeded,    // "Protonation not necessary - ..." shown
  MatchFailed,  // the new match found nothing or failed (its message shown)
};
ProtonateResult protonateExperimentList(QueryState& q, platform::Dialogs& dialogs,
                                        const SortFolderChooser& chooseFolder = {});

// Message texts.
inline constexpr const char* kNoListToSaveText = "No experiment list to save to disk";
inline constexpr const char* kReplaceListQuestion =
    "Replace existing list ? Confirm by clicking Yes (click No to merge with existing list)";
inline constexpr const char* kSortOrderInvalidText = "This sort order is invalid";
inline constexpr const char* kAlreadyInOrderText = "The list is already in this order";
inline constexpr const char* kLongSortQuestion =
    "This is a long list to sort, and may be slow !\r\n Confirm you still want to sort it by clicking Yes now ...";
inline constexpr const char* kWriteProtectedSortText =
    "You appear to be trying to use a write-protected disk for sorting - click OK and then find a suitable "
    "alternative ...";
inline constexpr const char* kProtonationNotNecessaryText =
    "Protonation not necessary - this list already contains H+ and the relevant references ...";

}  // namespace talvex::match
