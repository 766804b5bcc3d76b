// The experimental-details page's own rules, apart from the derivation of the
// specification: its two lists, the range boxes rearranged when a range kind
// is chosen, and the constant-name check. The window calls them and shows
// what they return.
#pragma once

#include <array>
#include <string>

#include "platform/Dialogs.h"
#include "talvex/spec/DetailsSpec.h"

namespace talvex::spec {

// The 20 lines of the method list (the method table from its fourth
// character) and of the medium list (from its seventh), without their
// padding; lines 15-20 empty.
inline constexpr int kDetailsListLines = 20;
std::array<std::string, kDetailsListLines> methodListLines();
std::array<std::string, kDetailsListLines> mediumListLines();

// A double-click on line `line` (0-based) of the method or medium list: an
// empty line changes nothing (false); a line holding "ANY M" clears the
// choice; any other line chooses its entry. `label` becomes the text shown
// above the list (empty for no choice).
bool chooseMethodLine(DetailsPage& page, int line, std::string& label);
bool chooseMediumLine(DetailsPage& page, int line, std::string& label);

// How the two range boxes and their labels show after a range kind is chosen.
struct RangeBoxesView {
  bool loShown = true, hiShown = true;
  bool loLabelShown = true;
  std::string loLabel = "lo", hiLabel = "hi";
};

// What the range boxes hold: temperatures (whole numbers) or constants (two
// decimals).
enum class RangeValues { Temperature, Constant };

// Rearranges the two boxes as choosing `kind` does (Exact: only lo; Approx:
// centre and "+/-" half-width; Low: lo alone; High: hi alone). hiLabel is the
// label hi shows now ("+/-" after Approx).
RangeBoxesView rearrangeRangeBoxes(RangeKind kind, RangeValues values, std::string& lo, std::string& hi,
                                   const std::string& hiLabel);

// The constant-name check before a constant range or value is touched: with
// no constant chosen, K1 is chosen and the message shown. True when it chose.
bool ensureConstantName(DetailsPage& page, platform::Dialogs& dialogs);

inline constexpr const char* kNoConstantNameText = "You had not specified the constant - K1 is specified by default";

}  // namespace talvex::spec
