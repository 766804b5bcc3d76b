// A ligand's structure read from the ligand table through the table engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MolText.h"
#include "talvex/db/LigandStructure.h"
#include "xbase/Table.h"

using namespace chemcore;
using namespace chemcore::testing;
using talvex::db::LigandTableFields;

// The structure fields read through the table engine.
TEST(LigandTableFields, LoadsAndSearchesTheLigandTable) {
  namespace fs = std::filesystem;
  // Uses one folder per process, so parallel runs do not share the table file.
  const fs::path dir = fs::temp_directory_path() / ("chemcore-ligands-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "Ligef32fs.dbf").string();
  {
    xbase::TableCreator c(path, 5);
    ASSERT_TRUE(c.addField("CLASS", 'C', 2));
    ASSERT_TRUE(c.addField("OLDLIGID", 'C', 6));
    ASSERT_TRUE(c.addField("ATOMS", 'N', 3));
    ASSERT_TRUE(c.addField("BONDS", 'N', 3));
    // This is the structure memo; rows without atoms leave it blank.
    ASSERT_TRUE(c.addField("STRUC", 'M', 10));
    // finish returns 0 on failure, with the reason in lastError.
    ASSERT_NE(c.finish(), 0) << c.lastError();
    xbase::Table t;
    ASSERT_TRUE(t.open(path, xbase::Share::Exclusive, xbase::Access::ReadWrite)) << t.lastError();
    // A1 is a six-carbon chain of class 12, A2 has no structure and class 3, and A3 is a
    // six-membered ring with alternating bonds, class 12.
    struct Row {
      const char* cls;
      const char* id;
      Mol mol;
    } rows[] = {{"12", "A1", chain("C", 6)}, {"3", "A2", Mol{}}, {"12", "A3", ring("C", 6, RingBonds::Alternating)}};
    for (const auto& r : rows) {
      ASSERT_TRUE(t.appendBlank());
      ASSERT_TRUE(t.replace("CLASS", r.cls));
      ASSERT_TRUE(t.replace("OLDLIGID", r.id));
      ASSERT_TRUE(t.replace("ATOMS", std::to_string(r.mol.atoms.size())));
      ASSERT_TRUE(t.replace("BONDS", std::to_string(r.mol.bonds.size())));
      // Leaving STRUC blank for the empty molecule is what makes A2 load as having no structure.
      if (!r.mol.atoms.empty()) {
        ASSERT_TRUE(t.replace("STRUC", r.mol.stored()));
      }
      ASSERT_TRUE(t.commit()) << t.lastError();
    }
  }
  // Reopened with open's defaults after the writing table's block has ended.
  xbase::Table t;
  ASSERT_TRUE(t.open(path)) << t.lastError();
  const LigandTableFields fields(t);
  ASSERT_TRUE(fields.hasStructures());
  auto mol = std::make_unique<SdfMol>();
  auto work = std::make_unique<SearchWorkspace>();
  std::vector<std::string> messages;
  const MessageSink sink = [&](std::string_view, std::string_view text) { messages.emplace_back(text); };

  t.first();
  // Loads the structure of the current record, A1, giving six atoms.
  fields.LoadLigandStructure(*mol, sink);
  EXPECT_EQ(mol->CurrentStructure.LoadedLigandId, "A1");
  EXPECT_EQ(mol->CurrentStructure.A, 6);
  EXPECT_FALSE(mol->CurrentStructure.NoStructure);
  t.skip();
  // A2 has a blank STRUC, so it loads as no structure, and the sink receives no message for that.
  fields.LoadLigandStructure(*mol, sink);
  EXPECT_TRUE(mol->CurrentStructure.NoStructure);
  EXPECT_TRUE(messages.empty());

  // A six-carbon chain: in hexane, not in the ring (induced match).
  ASSERT_TRUE(ReadSdfText(*mol, "q.mol", chain("C", 6).text(), 1, SdfSource::File).ok);
  std::vector<std::string> found, byClass;
  for (t.first(); !t.eof(); t.skip()) {
    // With "@" only A1 matches; with "2" A1 and A3 match, and A2, class 3 with no structure, does
    // not.
    if (fields.LigandMatches(*mol, "@", BondTypeMatching::Any, *work)) found.push_back(t.field("OLDLIGID"));
    if (fields.LigandMatches(*mol, "2", BondTypeMatching::Any, *work)) byClass.push_back(t.field("OLDLIGID"));
  }
  // OLDLIGID comes back padded with blanks to its width of 6.
  EXPECT_EQ(found, std::vector<std::string>{"A1    "});
  EXPECT_EQ(byClass, (std::vector<std::string>{"A1    ", "A3    "}));
  fs::remove_all(dir);
}
