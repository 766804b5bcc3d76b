// The ligand page searching by structure, end to end on the demo database:
// a structure chosen in the class/structure window, "Search" with the
// class-only search, the Yes/No/Cancel question on a filled list, and the
// structure screen giving the same hits as reading every structure (also on
// a synthetic database).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LigandTestDatabase.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/StructureSearch.h"

namespace fs = std::filesystem;
namespace mk = talvex::demodb;
using namespace talvex;
using namespace talvex::spec;
using chemcore::BondTypeMatching;

namespace {

// A database of a data set with its ligand index files and structure screen.
using OpenDatabase = LigandTestDatabase;

OpenDatabase& demoDatabase() {
  static OpenDatabase d(testsupport::demoData(), "demo");
  return d;
}

// The records whose structure contains the query, the whole table read.
std::vector<std::int32_t> hits(OpenDatabase& d, chemcore::SdfMol& mol, BondTypeMatching bonds, bool withScreen,
                               std::int64_t* screenedOut = nullptr) {
  DatabaseStructureTest test(mol, bonds, withScreen ? &d.screen : nullptr);
  std::vector<std::int32_t> found;
  xbase::Table& t = d.database.ligands;
  t.selectOrder(0);
  for (t.first(); !t.eof(); t.skip())
    if (test.LigandMatches(d.database)) found.push_back(t.recNo());
  EXPECT_EQ(test.screenUsed(), withScreen);
  if (screenedOut) *screenedOut += test.screenedOut();
  return found;
}

class StructureSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testsupport::freshTestFolder("orvale-strucsearch").string() + "/";
    templates = folder + "templates.sdf";
    std::string error;
    ASSERT_TRUE(writeTemplatesFile(templates, error)) << error;
  }
  void TearDown() override { fs::remove_all(folder); }

  // The window: a pre-drawn structure chosen, the window closed.
  void choose(int preDrawn, bool exact = false) {
    ASSERT_TRUE(SearchButtonClick(page, *mol, preDrawn, templates, dialogs));
    page.classStructure.exactBondTypeChosen = exact;
    classStructureFormClose(page, *mol, true, dialogs);
  }
  LigandSearchResult search() {
    DatabaseStructureTest test(*mol, page.classStructure.bondTypeMatching, &demoDatabase().screen);
    return LigDoNewClick(s, demoDatabase().database, page, dialogs, {&test});
  }

  std::string folder, templates;
  Specifications s;
  LigandPage page;
  std::unique_ptr<chemcore::SdfMol> mol = std::make_unique<chemcore::SdfMol>();
  platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(StructureSearchTest, AStructureAloneFillsTheList) {
  // Amino acid (N-C-C(=O)-O): the amino acids, glycylglycine, the
  // complexones and picolinic acid (ring N next to the carboxylated carbon).
  choose(4);
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_EQ(s.ligands.entries(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25}));
  EXPECT_EQ(s.ligands.summaryText, "List contains 15 ligands for  struc : Amino acid");
  EXPECT_TRUE(dialogs.asked.empty()) << "an empty list is filled without asking";

  // Salicylic: salicylic and sulfosalicylic acid.
  s.resetAll();
  choose(3);
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_EQ(s.ligands.entries(), (std::vector<std::int32_t>{37, 38}));
  EXPECT_EQ(s.ligands.summaryText, "List contains 2 ligands for  struc : Salicylic");
}

TEST_F(StructureSearchTest, AFilledListIsAddedToFilteredOrLeft) {
  choose(4);
  struct Case {
    platform::Answer answer;
    LigandSearchResult result;
    std::vector<std::int32_t> records;
    std::string memo;
  } cases[] = {
      {platform::Answer::No,
       LigandSearchResult::Searched,
       {1, 25},
       "List contains 2 ligands for  by hand  AND   struc : Amino acid (removed 2)"},
      {platform::Answer::Cancel, LigandSearchResult::Cancelled, {1, 21, 25, 32}, "before"},
      {platform::Answer::Yes,
       LigandSearchResult::Searched,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 25, 32},
       "List contains 17 ligands for  by hand  struc : Amino acid"},
  };
  for (const Case& c : cases) {
    s.resetAll();
    for (int r : {1, 21, 25, 32}) ASSERT_TRUE(addLigandRecord(s, demoDatabase().database, r, dialogs));
    s.ligands.SpecText = "  by hand";
    s.ligands.summaryText = "before";
    dialogs.asked.clear();
    dialogs.answerNo();  // keep the list
    dialogs.answer(c.answer);
    EXPECT_EQ(search(), c.result);
    EXPECT_EQ(dialogs.asked,
              (std::vector<std::string>{"Clear ligand list ? Confirm by clicking Yes now ...", kAddClassQuestion}));
    EXPECT_EQ(s.ligands.entries(), c.records);
    EXPECT_EQ(s.ligands.summaryText, c.memo);
  }

  // Filtering out every listed ligand.
  s.resetAll();
  for (int r : {21, 32}) ASSERT_TRUE(addLigandRecord(s, demoDatabase().database, r, dialogs));
  dialogs.shown.clear();
  dialogs.answerNo(2);
  EXPECT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_TRUE(s.ligands.empty());
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"The ligand list is now empty - your chosen ligands were not "
                                                    "in  struc : Amino acid"});
}

TEST_F(StructureSearchTest, AStructureFiltersAFormulaSearch) {
  // Imidazole: histidine, imidazole itself and the five-ring of ATP's
  // adenine, among the names that hold an "i".
  choose(8);
  page.sName = "i";
  page.matchMethod = MatchMethod::Any;
  ASSERT_EQ(search(), LigandSearchResult::Searched);
  EXPECT_EQ(s.ligands.entries(), (std::vector<std::int32_t>{5, 24, 45}));
}

TEST(StructureScreenSearch, TheSameHitsWithAndWithoutTheScreen) {
  // The demo ligands, the ten pre-drawn structures, and each demo ligand
  // with its last bond removed (chains and two-piece queries), against the
  // demo database and a synthetic one of 1,500 ligands.
  const mk::Dataset& demo = testsupport::demoData();
  OpenDatabase synthetic(mk::syntheticData(7, mk::syntheticSizeFor(15000), demo.ligands), "synthetic");
  for (OpenDatabase* d : {&demoDatabase(), &synthetic}) {
    ASSERT_TRUE(d->screen.load(d->database));
    std::int64_t screenedOut = 0, found = 0;
    const auto compare = [&](chemcore::SdfMol& mol, const std::string& what) {
      for (BondTypeMatching bonds : {BondTypeMatching::Any, BondTypeMatching::Exact}) {
        const auto without = hits(*d, mol, bonds, false);
        EXPECT_EQ(hits(*d, mol, bonds, true, &screenedOut), without) << what;
        found += static_cast<std::int64_t>(without.size());
      }
    };
    auto mol = std::make_unique<chemcore::SdfMol>();
    for (int n = 1; n <= 10; ++n) {
      ASSERT_TRUE(chemcore::ReadSdfText(*mol, "t.sdf", templatesText(), n, chemcore::SdfSource::File).ok);
      compare(*mol, preDrawnStructureNames()[static_cast<std::size_t>(n - 1)]);
    }
    for (const mk::Ligand& l : demo.ligands) {
      if (!l.hasStructure || l.structure.bondLines.empty()) continue;
      for (bool opened : {false, true}) {
        std::vector<std::string> bondLines = l.structure.bondLines;
        if (opened) bondLines.pop_back();
        std::string text = l.key + "\n\n\n";
        char counts[64];
        std::snprintf(counts, sizeof counts, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n",
                      static_cast<int>(l.structure.atomLines.size()), static_cast<int>(bondLines.size()));
        text += counts;
        for (const auto& a : l.structure.atomLines) text += a + "\n";
        for (const auto& b : bondLines) text += b + "\n";
        text += "M  END\n";
        ASSERT_TRUE(chemcore::ReadSdfText(*mol, "q.mol", text, 1, chemcore::SdfSource::File).ok) << l.key;
        compare(*mol, l.key + (opened ? " opened" : ""));
      }
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(screenedOut, 0) << "the screen passes over ligands";
  }
}

TEST(StructureScreenSearch, AScreenThatDoesNotFitIsNotUsed) {
  OpenDatabase d(mk::firstLigands(testsupport::demoData(), 20), "stale");
  auto mol = std::make_unique<chemcore::SdfMol>();
  ASSERT_TRUE(chemcore::ReadSdfText(*mol, "t.sdf", templatesText(), 4, chemcore::SdfSource::File).ok);
  const auto expected = std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(hits(d, *mol, BondTypeMatching::Any, true), expected);
  // Cut short: damaged.
  const fs::path file = d.folder / "LigScreen.nsx";
  fs::resize_file(file, fs::file_size(file) - 1);
  DatabaseStructureTest test(*mol, BondTypeMatching::Any, &d.screen);
  std::vector<std::int32_t> found;
  xbase::Table& t = d.database.ligands;
  for (t.first(); !t.eof(); t.skip())
    if (test.LigandMatches(d.database)) found.push_back(t.recNo());
  EXPECT_FALSE(test.screenUsed());
  EXPECT_EQ(found, expected);
  // Gone (a reindex deleted it).
  fs::remove(file);
  EXPECT_EQ(hits(d, *mol, BondTypeMatching::Any, false), expected);
  EXPECT_FALSE(d.screen.refresh(d.database));
}
