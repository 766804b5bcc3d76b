// Connection tables built from molfile records and from the structure
// record, and their stored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "chemcore/Elements.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// Glycine, N-C-C(=O)-O, as a molfile without hydrogens.
const char* const kGlycine =
    "glycine\n  test            2D\n\n"
    "  5  4  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.5981   -1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    3.8971    0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  2  0\n  3  5  1  0\nM  END\n$$$$\n";

}  // namespace

// Rows are indexed by atomic number, so row 17 holds chlorine. The symbol lookup is
// case-sensitive: "CL" gives 0, the same as an unknown symbol like "Xx".
TEST(ElementTable, RowsAreAtomicNumbers) {
  const auto& t = ElementTable();
  EXPECT_STREQ(t[1].symbol, "H");
  EXPECT_STREQ(t[6].symbol, "C");
  EXPECT_STREQ(t[17].symbol, "Cl");
  EXPECT_STREQ(t[103].symbol, "Lr");
  EXPECT_EQ(t[7].valences[1], 3);
  EXPECT_EQ(t[7].valences[2], 5);
  EXPECT_EQ(t[17].valences[4], 7);
  EXPECT_DOUBLE_EQ(t[8].atomicWeight, 15.9994);
  EXPECT_EQ(t[29].group, 1);
  EXPECT_EQ(elementNumber("Cl"), 17);
  EXPECT_EQ(elementNumber("CL"), 0);
  EXPECT_EQ(elementNumber("Xx"), 0);
}

// Each bond is listed under both of its atoms, so glycine's 4 bonds give M = 8. AdjEnd holds the
// last entry of each atom's run: AdjEnd[2] = 3 and AdjEnd[3] = 6, so atom 3 owns entries 4 to 6,
// which are atoms 2, 4 and 5. The double bond 3–4 shows up twice, as type 2 at entries 5 and 7.
TEST(ConnectionTable, AdjacencyInAtomThenBondOrder) {
  std::vector<MolRecord> recs;
  std::string error;
  ASSERT_TRUE(splitSdRecords(kGlycine, recs, error)) << error;
  ASSERT_EQ(recs.size(), 1u);
  ConnectionTable ct;
  ASSERT_TRUE(buildConnectionTable(recs[0], ct, error)) << error;
  EXPECT_EQ(ct.N, 5);
  EXPECT_EQ(ct.M, 8);
  const int adjEnd[] = {1, 3, 6, 7, 8};
  const int adjAtom[] = {2, 1, 3, 2, 4, 5, 3, 3};
  const int adjBond[] = {1, 1, 1, 1, 2, 1, 2, 1};
  const int element[] = {7, 6, 6, 8, 8};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(ct.AdjEnd[k], adjEnd[k - 1]);
    EXPECT_EQ(ct.Element[k], element[k - 1]);
  }
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(ct.AdjAtom[k], adjAtom[k - 1]);
    EXPECT_EQ(ct.AdjBond[k], adjBond[k - 1]);
  }
  // Right after the last bond line, the stored text has an "N,M" line. It then lists AdjEnd,
  // AdjAtom, Element and AdjBond in that order. Every value ends with a comma, and every line ends
  // with CRLF.
  const std::string text = storedStructureText(recs[0], ct);
  EXPECT_NE(text.find("  3  5  1  0\r\n5,8\r\n1,3,6,7,8,\r\n2,1,3,2,4,5,3,3,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n"),
            std::string::npos)
      << text;
}

// A list wraps after ten values, so eleven values take two lines. With no bonds, the AdjAtom and
// AdjBond lists are still written, each as a single empty line.
TEST(ConnectionTable, ListsWrapAtTenValuesAndEmptyListsTakeOneLine) {
  MolRecord chain;
  chain.name = "undecane";
  for (int i = 0; i < 11; ++i) chain.atomLines.push_back("    0.0000    0.0000    0.0000 C   0  0");
  ConnectionTable ct;
  std::string error;
  ASSERT_TRUE(buildConnectionTable(chain, ct, error));
  const std::string text = storedStructureText(chain, ct);
  // No bonds: AdjAtom and AdjBond are empty lines; AdjEnd and Element take two lines.
  EXPECT_NE(text.find("11,0\r\n0,0,0,0,0,0,0,0,0,0,\r\n0,\r\n\r\n6,6,6,6,6,6,6,6,6,6,\r\n6,\r\n\r\n"),
            std::string::npos)
      << text;
}

// With only two atoms, atom 3 is out of range, atom 0 is not allowed, and "x2" is not a number.
// All three are refused as a bad bond line.
TEST(ConnectionTable, RefusesBadBondsAndOverCapacity) {
  std::string error;
  MolRecord r;
  r.name = "bad";
  r.atomLines.assign(2, "    0.0000    0.0000    0.0000 C   0  0");
  ConnectionTable ct;
  for (const char* bond : {"  1  3  1  0", "  0  1  1  0", "  1 x2  1  0"}) {
    r.bondLines = {bond};
    EXPECT_FALSE(buildConnectionTable(r, ct, error)) << bond;
    EXPECT_NE(error.find("bad bond line"), std::string::npos);
  }
  // An atom bonded to itself, and one bond given twice (in either order).
  const std::vector<std::vector<std::string>> badPairs = {
      {"  2  2  1  0"}, {"  1  2  1  0", "  1  2  2  0"}, {"  1  2  1  0", "  2  1  1  0"}};
  // The error names the line where the fault is found. In each case that is the last line given,
  // so its number equals bonds.size().
  for (const auto& bonds : badPairs) {
    r.bondLines = bonds;
    error.clear();
    EXPECT_FALSE(buildConnectionTable(r, ct, error)) << bonds.back();
    EXPECT_NE(error.find("bond line " + std::to_string(bonds.size())), std::string::npos) << error;
  }
  // 106 atoms and 106 bonds give 212 adjacency entries, which the test expects to exceed capacity.
  r.atomLines.assign(106, "    0.0000    0.0000    0.0000 C   0  0");
  r.bondLines.clear();
  for (int i = 1; i <= 106; ++i)
    r.bondLines.push_back((i < 10 ? "  " : i < 100 ? " " : "") + std::to_string(i) + "  1  1  0");
  r.bondLines[0] = "  1  2  1  0";
  EXPECT_FALSE(buildConnectionTable(r, ct, error));
  EXPECT_NE(error.find("capacity"), std::string::npos);
}

TEST(SdRecords, SeveralRecordsAndTruncatedFiles) {
  std::vector<MolRecord> recs;
  std::string error;
  // Two copies of glycine joined back to back must split into two records. Each record keeps its
  // own four bond lines.
  const std::string two = std::string(kGlycine) + kGlycine;
  ASSERT_TRUE(splitSdRecords(two, recs, error));
  EXPECT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].bondLines.size(), 4u);
  recs.clear();
  // This constructor keeps only the text before the double bond line. The record is left without
  // its "M  END" line, so the split fails with an error about the file ending inside a record.
  const std::string cut(kGlycine, std::string(kGlycine).find("  3  4  2  0"));
  EXPECT_FALSE(splitSdRecords(cut, recs, error));
  EXPECT_NE(error.find("ends inside"), std::string::npos);
}

TEST(QueryConnectionTable, BuiltInAtomThenBondOrderOrTheFixedHydrogenPair) {
  ReadResult r;
  auto mol = readMolfile(molfile("glycine", {atom("N"), atom("C"), atom("C"), atom("O"), atom("O")},
                                 {bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)}),
                         r);
  ASSERT_TRUE(r.ok);
  // The same adjacency as the stored tables of the database.
  MolRecord rec;
  // Atom symbols are read back from the parsed molecule, which indexes its atoms from 1. The
  // stored table is then built from the same atoms in the same order.
  for (int i = 1; i <= 5; ++i)
    rec.atomLines.push_back(atom(mol->CurrentStructure.atoms[static_cast<std::size_t>(i)].symbol.c_str()));
  rec.bondLines = {bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)};
  ConnectionTable stored;
  std::string error;
  ASSERT_TRUE(buildConnectionTable(rec, stored, error));
  const ConnectionTable& q = mol->QueryConnectionTable;
  EXPECT_EQ(q.N, stored.N);
  EXPECT_EQ(q.M, stored.M);
  EXPECT_EQ(q.AdjEnd, stored.AdjEnd);
  EXPECT_EQ(q.AdjAtom, stored.AdjAtom);
  EXPECT_EQ(q.AdjBond, stored.AdjBond);
  EXPECT_EQ(q.Element, stored.Element);

  // A query with no bonds, here one atom or two, does not keep its own atoms. It becomes the same
  // fixed table every time: two hydrogens joined by one single bond, so N = 2 and M = 2.
  for (const std::string& text : {molfile("one", {atom("C")}, {}), molfile("two", {atom("C"), atom("O")}, {})}) {
    mol = readMolfile(text, r);
    ASSERT_TRUE(r.ok);
    const ConnectionTable& h = mol->QueryConnectionTable;
    EXPECT_EQ(h.N, 2);
    EXPECT_EQ(h.M, 2);
    EXPECT_EQ(h.Element[1], 1);
    EXPECT_EQ(h.Element[2], 1);
    EXPECT_EQ(h.AdjEnd[1], 1);
    EXPECT_EQ(h.AdjEnd[2], 2);
    EXPECT_EQ(h.AdjAtom[1], 2);
    EXPECT_EQ(h.AdjAtom[2], 1);
    EXPECT_EQ(h.AdjBond[1], 1);
    EXPECT_EQ(h.AdjBond[2], 1);
  }
}
