// The identifiers of a structure as databases know them: canonical SMILES,
// standard InChI and InChIKey, with stereo from wedges and double-bond
// geometry, from structures read as SMILES, InChI or molfile alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MolText.h"
#include "chemformats/Identifiers.h"
#include "chemformats/ReadStructure.h"

using namespace chemformats;
using namespace chemcore::testing;

namespace {

Identifiers identifiersOfText(const std::string& text) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  const chemcore::ReadResult r = ReadStructureText(*mol, "typed", text);
  EXPECT_TRUE(r.ok) << text << ": " << r.message;
  return identifiersOf(mol->CurrentStructure);
}

}  // namespace

TEST(Identifiers, OfStructuresReadFromEveryFormat) {
  const std::string benzeneAromatic =
      molfile("benzene",
              {atom("C", 0, 0, 1), atom("C", 0, 0.87, 0.5), atom("C", 0, 0.87, -0.5), atom("C", 0, 0, -1),
               atom("C", 0, -0.87, -0.5), atom("C", 0, -0.87, 0.5)},
              {bond(1, 2, 4), bond(2, 3, 4), bond(3, 4, 4), bond(4, 5, 4), bond(5, 6, 4), bond(6, 1, 4)});
  struct Case {
    const char* what;
    std::string text;
    const char* smiles;
    const char* inchi;
    const char* key;
  } cases[] = {
      {"glycine", "NCC(=O)O", "NCC(=O)O", "InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)", "DHMQDGOQFOQNFH-UHFFFAOYSA-N"},
      {"L-alanine from SMILES", "N[C@@H](C)C(=O)O", "C[C@H](N)C(=O)O",
       "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1", "QNAYBMKLOCPYGJ-REOHCLBHSA-N"},
      {"D-alanine from InChI", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m1/s1", "C[C@@H](N)C(=O)O",
       "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m1/s1", "QNAYBMKLOCPYGJ-UWTATZPHSA-N"},
      {"fumaric acid from InChI", "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1+", "O=C(O)/C=C/C(=O)O",
       "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1+", "VZCYOOQTPOCHFL-OWOJBTEDSA-N"},
      {"maleic acid from SMILES", "OC(=O)/C=C\\C(=O)O", "O=C(O)/C=C\\C(=O)O",
       "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1-", "VZCYOOQTPOCHFL-UPHRSURJSA-N"},
      {"copper(II) ion", "[Cu+2]", "[Cu+2]", "InChI=1S/Cu/q+2", "JPVYNHNXODAKFH-UHFFFAOYSA-N"},
      {"benzene drawn with aromatic bonds", benzeneAromatic, "c1ccccc1", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H",
       "UHOVQNZJYSORNB-UHFFFAOYSA-N"},
  };
  for (const Case& c : cases) {
    const Identifiers ids = identifiersOfText(c.text);
    ASSERT_TRUE(ids.ok) << c.what << ": " << ids.message;
    EXPECT_EQ(ids.smiles, c.smiles) << c.what;
    EXPECT_EQ(ids.inchi, c.inchi) << c.what;
    EXPECT_EQ(ids.inchiKey, c.key) << c.what;
  }
  EXPECT_EQ(identifiersText(identifiersOfText("NCC(=O)O")),
            "SMILES: NCC(=O)O\r\nInChI: InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)\r\n"
            "InChIKey: DHMQDGOQFOQNFH-UHFFFAOYSA-N\r\n");
}

TEST(Identifiers, NoneForQueryBondsOrAnEmptyStructure) {
  const Identifiers query = identifiersOfText(molfile("q", {atom("C"), atom("O")}, {bond(1, 2, 8)}));
  EXPECT_FALSE(query.ok);
  EXPECT_EQ(identifiersText(query), "Identifiers: the structure has query bonds (types 5 to 8)\r\n");
  EXPECT_FALSE(identifiersOf(chemcore::Structure{}).ok);
}
