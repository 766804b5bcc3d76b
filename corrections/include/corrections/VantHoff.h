// The temperature correction without its window: what the window's edits
// hold, the key rules, and the van't Hoff calculation of lg K at five
// temperatures, 30 °C below to 30 °C above the given one, with the chart's
// bounds and the table. The query program's window, the speciation
// program's and `orvale correct temperature` all call these functions.
//
// van't Hoff: lg K(T) = lg K1 − 1000 ΔH (1/T − 1/Tref) / 19.1482935 (R ln 10
// with R = 8.316 J/(K mol)); ΔH in kJ/mol. The five temperatures are turned
// into kelvin with 273.1, the given one with 273.15, and back into °C for
// the table and the chart with 273.13.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "corrections/EditKey.h"
#include "platform/Dialogs.h"

namespace corrections {

inline constexpr std::string_view kBadTemperatureText = "Temperature must be a valid number";
inline constexpr std::string_view kBadLgKText = "lg K must be a valid number";
inline constexpr std::string_view kBadEnthalpyText = "DH must be a valid number";

inline constexpr int kTemperatureCount = 5;

enum class TemperatureEdit { LgB1Edit, DHEdit, Temp1Edit };

// LgB1EditKeyPress, DHEditKeyPress, Temp1EditKeyPress: digits, ".", "-" and backspace are taken; Enter in a
// non-empty edit moves on (LgB1Edit → DHEdit → Temp1Edit → CalcDH); every other key is swallowed.
EditKey temperatureEditKey(TemperatureEdit edit, std::string_view text, char key);

// The van't Hoff curve for one set of inputs.
struct VantHoffCurve {
  std::array<double, kTemperatureCount> kelvin{};   // T1..T5: t − 30 + 15 (i − 1) + 273.1
  std::array<double, kTemperatureCount> celsius{};  // Ti − 273.13, as the table and the chart show them
  std::array<double, kTemperatureCount> lgK{};
  double axisMin = 0, axisMax = 0;  // the left axis (as the full display's previews)
  double xMin = 0, xMax = 0;        // the bottom axis: trunc(T1 − 273.13) .. T5 − 273.13
};

// The left axis of a chart of lg K values: the lowest and the highest value (as 32-bit floats), each lowered by
// 1 when not positive, from trunc(lowest) to trunc(highest + 1); 0 to 0 for no values.
void lgKAxis(const std::vector<double>& y, double& axisMin, double& axisMax);

// lg K at the five temperatures around t (°C) from lg K1 at t and ΔH (kJ/mol). t must lie above −243.1 °C so
// that every temperature is above absolute zero.
VantHoffCurve vantHoffCurve(double lgK1, double temperature, double enthalpy);

// The table: per temperature "%5.0f" of the °C value, "°C     ", lg K "%5.2f" (UTF-8).
std::vector<std::string> vantHoffTable(const VantHoffCurve& curve);

// What the window's controls hold.
struct TemperatureForm {
  std::string LgB1Edit, DHEdit, Temp1Edit;
  std::string LigName, MetalName;

  // After a calculation
  bool chartShown = false;  // KvTChart
  VantHoffCurve curve;
  std::vector<std::string> Memo1;  // under "Calculated values:"
};

// Where the focus goes after a calculation or an opening.
enum class TemperatureFocus { Unchanged, LgB1Edit, DHEdit, Temp1Edit, CloseBtn };

// CalcDHClick: hides the chart and empties the table, reads the temperature, lg K and ΔH (each trimmed, the
// whole text a number) and calculates. A text that is not a number is refused with its message and the focus
// goes to its edit; so is a temperature at or below −243.1 °C, whose lowest temperature would not lie above
// absolute zero. Unchanged after a calculation.
TemperatureFocus calculateTemperature(TemperatureForm& form, platform::Dialogs& dialogs);

}  // namespace corrections
