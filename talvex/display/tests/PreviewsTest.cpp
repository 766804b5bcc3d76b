// The full display's two dependence previews: when they show, their points
// and their axes.
#include <gtest/gtest.h>

#include <string>

#include "talvex/display/Previews.h"

using namespace talvex::display;

namespace {

// The stored ligand name: 97 characters and the acid form in the last three.
std::string storedName(const char* acid) { return std::string(97, ' ').replace(0, 7, "glycine") + acid; }

// A glycine record at 25 with ionic strength 0 and lg K1 9.78. Its first comment holds the
// enthalpy that the temperature preview reads after the DH(K1) marker.
ExperimentRecord withEnthalpy() {
  ExperimentRecord e;
  e.K1VAL = "9.78  ";
  e.TEMP = "25   ";
  e.CONC = "0     ";
  e.COMM1 = "DH(K1)=-44.2 kJ/mol";
  e.FULL_NAME = storedName(" HL");
  e.MFORM = "H+";
  return e;
}

}  // namespace

TEST(Previews, TemperaturePreviewByVanTHoff) {
  Preview p = temperaturePreview(withEnthalpy());
  ASSERT_TRUE(p.shown);
  // t1 = max(25 - 30, 0) = 0.
  const double x[] = {0, 15, 30, 45, 60};
  // The enthalpy is negative, so lg K falls across the points. The record's own 25 is not one of
  // the points, so no point equals 9.78 exactly.
  const double y[] = {10.49014, 10.05007, 9.65356, 9.29445, 8.96767};
  ASSERT_EQ(p.x.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(p.x[i], x[i]);
    EXPECT_NEAR(p.y[i], y[i], 1e-4) << i;
  }
  // The points span 8.97 to 10.49. In every preview of this file the axis runs from the whole
  // number at or below the lowest point to one above the whole number at or below the highest,
  // which gives 8 and 11 here.
  EXPECT_EQ(p.axisMin, 8);
  EXPECT_EQ(p.axisMax, 11);
  EXPECT_EQ(p.xMin, 0);
  EXPECT_EQ(p.xMax, 60);

  ExperimentRecord warm = withEnthalpy();
  // At 40 the first point is 40 - 30 = 10 and the fifth is 10 + 4 x 15 = 70. The positive enthalpy
  // makes lg K rise, and the marker need not open the comment or be followed by "=".
  warm.TEMP = "40";
  warm.K1VAL = "5.0";
  warm.COMM1 = "see DH(K1) 20 kJ/mol";
  p = temperaturePreview(warm);
  ASSERT_TRUE(p.shown);
  EXPECT_EQ(p.x.front(), 10);
  EXPECT_EQ(p.x.back(), 70);
  EXPECT_NEAR(p.y.front(), 4.64596, 1e-4);
  EXPECT_NEAR(p.y.back(), 5.29115, 1e-4);
  EXPECT_EQ(p.axisMin, 4);
  EXPECT_EQ(p.axisMax, 6);

  // A range of temperatures: the preview starts from its first one.
  ExperimentRecord range = withEnthalpy();
  range.TEMP = "25-30";
  p = temperaturePreview(range);
  ASSERT_TRUE(p.shown);
  EXPECT_NEAR(p.y.front(), 10.49014, 1e-4);
  // Only the range's first number counts, so 40 gives a start of 10, as a single temperature of 40
  // does.
  range.TEMP = "40-50";
  EXPECT_EQ(temperaturePreview(range).x.front(), 10);
}

TEST(Previews, TemperaturePreviewHiddenWithoutItsData) {
  struct Case {
    const char* what;
    void (*change)(ExperimentRecord&);
  } cases[] = {
      {"no DH(K1)", [](ExperimentRecord& e) { e.COMM1 = "DH=-44.2 kJ/mol"; }},
      {"DH(K1) in COMM2 only", [](ExperimentRecord& e) { e.COMM2 = e.COMM1, e.COMM1.clear(); }},
      {"no enthalpy after the marker", [](ExperimentRecord& e) { e.COMM1 = "DH(K1) n.d."; }},
      {"temperature ?", [](ExperimentRecord& e) { e.TEMP = "?    "; }},
      {"no K1", [](ExperimentRecord& e) { e.K1VAL = "      "; }},
  };
  // Each case changes one field of the shown record, so the hidden result rests on that field
  // alone.
  for (const auto& c : cases) {
    ExperimentRecord e = withEnthalpy();
    c.change(e);
    EXPECT_FALSE(temperaturePreview(e).shown) << c.what;
  }
  // The enthalpy text is what follows the marker after an optional "=" or spaces, up to the next
  // space. It is empty without a value or without the marker.
  EXPECT_EQ(enthalpyText("DH(K1)=-12.5 kJ"), "-12.5");
  EXPECT_EQ(enthalpyText("DH(K1) -12.5"), "-12.5");
  EXPECT_EQ(enthalpyText("DH(K1)"), "");
  EXPECT_EQ(enthalpyText("no marker"), "");
}

TEST(Previews, IonicStrengthPreviewByDavies) {
  ExperimentRecord e;
  e.K1VAL = "8.19";
  e.TEMP = "25";
  e.CONC = "0.1";
  e.FULL_NAME = storedName(" HL");  // zL = -1
  e.MFORM = "Cu++";                 // zM = 2: dz2 = 1 - 4 - 1 = -4
  // The record's own ionic strength is 0.1, so the fourth point reproduces 8.19 unchanged, and the
  // other points move away from it as dz2 scales the correction.
  Preview p = ionicStrengthPreview(e);
  ASSERT_TRUE(p.shown);
  const double x[] = {0.0001, 0.001, 0.01, 0.1, 0.3};
  const double y[] = {8.59954, 8.55767, 8.44004, 8.19, 8.08038};
  // The labels are the ionic strengths written with no trailing zeros.
  const char* labels[] = {"0.0001", "0.001", "0.01", "0.1", "0.3"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(p.x[i], x[i]);
    EXPECT_NEAR(p.y[i], y[i], 1e-4) << i;
    EXPECT_EQ(p.labels[i], labels[i]);
  }
  EXPECT_EQ(p.axisMin, 8);
  EXPECT_EQ(p.axisMax, 9);

  // "O" read as 0 as the details page cleans it; zL = -2, zM = 3: dz2 = 1 - 9 - 4 = -12.
  e.K1VAL = "2.0";
  e.TEMP = "20";
  e.CONC = "O";
  e.FULL_NAME = storedName("H2L");
  e.MFORM = "Fe+++";
  p = ionicStrengthPreview(e);
  ASSERT_TRUE(p.shown);
  // With dz2 = -12 the change over the range is far larger than for copper: lg K drops from 2.0 to
  // about 0.41 at 0.3.
  EXPECT_NEAR(p.y.front(), 1.94049, 1e-4);
  EXPECT_NEAR(p.y.back(), 0.40915, 1e-4);
  EXPECT_EQ(p.axisMin, 0);
  EXPECT_EQ(p.axisMax, 2);
}

TEST(Previews, IonicStrengthPreviewHiddenOutsideItsRange) {
  ExperimentRecord e;
  e.K1VAL = "8.19";
  e.TEMP = "25";
  e.FULL_NAME = storedName(" HL");
  e.MFORM = "Cu++";
  // 0.5 lies past the last preview point of 0.3. A percentage, a negative, a blank, a question
  // mark and a range are hidden as well.
  for (const char* conc : {"0.5", "?", "1%", "-0.1", "", "0.1-1"}) {
    e.CONC = conc;
    EXPECT_FALSE(ionicStrengthPreview(e).shown) << conc;
  }
  e.CONC = "0.3";
  EXPECT_TRUE(ionicStrengthPreview(e).shown);
  // Even with the ionic strength in range, a temperature with no number hides the preview.
  e.TEMP = "?";
  EXPECT_FALSE(ionicStrengthPreview(e).shown);
}

TEST(Previews, ChargesAndAxis) {
  // The charge is minus the proton count of the acid form in the last three characters. "short" is
  // too short to hold that field and gives 0.
  EXPECT_EQ(ligandCharge(storedName("H2L")), -2);
  EXPECT_EQ(ligandCharge(storedName(" HL")), -1);
  EXPECT_EQ(ligandCharge(storedName("  L")), 0);
  EXPECT_EQ(ligandCharge("short"), 0);
  struct Case {
    const char* mform;
    int z;
  } metals[] = {{"H+", 1},   {"Cu++", 2},    {"Fe+++", 3},  {"Th++++", 4}, {"UO2++", 2},
                {"VO2+", 1}, {"Fe+++  ", 3}, {"B(III)", 0}, {"", 0}};
  // Trailing spaces are dropped and the plus signs at the end are counted. A Roman-numeral form or
  // an empty formula gives 0.
  for (const auto& c : metals) EXPECT_EQ(metalCharge(c.mform), c.z) << c.mform;

  double lo = 0, hi = 0;
  previewAxis({-2.5, -0.5}, lo, hi);  // both lowered by 1 first, then truncated toward zero
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 0);
  previewAxis({0.2, 3.7}, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
}
