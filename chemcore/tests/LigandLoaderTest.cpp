// The ligand loader: a ligand's stored structure loaded for display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// Records every (caption, text) pair passed to the sink, in call order. The sink captures `this`,
// so the Messages object must outlive every call made through it.
struct Messages {
  std::vector<std::pair<std::string, std::string>> seen;
  MessageSink sink() {
    return [this](std::string_view caption, std::string_view text) { seen.emplace_back(caption, text); };
  }
};

// Produces a ligand's stored structure text the same way the ligand table does, or an empty string
// if the connection table cannot be built.
std::string stored(const std::vector<std::string>& atoms, const std::vector<std::string>& bonds) {
  MolRecord rec;
  rec.atomLines = atoms;
  rec.bondLines = bonds;
  ConnectionTable ct;
  std::string error;
  if (!buildConnectionTable(rec, ct, error)) return {};
  return storedStructureText(rec, ct);
}

}  // namespace

// The four fields are ligand id, atom count, bond count and stored structure. The id "  L12 " is
// stored as "L12", with its blanks trimmed. In the element list, entry 1 is H, and C2H6O gives 6.
TEST(LoadLigandStructure, LoadsCachesAndSkipsLigandsWithoutAtoms) {
  auto mol = std::make_unique<SdfMol>();
  Messages m;
  const std::string text = stored({atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3)});
  LoadLigandStructure(*mol, {"  L12 ", "  3", "  2", text}, m.sink());
  const Structure& s = mol->CurrentStructure;
  EXPECT_TRUE(m.seen.empty());
  EXPECT_FALSE(s.NoStructure);
  EXPECT_EQ(s.LoadedLigandId, "L12");
  EXPECT_EQ(s.A, 3);
  EXPECT_EQ(s.B, 2);
  ASSERT_EQ(s.ElementList.size(), 3u);
  EXPECT_EQ(s.ElementList[1].count, 6);

  // The same ligand again: nothing is parsed, whatever the other fields hold.
  LoadLigandStructure(*mol, {"L12", "  1", "  0", "garbage"}, m.sink());
  EXPECT_EQ(s.A, 3);
  EXPECT_TRUE(m.seen.empty());

  // ATOMS = 0: no structure, BONDS and STRUC are not looked at.
  LoadLigandStructure(*mol, {"L13", "  0", "bad", "bad"}, m.sink());
  EXPECT_TRUE(s.NoStructure);
  EXPECT_EQ(s.A, 0);
  EXPECT_TRUE(m.seen.empty());

  // A cleared cache forces a reload.
  mol->CurrentStructure.LoadedLigandId.clear();
  LoadLigandStructure(*mol, {"L13", "  3", "  2", text}, m.sink());
  EXPECT_FALSE(s.NoStructure);
  EXPECT_EQ(s.A, 3);
}

// The loader goes on past bad lines, so every fault is reported. Each bad field gets a captioned
// message, and then each bad line gets an uncaptioned message with its line number, ligand id and
// full text. The bond line naming atom 9 is refused because the count is 3.
TEST(LoadLigandStructure, EachBadFieldAndLineIsReported) {
  auto mol = std::make_unique<SdfMol>();
  Messages m;
  std::string badAtom = atom("C");
  badAtom.replace(0, 10, "  1. 2.3  ");  // coordinate: "1.2.3" once the blanks are gone
  badAtom.replace(36, 3, "  x");         // charge
  std::string unknown = atom("C");
  unknown.replace(31, 3, "Xx ");
  const std::string text =
      atom("C") + "\r\n" + badAtom + "\r\n" + unknown + "\r\n" + bond(1, 2) + "\r\n" + "  2  9  1  0\r\n";
  LoadLigandStructure(*mol, {"L7", "3", "2", text}, m.sink());
  EXPECT_TRUE(mol->CurrentStructure.NoStructure);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Ligand Structure Data", "SDF file read error in text : 1.2.3\r\nIncorrect atom coordinate"},
      {"Ligand Structure Data", "SDF file read error in text : x\r\nIncorrect mass difference in atom description"},
      {"", "SDF File - Error in atom data at line 2 for ligand L7\r\n" + badAtom},
      {"Ligand Structure Data", "SDF file read error in text : Xx\r\nUndefined atom symbol in atom description"},
      {"", "SDF File - Error in atom data at line 3 for ligand L7\r\n" + unknown},
      {"Ligand Structure Data", "SDF file read error in text : 9\r\nIncorrect atom number in bond description"},
      {"", "SDF File - Error in bond data at line 5 for ligand L7\r\n  2  9  1  0"},
  };
  EXPECT_EQ(m.seen, expected);

  // Counts beyond the capacity are refused with a message.
  m.seen.clear();
  // 300 atoms is above the 225-atom structure capacity. Only one message is sent, and the
  // structure is emptied.
  LoadLigandStructure(*mol, {"L8", "300", "2", text}, m.sink());
  EXPECT_TRUE(mol->CurrentStructure.NoStructure);
  EXPECT_EQ(mol->CurrentStructure.A, 0);
  ASSERT_EQ(m.seen.size(), 1u);
  EXPECT_NE(m.seen[0].second.find("too large"), std::string::npos);

  // The title window's path: lines already in the line list, A and B set.
  mol->LineList = {atom("N"), atom("C"), bond(1, 2)};
  mol->CurrentStructure.A = 2;
  mol->CurrentStructure.B = 1;
  LoadLigandStructureFromLineList(*mol, m.sink());
  EXPECT_FALSE(mol->CurrentStructure.NoStructure);
  EXPECT_EQ(mol->CurrentStructure.atoms[1].symbol, "N");
  EXPECT_EQ(mol->CurrentStructure.bonds[1].second, 2);
}
