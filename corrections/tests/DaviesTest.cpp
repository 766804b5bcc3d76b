// The Davies correction: Δz² of the constant types, the spin edits' ranges,
// the key rules, the curve and its table against values worked out by hand,
// and the refusals of bad input.
#include "corrections/Davies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"

namespace corrections {
namespace {

TEST(Davies, ChargeSquareChangeOfEveryConstantType) {
  // zM = 2, zL = -1:
  //  1 (1)² − 4 − 1 = −4       2 (0)² − 4 − 2 = −6        3 (−1)² − 4 − 3 = −6     4 (−2)² − 4 − 4 = −4
  //  5 (2)² − 4 − 1 − 1 = −2   6 (3)² − 4 − 1 − 2 = 2     7 (0)² − 4 − 1 + 1 = −4  8 (−1)² − 4 − 1 + 2 = −2
  //  9 (−2)² − 4 − 1 + 3 = 2   10 (1)² − 4 + 1 = −2       11 (0)² − 4 + 2 = −2
  // 12 (1)² − (0)² − 1 = 0     13 (2)² − (1)² − 1 = 2
  const int divalent[] = {-4, -6, -6, -4, -2, 2, -4, -2, 2, -2, -2, 0, 2};
  for (int type = 1; type <= 13; ++type) EXPECT_EQ(chargeSquareChange(type, 2, -1), divalent[type - 1]) << type;
  // zM = 3, zL = -2: 1 (1)² − 9 − 4 = −12; 2 (−1)² − 9 − 8 = −16; 5 (2)² − 9 − 4 − 1 = −10;
  // 10 (2)² − 9 + 1 = −4; 12 (0)² − (−1)² − 1 = −2; 13 (1)² − (0)² − 1 = 0.
  EXPECT_EQ(chargeSquareChange(1, 3, -2), -12);
  EXPECT_EQ(chargeSquareChange(2, 3, -2), -16);
  EXPECT_EQ(chargeSquareChange(5, 3, -2), -10);
  EXPECT_EQ(chargeSquareChange(10, 3, -2), -4);
  EXPECT_EQ(chargeSquareChange(12, 3, -2), -2);
  EXPECT_EQ(chargeSquareChange(13, 3, -2), 0);
}

TEST(Davies, SpinEditsClampToTheirRanges) {
  EXPECT_EQ(clampToRange(0, kConstantTypeRange), 1);
  EXPECT_EQ(clampToRange(14, kConstantTypeRange), 13);
  EXPECT_EQ(clampToRange(7, kConstantTypeRange), 7);
  EXPECT_EQ(clampToRange(0, kMetalChargeRange), 1);
  EXPECT_EQ(clampToRange(5, kMetalChargeRange), 4);
  EXPECT_EQ(clampToRange(-7, kLigandChargeRange), -6);
  EXPECT_EQ(clampToRange(3, kLigandChargeRange), 2);
  EXPECT_EQ(clampToRange(-6, kLigandChargeRange), -6);
}

TEST(Davies, EditKeys) {
  const struct {
    IonicEdit edit;
    const char* text;
    char key;
    EditKey expected;
  } cases[] = {
      {IonicEdit::Kedit, "", '7', EditKey::Take},        {IonicEdit::Kedit, "7", '.', EditKey::Take},
      {IonicEdit::Kedit, "", '-', EditKey::Take},        {IonicEdit::Tedit, "", '-', EditKey::Take},
      {IonicEdit::Iedit, "", '-', EditKey::Swallow},     {IonicEdit::Iedit, "0.1", '\b', EditKey::Take},
      {IonicEdit::Kedit, "8", ',', EditKey::Swallow},    {IonicEdit::Kedit, "8", 'e', EditKey::Swallow},
      {IonicEdit::Tedit, "2", '+', EditKey::Swallow},    {IonicEdit::Iedit, "0", ' ', EditKey::Swallow},
      {IonicEdit::Kedit, "8.2", '\r', EditKey::Advance}, {IonicEdit::Iedit, "0.1", '\r', EditKey::Advance},
      {IonicEdit::Kedit, "", '\r', EditKey::Swallow},    {IonicEdit::Tedit, "", '\r', EditKey::Swallow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ionicEditKey(c.edit, c.text, c.key), c.expected) << static_cast<int>(c.edit) << " " << c.key;
}

// Davies by hand: w = (T + 273.1) × 0.001714 × Δz², f(I) = √I/(1 + √I) − 0.3 I, lg K0 = lg K − w f(I),
// lg K(Ip) = lg K0 + w f(Ip). The f values used (7 digits):
//   f(1e-8) = 1e-4/1.0001 − 3e-9 = 0.0001000     f(0.01) = 0.1/1.1 − 0.003 = 0.0879091
//   f(0.1)  = 0.3162278/1.3162278 − 0.03 = 0.2102531
//   f(0.3)  = 0.5477226/1.5477226 − 0.09 = 0.2638894
//   f(0.5)  = 0.7071068/1.7071068 − 0.15 = 0.2642136
//   f(1.0)  = 0.5 − 0.3 = 0.2000000               f(0.05) = 0.2236068/1.2236068 − 0.015 = 0.1677440
struct DaviesCase {
  const char* what;
  float lgK, t, i;
  int dz2;
  float lgK0;
  // lg K at 1e-8, 0.01, 0.1, 0.3, 0.5, 1.0 M
  float at[6];
  float axisMin, axisMax;
};

TEST(Davies, DaviesCurveWorkedByHand) {
  const DaviesCase cases[] = {
      // w = 298.1 × 0.001714 × −4 = −2.0437736; lg K0 = 8.22 + 2.0437736 × 0.2102531 = 8.6497097;
      // 1e-8: 8.6497097 − 0.0002044 = 8.6495053; 0.01: − 0.1796663 = 8.4700434; 0.3: − 0.5393301 = 8.1103796;
      // 0.5: − 0.5399927 = 8.1097170; 1.0: − 0.4087547 = 8.2409550. Axis: trunc(8.10) = 8, trunc(9.65) = 9.
      {"Cu++ with a HL ligand, K1",
       8.22f,
       25,
       0.1f,
       -4,
       8.6497097f,
       {8.6495053f, 8.4700434f, 8.22f, 8.1103796f, 8.1097170f, 8.2409550f},
       8,
       9},
      // At I = 0 lg K0 = lg K. w = 298.1 × 0.001714 × −6 = −3.0656604;
      // 1e-8: 5 − 0.0003065 = 4.9996935; 0.01: − 0.2694994 = 4.7305006; 0.1: − 0.6445645 = 4.3554355;
      // 0.3: − 0.8089952 = 4.1910048; 0.5: − 0.8099891 = 4.1900109; 1.0: − 0.6131321 = 4.3868679.
      // Axis: trunc(4.1802, at 0.4 M) = 4, trunc(5.9997) = 5.
      {"B2 from zero ionic strength",
       5.0f,
       25,
       0.0f,
       -6,
       5.0f,
       {4.9996935f, 4.7305006f, 4.3554355f, 4.1910048f, 4.1900109f, 4.3868679f},
       4,
       5},
      // Negative constants: w = 298.1 × 0.001714 × −2 = −1.0218868; lg K0 = −3.5 + 1.0218868 × 0.2102531
      // = −3.2851452; 1e-8: −3.2852474; 0.01: −3.3749779; 0.3: −3.5548096; 0.5: −3.5551408; 1.0: −3.4895226.
      // Axis: lowest −3.5584 (0.4 M) − 1 → −4; highest −3.2852 − 1 = −4.2852, + 1 → trunc(−3.2852) = −3.
      {"negative *K1",
       -3.5f,
       25,
       0.1f,
       -2,
       -3.2851452f,
       {-3.2852473f, -3.3749783f, -3.5f, -3.5548102f, -3.5551415f, -3.4895225f},
       -4,
       -3},
      // Positive Δz² at 37 °C: w = 310.1 × 0.001714 × 2 = 1.0630228; lg K0 = 4 − 1.0630228 × 0.2638894
      // = 3.7194796; 1e-8: 3.7195859; 0.01: 3.8129290; 0.1: 3.9429834; 0.5: 4.0003446; 1.0: 3.9320841.
      // Axis: trunc(3.7196) = 3, trunc(4.0038 (0.4 M) + 1) = 5.
      {"positive change at 37 C",
       4.0f,
       37,
       0.3f,
       2,
       3.7194796f,
       {3.7195859f, 3.8129290f, 3.9429834f, 4.0f, 4.0003446f, 3.9320841f},
       3,
       5},
      // Δz² = 0: a flat line at 0; neither end is negative, so the axis runs from 0 to 1.
      {"no charge change", 0.0f, 25, 0.1f, 0, 0.0f, {0, 0, 0, 0, 0, 0}, 0, 1},
  };
  const int indexes[] = {0, 6, 8, 10, 12, 14};  // 1e-8, 0.01, 0.1, 0.3, 0.5, 1.0
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DaviesCurve curve = daviesCurve(c.lgK, c.t, c.i, c.dz2);
    EXPECT_EQ(curve.dz2, c.dz2);
    EXPECT_NEAR(curve.lgK0, c.lgK0, 2e-5);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(curve.lgK[indexes[k]], c.at[k], 2e-5) << kIonicStrengths[indexes[k]];
    EXPECT_EQ(curve.axisMin, c.axisMin);
    EXPECT_EQ(curve.axisMax, c.axisMax);
  }
}

TEST(Davies, TheResultNoteHasFifteenFixedWidthLines) {
  // Cu++ with a HL ligand at 25 °C and 0.1 M, lg K1 8.22 (the first case above); the further values:
  // 3.1e-5: f = 0.0055678/1.0055678 − 0.0000093 = 0.0055276 → 8.6497097 − 0.0112973 = 8.6384124;
  // 1e-4: f = 0.0098710 → 8.6295356; 3.1e-4: f = 0.0172092 → 8.6145379; 0.001: f = 0.0303534 → 8.5876735;
  // 0.0031: f = 0.0518111 → 8.5438185; 0.031: f = 0.1404092 → 8.3627452; 0.2: f = 0.2490170 → 8.1407754;
  // 0.4: f = 0.2674259 → 8.1031519; 0.65: f = 0.2513594 → 8.1359885.
  const std::vector<std::string> expected = {
      "0.00000 M          8.65", "0.00003 M          8.64", "0.00010 M          8.63", "0.00031 M          8.61",
      "0.00100 M          8.59", "0.00310 M          8.54", "0.01000 M          8.47", "0.03100 M          8.36",
      "   0.10 M          8.22", "   0.20 M          8.14", "   0.30 M          8.11", "   0.40 M          8.10",
      "   0.50 M          8.11", "   0.65 M          8.14", "   1.00 M          8.24"};
  EXPECT_EQ(daviesTable(daviesCurve(8.22f, 25, 0.1f, -4)), expected);
  // Negative values keep the eight-character column: −3.2852474 at 1e-8 M.
  EXPECT_EQ(daviesTable(daviesCurve(-3.5f, 25, 0.1f, -2)).front(), "0.00000 M         -3.29");
  EXPECT_EQ(ionicStrengthLabel(kIonicStrengths[0]), "1e-08");
  EXPECT_EQ(ionicStrengthLabel(kIonicStrengths[1]), "3.1e-05");
  EXPECT_EQ(ionicStrengthLabel(kIonicStrengths[13]), "0.65");
  EXPECT_EQ(ionicStrengthLabel(kIonicStrengths[14]), "1");
}

TEST(Davies, BadInputIsRefusedWithTheWindowsMessages) {
  const std::string davies = "Davies equation cannot be used reliably above 0.1 M,\r\n certainly not above 0.3 M";
  const struct {
    const char *k, *t, *i;
    std::vector<std::string> messages;
    bool calculated;
  } cases[] = {
      {"8.22", "25", "0.3", {}, true},  // 0.3 M is still taken
      {"8.22", "25", "0.301", {}, true},
      {"8.22", "25", "0.302", {davies}, false},
      {"8.22", "25", "1", {davies}, false},
      {"8.22", "25", "", {"Ionic Strength MUST have a value!"}, false},
      {"8.22", "25", "0,1", {"Ionic Strength MUST have a value!"}, false},
      {"8.22", "25", "0.1?", {"Ionic Strength MUST have a value!"}, false},
      {"8.22", "25", "<0.1", {"Ionic Strength MUST have a value!"}, false},
      {"8.22", "25", "-0.1", {"Ionic Strength MUST have a value!"}, false},  // would have no square root
      {"", "25", "0.1", {"Lg K MUST have a value!"}, false},
      {"8,22", "25", "0.1", {"Lg K MUST have a value!"}, false},
      {"ca. 8.2", "25", "0.1", {"Lg K MUST have a value!"}, false},
      {"8.2?", "25", "0.1", {"Lg K MUST have a value!"}, false},
      {"1e5", "25", "0.1", {"Lg K MUST have a value!"}, false},
      {"1000000000000000000000000000000000000000000", "25", "0.1", {"Lg K MUST have a value!"}, false},  // 1e42
      {"8.22", "", "0.1", {"No temperature given; 25 C assumed!"}, true},
      {"8.22", "25?", "0.1", {"No temperature given; 25 C assumed!"}, true},
      {"8.22", "2,5", "", {"No temperature given; 25 C assumed!", "Ionic Strength MUST have a value!"}, false},
      {"x", "", "0.5", {"No temperature given; 25 C assumed!", davies}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.k) + " | " + c.t + " | " + c.i);
    platform::ScriptedDialogs dialogs;
    IonicStrengthForm form;
    form.chartShown = form.noteShown = true;  // a calculation before
    form.Kedit = c.k;
    form.Tedit = c.t;
    form.Iedit = c.i;
    EXPECT_EQ(calculateIonicStrength(form, dialogs), c.calculated);
    EXPECT_EQ(dialogs.shown, c.messages);
    EXPECT_EQ(form.chartShown, c.calculated);
    EXPECT_EQ(form.noteShown, c.calculated);
  }
}

TEST(Davies, AMissingTemperatureCalculatesAt25Degrees) {
  platform::ScriptedDialogs dialogs;
  IonicStrengthForm typed, missing;
  typed.Kedit = missing.Kedit = "8.22";
  typed.Iedit = missing.Iedit = "0.1";
  typed.Tedit = "25";
  missing.Tedit = "  ";
  ASSERT_TRUE(calculateIonicStrength(typed, dialogs));
  ASSERT_TRUE(calculateIonicStrength(missing, dialogs));
  EXPECT_EQ(missing.Memo3, typed.Memo3);
  EXPECT_EQ(missing.Memo3.front(), "0.00000 M          8.65");
}

}  // namespace
}  // namespace corrections
