// The rules of the main window's inputs that need no window: which typed
// characters each input takes, the checks of the calculation modes with
// their messages, and the range lists' positions. "orvale speciate" checks
// its options by the same rules.
#pragma once

#include <string>

#include "equivane/SpecSubs.h"

namespace equivane {

// ---- typed characters ----

inline constexpr char32_t kBackspace = 8;
inline constexpr char32_t kEnter = 13;

// What a typed character goes into.
enum class KeyField {
  ReactantName,   // column 1 of the reactant grid: backspace, Enter, "(" to "z"
  ReactantTotal,  // column 2 of the reactant grid: backspace, Enter, "-", "." and digits
  GridNumber,     // the constant and solubility grids: backspace, Enter, "-", "." and digits
  PhEdit,         // the pH boxes of the pX and total-concentration panels: backspace, "." and digits
};

KeyField gridKeyField(GridKind grid, int column);
bool keyAccepted(KeyField field, char32_t c);

// ---- the calculation modes ----

inline constexpr const char* kNoConstantsText = "You MUST have some constants to calculate with!";
inline constexpr const char* kRangeOrderText = "Final pH/pL MUST be more than initial pH";
inline constexpr const char* kSameReactantText = "The reactant to plot must differ from that to vary!";
inline constexpr const char* kTwoReactantsText = "only useable with 2 or more reactants in addition to hydrogen";
inline constexpr const char* kPhBoundsText = "pH must be between 0.1 and 14";
inline constexpr const char* kRecalculateText = "Remember to recalculate before displaying graphs";

// The range lists: "0.0" .. "13.0" for the start, "1.0" .. "15.0" for the end.
inline constexpr int kInitialRangeItems = 14;
inline constexpr int kFinalRangeItems = 15;
double rangeStart(int initialIndex);  // the start list's entry: its index
double rangeEnd(int finalIndex);      // the end list's entry: its index + 1
// The entries that show a range: the start truncated to an integer, the end
// truncated minus one, each held within its list.
int initialIndexFor(double x0);
int finalIndexFor(double x1);
// The step of a sweep of `points` points from x0 to x1.
double stepSize(double x0, double x1, int points);

// The checks of "Calculate" in the pH and pX modes, in their order; "" when
// the range may be calculated.
std::string rangeRefusal(const SpeciationProblem& problem, CalculationMode mode, double x0, double x1,
                         int referenceReactant, int pxReactant);
// The checks of "Calculate" in the total-concentration mode.
std::string concentrationRefusal(const SpeciationProblem& problem, double fixedPh);
// Whether the pX and total-concentration modes can be chosen: more than one
// reactant besides hydrogen.
inline bool secondReactantModes(const SpeciationProblem& problem) { return problem.n > 2; }

}  // namespace equivane
