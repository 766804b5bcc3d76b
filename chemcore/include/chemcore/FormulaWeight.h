// The molecular weight of an empirical formula text, such as a ligand's
// EMPFORM field ("C2H5NO2").
#pragma once

#include <string_view>

namespace chemcore {

// Σ count × atomic weight over the elements of the formula text: an upper-case
// letter starts an element, lower-case letters extend its symbol, the digits
// after it are its count (1 when there are none); every other character is
// skipped. Symbols not in the element table add nothing.
double calc_mol_wt(std::string_view formula);

}  // namespace chemcore
