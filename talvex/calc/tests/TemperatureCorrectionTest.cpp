// The temperature correction on an experiment: ΔH found in the comments and
// the opening on the experiment shown (the correction itself is tested in
// corrections/tests).
#include "talvex/calc/TemperatureCorrection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"

namespace talvex::calc {
namespace {

using db::Edition;

TEST(TemperatureCorrection, EnthalpyFoundInTheComments) {
  const struct {
    const char *comm1, *comm2;
    Edition edition;
    const char* dH;
  } cases[] = {
      {"DH(K1)=-44.2 kJ/mol", "", Edition::Full, "-44.2"},
      {"DH(K1) -12.5 kJ", "", Edition::Mini, "-12.5"},  // the blank after the marker is skipped
      {"DH(K1)=-12.5kJ", "", Edition::Full, "-12.5"},
      {"DH(K1)-12.5", "", Edition::Full, "12.5"},            // so is a sign written right after it
      {"DH(K1)=-4.2(3) kJ/mol", "", Edition::Full, "-4.2"},  // up to the first other character
      {"DH(K2)=-3 DH(K1)=-7", "", Edition::Full, "-7"},
      {"DH(K1)=+5", "", Edition::Full, ""},
      {"see DH(K1)", "", Edition::Full, ""},
      {"dh(k1)=-5", "", Edition::Full, ""},  // the marker in capitals only
      {"no enthalpy", "DH(K1)=-3.1 kJ/mol", Edition::Full, "-3.1"},
      {"no enthalpy", "DH(K1)=-3.1 kJ/mol", Edition::Mini, ""},  // the mini edition has one comment
      {"DH(K1)=?", "DH(K1)=-3.1", Edition::Full, ""},            // found in COMM1: COMM2 is not read
      {"", "", Edition::Full, ""},
  };
  for (const auto& c : cases) {
    display::ExperimentRecord e;
    e.COMM1 = c.comm1;
    e.COMM2 = c.comm2;
    EXPECT_EQ(commentEnthalpy(e, c.edition), c.dH) << c.comm1 << " | " << c.comm2;
  }
}

display::ExperimentRecord copperGlycinate() {
  display::ExperimentRecord e;
  e.K1VAL = "8.22  ";
  e.TEMP = "25   ";
  e.CONC = "0.1";
  e.COMM1 = "DH(K1)=-25.1 kJ/mol";
  e.FULL_NAME = std::string("2-aminoethanoic acid; glycine").append(68, ' ') + " HL";
  e.MFORM = "Cu++      ";
  return e;
}

TEST(TemperatureCorrection, OpeningTakesTheExperimentAndCalculates) {
  platform::ScriptedDialogs dialogs;
  TemperatureForm form;
  ASSERT_TRUE(loadTemperature(form, copperGlycinate(), Edition::Full, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form.Temp1Edit, "25");
  EXPECT_EQ(form.LgB1Edit, "8.22");
  EXPECT_EQ(form.DHEdit, "-25.1");
  EXPECT_EQ(form.LigName, "2-aminoethanoic acid; glycine");
  EXPECT_EQ(form.MetalName, "Cu++");
  EXPECT_TRUE(form.chartShown);
  // × 25100 / 19.1482935: 0.4927838, 0.2337250, 0.0007374, −0.2099258, −0.4013280.
  const std::vector<std::string> table = {"   -5\u00B0C      8.71", "   10\u00B0C      8.45", "   25\u00B0C      8.22",
                                          "   40\u00B0C      8.01", "   55\u00B0C      7.82"};
  EXPECT_EQ(form.Memo1, table);

  // No ΔH in the comments: the edits are filled, nothing is calculated and nothing said.
  display::ExperimentRecord plain = copperGlycinate();
  plain.COMM1 = "from the glass electrode";
  EXPECT_FALSE(loadTemperature(form, plain, Edition::Full, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form.DHEdit, "");
  EXPECT_FALSE(form.chartShown);
  EXPECT_TRUE(form.Memo1.empty());
  // A temperature with a marker is refused when the record is opened.
  display::ExperimentRecord marked = copperGlycinate();
  marked.TEMP = "25?";
  EXPECT_FALSE(loadTemperature(form, marked, Edition::Full, dialogs));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Temperature must be a valid number"});
}

}  // namespace
}  // namespace talvex::calc
