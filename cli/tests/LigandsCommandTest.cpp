// "orvale ligands" end to end: messages, the summary and the list lines on
// standard output; options held to the rules of the page's boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

class LigandsCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-ligands-command-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  std::string db() const { return "ligands --db " + start_.string() + " "; }
  static fs::path start_;
};
fs::path LigandsCommand::start_;

constexpr const char* kGlyLine = "56-40-6      C2H5NO2               Gly              2-aminoethanoic acid; glycine";

TEST_F(LigandsCommand, PrintsMessagesThenTheSummaryThenTheList) {
  struct Case {
    std::string options;
    std::string out;  // the output up to the list's first line
  } cases[] = {
      // Characters the CAS box does not accept are dropped, as typed keys are.
      {"--cas '56-40-6 x' --method exact", "List contains 1 ligand for  CAS : 56-40-6\n"},
      {"--name gly --cas '56*'",
       "message: Only the ligand names will be matched at the start\n"
       "List contains 1 ligand for  name : gly*  CAS : *56*\n"},
      {"--cas 40-*6 --method exact",
       "message: You cannot use a wildcard * in the middle of a CAS number\n"
       "message: Found no exact match for   CAS : 40-6\n"
       "         Matching at start next\n"
       "List contains 1 ligand for  CAS : *40-6*\n"},
  };
  for (const Case& c : cases) {
    const Output r = orvale(db() + c.options);
    ASSERT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out.rfind(c.out + kGlyLine, 0), 0u) << r.out;
  }
}

TEST_F(LigandsCommand, NothingToSearchAndBadOptions) {
  const Output nothing = orvale(db() + "--name '**'");
  EXPECT_EQ(nothing.status, 2) << "nothing to search for is bad input, as for references";
  EXPECT_EQ(nothing.out, "message: No ligand specification to match !\n\n") << "the summary is left as it was";
  for (const char* bad : {"--method fuzzy", "--class Z", "--class AB", "--edition huge", "--answer maybe", "--formula"})
    EXPECT_EQ(orvale(db() + bad).status, 2) << bad;
  const orvaletest::NoDefaultDatabase noDefault;
  EXPECT_EQ(orvale("ligands --name gly").status, 2) << "no --db and no default database";
}

TEST_F(LigandsCommand, ClassOnlySearch) {
  const Output r = orvale(db() + "--class G");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(std::string("List contains 6 ligands for  class : biological amino acids\n") + kGlyLine, 0), 0u)
      << r.out;
}

}  // namespace

// A structure as the search key: record 1 of a molfile, any or the exact bond
// type, alone, as a filter of a name search, and on a filled list where
// --answer says whether to add to it, filter it or leave it.
TEST_F(LigandsCommand, SearchesByAStructureFromAMolfile) {
  const fs::path mol = start_ / "imidazole.mol";
  std::ofstream(mol) << "imidazole ring\n\n\n  5  5  0  0  0  0  0  0  0  0999 V2000\n"
                        "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
                        "    1.3000    1.0000    0.0000 N   0  0\n    0.5000    1.6000    0.0000 C   0  0\n"
                        "   -0.3000    1.0000    0.0000 N   0  0\n"
                        "  1  2  4  0\n  2  3  4  0\n  3  4  4  0\n  4  5  4  0\n  5  1  4  0\nM  END\n";
  const std::string structure = "--structure " + mol.string();
  const auto summary = [](const Output& r) { return r.out.substr(0, r.out.find('\n')); };
  const auto lists = [](const Output& r, const char* name) {
    return r.out.find(std::string("; ") + name + " ") != std::string::npos;
  };

  const Output any = orvale(db() + structure);
  ASSERT_EQ(any.status, 0);
  EXPECT_EQ(summary(any), "List contains 1 ligand for  struc : imidazole ring");
  EXPECT_TRUE(lists(any, "L-histidine")) << any.out;
  // Drawn aromatic, the ring of histidine is stored in single and double bonds.
  const Output exact = orvale(db() + structure + " --exact-bonds");
  ASSERT_EQ(exact.status, 1) << "no ligand found";
  EXPECT_EQ(exact.out,
            "message: No ligands were added to the list for  struc : imidazole ring\n"
            "List contains no ligands for  struc : imidazole ring\n");
  const Output named = orvale(db() + "--name his --method start " + structure);
  ASSERT_EQ(named.status, 0);
  EXPECT_TRUE(lists(named, "L-histidine")) << named.out;

  // Glycine and histidine listed first: yes adds (after clearing the list),
  // no filters, cancel leaves the list.
  const std::string listed = "--ligand 1,5 " + structure + " --answer ";
  const Output yes = orvale(db() + listed + "yes");
  ASSERT_EQ(yes.status, 0);
  EXPECT_NE(yes.out.find("\nList contains 1 ligand for  struc : imidazole ring\n"), std::string::npos) << yes.out;
  EXPECT_FALSE(lists(yes, "glycine"));
  const Output no = orvale(db() + listed + "no");
  ASSERT_EQ(no.status, 0);
  EXPECT_NE(no.out.find("\nList contains 1 ligand for  AND   struc : imidazole ring (removed 1)\n"), std::string::npos)
      << no.out;
  EXPECT_TRUE(lists(no, "L-histidine") && !lists(no, "glycine")) << no.out;
  const Output cancel = orvale(db() + listed + "cancel");
  ASSERT_EQ(cancel.status, 0);
  EXPECT_TRUE(lists(cancel, "L-histidine") && lists(cancel, "glycine")) << cancel.out;

  EXPECT_EQ(orvale(db() + "--structure " + (start_ / "missing.mol").string()).status, 1);
  EXPECT_EQ(orvale(db() + structure + " --class 4").status, 2);
  EXPECT_EQ(orvale(db() + "--exact-bonds --name his").status, 2);
}

// The search structure as a SMILES or an InChI, typed or in a file; what does
// not parse is told and nothing is searched.
TEST_F(LigandsCommand, SearchesByASmilesOrAnInchi) {
  const fs::path smi = start_ / "imidazole.smi";
  std::ofstream(smi) << "c1cnc[nH]1 imidazole ring\n";
  struct Case {
    std::string options;
    const char* summary;
  } cases[] = {
      {"--smiles 'c1cnc[nH]1'", "List contains 1 ligand for  struc : own structure"},
      {"--structure " + smi.string() + " --exact-bonds", "List contains 1 ligand for  struc : imidazole ring"},
      {"--smiles 'InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)'", "List contains 6 ligands for  struc : own structure"},
  };
  for (const Case& c : cases) {
    const Output r = orvale(db() + c.options);
    ASSERT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.summary) << r.out;
  }
  const Output bad = orvale(db() + "--smiles 'C1CC'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out,
            "message: the structure text: the SMILES does not parse (unclosed ring)\n"
            "message: Structure data not found for this template\n");
  EXPECT_EQ(orvale(db() + "--smiles CCO --structure " + smi.string()).status, 2);
}

// "Is this ligand in the database?": the structure in any form, through the
// identity index that "Use Database" built.
TEST_F(LigandsCommand, IdenticalFindsTheLigandThatIsTheCompound) {
  const fs::path glycinate = start_ / "glycinate.smi";
  std::ofstream(glycinate) << "NCC(=O)[O-] glycinate\n";
  struct Case {
    std::string options;
    std::string out;
  } cases[] = {
      {"--identical --smiles '[NH3+]CC([O-])=O'",
       "message: 1 ligand of the database is this compound, with the same InChIKey\n"
       "List contains 1 ligand for  identical : own structure\n" +
           std::string(kGlyLine)},
      {"--identical " + glycinate.string(),
       "message: 1 ligand of the database is this compound, in another form (charge, isotopes or stereo differ)\n"
       "List contains 1 ligand for  identical : glycinate\n" +
           std::string(kGlyLine)},
  };
  for (const Case& c : cases) {
    const Output r = orvale(db() + c.options);
    ASSERT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
  }
  const Output none = orvale(db() + "--identical --smiles CCCCCCCCCCCC");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out.substr(0, none.out.find('\n')), "message: No ligand of the database is this compound");
  for (const char* bad :
       {"--identical", "--identical --smiles CCO --name gly", "--identical --smiles CCO --exact-bonds"})
    EXPECT_EQ(orvale(db() + bad).status, 2) << bad;
  EXPECT_TRUE(fs::exists(start_ / "OrvaleQuery" / "LigIdent.nsx")) << "built beside the other index files";
}
