// The page "Specify Metals": the metal groups and their check boxes, the own
// metal group kept in the settings, "Any Metal Ion" and the metal name search
// through the metal text index. The functions take the page's boxes as the
// window holds them, write their changes back into them, fill the metal list
// through the list functions and say everything through platform::Dialogs.
//
// The own metal group is kept by the caller (the start-up state and its
// settings file): the functions here take its codes and return new ones.
#pragma once

#include <array>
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

// The groups in the order of their check boxes; the value is the group index.
enum class MetalGroup { HydrogenDeuterium = 0, Lanthanides = 1, AlkaliMetals = 2, AlkalineEarths = 3, OwnMetals = 4 };
inline constexpr std::array<MetalGroup, 5> kMetalGroups = {MetalGroup::HydrogenDeuterium, MetalGroup::Lanthanides,
                                                           MetalGroup::AlkaliMetals, MetalGroup::AlkalineEarths,
                                                           MetalGroup::OwnMetals};

// The fixed groups' two-character metal codes, concatenated.
inline constexpr std::string_view kLanthanideCodes = "47226656C58234388732B53395B749";
inline constexpr std::string_view kAlkaliMetalCodes = "4854467229C4";
inline constexpr std::string_view kAlkalineEarthCodes = "0805851871";

// "Hydrogen/Deuterium", "Lanthanides", "Alkali Metals", "Alkaline Earths", "Own Metals".
const char* metalGroupName(MetalGroup group);
// The codes of a group; Hydrogen/Deuterium has none, Own Metals is ownGroup.
std::string_view metalGroupCodes(MetalGroup group, std::string_view ownGroup);
// The MCODE a group code is sought as: a leading "0" becomes a blank.
std::string metalCodeKey(std::string_view code);

// The own group as the settings file keeps it under "Metals": "/" + codes + "/"
// (the slashes keep the blanks of codes such as " 8" intact).
std::string ownMetalGroupSetting(std::string_view codes);
// The own group from the "Metals" text: every "/" removed. A damaged text (not
// whole two-character codes, or characters no metal code holds) gives the
// empty group.
std::string ownMetalGroupFromSetting(std::string_view setting);

// The page's boxes as the window holds them.
struct MetalPage {
  std::string sMetName;  // the names to search for, separated by commas
  bool MetGrpHD = false;
  bool MetGrpLanth = false;
  bool MetGrpAlkM = false;
  bool MetGrpAlkE = false;
  bool MetGrpOwn = false;
  bool MetGrpAnyMet = false;  // "Any Metal Ion"

  bool& groupBox(MetalGroup group);
  bool groupBox(MetalGroup group) const;
};

// What a key pressed in sMetName does. Every key also enables "Search".
enum class MetalNameKey {
  Accept,       // letters, digits, blank, "(", ")", "+", ",", "-", Backspace
  Reject,       // any other key: the box ignores it
  ClearBox,     // Escape: the box has been emptied
  FocusSearch,  // Enter: the focus moves to "Search"
};
// The key filter of sMetName; Escape empties page.sMetName.
MetalNameKey metalNameKeyPress(MetalPage& page, char key);

// The enabled state of the page's buttons.
struct MetalPageButtons {
  bool highlightButtons = false;  // reject non-highlighted, highlight all / none, invert
  bool clearSpecification = false;
};
// The rules applied after every change: a non-empty list unchecks "Any Metal
// Ion" and clears AnyMetalIon; the buttons follow the list and the name box.
MetalPageButtons updateMetalPage(Specifications& s, MetalPage& page);

// Entering the page: the metal ListChanged flag is cleared.
void metalsEnter(Specifications& s, MetalPage& page);

enum class MetalSearchOutcome {
  Busy,            // another search or match is running: nothing done
  NothingToMatch,  // empty box: "No metal specification to match !"
  NoTextIndex,     // the metal text index cannot be opened (its message shown)
  Searched,        // the search ran (possibly ended early, see the flags)
};
struct MetalSearchResult {
  MetalSearchOutcome outcome = MetalSearchOutcome::Busy;
  int added = 0;
  bool full = false;     // the list holds 99 metals
  bool aborted = false;  // Abort was clicked
};

// "Search": every name of sMetName (separated by commas) is matched at the
// start of each metal's MFORM through the metal text index; "_Spare" records
// are never listed. The list is cleared first with confirmation (No keeps it
// and adds to it). The search yields after every record, stops at a full list
// or on AbortRequested keeping what it found, shows its messages and the
// summary, then discards an existing experiment list.
[[nodiscard]] MetalSearchResult metalNameSearch(Specifications& s, db::Database& database, MetalPage& page,
                                                platform::Dialogs& dialogs);

// A group check box clicked by the user; checked is its new state. Checking
// adds the group's metals (stopping quietly at 99), unchecking removes them;
// the box and the summary are written back. Returns false when nothing was
// done (busy, or the own group is empty). The own group goes through
// ownMetalGroupFromSetting(), so a damaged one counts as empty.
bool metalGroupClicked(Specifications& s, db::Database& database, MetalPage& page, MetalGroup group, bool checked,
                       std::string_view ownGroup, platform::Dialogs& dialogs);

// "Any Metal Ion" clicked; checked is its new state. Checking warns, clears
// the list with confirmation and, when the list is then empty, selects every
// metal ion. Returns AnyMetalIon afterwards.
bool anyMetalIonClicked(Specifications& s, MetalPage& page, bool checked, platform::Dialogs& dialogs);

// After "Reject non-Highlighted Metals": each group box shows whether the
// list holds every metal of its group.
void syncGroupBoxes(const Specifications& s, db::Database& database, MetalPage& page, std::string_view ownGroup);

// "Clear Metal Specification": empties sMetName, then clears the list as the
// user does (with confirmation); a cleared list unchecks the six boxes.
bool clearMetalSpecification(Specifications& s, MetalPage& page, platform::Dialogs& dialogs);

// "Record Own Metal Group": the MCODEs of the listed metals in list order,
// as stored. An empty list asks first; nullopt when the user declines or a
// search is running. The caller keeps the codes and writes
// ownMetalGroupSetting() under "Metals".
std::optional<std::string> recordOwnMetalGroup(const Specifications& s, db::Database& database,
                                               platform::Dialogs& dialogs);

// The metal numbers of a group's codes found in the metal table (through
// IndMetal.nsx), in code order.
std::vector<std::int32_t> metalGroupMembers(db::Database& database, MetalGroup group, std::string_view ownGroup);

// Message texts.
inline constexpr const char* kNoMetalSpecificationText = "No metal specification to match !";
inline constexpr const char* kOwnMetalGroupEmptyText = "Your own metal group is empty";
inline constexpr const char* kSearchingForMetalsText = "Searching for metals";
inline constexpr const char* kAllMetalIonsText = "You have selected all metal ions";
inline constexpr const char* kMetalListEmptyText = "The metal list is empty";
inline constexpr const char* kClearOwnMetalGroupQuestion =
    "Do you really want to clear your own metal group ? Confirm by clicking Yes now ...";

}  // namespace talvex::spec
