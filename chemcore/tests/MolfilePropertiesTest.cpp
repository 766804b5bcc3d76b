// The property block of a molfile: "M  CHG", "M  RAD" and "M  ISO" lines
// supersede the atom block's charges and radicals, in the query structure and
// in the atom lines an SD file is split into for the ligand table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MolText.h"
#include "chemcore/MolRecord.h"
#include "chemcore/SdfMol.h"

using namespace chemcore;
using namespace chemcore::testing;

namespace {

// Glycinate-like N, C, C, O, O with atom 1 given a charge code of +1 in the
// atom block (as old files write it) and an isotope 13C as mass difference +1
// on atom 2, then the property lines.
std::string glycineWith(const std::string& properties) {
  std::string c2 = atom("C");
  c2.replace(34, 2, " 1");
  return header("gly") + counts(5, 4) + "\n" + join({atom("N", 3), c2, atom("C"), atom("O"), atom("O")}) +
         join({bond(1, 2), bond(2, 3), bond(3, 4, 2), bond(3, 5)}) + properties + "M  END\n";
}

std::string chargeCodes(const Structure& s) {
  std::string codes;
  for (int i = 1; i <= s.A; ++i) codes += std::to_string(s.atoms[static_cast<std::size_t>(i)].charge);
  return codes;
}

std::string isotopes(const Structure& s) {
  std::string r;
  for (int i = 1; i <= s.A; ++i) r += (i > 1 ? " " : "") + std::to_string(s.atoms[static_cast<std::size_t>(i)].isotope);
  return r;
}

}  // namespace

TEST(MolfileProperties, ChargeRadicalAndIsotopeLinesSupersedeTheAtomBlock) {
  struct Case {
    const char* what;
    std::string properties;
    const char* codes;     // charge codes of atoms 1-5
    const char* isotopes;  // mass numbers of atoms 1-5
    const char* hydrogens;
  } cases[] = {
      {"none: the atom block counts", "", "30000", "0 13 0 0 0", "32001"},
      {"a charge line drops the atom block's +1", "M  CHG  1   5  -1\n", "00005", "0 13 0 0 0", "22000"},
      {"two charges on one line", "M  CHG  2   1   1   5  -1\n", "30005", "0 13 0 0 0", "32000"},
      {"charges over two lines", "M  CHG  1   1   1\nM  CHG  1   5  -1\n", "30005", "0 13 0 0 0", "32000"},
      {"a radical", "M  RAD  1   2   2\n", "04000", "0 13 0 0 0", "21001"},
      {"a radical line with 0 clears nothing else", "M  CHG  1   1   2\nM  RAD  1   1   0\n", "20000", "0 13 0 0 0",
       "22001"},
      {"an isotope line alone also drops the atom block's charge", "M  ISO  1   4  18\n", "00000", "0 13 0 18 0",
       "22001"},
      {"an isotope replaces the mass difference of its atom", "M  ISO  2   2  14   1  15\n", "00000", "15 14 0 0 0",
       "22001"},
      {"a charge of +3 and of -3", "M  CHG  2   1   3   4  -3\n", "10070", "0 13 0 0 0", "12001"},
  };
  for (const Case& c : cases) {
    ReadResult r;
    auto mol = readMolfile(glycineWith(c.properties), r);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    const Structure& s = mol->CurrentStructure;
    EXPECT_EQ(chargeCodes(s), c.codes) << c.what;
    EXPECT_EQ(isotopes(s), c.isotopes) << c.what;
    std::string h;
    for (int i = 1; i <= s.A; ++i) h += std::to_string(s.atoms[static_cast<std::size_t>(i)].hydrogens);
    EXPECT_EQ(h, c.hydrogens) << c.what;
  }
}

TEST(MolfileProperties, WhatTheStructureCannotHoldIsRefusedWithTheLine) {
  struct Case {
    const char* what;
    std::string properties;
    const char* message;
  } cases[] = {
      {"charge beyond 3", "M  CHG  1   1   4\n", "Charge beyond 3 cannot be held: line 14"},
      {"triplet radical", "M  RAD  1   2   3\n", "Radical other than a doublet cannot be held: line 14"},
      {"charged radical over two lines", "M  CHG  1   2   1\nM  RAD  1   2   2\n",
       "An atom with both a charge and a radical cannot be held: line 15"},
      {"atom beyond the structure", "M  CHG  1   6   1\n",
       "Incorrect charge, radical or isotope property line: line 14"},
      {"count and pairs differ", "M  CHG  2   1   1\n", "Incorrect charge, radical or isotope property line: line 14"},
      {"not a number", "M  ISO  1   1  1x\n", "Incorrect charge, radical or isotope property line: line 14"},
  };
  for (const Case& c : cases) {
    ReadResult r;
    auto mol = readMolfile(glycineWith(c.properties), r);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.kind, MessageKind::Error) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(mol->CurrentStructure.A, 0) << c.what;
  }
}

// The ligand table keeps atom lines only: a charge or isotope given in the
// property block is written into the lines' own columns, where the ligand
// loader reads it.
TEST(MolfileProperties, SplitRecordsCarryThePropertiesInTheirAtomLines) {
  const std::string sdf = glycineWith("M  CHG  1   5  -1\nM  ISO  1   3  13\n") + "> <NAME>\nglycinate\n\n$$$$\n" +
                          glycineWith("") + "$$$$\n";
  std::vector<MolRecord> records;
  std::string error;
  ASSERT_TRUE(splitSdRecords(sdf, records, error)) << error;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].atomLines[0].substr(34, 5), " 0  0");  // the atom block's +1 superseded
  EXPECT_EQ(records[0].atomLines[1].substr(34, 5), " 1  0");  // an atom the ISO line does not name keeps its mass
  EXPECT_EQ(records[0].atomLines[2].substr(34, 5), " 1  0");
  EXPECT_EQ(records[0].atomLines[4].substr(34, 5), " 0  5");
  EXPECT_EQ(records[1].atomLines[0].substr(34, 5), " 0  3");  // no property lines: as written

  SdfMol mol;
  mol.LineList = records[0].atomLines;
  mol.LineList.insert(mol.LineList.end(), records[0].bondLines.begin(), records[0].bondLines.end());
  mol.CurrentStructure.A = 5;
  mol.CurrentStructure.B = 4;
  LoadLigandStructureFromLineList(mol, {});
  ASSERT_FALSE(mol.CurrentStructure.NoStructure);
  EXPECT_EQ(chargeCodes(mol.CurrentStructure), "00005");
  EXPECT_EQ(isotopes(mol.CurrentStructure), "0 13 13 0 0");

  std::vector<MolRecord> refused;
  EXPECT_FALSE(splitSdRecords(glycineWith("M  RAD  1   1   1\n"), refused, error));
  EXPECT_EQ(error, "record 1: Radical other than a doublet cannot be held at line 14");
}
