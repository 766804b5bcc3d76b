/*
 * Checks the rules that govern input: which typed characters each kind of field accepts, which
 * rule each grid column uses, how the range lists turn values into list indices, the step size of
 * a sweep, and which refusal a calculation meets first. Messages are compared word for word, so
 * changing any message text fails here too.
 */
#include "equivane/InputRules.h"

#include <gtest/gtest.h>

namespace equivane {
namespace {

// Each case gives a field, a character typed in it and whether that field's rule takes it.
// Characters just outside a range, such as the quote below "(" and "{" above "z", catch a shifted
// boundary.
TEST(InputRulesTest, TypedCharactersPassTheirFieldsRule) {
  struct Case {
    KeyField field;
    char32_t c;
    bool accepted;
  };
  const Case cases[] = {
      // Names: "(" to "z", backspace and Enter.
      {KeyField::ReactantName, U'C', true},
      {KeyField::ReactantName, U'(', true},
      {KeyField::ReactantName, U'z', true},
      {KeyField::ReactantName, U'2', true},
      {KeyField::ReactantName, U'+', true},
      {KeyField::ReactantName, U' ', false},
      {KeyField::ReactantName, U'\'', false},
      {KeyField::ReactantName, U'{', false},
      {KeyField::ReactantName, U'é', false},
      {KeyField::ReactantName, kBackspace, true},
      {KeyField::ReactantName, kEnter, true},
      // Totals and grid numbers: digits, "-", ".", backspace, Enter.
      {KeyField::ReactantTotal, U'7', true},
      {KeyField::ReactantTotal, U'-', true},
      {KeyField::ReactantTotal, U'.', true},
      {KeyField::ReactantTotal, U',', false},
      {KeyField::ReactantTotal, U'e', false},
      {KeyField::ReactantTotal, U'+', false},
      {KeyField::GridNumber, U'0', true},
      {KeyField::GridNumber, U'-', true},
      {KeyField::GridNumber, kEnter, true},
      {KeyField::GridNumber, U',', false},
      {KeyField::GridNumber, U'a', false},
      // The pH boxes: digits, "." and backspace only.
      {KeyField::PhEdit, U'9', true},
      {KeyField::PhEdit, U'.', true},
      {KeyField::PhEdit, kBackspace, true},
      {KeyField::PhEdit, U'-', false},
      {KeyField::PhEdit, kEnter, false},
      {KeyField::PhEdit, U',', false},
  };
  // The casts let a failing case show which field and which character it was.
  for (const Case& c : cases)
    EXPECT_EQ(keyAccepted(c.field, c.c), c.accepted)
        << "field " << static_cast<int>(c.field) << " character " << static_cast<unsigned>(c.c);
}

// Names go in column 1 of the reactant grid and totals in column 2. The constant and solubility
// columns shown here all take the number rule.
TEST(InputRulesTest, GridColumnsChooseTheirRule) {
  EXPECT_EQ(gridKeyField(GridKind::React, 1), KeyField::ReactantName);
  EXPECT_EQ(gridKeyField(GridKind::React, 2), KeyField::ReactantTotal);
  EXPECT_EQ(gridKeyField(GridKind::Kons, 1), KeyField::GridNumber);
  EXPECT_EQ(gridKeyField(GridKind::Kons, 3), KeyField::GridNumber);
  EXPECT_EQ(gridKeyField(GridKind::Solub, 2), KeyField::GridNumber);
}

// Entry i covers i to i+1. A start maps down to the entry that holds it (2.9 to 2), and an end
// maps to the entry that ends there (12.0 to 11, since rangeEnd(11) is 12).
TEST(InputRulesTest, RangeListsShowTheRangeHeldWithinThem) {
  EXPECT_EQ(rangeStart(0), 0.0);
  EXPECT_EQ(rangeStart(13), 13.0);
  EXPECT_EQ(rangeEnd(0), 1.0);
  EXPECT_EQ(rangeEnd(14), 15.0);
  EXPECT_EQ(initialIndexFor(2.0), 2);
  EXPECT_EQ(initialIndexFor(2.9), 2);
  EXPECT_EQ(finalIndexFor(12.0), 11);
  EXPECT_EQ(finalIndexFor(1.0), 0);
  // Out of the lists: the nearest entry, never an index past the list.
  EXPECT_EQ(initialIndexFor(-3.0), 0);
  EXPECT_EQ(initialIndexFor(1000.0), 13);
  EXPECT_EQ(finalIndexFor(1000.0), 14);
  EXPECT_EQ(finalIndexFor(0.0), 0);
}

// The range is shared by one fewer steps than points: (12 - 2) / (201 - 1) = 0.05.
TEST(InputRulesTest, StepSizeSpreadsThePointsOverTheRange) {
  EXPECT_DOUBLE_EQ(stepSize(2.0, 12.0, 201), 0.05);
  EXPECT_DOUBLE_EQ(stepSize(2.0, 12.0, 101), 0.1);
  EXPECT_DOUBLE_EQ(stepSize(0.0, 10.0, 201), 0.05);
}

TEST(InputRulesTest, CalculationChecksComeInTheirOrder) {
  SpeciationProblem p = newProblem();
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PhRange, 2, 12, 1, 0), "");
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PhRange, 13, 1, 1, 0), "Final pH/pL MUST be more than initial pH");
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PhRange, 5, 5, 1, 0), "Final pH/pL MUST be more than initial pH");
  // The two reactant arguments matter only in a pX range. Equal ones are refused there but pass in
  // a pH range.
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PxRange, 2, 12, 2, 2),
            "The reactant to plot must differ from that to vary!");
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PhRange, 2, 12, 2, 2), "");
  EXPECT_EQ(concentrationRefusal(p, 7.0), "");
  EXPECT_EQ(concentrationRefusal(p, 0.1), "");
  EXPECT_EQ(concentrationRefusal(p, 14.0), "");
  EXPECT_EQ(concentrationRefusal(p, 14.5), "pH must be between 0.1 and 14");
  EXPECT_EQ(concentrationRefusal(p, 0.05), "pH must be between 0.1 and 14");
  // With no constants, that refusal comes before a bad range or a bad pH.
  p.nSpec = 0;
  EXPECT_EQ(rangeRefusal(p, CalculationMode::PhRange, 13, 1, 1, 0), "You MUST have some constants to calculate with!");
  EXPECT_EQ(concentrationRefusal(p, 14.5), "You MUST have some constants to calculate with!");
}

}  // namespace
}  // namespace equivane
