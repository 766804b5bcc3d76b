/*
 * Implements the Davies correction in 32-bit floats. calculateIonicStrength reads the three edits,
 * refuses bad input through the dialogs, clamps the spin values and gets Δz² from
 * chargeSquareChange. It then fills the form with daviesCurve and daviesTable. ionicEditKey and
 * ionicStrengthLabel serve the window's typing and the chart's point labels on their own.
 */
#include "corrections/Davies.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "NumberText.h"

namespace corrections {

int clampToRange(int value, SpinRange range) { return std::clamp(value, range.low, range.high); }

// Each case is the squared charge of the product minus the squared charges that react; for type 1
// with zM 2 and zL −1 that is 1 − 4 − 1 = −4.
int chargeSquareChange(int type, int zM, int zL) {
  const auto sq = [](int v) { return v * v; };
  switch (type) {
    case 1: return sq(zM + zL) - sq(zM) - sq(zL);
    case 2: return sq(zM + 2 * zL) - sq(zM) - 2 * sq(zL);
    case 3: return sq(zM + 3 * zL) - sq(zM) - 3 * sq(zL);
    case 4: return sq(zM + 4 * zL) - sq(zM) - 4 * sq(zL);
    case 5: return sq(zM + zL + 1) - sq(zM) - sq(zL) - 1;
    case 6: return sq(zM + zL + 2) - sq(zM) - sq(zL) - 2;
    case 7: return sq(zM + zL - 1) - sq(zM) - sq(zL) + 1;
    case 8: return sq(zM + zL - 2) - sq(zM) - sq(zL) + 2;
    case 9: return sq(zM + zL - 3) - sq(zM) - sq(zL) + 3;
    case 10: return sq(zM - 1) - sq(zM) + 1;
    case 11: return sq(zM - 2) - sq(zM) + 2;
    case 12: return sq(zL + 2) - sq(zL + 1) - 1;
    case 13: return sq(zL + 3) - sq(zL + 2) - 1;
    default: return 0;
  }
}

EditKey ionicEditKey(IonicEdit edit, std::string_view text, char key) {
  // Enter in an empty edit is swallowed, so the focus cannot move past a blank field.
  if (key == kEnterKey) return text.empty() ? EditKey::Swallow : EditKey::Advance;
  if ((key >= '0' && key <= '9') || key == '.' || key == kBackspaceKey) return EditKey::Take;
  // Only the ionic strength edit refuses a minus sign.
  if (key == '-' && edit != IonicEdit::Iedit) return EditKey::Take;
  return EditKey::Swallow;
}

DaviesCurve daviesCurve(float lgK, float temperature, float ionicStrength, int dz2) {
  DaviesCurve c;
  c.dz2 = dz2;
  // w = A Δz², with A = 0.001714 (T + 273.1).
  const float w = static_cast<float>((temperature + 273.1) * 0.001714 * dz2);
  const float s = std::sqrt(ionicStrength);
  // Removes the correction at the given strength: 8.22 at 0.1 M gives 8.22 + 2.0437736 × 0.2102531
  // = 8.6497097; at I = 0 the correction is 0, so lg K0 equals lg K.
  c.lgK0 = static_cast<float>(lgK - w * (static_cast<double>(s) / (s + 1.0) - 0.3 * ionicStrength));
  for (int p = 0; p < kIonicStrengthCount; ++p) {
    const double ip = kIonicStrengths[p];
    const double sp = std::sqrt(ip);
    c.lgK[p] = static_cast<float>(w * (sp / (sp + 1.0) - 0.3 * ip) + c.lgK0);
  }
  float lo = c.lgK[0], hi = c.lgK[0];
  for (float v : c.lgK) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // trunc rounds toward zero, so a negative bound is first lowered by 1: −3.5584 becomes −4.5584
  // and then −4; a bound of exactly 0 is not lowered.
  if (lo < 0) lo -= 1;
  if (hi < 0) hi -= 1;
  c.axisMin = std::trunc(lo);
  // For a highest value of 8.6497 this gives 9; for −3.2852 it gives trunc(−4.2852 + 1) = −3.
  c.axisMax = std::trunc(hi + 1);
  return c;
}

std::vector<std::string> daviesTable(const DaviesCurve& curve) {
  std::vector<std::string> lines;
  lines.reserve(kIonicStrengthCount);
  for (int p = 0; p < kIonicStrengthCount; ++p) {
    const float ip = kIonicStrengths[p];
    // Five decimals below 0.1 M keep the small strengths from all printing as 0.00.
    lines.push_back(detail::fixed(ip, 7, ip < 0.1 ? 5 : 2) + " M      " + detail::fixed(curve.lgK[p], 8, 2));
  }
  return lines;
}

std::string ionicStrengthLabel(float ionicStrength) {
  char buf[32];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(ionicStrength), std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

bool calculateIonicStrength(IonicStrengthForm& form, platform::Dialogs& dialogs) {
  form.chartShown = false;
  // The note goes with the chart: it never shows results of other inputs than the edits hold.
  form.noteShown = false;
  float t = 0, i = 0, lgK = 0;
  // A missing temperature does not stop the calculation; it only warns before going on at 25 °C.
  if (!detail::readFloat(form.Tedit, t)) {
    dialogs.inform(kNoTemperatureText, platform::Severity::Warning);
    t = 25;
  }
  // A negative ionic strength has no square root; the edit cannot take a "-", a stored text can.
  if (!detail::readFloat(form.Iedit, i) || i < 0) {
    dialogs.inform(kNoIonicStrengthText, platform::Severity::Warning);
    return false;
  }
  // 0.3 and 0.301 pass this test; 0.302 is refused.
  if (i > kDaviesLimit) {
    dialogs.inform(kDaviesLimitText, platform::Severity::Warning);
    return false;
  }
  if (!detail::readFloat(form.Kedit, lgK)) {
    dialogs.inform(kNoLgKText, platform::Severity::Warning);
    return false;
  }
  // Clamping keeps the type within 1..13, so chargeSquareChange never falls to its default of 0
  // for a stored out-of-range type.
  form.Ktype = clampToRange(form.Ktype, kConstantTypeRange);
  form.Mcharge = clampToRange(form.Mcharge, kMetalChargeRange);
  form.Lcharge = clampToRange(form.Lcharge, kLigandChargeRange);
  const int dz2 = chargeSquareChange(form.Ktype, form.Mcharge, form.Lcharge);
  // Both flags are set only after every check has passed, so a refusal leaves the chart and the
  // note hidden.
  form.noteShown = true;
  form.curve = daviesCurve(lgK, t, i, dz2);
  form.SZ2 = "= " + std::to_string(dz2);
  form.Memo3 = daviesTable(form.curve);
  form.chartShown = true;
  return true;
}

}  // namespace corrections
