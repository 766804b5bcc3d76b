// "Find Identical Ligands" on the demo database: a structure in any form
// finds the ligand that is its compound, the InChIKey telling the same form
// from another; the index built beside the index files; what is said when
// nothing is chosen, nothing is found or the index is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LigandTestDatabase.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/IdentitySearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
namespace mk = talvex::demodb;
using namespace talvex;
using namespace talvex::spec;

namespace {

// The demo database with its ligand index files and its identity index.
struct DemoDatabase : LigandTestDatabase {
  DemoDatabase() : LigandTestDatabase(testsupport::demoData(), "identity") {}
  // The record of the ligand with this short name.
  std::int32_t record(const char* shortName) {
    xbase::Table& t = database.ligands;
    for (std::int32_t r = 1; r <= t.recordCount(); ++r)
      if (t.go(r) && std::string(textkit::trimBlanks(t.field("SH_NAME"))) == shortName) return r;
    return 0;
  }
};

DemoDatabase& demo() {
  static DemoDatabase d;
  return d;
}

class IdentitySearchTest : public ::testing::Test {
 protected:
  IdentitySearchResult lookFor(const std::string& text) {
    page = LigandPage{};
    specs.ligands.clear();
    EXPECT_TRUE(chooseStructureText(page, *mol, text, dialogs)) << text;
    dialogs.shown.clear();
    return IdenticalBitBtnClick(specs, demo().database, index, page, *mol, dialogs);
  }
  Specifications specs;
  db::LigandIdentity index;
  LigandPage page;
  std::unique_ptr<chemcore::SdfMol> mol = std::make_unique<chemcore::SdfMol>();
  platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(IdentitySearchTest, AStructureInAnyFormFindsItsLigand) {
  const std::int32_t gly = demo().record("Gly");
  const std::int32_t ala = demo().record("Ala");
  ASSERT_GT(gly, 0);
  ASSERT_GT(ala, 0);
  struct Case {
    const char* text;
    std::int32_t record;
    bool sameInchiKey;
    const char* message;
  } cases[] = {
      {"OC(=O)CN", gly, true, "1 ligand of the database is this compound, with the same InChIKey"},
      {"[NH3+]CC([O-])=O", gly, true, "1 ligand of the database is this compound, with the same InChIKey"},
      {"NCC(=O)[O-]", gly, false,
       "1 ligand of the database is this compound, in another form (charge, isotopes or stereo differ)"},
      {"InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)", gly, true,
       "1 ligand of the database is this compound, with the same InChIKey"},
      // The demo's alanine is drawn without its stereocentre.
      {"C[C@H](N)C(O)=O", ala, false,
       "1 ligand of the database is this compound, in another form (charge, isotopes or stereo differ)"},
  };
  for (const Case& c : cases) {
    const IdentitySearchResult r = lookFor(c.text);
    EXPECT_EQ(r.outcome, IdentityOutcome::Found) << c.text;
    ASSERT_EQ(r.ligands.size(), 1u) << c.text;
    EXPECT_EQ(r.ligands[0].record, c.record) << c.text;
    EXPECT_EQ(r.ligands[0].sameInchiKey, c.sameInchiKey) << c.text;
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.message}) << c.text;
    ASSERT_EQ(specs.ligands.count(), 1) << c.text;
    EXPECT_EQ(specs.ligands.entries()[0], c.record) << c.text;
    EXPECT_EQ(specs.ligands.summaryText, "List contains 1 ligand for  identical : own structure") << c.text;
  }
}

TEST_F(IdentitySearchTest, NothingFoundNothingChosenNoIndex) {
  IdentitySearchResult r = lookFor("CCCCCCCCCCCCCCCCCCCC");
  EXPECT_EQ(r.outcome, IdentityOutcome::NoneFound);
  EXPECT_EQ(dialogs.shown.front(), kNoIdenticalLigandText);
  EXPECT_EQ(specs.ligands.count(), 0);

  LigandPage nothing;
  dialogs.shown.clear();
  r = IdenticalBitBtnClick(specs, demo().database, index, nothing, *mol, dialogs);
  EXPECT_EQ(r.outcome, IdentityOutcome::NoStructure);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNoStructureChosenText});

  const fs::path file = demo().folder / db::kLigandIdentityFile;
  const fs::path kept = demo().folder / "kept.bin";
  fs::rename(file, kept);
  r = lookFor("OC(=O)CN");
  EXPECT_EQ(r.outcome, IdentityOutcome::NoIndex);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNoIdentityIndexText});
  fs::rename(kept, file);
  EXPECT_EQ(lookFor("OC(=O)CN").outcome, IdentityOutcome::Found);
}

// Five records of glycine: the list already holds the last, the third is cited
// by no experiment, the fourth is deleted. The message counts what the list
// took and says why it did not take the others.
TEST_F(IdentitySearchTest, TheMessageCountsWhatTheListTook) {
  const mk::Dataset& all = testsupport::demoData();
  mk::Dataset d;
  d.metals = all.metals;
  d.references.push_back({"2001", "ABa", "J. Test Chem., 1, 1", {"Author A."}});
  const auto gly =
      std::find_if(all.ligands.begin(), all.ligands.end(), [](const mk::Ligand& l) { return l.shortName == "Gly"; });
  ASSERT_NE(gly, all.ligands.end());
  for (int i = 1; i <= 5; ++i) {
    mk::Ligand l = *gly;
    l.key = "gly" + std::to_string(i);
    l.oldLigId = std::to_string(1000 + i);
    d.ligands.push_back(l);
    if (i != 3) d.experiments.push_back(testsupport::testExperiment(i, 2, "2001", "ABa", "3.5"));
  }
  LigandTestDatabase glycines(d, "identity-five", {4});
  ASSERT_TRUE(addLigandRecord(specs, glycines.database, 5, dialogs));
  ASSERT_TRUE(chooseStructureText(page, *mol, "OC(=O)CN", dialogs));
  dialogs.shown.clear();
  const IdentitySearchResult r = IdenticalBitBtnClick(specs, glycines.database, index, page, *mol, dialogs);
  EXPECT_EQ(r.outcome, IdentityOutcome::Found);
  EXPECT_EQ(r.ligands.size(), 5u);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front(),
            "5 ligands of the database are this compound, all with the same InChIKey; 2 added to the list (1 already "
            "in it, 1 deleted, 1 cited by no experiment)");
  EXPECT_EQ(specs.ligands.entries(), (std::vector<std::int32_t>{1, 2, 5}));

  // Again: all of them are where they were.
  dialogs.shown.clear();
  static_cast<void>(IdenticalBitBtnClick(specs, glycines.database, index, page, *mol, dialogs));
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front(),
            "5 ligands of the database are this compound, all with the same InChIKey; none added to the list (3 "
            "already in it, 1 deleted, 1 cited by no experiment)");
}

// The index holds every ligand record; a record order that is not by key is
// damage, and the file is not used.
TEST_F(IdentitySearchTest, TheIndexFitsItsTableOnly) {
  ASSERT_TRUE(index.load(demo().database));
  EXPECT_TRUE(db::ligandIdentityCurrent(demo().database));
  const fs::path file = demo().folder / db::kLigandIdentityFile;
  EXPECT_EQ(fs::file_size(file), 64u + 12u * static_cast<std::uintmax_t>(demo().database.ligands.recordCount()));
  // Glycine's entry moved to the front breaks the order.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string original = bytes;
  std::swap_ranges(bytes.begin() + 64, bytes.begin() + 76, bytes.end() - 12);
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_FALSE(index.load(demo().database));
  std::ofstream(file, std::ios::binary) << original;
  EXPECT_TRUE(index.load(demo().database));
}

// The details box of a ligand with a structure names it as databases do.
TEST_F(IdentitySearchTest, DetailsShowTheIdentifiers) {
  const std::string text = ligandDetailsText(demo().database, demo().record("Gly"), StructureNote::Suppressed);
  EXPECT_NE(text.find("(ligand number 1001 in database)\r\n"
                      "SMILES: NCC(=O)O\r\n"
                      "InChI: InChI=1S/C2H5NO2/c3-1-2(4)5/h1,3H2,(H,4,5)\r\n"
                      "InChIKey: DHMQDGOQFOQNFH-UHFFFAOYSA-N\r\n\r\n"
                      "Structures suppressed"),
            std::string::npos)
      << text;
  EXPECT_EQ(ligandIdentifiers(demo().database, demo().record("Gly")).inchiKey, "DHMQDGOQFOQNFH-UHFFFAOYSA-N");
}
