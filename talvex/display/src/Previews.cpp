/*
 * Computes two small preview curves of log K1 for an experiment: one over temperature from an
 * enthalpy given in COMM1, and one over ionic strength from the charges of the metal and the
 * ligand. Each function returns a Preview that stays unshown unless K1 is given, TEMP is not "?"
 * and every value it needs reads as a number. Otherwise the Preview holds five points, their x
 * range and a y axis range taken from the temperature window's axis rule.
 */
#include "talvex/display/Previews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TextColumns.h"
#include "corrections/VantHoff.h"
#include "talvex/spec/CleanText.h"
#include "textkit/Text.h"

namespace talvex::display {

namespace {

bool constantValue(std::string_view text, double& value) {
  return spec::readPlainNumber(spec::CleanConstantText(text), value);
}

bool shownAtAll(const ExperimentRecord& e) {
  return !textkit::trimBlanks(e.K1VAL).empty() && textkit::trimBlanks(e.TEMP) != "?";
}

}  // namespace

// Reading starts one character past the end of "DH(K1)", skipping one separator, and collects
// minus signs, points and digits: "DH(K1)=-12.5 kJ" gives "-12.5". The caller decides whether the
// result reads as a number.
std::string enthalpyText(std::string_view comment) {
  const std::size_t p = comment.find("DH(K1)");
  if (p == std::string_view::npos) return {};
  std::string dh;
  for (std::size_t i = p + 7; i < comment.size(); ++i) {
    const char c = comment[i];
    if (c != '-' && c != '.' && !(c >= '0' && c <= '9')) break;
    dh += c;
  }
  return dh;
}

// Only the single character detail::charAt returns at 99 counts: "H" gives -1, a digit d gives -d,
// and anything else, including no character, gives 0.
int ligandCharge(std::string_view FULL_NAME) {
  const std::string_view c = detail::charAt(FULL_NAME, 99);
  if (c.size() != 1) return 0;
  if (c[0] == 'H') return -1;
  if (c[0] >= '0' && c[0] <= '9') return -(c[0] - '0');
  return 0;
}

// Longer runs are tested first, so "Fe+++" gives 3 rather than 1; more than four plus signs still
// gives 4.
int metalCharge(std::string_view MFORM) {
  if (MFORM.find("++++") != std::string_view::npos) return 4;
  if (MFORM.find("+++") != std::string_view::npos) return 3;
  if (MFORM.find("++") != std::string_view::npos) return 2;
  return MFORM.find('+') != std::string_view::npos ? 1 : 0;
}

void previewAxis(const std::vector<double>& y, double& axisMin, double& axisMax) {
  // The temperature window's axis.
  corrections::lgKAxis(y, axisMin, axisMax);
}

namespace {

// T0 of the temperature preview: the stored temperature, or the first one of
// a range ("25-30" gives 25); "?" and a text that begins with no number give none.
bool experimentTemperature(std::string_view stored, double& t0) {
  const std::string_view text = textkit::trimBlanks(stored);
  if (spec::readPlainNumber(text, t0)) return true;
  // The dash is searched from the second character so that a leading minus is not taken for a
  // range separator: "25-30" gives 25.
  const std::size_t dash = text.find('-', 1);
  return dash != std::string_view::npos && spec::readPlainNumber(textkit::trimBlanks(text.substr(0, dash)), t0);
}

}  // namespace

Preview temperaturePreview(const ExperimentRecord& e) {
  Preview p;
  // The temperature curve needs an enthalpy, so it is drawn only when COMM1 names "DH(K1)".
  if (!shownAtAll(e) || e.COMM1.find("DH(K1)") == std::string::npos) return p;
  double t0 = 0, lgK0 = 0, dH = 0;
  if (!experimentTemperature(e.TEMP, t0) || !constantValue(e.K1VAL, lgK0) ||
      !spec::readPlainNumber(enthalpyText(e.COMM1), dH))
    return p;
  // Points start 30 degrees below t0 but not below 0 and run 15 degrees apart: t0 25 gives 0, 15,
  // 30, 45, 60, and t0 50 gives 20 to 80.
  const double t1 = std::max(t0 - 30, 0.0);
  for (int i = 0; i < 5; ++i) {
    const double t = t1 + 15 * i;
    p.x.push_back(t);
    p.y.push_back(lgK0 - 1000 * dH * (1 / (t + 273.1) - 1 / (t0 + 273.15)) / 19.1482935);
  }
  p.xMin = p.x.front();
  p.xMax = p.x.back();
  previewAxis(p.y, p.axisMin, p.axisMax);
  p.shown = true;
  return p;
}

Preview ionicStrengthPreview(const ExperimentRecord& e) {
  Preview p;
  if (!shownAtAll(e)) return p;
  double i0 = 0, lgK1 = 0;
  const std::string conc(textkit::trimBlanks(spec::CleanNumberText(e.CONC)));
  // An ionic strength that does not read or lies outside 0..0.3 gives no preview.
  if (!spec::readPlainNumber(conc, i0) || i0 < 0 || i0 > 0.3 || !constantValue(e.K1VAL, lgK1)) return p;
  const int zL = ligandCharge(e.FULL_NAME), zM = metalCharge(e.MFORM);
  // This equals 2·zL·zM; Cu++ with a ligand charge of -1 gives 1 - 4 - 1 = -4.
  const int dz2 = (zL + zM) * (zL + zM) - zM * zM - zL * zL;
  const int t = spec::readWholeNumber(textkit::trimBlanks(e.TEMP));
  const double a = 0.001714 * (t + 273.1) * dz2;
  // The curve shifts lgK1 by a·(f(i) - f(i0)), so at the experiment's own strength i0 it returns
  // lgK1.
  const auto f = [](double i) { return std::sqrt(i) / (1 + std::sqrt(i)) - 0.3 * i; };
  for (double i : {0.0001, 0.001, 0.01, 0.1, 0.3}) {
    p.x.push_back(i);
    p.y.push_back(lgK1 - a * f(i0) + a * f(i));
    char label[32];
    // "%.7g" writes the five strengths as "0.0001", "0.001", "0.01", "0.1" and "0.3".
    std::snprintf(label, sizeof label, "%.7g", i);
    p.labels.emplace_back(label);
  }
  p.xMin = p.x.front();
  p.xMax = p.x.back();
  previewAxis(p.y, p.axisMin, p.axisMax);
  p.shown = true;
  return p;
}

}  // namespace talvex::display
