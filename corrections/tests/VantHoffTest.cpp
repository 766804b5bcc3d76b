// The van't Hoff correction: the key rules, the curve and its table against
// values worked out by hand, and the refusals of bad input.
#include "corrections/VantHoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"

namespace corrections {
namespace {

TEST(VantHoff, EditKeys) {
  using E = TemperatureEdit;
  const struct {
    E edit;
    const char* text;
    char key;
    EditKey expected;
  } cases[] = {
      {E::LgB1Edit, "", '5', EditKey::Take},      {E::DHEdit, "", '-', EditKey::Take},
      {E::Temp1Edit, "2", '.', EditKey::Take},    {E::Temp1Edit, "25", '\b', EditKey::Take},
      {E::DHEdit, "1", ',', EditKey::Swallow},    {E::LgB1Edit, "", 'a', EditKey::Swallow},
      {E::LgB1Edit, "5", '\r', EditKey::Advance}, {E::Temp1Edit, "25", '\r', EditKey::Advance},
      {E::DHEdit, "", '\r', EditKey::Swallow},    {E::Temp1Edit, "25", '+', EditKey::Swallow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(temperatureEditKey(c.edit, c.text, c.key), c.expected) << static_cast<int>(c.edit) << " " << c.key;
}

// van't Hoff by hand: Ti = t − 30 + 15 (i − 1) + 273.1, Tref = t + 273.15,
// lg K(Ti) = lg K1 − 1000 ΔH (1/Ti − 1/Tref) / 19.1482935; shown at Ti − 273.13 °C.
struct VantHoffCase {
  const char* what;
  double lgK1, t, dH;
  double lgK[5];
  std::vector<std::string> table;
  double axisMin, axisMax, xMin, xMax;
};

TEST(VantHoff, VantHoffCurveWorkedByHand) {
  const VantHoffCase cases[] = {
      // t = 25: T = 268.1, 283.1, 298.1, 313.1, 328.1; Tref = 298.15.
      // 1/Ti − 1/Tref = 3.759351e-4, 1.783043e-4, 5.625657e-7, −1.601487e-4, −3.061652e-4;
      // × 20000 / 19.1482935 = 0.3926565, 0.1862352, 0.0005876, −0.1672723, −0.3197832.
      // The 25 °C line (298.1 K, 0.05 K below Tref) still shows 5.00. Axis: trunc(4.68) = 4, trunc(6.39) = 6;
      // bottom: trunc(268.1 − 273.13 = −5.03) = −5 to 328.1 − 273.13 = 54.97.
      {"lg K 5.00, dH -20 at 25 C",
       5.0,
       25,
       -20,
       {5.3926565, 5.1862352, 5.0005876, 4.8327277, 4.6802168},
       {"   -5\u00B0C      5.39", "   10\u00B0C      5.19", "   25\u00B0C      5.00", "   40\u00B0C      4.83",
        "   55\u00B0C      4.68"},
       4,
       6,
       -5,
       54.97},
      // Glycine's proton constant: × 44200 / 19.1482935 = 0.8677709, 0.4115798, 0.0012986, −0.3696707,
      // −0.7067208.
      {"glycine, dH -44.2",
       9.78,
       25,
       -44.2,
       {10.6477709, 10.1915798, 9.7812986, 9.4103293, 9.0732792},
       {"   -5\u00B0C     10.65", "   10\u00B0C     10.19", "   25\u00B0C      9.78", "   40\u00B0C      9.41",
        "   55\u00B0C      9.07"},
       9,
       11,
       -5,
       54.97},
      // Endothermic at 37 °C: T = 280.1, 295.1, 310.1, 325.1, 340.1; Tref = 310.15;
      // 1/Ti − 1/Tref = 3.459072e-4, 1.644355e-4, 5.198720e-7, −1.482697e-4, −2.839347e-4;
      // × −12500 / 19.1482935 = −0.2258081, −0.1073427, −0.0003394, 0.0967901, 0.1853525.
      // Axis: −2.7258 − 1 → trunc −3; −2.3146 − 1 = −3.3146, + 1 → trunc(−2.3146) = −2. Bottom: trunc(6.97) = 6.
      {"negative lg K, dH 12.5 at 37 C",
       -2.5,
       37,
       12.5,
       {-2.7258081, -2.6073427, -2.5003394, -2.4032099, -2.3146475},
       {"    7\u00B0C     -2.73", "   22\u00B0C     -2.61", "   37\u00B0C     -2.50", "   52\u00B0C     -2.40",
        "   67\u00B0C     -2.31"},
       -3,
       -2,
       6,
       66.97},
      // dH = 0: five equal values. At 0 °C the middle line is −0.03 °C, written "0" without a sign.
      {"dH 0 at 0 C",
       3.0,
       0,
       0,
       {3, 3, 3, 3, 3},
       {"  -30\u00B0C      3.00", "  -15\u00B0C      3.00", "    0\u00B0C      3.00", "   15\u00B0C      3.00",
        "   30\u00B0C      3.00"},
       3,
       4,
       -30,
       29.97},
      // lg K 0 and dH 0: the axis lowers both ends when they are not positive: −1 to trunc(−1 + 1) = 0.
      {"all zero", 0, 25, 0, {0, 0, 0, 0, 0}, {}, -1, 0, -5, 54.97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VantHoffCurve curve = vantHoffCurve(c.lgK1, c.t, c.dH);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(curve.lgK[i], c.lgK[i], 1e-6) << i;
      EXPECT_NEAR(curve.kelvin[i], c.t - 30 + 15 * i + 273.1, 1e-9);
      EXPECT_NEAR(curve.celsius[i], c.t - 30 + 15 * i - 0.03, 1e-9);
    }
    if (!c.table.empty()) {
      EXPECT_EQ(vantHoffTable(curve), c.table);
    }
    EXPECT_EQ(curve.axisMin, c.axisMin);
    EXPECT_EQ(curve.axisMax, c.axisMax);
    EXPECT_EQ(curve.xMin, c.xMin);
    EXPECT_NEAR(curve.xMax, c.xMax, 1e-9);
  }
}

TEST(VantHoff, BadInputIsRefusedAndTheOffendingEditFocused) {
  const struct {
    const char *t, *lgK, *dH;
    const char* message;
    TemperatureFocus focus;
  } cases[] = {
      {"25", "5", "-20", nullptr, TemperatureFocus::Unchanged},
      {"", "5", "-20", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},
      {"25?", "5", "-20", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},
      {"2,5", "5", "-20", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},
      {"ca. 25", "5", "-20", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},
      // The lowest of the five temperatures would lie at 0 K or below.
      {"-243.1", "5", "-20", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},
      {"-243", "5", "-20", nullptr, TemperatureFocus::Unchanged},
      {"25", "", "-20", "lg K must be a valid number", TemperatureFocus::LgB1Edit},
      {"25", "ca. 5", "-20", "lg K must be a valid number", TemperatureFocus::LgB1Edit},
      {"25", "5,2", "-20", "lg K must be a valid number", TemperatureFocus::LgB1Edit},
      {"25", "5", "", "DH must be a valid number", TemperatureFocus::DHEdit},
      {"25", "5", "-2.0.1", "DH must be a valid number", TemperatureFocus::DHEdit},
      {"25", "5", "-20 kJ", "DH must be a valid number", TemperatureFocus::DHEdit},
      {"x", "y", "", "Temperature must be a valid number", TemperatureFocus::Temp1Edit},  // the first only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.t) + " | " + c.lgK + " | " + c.dH);
    platform::ScriptedDialogs dialogs;
    TemperatureForm form;
    form.chartShown = true;  // an earlier calculation
    form.Memo1 = {"earlier"};
    form.Temp1Edit = c.t;
    form.LgB1Edit = c.lgK;
    form.DHEdit = c.dH;
    EXPECT_EQ(calculateTemperature(form, dialogs), c.focus);
    const bool calculated = c.message == nullptr;
    EXPECT_EQ(dialogs.shown, calculated ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(form.chartShown, calculated);
    EXPECT_EQ(form.Memo1.size(), calculated ? 5u : 0u);
  }
}

}  // namespace
}  // namespace corrections
