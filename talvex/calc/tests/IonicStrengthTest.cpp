// The ionic-strength correction on an experiment: the charges guessed from
// the metal formula and the stored name, and the opening on the experiment
// shown (the correction itself is tested in corrections/tests).
#include "talvex/calc/IonicStrength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"

namespace talvex::calc {
namespace {

// The stored ligand name: 97 characters and the acid form in the last three.
std::string storedName(const std::string& name, const char* acid) {
  std::string s = name;
  s.resize(97, ' ');
  return s + acid;
}

TEST(IonicStrength, ChargesGuessedFromTheMetalFormulaAndTheStoredName) {
  const struct {
    const char* MFORM;
    int charge;
  } metals[] = {{"H+", 1},   {"Ag+", 1},  {"Cu++", 2},  {"Fe+++", 3}, {"Th++++", 4}, {"Al+++", 3},
                {"VO++", 2}, {"VO2+", 1}, {"UO2++", 2}, {"", 1},      {"Hg", 1},     {"Pu+++++", 4}};
  for (const auto& m : metals) EXPECT_EQ(guessMetalCharge(m.MFORM), m.charge) << m.MFORM;

  const struct {
    std::string FULL_NAME;
    int charge;
  } ligands[] = {{storedName("glycine", " HL"), -1},
                 {storedName("aspartic acid", "H2L"), -2},
                 {storedName("edta", "H4L"), -4},
                 {storedName("ammonia", "  L"), 0},
                 {storedName("odd", "H9L"), -6},  // beyond the spin edit's range: its lowest value
                 {"glycine HL", 0}};              // shorter than 99 characters
  for (const auto& l : ligands) EXPECT_EQ(guessLigandCharge(l.FULL_NAME), l.charge) << l.FULL_NAME;
}

// An experiment as the full display holds it.
display::ExperimentRecord copperGlycinate() {
  display::ExperimentRecord e;
  e.K1VAL = " 8.22  ";
  e.TEMP = "25   ";
  e.CONC = "0.1   ";
  e.FULL_NAME = storedName("2-aminoethanoic acid; glycine", " HL");
  e.MFORM = "Cu++      ";
  return e;
}

TEST(IonicStrength, OpeningTakesTheExperimentAndCalculates) {
  platform::ScriptedDialogs dialogs;
  IonicStrengthForm form;
  form.Ktype = 2;  // kept from an earlier opening
  ASSERT_TRUE(loadIonicStrength(form, copperGlycinate(), dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form.Kedit, "8.22");
  EXPECT_EQ(form.Tedit, "25");
  EXPECT_EQ(form.Iedit, "0.1");
  EXPECT_EQ(form.Mcharge, 2);
  EXPECT_EQ(form.Lcharge, -1);
  EXPECT_EQ(form.Ligname, "2-aminoethanoic acid; glycine");
  EXPECT_EQ(form.Metalname, "Cu++      ");
  EXPECT_EQ(form.Ktype, 2);
  // Type 2, Δz² = −6: w = −3.0656604, lg K0 = 8.22 + 3.0656604 × 0.2102531 = 8.8645646.
  EXPECT_EQ(form.SZ2, "= -6");
  EXPECT_TRUE(form.chartShown);
  EXPECT_TRUE(form.noteShown);
  EXPECT_NEAR(form.curve.lgK0, 8.8645646f, 2e-5);
  ASSERT_EQ(form.Memo3.size(), 15u);
  EXPECT_EQ(form.Memo3[8], "   0.10 M          8.22");  // the entered ionic strength gives back lg K

  // Changed inputs, then Calculate: K1 of a trivalent metal with H2L (Δz² = (3 − 2)² − 9 − 4 = −12) at 0.05 M.
  // w = 298.1 × 0.001714 × −12 = −6.1313208; f(0.05) = 0.1677440; lg K0 = 10 + 6.1313208 × 0.1677440 = 11.0284923;
  // 1.0 M: 11.0284923 − 6.1313208 × 0.2 = 9.8022281.
  form.Kedit = "10";
  form.Iedit = "0.05";
  form.Ktype = 1;
  form.Mcharge = 3;
  form.Lcharge = -2;
  ASSERT_TRUE(calculateIonicStrength(form, dialogs));
  EXPECT_EQ(form.SZ2, "= -12");
  EXPECT_NEAR(form.curve.lgK0, 11.0284923f, 2e-5);
  EXPECT_EQ(form.Memo3.back(), "   1.00 M          9.80");

  // Nothing missing from the record but a blank ionic strength: nothing calculated, nothing said.
  display::ExperimentRecord blank = copperGlycinate();
  blank.CONC = "      ";
  blank.MFORM = "Fe+++";
  EXPECT_FALSE(loadIonicStrength(form, blank, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(form.chartShown);
  EXPECT_EQ(form.Mcharge, 3);  // guessed again
}

}  // namespace
}  // namespace talvex::calc
