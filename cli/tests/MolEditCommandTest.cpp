// "orvale mol write" and "orvale mol edit-script": the editor's molfile
// written from a molfile and from a script of editing operations, and, end to
// end, a fragment drawn by a script found by the sub-structure search in a
// demo database.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs orvale and keeps standard error instead of standard output.
Output orvaleErrors(const std::string& arguments) {
  Output r;
  // Redirections apply left to right: standard error is joined to the pipe first, then standard
  // output alone goes to /dev/null. Reversing them would drop both.
  const std::string command = std::string(ORVALE_EXECUTABLE) + " " + arguments + " 2>&1 >/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A tool killed by a signal gives -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class MolEditCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start_ = fs::temp_directory_path() / ("orvale-mol-edit-" + std::to_string(::getpid()));
    fs::remove_all(start_);
    // The full database built here serves only the sub-structure search test.
    ASSERT_EQ(orvale("makedb " + (start_ / "db").string()).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(start_); }
  static std::string write(const std::string& name, const std::string& text) {
    // Binary mode keeps the script text byte for byte. The return value is the file's path.
    std::ofstream(start_ / name, std::ios::binary) << text;
    return (start_ / name).string();
  }
  static std::string path(const std::string& name) { return (start_ / name).string(); }
  static inline fs::path start_;
};

}  // namespace

TEST_F(MolEditCommand, WriteGivesTheEditorsTextOfAMolfile) {
  // Propane along X, 1.5 apart: 36 pixels a bond in the drawing area, then
  // the 6 x 6 box (scale 6 / 72; the zero height counts as 6).
  const std::string in = write("propane.mol",
                               "propane\n  test\n\n"
                               "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                               "    0.0000    0.0000    0.0000 C   0  0\n"
                               "    1.5000    0.0000    0.0000 C   0  0\n"
                               "    3.0000    0.0000    0.0000 C   0  0\n"
                               "  1  2  1  0\n"
                               "  2  3  1  0\n"
                               "M  END\n");
  // The summary counts implicit hydrogens: three carbons give H 8 and a weight of 44.0962.
  const Output r = orvale("mol write " + in + " " + path("propane-out.mol"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3 atoms, 2 bonds: C 3 H 8\nmolecular weight: 44.0962\n");
  // The output uses CR LF line ends. In this case x goes from 0, 1.5, 3 to 0, 3, 6, and every y is
  // -3.
  EXPECT_EQ(readAll(path("propane-out.mol")),
            "propane\r\n"
            "  -ISIS- MolvaneUser 0   0.00000     0.00000     0\r\n"
            "File : propane.mol from Molvane\r\n"
            "  3  2  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000   -3.0000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
            "    3.0000   -3.0000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
            "    6.0000   -3.0000    0.0000 C   0  0  0  0  0  0  0  0  0\r\n"
            "  1  2  1  0  0  0\r\n"
            "  2  3  1  0  0  0\r\n"
            "M  END\r\n");
  // No temporary file may be left next to the output.
  EXPECT_FALSE(fs::exists(path("propane-out.mol.tmp~")));
}

TEST_F(MolEditCommand, WriteRefusesWhatCannotBeRead) {
  const std::string bad = write("bad.mol", "bad\n\n\n  x  0\n");
  Output r = orvaleErrors("mol write " + bad + " " + path("bad-out.mol"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Incorrect number of atoms: line 4\n");
  // A missing input file also fails with status 1. Neither failure may create the output.
  EXPECT_EQ(orvale("mol write " + path("none.mol") + " " + path("bad-out.mol")).status, 1);
  EXPECT_FALSE(fs::exists(path("bad-out.mol")));
  // Without an output path the call is a usage error (status 2).
  EXPECT_EQ(orvale("mol write " + bad).status, 2);
}

TEST_F(MolEditCommand, AScriptDrawsAceticAcidInBothForms) {
  // The script's comment and blank lines must be ignored; only the two operations build the
  // molecule.
  const std::string script = write("acetic.txt",
                                   "# acetic acid\n"
                                   "atom 200 200\n"
                                   "\n"
                                   "group carboxyl at 1\n");
  ASSERT_EQ(orvale("mol edit-script " + script + " " + path("acetic.mol")).status, 0);
  const Output info = orvale("mol info " + path("acetic.mol"));
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("name: Own structure\n"), std::string::npos);
  EXPECT_NE(info.out.find("elements: C 2 H 4 O 2\n"), std::string::npos);
  // The last column is the hydrogen count: this oxygen carries one hydrogen, the acid's OH.
  EXPECT_NE(info.out.find("   4 O           0      no         1\n"), std::string::npos);

  ASSERT_EQ(orvale("mol edit-script " + script + " " + path("acetic-clip.mol") + " --clipboard").status, 0);
  const std::string clip = readAll(path("acetic-clip.mol"));
  // The clipboard form differs only in its header lines. They are compared up to the counts line
  // for 4 atoms and 3 bonds.
  EXPECT_EQ(clip.substr(0, clip.find("  4  3")), "Own structure\r\n\r\nStructure from Molvane\r\n");
}

TEST_F(MolEditCommand, EveryOperationOfTheScriptLanguage) {
  // Each operation once; the result checked by "mol info".
  const std::string script = write("all.txt",
                                   "atom 100 100\n"          // 1 C
                                   "draw 100 100 200 100\n"  // 2 C at (136,100), bond 1-2
                                   "atom 300 300 O\n"        // 3 O
                                   "bond 2 3\n"
                                   "symbol 3 N\n"
                                   "charge 3 +1\n"
                                   "bondtype 1 2 double\n"
                                   "bondtype 1 2 single\n"
                                   "ring 3 at 1\n"      // cyclopropyl on atom 1: atoms 4-6
                                   "delete atom 6\n"    // atom 6 goes ...
                                   "undo\n"             // ... and comes back
                                   "delete bond 4 5\n"  // the ring opened instead: 1-4-6-5
                                   "move 3 180 60\n"
                                   "translate 5 5\n"
                                   "rotate 90\n"
                                   "scale 1.5\n"
                                   "chain 4 at 3\n"         // butyl on the nitrogen: atoms 7-10
                                   "group nitro at 10\n");  // on the chain's end: atoms 11-13
  ASSERT_EQ(orvale("mol edit-script " + script + " " + path("all.mol")).status, 0);
  const Output info = orvale("mol info " + path("all.mol"));
  ASSERT_EQ(info.status, 0);
  // Nine carbons: 2 + 3 + 4. The secondary ammonium keeps two hydrogens, the
  // nitro nitrogen (+1, four bond orders) none.
  EXPECT_NE(info.out.find("atoms: 13\nbonds: 12\nelements: C 9 H 21 N 2 O 2\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("   3 N          +1      no         2\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  11 N          +1      no         0\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  13 O          -1      no         0\n"), std::string::npos) << info.out;
}

TEST_F(MolEditCommand, ScriptErrorsNameTheLineAndWriteNothing) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"atom 1 1\nfly 3\n", "fly.txt:2: unknown operation \"fly\"\n"},
      {"atom 1 x\n", "fly.txt:1: Y must be a number: \"x\"\n"},
      {"atom 1 1 Xx\n", "fly.txt:1: Unknown atom symbol Xx\n"},
      {"atom 1 1\nbond 1 2\n", "fly.txt:2: No atom 2\n"},
      {"atom 1 1\natom 50 1\nbond 1 2\nbond 2 1\n", "fly.txt:4: Atoms 2 and 1 are bonded already\n"},
      {"ring 2\n", "fly.txt:1: a ring has 3 to 30 atoms\n"},
      {"chain 5 at 3\n", "fly.txt:1: No atom 3\n"},
      {"ring 6\ngroup benzyl\n", "fly.txt:2: unknown group \"benzyl\"\n"},
      {"ring 6\ndelete bond 1 4\n", "fly.txt:2: no bond between atoms 1 and 4\n"},
      {"ring 6\ncharge 1 +4\n", "fly.txt:2: unknown charge \"+4\"\n"},
      {"undo\n", "fly.txt:1: Nothing to undo\n"},
      {"# nothing\n", "fly.txt: No structure to save !\n"},
  };
  for (const Case& c : cases) {
    const std::string script = write("fly.txt", c.script);
    const Output r = orvaleErrors("mol edit-script " + script + " " + path("fly.mol"));
    EXPECT_EQ(r.status, 1) << c.script;
    // path("") ends in a separator, so the message must start with the script's full path. The
    // line number follows it, except when there is no structure at all.
    EXPECT_EQ(r.out, path("") + c.message) << c.script;
    // No failing script may leave an output file.
    EXPECT_FALSE(fs::exists(path("fly.mol"))) << c.script;
  }
  // With no arguments the call is a usage error; --help succeeds and lists the group operation's
  // syntax.
  EXPECT_EQ(orvale("mol edit-script").status, 2);
  const Output help = orvale("mol edit-script --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("  group NAME [PLACE]"), std::string::npos);
}

TEST_F(MolEditCommand, DrawnFragmentsFindTheLigandsThatContainThem) {
  // Benzene (a phenyl group; an atom added and taken back) and pyridine (a
  // six-ring with one nitrogen), searched with any bond type in the demo
  // ligands. Six carbons in a ring: the benzene rings, the central ring of
  // phenanthroline, the benzo ring of 8-hydroxyquinoline and the cyclohexane
  // ring of CDTA.
  const std::string benzene = write("benzene.txt", "group phenyl\natom 500 300 N\nundo\n");
  ASSERT_EQ(orvale("mol edit-script " + benzene + " " + path("benzene.mol")).status, 0);
  Output found = orvale("mol search " + path("benzene.mol") + " --db " + (start_ / "db").string());
  ASSERT_EQ(found.status, 0);
  for (const char* name : {"CDTA", "phen", "8-HQ", "Benz", "Sal", "SSal", "PhOH", "Cat", "Tiron", "PPh3", "PAR"})
    EXPECT_NE(found.out.find(std::string("  ") + name + "\n"), std::string::npos) << name;
  // The database built in setup holds 61 ligands. The search must report that exactly 11 of them
  // match.
  EXPECT_NE(found.out.find("11 of 61 ligands match"), std::string::npos) << found.out;

  // A six-ring whose atom 1 becomes nitrogen gives pyridine.
  const std::string pyridine = write("pyridine.txt", "ring 6\nsymbol 1 N\n");
  ASSERT_EQ(orvale("mol edit-script " + pyridine + " " + path("pyridine.mol")).status, 0);
  found = orvale("mol search " + path("pyridine.mol") + " --db " + (start_ / "db").string());
  ASSERT_EQ(found.status, 0);
  for (const char* name : {"py", "bipy", "phen", "Pic", "8-HQ", "PAR"})
    EXPECT_NE(found.out.find(std::string("  ") + name + "\n"), std::string::npos) << name;
  EXPECT_NE(found.out.find("6 of 61 ligands match"), std::string::npos) << found.out;
}
