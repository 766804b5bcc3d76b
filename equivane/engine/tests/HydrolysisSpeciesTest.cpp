// A metal's hydrolysis taken from Spana data files into a speciation problem:
// which species are taken, how they map onto the problem's metal and
// hydrogen, the water constant, the limits, and the metals a folder offers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "equivane/HydrolysisSpecies.h"
#include "equivane/SpeciationProblem.h"

namespace fs = std::filesystem;

namespace equivane {
namespace {

// Copper with ammonia: hydroxo complexes and solids of Cu, an ammine complex
// (not hydrolysis), NH4+ (no metal), a mixed hydroxo-ammine complex (not
// only Cu and H+) and OH-.
const char* const kCopperAmmonia =
    " 3, 6, 2, 0,\r\n"
    "H+\r\n"
    "Cu 2+\r\n"
    "NH3\r\n"
    "Cu(OH) +     , -7.64  -1  1  0\r\n"
    "Cu2(OH)2 2+  , -10.55 -2  2  0\r\n"
    "Cu(NH3) 2+   ,  4.04   0  1  1\r\n"
    "NH4 +        ,  9.24   1  0  1\r\n"
    "Cu(OH)NH3 +  , -3.0   -1  1  1\r\n"
    "OH -         , -13.99 -1  0  0\r\n"
    "CuO (s)      , -7.63  -2  1  0\r\n"
    "Cu(OH)2 (s)  , -8.68  -2  1  0\r\n"
    "Cu 2+, H+,\r\n"
    "LAV, 0 -14\r\n"
    "T, 1.0E-3\r\n"
    "T, 1.0E-2\r\n"
    "Cu ammonia\r\n";

SpanaSystem read(const std::string& text) {
  SpanaSystem s;
  const SpanaOutcome r = readSpanaText(text, "t.dat", s);
  EXPECT_TRUE(r.ok) << r.message;
  return s;
}

// A problem "Cu++" (1 mmol/L), "gly" and hydrogen with CuL and HL.
SpeciationProblem copperGlycine() {
  // Starts from newProblem and adds one reactant, so the problem holds "Cu++", "gly" and hydrogen
  // (three reactants, as the first test asserts). Constant 1 exists before any addConstant, so
  // newProblem already provides one.
  SpeciationProblem p = newProblem();
  EXPECT_EQ(addReactant(p), "");
  p.reactants[1].name = "Cu++";
  p.reactants[2].name = "gly";
  p.reactants[2].totalMmol = 2.0;
  p.constants[1].lgText = "8.15";
  // Coefficient slot 0 is not read: constantRows reads slots 1..n. So {0, 1, 1, 0} is one Cu++,
  // one gly and no hydrogen (CuL), and {0, 0, 1, 1} below is HL.
  p.constants[1].coefficients = Coefficients{0, 1, 1, 0};
  EXPECT_EQ(addConstant(p), "");
  p.constants[2].lgText = "9.57";
  p.constants[2].coefficients = Coefficients{0, 0, 1, 1};
  // Turns the lg texts into numbers; an empty string means every text parsed.
  EXPECT_EQ(establishValues(p), "");
  return p;
}

// Compares the lg as text, so "-14" and "-14.0" count as different rows.
struct Row {
  std::string lg;
  std::vector<int> coefficients;  // reactants 1..n
};
std::vector<Row> constantRows(const SpeciationProblem& p) {
  std::vector<Row> rows;
  for (int j = 1; j <= p.nSpec; ++j) {
    Row r{p.constants[j].lgText, {}};
    for (int k = 1; k <= p.n; ++k) r.coefficients.push_back(p.constants[j].coefficients[k]);
    rows.push_back(r);
  }
  return rows;
}
std::vector<Row> solidRows(const SpeciationProblem& p) {
  std::vector<Row> rows;
  for (int s = 1; s <= p.nSP; ++s) {
    Row r{p.solubilityProducts[s].lgText, {}};
    for (int k = 1; k <= p.n; ++k) r.coefficients.push_back(p.solubilityProducts[s].coefficients[k]);
    rows.push_back(r);
  }
  return rows;
}
// EXPECT_EQ on vectors of Row needs this operator. PrintTo, found in the same namespace, makes a
// mismatch print as "lg: coefficients" instead of raw bytes.
bool operator==(const Row& a, const Row& b) { return a.lg == b.lg && a.coefficients == b.coefficients; }
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.lg << ":";
  for (int c : r.coefficients) *os << " " << c;
}

TEST(HydrolysisSpecies, TheMetalsHydroxoSpeciesMapOntoItsReactantAndHydrogen) {
  SpeciationProblem p = copperGlycine();
  HydrolysisMerge merge;
  // "Cu 2+" is matched to the reactant "Cu++", so no reactant is added. Only species made of Cu
  // and H+ alone are hydrolysis: the ammine, NH4+ and the mixed complex are left out, and OH-
  // becomes the water constant.
  const SpanaOutcome r = addHydrolysisSpecies(p, read(kCopperAmmonia), "t.dat", "Cu 2+", merge);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(merge.metalReactant, 1);
  EXPECT_FALSE(merge.metalAdded);
  EXPECT_EQ(merge.complexes, (std::vector<std::string>{"Cu(OH) +", "Cu2(OH)2 2+"}));
  EXPECT_EQ(merge.solids, (std::vector<std::string>{"CuO (s)", "Cu(OH)2 (s)"}));
  EXPECT_TRUE(merge.waterAdded);
  ASSERT_EQ(p.n, 3);
  // The file's columns (H+, Cu, NH3) are mapped onto the problem's order (Cu++, gly, hydrogen).
  // For example, Cu(OH)+ "-7.64 -1 1 0" becomes {1, 0, -1}, and OH- keeps the file's -13.99.
  EXPECT_EQ(constantRows(p), (std::vector<Row>{{"8.15", {1, 1, 0}},
                                               {"9.57", {0, 1, 1}},
                                               {"-7.64", {1, 0, -1}},
                                               {"-10.55", {2, 0, -2}},
                                               {"-13.99", {0, 0, -1}}}));
  // Solids as solubility products: lg SP = -lg K of the solid's formation;
  // the placeholder product went and solubility is on.
  EXPECT_TRUE(p.solubilityIncluded);
  // CuO (s) "-7.63 -2 1 0" gives lg SP 7.63. Its coefficients are mapped as for complexes, so it
  // becomes {1, 0, -2}.
  EXPECT_EQ(solidRows(p), (std::vector<Row>{{"7.63", {1, 0, -2}}, {"8.68", {1, 0, -2}}}));
  EXPECT_EQ(p.constants[3].formula, "AH-1");
  EXPECT_EQ(p.constants[3].label, 'c');
  EXPECT_EQ(p.solubilityProducts[2].label, 'y');
  // What was there is kept.
  EXPECT_EQ(p.reactants[1].name, "Cu++");
  EXPECT_DOUBLE_EQ(p.reactants[2].totalMmol, 2.0);

  // Taken a second time: nothing new, each species noted, no water twice.
  HydrolysisMerge again;
  // The same file merged again is the duplicate case. The four notes are one for each complex and
  // solid already present, and nothing is counted or added.
  ASSERT_TRUE(addHydrolysisSpecies(p, read(kCopperAmmonia), "t.dat", "Cu 2+", again).ok);
  EXPECT_TRUE(again.complexes.empty());
  EXPECT_TRUE(again.solids.empty());
  EXPECT_FALSE(again.waterAdded);
  EXPECT_EQ(again.notes.size(), 4u);
  EXPECT_EQ(p.nSpec, 5);
  EXPECT_EQ(p.nSP, 2);
}

TEST(HydrolysisSpecies, AMetalTheProblemLacksBecomesAReactantWithTheFilesTotal) {
  // A ligand with its protonation, as a hand-off of protonation constants
  // gives it; the file has no OH-, so the water constant is -14.
  SpeciationProblem p = newProblem();
  p.reactants[1].name = "ligand";
  // The file lists only H+ and Fe 3+ and has no OH- row. Its single total, T 1.0E-6 mol/L, is
  // 0.001 mmol/L.
  const std::string iron =
      " 2, 2, 1, 0,\nH+\nFe 3+\nFe(OH) 2+ , -2.2 -1 1\nFe(OH)4 - , -21.6 -4 1\nFe(OH)3 (s) , -3.5 -3 1\n"
      "Fe 3+, H+,\nLAV, 0 -14\nT, 1.0E-6\nIron(III)\n";
  HydrolysisMerge merge;
  ASSERT_TRUE(addHydrolysisSpecies(p, read(iron), "iron.dat", "Fe 3+", merge).ok);
  EXPECT_TRUE(merge.metalAdded);
  EXPECT_EQ(merge.metalReactant, 2);
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.reactants[2].name, "Fe 3+");
  EXPECT_DOUBLE_EQ(p.reactants[2].totalMmol, 0.001);
  EXPECT_EQ(p.reactants[3].name, "hydrogen");
  // The problem's own constant (lg 7.0, ligand plus hydrogen) gets a 0 for the new reactant.
  // Fe(OH) 2+ "-2.2 -1 1" maps to {0, 1, -1}. With no OH- in the file, the water constant is
  // written as "-14".
  EXPECT_EQ(constantRows(p),
            (std::vector<Row>{{"7.0", {1, 0, 1}}, {"-2.2", {0, 1, -1}}, {"-21.6", {0, 1, -4}}, {"-14", {0, 0, -1}}}));
  EXPECT_EQ(solidRows(p), (std::vector<Row>{{"3.5", {0, 1, -3}}}));
}

TEST(HydrolysisSpecies, WhatTheProblemCannotHoldLeavesItUnchanged) {
  const SpanaSystem system = read(kCopperAmmonia);
  struct Case {
    const char* what;
    std::string metal;
    int constantsBefore;  // constants added to the problem first
    int solidsBefore;
    const char* message;
  };
  // copperGlycine holds 2 constants, so kMaxConstants - 2 more fill all 28 and leave no room for
  // the 2 complexes. kMaxConstants - 4 leaves exactly 2 slots: room for the complexes but not for
  // water. In the solids case the problem holds 2 products, and adding 2 solids would exceed 3.
  const Case cases[] = {
      {"no such metal", "Zn 2+", 0, 0, "t.dat: the file has no metal component 'Zn 2+'"},
      {"hydrogen is no metal", "H+", 0, 0, "t.dat: the file has no metal component 'H+'"},
      {"constants full", "Cu 2+", kMaxConstants - 2, 0,
       "t.dat: the problem cannot hold the hydrolysis of Cu 2+ (at most 28 constants)"},
      {"room for the complexes, not for water", "Cu 2+", kMaxConstants - 4, 0,
       "t.dat: the problem cannot hold the water constant besides the hydrolysis of Cu 2+ (at most 28 constants)"},
      {"solids full", "Cu 2+", 0, 2,
       "t.dat: the problem cannot hold the solids of Cu 2+ (at most 3 solubility products)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = copperGlycine();
    for (int i = 0; i < c.constantsBefore; ++i) {
      ASSERT_EQ(addConstant(p), "");
      // Each added constant has its own gly count (i + 2), so no two constants are alike.
      p.constants[p.nSpec].coefficients = Coefficients{0, 0, i + 2, 1};
    }
    if (c.solidsBefore > 0) {
      // With solubility switched on, product 1 counts as a real solid rather than a placeholder.
      p.solubilityIncluded = true;
      p.solubilityProducts[1].coefficients = Coefficients{0, 0, 1, 0};
      for (int i = 1; i < c.solidsBefore; ++i) {
        ASSERT_EQ(addSolubilityProduct(p), "");
        p.solubilityProducts[p.nSP].coefficients = Coefficients{0, 0, i + 1, 0};
      }
    }
    // Kept so the counts can be compared after the refused merge.
    const SpeciationProblem before = p;
    HydrolysisMerge merge;
    const SpanaOutcome r = addHydrolysisSpecies(p, system, "t.dat", c.metal, merge);
    // On each refusal the message names the file, and the counts and the solubility switch are as
    // before.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(p.nSpec, before.nSpec);
    EXPECT_EQ(p.nSP, before.nSP);
    EXPECT_EQ(p.n, before.n);
    EXPECT_EQ(p.solubilityIncluded, before.solubilityIncluded);
  }
}

TEST(HydrolysisSpecies, MetalIonNamesMatchWhateverTheChargeNotation) {
  struct Case {
    const char* reactant;
    const char* component;
    bool same;
  };
  const Case cases[] = {
      {"Cu 2+", "Cu 2+", true},  {"Cu++", "Cu 2+", true},    {"cu2+", "Cu 2+", true}, {"Cu(2+)", "Cu 2+", true},
      {"Fe+++", "Fe 3+", true},  {"Fe++", "Fe 3+", false},   {"Cu", "Cu 2+", false},  {"Ag+", "Ag 1+", true},
      {"UO2++", "UO2 2+", true}, {"ligand", "Cu 2+", false}, {"", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sameMetalIon(c.reactant, c.component), c.same) << c.reactant << " / " << c.component;
}

TEST(HydrolysisSpecies, AFolderOffersEachMetalOnceByName) {
  // The process id keeps concurrent runs of this test from sharing a folder.
  const fs::path dir = fs::temp_directory_path() / ("hydrolysis-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The ".DAT" name checks that the extension is matched in any case. broken.dat announces a
  // species but ends after H+, so it goes to skipped. notes.txt is neither offered nor reported.
  std::ofstream(dir / "zinc.dat") << " 2, 1, 0, 0,\nH+\nZn 2+\nZn(OH) + , -8.96 -1 1\n";
  std::ofstream(dir / "copper.DAT") << kCopperAmmonia;
  std::ofstream(dir / "boron.dat") << " 2, 1, 0, 0,\nH+\nB(OH)3\nB(OH)4 - , -9.24 -1 1\n";
  std::ofstream(dir / "broken.dat") << " 2, 1, 0, 0,\nH+\n";
  std::ofstream(dir / "notes.txt") << "not a data file\n";
  std::vector<HydrolysisSource> sources;
  std::vector<std::string> skipped;
  const SpanaOutcome r = hydrolysisSources(dir.string(), sources, skipped);
  ASSERT_TRUE(r.ok) << r.message;
  std::vector<std::string> metals;
  for (const HydrolysisSource& s : sources) metals.push_back(s.metal + " in " + fs::path(s.path).filename().string());
  // NH3 forms no hydroxo species; B(OH)3 does (it gives off H+).
  EXPECT_EQ(metals, (std::vector<std::string>{"B(OH)3 in boron.dat", "Cu 2+ in copper.DAT", "Zn 2+ in zinc.dat"}));
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("broken.dat"), std::string::npos) << skipped[0];

  // A single file: its metals, or its message.
  sources.clear();
  ASSERT_TRUE(hydrolysisSources((dir / "zinc.dat").string(), sources, skipped).ok);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].metal, "Zn 2+");
  EXPECT_FALSE(hydrolysisSources((dir / "broken.dat").string(), sources, skipped).ok);
  // The refused file left the list as it was.
  EXPECT_EQ(sources.size(), 1u);
  fs::remove_all(dir);
  // Once the folder is removed, asking for it is an error.
  EXPECT_FALSE(hydrolysisSources(dir.string(), sources, skipped).ok);
}

}  // namespace
}  // namespace equivane
