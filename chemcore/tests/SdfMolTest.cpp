// The molfile reader, the ligand loader, implicit hydrogens, the element list
// and the query connection table.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chemcore/ConnectionTable.h"
#include "chemcore/SdfMol.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// Each call starts from a fresh SdfMol, so nothing read by one case is seen by the next. The
// outcome goes back through r, and the molecule is returned even when the read fails, so a test
// can check what the failure left behind.
std::unique_ptr<SdfMol> read(const std::string& text, ReadResult& r, int record = 1, const char* source = "q.mol") {
  auto mol = std::make_unique<SdfMol>();
  r = ReadSdfText(*mol, source, text, record, true);
  return mol;
}

// C-C-O with the given atom line replacing atom 2 or bond line replacing bond 1.
std::string ethanolWith(const std::string& atom2, const std::string& bond1) {
  return molfile("ethanol", {atom("C"), atom2.empty() ? atom("C") : atom2, atom("O")},
                 {bond1.empty() ? bond(1, 2) : bond1, bond(2, 3)});
}

}  // namespace

// Each case pairs a damaged molfile with the error code, the line reported and the exact message
// text.
TEST(ReadSdfRecord, EveryBadFieldGivesItsCodeMessageAndLine) {
  const std::string goodAtom = atom("C");
  // Overwrites the good atom line from 1-based column first for text.size() characters, so the
  // line keeps its length. For example, withColumns(37, " +x") fills columns 37 to 39.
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
  // Besides the message, every failure must leave A and B at 0, so no part of a half-read
  // structure survives.
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = read(c.text, r);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.kind, MessageKind::Error);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(mol->CurrentStructure.A, 0);
    EXPECT_EQ(mol->CurrentStructure.B, 0);
  }
}

// Integer fields have all blanks removed before they are converted, not only leading ones.
TEST(ReadSdfRecord, FieldsAreReadWithEveryBlankRemoved) {
  ReadResult r;
  // Counts "  6  5" and "1 2  0": every blank goes, so the second is 12 atoms.
  std::vector<std::string> six(6, atom("C")), twelve(12, atom("C"));
  std::vector<std::string> five{bond(1, 2), bond(2, 3), bond(3, 4), bond(4, 5), bond(5, 6)};
  // A six-carbon chain: header, counts line, six atom lines and five bond lines.
  auto mol = read(header("hex") + "  6  5\n" + join(six) + join(five), r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 6);
  EXPECT_EQ(mol->CurrentStructure.B, 5);
  // The counts line "1 2  0" splits into "1 2" and "  0". With the blanks gone these read as 12
  // atoms and 0 bonds, so no bond lines follow.
  mol = read(header("twelve") + "1 2  0\n" + join(twelve), r);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 12);

  // " Cl" and "Cl " are chlorine; a line that ends after the symbol reads with
  // charge, parity and hydrogen count 0; hydrogen count 1 is stored as 0.
  std::string shortLine = atom("O").substr(0, 34);
  // Index 31 is column 32, the start of the symbol field. Writing " Cl" there right-justifies the
  // symbol.
  std::string leading = atom("C");
  leading.replace(31, 3, " Cl");
  // The third atom line is cut to 34 characters, so it stops right after the symbol field. Reading
  // it shows that the missing fields default to 0.
  mol = read(molfile("x", {atom("Cl"), leading, shortLine}, {bond(1, 3), bond(2, 3)}), r);
  ASSERT_TRUE(r.ok) << r.message;
  const Structure& s = mol->CurrentStructure;
  EXPECT_EQ(s.atoms[1].symbol, "Cl");
  EXPECT_EQ(s.atoms[2].symbol, "Cl");
  EXPECT_EQ(s.atoms[3].symbol, "O");
  EXPECT_EQ(s.atoms[3].charge, 0);
  EXPECT_EQ(s.atoms[3].stereoParity, 0);
  // The atomic weight and group are filled from the element table during the read, not taken from
  // the file.
  EXPECT_DOUBLE_EQ(s.atoms[1].atomicWeight, 35.453);
  EXPECT_EQ(s.atoms[1].group, 7);
  // Slots past A are left holding "?".
  EXPECT_EQ(s.atoms[4].symbol, "?");  // unused slots

  // FieldReal accepts a plain signed decimal. It refuses a comma as the decimal mark and the text
  // "nan".
  double x = 0;
  EXPECT_TRUE(FieldReal("-1.2500", x));
  EXPECT_DOUBLE_EQ(x, -1.25);
  EXPECT_FALSE(FieldReal("1,25", x));
  EXPECT_FALSE(FieldReal("nan", x));
  // v starts at 7 to prove that an empty field really writes 0 and is not just left alone.
  int v = 7;
  EXPECT_TRUE(FieldInteger("", v));
  EXPECT_EQ(v, 0);
  // Columns 1 to 6 of "  1 2  3" are "  1 2 ", which becomes "12" once the blanks are removed. The
  // trailing 3 in column 8 lies outside the range.
  EXPECT_EQ(FieldText("  1 2  3", 1, 6), "12");
}

TEST(ReadSdfRecord, RecordsSourcesAndNames) {
  // Two records separated by "$$$$" lines. The second has an empty name line.
  const std::string two = molfile("first", {atom("C"), atom("O")}, {bond(1, 2, 2)}) + "$$$$\n" +
                          molfile("", {atom("N"), atom("N")}, {bond(1, 2, 3)}) + "$$$$\n";
  ReadResult r;
  // An empty name line takes a default built from the source. A path containing MOLVANE gives
  // "Molvane struc".
  auto mol = read(two, r, 2, "/home/u/MOLVANE/q.sdf");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(mol->CurrentStructure.atoms[1].symbol, "N");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Molvane struc");

  // Asking for record 3 of a two-record text is reported as Information, not as Error.
  mol = read(two, r, 3);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, MessageKind::Information);
  EXPECT_EQ(r.message, "Your data are not in this file !");

  // A name present in the file is kept whatever the source is called. Only an empty name gets a
  // default: "IsisDraw struc" for IsIs.mol, and nothing for other.mol.
  mol = read(two, r, 1, "isisdraw.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "first");
  mol = read(molfile("", {atom("C"), atom("O")}, {bond(1, 2)}), r, 1, "IsIs.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "IsisDraw struc");
  mol = read(molfile("", {atom("C"), atom("O")}, {bond(1, 2)}), r, 1, "other.mol");
  EXPECT_EQ(mol->CurrentStructure.StructureName, "");

  // An empty file is an empty structure; a record with no atoms and no bonds
  // is no structure, without a message.
  mol = read("", r);
  // An empty input counts as a successful read of zero atoms. A record that declares zero atoms
  // and zero bonds fails, with an empty message.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(mol->CurrentStructure.A, 0);
  mol = read(header("none") + "  0  0\nM  END\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.empty());

  // From a file on disk and from the viewer memo.
  SdfMol fromFile;
  // ReadSdfRecord reads from a path on disk, selecting the record by its number.
  r = ReadSdfRecord(fromFile, CHEMCORE_TEST_DATA "/two_records.sdf", 1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fromFile.CurrentStructure.StructureName, "acetate");
  r = ReadSdfRecord(fromFile, CHEMCORE_TEST_DATA "/no_such_file.mol", 1);
  EXPECT_FALSE(r.ok);
  // A missing file fails with a non-empty message.
  EXPECT_FALSE(r.message.empty());
  // With the source "ClipBoard", the fourth argument supplies the text instead of a file. The CRLF
  // line ends here are read like plain ones. The query connection table is built as part of the
  // same read: Element[2] is 7 for nitrogen.
  r = ReadSdfRecord(fromFile, "ClipBoard", 1, "\r\n\r\nStructure from Molvane\r\n" + counts(2, 1) + "\r\n" + atom("C") +
                                                 "\r\n" + atom("N") + "\r\n" + bond(1, 2) + "\r\nM  END\r\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fromFile.CurrentStructure.atoms[2].symbol, "N");
  EXPECT_EQ(fromFile.QueryConnectionTable.N, 2);
  EXPECT_EQ(fromFile.QueryConnectionTable.Element[2], 7);
}

TEST(ReadSdfRecord, RecordsBeyondTheCapacitiesAreRefused) {
  ReadResult r;
  auto mol = read(header("big") + counts(226, 0) + "\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Too many atoms in structure (at most 225): line 4");
  mol = read(header("big") + counts(2, 226) + "\n", r);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Too many bonds in structure (at most 225): line 4");
  // 106 bonds need 212 adjacency entries: more than the search table holds.
  std::vector<std::string> atoms(107, atom("C")), bonds;
  // 107 atoms and 106 bonds are within both count limits. The structure is still refused, and A is
  // reset to 0.
  for (int i = 1; i <= 106; ++i) bonds.push_back(bond(i, i + 1));
  mol = read(molfile("chain", atoms, bonds), r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("too large"), std::string::npos) << r.message;
  EXPECT_EQ(mol->CurrentStructure.A, 0);
}

// The second atom() argument is the charge code, as the case names show: 3 for +1 and 5 for -1.
// The expected hydrogens count per atom, starting at atom 1.
TEST(ImplicitHydrogens, CasesOfTheValenceRules) {
  struct Case {
    const char* what;
    std::vector<std::string> atoms;
    std::vector<std::string> bonds;
    std::vector<int> hydrogens;
  } cases[] = {
      {"aromatic benzene", std::vector<std::string>(6, atom("C")),
       {bond(1, 2, 4), bond(2, 3, 4), bond(3, 4, 4), bond(4, 5, 4), bond(5, 6, 4), bond(6, 1, 4)},
       {0, 0, 0, 0, 0, 0}},
      {"Kekule benzene", std::vector<std::string>(6, atom("C")),
       {bond(1, 2, 1), bond(2, 3, 2), bond(3, 4, 1), bond(4, 5, 2), bond(5, 6, 1), bond(6, 1, 2)},
       {1, 1, 1, 1, 1, 1}},
      {"R-NH3+", {atom("C"), atom("N", 3)}, {bond(1, 2)}, {3, 3}},
      {"R-O-", {atom("C"), atom("O", 5)}, {bond(1, 2)}, {3, 0}},
      {"formaldehyde", {atom("C"), atom("O")}, {bond(1, 2, 2)}, {2, 0}},
      {"nitro-like N with five bonds", {atom("N"), atom("O"), atom("O"), atom("C")},
       {bond(1, 2, 2), bond(1, 3, 2), bond(1, 4)}, {0, 0, 0, 3}},
      {"copper amine", {atom("Cu", 2), atom("N"), atom("N")}, {bond(1, 2), bond(1, 3)}, {0, 2, 2}},
      {"carbanion", {atom("C", 5), atom("C")}, {bond(1, 2)}, {2, 3}},
  };
  // Each case is read as a complete molfile, so hydrogens are computed as part of the read.
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = read(molfile(c.what, c.atoms, c.bonds), r);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    for (std::size_t i = 0; i < c.hydrogens.size(); ++i)
      EXPECT_EQ(mol->CurrentStructure.atoms[i + 1].hydrogens, c.hydrogens[i]) << c.what << " atom " << i + 1;
  }
  // A lone neutral O takes its first valence.
  Structure s;
  // Here ComputeImplicitHydrogens runs on a hand-built structure without any read. With no bonds,
  // the whole valence of 2 becomes hydrogens.
  s.A = 1;
  s.atoms[1].symbol = "O";
  s.atoms[1].valences = {0, 2, 0, 0, 0};
  s.atoms[1].atomicWeight = 15.9994;
  ComputeImplicitHydrogens(s);
  EXPECT_EQ(s.atoms[1].hydrogens, 2);
}

// The expected lists show the order. With carbon present, C comes first, then H, then the other
// elements alphabetically (C2 H5 N1 Na1 O2). Without carbon, elements keep their drawing order and
// H moves to the end (O1 Br1 H1). A zero H count has no entry, and drawn H atoms join the implicit
// ones.
TEST(ElementList, OrderAndMolecularWeight) {
  struct Case {
    const char* what;
    std::vector<std::string> atoms;
    std::vector<std::string> bonds;
    const char* list;
  } cases[] = {
      {"lone O", {atom("O")}, {}, "O1 H2"},
      {"O-Br", {atom("O"), atom("Br")}, {bond(1, 2)}, "O1 Br1 H1"},
      {"ethanol drawn from O", {atom("O"), atom("C"), atom("C")}, {bond(1, 2), bond(2, 3)}, "C2 H6 O1"},
      {"CCl4", {atom("Cl"), atom("C"), atom("Cl"), atom("Cl"), atom("Cl")},
       {bond(1, 2), bond(2, 3), bond(2, 4), bond(2, 5)}, "C1 Cl4"},
      // An unbonded Na takes its valence in hydrogens like any light atom.
      {"glycinate with Na", {atom("Na"), atom("O", 5), atom("C"), atom("C"), atom("N"), atom("O")},
       {bond(2, 3), bond(3, 4), bond(4, 5), bond(3, 6, 2)}, "C2 H5 N1 Na1 O2"},
      // Hydrogen alone: the entry stays in place.
      {"H-H", {atom("H"), atom("H")}, {bond(1, 2)}, "H2"},
      {"H-O-H", {atom("H"), atom("O"), atom("H")}, {bond(1, 2), bond(2, 3)}, "O1 H2"},
  };
  for (const auto& c : cases) {
    ReadResult r;
    auto mol = read(molfile(c.what, c.atoms, c.bonds), r);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    std::string list;
    for (const auto& e : mol->CurrentStructure.ElementList)
      list += (list.empty() ? "" : " ") + e.symbol + std::to_string(e.count);
    EXPECT_EQ(list, c.list) << c.what;
  }
  ReadResult r;
  auto mol = read(molfile("ethanol", {atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3)}), r);
  // The molecular weight sums the element table's weights over the formula C2H6O: 24.022 + 6.0474
  // + 15.9994 = 46.0688.
  EXPECT_NEAR(mol->CurrentStructure.MolecularWeight, 2 * 12.011 + 6 * 1.0079 + 15.9994, 1e-9);
}

TEST(QueryConnectionTable, BuiltInAtomThenBondOrderOrTheFixedHydrogenPair) {
  ReadResult r;
  auto mol = read(molfile("glycine", {atom("N"), atom("C"), atom("C"), atom("O"), atom("O")},
                          {bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)}),
                  r);
  ASSERT_TRUE(r.ok);
  // The same adjacency as the stored tables of the database.
  MolRecord rec;
  for (int i = 1; i <= 5; ++i) rec.atomLines.push_back(atom(mol->CurrentStructure.atoms[static_cast<std::size_t>(i)].symbol.c_str()));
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

  // A lone atom and two unbonded atoms both give the same fixed table: two hydrogens (Element 1)
  // joined by bond 1. Each is the other's only neighbour, so AdjEnd, which holds each atom's last
  // adjacency index, runs 1, 2.
  for (const std::string& text : {molfile("one", {atom("C")}, {}), molfile("two", {atom("C"), atom("O")}, {})}) {
    mol = read(text, r);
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

TEST(CoordinateExtent, ExtremesOverTheRange) {
  ReadResult r;
  // The last two atom() arguments are the X and Y coordinates.
  auto mol = read(molfile("x", {atom("C", 0, 1, 1), atom("C", 0, -2, 5), atom("C", 0, 4, -3), atom("C", 0, 9, 9)},
                          {bond(1, 2), bond(2, 3), bond(3, 4)}),
                  r);
  ASSERT_TRUE(r.ok);
  // The range is inclusive. Atoms 1 to 3 give X from -2 to 4 and Y from -3 to 5, and atom 4 at (9,
  // 9) is left out.
  const Extent e = CoordinateExtent(mol->CurrentStructure, 1, 3);
  EXPECT_DOUBLE_EQ(e.minX, -2);
  EXPECT_DOUBLE_EQ(e.maxX, 4);
  EXPECT_DOUBLE_EQ(e.minY, -3);
  EXPECT_DOUBLE_EQ(e.maxY, 5);
  const Extent one = CoordinateExtent(mol->CurrentStructure, 4, 4);
  EXPECT_DOUBLE_EQ(one.minX, 9);
  EXPECT_DOUBLE_EQ(one.maxY, 9);
}

// ---- the ligand table's stored structures ----

namespace {

// Records each caption and text pair in the order it was sent, so a test can compare the whole
// sequence at once.
struct Messages {
  std::vector<std::pair<std::string, std::string>> seen;
  MessageSink sink() {
    // The lambda captures this, so the Messages object must outlive every use of the sink.
    return [this](std::string_view caption, std::string_view text) { seen.emplace_back(caption, text); };
  }
};

// Produces the text the ligand table keeps for these lines: the lines followed by the adjacency
// lists. It returns an empty string if the table cannot be built.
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

TEST(LoadLigandStructure, LoadsCachesAndSkipsLigandsWithoutAtoms) {
  auto mol = std::make_unique<SdfMol>();
  Messages m;
  const std::string text = stored({atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3)});
  // The fields are the ligand id, the atom count, the bond count and the structure text. The id "
  // L12 " is stored trimmed as "L12".
  LoadLigandStructure(*mol, {"  L12 ", "  3", "  2", text}, m.sink());
  // s refers to the molecule's current structure, so the later checks see each reload.
  const Structure& s = mol->CurrentStructure;
  EXPECT_TRUE(m.seen.empty());
  EXPECT_FALSE(s.NoStructure);
  EXPECT_EQ(s.LoadedLigandId, "L12");
  EXPECT_EQ(s.A, 3);
  EXPECT_EQ(s.B, 2);
  ASSERT_EQ(s.ElementList.size(), 3u);
  // Entry 1 of the C, H, O list is H6, the six hydrogens of ethanol.
  EXPECT_EQ(s.ElementList[1].count, 6);

  // The same ligand again: nothing is parsed, whatever the other fields hold.
  LoadLigandStructure(*mol, {"L12", "  1", "  0", "garbage"}, m.sink());
  // The cached id matches, so A is still 3 and "garbage" raises no message.
  EXPECT_EQ(s.A, 3);
  EXPECT_TRUE(m.seen.empty());

  // ATOMS = 0: no structure, BONDS and STRUC are not looked at.
  LoadLigandStructure(*mol, {"L13", "  0", "bad", "bad"}, m.sink());
  EXPECT_TRUE(s.NoStructure);
  EXPECT_EQ(s.A, 0);
  EXPECT_TRUE(m.seen.empty());

  // A cleared cache forces a reload.
  mol->CurrentStructure.LoadedLigandId.clear();
  // The ligand id matches the one loaded before, but the emptied LoadedLigandId no longer does, so
  // the text is parsed again.
  LoadLigandStructure(*mol, {"L13", "  3", "  2", text}, m.sink());
  EXPECT_FALSE(s.NoStructure);
  EXPECT_EQ(s.A, 3);
}

TEST(LoadLigandStructure, EachBadFieldAndLineIsReported) {
  auto mol = std::make_unique<SdfMol>();
  Messages m;
  std::string badAtom = atom("C");
  badAtom.replace(0, 10, "  1. 2.3  ");  // coordinate: "1.2.3" once the blanks are gone
  badAtom.replace(36, 3, "  x");         // charge
  std::string unknown = atom("C");
  unknown.replace(31, 3, "Xx ");
  const std::string text = atom("C") + "\r\n" + badAtom + "\r\n" + unknown + "\r\n" + bond(1, 2) + "\r\n" +
                           "  2  9  1  0\r\n";
  // Counts without padding, such as "3" and "2", are accepted.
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
  // 300 atoms is beyond the capacity. It gives a single message and leaves A at 0.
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
  // bonds[1].second is the second atom of bond 1.
  EXPECT_EQ(mol->CurrentStructure.bonds[1].second, 2);
}

TEST(ReadLigandConnectionTable, ReadsWhatTheDatabaseStoresAndRefusesDamage) {
  const std::vector<std::string> atoms{atom("N"), atom("C"), atom("C"), atom("O"), atom("O")};
  const std::vector<std::string> bonds{bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)};
  // The record holds a name, the atom lines and the bond lines.
  MolRecord rec{"glycine", atoms, bonds};
  ConnectionTable built, read;
  std::string error;
  ASSERT_TRUE(buildConnectionTable(rec, built, error));
  const std::string text = storedStructureText(rec, built);
  // The reader is given the atom and bond counts (5 and 4). M comes back as 8, two adjacency
  // entries per bond.
  ASSERT_TRUE(ReadLigandConnectionTable(read, text, 5, 4));
  EXPECT_EQ(read.N, 5);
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
  // Ten bonds give 20 adjacency entries. The last atom's only neighbour, atom 10, sits at entry
  // 20.
  EXPECT_EQ(read.AdjEnd[11], 20);
  EXPECT_EQ(read.AdjAtom[20], 10);

  // Each damaged tail follows the same valid atom and bond lines. The lists that follow "N,M" are
  // AdjEnd, AdjAtom, Element and AdjBond; in the glycine rows Element reads 7,6,6,8,8 and AdjBond
  // carries the bond type.
  const std::string head = join(atoms) + join(bonds);
  const char* damaged[] = {
      "5 8\r\n",                                                                  // no comma
      "x,8\r\n",                                                                  // N not a number
      "5,8\r\n1,3,6,7,8,\r\n2,1,3,2,4,5,3,y,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // a bad value
      "5,8\r\n1,3,6,7,8,\r\n2,1,3,2,4,5,3,9,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // atom 9 of 5
      "5,8\r\n1,3,9,7,8,\r\n2,1,3,2,4,5,3,3,\r\n7,6,6,8,8,\r\n1,1,1,1,2,1,2,1,\r\n",  // AdjEnd not ascending
      "5,8\r\n1,3,6,7,\r\n",                                                      // lists cut short
      "300,8\r\n",                                                                // beyond the capacity
      "5,-8\r\n",
  };
  // Every damaged tail must be refused.
  for (const char* tail : damaged) EXPECT_FALSE(ReadLigandConnectionTable(read, head + tail, 5, 4)) << tail;
}
