// The seed corpora of the structure-format fuzz targets (fuzz_smiles,
// fuzz_inchi, fuzz_v3000): the kinds of text these tests read — structures
// that read, and texts once fatal to the libraries below — each written as
// one file, and each read here first, so that every seed is known to come
// back with a structure or a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chemformats/ReadStructure.h"

namespace fs = std::filesystem;

namespace {

// Each entry becomes one seed file, numbered by its position, so "OC(=O)CN glycine" becomes
// smiles/seed-1. The list mixes texts that read with texts such as the unclosed ring "C1CC", the
// stray parenthesis "CC)C" and "[Xx]". The test accepts either outcome, so nothing here fixes
// which ones read.
const std::vector<std::string> kSmiles = {
    "OC(=O)CN glycine",
    "[NH3+]CC(=O)[O-]",
    "c1ccccc1",
    "[H]OC([H])([H])[H]",
    "[CH3]",
    "[Cu+2].CC(=O)[O-].CC(=O)[O-]",
    "[O-]S(=O)(=O)[O-]",
    "C[13CH3]",
    "N[C@@H](C)C(=O)O",
    "OC(=O)/C=C\\C(=O)O",
    "OC(=O)C=CC(=O)O",
    "C[C@H](N)C=CC",
    "F[B-](F)(F)F",
    "OCCN1CCN(CCS(=O)(=O)O)CC1",
    "OCC(N)(CO)CO",
    "[Mn+2].[Cl-].[Cl-]",
    "C1CC",
    "CC)C",
    "[Xx]",
    "C1=CC=CC=C1C(=O)O |$;;;;;;;;$|",
    "[CH3][CH2][CH2][CH2][CH2][CH2][CH2][CH3] octane written atom by atom",
};

// Besides standard InChIs, the seeds include a malformed formula layer, an out-of-range proton
// count, a bare InChIKey and a string holding only a proton layer; each still needs an ok result
// or a message.
const std::vector<std::string> kInchi = {
    "InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)",
    "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m1/s1",
    "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)/b2-1+",
    "InChI=1S/C4H4O4/c5-3(6)1-2-4(7)8/h1-2H,(H,5,6)(H,7,8)",
    "InChI=1S/Cu/q+2",
    "InChI=1S/2ClH.Cu/h2*1H;/q;;+2/p-2",
    "InChI=1S/ClHO4/c2-1(3,4)5/h(H,2,3,4,5)/p-1",
    "InChI=1S/NO3/c2-1(3)4/q-1",
    "InChI=1S/BF4/c2-1(3,4)5/q-1",
    "InChI=1S/F6P/c1-7(2,3,4,5)6/q-1",
    "InChI=1S/C2H6D/c1-2/h1-2H3/i1D",
    "InChI=1S/2Cl.2",
    "InChI=1S/2ClH.Cu/h2*1H;/q;;+2/p-44444",
    "InChIKey=DHMQDGOQFOQNFH-UHFFFAOYSA-N",
    "InChI=1S/p+1",
};

// Wraps the given blocks in a minimal V3000 record, with extra (such as an SGROUP or COLLECTION
// block) placed before END CTAB. The COUNTS line is written from atomCount and bondCount as given
// and never checked against the blocks, which lets a seed claim 5000 atoms while holding four.
// Every line in atoms, bonds and extra must end in a newline.
std::string v3000(const std::string& atoms, const std::string& bonds, int atomCount, int bondCount,
                  const std::string& extra = "") {
  return "seed\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS " +
         std::to_string(atomCount) + " " + std::to_string(bondCount) + " 0 0 0\nM  V30 BEGIN ATOM\n" + atoms +
         "M  V30 END ATOM\nM  V30 BEGIN BOND\n" + bonds + "M  V30 END BOND\n" + extra + "M  V30 END CTAB\nM  END\n";
}

std::vector<std::string> v3000Seeds() {
  // Atom 2 carries MASS=13. Atom 5's record ends in a hyphen, which in V3000 continues it onto the
  // next line, so CHG=-1 belongs to atom 5.
  const std::string glycinateAtoms =
      "M  V30 1 N -2.08 0 0 0\nM  V30 2 C -0.78 -0.75 0 0 MASS=13\nM  V30 3 C 0.52 0 0 0\n"
      "M  V30 4 O 0.52 1.5 0 0\nM  V30 5 O 1.82 -0.75 0 0 -\nM  V30 CHG=-1\n";
  const std::string glycinateBonds = "M  V30 1 1 2 1 CFG=1\nM  V30 2 1 2 3\nM  V30 3 2 3 4\nM  V30 4 1 3 5\n";
  // Every atom sits at the origin, so the coordinates give no geometry.
  const std::string flatAtoms = "M  V30 1 O 0 0 0 0\nM  V30 2 C 0 0 0 0\nM  V30 3 C 0 0 0 0\nM  V30 4 O 0 0 0 0\n";
  const std::string flatBonds = "M  V30 1 1 1 2\nM  V30 2 2 2 3\nM  V30 3 1 3 4\n";
  // Beyond the two plain records, the seeds add an abbreviation group, a stereo collection, an
  // atom list, a charged radical metal, a counts line claiming 5000 atoms, two records joined by
  // $$$$, and a coordinate written as x.
  return {
      v3000(glycinateAtoms, glycinateBonds, 5, 4),
      v3000(flatAtoms, flatBonds, 4, 3),
      v3000(glycinateAtoms, glycinateBonds, 5, 4,
            "M  V30 BEGIN SGROUP\nM  V30 1 SUP 0 ATOMS=(1 1) LABEL=Gly\nM  V30 END SGROUP\n"),
      v3000(glycinateAtoms, glycinateBonds, 5, 4,
            "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS ATOMS=(1 2)\nM  V30 END COLLECTION\n"),
      v3000("M  V30 1 [N,O] 0 0 0 0\nM  V30 2 C 1 0 0 0\n", "M  V30 1 1 1 2\n", 2, 1),
      v3000("M  V30 1 Mn 0 0 0 0 CHG=2 RAD=2\nM  V30 2 Cl 2 0 0 0 CHG=-1\n", "", 2, 0),
      v3000(flatAtoms, flatBonds, 5000, 3),
      v3000(flatAtoms, flatBonds, 4, 3) + "$$$$\n" + v3000(glycinateAtoms, glycinateBonds, 5, 4),
      v3000("M  V30 1 C 0 0 0 0\nM  V30 2 C x 0 0 0\n", "M  V30 1 1 1 2\n", 2, 1),
  };
}

}  // namespace

TEST(FuzzSeeds, EverySeedReadsToAStructureOrAMessage) {
  const fs::path root = CHEMFORMATS_FUZZ_SEEDS_DIR;
  const struct {
    const char* format;
    std::vector<std::string> texts;
  } corpora[] = {{"smiles", kSmiles}, {"inchi", kInchi}, {"v3000", v3000Seeds()}};
  for (const auto& corpus : corpora) {
    // Creating the folders first lets the writes below succeed in an empty seed directory.
    fs::create_directories(root / corpus.format);
    int n = 0;
    for (const std::string& text : corpus.texts) {
      auto mol = std::make_unique<chemcore::SdfMol>();
      const chemcore::ReadResult r = chemformats::ReadStructureText(*mol, "seed", text);
      // Fails only when a read is refused with an empty message.
      EXPECT_TRUE(r.ok || !r.message.empty()) << corpus.format << ": " << text;
      // The file is written after the read, whatever its result, so every text becomes a seed. ++n
      // numbers the files from 1. Binary mode keeps the newline bytes as built, and the temporary
      // stream replaces any earlier file of that name.
      std::ofstream(root / corpus.format / ("seed-" + std::to_string(++n)), std::ios::binary) << text;
    }
  }
}
