// The molfile / SD file reader: fields, codes and messages, records and
// their separators, capacities, bond checks and the naming of a structure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "chemcore/Substructure.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// C-C-O with the given atom line replacing atom 2 or bond line replacing bond 1.
std::string ethanolWith(const std::string& atom2, const std::string& bond1) {
  return molfile("ethanol", {atom("C"), atom2.empty() ? atom("C") : atom2, atom("O")},
                 {bond1.empty() ? bond(1, 2) : bond1, bond(2, 3)});
}

}  // namespace

// Each bad case must give its code, its 1-based file line and its message. A and B are left at 0,
// so no partial structure remains.
TEST(ReadSdfRecord, EveryBadFieldGivesItsCodeMessageAndLine) {
  const std::string goodAtom = atom("C");
  // Overwrites a valid atom line starting at 1-based column `first`. The line keeps its length
  // when the text fits.
  auto withColumns = [&](int first, const std::string& text) {
    std::string l = goodAtom;
    l.replace(static_cast<std::size_t>(first - 1), text.size(), text);
    return l;
  };
  struct Case {
    std::string text;
    int code;
    int line;
    const char* message;
  } cases[] = {
      {header("x") + " x1  2\n", 1, 4, "Incorrect number of atoms: line 4"},
      {header("x") + "  3 -2\n", 2, 4, "Incorrect number of bonds: line 4"},
      {ethanolWith(withColumns(1, "  1.2.3   "), ""), 10, 6, "Incorrect atom coordinate: line 6"},
      {ethanolWith(withColumns(11, "      1e5x"), ""), 10, 6, "Incorrect atom coordinate: line 6"},
      {ethanolWith(withColumns(37, " +x"), ""), 13, 6, "Incorrect mass difference in atom description: line 6"},
      {ethanolWith(withColumns(40, "  p"), ""), 14, 6, "Incorrect atom stereo parity in atom description: line 6"},
      {ethanolWith(withColumns(43, "1-1"), ""), 15, 6, "Incorrect hydrogen count in atom description: line 6"},
      {ethanolWith(withColumns(32, "CL "), ""), 23, 6, "Unknown atom symbol in atom description: line 6"},
      {ethanolWith("", "  a  2  1  0"), 11, 8, "Incorrect atom number in bond description: line 8"},
      {ethanolWith("", "  1  4  1  0"), 11, 8, "Incorrect atom number in bond description: line 8"},
      {ethanolWith("", "  0  2  1  0"), 11, 8, "Incorrect atom number in bond description: line 8"},
      {ethanolWith("", "  1  2  s  0"), 12, 8, "Incorrect bond type in bond description: line 8"},
      {ethanolWith("", "  1  2  1  w"), 21, 8, "Incorrect bond stereo in bond description: line 8"},
      // The file ends inside the atom block: the missing line has no symbol.
      {header("x") + "  3  0\n" + atom("C") + "\n", 23, 6, "Unknown atom symbol in atom description: line 6"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = readMolfile(c.text, r);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.kind, MessageKind::Error);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(mol->CurrentStructure.A, 0);
    EXPECT_EQ(mol->CurrentStructure.B, 0);
  }
}

// Fields are parsed after all blanks are removed, not split on blanks. Neither file here ends in
// "M  END", and both still read.
TEST(ReadSdfRecord, FieldsAreReadWithEveryBlankRemoved) {
  ReadResult r;
  // Counts "  6  5" and "1 2  0": every blank goes, so the second is 12 atoms.
  std::vector<std::string> six(6, atom("C")), twelve(12, atom("C"));
  std::vector<std::string> five{bond(1, 2), bond(2, 3), bond(3, 4), bond(4, 5), bond(5, 6)};
  auto mol = readMolfile(header("hex") + "  6  5\n" + join(six) + join(five), r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 6);
  EXPECT_EQ(mol->CurrentStructure.B, 5);
  mol = readMolfile(header("twelve") + "1 2  0\n" + join(twelve), r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 12);

  // " Cl" and "Cl " are chlorine; a line that ends after the symbol reads with
  // charge, parity and hydrogen count 0; hydrogen count 1 is stored as 0.
  std::string shortLine = atom("O").substr(0, 34);
  std::string leading = atom("C");
  leading.replace(31, 3, " Cl");
  // The bonds make Cl-O-Cl, so both chlorine spellings are checked in one structure.
  mol = readMolfile(molfile("x", {atom("Cl"), leading, shortLine}, {bond(1, 3), bond(2, 3)}), r);
  ASSERT_TRUE(r.ok) << r.message;
  const Structure& s = mol->CurrentStructure;
  EXPECT_EQ(s.atoms[1].symbol, "Cl");
  EXPECT_EQ(s.atoms[2].symbol, "Cl");
  EXPECT_EQ(s.atoms[3].symbol, "O");
  EXPECT_EQ(s.atoms[3].charge, 0);
  EXPECT_EQ(s.atoms[3].stereoParity, 0);
  // The atomic weight and group come from the element table, not from the line.
  EXPECT_DOUBLE_EQ(s.atoms[1].atomicWeight, 35.453);
  EXPECT_EQ(s.atoms[1].group, 7);
  EXPECT_EQ(s.atoms[4].symbol, "?");  // unused slots

  // FieldReal accepts a plain signed decimal. It refuses a comma decimal and "nan".
  double x = 0;
  EXPECT_TRUE(FieldReal("-1.2500", x));
  EXPECT_DOUBLE_EQ(x, -1.25);
  EXPECT_FALSE(FieldReal("1,25", x));
  EXPECT_FALSE(FieldReal("nan", x));
  int v = 7;
  // An empty field is a valid integer 0.
  EXPECT_TRUE(FieldInteger("", v));
  EXPECT_EQ(v, 0);
  // Columns 1 to 6 of "  1 2  3" are "  1 2 ", which becomes "12" once the blanks are removed; the
  // trailing "3" is outside the field.
  EXPECT_EQ(FieldText("  1 2  3", 1, 6), "12");
}

TEST(ReadSdfRecord, RecordsSourcesAndNames) {
  const std::string two = molfile("first", {atom("C"), atom("O")}, {bond(1, 2, 2)}) + "$$$$\n" +
                          molfile("", {atom("N"), atom("N")}, {bond(1, 2, 3)}) + "$$$$\n";
  ReadResult r;
  auto mol = readMolfile(two, r, 2, "/home/u/MOLVANE/q.sdf");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.atoms[1].symbol, "N");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Molvane struc");

  // A record number past the last record is an Information message, not an Error.
  mol = readMolfile(two, r, 3);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, MessageKind::Information);
  EXPECT_EQ(r.message, "Your data are not in this file !");

  mol = readMolfile(two, r, 1, "isisdraw.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "first");
  mol = readMolfile(molfile("", {atom("C"), atom("O")}, {bond(1, 2)}), r, 1, "IsIs.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "IsisDraw struc");
  mol = readMolfile(molfile("", {atom("C"), atom("O")}, {bond(1, 2)}), r, 1, "other.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "");

  // An empty file is an empty structure; a record with no atoms and no bonds
  // is no structure, without a message.
  mol = readMolfile("", r);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(mol->CurrentStructure.A, 0);
  mol = readMolfile(header("none") + "  0  0\nM  END\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.empty());

  // From a file on disk and from the viewer memo.
  SdfMol fromFile;
  // With no text argument, ReadSdfRecord reads the file at the given path. A missing file fails
  // with a message.
  r = ReadSdfRecord(fromFile, CHEMCORE_TEST_DATA "/two_records.sdf", 1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fromFile.CurrentStructure.StructureName, "acetate");
  r = ReadSdfRecord(fromFile, CHEMCORE_TEST_DATA "/no_such_file.mol", 1);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  // With source "ClipBoard", the given text is read instead of a file. A successful read also
  // builds the query connection table, again numbered from 1, with atomic number 7 for N.
  r = ReadSdfRecord(fromFile, "ClipBoard", 1,
                    "\r\n\r\nStructure from Molvane\r\n" + counts(2, 1) + "\r\n" + atom("C") + "\r\n" + atom("N") +
                        "\r\n" + bond(1, 2) + "\r\nM  END\r\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fromFile.CurrentStructure.atoms[2].symbol, "N");
  EXPECT_EQ(fromFile.QueryConnectionTable.N, 2);
  EXPECT_EQ(fromFile.QueryConnectionTable.Element[2], 7);
  // Lines ended by a lone CR, as some editors leave them.
  r = ReadSdfRecord(fromFile, "ClipBoard", 1,
                    "acid\r\r\r" + counts(2, 1) + "\r" + atom("C") + "\r" + atom("O") + "\r" + bond(1, 2) + "\r");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fromFile.CurrentStructure.StructureName, "acid");
  EXPECT_EQ(fromFile.CurrentStructure.atoms[2].symbol, "O");
  EXPECT_EQ(fromFile.CurrentStructure.B, 1);
}

// Record 1 must be read whatever comes between its bonds and its "$$$$", and record 2 must be
// found after it.
TEST(ReadSdfRecord, RecordsAreFoundByTheirSeparators) {
  // Record 1 ends in property lines, data items or nothing at all before its
  // "$$$$"; record 2 must still be read, and there is no record 3.
  const std::string body = header("acetate") + counts(4, 3) + "\n" +
                           join({atom("C"), atom("C"), atom("O"), atom("O")}) +
                           join({bond(1, 2), bond(2, 3, 2), bond(2, 4)});
  const std::string second = molfile("dinitrogen", {atom("N"), atom("N")}, {bond(1, 2, 3)}) + "$$$$\n";
  struct Case {
    const char* what;
    std::string tail;
  } cases[] = {
      {"closing lines only", "M  END\n$$$$\n"},
      {"charge and isotope lines", "M  CHG  1   4  -1\nM  ISO  1   1  13\nM  END\n$$$$\n"},
      {"data items", "M  END\n> <NAME>\nacetate\n\n> <CAS>\n64-19-7\n\n$$$$\n"},
      {"no M  END", "$$$$\n"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = readMolfile(body + c.tail + second, r, 1);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(mol->CurrentStructure.A, 4) << c.what;
    EXPECT_EQ(mol->CurrentStructure.B, 3) << c.what;
    mol = readMolfile(body + c.tail + second, r, 2);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(mol->CurrentStructure.StructureName, "dinitrogen") << c.what;
    EXPECT_EQ(mol->CurrentStructure.A, 2) << c.what;
    EXPECT_EQ(mol->CurrentStructure.bonds[1].type, 3) << c.what;
    // Blank lines after the last separator are no further record.
    mol = readMolfile(body + c.tail + second + "\n\n", r, 3);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, "Your data are not in this file !") << c.what;
  }
}

TEST(ReadSdfRecord, RecordsBeyondTheStructureCapacitiesAreRefused) {
  ReadResult r;
  auto mol = readMolfile(header("big") + counts(226, 0) + "\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Too many atoms in structure (at most 225): line 4");
  mol = readMolfile(header("big") + counts(2, 226) + "\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Too many bonds in structure (at most 225): line 4");
}

// The structure holds 225 atoms and bonds, the query table 210 atoms and 210
// adjacency entries (105 bonds): a structure between the two is shown but
// cannot be searched for.
TEST(ReadSdfRecord, BeyondTheQueryCapacityLoadsForDisplayOnly) {
  std::vector<std::string> chainAtoms(107, atom("C")), chainBonds, manyAtoms(211, atom("C"));
  for (int i = 1; i <= 106; ++i) chainBonds.push_back(bond(i, i + 1));
  struct Case {
    const char* what;
    std::string text;
    int atoms, bonds;
    const char* elements;
  } cases[] = {
      {"106 bonds", molfile("chain", chainAtoms, chainBonds), 107, 106, "C107 H216"},
      {"211 atoms", molfile("many", manyAtoms, {bond(1, 2)}), 211, 1, "C211 H842"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    // First an ethane query that is known to match propane is loaded. This shows that the refused
    // load below clears an earlier query rather than finding none.
    auto mol = readMolfile(chain("C", 2).text(), r);
    ASSERT_TRUE(r.ok);
    const std::string propane = chain("C", 3).stored();
    auto work = std::make_unique<SearchWorkspace>();
    ASSERT_TRUE(LigandMatches(*mol, "@", {"", "3", "2", propane}, BondTypeMatching::Any, *work));

    // The big text is read into the same SdfMol that holds the ethane query.
    r = ReadSdfText(*mol, "big.mol", c.text, 1, SdfSource::File);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    const Structure& s = mol->CurrentStructure;
    EXPECT_EQ(s.A, c.atoms) << c.what;
    EXPECT_EQ(s.B, c.bonds) << c.what;
    std::string list;
    for (const auto& e : s.ElementList) list += (list.empty() ? "" : " ") + e.symbol + std::to_string(e.count);
    EXPECT_EQ(list, c.elements) << c.what;
    EXPECT_EQ(r.message,
              "This structure can be shown but not searched for: the sub-structure search takes at most 210 atoms "
              "and 105 bonds")
        << c.what;
    EXPECT_EQ(r.kind, MessageKind::Information) << c.what;
    // The refusal text is also kept on the SdfMol, and it equals the returned message.
    EXPECT_EQ(mol->searchRefusal, r.message) << c.what;
    // The earlier query is gone: no ligand matches the refused one.
    EXPECT_FALSE(LigandMatches(*mol, "@", {"", "3", "2", propane}, BondTypeMatching::Any, *work)) << c.what;
  }

  // At the limit itself (105 bonds, 210 adjacency entries) the search takes it.
  ReadResult r;
  // 106 atoms and 105 bonds give exactly 210 adjacency entries, which the query table takes.
  const std::vector<std::string> limitBonds(chainBonds.begin(), chainBonds.end() - 1);
  auto mol = readMolfile(molfile("limit", std::vector<std::string>(106, atom("C")), limitBonds), r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(mol->searchRefusal, "");
  EXPECT_EQ(mol->QueryConnectionTable.M, 210);
}

TEST(ReadSdfRecord, SelfBondsAndRepeatedBondsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> bonds;
    const char* message;
  } cases[] = {
      {"atom bonded to itself", {bond(1, 2), bond(2, 2)}, "Atom bonded to itself in bond description: line 9"},
      {"bond listed twice", {bond(1, 2), bond(2, 3), bond(1, 2, 2)}, "Bond listed twice in bond description: line 10"},
      {"bond listed twice, reversed",
       {bond(1, 2), bond(2, 3), bond(3, 2)},
       "Bond listed twice in bond description: line 10"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = readMolfile(molfile("x", {atom("C"), atom("C"), atom("O")}, c.bonds), r);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.kind, MessageKind::Error) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(mol->CurrentStructure.A, 0) << c.what;
    EXPECT_EQ(mol->CurrentStructure.B, 0) << c.what;
  }
}
