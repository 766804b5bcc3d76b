// The value texts and look-ups shared by every form of an experiment record:
// the full record, the condensed blocks, the printed list and the text export.
//
// Encoding: every text returned here is UTF-8. Table fields are passed through
// as stored (the demo and synthetic tables hold ASCII in these fields); the
// only character this module adds beyond ASCII is the degree sign of
// temperatureText(), which is UTF-8 "\xC2\xB0". The drawing converts with
// QString::fromUtf8, and the text export (clipboard and files) is UTF-8.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "talvex/db/Tables.h"
#include "talvex/display/ExperimentRecord.h"

namespace talvex::display {

// The degree sign and unit appended to a temperature, in UTF-8.
inline constexpr std::string_view kDegreesCelsius =
    "\xC2\xB0"
    "C";

// Trimmed TEMP + "°C" (UTF-8) when its whole number is not 0 or it begins with "0", else + one blank:
// "25" → "25°C", "0" → "0°C", "?" → "? ".
std::string temperatureText(std::string_view TEMP);
// Trimmed CONC + "M" when its leading number is not 0 and it holds no "%", else + one blank:
// "0.1" → "0.1M", "1%" → "1% ", "0" → "0 ".
std::string ionicStrengthText(std::string_view CONC);
// "U" → "Unknown", "C" → "Concentration", anything else → "Activity".
std::string calibrationWord(std::string_view CALIB);

// The list display writes an unknown code as "(Recommendation : X)", the browse display with a leading blank.
enum class RecordForm { List, Browse };
std::string recommendationText(std::string_view IUPAC, RecordForm form);

// The data flag words of IFLAG1..IFLAG4 and their one-letter forms.
inline constexpr std::array<const char*, 4> kFlagWords = {
    " Data at other TEMPERATURES", " Data with various BACKGROUNDS", " Data for THERMOCHEMICAL quantities",
    " Data for TERNARY Complexes"};
inline constexpr std::string_view kFlagLetters = "TIHM";

// When FULL_NAME ends in "L" (as stored, its last character; blanks after an "L" make it part of the name) its
// last three characters (the acid form, such as " HL" or "H2L") are the suffix and the rest, trimmed, the name;
// otherwise the name is the trimmed FULL_NAME.
struct LigandNameSplit {
  std::string name;
  std::string suffix;  // three characters as they stand, or empty when none
};
LigandNameSplit splitLigandName(std::string_view FULL_NAME);

// The class label ("Ligand Class : " / "Ligand Classes : ") and the class names, "  none given" when none.
struct ClassNamesText {
  std::string label;
  std::string names;
};
ClassNamesText classNames(std::string_view CLASS);

// Trimmed REFYR + trimmed REFIN, such as "1984PEa".
std::string shortReference(const ExperimentRecord& e);

// The short code and the full text of a method or medium.
struct CodeTexts {
  std::string code;  // method: 3 characters; medium: 6 characters
  std::string full;  // trimmed description
};
// METHOD is the letter "A".."M" (entry 1..13); other values give empty texts.
CodeTexts methodTexts(std::string_view METHOD);
// Full edition: MEDIUM is the letter "A".. (entry 1..); mini edition: MEDIUM is the six-character
// code and the entry whose first six characters equal it is used. Unknown values give empty texts, except a
// mini-edition code outside the table, which is its own code (six characters) and full text.
CodeTexts mediumTexts(db::Edition edition, std::string_view MEDIUM);

// The ΔG clause "dG (K1=8.5) = -48.52" of a constant at a temperature; empty when the constant is empty,
// reads as 0 after cleaning, or does not read as a number at all.
std::string deltaGText(std::string_view constant, std::string_view temperature, std::string_view name);

// The definition of the constants shown above the data panel (the K_msg label).
std::string kMsgText(int metalNumber, std::string_view EMPFORM);

// "Monday, 07 March, 1994 at 10:15:00": weekday, two-digit day, month name, four-digit year and the time.
std::string dateText(const std::tm& time);
// The date text of the current local time.
std::string currentDateText();

}  // namespace talvex::display
