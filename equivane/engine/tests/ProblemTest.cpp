// The problem model: labels, formulas and the duplicate check, number
// conversion, the grids, and adding and removing entries with their messages.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"

namespace equivane {
namespace {

TEST(Problem, NewProblemIsLigandAndHydrogenWithOneConstant) {
  const SpeciationProblem p = newProblem();
  EXPECT_EQ(p.title, "Title");
  ASSERT_EQ(p.n, 2);
  EXPECT_EQ(p.reactants[1].name, "Ligand");
  EXPECT_EQ(p.reactants[1].symbol, 'A');
  EXPECT_EQ(p.reactants[1].totalMmol, 1.0);
  EXPECT_EQ(p.reactants[2].name, "hydrogen");
  EXPECT_EQ(p.reactants[2].symbol, 'H');
  ASSERT_EQ(p.nSpec, 1);
  EXPECT_EQ(p.constants[1].lgText, "7.0");
  EXPECT_EQ(p.constants[1].coefficients[1], 1);
  EXPECT_EQ(p.constants[1].coefficients[2], 1);
  ASSERT_EQ(p.nSP, 1);
  EXPECT_EQ(p.solubilityProducts[1].lgText, "1.0");
  EXPECT_FALSE(p.solubilityIncluded);
  EXPECT_FALSE(p.fromDatabase);
}

TEST(Problem, SymbolsAndLabelsByPosition) {
  std::string symbols;
  // With 11 positions, reactantSymbol gives positions 1 to 10 the letters A to K with H skipped,
  // and the last position, 11, gets H. For example, k = 8 gives 'I'.
  for (int k = 1; k <= 11; ++k) symbols += reactantSymbol(k, 11);
  EXPECT_EQ(symbols, "ABCDEFGIJKH");
  EXPECT_EQ(constantLabel(1), 'a');
  EXPECT_EQ(constantLabel(26), 'z');
  // constantLabel keeps counting up the ASCII characters from 'a', so 27 and 28 give '{' and '|',
  // the two characters after 'z'.
  EXPECT_EQ(constantLabel(27), '{');
  EXPECT_EQ(constantLabel(28), '|');
  EXPECT_EQ(solidLabel(3), 'z');
}

TEST(Problem, FormulasAndTheIdenticalConstantsWarning) {
  // The loaded text is the title, the reactant count including hydrogen, each other reactant's
  // name and total, the constant count with one line of "lg, coefficients" each, and then the
  // solubility products in the same form.
  SpeciationProblem p = testing::loadProblem(
      "t\n3\nA\n1\nB\n1\n4\n1.0, 1, 2, -1\n2.0, 1, 0, -1\n3.0, 0, 0, 0\n4.0, 1, 0, -1\n1\n5.0, 1, 0, -2\n");
  // Constants 2 and 4 both have the coefficients (1, 0, -1), which brings up the warning. A
  // coefficient of 1 is written as the bare symbol and a 0 drops the symbol, so constant 3, all
  // zeros, gets an empty formula.
  EXPECT_EQ(buildFormulas(p), "2 identical constants");
  EXPECT_EQ(p.constants[1].formula, "AB2H-1");
  EXPECT_EQ(p.constants[2].formula, "AH-1");
  EXPECT_EQ(p.constants[3].formula, "");
  EXPECT_EQ(p.solubilityProducts[1].formula, "AH-2(s)");
  p.constants[4].coefficients[3] = -2;
  // With hydrogen at -2, constant 4 no longer matches constant 2, so buildFormulas returns the
  // empty string for no warning.
  EXPECT_EQ(buildFormulas(p), "");
}

TEST(Numbers, LenientAndStrictConversion) {
  struct Case {
    const char* text;
    double lenient;
    bool strictOk;
  };
  // lenientReal reads the longest leading number and returns 0 when there is none. strictReal
  // accepts only a whole number with surrounding blanks allowed. For example, "1e" gives 1.0
  // leniently but fails strictly. Overflow gives HUGE_VAL and fails, while underflow gives 0 and
  // passes.
  const Case cases[] = {
      {"  2.5", 2.5, true},
      {"2.5  ", 2.5, true},
      {"-1e-3", -1e-3, true},
      {"7.", 7.0, true},
      {".5", 0.5, true},
      {"2,5", 2.0, false},
      {"12abc", 12.0, false},
      {"abc", 0.0, false},
      {"", 0.0, false},
      {"1e", 1.0, false},
      {"+3", 3.0, true},
      {"1e999", HUGE_VAL, false},
      {"1e-999", 0.0, true},
      // Exponents beyond any integer type: the sign alone decides.
      {"1e-99999999999999999999", 0.0, true},
      {"200632e9223372036854775805", HUGE_VAL, false},
      {"0.001e99999999999999999999", HUGE_VAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lenientReal(c.text), c.lenient);
    double v = -1;
    std::string message;
    EXPECT_EQ(strictReal(c.text, v, message), c.strictOk);
    if (!c.strictOk) {
      EXPECT_EQ(message, "'" + std::string(c.text) + "' is not a valid floating point value");
    }
  }
  // lenientInteger stops at the first non-digit, so "1.9" gives 1, and text with no digits gives
  // 0.
  EXPECT_EQ(lenientInteger(" -3x"), -3);
  EXPECT_EQ(lenientInteger("1.9"), 1);
  EXPECT_EQ(lenientInteger("x"), 0);
  std::int32_t i = 0;
  std::string message;
  EXPECT_TRUE(strictInteger(" 12 ", i, message));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(strictInteger("1.5", i, message));
  EXPECT_EQ(message, "'1.5' is not a valid integer value");
  // A value outside the range of std::int32_t is refused.
  EXPECT_FALSE(strictInteger("99999999999", i, message));
}

TEST(Numbers, DecimalSeparatorMessage) {
  EXPECT_EQ(decimalSeparatorMessage("."), "");
  EXPECT_EQ(decimalSeparatorMessage(","),
            "Your computer uses   ','   instead of   '.'  (point)  as the decimal separator\r\n\r\n"
            "This software expects   '.'   (point) as the separator, and this will be set within the program "
            "for you,\r\n  but you must remember to enter   '.'   as the decimal separator when entering values "
            "for constants etc.");
}

TEST(Grids, FillShowsTheModelAndReadStopsAtTheFirstBadCell) {
  SpeciationProblem p = testing::loadProblem("t\n3\nCu\n2.5\ngly\n1\n2\n8.1, 1, 1, 0\n-8, 1, 0, -1\n0\n");
  TextGrid react, kons;
  fillGrid(p, react, GridKind::React);
  fillGrid(p, kons, GridKind::Kons);
  // Row 0 is the header and column 0 the symbol. Hydrogen has no row in the reactant grid, so n =
  // 3 gives 3 rows.
  ASSERT_EQ(react.rowCount, 3);
  EXPECT_EQ(react.colWidths, (std::vector<int>{16, 64, 96}));
  EXPECT_EQ(react.at(0, 1), "Reactant");
  EXPECT_EQ(react.at(0, 2), "mmol/l");
  EXPECT_EQ(react.at(1, 0), "A");
  // The grid shows mmol/l padded to 11 characters with six decimals.
  EXPECT_EQ(react.at(1, 2), "   2.500000");
  ASSERT_EQ(kons.rowCount, 3);
  // The constant grid's columns are the label, lg beta and one column per reactant (n = 3), so 5
  // in all.
  ASSERT_EQ(kons.colCount, 5);
  EXPECT_EQ(kons.at(0, 1), "Lg beta");
  EXPECT_EQ(kons.at(0, 4), "hydrogen");
  EXPECT_EQ(kons.at(2, 0), "b");
  EXPECT_EQ(kons.at(2, 4), "-1");

  react.at(1, 1) = "Zn";
  react.at(2, 2) = "1,0";
  // readGrid works cell by cell and returns at the first cell that fails to convert. Cells before
  // that one are already written into the problem.
  EXPECT_EQ(readGrid(p, react, GridKind::React), "'1,0' is not a valid floating point value");
  EXPECT_EQ(p.reactants[1].name, "Zn");  // read before the bad cell
  // The grid's mmol value is also stored in mol: 2.5 mmol gives 2.5e-3.
  EXPECT_EQ(p.reactants[1].totalMol, 2.5e-3);

  kons.at(1, 1) = "9.0";
  kons.at(2, 3) = "x";
  EXPECT_EQ(readGrid(p, kons, GridKind::Kons), "'x' is not a valid integer value");
  EXPECT_EQ(p.constants[1].lgValue, 9.0);
}

// Counts above the limits are clamped to the table sizes, and a negative count gives no data rows.
// The empty problem gives a constant grid with only its label and lg beta columns. The readGrid
// results are ignored here, because the point is that the calls stay in bounds.
TEST(Grids, FillAndReadStayWithinTheTablesWhateverTheProblemHolds) {
  // A problem with no reactants, and one whose counts lie outside the limits:
  // the grids keep their header row and never reach past the tables.
  SpeciationProblem outside = newProblem();
  outside.n = 40;
  outside.nSpec = -3;
  outside.nSP = 9;
  struct Case {
    const char* what;
    SpeciationProblem problem;
    int reactRows, konsRows, konsCols, solubRows;
  };
  const Case cases[] = {
      {"empty", SpeciationProblem{}, 1, 1, 2, 1},
      {"counts outside the limits", outside, kMaxReactants, 1, kMaxReactants + 2, kMaxSolubilityProducts + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = c.problem;
    TextGrid react, kons, solub;
    fillGrid(p, react, GridKind::React);
    fillGrid(p, kons, GridKind::Kons);
    fillGrid(p, solub, GridKind::Solub);
    EXPECT_EQ(react.rowCount, c.reactRows);
    EXPECT_EQ(react.at(0, 1), "Reactant");
    EXPECT_EQ(kons.rowCount, c.konsRows);
    EXPECT_EQ(kons.colCount, c.konsCols);
    EXPECT_EQ(kons.at(0, 1), "Lg beta");
    EXPECT_EQ(solub.rowCount, c.solubRows);
    for (const TextGrid* g : {&react, &kons, &solub})
      EXPECT_EQ(g->cells.size(), static_cast<std::size_t>(g->rowCount * g->colCount));
    // Read back (empty cells stop the reading with the conversion message).
    (void)readGrid(p, react, GridKind::React);
    (void)readGrid(p, kons, GridKind::Kons);
    (void)readGrid(p, solub, GridKind::Solub);
  }
}

TEST(Editing, AddAndRemoveWithTheirMessages) {
  SpeciationProblem p = newProblem();
  // Index 0 of the coefficients is unused. The ligand gets 1 and hydrogen gets -1.
  p.constants[1].coefficients = {0, 1, -1};
  // Adding a reactant moves hydrogen down with its coefficients.
  EXPECT_EQ(addReactant(p), "");
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.reactants[2].name, "New");
  EXPECT_EQ(p.reactants[2].totalMmol, 1.0);
  EXPECT_EQ(p.reactants[2].symbol, 'B');
  EXPECT_EQ(p.reactants[3].name, "hydrogen");
  EXPECT_EQ(p.reactants[3].symbol, 'H');
  // The new reactant starts with coefficient 0 in every constant, and hydrogen's -1 moves to index
  // 3.
  EXPECT_EQ(p.constants[1].coefficients[2], 0);
  EXPECT_EQ(p.constants[1].coefficients[3], -1);
  while (p.n < 11) EXPECT_EQ(addReactant(p), "");
  EXPECT_EQ(p.reactants[10].symbol, 'K');
  EXPECT_EQ(addReactant(p), "Maximum of 11 reactants, including hydrogen");
  // The refused addition leaves the problem unchanged, so hydrogen keeps index 11.
  EXPECT_EQ(p.constants[1].coefficients[11], -1);

  while (p.nSpec < 28) EXPECT_EQ(addConstant(p), "");
  EXPECT_EQ(p.constants[28].lgText, "1.00");
  // Added constants start at "1.00" and take constantLabel of their position, here '|' for 28.
  EXPECT_EQ(p.constants[28].label, '|');
  EXPECT_EQ(addConstant(p), "Maximum of 28 constants");
  while (p.nSP < 3) EXPECT_EQ(addSolubilityProduct(p), "");
  EXPECT_EQ(addSolubilityProduct(p), "Maximum of 3 solubility products");

  // Removing: header rows, questions, then the removal itself.
  EXPECT_EQ(removeReactantQuestion(p, 0).text, "This is not a reactant!");
  EXPECT_FALSE(removeReactantQuestion(p, 0).ask);
  EXPECT_EQ(removeReactantQuestion(p, 1).text, "Remove Ligand?");
  EXPECT_TRUE(removeReactantQuestion(p, 1).ask);
  removeReactant(p, 1);
  EXPECT_EQ(p.n, 10);
  // After removal the symbols are reassigned by position, so the reactant that was B becomes A.
  EXPECT_EQ(p.reactants[1].symbol, 'A');
  EXPECT_EQ(p.reactants[10].name, "hydrogen");
  EXPECT_EQ(p.constants[1].coefficients[10], -1);
  EXPECT_EQ(removeConstantQuestion(p, 0).text, "This is not a constant!");
  // The question quotes the constant's lgText as written: "7.0" for the first constant and "1.00"
  // for an added one.
  EXPECT_EQ(removeConstantQuestion(p, 1).text, "Remove Lg Beta 7.0?");
  EXPECT_EQ(removeSolubilityProductQuestion(p, 0).text, "This is not a constant!");
  EXPECT_EQ(removeSolubilityProductQuestion(p, 2).text, "Remove Lg SP 1.00?");

  SpeciationProblem small = newProblem();
  EXPECT_EQ(removeReactantRefusal(small), "You maust have at least ONE reactant in addition to H+");
  EXPECT_EQ(removeConstantRefusal(small), "You must have at least ONE constant!");
  EXPECT_EQ(removeSolubilityProductRefusal(small), "Click on \"Exclude solubility\" to ignore solubility products");
  // p still has 10 reactants, so removal is allowed and the refusal is empty.
  EXPECT_EQ(removeReactantRefusal(p), "");
}

}  // namespace
}  // namespace equivane
