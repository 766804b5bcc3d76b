// Implicit hydrogens, the element list and the molecular weight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

// Each case reads a molfile built from the atom and bond lines and compares the implicit hydrogens
// of every atom, in atom order. The charge codes are those of the molfile atom block: 3 is +1, 5
// is -1 and 2 is +2. For example, a Kekule ring carbon has bond orders 1 + 2 = 3 against its
// valence of 4, so it gets 1 hydrogen. The aromatic drawing (type 4) of the same ring is expected
// to get none.
TEST(ImplicitHydrogens, CasesOfTheValenceRules) {
  struct Case {
    const char* what;
    std::vector<std::string> atoms;
    std::vector<std::string> bonds;
    std::vector<int> hydrogens;
  } cases[] = {
      {"aromatic benzene",
       std::vector<std::string>(6, atom("C")),
       {bond(1, 2, 4), bond(2, 3, 4), bond(3, 4, 4), bond(4, 5, 4), bond(5, 6, 4), bond(6, 1, 4)},
       {0, 0, 0, 0, 0, 0}},
      {"Kekule benzene",
       std::vector<std::string>(6, atom("C")),
       {bond(1, 2, 1), bond(2, 3, 2), bond(3, 4, 1), bond(4, 5, 2), bond(5, 6, 1), bond(6, 1, 2)},
       {1, 1, 1, 1, 1, 1}},
      {"R-NH3+", {atom("C"), atom("N", 3)}, {bond(1, 2)}, {3, 3}},
      {"R-O-", {atom("C"), atom("O", 5)}, {bond(1, 2)}, {3, 0}},
      {"formaldehyde", {atom("C"), atom("O")}, {bond(1, 2, 2)}, {2, 0}},
      {"nitro-like N with five bonds",
       {atom("N"), atom("O"), atom("O"), atom("C")},
       {bond(1, 2, 2), bond(1, 3, 2), bond(1, 4)},
       {0, 0, 0, 3}},
      {"copper amine", {atom("Cu", 2), atom("N"), atom("N")}, {bond(1, 2), bond(1, 3)}, {0, 2, 2}},
      {"carbanion", {atom("C", 5), atom("C")}, {bond(1, 2)}, {2, 3}},
  };
  // ASSERT stops the whole test on a failed read, so `mol` is never indexed after an error.
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = readMolfile(molfile(c.what, c.atoms, c.bonds), r);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    // Structure atoms are numbered from 1, so expected value i belongs to atom i + 1.
    for (std::size_t i = 0; i < c.hydrogens.size(); ++i)
      EXPECT_EQ(mol->CurrentStructure.atoms[i + 1].hydrogens, c.hydrogens[i]) << c.what << " atom " << i + 1;
  }
  // A lone neutral O takes its first valence.
  Structure s;
  // The structure is built by hand, without the reader: only the atom count, symbol, valence list
  // and weight are set before ComputeImplicitHydrogens. With no bonds and no charge, the one
  // non-zero valence of 2 becomes 2 hydrogens.
  s.A = 1;
  s.atoms[1].symbol = "O";
  s.atoms[1].valences = {0, 2, 0, 0, 0};
  s.atoms[1].atomicWeight = 15.9994;
  ComputeImplicitHydrogens(s);
  EXPECT_EQ(s.atoms[1].hydrogens, 2);
}

// With carbon present, the expected lists put C first and H second, then the rest in alphabetical
// order. Without carbon, the elements follow atom order and H comes last. Drawn H atoms are merged
// into the H count. In the glycinate case, CH2 (2) + NH2 (2) + the unbonded Na (1) gives H5, while
// the carboxylate carbon and the O- get none.
TEST(ElementList, OrderAndMolecularWeight) {
  struct Case {
    const char* what;
    std::vector<std::string> atoms;
    std::vector<std::string> bonds;
    const char* list;
  } cases[] = {
      {"lone O", {atom("O")}, {}, "O1 H2"},
      {"O-Br", {atom("O"), atom("Br")}, {bond(1, 2)}, "O1 Br1 H1"},
      {"ethanol drawn from O", {atom("O"), atom("C"), atom("C")}, {bond(1, 2), bond(2, 3)}, "C2 H6 O1"},
      {"CCl4",
       {atom("Cl"), atom("C"), atom("Cl"), atom("Cl"), atom("Cl")},
       {bond(1, 2), bond(2, 3), bond(2, 4), bond(2, 5)},
       "C1 Cl4"},
      // An unbonded Na takes its valence in hydrogens like any light atom.
      {"glycinate with Na",
       {atom("Na"), atom("O", 5), atom("C"), atom("C"), atom("N"), atom("O")},
       {bond(2, 3), bond(3, 4), bond(4, 5), bond(3, 6, 2)},
       "C2 H5 N1 Na1 O2"},
      // Hydrogen alone: the entry stays in place.
      {"H-H", {atom("H"), atom("H")}, {bond(1, 2)}, "H2"},
      {"H-O-H", {atom("H"), atom("O"), atom("H")}, {bond(1, 2), bond(2, 3)}, "O1 H2"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = readMolfile(molfile(c.what, c.atoms, c.bonds), r);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    // Builds "symbol count" pairs separated by single blanks, with no leading blank.
    std::string list;
    for (const auto& e : mol->CurrentStructure.ElementList)
      list += (list.empty() ? "" : " ") + e.symbol + std::to_string(e.count);
    EXPECT_EQ(list, c.list) << c.what;
  }
  // Implicit hydrogens count in the weight: C2H6O gives 24.022 + 6.0474 + 15.9994 = 46.0688.
  ReadResult r;
  auto mol = readMolfile(molfile("ethanol", {atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3)}), r);
  EXPECT_NEAR(mol->CurrentStructure.MolecularWeight, 2 * 12.011 + 6 * 1.0079 + 15.9994, 1e-9);
}
