// The inline text kinds that give chemistry its typography on the displays and
// the printer: formulas with lowered counts and raised charges, metal ions,
// constants such as K1 and beta2, the free-energy line and comments with
// units. Each kind turns a stored text into runs of characters that share one
// shape; the record canvas draws the runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvex::render {

enum class Shape {
  Plain,
  Subscript,      // 2 pixels right, half a line down, 80 % size; 2 pixels right after
  FormulaLow,     // a count in a formula: half a line down, 80 % size; 1 pixel after
  FormulaHigh,    // a charge in a formula: half a line up, 80 % size; 1 pixel after
  MetalSign,      // "+" or "-" of a metal ion: 2 pixels up, 90 % size
  Superscript,    // a unit's power: raised by half a line less 5 pixels, 80 % size
  Greek,          // the Latin letter drawn as its Greek twin: "B" as beta, "D" or "d" as Delta
  GreekAfterGap,  // as Greek, written one font size (in pixels) right of the pen
};

struct Run {
  std::string text;  // as stored (the Greek shapes hold the Latin letter)
  Shape shape = Shape::Plain;
  int gapBefore = 0;  // pixels right of the pen before the run
  bool operator==(const Run&) const = default;
};

// Empirical formulas, medium codes, name suffixes and the second line of a
// ligand name: the first character 9 pixels right of the pen; every character
// that is not a letter or one of " ()+,-./:;=" lowered; a "-" raised as a
// charge unless it stands between two letters.
std::vector<Run> formulaRuns(std::string_view text);

// The second line of a ligand name: the formula rule, except that locants
// stay on the baseline (a digit that begins a word or follows a digit,
// comma, period or hyphen of one: "8-hydroxyquinoline", "1,10-phenanthroline",
// "cryptand 2.2.2", "18-crown-6") and a hyphen between a digit and a letter
// is a hyphen. Counts after letters are lowered and charges raised as before.
std::vector<Run> ligandNameRuns(std::string_view text);

// A metal ion's formula ("Cu++"): its signs raised.
std::vector<Run> metalRuns(std::string_view text);

// The equations of BETA1..BETA4. `boron` is set for the metal "B(III)",
// whose "B" stays Latin.
std::vector<Run> constantRuns(std::string_view text, bool boron);

// The free-energy clause ("dG (K1=8.5) = -48.52").
std::vector<Run> deltaGRuns(std::string_view text);

// COMM1 and COMM2: "|" skipped, powers of units raised, K and beta indices
// lowered, "DH" and "DS" with a Delta.
std::vector<Run> commentRuns(std::string_view text, bool boron);

// The text a run shows: the Greek shapes as beta or Delta (UTF-8), others as
// stored.
std::string shownText(const Run& run);

}  // namespace talvex::render
