// The weight of an empirical formula text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chemcore/FormulaWeight.h"

using chemcore::calc_mol_wt;

namespace {

// Atomic weights of the element table.
constexpr double H = 1.0079, C = 12.011, N = 14.0067, O = 15.9994, Cl = 35.453, Cu = 63.546, Na = 22.9898;

}  // namespace

TEST(CalcMolWt, FormulaTexts) {
  const struct {
    const char* formula;
    double weight;
  } cases[] = {
      {"C2H6O", 2 * C + 6 * H + O},
      {"CuCl2", Cu + 2 * Cl},  // Cu once: "u" extends the symbol, it is no count
      {"C2H5NO2", 2 * C + 5 * H + N + 2 * O},
      {"C10H16N2O8", 10 * C + 16 * H + 2 * N + 8 * O},  // counts of two digits
      {"O", O},                                         // a symbol at the end of the text counts once
      {"NaCl", Na + Cl},                                // a symbol followed by a letter counts once
      {"C2H3O2 (-)", 2 * C + 3 * H + 2 * O},            // blanks, brackets and signs are skipped
      {"C6H5Xx", 6 * C + 5 * H},                        // an unknown symbol adds nothing
      {"CL2", C},                                       // "L" is no element; case matters
      {"C0H4", 4 * H},                                  // a written count of 0 adds nothing
      {"", 0},
      {"2+", 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(calc_mol_wt(c.formula), c.weight, 1e-9) << c.formula;
}

TEST(CalcMolWt, LongDigitRunsDoNotOverflow) {
  const double w = calc_mol_wt("H" + std::string(40, '9'));
  EXPECT_GT(w, 0);
  EXPECT_TRUE(std::isfinite(w));
}
