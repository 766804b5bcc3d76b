// The ionic-strength correction without its window: what the window's edits
// and spin edits hold, the key rules, and the Davies calculation of lg K at
// zero ionic strength and at fifteen fixed ionic strengths, with the chart's
// bounds and the result note. The query program's window (on the constant of
// an experiment), the speciation program's (on a constant of its problem) and
// `orvale correct ionic` all call these functions.
//
// Davies: lg K(I) = lg K0 + A Δz² (√I / (1 + √I) − 0.3 I) with
// A = 0.001714 (T + 273.1); every value of the calculation is a 32-bit float.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "corrections/EditKey.h"
#include "platform/Dialogs.h"

namespace corrections {

// ---- messages ------------------------------------------------------------------

inline constexpr std::string_view kNoTemperatureText = "No temperature given; 25 C assumed!";
inline constexpr std::string_view kNoIonicStrengthText = "Ionic Strength MUST have a value!";
inline constexpr std::string_view kDaviesLimitText =
    "Davies equation cannot be used reliably above 0.1 M,\r\n certainly not above 0.3 M";
inline constexpr std::string_view kNoLgKText = "Lg K MUST have a value!";

// ---- fixed data ----------------------------------------------------------------

inline constexpr int kIonicStrengthCount = 15;
// The ionic strengths (mol/L) at which lg K is given, in this order.
inline constexpr std::array<float, kIonicStrengthCount> kIonicStrengths = {
    1e-8f, 0.000031f, 0.0001f, 0.00031f, 0.001f, 0.0031f, 0.01f, 0.031f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.65f, 1.0f};

// The highest ionic strength the Davies equation is used at.
inline constexpr float kDaviesLimit = 0.301f;

// The constant types 1..13 and their lines in the key under "Key to constant types:".
inline constexpr int kConstantTypeCount = 13;
inline constexpr std::array<std::string_view, kConstantTypeCount> kConstantTypeKeys = {
    "1   =    K1",     "2   =    B2",      "3   =    B3",      "4   =    B4",      "5   =    B(MHL)",
    "6   =   B(MH2L)", "7   =   B(MH-1L)", "8   =   B(MH-2L)", "9   =   B(MH-3L)", "10 =   *K1",
    "11 =   *B2",      "12 =   K2(H2L)",   "13 =   K3(H3L)"};

// The ranges of the three spin edits.
struct SpinRange {
  int low, high;
};
inline constexpr SpinRange kConstantTypeRange{1, kConstantTypeCount};  // Ktype
inline constexpr SpinRange kMetalChargeRange{1, 4};                    // Mcharge
inline constexpr SpinRange kLigandChargeRange{-6, 2};                  // Lcharge

// KtypeChange, MchargeChange, LchargeChange: a value outside the range is set back to the nearer bound.
int clampToRange(int value, SpinRange range);

// ---- charges ---------------------------------------------------------------------

// Δz² of constant type 1..13 for the metal charge zM and the ligand charge zL (0 for another type).
int chargeSquareChange(int type, int zM, int zL);

// ---- keys ----------------------------------------------------------------------------

enum class IonicEdit { Kedit, Tedit, Iedit };

// KeditKeyPress, TeditKeyPress, IeditKeyPress: digits, ".", "-" (not in Iedit) and backspace are taken;
// Enter (kEnterKey) in a non-empty edit moves on (Kedit → Tedit → Iedit → CalcI0); every other key is swallowed.
// `text` is what the edit holds before the key. The spin edits take no typing at all.
EditKey ionicEditKey(IonicEdit edit, std::string_view text, char key);

// ---- the calculation -----------------------------------------------------------------

// The Davies curve for one set of inputs.
struct DaviesCurve {
  int dz2 = 0;                                   // Δz²
  float lgK0 = 0;                                // lg K at zero ionic strength
  std::array<float, kIonicStrengthCount> lgK{};  // lg K at kIonicStrengths
  float axisMin = 0, axisMax = 0;                // the chart's left axis
};

// lg K0 from lg K at ionic strength I (≥ 0) and temperature T (°C), then lg K at the fifteen ionic strengths.
// The left axis: the lowest and the highest lg K, each lowered by 1 when negative, from trunc(lowest) to
// trunc(highest + 1).
DaviesCurve daviesCurve(float lgK, float temperature, float ionicStrength, int dz2);

// The result note: per ionic strength I "%7.5f" (I < 0.1) or "%7.2f", " M      ", lg K "%8.2f".
std::vector<std::string> daviesTable(const DaviesCurve& curve);
// A point's label: the ionic strength in general format with 7 significant digits ("1e-08", "3.1e-05").
std::string ionicStrengthLabel(float ionicStrength);

// ---- the window --------------------------------------------------------------------------

// What the window's controls hold.
struct IonicStrengthForm {
  std::string Kedit, Tedit, Iedit;  // lg K, temperature (°C), ionic strength (M) as typed
  int Ktype = 1;                    // kept between openings
  int Mcharge = 2, Lcharge = -1;    // guessed at each opening
  std::string Metalname, Ligname;   // whose constant it is (the metal ion and the ligand, as the window shows them)

  // After a calculation
  bool chartShown = false;  // KvIChart
  bool noteShown = false;   // Memo3, the result note
  std::string SZ2;          // "= " and Δz², shown after "DZ²"
  DaviesCurve curve;
  std::vector<std::string> Memo3;
};

// CalcI0Click: hides the chart and the note, reads the three edits (trimmed; the whole text must be a number)
// and calculates. A missing temperature is warned of and 25 °C used; a missing or negative ionic strength, one
// above 0.301 M, or a missing lg K is warned of and nothing is calculated. True when the curve was calculated.
bool calculateIonicStrength(IonicStrengthForm& form, platform::Dialogs& dialogs);

}  // namespace corrections
