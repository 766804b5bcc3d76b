// The identifiers of a structure as databases know them: canonical SMILES,
// standard InChI and InChIKey, with stereo from wedges and double-bond
// geometry, from structures read as SMILES, InChI or molfile alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MolText.h"
#include "chemformats/Formats.h"
#include "chemformats/Identifiers.h"
#include "chemformats/ReadStructure.h"

using namespace chemformats;
using namespace chemcore::testing;

namespace {

// Reads text into a fresh molecule and returns the identifiers of whatever the molecule then
// holds. A failed read is recorded as a test failure but does not stop here, so callers see the
// outcome through ids.ok or the compared strings.
Identifiers identifiersOfText(const std::string& text) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  const chemcore::ReadResult r = ReadStructureText(*mol, "typed", text);
  EXPECT_TRUE(r.ok) << text << ": " << r.message;
  return identifiersOf(mol->CurrentStructure);
}

}  // namespace

// The expected SMILES are the canonical form, not the input. For example, "N[C@@H](C)C(=O)O" comes
// back as "C[C@H](N)C(=O)O", still L-alanine: listing the methyl before the nitrogen swaps two
// neighbours and so turns @@ into @.
TEST(Identifiers, OfStructuresReadFromEveryFormat) {
  // Bond type 4 is the molfile's aromatic bond, and the expected canonical SMILES "c1ccccc1" is
  // written in aromatic form.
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
  // ASSERT ends the whole test at the first case without identifiers, leaving the later cases
  // unchecked.
  for (const Case& c : cases) {
    const Identifiers ids = identifiersOfText(c.text);
    ASSERT_TRUE(ids.ok) << c.what << ": " << ids.message;
    EXPECT_EQ(ids.smiles, c.smiles) << c.what;
    EXPECT_EQ(ids.inchi, c.inchi) << c.what;
    EXPECT_EQ(ids.inchiKey, c.key) << c.what;
  }
  // Each identifier sits on its own labelled line ending in CRLF, in the order SMILES, InChI,
  // InChIKey.
  EXPECT_EQ(identifiersText(identifiersOfText("NCC(=O)O")),
            "SMILES: NCC(=O)O\r\nInChI: InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)\r\n"
            "InChIKey: DHMQDGOQFOQNFH-UHFFFAOYSA-N\r\n");
}

// Bond type 8 falls in the query range the message names, so no identifiers are given and
// identifiersText prints the reason as one line. A default-constructed Structure, holding nothing,
// gives none either.
TEST(Identifiers, NoneForQueryBondsOrAnEmptyStructure) {
  const Identifiers query = identifiersOfText(molfile("q", {atom("C"), atom("O")}, {bond(1, 2, 8)}));
  EXPECT_FALSE(query.ok);
  EXPECT_EQ(identifiersText(query), "Identifiers: the structure has query bonds (types 5 to 8)\r\n");
  EXPECT_FALSE(identifiersOf(chemcore::Structure{}).ok);
}

// The background and buffer ions of solution work read in every format and
// come back as the compound they are: perchlorate's InChI (once refused as
// "no valid structure") and its SMILES give perchlorate's standard InChI.
TEST(Identifiers, BackgroundAndBufferIonsInEveryFormat) {
  struct Ion {
    const char* name;
    const char* smiles;
    const char* inchi;  // the standard InChI, also read as input
    const char* key;
  } ions[] = {
      {"nitrate", "[O-][N+](=O)[O-]", "InChI=1S/NO3/c2-1(3)4/q-1", "NHNBFGGVMKEFGY-UHFFFAOYSA-N"},
      {"perchlorate", "[O-]Cl(=O)(=O)=O", "InChI=1S/ClHO4/c2-1(3,4)5/h(H,2,3,4,5)/p-1", "VLTRZXGMWDSKGL-UHFFFAOYSA-M"},
      {"tetrafluoroborate", "F[B-](F)(F)F", "InChI=1S/BF4/c2-1(3,4)5/q-1", "ODGCEQLVLXJUCC-UHFFFAOYSA-N"},
      {"hexafluorophosphate", "F[P-](F)(F)(F)(F)F", "InChI=1S/F6P/c1-7(2,3,4,5)6/q-1", "LJQLCJWAZJINEB-UHFFFAOYSA-N"},
      {"triflate", "[O-]S(=O)(=O)C(F)(F)F", "InChI=1S/CHF3O3S/c2-1(3,4)8(5,6)7/h(H,5,6,7)/p-1",
       "ITMCEJHCFYSIIV-UHFFFAOYSA-M"},
      {"HEPES", "OCCN1CCN(CCS(=O)(=O)O)CC1",
       "InChI=1S/C8H18N2O4S/c11-7-5-9-1-3-10(4-2-9)6-8-15(12,13)14/h11H,1-8H2,(H,12,13,14)",
       "JKMHFZQWWAIEOD-UHFFFAOYSA-N"},
      {"MES", "OS(=O)(=O)CCN1CCOCC1", "InChI=1S/C6H13NO4S/c8-12(9,10)6-3-7-1-4-11-5-2-7/h1-6H2,(H,8,9,10)",
       "SXGZJKUKBWWHRA-UHFFFAOYSA-N"},
      {"Tris", "NC(CO)(CO)CO", "InChI=1S/C4H11NO3/c5-4(1-6,2-7)3-8/h6-8H,1-3,5H2", "LENZDBCJOHFCAS-UHFFFAOYSA-N"},
  };
  // Each ion is read twice, from its SMILES and from its own InChI, and both reads must reach the
  // same standard InChI. For perchlorate, "[O-]Cl(=O)(=O)=O" must come back as the neutral formula
  // ClHO4 with a /p-1 layer and a key ending in M.
  for (const Ion& ion : ions) {
    for (const std::string& text : {std::string(ion.smiles), std::string(ion.inchi)}) {
      const Identifiers ids = identifiersOfText(text);
      EXPECT_EQ(ids.inchi, ion.inchi) << ion.name << " from " << text;
      EXPECT_EQ(ids.inchiKey, ion.key) << ion.name << " from " << text;
      // The V2000 molfile it is read as reads back as the same ion.
      const Conversion c = toMolfile(text, 1, queryCapacity(), "typed");
      ASSERT_TRUE(c.ok) << ion.name << ": " << c.message;
      const std::string written = c.molfile;
      const Identifiers again = identifiersOfText(written);
      EXPECT_EQ(again.inchiKey, ion.key) << ion.name << " from its molfile\n" << written;
    }
  }
}
