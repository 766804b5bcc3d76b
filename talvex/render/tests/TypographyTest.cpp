/*
 * Checks the rules that split chemical text into runs, each run a piece of text with a shape and a
 * gap before it. A table pairs one run-making function with an input and the exact runs expected,
 * and EXPECT_EQ compares whole vectors, so every split point, shape and gap must match. A second
 * test checks the characters shownText puts on screen for Greek shapes.
 */
#include "talvex/render/Typography.h"

#include <gtest/gtest.h>

#include <ostream>

namespace talvex::render {

// gtest finds PrintTo by argument-dependent lookup, so it must stay in Run's namespace, outside
// the anonymous one, for failing runs to print readably; the shape prints as its integer value.
void PrintTo(const Run& r, std::ostream* os) {
  *os << "{\"" << r.text << "\", shape " << static_cast<int>(r.shape) << ", gap " << r.gapBefore << "}";
}

namespace {

using S = Shape;

// One table row: a label streamed on failure, the function that makes runs, the input and the
// expected runs. Runs written with two values take Run's default gap; only the first run of the
// formula and ligand-name rows expects a gap of 9.
struct Case {
  const char* name;
  // A plain function pointer, so constantRuns and commentRuns need the one-argument adapters below
  // with their flag fixed.
  std::vector<Run> (*kind)(std::string_view);
  const char* text;
  std::vector<Run> runs;
};

// With the flag false, a B before a bracket becomes Greek ("beta equation"); constantsOfBoron sets
// it true and the same text stays Plain ("boron stays Latin").
std::vector<Run> constants(std::string_view t) { return constantRuns(t, false); }
std::vector<Run> constantsOfBoron(std::string_view t) { return constantRuns(t, true); }
// Only the false form of commentRuns is exercised.
std::vector<Run> comments(std::string_view t) { return commentRuns(t, false); }

// Adjacent runs of one shape are not always merged: "C12H22" expects "1" and "2" as separate
// FormulaLow runs and "K12 " two Subscript runs, while Plain text such as "di-n-butyl" stays one
// run. In "a|b" the bar is dropped, leaving "ab".
TEST(Typography, EachKindShapesTheCharactersItsRulesName) {
  const Case cases[] = {
      {"charged formula",
       formulaRuns,
       "C6H5O7-3",
       {{"C", S::Plain, 9},
        {"6", S::FormulaLow},
        {"H", S::Plain},
        {"5", S::FormulaLow},
        {"O", S::Plain},
        {"7", S::FormulaLow},
        {"-", S::FormulaHigh},
        {"3", S::FormulaLow}}},
      {"hyphens between letters stay", formulaRuns, "di-n-butyl", {{"di-n-butyl", S::Plain, 9}}},
      {"charge after a letter", formulaRuns, "OH-", {{"OH", S::Plain, 9}, {"-", S::FormulaHigh}}},
      // The second line of a ligand name: locants and their hyphens on the line.
      {"locant", ligandNameRuns, "8-hydroxyquinoline", {{"8-hydroxyquinoline", S::Plain, 9}}},
      {"locants with a comma", ligandNameRuns, "1,10-phenanthroline", {{"1,10-phenanthroline", S::Plain, 9}}},
      {"locant after a hyphen", ligandNameRuns, "18-crown-6", {{"18-crown-6", S::Plain, 9}}},
      {"locants with periods", ligandNameRuns, "cryptand 2.2.2", {{"cryptand 2.2.2", S::Plain, 9}}},
      {"counts and charge in a name",
       ligandNameRuns,
       "(CH3)2N-",
       {{"(CH", S::Plain, 9},
        {"3", S::FormulaLow},
        {")", S::Plain},
        {"2", S::FormulaLow},
        {"N", S::Plain},
        {"-", S::FormulaHigh}}},
      {"a count's digits stay low",
       ligandNameRuns,
       "C12H22",
       {{"C", S::Plain, 9},
        {"1", S::FormulaLow},
        {"2", S::FormulaLow},
        {"H", S::Plain},
        {"2", S::FormulaLow},
        {"2", S::FormulaLow}}},
      {"metal ion", metalRuns, "Cu++", {{"Cu", S::Plain}, {"+", S::MetalSign}, {"+", S::MetalSign}}},
      {"beta equation", constants, "B(1,2)=12.3", {{"B", S::Greek}, {"(1,2)=12.3", S::Plain}}},
      {"boron stays Latin", constantsOfBoron, "B(1,2)=12.3", {{"B(1,2)=12.3", S::Plain}}},
      {"B before O is a formula", constants, "B(OH)4=1", {{"B(OH)4=1", S::Plain}}},
      {"K index", constants, "K1=5.2", {{"K", S::Plain}, {"1", S::Subscript}, {"=5.2", S::Plain}}},
      {"K index before a bracket", constants, "lg(K2)", {{"lg(K", S::Plain}, {"2", S::Subscript}, {")", S::Plain}}},
      {"apostrophe stays plain", constants, "K'=3", {{"K'=3", S::Plain}}},
      {"J K is a unit", constants, "J K1)", {{"J K1)", S::Plain}}},
      {"enthalpy comment",
       comments,
       "DH(K1)=-20 kJ mol-1",
       {{"D", S::GreekAfterGap},
        {"H(K", S::Plain},
        {"1", S::Subscript},
        {")=-20 kJ mol", S::Plain},
        {"-1", S::Superscript}}},
      {"entropy units",
       comments,
       "DS=5 J K-1 mol-1",
       {{"D", S::GreekAfterGap},
        {"S=5 J K", S::Plain},
        {"-1", S::Superscript},
        {" mol", S::Plain},
        {"-1", S::Superscript}}},
      {"two-character index",
       comments,
       "K12 ",
       {{"K", S::Plain}, {"1", S::Subscript}, {"2", S::Subscript}, {" ", S::Plain}}},
      {"kg power", comments, "mol kg1", {{"mol kg", S::Plain}, {"1", S::Superscript}}},
      {"marks skipped", comments, "a|b", {{"ab", S::Plain}}},
      {"free energy",
       deltaGRuns,
       "dG (B2=12.13) = -69.24",
       {{"d", S::Greek}, {"G (", S::Plain}, {"B", S::Greek}, {"2", S::Subscript}, {"=12.13) = -69.24", S::Plain}}},
  };
  // Each row's function runs on its own text, so one table covers every kind; the row name tells
  // which case failed.
  for (const Case& c : cases) EXPECT_EQ(c.kind(c.text), c.runs) << c.name;
}

// The input letter picks the Greek glyph: B shows as the UTF-8 bytes of β, and both lowercase d
// and uppercase D show as capital Δ; Plain text shows unchanged.
TEST(Typography, GreekRunsShowBetaAndDelta) {
  EXPECT_EQ(shownText({"B", Shape::Greek}), "\xCE\xB2");
  EXPECT_EQ(shownText({"d", Shape::Greek}), "\xCE\x94");
  EXPECT_EQ(shownText({"D", Shape::GreekAfterGap}), "\xCE\x94");
  EXPECT_EQ(shownText({"Cu", Shape::Plain}), "Cu");
}

}  // namespace
}  // namespace talvex::render
