/*
 * Holds the fixed code tables shown in pick lists (methods, media, data flags, evaluations, month
 * and day names) and converts between a list entry and the value an experiment record stores. The
 * stored medium differs by edition: the full edition stores one letter, the mini edition the first
 * six characters of the medium text. Each table is built on its first call into a function-local
 * static and returned by reference.
 */
#include "talvex/db/Vocabularies.h"

#include "textkit/FieldWidth.h"

namespace talvex::db {

namespace {
// Uses textkit's AtLeast mode; the tests expect every method entry to come out 27 characters long
// and every medium entry 32.
std::string padded(std::string_view s, std::size_t width) {
  return textkit::toWidth(s, width, textkit::Width::AtLeast);
}

template <std::size_t N>
std::array<std::string, N> paddedAll(const std::array<const char*, N>& texts, std::size_t width) {
  std::array<std::string, N> r;
  for (std::size_t i = 0; i < N; ++i) r[i] = padded(texts[i], width);
  return r;
}
}  // namespace

// Entry 0 cancels the choice; entries 1 to 13 are methods, and the first three characters of each
// are its code.
const std::array<std::string, kMethodCount>& methodCodes() {
  static const auto codes = paddedAll<kMethodCount>(
      {"   ANY Method (i.e. cancel)", "gl Glass Electrode", "EMFEMF (not specified)", "ISEIon Selective Electrode",
       "kinKinetic Methods", "vltVoltammetry", "conConductivity", "sp Spectrophotometry", "ix Ion Exchange",
       "solSolubility", "nmrn.m.r./e.s.r.", "calCalorimetry", "disDistribution", "othOther Methods"},
      27);
  return codes;
}

// Entry 0 cancels and the last entry stands for any aqueous medium; the entries between are real
// media, whose first six characters are the mini edition's stored value.
const std::array<std::string, kMediumCount>& mediumCodes() {
  static const auto codes = paddedAll<kMediumCount>(
      {"      ANY Medium (i.e. cancel)", "KCl   KCl", "NaCl  NaCl or LiCl", "KNO3  KNO3", "NaNO3 NaNO3",
       "NaClO4NaClO4 or LiClO4", "R4N.X R4N.X", "oth/unOther/Unknown", "none  None", "diox/wDioxan Mixed Solvents",
       "alc/w MeOH/EtOH/Mixed Solvents", "mixed Other Mixed Solvents", "non-aqNon-Aqueous Solution",
       "a     ANY Aqueous Solution"},
      32);
  return codes;
}

const std::array<std::string, 4>& dataFlagCodes() {
  static const std::array<std::string, 4> codes{"TDT  Data at other TEMPERATURES", "IDI  Data with various BACKGROUNDS",
                                                "HDH  Data for THERMOCHEMICAL quantities",
                                                "MMAB Data for TERNARY Complexes"};
  return codes;
}

const std::array<std::string, 10>& evaluationCodes() {
  static const std::array<std::string, 10> codes{
      "NNeg Ed =Negative", "QQue Ed =Questionable", "SSus Abs=Suspicious", "DDub Abs=Dubious",     "CCom Abs=Commended",
      "AApp Abs=Approved", "Pos Ed =Positive",      "TTen IUP=Tentative",  "RRec IUP=Recommended", "    ANY flag"};
  return codes;
}

const std::array<std::string, 12>& monthNames() {
  static const std::array<std::string, 12> names{" January",   " February", " March",    " April",
                                                 " May",       " June",     " July",     " August",
                                                 " September", " October",  " November", " December"};
  return names;
}

const std::array<std::string, 7>& dayNames() {
  static const std::array<std::string, 7> names{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
  return names;
}

// Entry 1 gives 'A' and 13 gives 'M'; the cancel entry 0 and anything past the table give a blank.
char methodLetter(int entry) { return entry >= 1 && entry < kMethodCount ? static_cast<char>('A' + entry - 1) : ' '; }

// Inverse of methodLetter: 'M' gives 13, while 'N' gives 14, which is outside the table, so the
// result is 0.
int methodEntry(char letter) {
  const int e = letter - 'A' + 1;
  return e >= 1 && e < kMethodCount ? e : 0;
}

std::string mediumValue(Edition e, int entry) {
  // Only real media have a value: entry 0 and the closing any-aqueous entry give an empty string.
  if (entry < 1 || entry >= kMediumCount - 1) return {};
  if (e == Edition::Full) return std::string(1, static_cast<char>('A' + entry - 1));
  return mediumCodes()[entry].substr(0, 6);
}

int mediumEntry(Edition e, std::string_view stored) {
  for (int entry = 1; entry < kMediumCount - 1; ++entry) {
    const std::string v = mediumValue(e, entry);
    std::string_view s = stored;
    // Full compares first letters only; mini pads the stored text to six first, so "KCl" matches
    // entry 1's "KCl   ".
    if (e == Edition::Full) {
      if (!s.empty() && s[0] == v[0]) return entry;
    } else if (padded(s, 6).substr(0, 6) == v) {
      return entry;
    }
  }
  return 0;
}

bool isAqueousMedium(Edition e, std::string_view stored) {
  // Letters A to H are entries 1 to 8; the mini branch below tests entries 0 to 7, so six blanks
  // count as aqueous there.
  if (e == Edition::Full) return !stored.empty() && stored[0] >= 'A' && stored[0] <= 'H';
  const std::string s = padded(stored, 6).substr(0, 6);
  for (int entry = 0; entry < 8; ++entry)
    if (mediumCodes()[entry].substr(0, 6) == s) return true;
  return false;
}

}  // namespace talvex::db
