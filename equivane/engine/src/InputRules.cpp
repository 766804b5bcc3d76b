/*
 * Rules for editing input: which keys each field accepts, how range bounds map to and from list
 * indices, and which text refuses a calculation, an empty text meaning none.
 */
#include "equivane/InputRules.h"

#include <algorithm>
#include <cmath>

namespace equivane {

KeyField gridKeyField(GridKind grid, int column) {
  if (grid != GridKind::React) return KeyField::GridNumber;
  return column == 1 ? KeyField::ReactantName : KeyField::ReactantTotal;
}

// Names take Backspace, Enter and any character from '(' to 'z'. Numeric fields take digits, '-'
// and '.', while the pH box accepts neither Enter nor '-'.
bool keyAccepted(KeyField field, char32_t c) {
  const bool digit = c >= U'0' && c <= U'9';
  switch (field) {
    case KeyField::ReactantName: return c == kBackspace || c == kEnter || (c >= U'(' && c <= U'z');
    case KeyField::ReactantTotal:
    case KeyField::GridNumber: return c == kBackspace || c == kEnter || c == U'-' || c == U'.' || digit;
    case KeyField::PhEdit: return c == kBackspace || c == U'.' || digit;
  }
  return false;
}

double rangeStart(int initialIndex) { return initialIndex; }
double rangeEnd(int finalIndex) { return finalIndex + 1; }

// Inverse of rangeStart. The value is clamped to [-1, 100] before the int cast so it fits an int,
// then truncated and kept within the list; 3.7 gives index 3, and NaN gives 0.
int initialIndexFor(double x0) {
  if (!std::isfinite(x0)) return 0;
  return std::clamp(static_cast<int>(std::clamp(x0, -1.0, 100.0)), 0, kInitialRangeItems - 1);
}

// Index i stands for end i+1, so 5.0 gives 4. A non-finite value picks the last item.
int finalIndexFor(double x1) {
  if (!std::isfinite(x1)) return kFinalRangeItems - 1;
  return std::clamp(static_cast<int>(std::clamp(x1, -1.0, 100.0)) - 1, 0, kFinalRangeItems - 1);
}

// For example, 0 to 10 with 11 points gives 1; one point or fewer gives 0.
double stepSize(double x0, double x1, int points) { return points > 1 ? (x1 - x0) / (points - 1) : 0.0; }

std::string rangeRefusal(const SpeciationProblem& problem, CalculationMode mode, double x0, double x1,
                         int referenceReactant, int pxReactant) {
  if (problem.nSpec < 1) return kNoConstantsText;
  if (x0 >= x1) return kRangeOrderText;
  if (mode == CalculationMode::PxRange && referenceReactant == pxReactant) return kSameReactantText;
  return "";
}

std::string concentrationRefusal(const SpeciationProblem& problem, double fixedPh) {
  if (problem.nSpec < 1) return kNoConstantsText;
  // The negated test also refuses NaN.
  if (!(fixedPh >= 0.1 && fixedPh <= 14.0)) return kPhBoundsText;
  return "";
}

}  // namespace equivane
