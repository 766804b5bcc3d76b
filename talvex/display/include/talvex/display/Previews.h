// The two small dependence charts of the full display: lg K1 against the
// temperature and against the ionic strength.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "talvex/display/ExperimentRecord.h"

namespace talvex::display {

struct Preview {
  bool shown = false;
  std::vector<double> x, y;         // five points: °C, or the ionic strength
  std::vector<std::string> labels;  // point labels (ionic strength: I in general format), else empty
  double axisMin = 0, axisMax = 0;  // the left axis (previewAxis)
  double xMin = 0, xMax = 0;        // the bottom axis spans the five x values
};

// Shown when K1VAL is not empty, TEMP is not "?" and COMM1 holds "DH(K1)" followed by a ΔH (kJ/mol) read as the
// temperature window reads it; TEMP and K1VAL (cleaned) must read as numbers. lg K at t1, t1 + 15 .. t1 + 60 °C
// with t1 = max(T0 − 30, 0): lg K0 − 1000 ΔH (1/(t + 273.1) − 1/(T0 + 273.15)) / 19.1482935.
Preview temperaturePreview(const ExperimentRecord& e);

// Shown when K1VAL is not empty (and reads as a number after cleaning), TEMP is not "?" and CONC, cleaned as
// the details page cleans it, is a number 0 ≤ I0 ≤ 0.3: lg K at I = 0.0001, 0.001, 0.01, 0.1, 0.3 by the
// Davies equation, lg K1 − A f(I0) + A f(I), A = 0.001714 (T + 273.1) Δz², f(I) = √I / (1 + √I) − 0.3 I.
Preview ionicStrengthPreview(const ExperimentRecord& e);

// The ΔH that follows "DH(K1)" in a comment: the character right after the marker is skipped, then "-", "."
// and digits are taken up to the first other character. Empty when the marker is missing.
std::string enthalpyText(std::string_view comment);

// The ligand charge from character 99 of the stored FULL_NAME: "H" −1, a blank 0, a digit d −d, else 0.
int ligandCharge(std::string_view FULL_NAME);
// The metal charge from MFORM, written with its charge as plus signs ("Cu++", "VO2+"): 4 for "++++",
// 3 for "+++", 2 for "++", 1 for "+", else 0. A digit before the sign is part of the formula.
int metalCharge(std::string_view MFORM);

// The left axis of a preview, as the temperature window sets its chart: the minimum and the maximum of `y`,
// each lowered by 1 when not positive, truncated toward zero; the axis runs from trunc(min) to trunc(max + 1).
void previewAxis(const std::vector<double>& y, double& axisMin, double& axisMax);

}  // namespace talvex::display
