// Spana data file texts of systems the tests, the benchmark and the picture
// tool share.
#pragma once

namespace equivane::testing {

// Copper(II) with ammonia: a predominance diagram of pH 2 to 12 against lg
// total NH3 -5 to 0, 10 uM copper, with a gas (left out) and CuO(s), which
// precipitates in the middle.
inline constexpr const char* kCopperAmmonia =
    " 3, 10, 1, 0,\n"
    "H+\nCu 2+\nNH3\n"
    "NH4 +, 9.24, 1, 0, 1\n"
    "Cu(NH3) 2+, 4.04, 0, 1, 1\n"
    "Cu(NH3)2 2+, 7.47, 0, 1, 2\n"
    "Cu(NH3)3 2+, 10.27, 0, 1, 3\n"
    "Cu(NH3)4 2+, 11.75, 0, 1, 4\n"
    "Cu(OH) +, -7.64, -1, 1, 0\n"
    "Cu(OH)2, -16.24, -2, 1, 0\n"
    "Cu(OH)3 -, -26.65, -3, 1, 0\n"
    "Cu(OH)4 2-, -39.7, -4, 1, 0\n"
    "NH3 (g), -1.76, 0, 0, 1\n"
    "CuO (s), -7.63, -2, 1, 0\n"
    "NH3, H+, Cu 2+,\n"
    "LAV, -2 -12\n"
    "T, 1e-5\n"
    "LTV, -5 0\n"
    "Cu(II)-NH3-H2O\n";

// Copper(II), ammonia and hydrogen in full: 15 complexes and 3 solids; pH 0
// to 14 against lg total NH3 -5 to 1, 10 uM copper.
inline constexpr const char* kCopperAmmoniaFull =
    " 3, 15, 3, 0,\n"
    "H+\nCu 2+\nNH3\n"
    "NH4 +, 9.24, 1, 0, 1\n"
    "Cu(NH3) 2+, 4.04, 0, 1, 1\nCu(NH3)2 2+, 7.47, 0, 1, 2\nCu(NH3)3 2+, 10.27, 0, 1, 3\n"
    "Cu(NH3)4 2+, 11.75, 0, 1, 4\n"
    "Cu(OH) +, -7.64, -1, 1, 0\nCu(OH)2, -16.24, -2, 1, 0\nCu(OH)3 -, -26.65, -3, 1, 0\n"
    "Cu(OH)4 2-, -39.7, -4, 1, 0\nCu2(OH) 3+, -6.41, -1, 2, 0\nCu2(OH)2 2+, -10.55, -2, 2, 0\n"
    "Cu3(OH)4 2+, -21.2, -4, 3, 0\nCu(NH3)3(OH) +, 1.6, -1, 1, 3\nCu(NH3)2(OH)2, -6.8, -2, 1, 2\n"
    "Cu(NH3)(OH)3 -, -19.5, -3, 1, 1\n"
    "CuO (s), -7.63, -2, 1, 0\nCu(OH)2 (s), -8.68, -2, 1, 0\nCu(OH)2 (am), -9.1, -2, 1, 0\n"
    "NH3, H+, Cu 2+,\nLAV, 0 -14\nT, 1e-5\nLTV, -5 1\nCu(II)-NH3-H2O\n";

}  // namespace equivane::testing
