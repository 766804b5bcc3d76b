// The orvale commands end to end: what a script sees on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "OrvaleRunner.h"

#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;
using orvaletest::textLines;

class Commands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-commands-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    ASSERT_EQ(orvale("makedb --tiny " + start_.string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static fs::path start_;
};
fs::path Commands::start_;

}  // namespace

TEST_F(Commands, MatchPrintsTheSummaryThenTheExperiments) {
  const Output r = orvale("match --db " + start_.string() + " --ligand 1 --metal 0,1");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Current specifications are :\n Ligand : Gly\n 2 metals : H+, D+\n", 0), 0u) << r.out;
  // After the summary's blank line, one record number a line.
  const std::string numbers = r.out.substr(r.out.find("\n\n", r.out.find("will contain")) + 2);
  std::istringstream lines(numbers);
  int record = 0, count = 0;
  while (lines >> record) ++count;
  EXPECT_GT(count, 0);
  EXPECT_NE(r.out.find("will contain " + std::to_string(count) + " experiments"), std::string::npos) << r.out;
  EXPECT_NE(orvale("match --db " + start_.string() + " --ligand x").status, 0);
}

// Metal numbers run from 0 to the highest one, the last record before the
// "_Spare" and version records; a number given twice is taken once.
TEST_F(Commands, MatchTakesEveryMetalOnceAndRefusesOthers) {
  const int highest = static_cast<int>(testsupport::demoData().metals.size()) - 4;
  const std::string db = "match --db " + start_.string() + " --ligand 1 --metal ";
  struct Case {
    std::string metals;
    int status;
    const char* summary;
  } cases[] = {
      // (A comment on every line keeps one case a line.)
      {std::to_string(highest), 1, " Metal : "},  // no experiment with it: nothing found
      {"0,0", 0, " Metal : H+\n"},                // a metal named twice is taken once
      {"0,1,0", 0, " 2 metals : H+, D+\n"},       // 0, 1 and 0 again: two metals
      {std::to_string(highest + 1), 2, nullptr},  // beyond the metal table
      {"-1", 2, nullptr},                         // no metal number
  };
  for (const Case& c : cases) {
    const Output r = orvale(db + c.metals);
    EXPECT_EQ(r.status, c.status) << c.metals;
    if (c.summary) {
      EXPECT_NE(r.out.find(c.summary), std::string::npos) << c.metals << "\n" << r.out;
    }
  }
}

// The pages' searches as match options: the lists they fill are the ones
// matched, their messages go to standard error, and a year range in any form
// the page's box takes narrows the match.
TEST_F(Commands, MatchTakesThePagesSearches) {
  const Output r = orvale("match --db " + start_.string() +
                          " --ligand-name glycine --ligand-method any --metal-names Cu --year-range 1950-99");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("Current specifications are :\n Ligand : Gly\n 2 metals : Cu+, Cu++\nYear range : 1950 to ", 0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.find("Found no"), std::string::npos) << "messages belong on standard error";
  const std::string numbers = r.out.substr(r.out.find("\n\n", r.out.find("will contain")) + 2);
  std::istringstream lines(numbers);
  int record = 0, count = 0;
  while (lines >> record) ++count;
  EXPECT_GT(count, 0) << r.out;
  EXPECT_EQ(orvale("match --db " + start_.string() + " --ligand-method sideways").status, 2);
  EXPECT_EQ(orvale("match --db " + start_.string() + " --metal-group nobles").status, 2);
}

TEST_F(Commands, MolInfoAndSearch) {
  const std::string ethanol = std::string(ORVALE_SOURCE_DIR) + "/chemcore/tests/data/ethanol.mol";
  const Output info = orvale("mol info " + ethanol);
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("elements: C 2 H 6 O 1"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("molecular weight: 46.0688"), std::string::npos) << info.out;
  const Output search = orvale("mol search " + ethanol + " --db " + start_.string());
  ASSERT_EQ(search.status, 0);
  EXPECT_NE(search.out.find("6 of 6 ligands match"), std::string::npos) << search.out;
}

// A database ligand's structure as the structure viewer reads it, with its
// identifiers; what is not there or asked wrongly ends with its status.
TEST_F(Commands, MolInfoOfADatabaseLigand) {
  const std::string db = " --db " + start_.string();
  const Output glycine = orvale("mol info" + db + " --ligand 1");
  ASSERT_EQ(glycine.status, 0);
  EXPECT_NE(glycine.out.find("elements: C 2 H 5 N 1 O 2"), std::string::npos) << glycine.out;
  EXPECT_NE(glycine.out.find("inchikey: DHMQDGOQFOQNFH-UHFFFAOYSA-N"), std::string::npos) << glycine.out;
  const Output json = orvale("mol info" + db + " --edition mini --ligand 1 --json");
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"smiles\":\"NCC(=O)O\""), std::string::npos) << json.out;
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {db + " --ligand 999", 2},
      {db, 2},
      {db + " --ligand 0", 2},
      {db + " --edition other --ligand 1", 2},
      {" --db " + (start_ / "none").string() + " --ligand 1", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(orvale("mol info" + c.arguments).status, c.status) << c.arguments;
}

// Structures as other programs give them: a SMILES or an InChI typed as the
// argument, a V3000 molfile; info prints their identifiers.
TEST_F(Commands, MolReadsSmilesInchiAndV3000Molfiles) {
  const fs::path v3000 = start_ / "glycinate.mol";
  std::ofstream(v3000) << "glycinate\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                          "M  V30 COUNTS 5 4 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 N 0 0 0 0\nM  V30 2 C 1.3 0.75 0 0\n"
                          "M  V30 3 C 2.6 0 0 0\nM  V30 4 O 3.9 0.75 0 0\nM  V30 5 O 2.6 -1.5 0 0 CHG=-1\n"
                          "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\nM  V30 3 2 3 4\n"
                          "M  V30 4 1 3 5\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  struct Case {
    std::string argument;
    const char* elements;
    const char* key;
  } cases[] = {
      {"'OC(=O)CN'", "elements: C 2 H 5 N 1 O 2", "inchikey: DHMQDGOQFOQNFH-UHFFFAOYSA-N"},
      {"'InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)'", "elements: C 2 H 5 N 1 O 2",
       "inchikey: DHMQDGOQFOQNFH-UHFFFAOYSA-N"},
      {v3000.string(), "elements: C 2 H 4 N 1 O 2", "inchikey: DHMQDGOQFOQNFH-UHFFFAOYSA-M"},
  };
  for (const Case& c : cases) {
    const Output info = orvale("mol info " + c.argument);
    ASSERT_EQ(info.status, 0) << c.argument;
    EXPECT_NE(info.out.find(c.elements), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(c.key), std::string::npos) << info.out;
  }
  EXPECT_EQ(orvale("mol info 'C1CC'").status, 1) << "a SMILES that does not parse is read as nothing";
  EXPECT_EQ(orvale("mol match 'C(=O)O' 'OC(=O)CN'").out, "YES\n");
  EXPECT_EQ(orvale("mol match 'C(=O)O' " + v3000.string()).out, "YES\n");
  const Output search = orvale("mol search 'NCC(=O)O' --db " + start_.string());
  ASSERT_EQ(search.status, 0);
  EXPECT_NE(search.out.find("Gly"), std::string::npos) << search.out;
}

// A structure text longer than a file name may be is read as the text it is,
// by every command that takes a structure; one that is neither a file nor a
// structure is refused with a message, never an abort.
TEST_F(Commands, MolCommandsTakeStructureTextsLongerThanAFileName) {
  // Hexacosane written atom by atom: 300 characters, 26 atoms.
  std::string chain = "[CH3]";
  for (int i = 0; i < 24; ++i) chain += "[CH2]";
  chain += "[CH3]";
  chain += std::string(300 - chain.size(), ' ');
  chain.back() = 'x';  // a name after the SMILES keeps the spaces in the argument
  ASSERT_EQ(chain.size(), 300u);
  const std::string quoted = "'" + chain + "'";
  const Output info = orvale("mol info " + quoted);
  EXPECT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("elements: C 26 H 54"), std::string::npos) << info.out;
  EXPECT_EQ(orvale("mol match 'CCCC' " + quoted).out, "YES\n");
  EXPECT_EQ(orvale("mol match " + quoted + " 'CCCC'").out, "NO\n");
  EXPECT_EQ(orvale("mol search " + quoted + " --db " + start_.string()).status, 1) << "no ligand holds it";
  const Output garbage = orvale("mol info '" + std::string(2000, 'Q') + "'");
  EXPECT_EQ(garbage.status, 1) << "refused with a message, not ended by the file system";
#ifdef ORVALE_DRAWING
  const fs::path png = start_ / "long.png";
  EXPECT_EQ(orvale("mol draw " + quoted + " --png " + png.string()).status, 0);
  EXPECT_TRUE(fs::exists(png));
#endif
}

// info prints each atom's formal charge as a signed number and whether it is
// a radical, never the molfile's charge code (3 for +1, 5 for -1, 4 for a
// radical).
TEST_F(Commands, MolInfoPrintsFormalChargesAndRadicals) {
  struct Case {
    const char* smiles;
    const char* atoms;  // (symbol, charge, radical) of each atom
    const char* table;  // the text table's first atom line, blanks squeezed
  } cases[] = {
      {"[NH4+]", "[('N', 1, False)]", "1 N +1 no 4"},
      {"C[O-]", "[('C', 0, False), ('O', -1, False)]", "1 C 0 no 3"},
      {"[CH3]", "[('C', 0, True)]", "1 C 0 yes 3"},
      {"[Cr+3]", "[('Cr', 3, False)]", "1 Cr +3 no 0"},
      {"[O-]C(=O)C([O-])=O",
       "[('O', -1, False), ('C', 0, False), ('O', 0, False), ('C', 0, False), ('O', -1, False), "
       "('O', 0, False)]",
       "1 O -1 no 0"},
  };
  for (const Case& c : cases) {
    const Output json = orvale(std::string("mol info '") + c.smiles + "' --json");
    ASSERT_EQ(json.status, 0) << c.smiles;
    const std::string script =
        "import json,sys; d=json.load(sys.stdin); "
        "print([(a['symbol'], a['charge'], a['radical']) for a in d['atom_list']])";
    const fs::path in = start_ / "info.json";
    std::ofstream(in) << json.out;
    std::FILE* pipe = ::popen(("python3 -c \"" + script + "\" < " + in.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    EXPECT_EQ(std::string(buffer, n), std::string(c.atoms) + "\n") << c.smiles;
    const Output text = orvale(std::string("mol info '") + c.smiles + "'");
    std::string squeezed;
    for (const std::string& line : textLines(text.out)) {
      if (line.find("   1 ") != 0) continue;
      std::istringstream words(line);
      for (std::string w; words >> w;) squeezed += (squeezed.empty() ? "" : " ") + w;
    }
    EXPECT_EQ(squeezed, c.table) << text.out;
  }
  EXPECT_NE(orvale("mol info --help").out.find("formal charge as a signed number"), std::string::npos);
}

TEST_F(Commands, SpeciateAMonoproticAcid) {
  const fs::path spc = start_ / "acid.spc";
  std::ofstream(spc, std::ios::binary) << "acid\r\n2\r\nL\r\n1\r\n1\r\n7.0, 1, 1\r\n0\r\n";
  const Output r =
      orvale("speciate " + spc.string() + " --mode ph --from 2 --to 12 --points 101 --ref 1 --table percent");
  ASSERT_EQ(r.status, 0);
  // Half protonated at pH = lg K.
  EXPECT_NE(r.out.find(" 7.000  50.00     50.00"), std::string::npos) << r.out;
  EXPECT_NE(
      orvale("speciate " + spc.string() + " --mode ph --from 12 --to 2 --points 101 --ref 1 --table percent").status,
      0);
}
