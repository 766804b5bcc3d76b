// The display windows' rules without windows: steps, scroll mapping, stepping,
// which controls a list length shows, the position texts.
#include <gtest/gtest.h>

#include "talvex/display/Navigation.h"

using namespace talvex::display;

TEST(Navigation, StepSizesOfBothDisplays) {
  struct Case {
    int length;
    StepSize size;
    ScrollSteps full, condensed;
  } cases[] = {
      {50, StepSize::Near, {10, 2}, {10, 2}},       {50, StepSize::Mid, {25, 10}, {25, 5}},
      {50, StepSize::Far, {100, 20}, {100, 20}},    {250, StepSize::Mid, {25, 10}, {25, 5}},
      {350, StepSize::Near, {30, 3}, {30, 3}},      {350, StepSize::Mid, {30, 10}, {30, 5}},
      {350, StepSize::Far, {100, 20}, {100, 20}},   {1000, StepSize::Far, {100, 20}, {100, 20}},
      {4999, StepSize::Near, {490, 49}, {490, 49}}, {4999, StepSize::Far, {490, 49}, {490, 49}},
  };
  // The failure message gives length and step size as numbers, so a failing row can be found.
  for (const auto& c : cases) {
    const ScrollSteps f = fullDisplaySteps(c.length, c.size), d = condensedDisplaySteps(c.length, c.size);
    EXPECT_EQ(f.page, c.full.page) << c.length << " " << static_cast<int>(c.size);
    EXPECT_EQ(f.line, c.full.line) << c.length << " " << static_cast<int>(c.size);
    EXPECT_EQ(d.page, c.condensed.page) << c.length << " " << static_cast<int>(c.size);
    EXPECT_EQ(d.line, c.condensed.line) << c.length << " " << static_cast<int>(c.size);
  }
}

TEST(Navigation, ScrollPositionsStayInTheList) {
  // A value at the bottom of the range maps to position 1, and 50 of 0..100 over ten items maps to
  // 6.
  EXPECT_EQ(fullScrollPosition(0, 0, 100, 10), 1);
  EXPECT_EQ(fullScrollPosition(50, 0, 100, 10), 6);
  EXPECT_EQ(fullScrollPosition(33, 0, 100, 6), 3);
  EXPECT_EQ(fullScrollPosition(100, 0, 100, 10), 10);  // 11 limited to the length
  // A bar whose minimum equals its maximum yields position 1.
  EXPECT_EQ(fullScrollPosition(5, 5, 5, 10), 1);       // a bar without a range

  // In the condensed display 50 of 100 over a list of 40 gives 21.
  EXPECT_EQ(condensedScrollPosition(50, 0, 100, 40), 21);
  EXPECT_EQ(condensedScrollPosition(100, 0, 100, 10), 7);  // within 1 .. length - 3
  EXPECT_EQ(condensedScrollPosition(100, 0, 100, 2), 1);   // never below 1
}

TEST(Navigation, NextOnTheLastAndPreviousOnTheFirstStay) {
  // Stepping stops at both ends instead of wrapping; a one-item list stays at 1.
  EXPECT_EQ(nextPosition(4, 5), 5);
  EXPECT_EQ(nextPosition(5, 5), 5);
  EXPECT_EQ(previousPosition(3, 5), 2);
  EXPECT_EQ(previousPosition(1, 5), 1);
  EXPECT_EQ(nextPosition(1, 1), 1);
}

// Lengths sit on both sides of each threshold: full scroll bar from 6, condensed prev/next from
// 31, scroll bar from 35, step size from 41.
TEST(Navigation, ControlsShownByListLength) {
  struct Case {
    int length;
    bool fullScroll, fullPrevNext;
    bool condensedStep, condensedScroll, condensedPrevNext;
  } cases[] = {
      {1, false, false, false, false, false}, {5, false, true, false, false, false},
      {6, true, true, false, false, false},   {30, true, true, false, false, false},
      {31, true, true, false, false, true},   {34, true, true, false, false, true},
      {35, true, true, false, true, true},    {40, true, true, false, true, true},
      {41, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    const FullDisplayControls f = fullDisplayControls(c.length);
    EXPECT_EQ(f.scrollBar, c.fullScroll) << c.length;
    // The full display's step-size control is expected exactly when its scroll bar is.
    EXPECT_EQ(f.stepSize, c.fullScroll) << c.length;
    EXPECT_EQ(f.prevNext, c.fullPrevNext) << c.length;
    const CondensedDisplayControls d = condensedDisplayControls(c.length);
    EXPECT_EQ(d.stepSize, c.condensedStep) << c.length;
    EXPECT_EQ(d.scrollBar, c.condensedScroll) << c.length;
    EXPECT_EQ(d.prevNext, c.condensedPrevNext) << c.length;
  }
}

TEST(Navigation, PositionTextsAndPages) {
  EXPECT_EQ(fullPositionText(3, 12), "  No. 3 of 12 in list ");
  EXPECT_EQ(experimentNumberText(742), "  Experiment no. 742  ");
  // A condensed page holds up to 30 entries: from 1 it ends at 30, from 31 at the list's end, 45.
  EXPECT_EQ(condensedPageLast(1, 45), 30);
  EXPECT_EQ(condensedPageLast(31, 45), 45);
  EXPECT_EQ(condensedPageLast(1, 30), 30);
  EXPECT_EQ(condensedPositionText(1, 30, 45), "  Nos. 1 to 30 of 45 in list ");
  // A page reaching the list's end has one more trailing blank than one with entries after it.
  EXPECT_EQ(condensedPositionText(31, 45, 45), "  Nos. 31 to 45 of 45 in list  ");
  EXPECT_EQ(condensedPositionText(1, 30, 30), "  Nos. 1 to 30 of 30 in list  ");
  // The first number is read back from both text forms; an empty text gives 0.
  EXPECT_EQ(positionFromText("  No. 3 of 12 in list "), 3);
  EXPECT_EQ(positionFromText("  Nos. 31 to 45 of 45 in list  "), 31);
  EXPECT_EQ(positionFromText(""), 0);
}

TEST(Navigation, CondensedPictureScroll) {
  // With 900 high and 30 rows the line step is 30 and the page step 150, five lines.
  const PictureScroll s = condensedPictureScroll(900, 30);
  EXPECT_EQ(s.maximum, 900);
  EXPECT_EQ(s.page, 150);
  EXPECT_EQ(s.line, 30);
  // With four rows the line step is 900 / 4 = 225.
  const PictureScroll few = condensedPictureScroll(900, 4);  // fewer than five: page step the whole height
  EXPECT_EQ(few.page, 900);
  EXPECT_EQ(few.line, 225);
  EXPECT_EQ(condensedPictureScroll(0, 0).page, 0);

  EXPECT_EQ(condensedPictureTop(100, 1000), -100);
  // A scroll value of 800 gives -700, not -800.
  EXPECT_EQ(condensedPictureTop(800, 1000), -700);
  EXPECT_EQ(condensedPictureTop(50, 200), 0);  // a short page stays where it is
}
