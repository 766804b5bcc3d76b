// Molfiles as RDKit writes them today: 125 molecules of Debian's rdkit-data
// SD files, written at test time by make_rdkit_molfiles.py as V2000 (charges
// only in "M  CHG" lines) and as V3000, are read with the atoms, charges,
// isotopes and bonds RDKit sees in them; the same molecules as SMILES give the
// same sub-structure search results as their molfiles.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MolText.h"
#include "chemcore/MolfileProperties.h"
#include "chemcore/Substructure.h"
#include "chemformats/ReadStructure.h"

using namespace chemcore::testing;
namespace fs = std::filesystem;

namespace {

// The interpreter that both checks for RDKit and runs the generator script; rdkitAvailable
// requires this path to exist.
constexpr const char* kPython = "/usr/bin/python3";
// The test requires this SD file to exist and is skipped when it does not.
constexpr const char* kRdkitData = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";

// True only when both paths exist and `python3 -c 'import rdkit'` exits with status 0. std::system
// returns the shell's status, so a failed import or a missing shell both count as unavailable. The
// import's error text is sent to /dev/null so that a skip prints nothing more.
bool rdkitAvailable() {
  return fs::exists(kPython) && fs::exists(kRdkitData) &&
         std::system((std::string(kPython) + " -c 'import rdkit' 2>/dev/null").c_str()) == 0;
}

// What RDKit sees, in the form the structure record holds it.
std::string atomsOf(const chemcore::Structure& s) {
  std::string r;
  // Atoms are numbered from 1 up to and including s.A, and index 0 is never read. Each atom
  // becomes one space-separated SYMBOL:CHARGE:ISOTOPE word, with the charge field as the structure
  // holds it, so it is compared with the charge code that expectedAtoms computes.
  for (int i = 1; i <= s.A; ++i) {
    const chemcore::StructureAtom& a = s.atoms[static_cast<std::size_t>(i)];
    r += (i > 1 ? " " : "") + a.symbol + ":" + std::to_string(a.charge) + ":" + std::to_string(a.isotope);
  }
  return r;
}

// Bonds are also numbered from 1. Each becomes "FIRST-SECOND:TYPE" and is compared verbatim with
// the third column of expected.tsv, so the reader must keep the file's atom and bond order.
std::string bondsOf(const chemcore::Structure& s) {
  std::string r;
  for (int j = 1; j <= s.B; ++j) {
    const chemcore::StructureBond& b = s.bonds[static_cast<std::size_t>(j)];
    r += (j > 1 ? " " : "") + std::to_string(b.first) + "-" + std::to_string(b.second) + ":" + std::to_string(b.type);
  }
  return r;
}

// The expected atoms "SYMBOL:CHARGE:RADICALS:ISOTOPE" as "SYMBOL:CODE:ISOTOPE".
std::string expectedAtoms(const std::string& rdkitAtoms) {
  // Each word is split on ':'. Only the exact text "1" in the third field sets the radical flag.
  // For example, "N:1:0:15" gives charge 1 with no radical, then "N:<chargeCodeOf>:15", which
  // drops the radical field.
  std::istringstream in(rdkitAtoms);
  std::string word, r;
  while (in >> word) {
    std::vector<std::string> f;
    std::istringstream parts(word);
    for (std::string p; std::getline(parts, p, ':');) f.push_back(p);
    chemcore::AtomProperties p;
    p.charge = std::stoi(f[1]);
    p.radical = f[2] == "1";
    r += (r.empty() ? "" : " ") + f[0] + ":" + std::to_string(chemcore::chargeCodeOf(p)) + ":" + f[3];
  }
  return r;
}

// Makes the comparison independent of atom order: "O:0:0 C:0:0" becomes "C:0:0 O:0:0 ". Both sides
// end with the same trailing space, so that space never decides the result.
std::string sortedWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  std::string r;
  for (const auto& w : words) r += w + " ";
  return r;
}

// Small queries over the elements of the molecules, connectivity only.
std::vector<std::unique_ptr<chemcore::SdfMol>> queries() {
  // Ten queries, each read through the same reader as the targets. A failed read is only an
  // EXPECT, so the list still holds all ten and each hits() word keeps ten letters.
  const std::vector<std::string> texts = {
      molfile("carboxyl", {atom("C"), atom("O"), atom("O")}, {bond(1, 2, 2), bond(1, 3)}),
      molfile("C-N", {atom("C"), atom("N")}, {bond(1, 2)}),
      molfile("ring", {atom("C"), atom("C"), atom("C"), atom("C"), atom("C"), atom("C")},
              {bond(1, 2), bond(2, 3), bond(3, 4), bond(4, 5), bond(5, 6), bond(6, 1)}),
      molfile("ether", {atom("C"), atom("O"), atom("C")}, {bond(1, 2), bond(2, 3)}),
      molfile("N-C-C-O", {atom("N"), atom("C"), atom("C"), atom("O")}, {bond(1, 2), bond(2, 3), bond(3, 4)}),
      molfile("C-S", {atom("C"), atom("S")}, {bond(1, 2)}),
      molfile("C-Cl", {atom("C"), atom("Cl")}, {bond(1, 2)}),
      molfile("nitro", {atom("O"), atom("N"), atom("O")}, {bond(1, 2), bond(2, 3)}),
      molfile("azole", {atom("N"), atom("C"), atom("C"), atom("C"), atom("C")},
              {bond(1, 2), bond(2, 3), bond(3, 4), bond(4, 5), bond(5, 1)}),
      molfile("branch", {atom("C"), atom("C"), atom("C"), atom("C")}, {bond(1, 2), bond(1, 3), bond(1, 4)}),
  };
  std::vector<std::unique_ptr<chemcore::SdfMol>> out;
  for (const std::string& t : texts) {
    auto q = std::make_unique<chemcore::SdfMol>();
    EXPECT_TRUE(chemformats::ReadStructureText(*q, "query", t).ok);
    out.push_back(std::move(q));
  }
  return out;
}

// Which queries the structure contains, as a word of Y and N.
std::string hits(const chemcore::Structure& s, const std::vector<std::unique_ptr<chemcore::SdfMol>>& qs) {
  // When the target's connection table cannot be built, the whole word is "too large". The SMILES
  // reading must then give the same word.
  chemcore::ConnectionTable target;
  if (!chemcore::BuildQueryConnectionTable(s, target)) return "too large";
  // One workspace serves every query of this target.
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  std::string r;
  // Bond types are ignored (Any), so molfile and SMILES readings that differ only in bond types
  // give the same letters. Letter i belongs to query i in queries() order; for example, a leading
  // 'Y' means the carboxyl query matched.
  for (const auto& q : qs)
    r += chemcore::SubstructureMatch(q->QueryConnectionTable, target, chemcore::BondTypeMatching::Any, *work) ==
                 chemcore::SubstructureResult::Yes
             ? 'Y'
             : 'N';
  return r;
}

}  // namespace

TEST(RdkitMolfiles, V2000AndV3000ReadAsRdkitSeesThemAndSmilesSearchesAlike) {
  if (!rdkitAvailable()) GTEST_SKIP() << "RDKit for /usr/bin/python3 or rdkit-data is not installed";
  // The process id keeps concurrent runs from writing into the same folder.
  const fs::path dir = fs::temp_directory_path() / ("chemformats-rdkit-" + std::to_string(::getpid()));
  const std::string command =
      std::string(kPython) + " " + CHEMFORMATS_TESTS_DIR "/make_rdkit_molfiles.py " + dir.string() + " > /dev/null";
  // Any nonzero exit of the generator fails the test at once. Its output is discarded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream expected(dir / "expected.tsv");
  ASSERT_TRUE(expected);
  const auto qs = queries();
  auto mol = std::make_unique<chemcore::SdfMol>();
  auto fromSmiles = std::make_unique<chemcore::SdfMol>();
  int molecules = 0, charged = 0, searchHits = 0;
  // Each row is number, atoms and bonds, separated by tabs; any later columns are ignored.
  for (std::string row; std::getline(expected, row);) {
    std::istringstream f(row);
    std::string number, atoms, bonds;
    std::getline(f, number, '\t');
    std::getline(f, atoms, '\t');
    std::getline(f, bonds, '\t');
    char name[16];
    // The number is zero-padded to three digits, for example "7" to "007", which gives
    // 007.v2000.mol and 007.v3000.mol.
    std::snprintf(name, sizeof name, "%03d", std::stoi(number));
    for (const char* version : {".v2000.mol", ".v3000.mol"}) {
      const std::string path = (dir / (std::string(name) + version)).string();
      // The same SdfMol is reused for every file, and record 1 is read from each.
      const chemcore::ReadResult r = chemformats::ReadStructure(*mol, path, 1);
      ASSERT_TRUE(r.ok) << path << ": " << r.message;
      EXPECT_EQ(atomsOf(mol->CurrentStructure), expectedAtoms(atoms)) << path;
      EXPECT_EQ(bondsOf(mol->CurrentStructure), bonds) << path;
    }
    // The SMILES file is read at the record equal to the row's number, so its lines must follow
    // the same numbering as expected.tsv.
    const chemcore::ReadResult r =
        chemformats::ReadStructure(*fromSmiles, (dir / "molecules.smi").string(), std::stoi(number));
    ASSERT_TRUE(r.ok) << name << ": " << r.message;
    // The SMILES numbers the atoms its own way: the same atoms all the same.
    EXPECT_EQ(sortedWords(atomsOf(fromSmiles->CurrentStructure)), sortedWords(expectedAtoms(atoms))) << name;
    // After the inner loop, mol holds the V3000 reading, since it is the last of the two versions
    // read.
    const std::string molfileHits = hits(mol->CurrentStructure, qs);
    EXPECT_EQ(hits(fromSmiles->CurrentStructure, qs), molfileHits) << name;
    searchHits += static_cast<int>(std::count(molfileHits.begin(), molfileHits.end(), 'Y'));
    // The isotope is the last field and has no ':' after it, so ":3:" and ":5:" can only match the
    // charge-code field. Any atom with code 3 or 5 counts the molecule once.
    if (expectedAtoms(atoms).find(":3:") != std::string::npos || expectedAtoms(atoms).find(":5:") != std::string::npos)
      ++charged;
    ++molecules;
  }
  // Exactly 125 rows must have been read from expected.tsv.
  EXPECT_EQ(molecules, 125);
  EXPECT_GE(charged, 20);      // the molfiles hold charges in "M  CHG" lines
  EXPECT_GE(searchHits, 125);  // the queries find something to compare
  // The error_code overload keeps a failed removal from throwing.
  std::error_code ec;
  fs::remove_all(dir, ec);
}
