// The editor's molfile writer (the exchange text, checked character by
// character), its reader with the bad files it refuses, and the written text
// read back by the query program's readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chemcore/SdfMol.h"
#include "molvane/Editor.h"
#include "molvane/Molfile.h"

using namespace molvane;

namespace {

// Ethanol in a row: C (100,100), C (130,100), O (160,100). The save box
// scale is 6 / 60, the zero height counts as 6.
Editor ethanol() {
  // The extent is 60 wide, so the scale 0.1 puts x at 0, 3 and 6, and the zero height centres all
  // three atoms at y = −3.
  Editor e;
  EXPECT_TRUE(e.addAtom({100, 100}).ok);
  EXPECT_TRUE(e.addAtom({130, 100}).ok);
  EXPECT_TRUE(e.addAtom({160, 100}, "O").ok);
  EXPECT_TRUE(e.addBond(1, 2).ok);
  EXPECT_TRUE(e.addBond(2, 3).ok);
  return e;
}

// A charged, stereo-bonded example: C (100,100) with N+ below on a wedge, O-
// to the right and Cl to the left on a hashed wedge. Extent 80 x 40, scale
// 6 / 80, centre (100, 120).
Editor chargedStereo() {
  // Charge codes 3 and 5 make N +1 and O −1. Bond 1 (C to N) gets stereo 1 and bond 3 (C to Cl)
  // gets stereo 6. With centre (100, 120) and scale 0.075, C at y = 100 writes −3 + 20·0.075 =
  // −1.5, and N at y = 140 writes −4.5.
  Editor e;
  EXPECT_TRUE(e.addAtom({100, 100}).ok);
  EXPECT_TRUE(e.addAtom({100, 140}, "N").ok);
  EXPECT_TRUE(e.addAtom({140, 100}, "O").ok);
  EXPECT_TRUE(e.addAtom({60, 100}, "Cl").ok);
  EXPECT_TRUE(e.setCharge(2, 3).ok);
  EXPECT_TRUE(e.setCharge(3, 5).ok);
  EXPECT_TRUE(e.addBond(1, 2).ok);
  EXPECT_TRUE(e.addBond(1, 3).ok);
  EXPECT_TRUE(e.addBond(1, 4).ok);
  EXPECT_TRUE(e.setBondKind(1, 1, 1).ok);
  EXPECT_TRUE(e.setBondKind(3, 1, 6).ok);
  return e;
}

// The atom block keeps the charge codes, and the "M  CHG" line gives the actual charges: atom 2
// +1, atom 3 −1.
const std::string kChargedBody =
    "  4  3  0  0  0  0  0  0  0  0  0\r\n"
    "    3.0000   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
    "    3.0000   -4.5000    0.0000 N   0  3  0  0  0  0  0  0  0\r\n"
    "    6.0000   -1.5000    0.0000 O   0  5  0  0  0  0  0  0  0\r\n"
    "    0.0000   -1.5000    0.0000 Cl  0  0  0  0  0  0  0  0  0\r\n"
    "  1  2  1  1  0  0\r\n"
    "  1  3  1  0  0  0\r\n"
    "  1  4  1  6  0  0\r\n"
    "M  CHG  2   2   1   3  -1\r\n"
    "M  END\r\n";

std::string molfile(const std::string& counts, const std::string& atomsAndBonds) {
  return "name\n  test\n\n" + counts + "\n" + atomsAndBonds + "M  END\n";
}

// The start of an executable file: control bytes, bytes above 127 and NULs.
std::string binaryGarbage() {
  // The literal is split after the first escape so that the hex escape does not absorb the
  // hex-digit letters that follow. The NULs are appended separately because a C string stops at
  // its first NUL.
  std::string g =
      "\x7f"
      "ELF\x02\x01\n\x01\xff\xfe\n";
  g += std::string(3, '\0');
  g += "\n\x03\x3e\x7f\x80\n";
  return g;
}

}  // namespace

TEST(MolfileWriter, EthanolOnTheClipboard) {
  Editor e = ethanol();
  EXPECT_EQ(e.exchangeText(ExchangeTarget::Clipboard),
            "Own structure\r\n"
            "\r\n"
            "Structure from Molvane\r\n"
            "  3  2  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000   -3.0000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
            "    3.0000   -3.0000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
            "    6.0000   -3.0000    0.0000 O   0  0  0  0  0  0  0  0  0\r\n"
            "  1  2  1  0  0  0\r\n"
            "  2  3  1  0  0  0\r\n"
            "M  END\r\n");
}

TEST(MolfileWriter, ChargesStereoAndTwoLetterSymbolsInAFileAndAfterSaving) {
  Editor e = chargedStereo();
  EXPECT_EQ(e.exchangeText(ExchangeTarget::File),
            "Own structure\r\n"
            "  -ISIS- MolvaneUser 0   0.00000     0.00000     0\r\n"
            "File :  from Molvane\r\n" +
                kChargedBody);
  EXPECT_EQ(e.exchangeText(ExchangeTarget::ClipboardAfterSave),
            "Own structure\r\n"
            "\r\n"
            "File :  from Molvane\r\n" +
                kChargedBody);
}

TEST(MolfileWriter, ChargesAndRadicalsAlsoGoToPropertyLines) {
  // Every charge code on eleven lone atoms: the atom block keeps the codes,
  // "M  CHG" holds the charges (8 atoms a line) and "M  RAD" the doublets, so
  // that readers which take them from the property lines see the same.
  Editor e;
  // Codes 1 to 3 are charges +3 to +1, 5 to 7 are −1 to −3, and 4 is a doublet radical, given here
  // to atoms 4 and 10.
  const int codes[] = {1, 2, 3, 4, 5, 6, 7, 3, 5, 4, 2};
  for (int k = 0; k < 11; ++k) {
    ASSERT_TRUE(e.addAtom({100.0 + 20 * k, 100}, k == 3 ? "N" : "C").ok);
    ASSERT_TRUE(e.setCharge(k + 1, codes[k]).ok);
  }
  const std::string text = e.exchangeText(ExchangeTarget::Clipboard);
  EXPECT_NE(text.find(" N   0  4  0  0"), std::string::npos) << text;
  // The first "M  CHG" line holds eight atoms (1, 2, 3, 5, 6, 7, 8, 9), and atom 11 (+2) needs a
  // second line. The radical atoms go only to "M  RAD" with value 2.
  EXPECT_EQ(text.substr(text.find("M  ")),
            "M  CHG  8   1   3   2   2   3   1   5  -1   6  -2   7  -3   8   1   9  -1\r\n"
            "M  CHG  1  11   2\r\n"
            "M  RAD  2   4   2  10   2\r\n"
            "M  END\r\n");
  // The editor reads its own text back with the same codes.
  EditorStructure back;
  const MolReadResult r = ReadEditorMolfile(text, back);
  ASSERT_TRUE(r.ok) << r.message;
  for (int k = 0; k < 11; ++k) EXPECT_EQ(back.atom(k + 1).charge, codes[k]) << "atom " << k + 1;
  // Without charges there are no property lines.
  EXPECT_EQ(ethanol().exchangeText(ExchangeTarget::Clipboard).find("M  CHG"), std::string::npos);
}

TEST(MolfileWriter, LoadedStructureKeepsItsNameUntilTheFirstEdit) {
  Editor e;
  const Response r = e.openMolText("/tmp/some/Glycine.mol",
                                   molfile("  2  1  0  0  0  0  0  0  0  0999 V2000",
                                           "    0.0000    0.0000    0.0000 N   0  0\n"
                                           "    1.5000    0.0000    0.0000 C   0  0\n"
                                           "  1  2  1  0\n"),
                                   Editor::LoadAs::Replace);
  ASSERT_TRUE(r.messages.empty());
  const std::string file = e.exchangeText(ExchangeTarget::File);
  EXPECT_EQ(file.substr(0, file.find("\r\n    ")),
            "name\r\n"
            "  -ISIS- MolvaneUser 0   0.00000     0.00000     0\r\n"
            "File : Glycine.mol from Molvane\r\n"
            "  2  1  0  0  0  0  0  0  0  0999 V2000");
  ASSERT_TRUE(e.setCharge(1, 3).ok);
  const std::string edited = e.exchangeText(ExchangeTarget::Clipboard);
  // After any edit the header returns to the one for a new structure.
  EXPECT_EQ(edited.substr(0, edited.find("\r\n  2  1")), "Own structure\r\n\r\nStructure from Molvane");
}

TEST(MolfileWriter, HydrogenCountIsWrittenAsZeroAndLine3IsCutAt80) {
  Editor e;
  ASSERT_TRUE(e.addAtom({10, 10}, "O").ok);  // carries two implicit hydrogens
  ASSERT_EQ(e.structure().atom(1).hydrogens, 2);
  // The oxygen's two implicit hydrogens do not reach the file: its hydrogen count field is written
  // as 0.
  EXPECT_NE(e.exchangeText(ExchangeTarget::Clipboard).find("    3.0000   -3.0000    0.0000 O   0  0  0  0  0  0"),
            std::string::npos);

  EditorStructure s = e.structure();
  const std::string longName(100, 'x');
  const std::string text = MolfileText(s, {ExchangeTarget::File, longName + ".mol", false});
  // "File : " plus the 100-character name is cut at 80 characters, so the ".mol from Molvane" tail
  // falls off.
  const std::string line3 = ("File : " + longName).substr(0, 80);
  EXPECT_NE(text.find("\r\n" + line3 + "\r\n"), std::string::npos);
}

TEST(MolfileWriter, WrittenTextReadsBackWithTheQueryProgramsReaders) {
  Editor e = chargedStereo();
  const std::string text = e.exchangeText(ExchangeTarget::Clipboard);

  auto mol = std::make_unique<chemcore::SdfMol>();
  // The clipboard text is read through the query program's SDF reader; its atoms and bonds are
  // indexed from 1.
  const chemcore::ReadResult r =
      chemcore::ReadSdfText(*mol, chemcore::kClipBoardSource, text, 1, chemcore::SdfSource::Memo);
  ASSERT_TRUE(r.ok) << r.message;
  const chemcore::Structure& s = mol->CurrentStructure;
  EXPECT_EQ(s.StructureName, "Own structure");
  ASSERT_EQ(s.A, 4);
  ASSERT_EQ(s.B, 3);
  EXPECT_EQ(s.atoms[4].symbol, "Cl");
  EXPECT_EQ(s.atoms[2].charge, 3);
  EXPECT_EQ(s.atoms[3].charge, 5);
  EXPECT_DOUBLE_EQ(s.atoms[2].Y, -4.5);
  EXPECT_EQ(s.bonds[1].stereo, 1);
  EXPECT_EQ(s.bonds[3].stereo, 6);
  // C with three bonds: one H; N+ with one bond: three; O- none.
  EXPECT_EQ(s.atoms[1].hydrogens, 1);
  EXPECT_EQ(s.atoms[2].hydrogens, 3);
  EXPECT_EQ(s.atoms[3].hydrogens, 0);

  // The ligand loader reads the same atom and bond lines from a STRUC text.
  const std::size_t atomsAt = text.find("    3.0000");
  const std::string lines = text.substr(atomsAt, text.find("M  ", atomsAt) - atomsAt);
  auto ligand = std::make_unique<chemcore::SdfMol>();
  std::string complaints;
  // The callback appends every complaint text, so an empty string means the loader raised none.
  chemcore::LoadLigandStructure(*ligand, {"T1", "4", "3", lines},
                                [&](std::string_view, std::string_view t) { complaints += std::string(t); });
  EXPECT_TRUE(complaints.empty()) << complaints;
  EXPECT_FALSE(ligand->CurrentStructure.NoStructure);
  EXPECT_EQ(ligand->CurrentStructure.atoms[3].charge, 5);
  EXPECT_EQ(ligand->CurrentStructure.bonds[3].stereo, 6);
}

TEST(MolfileReader, KeepsTheHeaderAndAllAtomAndBondFields) {
  EditorStructure s;
  const MolReadResult r = ReadEditorMolfile(
      "  Acid  \r\n"
      "  -ISIS-  0101001200 2 1   1.50000     2.00000   123\r\n"
      "comment\r\n"
      "  2  1  0  0  1  0  0  0  0  0  1 V2000\r\n"
      "    1.0000    2.0000    0.5000 C  -1  0  1  0  2  4  0  0  0  0\r\n"
      "    2.0000    2.0000    0.0000 Br  0  6  0  0  0  0  0  0  0\r\n"
      "  1  2  2  3  0  1\r\n"
      "M  END\r\n",
      s);
  ASSERT_TRUE(r.ok) << r.message;
  // Trailing spaces of the name line are dropped and leading ones kept.
  EXPECT_EQ(s.header.name, "  Acid");
  EXPECT_EQ(s.header.dimensionalCode, 2);
  EXPECT_EQ(s.header.scalingCode, 1);
  EXPECT_EQ(s.header.scalingFactor, 1);
  EXPECT_EQ(s.header.energy, 2);
  EXPECT_EQ(s.header.registryNumber, 123);
  // The counts line is held as numbered fields, with the chiral flag at index 2 and the property
  // line count at index 8.
  EXPECT_EQ(s.header.counts[2], 1);  // chiral flag
  EXPECT_EQ(s.header.counts[8], 1);  // property lines
  EXPECT_EQ(s.header.version, " V2000");
  ASSERT_EQ(s.atomCount(), 2);
  const EditorAtom& c = s.atom(1);
  EXPECT_DOUBLE_EQ(c.saveZ, 0.5);
  EXPECT_EQ(c.massDifference, -1);
  EXPECT_EQ(c.stereoParity, 1);
  EXPECT_EQ(c.stereoCareBox, 2);
  EXPECT_EQ(c.valence, 4);
  EXPECT_EQ(s.atom(2).symbol, "Br");
  EXPECT_EQ(s.atom(2).charge, 6);
  ASSERT_EQ(s.bondCount(), 1);
  EXPECT_EQ(s.bond(1).type, 2);
  EXPECT_EQ(s.bond(1).stereo, 3);
  EXPECT_EQ(s.bond(1).topology, 1);
  // Written back, the atom line keeps every field but the hydrogen count.
  const std::string text = MolfileText(s, {ExchangeTarget::Clipboard, "", false});
  EXPECT_NE(text.find("    1.0000    2.0000    0.5000 C  -1  0  1  0  2  4  0  0  0\r\n"), std::string::npos);
  EXPECT_NE(text.find("  1  2  2  3  0  1\r\n"), std::string::npos);
  EXPECT_NE(text.find("  2  1  0  0  1  0  0  0  0  0  1 V2000\r\n"), std::string::npos);
}

TEST(MolfileReader, ChargePropertyLinesReplaceTheAtomBlockCharges) {
  EditorStructure s;
  const MolReadResult r = ReadEditorMolfile(molfile("  3  2  0  0  0  0  0  0  0  0999 V2000",
                                                    "    0.0000    0.0000    0.0000 N   0  0\n"
                                                    "    1.0000    0.0000    0.0000 C   0  0\n"
                                                    "    2.0000    0.0000    0.0000 O   0  3\n"
                                                    "  1  2  1  0\n"
                                                    "  2  3  1  0\n"
                                                    "M  CHG  2   1   1   2  -2\n"
                                                    "M  RAD  1   3   2\n"),
                                            s);
  ASSERT_TRUE(r.ok) << r.message;
  // The property lines take precedence over the atom block: "M  CHG" sets atoms 1 and 2, and "M
  // RAD" value 2 gives atom 3 code 4.
  EXPECT_EQ(s.atom(1).charge, 3);  // +1
  EXPECT_EQ(s.atom(2).charge, 6);  // -2
  EXPECT_EQ(s.atom(3).charge, 4);  // doublet radical, the atom block's +1 dropped
}

TEST(MolfileReader, IsotopeLinesSetTheMassDifference) {
  const std::string atoms =
      "    0.0000    0.0000    0.0000 C   1  0\n"
      "    1.0000    0.0000    0.0000 C   0  0\n"
      "    2.0000    0.0000    0.0000 O   0  0\n"
      "  1  2  1  0\n"
      "  2  3  1  0\n";
  EditorStructure s;
  MolReadResult r = ReadEditorMolfile(molfile("  3  2", atoms + "M  ISO  2   2  14   3  18\n"), s);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(s.atom(1).massDifference, 1);  // not named: the atom block's difference stays
  EXPECT_EQ(s.atom(2).massDifference, 2);
  EXPECT_EQ(s.atom(3).massDifference, 2);
  // Mass 150 for a carbon is refused, and the error names the ISO line.
  r = ReadEditorMolfile(molfile("  3  2", atoms + "M  ISO  1   1 150\n"), s);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Isotope mass 150 of atom 1 cannot be held by the editor: line 10");
}

TEST(MolfileReader, EmptyTextIsAnEmptyStructure) {
  EditorStructure s;
  // The atom pushed first must be gone after reading, so an empty text clears the structure.
  s.atoms.push_back({});
  EXPECT_TRUE(ReadEditorMolfile("", s).ok);
  EXPECT_TRUE(s.empty());
}

TEST(MolfileReader, BadFilesGiveAMessageAndLeaveTheStructureAsItWas) {
  const std::string twoAtoms =
      "    0.0000    0.0000    0.0000 C   0  0\n"
      "    1.5000    0.0000    0.0000 O   0  0\n";
  std::string manyAtoms;
  for (int i = 0; i < 500; ++i) manyAtoms += "    0.0000    0.0000    0.0000 C   0  0\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"atom count", molfile("  x  1", twoAtoms), "Incorrect number of atoms: line 4"},
      {"bond count", molfile("  2 1.", twoAtoms), "Incorrect number of bonds: line 4"},
      {"atom lists", molfile("  2  0  a", twoAtoms), "Incorrect number of atom lists: line 4"},
      {"too many atoms", molfile("500  0", manyAtoms), "More atoms than the editor holds (499): line 4"},
      {"too many bonds", molfile("  2500", twoAtoms), "More bonds than the editor holds (499): line 4"},
      {"V3000", molfile("  0  0  0     0  0            999 V3000", ""),
       "V3000 molfiles cannot be read by the editor: line 4"},
      {"coordinate", molfile("  2  0", twoAtoms + "").replace(41, 1, "x"), "Incorrect atom coordinate: line 5"},
      {"unknown symbol", molfile("  1  0", "    0.0000    0.0000    0.0000 Xx  0  0\n"),
       "Unknown atom symbol in atom description: line 5"},
      {"upper-case symbol", molfile("  1  0", "    0.0000    0.0000    0.0000 CL  0  0\n"),
       "Unknown atom symbol in atom description: line 5"},
      {"charge code", molfile("  1  0", "    0.0000    0.0000    0.0000 C   0  8\n"),
       "Incorrect mass difference in atom description: line 5"},
      {"parity", molfile("  1  0", "    0.0000    0.0000    0.0000 C   0  0  q\n"),
       "Incorrect atom stereo parity in atom description: line 5"},
      {"atoms missing", "name\n  test\n\n  3  0\n" + twoAtoms, "Incorrect number of atoms: line 7"},
      {"bonds missing", "name\n  test\n\n  2  2\n" + twoAtoms + "  1  2  1  0\n", "Incorrect number of bonds: line 8"},
      {"bond to a missing atom", molfile("  2  1", twoAtoms + "  1  3  1  0\n"),
       "Incorrect atom number in bond description: line 7"},
      {"atom bonded to itself", molfile("  2  1", twoAtoms + "  2  2  1  0\n"),
       "Incorrect atom number in bond description: line 7"},
      {"bond type", molfile("  2  1", twoAtoms + "  1  2  9  0\n"), "Incorrect bond type in bond description: line 7"},
      {"bond stereo", molfile("  2  1", twoAtoms + "  1  2  1  x\n"),
       "Incorrect bond stereo in bond description: line 7"},
      {"bond given twice", molfile("  2  2", twoAtoms + "  1  2  1  0\n  2  1  1  0\n"),
       "Bond given twice in bond description: line 8"},
      {"charge beyond 3", molfile("  2  0", twoAtoms + "M  CHG  1   1   4\n"),
       "Charge beyond 3 cannot be held by the editor: line 7"},
      {"three lines only", "a\nb\nc\n", "Incorrect number of atoms: line 4"},
      {"binary garbage", binaryGarbage(), "Incorrect number of atoms: line 4"},
  };
  // Each bad text is opened into an editor holding one N. Replace must leave that N and an empty
  // file name, and Addition must leave no pending template; both report exactly one message.
  for (const Case& c : cases) {
    Editor e;
    ASSERT_TRUE(e.addAtom({50, 50}, "N").ok);
    const EditorStructure before = e.structure();
    const Response r = e.openMolText("bad.mol", c.text, Editor::LoadAs::Replace);
    ASSERT_EQ(r.messages.size(), 1u) << c.what;
    EXPECT_EQ(r.messages[0], c.message) << c.what;
    ASSERT_EQ(e.structure().atomCount(), 1) << c.what;
    EXPECT_EQ(e.structure().atom(1).symbol, "N") << c.what;
    EXPECT_EQ(e.lastFileName(), "") << c.what;
    const Response added = e.openMolText("bad.mol", c.text, Editor::LoadAs::Addition);
    EXPECT_EQ(added.messages.size(), 1u) << c.what;
    EXPECT_FALSE(e.templatePending()) << c.what;
  }
}

TEST(MolfileFiles, SmilesAndInchiFilesMayBeOpened) {
  // SMILES, InChI and .txt names are also accepted; the refusal text for other names mentions .mol
  // only.
  for (const char* name : {"/data/x.smi", "/data/x.SMILES", "/data/x.inchi", "/data/x.ich", "/data/pubchem.txt"})
    EXPECT_EQ(openRefusal(name), "") << name;
  EXPECT_EQ(openRefusal("/data/x.png"), "Only .mol files can be loaded - try again");
}

TEST(MolfileFiles, OpenRefusalAndSaveNames) {
  // The extension is compared without regard to case, and Windows separators are recognised.
  EXPECT_EQ(openRefusal("C:\\data\\x.MOL"), "");
  EXPECT_EQ(openRefusal("/data/x.mol"), "");
  EXPECT_EQ(openRefusal("/data/x.molecule"), "");  // only the first 4 characters of the extension count
  EXPECT_EQ(openRefusal("/data/x.sdf"), "Only .mol files can be loaded - try again");
  EXPECT_EQ(openRefusal("/data/mol"), "Only .mol files can be loaded - try again");
  // Saved names keep the extension as typed; ".mol" is added when there is none.
  const std::pair<const char*, const char*> saved[] = {
      {"/home/u/Work/x.mol", "x.mol"},   {"/home/u/Work/x.MOL", "x.MOL"}, {"/home/u/Work/acid.txt", "acid.txt"},
      {"C:\\x\\Molvane", "Molvane.mol"}, {"/home/u/x.", "x.mol"},         {"/home/u/.hidden", ".hidden.mol"},
      {"/home/u.v/acid", "acid.mol"},
  };
  // Only the last path part is kept. A trailing dot, or a name without a dot after its last
  // separator, gets ".mol", so ".hidden" becomes ".hidden.mol" and the dot in the directory "u.v"
  // is ignored.
  for (const auto& [typed, name] : saved) EXPECT_EQ(saveFileName(typed), name) << typed;
}
