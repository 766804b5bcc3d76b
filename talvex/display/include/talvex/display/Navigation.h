// The rules of the full and condensed display windows that need no window:
// step sizes, the mapping of a scroll-bar position to a list position,
// stepping, which controls are shown for a list length, and the position texts.
#pragma once

#include <cstdint>
#include <string>

namespace talvex::display {

// The "Step Size" radio groups ("Near", "Mid", "Far").
enum class StepSize { Near, Mid, Far };

// Page and line steps of a list scroll bar.
struct ScrollSteps {
  int page = 0;
  int line = 0;
};
// With a = length / 100 (whole number). Full display: Near 10a (a > 0) else 10, line max(a, 2); Mid 10a (a > 2)
// else 25, line max(a, 10); Far 10a (a > 9) else 100, line max(a, 20).
ScrollSteps fullDisplaySteps(int length, StepSize size);
// Condensed display: Near max(10, 10a) / max(2, a); Mid max(25, 10a) / max(5, a); Far max(100, 10a) / max(20, a).
ScrollSteps condensedDisplaySteps(int length, StepSize size);

// Scroll-bar notifications; the final thumb position and the end of scrolling leave the display alone.
enum class ScrollCode { Move, ThumbFinal, EndScroll };
// The list position a scroll-bar position selects: round((pos − min) / (max − min) × length) + 1.
// Full display: limited to 1 .. length. Condensed display (first position of the page): kept within
// 1 .. length − 3 and never below 1. A bar whose maximum equals its minimum selects position 1.
int fullScrollPosition(int pos, int min, int max, int length);
int condensedScrollPosition(int pos, int min, int max, int length);

// Next and previous, kept within 1 .. length (next on the last position stays there).
int nextPosition(int position, int length);
int previousPosition(int position, int length);

// Which navigation controls the full display shows for a list length.
struct FullDisplayControls {
  bool scrollBar = false;  // FProfScrollBar (more than 5 experiments)
  bool stepSize = false;   // FStep_Size (more than 5)
  bool prevNext = false;   // PrevBtn and NextBtn (hidden when exactly 1)
};
FullDisplayControls fullDisplayControls(int length);

// Which navigation controls the condensed display shows for a list length.
struct CondensedDisplayControls {
  bool stepSize = false;   // CStep_Size (more than 40)
  bool scrollBar = false;  // CProfScrollBar (more than 34)
  bool prevNext = false;   // PrevBtn and NextBtn (more than 30)
};
CondensedDisplayControls condensedDisplayControls(int length);

// Experiments on one condensed page.
inline constexpr int kCondensedPageSize = 30;
// The last position of the condensed page that begins at `first`.
int condensedPageLast(int first, int length);

// "  No. n of L in list "
std::string fullPositionText(int position, int length);
// "  Experiment no. R  "
std::string experimentNumberText(std::int32_t record);
// "  Nos. a to b of L in list ", or "  Nos. a to L of L in list  " (two blanks) when b is the list's end.
std::string condensedPositionText(int first, int last, int length);
// The list position in PrfNumTxt's text ("  No. n ..." or "  Nos. n ..."), 0 when there is none.
int positionFromText(const std::string& text);

// The vertical scroll bar of the condensed picture after a page of `count` experiments ending at y = `finalY`.
struct PictureScroll {
  int maximum = 0;
  int page = 0;  // finalY / max(1, count / 5)
  int line = 0;  // finalY / max(1, count)
};
PictureScroll condensedPictureScroll(int finalY, int count);
// The picture's top for a position of that scroll bar: −min(position, maximum − 300), never below the picture's
// own top (a page of less than 300 pixels does not move).
int condensedPictureTop(int position, int maximum);

}  // namespace talvex::display
