// The value texts of an experiment record, each against a table of the cases
// the record forms meet.
#include <gtest/gtest.h>

#include <string>

#include "talvex/display/RecordTexts.h"

using namespace talvex::display;
using talvex::db::Edition;

namespace {

struct TextCase {
  const char* in;
  const char* out;
};

}  // namespace

TEST(RecordTexts, TemperatureGetsDegreesUnlessItsNumberIsZeroAndItDoesNotStartWithZero) {
  const TextCase cases[] = {
      {"25",
       "25\xC2\xB0"
       "C"},
      {" 25  ",
       "25\xC2\xB0"
       "C"},
      {"?", "? "},
      {"0",
       "0\xC2\xB0"
       "C"},
      {"0.5",
       "0.5\xC2\xB0"
       "C"},
      {"25.5",
       "25.5\xC2\xB0"
       "C"},
      {"25-30",
       "25-30\xC2\xB0"
       "C"},
      {"-5",
       "-5\xC2\xB0"
       "C"},
      {"<25", "<25 "},
      {"", " "},
  };
  // Spaces at both ends are trimmed first. A text whose leading number reads 0 gets a space
  // instead of the degrees suffix, unless it starts with '0'. So "0" and "0.5" keep degrees, while
  // "?", "<25" and "" do not.
  for (const auto& c : cases) EXPECT_EQ(temperatureText(c.in), c.out) << c.in;
}

TEST(RecordTexts, IonicStrengthIsMolarWhenItsLeadingNumberIsNotZeroAndItHoldsNoPercent) {
  const TextCase cases[] = {
      {"0.1", "0.1M"}, {" 0.15 ", "0.15M"}, {"3", "3M"},           {"1%", "1% "},       {"0.5%", "0.5% "}, {"0", "0 "},
      {"?", "? "},     {"<0.01", "<0.01 "}, {"ca.0.1", "ca.0.1 "}, {"0.1-1", "0.1-1M"}, {".5", ".5M"},     {"", " "},
  };
  // Unlike temperature, "0" gets only a space here. ".5" reads as 0.5 and "0.1-1" as 0.1, both
  // nonzero, while any '%' rules out "M" whatever the number.
  for (const auto& c : cases) EXPECT_EQ(ionicStrengthText(c.in), c.out) << c.in;
}

TEST(RecordTexts, CalibrationAndRecommendationWords) {
  // Only "U" and "C" have words of their own. Every other code, the empty one included, gives
  // Activity.
  EXPECT_EQ(calibrationWord("U"), "Unknown");
  EXPECT_EQ(calibrationWord("C"), "Concentration");
  EXPECT_EQ(calibrationWord("M"), "Activity");
  EXPECT_EQ(calibrationWord("A"), "Activity");
  EXPECT_EQ(calibrationWord(""), "Activity");

  struct Case {
    const char* code;
    const char* list;
    const char* browse;
  } cases[] = {
      {"P", "IUPAC Provisional Recommendation", "IUPAC Provisional Recommendation"},
      {"R", "IUPAC Recommended", "IUPAC Recommended"},
      {"T", "IUPAC Tentative Recommendation", "IUPAC Tentative Recommendation"},
      {"#", "", ""},
      {" ", "", ""},
      {"", "", ""},
      {"X", "(Recommendation : X)", " (Recommendation : X)"},
  };
  // The three known codes read the same in both forms, and "#", blank and empty give nothing. Any
  // other code is quoted in parentheses, with a leading space in the browse form only.
  for (const auto& c : cases) {
    EXPECT_EQ(recommendationText(c.code, RecordForm::List), c.list) << c.code;
    EXPECT_EQ(recommendationText(c.code, RecordForm::Browse), c.browse) << c.code;
  }
}

// The stored name is 97 characters of name and the acid form right-justified in the last three.
TEST(RecordTexts, LigandNameSplitTakesTheAcidFormAsSuffix) {
  // Pads or cuts the name to 97 characters, then appends the three-character acid form, as the
  // stored field is laid out.
  const auto stored = [](std::string name, const char* acid) {
    name.resize(97, ' ');
    return name + acid;
  };
  struct Case {
    std::string full;
    std::string name;
    const char* suffix;
  } cases[] = {
      {stored("2-aminoethanoic acid; glycine", " HL"), "2-aminoethanoic acid; glycine", " HL"},
      {stored("chloride", "  L"), "chloride", "  L"},
      {stored("(2S)-2-aminobutanedioic acid", "H2L"), "(2S)-2-aminobutanedioic acid", "H2L"},
      {stored("hydroxybenzene", "   "), "hydroxybenzene", ""},
      // An acid form typed inside the name's part of the field stays in the name.
      {stored("Tris-(2-hydroxyethyl)amine;" + std::string(47, ' ') + "L", "   "),
       "Tris-(2-hydroxyethyl)amine;" + std::string(47, ' ') + "L", ""},
      {"  phenol  ", "phenol", ""},
  };
  // The suffix is the last three characters, kept with their leading spaces, unless all three are
  // blank. The name is the rest, trimmed. The short "  phenol  " comes back as a trimmed name with
  // no suffix.
  for (const auto& c : cases) {
    const LigandNameSplit s = splitLigandName(c.full);
    EXPECT_EQ(s.name, c.name) << c.full;
    EXPECT_EQ(s.suffix, c.suffix) << c.full;
  }
}

TEST(RecordTexts, ClassNamesAndShortReference) {
  // Each of the two code characters names one class, and a blank adds none. So "G " is singular,
  // and "  " falls back to "none given" with two leading spaces.
  EXPECT_EQ(classNames("G ").label, "Ligand Class : ");
  EXPECT_EQ(classNames("G ").names, "biological amino acids");
  EXPECT_EQ(classNames("GD").label, "Ligand Classes : ");
  EXPECT_EQ(classNames("GD").names, "biological amino acids / azoles (5 mem.rings)");
  EXPECT_EQ(classNames("  ").label, "Ligand Class : ");
  EXPECT_EQ(classNames("  ").names, "  none given");

  ExperimentRecord e;
  e.REFYR = "1984";
  e.REFIN = "PEa";
  // Year and initials are trimmed before they are joined, so padded fields give the same seven
  // characters.
  EXPECT_EQ(shortReference(e), "1984PEa");
  e.REFYR = " 1984 ";
  e.REFIN = "PE ";
  EXPECT_EQ(shortReference(e), "1984PE");
}

TEST(RecordTexts, MethodAndMediumCodesFromTheSharedTables) {
  struct Case {
    const char* method;
    const char* code;
    const char* full;
  } methods[] = {
      {"A", "gl ", "Glass Electrode"},
      {"B", "EMF", "EMF (not specified)"},
      {"G", "sp ", "Spectrophotometry"},
      {"M", "oth", "Other Methods"},
      {"", "", ""},
      {"Z", "", ""},
  };
  // Method codes are padded to three characters. An empty or unknown letter gives an empty code
  // and an empty full text.
  for (const auto& c : methods) {
    EXPECT_EQ(methodTexts(c.method).code, c.code) << c.method;
    EXPECT_EQ(methodTexts(c.method).full, c.full) << c.method;
  }

  struct MediumCase {
    Edition edition;
    const char* medium;
    const char* code;
    const char* full;
  } media[] = {
      {Edition::Full, "A", "KCl   ", "KCl"},
      {Edition::Full, "E", "NaClO4", "NaClO4 or LiClO4"},
      {Edition::Full, "H", "none  ", "None"},
      {Edition::Full, "L", "non-aq", "Non-Aqueous Solution"},
      {Edition::Full, "Z", "", ""},
      {Edition::Mini, "KNO3  ", "KNO3  ", "KNO3"},
      {Edition::Mini, "NaClO4", "NaClO4", "NaClO4 or LiClO4"},
      {Edition::Mini, "diox/w", "diox/w", "Dioxan Mixed Solvents"},
      {Edition::Mini, "none", "none  ", "None"},
      {Edition::Mini, "xyz", "xyz   ", "xyz"},
      {Edition::Mini, "      ", "", ""},
  };
  // The full edition maps a letter to a six-character code. The mini edition stores the code
  // itself, so its lookup pads it to six and shows an unknown code as its own full text. A blank
  // gives nothing.
  for (const auto& c : media) {
    const CodeTexts t = mediumTexts(c.edition, c.medium);
    EXPECT_EQ(t.code, c.code) << c.medium;
    EXPECT_EQ(t.full, c.full) << c.medium;
  }
}

// dG = -(lg K x 0.019148 x (T + 273.1)), T the whole number at the start of the temperature.
TEST(RecordTexts, DeltaGClause) {
  struct Case {
    const char* constant;
    const char* temperature;
    const char* name;
    const char* text;
  } cases[] = {
      {"8.5", "25", "K1", "dG (K1=8.5) = -48.52"},
      {"12.13", "20", "B2", "dG (B2=12.13) = -68.08"},
      {"(2.2)", "?", "K2", "dG (K2=2.2) = -11.50"},  // no temperature: T = 0
      {"ca.10", "25.5", "K1", "dG (K1=10) = -57.08"},
      {"4.7-5", "25-30", "K1", "dG (K1=4.7) = -26.83"},
      {"-1.5", "25", "K1", "dG (K1=-1.5) = 8.56"},
      {"", "25", "K1", ""},
      {"   ", "25", "K1", ""},
      {"0", "25", "K1", ""},
      {"0.00", "25", "B2", ""},
      {"?", "25", "K1", ""},  // forms no number
  };
  // For example, 8.5 at 25 gives 8.5 x 0.019148 x 298.1 = 48.518, shown as -48.52. "(2.2)" with
  // "?" uses 273.1 and gives 11.504, shown as -11.50. The clause shows the number read past "(" or
  // "ca." and before a range dash, not the stored text. Zero or no number gives no clause.
  for (const auto& c : cases) EXPECT_EQ(deltaGText(c.constant, c.temperature, c.name), c.text) << c.constant;
}

TEST(RecordTexts, ConstantDefinitionsByMetalAndLigand) {
  const std::string proton = "K1=[HL]/[H][L]      K2=[H2L]/[H][HL]      Beta2=[H2L]/[H]^2[L]";
  // Metals 0 and 1 give the protonation definitions whatever the ligand, even "OH-". For metal 20
  // the ligand formula, trailing spaces ignored, chooses between the hydroxo and the ML
  // definitions.
  EXPECT_EQ(kMsgText(0, "C2H5NO2"), proton);
  EXPECT_EQ(kMsgText(1, "OH-"), proton);
  EXPECT_EQ(kMsgText(20, "C2H5NO2   "), "K1=[ML]/[M][L]      K2=[ML2]/[ML][L]      Beta2=[ML2]/[M][L]^2 ");
  EXPECT_EQ(kMsgText(20, "OH-       "), "*K1 = [M(OH)][H]/[M]         *Beta(m,n) = [Mm(OH)n][H]^n/[M]^m ");
}

TEST(RecordTexts, DateText) {
  std::tm t{};
  // The tm fields follow the C library: tm_mon counts from 0 and tm_year from 1900, so 2 and 94
  // mean March 1994. The day is zero-padded, and seconds appear even when 0.
  t.tm_wday = 1;
  t.tm_mday = 7;
  t.tm_mon = 2;
  t.tm_year = 94;
  t.tm_hour = 10;
  t.tm_min = 15;
  EXPECT_EQ(dateText(t), "Monday, 07 March, 1994 at 10:15:00");
  t = {};
  t.tm_wday = 0;
  t.tm_mday = 31;
  t.tm_mon = 11;
  t.tm_year = 123;
  t.tm_hour = 23;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(dateText(t), "Sunday, 31 December, 2023 at 23:05:09");
}
