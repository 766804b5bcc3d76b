/*
 * Holds three molfile atom-and-bond blocks as constant text, lists them with names and counts in
 * one static array, picks one by taking a number modulo three, and wraps a block into a whole
 * molfile. The counts are stored next to the text, not counted from it, so the two must be kept in
 * step.
 */
#include "talvex/session/TitleMolecules.h"

#include <cstdio>

namespace talvex::session {

namespace {

// Copper(II) nitrilotriacetate: 14 atoms, 12 bonds.
constexpr std::string_view kCopperLines =
    "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000    1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.7191    2.8164    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.9236    3.1507    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.3497    4.0105    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.2990   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.0795   -2.0310    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.7668   -3.2412    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -3.2984   -2.3082    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.7986   -0.7854    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.6904    0.0905    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.6481   -1.7024    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -4.0000    0.0000 Cu  0  2  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n"
    "  2  3  1  0\n"
    "  3  4  2  0\n"
    "  3  5  1  0\n"
    "  1  6  1  0\n"
    "  6  7  1  0\n"
    "  7  8  2  0\n"
    "  7  9  1  0\n"
    "  1 10  1  0\n"
    " 10 11  1  0\n"
    " 11 12  2  0\n"
    " 11 13  1  0\n";

// Nickel(II) ethylenediaminetetraacetate: 21 atoms, 19 bonds.
constexpr std::string_view kNickelLines =
    "   -1.3000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.4500    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.4500   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.3000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.3607    1.0607    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -3.8000    1.4830    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -4.8881    0.8677    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -4.3832    2.5886    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.3607   -1.0607    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.7830   -2.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.1677   -3.5881    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -3.8886   -3.0832    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "    2.3607    1.0607    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.7830    2.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.1677    3.5881    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.8886    3.0832    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "    2.3607   -1.0607    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.8000   -1.4830    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    4.8881   -0.8677    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    4.3832   -2.5886    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -5.0000    0.0000 Ni  0  2  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n"
    "  2  3  1  0\n"
    "  3  4  1  0\n"
    "  1  5  1  0\n"
    "  5  6  1  0\n"
    "  6  7  2  0\n"
    "  6  8  1  0\n"
    "  1  9  1  0\n"
    "  9 10  1  0\n"
    " 10 11  2  0\n"
    " 10 12  1  0\n"
    "  4 13  1  0\n"
    " 13 14  1  0\n"
    " 14 15  2  0\n"
    " 14 16  1  0\n"
    "  4 17  1  0\n"
    " 17 18  1  0\n"
    " 18 19  2  0\n"
    " 18 20  1  0\n";

// Silver(I) triethylenetetramine: 11 atoms, 9 bonds.
constexpr std::string_view kSilverLines =
    "   -6.7500   -0.4500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -5.2500    0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -3.7500   -0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -2.2500    0.4500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.7500   -0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.7500    0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.2500   -0.4500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.7500    0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    5.2500   -0.4500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    6.7500    0.4500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -2.5000    0.0000 Ag  0  3  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n"
    "  2  3  1  0\n"
    "  3  4  1  0\n"
    "  4  5  1  0\n"
    "  5  6  1  0\n"
    "  6  7  1  0\n"
    "  7  8  1  0\n"
    "  8  9  1  0\n"
    "  9 10  1  0\n";

}  // namespace

// The function-local static is built once on its first call; the references it returns stay valid
// for the rest of the run.
const std::array<TitleMolecule, 3>& titleMolecules() {
  // Each atom and bond count must equal the number of lines in its block, since
  // titleMoleculeMolfile writes them into the counts line unchecked: copper has 14 atom lines and
  // 12 bond lines. The metal is the last atom of each block and appears in no bond line. By the
  // V2000 charge field, 5 marks a negative oxygen, 2 the +2 copper and nickel, and 3 the +1
  // silver.
  static const std::array<TitleMolecule, 3> molecules{{
      {"copper(II) nitrilotriacetate", 14, 12, kCopperLines},
      {"nickel(II) ethylenediaminetetraacetate", 21, 19, kNickelLines},
      {"silver(I) triethylenetetramine", 11, 9, kSilverLines},
  }};
  return molecules;
}

// Any value maps to a valid index: 7 gives 7 % 3 = 1, the nickel complex.
const TitleMolecule& pickTitleMolecule(std::uint32_t randomValue) {
  return titleMolecules()[randomValue % titleMolecules().size()];
}

std::string titleMoleculeMolfile(const TitleMolecule& molecule) {
  // The counts line is 40 characters with its newline, plus the terminating NUL, which fits in 48
  // bytes; each %3d keeps the counts in their fixed three-column V2000 fields.
  char counts[48];
  std::snprintf(counts, sizeof counts, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", molecule.atoms, molecule.bonds);
  // The header is the name line, a program line and an empty comment line, then the counts line,
  // the block, and the closing "M  END".
  return std::string(molecule.name) + "\n  title window\n\n" + counts + std::string(molecule.atomAndBondLines) +
         "M  END\n";
}

}  // namespace talvex::session
