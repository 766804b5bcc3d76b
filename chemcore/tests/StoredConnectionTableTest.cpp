// The connection table stored in a ligand's STRUC text, read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

TEST(ReadLigandConnectionTable, ReadsWhatTheDatabaseStoresAndRefusesDamage) {
  const std::vector<std::string> atoms{atom("N"), atom("C"), atom("C"), atom("O"), atom("O")};
  // The third argument makes bond 3-4 type 2, the C=O double bond; the other bonds are written
  // without a type.
  const std::vector<std::string> bonds{bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)};
  MolRecord rec{"glycine", atoms, bonds};
  ConnectionTable built, read;
  std::string error;
  ASSERT_TRUE(buildConnectionTable(rec, built, error));
  const std::string text = storedStructureText(rec, built);
  // The expected counts, 5 atoms and 4 bonds, are passed alongside the text the reader must parse.
  ASSERT_TRUE(ReadLigandConnectionTable(read, text, 5, 4));
  EXPECT_EQ(read.N, 5);
  // Each bond is listed from both its atoms, so 4 bonds give 8 adjacency entries.
  EXPECT_EQ(read.M, 8);
  EXPECT_EQ(read.AdjEnd, built.AdjEnd);
  EXPECT_EQ(read.AdjAtom, built.AdjAtom);
  EXPECT_EQ(read.Element, built.Element);
  EXPECT_EQ(read.AdjBond, built.AdjBond);

  // Eleven atoms: the lists wrap after ten values.
  MolRecord chain{"chain", std::vector<std::string>(11, atom("C")), {}};
  for (int i = 1; i < 11; ++i) chain.bondLines.push_back(bond(i, i + 1));
  ASSERT_TRUE(buildConnectionTable(chain, built, error));
  ASSERT_TRUE(ReadLigandConnectionTable(read, storedStructureText(chain, built), 11, 10));
  // Ten bonds give 20 entries, so the end of atom 11's list is 20, and that last entry is atom
  // 11's only neighbour, atom 10.
  EXPECT_EQ(read.AdjEnd[11], 20);
  EXPECT_EQ(read.AdjAtom[20], 10);

  // Each damaged text keeps glycine's atom and bond lines and replaces only what follows: "N,M",
  // then AdjEnd, AdjAtom, element numbers (7,6,6,8,8 for N,C,C,O,O) and bond types, one
  // comma-ended list per line.
  const std::string head = join(atoms) + join(bonds);
  const char* damaged[] = {
      "5 8\r\n",                                                                      // no comma
      "x,8\r\n",                                                                      // N not a number
      "5,8\r\n1,3,6,7,8,\r\n2,1,3,2,4,5,3,y,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // a bad value
      "5,8\r\n1,3,6,7,8,\r\n2,1,3,2,4,5,3,9,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // atom 9 of 5
      "5,8\r\n1,3,9,7,8,\r\n2,1,3,2,4,5,3,3,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // AdjEnd not ascending
      "5,8\r\n1,3,6,7,\r\n",                                                          // lists cut short
      "300,8\r\n",                                                                    // beyond the capacity
      "5,-8\r\n",
  };
  // Every tail must be rejected against 5 atoms and 4 bonds; the tail is printed when one is
  // accepted.
  for (const char* tail : damaged) EXPECT_FALSE(ReadLigandConnectionTable(read, head + tail, 5, 4)) << tail;
}
