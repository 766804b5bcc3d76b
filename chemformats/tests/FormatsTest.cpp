// The formats other programs write, read into the query structure: what a
// text is taken for, SMILES, InChI and V3000 molfiles with their charges,
// radicals, isotopes and layout, and the messages for what cannot be read or
// held — which leave the structure read before in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "MolText.h"
#include "chemformats/Formats.h"
#include "chemformats/ReadStructure.h"

using namespace chemformats;
using namespace chemcore::testing;

namespace {

// "C2 H5 N1 O2"
std::string elements(const chemcore::Structure& s) {
  std::string r;
  // Each ElementList entry is written as its symbol and count, with spaces between, in the list's
  // own order.
  for (const auto& e : s.ElementList) r += (r.empty() ? "" : " ") + e.symbol + std::to_string(e.count);
  return r;
}

std::string chargeCodes(const chemcore::Structure& s) {
  std::string r;
  // Atoms are numbered from 1 to A, so atoms[0] is never read. Each charge field is one digit of
  // the molfile V2000 code, which the cases below show as 3 for +1, 5 for -1, 2 for +2 and 4 for a
  // doublet radical.
  for (int i = 1; i <= s.A; ++i) r += std::to_string(s.atoms[static_cast<std::size_t>(i)].charge);
  return r;
}

// True when the atoms are spread out in both directions (a layout was made).
bool laidOut(const chemcore::Structure& s) {
  const chemcore::Extent e = chemcore::CoordinateExtent(s, 1, s.A);
  // Width must be above 1 and height above 0.5, so atoms all on one line or all at the origin
  // fail. A single atom always fails, which is why callers test only structures of more atoms.
  return e.maxX - e.minX > 1 && e.maxY - e.minY > 0.5;
}

chemcore::ReadResult readText(chemcore::SdfMol& mol, const std::string& text, int record = 1) {
  return ReadStructureText(mol, "typed", text, record);
}

// Glycinate as V3000: a charge, a wedge, an isotope; `extra` goes before the
// end of the connection table.
std::string glycinateV3000(const std::string& coordinates = "yes", const std::string& extra = "") {
  // With coordinates "no", each x and y is written as 0, which the V3000 converter takes as a
  // structure to lay out.
  const bool xy = coordinates == "yes";
  auto atomLine = [&](int n, const char* symbol, double x, double y, const char* props) {
    return "M  V30 " + std::to_string(n) + " " + symbol + " " + (xy ? std::to_string(x) : "0") + " " +
           (xy ? std::to_string(y) : "0") + " 0 0" + props + "\n";
  };
  return "glycinate\n  test\n\n  0  0  0     0  0            999 V3000\n"
         "M  V30 BEGIN CTAB\nM  V30 COUNTS 5 4 0 0 0\nM  V30 BEGIN ATOM\n" +
         atomLine(1, "N", -2.08, 0, "") + atomLine(2, "C", -0.78, -0.75, " MASS=13") + atomLine(3, "C", 0.52, 0, "") +
         atomLine(4, "O", 0.52, 1.5, "") + atomLine(5, "O", 1.82, -0.75, " -\nM  V30 CHG=-1") +
         "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 2 1 CFG=1\nM  V30 2 1 2 3\nM  V30 3 2 3 4\n"
         "M  V30 4 1 3 5\nM  V30 END BOND\n" +
         extra + "M  V30 END CTAB\nM  END\n";
}

}  // namespace

TEST(DetectFormat, WhatATextIsTakenFor) {
  const std::string v2000 = molfile("CCO", {atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3)});
  struct Case {
    const char* what;
    std::string text;
    Format format;
  } cases[] = {
      {"V2000 molfile named like a SMILES", v2000, Format::Molfile},
      {"V2000 molfile without its counts line's version", "x\n\n\n  1  0\n" + atom("C") + "\n", Format::Molfile},
      {"V3000 molfile", glycinateV3000(), Format::MolfileV3000},
      {"SMILES", "OC(=O)CN", Format::Smiles},
      {"SMILES with a name and a line end", "OC(=O)CN glycine\r\n", Format::Smiles},
      {"SMILES file", "NCC(=O)O gly\n\nC[C@@H](N)C(=O)O ala\n[Cu+2]\n", Format::Smiles},
      {"InChI", "InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)", Format::InChI},
      {"InChIKey", "InChIKey=DHMQDGOQFOQNFH-UHFFFAOYSA-N", Format::InChI},
      {"prose: the molfile reader tells", "Hello world", Format::Molfile},
      {"a truncated editor text", "Own structure\r\n\r\nStructure from Molvane\r\n", Format::Molfile},
      {"nothing", "", Format::Molfile},
  };
  // Prose, a truncated text and empty text are all taken for a V2000 molfile, so the molfile
  // reader's own message is what is reported.
  for (const Case& c : cases) EXPECT_EQ(detectFormat(c.text), c.format) << c.what;
}

TEST(SmilesInput, AtomsChargesRadicalsIsotopesAndLayout) {
  struct Case {
    const char* smiles;
    const char* name;
    const char* elements;
    const char* codes;
  } cases[] = {
      {"OC(=O)CN glycine", "glycine", "C2 H5 N1 O2", "00000"},
      {"[NH3+]CC(=O)[O-]", "", "C2 H5 N1 O2", "30005"},
      {"c1ccccc1", "", "C6 H6", "000000"},           // kekulized: every carbon keeps its hydrogen
      {"[H]OC([H])([H])[H]", "", "C1 H4 O1", "00"},  // hydrogens that need not be atoms go
      {"[CH3]", "", "C1 H3", "4"},
      {"[Cu+2].CC(=O)[O-].CC(=O)[O-]", "", "C4 H6 Cu1 O4", "200050005"},  // no radical made of the ion
      {"[O-]S(=O)(=O)[O-]", "", "O4 S1", "50005"},
  };
  // The name comes from the word after the SMILES, and hydrogens are counted among the elements.
  // Each remaining atom gives one charge code, so "200050005" is Cu2+ followed by each acetate's
  // C, C, O and O-.
  for (const Case& c : cases) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    const chemcore::ReadResult r = readText(*mol, c.smiles);
    ASSERT_TRUE(r.ok) << c.smiles << ": " << r.message;
    const chemcore::Structure& s = mol->CurrentStructure;
    EXPECT_EQ(s.StructureName, c.name) << c.smiles;
    EXPECT_EQ(elements(s), c.elements) << c.smiles;
    EXPECT_EQ(chargeCodes(s), c.codes) << c.smiles;
    if (s.A > 1) {
      EXPECT_TRUE(laidOut(s)) << c.smiles;
    }
  }
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Atom 2 is the [13CH3] carbon, numbered as the SMILES writes it.
  ASSERT_TRUE(readText(*mol, "C[13CH3]").ok);
  EXPECT_EQ(mol->CurrentStructure.atoms[2].isotope, 13);
  // A stereocentre gets a wedge or hash from itself.
  ASSERT_TRUE(readText(*mol, "N[C@@H](C)C(=O)O").ok);
  // In N[C@@H](C)C(=O)O the stereocentre is atom 2, so exactly one bond carries stereo 1 (wedge)
  // or 6 (hash), and it starts there.
  int wedges = 0;
  for (int j = 1; j <= mol->CurrentStructure.B; ++j) {
    const chemcore::StructureBond& b = mol->CurrentStructure.bonds[static_cast<std::size_t>(j)];
    if (b.stereo == 1 || b.stereo == 6) {
      ++wedges;
      EXPECT_EQ(b.first, 2);
    }
  }
  EXPECT_EQ(wedges, 1);
  // A SMILES file: one structure a line, records by line.
  const std::string file = "NCC(=O)O gly\n\nOCC eth\n";
  // Record 2 is "OCC eth": the blank line between the two counts as no record.
  ASSERT_TRUE(readText(*mol, file, 2).ok);
  EXPECT_EQ(mol->CurrentStructure.StructureName, "eth");
}

TEST(SmilesInput, WhatCannotBeReadOrHeldIsNamedWithItsPlace) {
  // 230 carbons are more than the query structure's 225 atoms but fewer than the editor's 499
  // below.
  std::string chain(230, 'C');
  struct Case {
    std::string text;
    int record;
    const char* message;
  } cases[] = {
      {"CC)C", 1, "typed: the SMILES does not parse (extra close parentheses)"},
      {"C(C", 1, "typed: the SMILES does not parse (extra open parentheses)"},
      {"C1CC", 1, "typed: the SMILES does not parse (unclosed ring)"},
      {"C[Xx]", 1, "typed: the SMILES does not parse (syntax error)"},
      {"N(C)(C)(C)C", 1, "typed: the SMILES is no valid structure: atom 1 (N) has more bonds than its valence allows"},
      {"c1cccc1", 1,
       "typed: the SMILES is no valid structure: the aromatic atoms 1 2 3 4 5 cannot be given alternating single and "
       "double bonds"},
      {"[Fe+4]", 1, "typed: atom 1 (Fe) has the charge +4; charges beyond 3 cannot be held"},
      {"[CH2]", 1, "typed: atom 1 (C) has 2 unpaired electrons; radicals other than doublets cannot be held"},
      {"[CH2-]", 1, "typed: atom 1 (C) is a charged radical, which cannot be held"},
      {"*CC", 1, "typed: atom 1 is not an element of the element table (query and R-group atoms cannot be held)"},
      {chain, 1, "typed: 230 atoms, more than the query structure holds (225)"},
      {"CCO\nC(C\n", 2, "typed, line 2: the SMILES does not parse (extra open parentheses)"},
      {"CCO\n", 2, "Your data are not in this file !"},
  };
  for (const Case& c : cases) {
    auto mol = std::make_unique<chemcore::SdfMol>();
    // Glycine, with 5 atoms, is read first so that each failure can be seen to leave it in place.
    ASSERT_TRUE(readText(*mol, "OC(=O)CN glycine").ok);
    // Asking for record 2 of a one-line text gives "Your data are not in this file !", which
    // readAny reports as information rather than as an error, though the read still fails.
    const chemcore::ReadResult r = readText(*mol, c.text, c.record);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.message, c.message) << c.text;
    // The structure read before stays.
    EXPECT_EQ(mol->CurrentStructure.StructureName, "glycine") << c.text;
    EXPECT_EQ(mol->CurrentStructure.A, 5) << c.text;
  }
  // The editor holds more atoms than the query structure.
  const Conversion c = toMolfile(chain, 1, {499, 499, "the editor"}, "pasted");
  // The same 230 atoms pass when the editor's capacity is given. 500 do not, and the message names
  // the holder and the place passed in.
  EXPECT_TRUE(c.ok) << c.message;
  const Conversion over = toMolfile(std::string(500, 'C'), 1, {499, 499, "the editor"}, "pasted");
  EXPECT_EQ(over.message, "pasted: 500 atoms, more than the editor holds (499)");
}

TEST(InchiInput, StructuresComeBackLaidOut) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Glycine is read from its InChI; an InChI carries no coordinates, so the structure must come
  // back laid out.
  chemcore::ReadResult r = readText(*mol, "InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(elements(mol->CurrentStructure), "C2 H5 N1 O2");
  EXPECT_TRUE(laidOut(mol->CurrentStructure));
  r = readText(*mol, "InChI=1S/2C2H4O2.Cu/c2*1-2(3)4;/h2*1H3,(H,3,4);/q;;+2/p-2");  // copper(II) acetate
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(elements(mol->CurrentStructure), "C4 H6 Cu1 O4");
  const std::string codes = chargeCodes(mol->CurrentStructure);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), '5'), 2) << codes;  // the acetates' O-
  EXPECT_EQ(std::count(codes.begin(), codes.end(), '2'), 1) << codes;  // Cu2+, no radical

  struct Case {
    const char* text;
    const char* messageStart;
  } cases[] = {
      {"InChIKey=DHMQDGOQFOQNFH-UHFFFAOYSA-N",
       "typed: an InChIKey names a structure but does not describe it; give the InChI"},
      {"InChI=1S/C2H5NO2/c3-1-2(4", "typed: the InChI does not parse ("},
  };
  for (const Case& c : cases) {
    r = readText(*mol, c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_TRUE(r.message.starts_with(c.messageStart)) << r.message;
    // Copper acetate's 9 atoms (4 C, 4 O and 1 Cu) stay after each refusal.
    EXPECT_EQ(mol->CurrentStructure.A, 9) << c.text;
  }
}

TEST(V3000Input, ChargesIsotopesWedgesAndLayoutAsTheFileGivesThem) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  chemcore::ReadResult r = readText(*mol, glycinateV3000());
  ASSERT_TRUE(r.ok) << r.message;
  const chemcore::Structure& s = mol->CurrentStructure;
  EXPECT_EQ(s.StructureName, "glycinate");
  // C2 H4 N1 O2: the charged carboxylate has one hydrogen fewer than glycine's C2 H5.
  EXPECT_EQ(elements(s), "C2 H4 N1 O2");
  EXPECT_EQ(chargeCodes(s), "00005");
  EXPECT_EQ(s.atoms[2].isotope, 13);
  EXPECT_NEAR(s.atoms[1].X, -2.08, 1e-4);
  // Bond 1 is "1 1 2 1 CFG=1": type 1 from atom 2 to atom 1, and CFG=1 gives the molfile wedge
  // code 1.
  EXPECT_EQ(s.bonds[1].stereo, 1);
  EXPECT_EQ(s.bonds[1].first, 2);  // the wedge from atom 2, as the file draws it
  EXPECT_EQ(s.bonds[3].type, 2);
  // Without coordinates it is laid out.
  r = readText(*mol, glycinateV3000("no"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(laidOut(mol->CurrentStructure));
  // The second record of an SD file of V3000 records.
  r = readText(*mol, glycinateV3000() + "$$$$\n" + glycinateV3000() + "$$$$\n", 2);
  ASSERT_TRUE(r.ok) << r.message;

  // Line 1 of the second record is line 24 of the file.
  const std::string sgroup = "M  V30 BEGIN SGROUP\nM  V30 1 SUP 0 ATOMS=(2 4 5) LABEL=CO2\nM  V30 END SGROUP\n";
  const std::string stereo = "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS ATOMS=(1 2)\nM  V30 END COLLECTION\n";
  std::string list = glycinateV3000();
  list.replace(list.find("M  V30 1 N"), 10, "M  V30 1 [C,N]");
  struct Case {
    const char* what;
    std::string text;
    int record;
    const char* message;
  } cases[] = {
      {"Sgroup", glycinateV3000("yes", sgroup), 1,
       "q.mol, line 21: Sgroups (abbreviations, brackets, data) cannot be held"},
      {"enhanced stereo", glycinateV3000("yes", stereo), 1,
       "q.mol, line 22: enhanced stereo (absolute, AND and OR groups) cannot be held"},
      {"atom list", list, 1,
       "q.mol, line 8: atom 1 is a query atom (an atom list or an any-atom), which cannot be held"},
      {"atom list in record 2", glycinateV3000() + "$$$$\n" + list, 2,
       "q.mol, line 31: atom 1 is a query atom (an atom list or an any-atom), which cannot be held"},
      {"record 3", glycinateV3000() + "$$$$\n" + list, 3, "Your data are not in this file !"},
  };
  for (const Case& c : cases) {
    // toMolfile is called directly with the query capacity and the place "q.mol", so messages
    // start with that place and the line counted in the whole text.
    const Conversion converted = toMolfile(c.text, c.record, queryCapacity(), "q.mol");
    EXPECT_FALSE(converted.ok) << c.what;
    EXPECT_EQ(converted.message, c.message) << c.what;
  }
}

// Reading through the file: a conversion that fails leaves the structure.
TEST(ReadStructure, FilesOfEveryFormatAndTheStructureKeptOnFailure) {
  const std::string dir = ::testing::TempDir();
  // write puts each text in a file under the test's temporary directory and returns its path for
  // ReadStructure to open.
  auto write = [&](const char* name, const std::string& text) {
    const std::string path = dir + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  };
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Record 2 of a two-line SMILES file is its second line, named "malonic".
  chemcore::ReadResult r = ReadStructure(*mol, write("ligands.smi", "NCC(=O)O gly\nOC(=O)CC(=O)O malonic\n"), 2);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.StructureName, "malonic");
  r = ReadStructure(*mol, write("Molvane.smi", "OCCO\n"), 1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Molvane struc");  // named after the source, as any molfile
  const std::string bad = write("bad.smi", "OCCO\nC1CC\n");
  // A failing second line is an Error naming the path and line, and the name from the previous
  // read stays.
  r = ReadStructure(*mol, bad, 2);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, chemcore::MessageKind::Error);
  EXPECT_EQ(r.message, bad + ", line 2: the SMILES does not parse (unclosed ring)");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Molvane struc");
  // With the clipboard source name, ReadStructure reads the memo text given instead of a file, and
  // messages call it "the structure text".
  r = ReadStructure(*mol, "ClipBoard", 1, "C1CC");
  EXPECT_EQ(r.message, "the structure text: the SMILES does not parse (unclosed ring)");
  // The memo text may be in any format, here a V3000 record.
  r = ReadStructure(*mol, "ClipBoard", 1, glycinateV3000());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.StructureName, "glycinate");
}
