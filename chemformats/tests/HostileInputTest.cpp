// Text a chemist pastes can be anything: the readers answer every text with a
// structure or a message, quickly, whatever the libraries below them do with
// it; and what the text leaves open (a double bond's configuration) stays open
// through the layout and the identifiers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chemformats/Formats.h"
#include "chemformats/Identifiers.h"
#include "chemformats/ReadStructure.h"

using namespace chemformats;

namespace {

// A V3000 molfile whose counts line claims `atoms` atoms (it holds two).
std::string v3000Claiming(int atoms) {
  return "big\n  test\n\n  0  0  0     0  0            999 V3000\n"
         "M  V30 BEGIN CTAB\nM  V30 COUNTS " +
         std::to_string(atoms) +
         " 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 O 1.3 0.75 0 0\nM  V30 END ATOM\n"
         "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
}

}  // namespace

// Each of these once ended the program inside the InChI library, hung it, or
// spent minutes on a layout before the size was refused. Each is now refused
// with its reason; the structure read before stays.
TEST(HostileInput, RefusedWithAMessageBeforeTheLibrariesSeeIt) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"InChI formula with a bare multiplier (heap damage in the library)", "InChI=1S/2Cl.2",
       "typed: the InChI does not parse (the formula layer \"2Cl.2\" is malformed)"},
      {"InChI formula that is only a number", "InChI=1S/2",
       "typed: the InChI does not parse (the formula layer \"2\" is malformed)"},
      {"absurd proton count (the library never returned)", "InChI=1S/2ClH.Cu/h2*1H;/q;;+2/p-44444",
       "typed: the InChI does not parse (the number 44444 is larger than any structure holds)"},
      {"absurd charge layer", "InChI=1S/Cu/q+500",
       "typed: the InChI does not parse (the charge layer shifts 500 charges, more than any structure holds)"},
      {"InChI whose formula counts more atoms than are held", "InChI=1S/C3000H6002/c1-3-5",
       "typed: 3000 atoms, more than the query structure holds (225)"},
      {"control character in an InChI", "InChI=1S/CH4/h1H4\x01",
       "typed: the InChI does not parse (the character at position 18 has no place in an InChI)"},
      {"3,000-atom SMILES", std::string(3000, 'C'), "typed: 3000 atoms, more than the query structure holds (225)"},
      {"100,000-atom SMILES", "C" + std::string(99999, 'c'),
       "typed: 100000 atoms, more than the query structure holds (225)"},
      {"10 MB SMILES", std::string(10'000'000, 'C'),
       "typed: 10000000 atoms, more than the query structure holds (225)"},
      {"bracket atoms counted", "[Na+]." + std::string(250, 'O'),
       "typed: 251 atoms, more than the query structure holds (225)"},
      {"V3000 counts beyond what is held", v3000Claiming(5000),
       "typed, line 6: 5000 atoms, more than the query structure holds (225)"},
      {"V3000 counts of a billion", v3000Claiming(1'000'000'000),
       "typed, line 6: 1000000 atoms, more than the query structure holds (225)"},
  };
  auto mol = std::make_unique<chemcore::SdfMol>();
  ASSERT_TRUE(ReadStructureText(*mol, "typed", "OC(=O)CN").ok);
  for (const Case& c : cases) {
    const chemcore::ReadResult r = ReadStructureText(*mol, "typed", c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(mol->CurrentStructure.A, 5) << c.what << ": the glycine read before stays";
  }
}

// Hydrogens written as atoms do not count against the size: they go before the
// structure is held.
TEST(HostileInput, HydrogenAtomsDoNotCountAgainstTheSize) {
  std::string methanes;
  for (int i = 0; i < 60; ++i) methanes += (i ? "." : "") + std::string("[H]C([H])([H])[H]");
  auto mol = std::make_unique<chemcore::SdfMol>();
  const chemcore::ReadResult r = ReadStructureText(*mol, "typed", methanes);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 60);
}

// A double bond the input leaves open keeps no configuration through the
// layout: no E or Z in the canonical SMILES, no /b layer in the InChI, the
// InChIKey of the compound without stereo. A given configuration stays.
TEST(OpenStereo, UndefinedDoubleBondsStayUndefined) {
  constexpr const char* kOpen = "VZCYOOQTPOCHFL-UHFFFAOYSA-N";
  constexpr const char* kFumaric = "VZCYOOQTPOCHFL-OWOJBTEDSA-N";
  constexpr const char* kMaleic = "VZCYOOQTPOCHFL-UPHRSURJSA-N";
  const std::string v3000Open =
      "butenedioic acid\n  test\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 8 7 0 0 0\nM  V30 BEGIN ATOM\n"
      "M  V30 1 O 0 0 0 0\nM  V30 2 C 0 0 0 0\nM  V30 3 O 0 0 0 0\nM  V30 4 C 0 0 0 0\n"
      "M  V30 5 C 0 0 0 0\nM  V30 6 C 0 0 0 0\nM  V30 7 O 0 0 0 0\nM  V30 8 O 0 0 0 0\n"
      "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 2 2 3\n"
      "M  V30 3 1 2 4\nM  V30 4 2 4 5\nM  V30 5 1 5 6\nM  V30 6 2 6 7\nM  V30 7 1 6 8\n"
      "M  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  struct Case {
    const char* what;
    std::string text;
    const char* smiles;
    const char* key;
  } cases[] = {
      {"SMILES without configuration", "OC(=O)C=CC(=O)O", "O=C(O)C=CC(=O)O", kOpen},
      {"SMILES, E", "OC(=O)/C=C/C(=O)O", "O=C(O)/C=C/C(=O)O", kFumaric},
      {"SMILES, Z", "OC(=O)/C=C\\C(=O)O", "O=C(O)/C=C\\C(=O)O", kMaleic},
      {"InChI without /b", "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)", "O=C(O)C=CC(=O)O", kOpen},
      {"InChI, E", "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1+", "O=C(O)/C=C/C(=O)O", kFumaric},
      {"InChI, Z", "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1-", "O=C(O)/C=C\\C(=O)O", kMaleic},
      {"V3000 without coordinates", v3000Open, "O=C(O)C=CC(=O)O", kOpen},
      {"SMILES with a stereocentre and an open double bond", "C[C@H](N)C=CC", "CC=C[C@H](C)N", nullptr},
  };
  for (const Case& c : cases) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    const chemcore::ReadResult r = ReadStructureText(*mol, "typed", c.text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    const Identifiers ids = identifiersOf(mol->CurrentStructure);
    ASSERT_TRUE(ids.ok) << c.what << ": " << ids.message;
    EXPECT_EQ(ids.smiles, c.smiles) << c.what;
    if (c.key) {
      EXPECT_EQ(ids.inchiKey, c.key) << c.what;
    } else {
      EXPECT_EQ(ids.inchi.find("/b"), std::string::npos) << c.what << ": " << ids.inchi;
      EXPECT_NE(ids.inchi.find("/t"), std::string::npos) << c.what << ": " << ids.inchi;
    }
  }
}

// Messages name the line and the fault: an InChIKey without its prefix is
// refused as an InChIKey (not as a molfile that does not read), and a V3000
// record's faults are named at their own lines, not at line 1.
TEST(HostileInput, MessagesNameTheRealLineAndFault) {
  const std::string head = "x\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"bare InChIKey", "DHMQDGOQFOQNFH-UHFFFAOYSA-N",
       "typed: an InChIKey names a structure but does not describe it; give the InChI"},
      {"fewer atoms than counted",
       head + "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\n"
              "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n",
       "typed, line 9: the atom block holds 1 atoms, the counts line (line 6) gives 2"},
      {"more bonds than counted",
       head + "M  V30 COUNTS 2 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\n"
              "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n",
       "typed, line 13: the bond block holds 1 bonds, the counts line (line 6) gives 0"},
      {"a bond to an atom that is not there",
       head + "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 C 1 0 0 0\n"
              "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 7\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n",
       "typed, line 12: bond 1 joins atom 7, which the atom block does not hold"},
  };
  for (const Case& c : cases) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    const chemcore::ReadResult r = ReadStructureText(*mol, "typed", c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

// A metal ion with a charge and a radical (manganese(II) as RDKit writes it)
// reads the same in every format: the metal's radical is dropped, its charge
// kept. The V2000 molfile was refused while the SMILES was read.
TEST(MetalRadicals, OneRuleForEveryFormat) {
  const std::string v2000 =
      "MnCl2\n     RDKit          2D\n\n"
      "  3  0  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 Mn  0  0  0  0  0 15  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    3.0000    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "M  CHG  3   1   2   2  -1   3  -1\nM  RAD  1   1   2\nM  END\n";
  const std::string v3000 =
      "MnCl2\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
      "M  V30 COUNTS 3 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 Mn 0 0 0 0 CHG=2 RAD=2\n"
      "M  V30 2 Cl 1.5 0 0 0 CHG=-1\nM  V30 3 Cl 3 0 0 0 CHG=-1\nM  V30 END ATOM\n"
      "M  V30 END CTAB\nM  END\n";
  for (const std::string& text : {v2000, v3000, std::string("[Mn+2].[Cl-].[Cl-]")}) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    const chemcore::ReadResult r = ReadStructureText(*mol, "typed", text);
    ASSERT_TRUE(r.ok) << text << "\n" << r.message;
    const chemcore::Structure& s = mol->CurrentStructure;
    ASSERT_EQ(s.A, 3) << text;
    EXPECT_EQ(s.atoms[1].symbol, "Mn") << text;
    EXPECT_EQ(s.atoms[1].charge, 2) << text << ": the charge code of +2, no radical";
    EXPECT_EQ(identifiersOf(s).inchi, "InChI=1S/2ClH.Mn/h2*1H;/q;;+2/p-2") << text;
  }
  // A non-metal's charged radical cannot be held, in any format, and says so.
  auto mol = std::make_unique<chemcore::SdfMol>();
  const chemcore::ReadResult r = ReadStructureText(*mol, "typed", "[CH2+]");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "typed: atom 1 (C) is a charged radical, which cannot be held");
}
