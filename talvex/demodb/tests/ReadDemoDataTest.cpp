// The readable source of a database (a laboratory's own or the demo): every
// bad cell is reported with its file, line and column, a good folder reads
// whole, a ligand may go without a structure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;
using namespace talvex::demodb;

namespace {

// A small source folder: two ligands (acetate without a structure), three
// metals with the closing rows, one reference, two experiments.
const std::vector<std::string> kLigands = {
    "key\tsh_name\tfull_name\tacid_form\tempform\tcas\tclass\toldligid\tmini\tsmiles",
    "gly\tGlycine\tAminoacetic acid\tHL\tC2H5NO2\t56-40-6\tA\t100\t1\tNCC(=O)O",
    "ace\tAcetate\tEthanoic acid\tHL\tC2H4O2\t64-19-7\tC\t101\t0\tCC(=O)O",
};
// Three numbered metals plus two closing rows whose number cell is empty. The reader keeps all
// five rows, but only 0, 1 and 2 are metal numbers an experiment may name. Codes are two
// characters, so "H " keeps its trailing blank.
const std::vector<std::string> kMetals = {
    "number\tmcode\tmform", "0\tH \tH+", "1\tD \tD+", "2\tCu\tCu++", "\t\t_Spare", "\t\t_Vn 26.12",
};
// A reference's key is its year and initials joined, "1982MSa", which the experiments name in
// their columns 3 and 4.
const std::vector<std::string> kReferences = {
    "year\tinitials\tjournal\tauthors",
    "1982\tMSa\tJ. Am. Chem. Soc. 104, 1\tMartell A.E.; Smith R.M.",
};
// The header's split literal joins back into "comm2", giving 21 columns. Row 2 has calib "C",
// iupac "R" and mini 1. Row 3 leaves calib empty, has "DH(K1)=-21.3 kJ/mol" in comm1 (column 17)
// and "H" in flags (column 19).
const std::vector<std::string> kExperiments = {
    "ligand\tmetal\tyear\tinitials\tmethod\tmedium\ttemp\tconc\tcalib\tk1\tk2\tb2\tbeta1\tbeta2\tbeta3\tbeta4\tcomm1\tc"
    "omm2"
    "\tflags\tiupac\tmini",
    "gly\t0\t1982\tMSa\tA\tA\t25\t0.1\tC\t9.57\t2.35\t\t\t\t\t\t\t\t\tR\t1",
    "gly\t2\t1982\tMSa\tA\tC\t25\t0.1\t\t8.15\t6.82\t14.97\t\t\t\t\tDH(K1)=-21.3 kJ/mol\t\tH\t\t0",
};
const std::vector<std::string> kSdf = {
    "gly",
    "     hand          2D",
    "",
    "  5  4  0  0  0  0  0  0  0  0999 V2000",
    "   -2.0785    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0",
    "   -0.7794   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.5196   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0",
    "    0.5196    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "    1.8187   -0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0",
    "  1  2  1  0",
    "  2  3  1  0",
    "  3  4  2  0",
    "  3  5  1  0",
    "M  END",
    "$$$$",
};

// One test's copy of the five source files, begun from the constants so that a case can change a
// single line before writing.
struct Source {
  std::vector<std::string> ligands = kLigands, metals = kMetals, references = kReferences, experiments = kExperiments,
                           sdf = kSdf;
  // Any name other than the first four falls through to the experiments, which is how
  // "experiments.tsv" is reached.
  std::vector<std::string>& file(const std::string& name) {
    if (name == "ligands.tsv") return ligands;
    if (name == "metals.tsv") return metals;
    if (name == "references.tsv") return references;
    if (name == "ligands.sdf") return sdf;
    return experiments;
  }
};

// Binary mode keeps '\n' from being translated, and every line, the last included, gets one.
// Truncating matters because the bad-cell test rewrites the same folder once per case.
void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& l : lines) out << l << '\n';
}

// All five files are written every time, so each case starts from the defaults except the one line
// it changes.
void writeSource(Source& s, const fs::path& dir) {
  for (const char* f : {"ligands.tsv", "metals.tsv", "references.tsv", "experiments.tsv", "ligands.sdf"})
    writeLines(dir / f, s.file(f));
}

// The line with its cell `column` (from 1) replaced.
std::string withCell(const std::string& line, int column, const std::string& value) {
  // The line is split at every tab and empty cells are kept, so "a\t\tb" gives {"a", "", "b"}.
  // at() throws when `column` lies beyond the last cell.
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  cells.at(column - 1) = value;
  std::string out;
  // The cells are joined again with single tabs: withCell("gly\t0\t1982", 2, "X") gives
  // "gly\tX\t1982".
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
  return out;
}

// Each test gets a folder of its own, named after the test and the process id, and TearDown
// removes it.
class ReadDemoData : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::freshTestFolder("orvale-source"); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST_F(ReadDemoData, AGoodFolderReadsWholeAndALigandMayLackAStructure) {
  Source s;
  writeSource(s, dir);
  Dataset d;
  std::string error;
  ASSERT_TRUE(readDemoData(dir.string(), d, error)) << error;
  ASSERT_EQ(d.ligands.size(), 2u);
  // Glycine's record supplies five atom lines, the count its counts line gives, and acetate,
  // absent from ligands.sdf, reads with no structure.
  EXPECT_TRUE(d.ligands[0].hasStructure);
  EXPECT_EQ(d.ligands[0].structure.atomLines.size(), 5u);
  EXPECT_FALSE(d.ligands[1].hasStructure);
  // The two closing rows are counted among the metals.
  EXPECT_EQ(d.metals.size(), 5u);
  ASSERT_EQ(d.experiments.size(), 2u);
  EXPECT_EQ(d.experiments[1].metal, 2);
  // Row 3's empty calib cell is read as 'U'.
  EXPECT_EQ(d.experiments[1].calib, 'U');  // empty: unknown
  // Row 3's flags cell "H" sets flags[2].
  EXPECT_TRUE(d.experiments[1].flags[2]);
  EXPECT_EQ(d.experiments[0].iupac, 'R');
  // It makes a database, in both editions.
  WriteOptions o;
  // The full data set is written as the full edition. miniSubset's result is then written with the
  // edition switched to Mini.
  EXPECT_TRUE(writeDatabase(d, (dir / "OrvaleQuery").string(), o, error)) << error;
  o.edition = talvex::db::Edition::Mini;
  EXPECT_TRUE(writeDatabase(miniSubset(d), (dir / "Talvex").string(), o, error)) << error;
}

TEST_F(ReadDemoData, EveryBadCellIsNamedByFileLineAndColumn) {
  // Each string is one character longer than its column's width: 77 against comm2's 76 and 41
  // against journal's 40.
  const std::string c77(77, 'c'), j41(41, 'j');
  struct Case {
    const char* file;
    int line;            // from 1; 0 appends a line
    int column;          // from 1; 0 replaces the whole line
    std::string value;   // the new cell or line
    std::string expect;  // the message
  };
  const Case cases[] = {
      // experiments.tsv: unknown keys
      {"experiments.tsv", 3, 2, "X", "experiments.tsv: line 3, column 2 (metal): unknown metal \"X\""},
      {"experiments.tsv", 3, 2, "3", "experiments.tsv: line 3, column 2 (metal): unknown metal \"3\""},  // _Spare
      {"experiments.tsv", 2, 1, "edta", "experiments.tsv: line 2, column 1 (ligand): unknown ligand key \"edta\""},
      {"experiments.tsv", 2, 3, "1983",
       "experiments.tsv: line 2, column 4 (initials): unknown reference \"1983MSa\" (year and initials)"},
      // experiments.tsv: codes and widths
      {"experiments.tsv", 2, 5, "N", "experiments.tsv: line 2, column 5 (method): \"N\" is not a method letter A-M"},
      {"experiments.tsv", 2, 6, "AB", "experiments.tsv: line 2, column 6 (medium): \"AB\" is not a medium letter A-L"},
      {"experiments.tsv", 2, 7, "25.000",
       "experiments.tsv: line 2, column 7 (temp): \"25.000\" is 6 characters long, at most 5 fit"},
      {"experiments.tsv", 3, 8, "0.1000M",
       "experiments.tsv: line 3, column 8 (conc): \"0.1000M\" is 7 characters long, at most 6 fit"},
      {"experiments.tsv", 2, 9, "X",
       "experiments.tsv: line 2, column 9 (calib): \"X\" is not a calibration letter U, C, M or A"},
      {"experiments.tsv", 2, 10, "9.5712?",
       "experiments.tsv: line 2, column 10 (k1): \"9.5712?\" is 7 characters long, at most 6 fit"},
      {"experiments.tsv", 2, 12, "14.9700",
       "experiments.tsv: line 2, column 12 (b2): \"14.9700\" is 7 characters long, at most 6 fit"},
      {"experiments.tsv", 2, 16, "B4=" + std::string(28, '1'),
       "experiments.tsv: line 2, column 16 (beta4): \"B4=" + std::string(28, '1') +
           "\" is 31 characters long, at most 30 fit"},
      {"experiments.tsv", 3, 18, c77,
       "experiments.tsv: line 3, column 18 (comm2): \"" + c77 + "\" is 77 characters long, at most 76 fit"},
      {"experiments.tsv", 3, 19, "HX", "experiments.tsv: line 3, column 19 (flags): unknown data flag 'X'"},
      {"experiments.tsv", 2, 20, "Q",
       "experiments.tsv: line 2, column 20 (iupac): \"Q\" is not an evaluation R, T, P or #"},
      {"experiments.tsv", 2, 21, "yes", "experiments.tsv: line 2, column 21 (mini): \"yes\" is not 0 or 1"},
      // wrong numbers of cells
      {"experiments.tsv", 3, 0, "gly\t2\t1982\tMSa\tA\tC\t25\t0.1\t\t8.15\t6.82\t14.97\t\t\t\t\t\t\tH\t",
       "experiments.tsv: line 3, column 21 (mini): missing (the line has 20 cells, the header 21)"},
      {"experiments.tsv", 0, 0, kExperiments[1] + "\t",
       "experiments.tsv: line 4, column 22: a cell beyond the header's columns (the line has 22 cells, the header 21)"},
      {"ligands.tsv", 3, 0, "ace\tAcetate",
       "ligands.tsv: line 3, column 3 (full_name): missing (the line has 2 cells, the header 10)"},
      // ligands.tsv
      {"ligands.tsv", 3, 1, "gly", "ligands.tsv: line 3, column 1 (key): duplicate key \"gly\""},
      {"ligands.tsv", 2, 2, "Aminoacetic acid",
       "ligands.tsv: line 2, column 2 (sh_name): \"Aminoacetic acid\" is 16 characters long, at most 15 fit"},
      {"ligands.tsv", 3, 3, std::string(97, 'n'),
       "ligands.tsv: line 3, column 3 (full_name): \"" + std::string(97, 'n') +
           "\" is 97 characters long, at most 96 fit"},
      {"ligands.tsv", 2, 4, "H2L2",
       "ligands.tsv: line 2, column 4 (acid_form): \"H2L2\" is 4 characters long, at most 3 fit"},
      {"ligands.tsv", 2, 5, "", "ligands.tsv: line 2, column 5 (empform): empty"},
      {"ligands.tsv", 2, 7, "ABC",
       "ligands.tsv: line 2, column 7 (class): \"ABC\" is 3 characters long, at most 2 fit"},
      {"ligands.tsv", 1, 0, "key\tsh_name\tfull_name\tacid_form\tempform\tcas\tclasses\toldligid\tmini\tsmiles",
       "ligands.tsv: line 1: the header has no column \"class\""},
      // metals.tsv
      {"metals.tsv", 4, 2, "Cu2", "metals.tsv: line 4, column 2 (mcode): \"Cu2\" is not two characters"},
      {"metals.tsv", 4, 2, "H ", "metals.tsv: line 4, column 2 (mcode): duplicate key \"H \""},
      {"metals.tsv", 4, 1, "3",
       "metals.tsv: line 4, column 1 (number): \"3\": metal numbers must run 0, 1, 2 ... in order, before the closing "
       "rows"},
      {"metals.tsv", 4, 3, std::string(21, 'm'),
       "metals.tsv: line 4, column 3 (mform): \"" + std::string(21, 'm') + "\" is 21 characters long, at most 20 fit"},
      // references.tsv
      {"references.tsv", 0, 0, kReferences[1],
       "references.tsv: line 3, column 2 (initials): duplicate key \"1982MSa\""},
      {"references.tsv", 2, 1, "82", "references.tsv: line 2, column 1 (year): \"82\" is not a 4-digit year"},
      {"references.tsv", 2, 3, j41,
       "references.tsv: line 2, column 3 (journal): \"" + j41 + "\" is 41 characters long, at most 40 fit"},
      {"references.tsv", 2, 4, "Martell A.E.; " + std::string(31, 'S'),
       "references.tsv: line 2, column 4 (authors): author \"" + std::string(31, 'S') +
           "\" is longer than 30 characters"},
      // ligands.sdf
      {"ligands.sdf", 1, 0, "edta", "ligands.sdf: line 1: structure \"edta\" names no ligand key of ligands.tsv"},
      {"ligands.sdf", 4, 0, "  x  4  0  0  0  0  0  0  0  0999 V2000",
       "ligands.sdf: line 1: bad structure record: record 1: bad counts line at line 4"},
      {"ligands.sdf", 13, 0, "  3  3  1  0",
       "ligands.sdf: line 1: bad structure record: gly: bond line 4 bonds atom 3 to itself"},
      {"ligands.sdf", 0, 0,
       "gly\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 N   0  0\n"
       "M  END\n$$$$",
       "ligands.sdf: line 16: a second structure for ligand \"gly\""},
  };
  for (const Case& c : cases) {
    // A failing expectation is tagged with the case's file and line/column, since all cases share
    // one test.
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.line) + "/" + std::to_string(c.column));
    Source s;
    auto& lines = s.file(c.file);
    if (c.line == 0)
      lines.push_back(c.value);
    else if (c.column == 0)
      lines.at(c.line - 1) = c.value;
    else
      lines.at(c.line - 1) = withCell(lines.at(c.line - 1), c.column, c.value);
    // The folder is shared across cases, so the whole source is rewritten and the previous case's
    // change is gone.
    writeSource(s, dir);
    Dataset d;
    std::string error;
    // EXPECT rather than ASSERT lets the remaining cases run after a failure. The reader must
    // refuse the folder and give exactly the expected message, including the column name in
    // parentheses.
    EXPECT_FALSE(readDemoData(dir.string(), d, error));
    EXPECT_EQ(error, c.expect);
  }
}

// Each of the five files is removed in turn from an otherwise complete source, and the message
// must name that file and its full path.
TEST_F(ReadDemoData, AMissingFileIsNamed) {
  for (const char* f : {"ligands.tsv", "ligands.sdf", "metals.tsv", "references.tsv", "experiments.tsv"}) {
    Source s;
    writeSource(s, dir);
    fs::remove(dir / f);
    Dataset d;
    std::string error;
    EXPECT_FALSE(readDemoData(dir.string(), d, error));
    EXPECT_EQ(error, std::string(f) + ": cannot read " + (dir / f).string() + " (missing or unreadable)");
  }
}

// This test needs no fixture folder: it reads the shipped folder that ORVALE_DEMO_DATA_DIR names.
TEST(DemoData, ReadsWithEveryCheck) {
  // The shipped demo data pass every check the reader makes.
  Dataset d;
  std::string error;
  ASSERT_TRUE(readDemoData(ORVALE_DEMO_DATA_DIR, d, error)) << error;
  // The shipped set must hold at least 500 experiments.
  EXPECT_GE(d.experiments.size(), 500u);
}
