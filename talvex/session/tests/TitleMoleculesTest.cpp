// The title window's built-in molecules read as molfiles by the chemistry
// core, and the random pick reaching each of them.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "chemcore/SdfMol.h"
#include "talvex/session/TitleMolecules.h"

using namespace talvex::session;

// Each built-in molfile, read as record 1 by the chemistry core, must give the listed values of A
// and B, and its text must hold the metal symbol between spaces, as an atom line has it.
TEST(TitleMolecules, ReadAsTheirMolfilesWithTheirCounts) {
  const struct {
    const char* metal;
    int atoms, bonds;
  } expected[] = {{"Cu", 14, 12}, {"Ni", 21, 19}, {"Ag", 11, 9}};
  ASSERT_EQ(titleMolecules().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TitleMolecule& m = titleMolecules()[i];
    auto mol = std::make_unique<chemcore::SdfMol>();
    const auto r = chemcore::ReadSdfText(*mol, "title", titleMoleculeMolfile(m), 1, chemcore::SdfSource::File);
    ASSERT_TRUE(r.ok) << m.name << ": " << r.message;
    EXPECT_EQ(mol->CurrentStructure.A, expected[i].atoms) << m.name;
    EXPECT_EQ(mol->CurrentStructure.B, expected[i].bonds) << m.name;
    EXPECT_NE(titleMoleculeMolfile(m).find(std::string(" ") + expected[i].metal + " "), std::string::npos) << m.name;
  }
}

TEST(TitleMolecules, ThePickReachesEachOfTheThree) {
  std::set<std::string_view> picked;
  // Five pick values, including a large one, must between them reach all three entries.
  for (std::uint32_t v : {0u, 1u, 2u, 3u, 4000000000u}) picked.insert(pickTitleMolecule(v).name);
  EXPECT_EQ(picked.size(), 3u);
  // Value 3 gives the very same object as the first entry, not an equal copy, so the pick wraps
  // round the list.
  EXPECT_EQ(&pickTitleMolecule(3), &titleMolecules()[0]);
}
