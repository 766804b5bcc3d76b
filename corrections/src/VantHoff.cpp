#include "corrections/VantHoff.h"

#include <algorithm>
#include <cmath>

#include "NumberText.h"

namespace corrections {

namespace {

// R ln 10, R = 8.316 J/(K mol).
constexpr double kRLn10 = 19.1482935;
// The lowest temperature (°C) whose lowest point, 30 °C below, still lies above absolute zero as the five
// temperatures reckon it (273.1).
constexpr double kLowestTemperature = -243.1;

}  // namespace

EditKey temperatureEditKey(TemperatureEdit, std::string_view text, char key) {
  if (key == kEnterKey) return text.empty() ? EditKey::Swallow : EditKey::Advance;
  if ((key >= '0' && key <= '9') || key == '.' || key == '-' || key == kBackspaceKey) return EditKey::Take;
  return EditKey::Swallow;
}

void lgKAxis(const std::vector<double>& y, double& axisMin, double& axisMax) {
  if (y.empty()) {
    axisMin = axisMax = 0;
    return;
  }
  // 32-bit floats, as the temperature window computes its bounds.
  float lo = static_cast<float>(y.front()), hi = lo;
  for (double v : y) {
    lo = std::min(lo, static_cast<float>(v));
    hi = std::max(hi, static_cast<float>(v));
  }
  if (lo <= 0) lo -= 1;
  if (hi <= 0) hi -= 1;
  axisMin = std::trunc(lo);
  axisMax = std::trunc(hi + 1);
}

VantHoffCurve vantHoffCurve(double lgK1, double temperature, double enthalpy) {
  VantHoffCurve c;
  const double reference = temperature + 273.15;
  std::vector<double> lgK;
  for (int i = 0; i < kTemperatureCount; ++i) {
    c.kelvin[i] = temperature - 30 + 15 * i + 273.1;
    c.celsius[i] = c.kelvin[i] - 273.13;
    c.lgK[i] = lgK1 + (-enthalpy * 1000) * (1 / c.kelvin[i] - 1 / reference) / kRLn10;
    lgK.push_back(c.lgK[i]);
  }
  lgKAxis(lgK, c.axisMin, c.axisMax);
  c.xMin = std::trunc(c.celsius.front());
  c.xMax = c.celsius.back();
  return c;
}

std::vector<std::string> vantHoffTable(const VantHoffCurve& curve) {
  std::vector<std::string> lines;
  for (int i = 0; i < kTemperatureCount; ++i)
    lines.push_back(detail::fixed(curve.celsius[i], 5, 0) + "\u00B0C     " + detail::fixed(curve.lgK[i], 5, 2));
  return lines;
}

TemperatureFocus calculateTemperature(TemperatureForm& form, platform::Dialogs& dialogs) {
  form.chartShown = false;
  // The table goes with the chart: it never shows results of other inputs than the edits hold.
  form.Memo1.clear();
  double t = 0, lgK1 = 0, dH = 0;
  if (!detail::readDouble(form.Temp1Edit, t) || t <= kLowestTemperature) {
    dialogs.inform(kBadTemperatureText, platform::Severity::Warning);
    return TemperatureFocus::Temp1Edit;
  }
  if (!detail::readDouble(form.LgB1Edit, lgK1)) {
    dialogs.inform(kBadLgKText, platform::Severity::Warning);
    return TemperatureFocus::LgB1Edit;
  }
  if (!detail::readDouble(form.DHEdit, dH)) {
    dialogs.inform(kBadEnthalpyText, platform::Severity::Warning);
    return TemperatureFocus::DHEdit;
  }
  form.curve = vantHoffCurve(lgK1, t, dH);
  form.Memo1 = vantHoffTable(form.curve);
  form.chartShown = true;
  return TemperatureFocus::Unchanged;
}

}  // namespace corrections
