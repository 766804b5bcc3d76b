// The details page's range boxes, lists and constant-name check.
#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"
#include "talvex/spec/DetailsPageRules.h"

using namespace talvex::spec;

// Each case gives the range kind, the kind of values, and the two boxes with the hi label before
// the rearrangement. It then gives the boxes, their visibility and the label afterwards.
// Approximate shows a centre and a half-width: 20 and 30 give 25 and 5, and 30 and 21 give 25 and
// 4. Constants keep two decimals, so 4 and 5.5 give 4.75 and 0.75.
TEST(DetailsPageRules, RangeBoxesAreRearrangedAsTheKindIsChosen) {
  struct Case {
    const char* what;
    RangeKind kind;
    RangeValues values;
    const char *lo, *hi, *hiLabel;
    const char *loAfter, *hiAfter;
    bool loShown, hiShown;
    const char* hiLabelAfter;
  };
  const Case cases[] = {
      {"exact takes hi into an empty lo", RangeKind::Exact, RangeValues::Temperature, "", "25", "hi", "25", "", true,
       false, "hi"},
      {"exact keeps lo", RangeKind::Exact, RangeValues::Temperature, "20", "30", "hi", "20", "30", true, false, "hi"},
      {"approx: centre and half-width", RangeKind::Approximate, RangeValues::Temperature, "20", "30", "hi", "25", "5",
       true, true, "+/-"},
      {"approx in the wrong order", RangeKind::Approximate, RangeValues::Temperature, "30", "21", "hi", "25", "4", true,
       true, "+/-"},
      {"approx constants, two decimals", RangeKind::Approximate, RangeValues::Constant, "4", "5.5", "hi", "4.75",
       "0.75", true, true, "+/-"},
      {"approx without two numbers", RangeKind::Approximate, RangeValues::Constant, "", "4.1", "hi", "4.1", "", true,
       true, "+/-"},
      {"low empties hi", RangeKind::Low, RangeValues::Temperature, "20", "30", "hi", "20", "", true, false, "hi"},
      {"low takes hi into an empty lo", RangeKind::Low, RangeValues::Temperature, "", "30", "hi", "30", "", true, false,
       "hi"},
      {"high takes lo", RangeKind::High, RangeValues::Temperature, "40", "", "hi", "", "40", false, true, "hi"},
      {"high after approx drops the width", RangeKind::High, RangeValues::Temperature, "25", "5", "+/-", "", "25",
       false, true, "hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The boxes are copied because rearrangeRangeBoxes edits them in place.
    std::string lo = c.lo, hi = c.hi;
    const RangeBoxesView view = rearrangeRangeBoxes(c.kind, c.values, lo, hi, c.hiLabel);
    EXPECT_EQ(lo, c.loAfter);
    EXPECT_EQ(hi, c.hiAfter);
    EXPECT_EQ(view.loShown, c.loShown);
    EXPECT_EQ(view.hiShown, c.hiShown);
    EXPECT_EQ(view.hiLabel, c.hiLabelAfter);
  }
}

TEST(DetailsPageRules, ApproxBoxesDeriveTheRangeTheyStandFor) {
  // Approx with 20 and 30 shows 25 and +/- 5; leaving the page gives 20-30.
  DetailsPage page;
  page.tempKind = RangeKind::Approximate;
  page.loTempText = "20";
  page.hiTempText = "30";
  rearrangeRangeBoxes(page.tempKind, RangeValues::Temperature, page.loTempText, page.hiTempText, "hi");
  DetailsSpec d;
  ASSERT_TRUE(d.derive(page, talvex::db::Edition::Full));
  EXPECT_EQ(d.tempLow, 20);
  EXPECT_EQ(d.tempHigh, 30);
}

TEST(DetailsPageRules, ListLinesAndDoubleClicks) {
  const auto methods = methodListLines();
  EXPECT_EQ(methods[0], "ANY Method (i.e. cancel)");
  EXPECT_EQ(methods[1], "Glass Electrode");
  EXPECT_EQ(mediumListLines()[13], "ANY Aqueous Solution");
  EXPECT_TRUE(methods[14].empty() && methods[19].empty());

  DetailsPage page;
  std::string label;
  ASSERT_TRUE(chooseMethodLine(page, 1, label));
  EXPECT_EQ(page.methodEntry, 1);
  EXPECT_EQ(label, "Glass Electrode");
  EXPECT_FALSE(chooseMethodLine(page, 15, label));  // an empty line changes nothing
  EXPECT_EQ(page.methodEntry, 1);
  ASSERT_TRUE(chooseMethodLine(page, 0, label));  // "ANY Method" clears
  EXPECT_EQ(page.methodEntry, 0);
  EXPECT_EQ(label, "");
  ASSERT_TRUE(chooseMediumLine(page, 2, label));
  EXPECT_EQ(page.mediumEntry, 2);
  EXPECT_EQ(label, "NaCl or LiCl");
}

TEST(DetailsPageRules, ConstantNameCheckChoosesK1Once) {
  DetailsPage page;
  platform::ScriptedDialogs dialogs;
  // With no constant name chosen, the check picks 1, shows kNoConstantNameText once and returns
  // true.
  EXPECT_TRUE(ensureConstantName(page, dialogs));
  EXPECT_EQ(page.constantName, 1);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNoConstantNameText});
  page.constantName = 3;
  // A name already chosen is left alone: the call returns false and shows no further message.
  EXPECT_FALSE(ensureConstantName(page, dialogs));
  EXPECT_EQ(page.constantName, 3);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}
