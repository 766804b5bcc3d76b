/*
 * Number rules for moving through an experiment list in the full and the condensed displays. They
 * cover scroll step pairs derived from the list length, mapping a scroll-bar position onto a list
 * position, stepping by one, which controls are enabled, the position captions and reading a
 * position back from a caption, and the condensed picture's scroll. Each function is pure and
 * depends only on its arguments.
 */
#include "talvex/display/Navigation.h"

#include <algorithm>
#include <cmath>

namespace talvex::display {

// With a = length / 100, length 350 gives a = 3: Near {30, 3}, Mid {30, 10}, Far {100, 20}; each
// value has a floor for short lists.
ScrollSteps fullDisplaySteps(int length, StepSize size) {
  const int a = length / 100;
  switch (size) {
    case StepSize::Near: return {a > 0 ? 10 * a : 10, std::max(a, 2)};
    case StepSize::Mid: return {a > 2 ? 10 * a : 25, std::max(a, 10)};
    case StepSize::Far: return {a > 9 ? 10 * a : 100, std::max(a, 20)};
  }
  // Reached only for a value outside the three enumerators, and returns a default pair.
  return {};
}

// Each value takes the larger of a floor and the length-derived value: length 250 (a = 2) gives
// Mid {25, 5}, where the full display gives {25, 10}.
ScrollSteps condensedDisplaySteps(int length, StepSize size) {
  const int a = length / 100;
  switch (size) {
    case StepSize::Near: return {std::max(10, 10 * a), std::max(2, a)};
    case StepSize::Mid: return {std::max(25, 10 * a), std::max(5, a)};
    case StepSize::Far: return {std::max(100, 10 * a), std::max(20, a)};
  }
  return {};
}

namespace {

int scrolledPosition(int pos, int min, int max, int length) {
  // A scroll range that is empty or inverted maps to position 1.
  if (max <= min) return 1;
  // pos 50 on a 0..100 bar with length 21 gives 0.5 * 21 = 10.5, rounded to 11, plus 1 = 12.
  const double fraction = static_cast<double>(pos - min) / static_cast<double>(max - min);
  return static_cast<int>(std::lround(fraction * length)) + 1;
}

}  // namespace

int fullScrollPosition(int pos, int min, int max, int length) {
  return std::max(1, std::min(scrolledPosition(pos, min, max, length), length));
}

int condensedScrollPosition(int pos, int min, int max, int length) {
  // The condensed display keeps its first position at most length - 3, so length 40 stops at 37;
  // for lengths under 4 the result is 1.
  return std::max(1, std::min(scrolledPosition(pos, min, max, length), length - 3));
}

int nextPosition(int position, int length) { return std::max(1, std::min(position + 1, length)); }

int previousPosition(int position, int length) { return std::max(1, std::min(position - 1, length)); }

FullDisplayControls fullDisplayControls(int length) { return {length > 5, length > 5, length > 1}; }

CondensedDisplayControls condensedDisplayControls(int length) { return {length > 40, length > 34, length > 30}; }

int condensedPageLast(int first, int length) { return std::min(first + kCondensedPageSize - 1, length); }

std::string fullPositionText(int position, int length) {
  return "  No. " + std::to_string(position) + " of " + std::to_string(length) + " in list ";
}

std::string experimentNumberText(std::int32_t record) { return "  Experiment no. " + std::to_string(record) + "  "; }

// When the page reaches the list's end, the length is shown as the last number and the text ends
// with two blanks.
std::string condensedPositionText(int first, int last, int length) {
  if (last >= length)
    return "  Nos. " + std::to_string(first) + " to " + std::to_string(length) + " of " + std::to_string(length) +
           " in list  ";
  return "  Nos. " + std::to_string(first) + " to " + std::to_string(last) + " of " + std::to_string(length) +
         " in list ";
}

// "  Nos. 41 to 80 of 120 in list " reads 41 and "  No. 7 of 20 in list " reads 7; a text opening
// with neither prefix, such as the experiment-number text, reads 0.
int positionFromText(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  if (text.compare(i, 4, "Nos.") == 0)
    i += 4;
  else if (text.compare(i, 3, "No.") == 0)
    i += 3;
  else
    return 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

PictureScroll condensedPictureScroll(int finalY, int count) {
  // The count divisors are kept at least 1: finalY 2000 with count 40 gives {2000, 250, 50}, and
  // with count 3 gives {2000, 2000, 666}.
  return {finalY, finalY / std::max(1, count / 5), finalY / std::max(1, count)};
}

int condensedPictureTop(int position, int maximum) {
  // A page shorter than the 300 pixels kept in view does not move.
  return -std::min(position, std::max(0, maximum - 300));
}

}  // namespace talvex::display
