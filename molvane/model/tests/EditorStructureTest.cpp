// The editor structure's derived chemistry, also beyond the chemistry core's
// 225 atoms and bonds, and the save coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "molvane/EditorStructure.h"
#include "molvane/Templates.h"

using namespace molvane;

namespace {

// Each element is written as its symbol followed by its count, so a count of one still shows, e.g.
// "C1H4"; the order is ElementList's own.
std::string formula(const EditorStructure& s) {
  std::string t;
  for (const auto& e : s.ElementList) t += e.symbol + std::to_string(e.count);
  return t;
}

// The n atoms lie on the x axis at 0, 10, 20, ..., and each call restarts at x = 0, so atoms from
// separate calls share positions.
void addAtoms(EditorStructure& s, int n, const char* symbol) {
  for (int i = 0; i < n; ++i) {
    EditorAtom a;
    a.symbol = symbol;
    a.setWork(i * 10.0, 0);
    s.atoms.push_back(a);
  }
}

}  // namespace

// Bonds join atom i to i + 1 for i = 1..299, so the two ends get three hydrogens and the 298 inner
// atoms two: 2·3 + 298·2 = 602. The last atom sits at x = 299·10 = 2990, the extent's maxX.
TEST(EditorChemistry, AChainOf300CarbonsBeyondTheCoresCapacity) {
  EditorStructure s;
  addAtoms(s, 300, "C");
  for (int i = 1; i < 300; ++i) s.bonds.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
  recomputeChemistry(s);
  EXPECT_EQ(s.atom(1).hydrogens, 3);
  EXPECT_EQ(s.atom(150).hydrogens, 2);
  EXPECT_EQ(s.atom(300).hydrogens, 3);
  EXPECT_EQ(formula(s), "C300H602");
  EXPECT_NEAR(s.MolecularWeight, 300 * 12.011 + 602 * 1.0079, 1e-9);
  EXPECT_EQ(s.extent.maxX, 2990);
}

TEST(EditorChemistry, ElementOrderWithoutCarbonIsTheCoresAtAnySize) {
  // Small: N, N, N, Cl isolated; large: 300 N and one Cl. The first atom's
  // element keeps place 1, the rest are sorted ("Cl" before "H").
  for (int n : {3, 300}) {
    EditorStructure s;
    addAtoms(s, n, "N");
    addAtoms(s, 1, "Cl");
    recomputeChemistry(s);
    // Each isolated N gets three hydrogens and the Cl one, so n = 3 expects "N3Cl1H10" and n = 300
    // expects "N300Cl1H901".
    EXPECT_EQ(formula(s), "N" + std::to_string(n) + "Cl1H" + std::to_string(3 * n + 1)) << n;
  }
}

TEST(EditorChemistry, AnAtomWithMoreBondsThanTheCoreHoldsGetsNoHydrogens) {
  // P bonded to 240 H atoms: 241 atoms, 240 bonds.
  EditorStructure s;
  addAtoms(s, 1, "P");
  addAtoms(s, 240, "H");
  for (int i = 2; i <= 241; ++i) s.bonds.push_back({1, static_cast<std::uint16_t>(i)});
  recomputeChemistry(s);
  // Neither the P with its 240 bonds nor any bonded H gets implicit hydrogens, so the formula's
  // 240 hydrogens are only the explicit H atoms.
  EXPECT_EQ(s.atom(1).hydrogens, 0);
  EXPECT_EQ(s.atom(2).hydrogens, 0);
  EXPECT_EQ(formula(s), "P1H240");
}

TEST(EditorChemistry, ATemplatesBondToAStructureAtomCountsForItsAtom) {
  EditorTemplate t;
  addAtoms(t, 3, "O");
  t.atom(1).symbol = "C";
  // The C has a double bond to atom 2, a single bond to atom 3 and a single bond to structure atom
  // kStructureAtomOffset + 7 outside the template. That third bond fills carbon's four valences,
  // so it gets no hydrogens, and the singly bonded O gets the formula's one hydrogen.
  t.bonds = {{1, 2, 2, 0, 0}, {1, 3, 1, 0, 0}, {kStructureAtomOffset + 7, 1, 1, 0, 0}};
  recomputeChemistry(t);
  EXPECT_EQ(t.atom(1).hydrogens, 0);
  EXPECT_EQ(formula(t), "C1H1O2");
}

TEST(EditorChemistry, CoreRecordConversions) {
  EditorStructure s;
  addAtoms(s, 226, "C");
  auto record = std::make_unique<chemcore::Structure>();
  // 226 atoms are one more than the core record takes, so the conversion returns false; with two
  // atoms it succeeds, and the record indexes atoms and bonds from 1.
  EXPECT_FALSE(toCoreStructure(s, *record));
  s.atoms.resize(2);
  s.atom(2).symbol = "O";
  s.atom(2).charge = 5;
  s.bonds.push_back({1, 2, 1, 1, 0});
  // Chemistry is recomputed before converting so the copied hydrogens are current: the C with one
  // bond has 3, and the O with charge code 5 has none.
  recomputeChemistry(s);
  ASSERT_TRUE(toCoreStructure(s, *record));
  EXPECT_EQ(record->A, 2);
  EXPECT_EQ(record->atoms[2].symbol, "O");
  EXPECT_EQ(record->bonds[1].stereo, 1);
  EXPECT_EQ(record->atoms[1].hydrogens, 3);

  // Only X and Y are changed in the record; the converted atom keeps X as saveX and gets the
  // negated Y as workY.
  record->atoms[1].X = 1.5;
  record->atoms[1].Y = 2;
  EditorStructure back;
  fromCoreStructure(*record, back);
  EXPECT_EQ(back.atomCount(), 2);
  EXPECT_EQ(back.atom(1).saveX, 1.5);
  EXPECT_EQ(back.atom(1).workY, -2);  // the file's Y axis points up
  EXPECT_EQ(back.atom(2).charge, 5);
  EXPECT_EQ(formula(back), "C1H3O1");
}

TEST(EditorGeometry, SaveCoordinatesFitTheSixBySixBox) {
  EditorStructure one;
  // A lone atom lands at the centre of the 6 by 6 save box, (3, -3) with z 0.
  ASSERT_TRUE(AtomInit(one, {17, 23}));
  EXPECT_EQ(one.atom(1).saveX, 3);
  EXPECT_EQ(one.atom(1).saveY, -3);
  EXPECT_EQ(one.atom(1).saveZ, 0);

  // A vertical pair 10 apart: the zero width counts as 6, so the scale is 0.6.
  EditorStructure two;
  ASSERT_TRUE(AtomInit(two, {50, 0}));
  ASSERT_TRUE(AtomInit(two, {50, 10}));
  EXPECT_DOUBLE_EQ(two.atom(1).saveY, 0);
  // The upper atom gets saveY 0 and the lower one 10 · 0.6 = 6 below it; both are centred at x =
  // 3.
  EXPECT_DOUBLE_EQ(two.atom(2).saveY, -6);
  EXPECT_DOUBLE_EQ(two.atom(2).saveX, 3);
}

TEST(EditorGeometry, PixelsRoundHalvesAwayFromZero) {
  // Halves go away from zero in both signs, not to the even neighbour.
  EXPECT_EQ(roundPixel(2.5), 3);
  EXPECT_EQ(roundPixel(-2.5), -3);
  EXPECT_EQ(roundPixel(2.49), 2);
}
