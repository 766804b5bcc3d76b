// Structures of imported ligands made from their names: through a stand-in
// for OPSIN (a script that knows a few names), through OPSIN itself where it
// is installed, and the import without it.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ExportFixtures.h"
#include "Internal.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/importer/Import.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/spec/LigandSearch.h"
#include "textkit/ReplacementFile.h"

namespace {

namespace fs = std::filesystem;
using namespace talvex;

// A stand-in for OPSIN: SMILES for the names it knows, an empty line for the others.
fs::path fakeOpsin(const fs::path& folder) {
  const fs::path script = folder / "opsin";
  std::ofstream(script) << "#!/bin/sh\n"
                           "while IFS= read -r name; do\n"
                           "  case \"$name\" in\n"
                           "    '2-Aminoethanoic acid') echo 'NCC(=O)O' ;;\n"
                           "    'Pyrocatechol Violet') echo 'Oc1ccccc1O' ;;\n"
                           "    *) echo '' ;;\n"
                           "  esac\n"
                           "done\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

demodb::Dataset fixtureLigands() {
  demodb::Dataset d;
  for (const auto& [name, shortName] :
       std::vector<std::pair<std::string, std::string>>{{"Electron;", "Electron"},
                                                        {"2-Aminoethanoic acid, glycine;", "Gly"},
                                                        {"Pyrocatechol Violet,\n3-[3,4-Dihydroxyphenyl]-b.;", ""}}) {
    demodb::Ligand l;
    l.fullName = name;
    l.shortName = shortName;
    d.ligands.push_back(l);
  }
  return d;
}

// Whole names first, then the pieces of a name between ";" and ", ".
TEST(NameStructures, WholeNamesThenTheirPieces) {
  const fs::path folder = testsupport::freshTestFolder("import-names");
  demodb::Dataset d = fixtureLigands();
  importer::StructureReport report;
  importer::detail::nameStructures(d, 0, {fakeOpsin(folder).string()}, {}, report);
  EXPECT_TRUE(report.available);
  EXPECT_EQ(report.ligands, 3);
  EXPECT_EQ(report.fromNames, 0);
  EXPECT_EQ(report.fromPieces, 2);
  EXPECT_FALSE(d.ligands[0].hasStructure);
  ASSERT_TRUE(d.ligands[1].hasStructure);
  EXPECT_EQ(d.ligands[1].structureSource, "N");
  EXPECT_EQ(d.ligands[1].structure.atomLines.size(), 5u);  // N, C, C, O, O
  EXPECT_EQ(d.ligands[2].structure.atomLines.size(), 8u);

  // Without OPSIN: said once, and the ligands stay without structures.
  demodb::Dataset none = fixtureLigands();
  importer::StructureReport missing;
  importer::detail::nameStructures(none, 0, {(folder / "no-such-program").string()}, {}, missing);
  EXPECT_FALSE(missing.available);
  EXPECT_NE(missing.note.find("without structures"), std::string::npos) << missing.note;
  EXPECT_FALSE(none.ligands[1].hasStructure);
  fs::remove_all(folder);
}

// The import keeps such structures and the ligand details say where they come from.
TEST(NameStructures, ImportedStructuresAreMarkedFromTheName) {
  const fs::path folder = testsupport::freshTestFolder("import-names");
  std::string text;
  for (const auto& l : importer::testing::fullExportLines()) text += l + "\n";
  textkit::WriteError written;
  ASSERT_TRUE(textkit::replaceFile((folder / "cu.txt").string(), text, written));
  importer::ImportOptions o;
  o.opsinCommand = {fakeOpsin(folder).string()};
  importer::ImportReport report;
  ASSERT_TRUE(importer::importExports({(folder / "cu.txt").string()}, folder.string(), o, {}, report)) << report.error;
  EXPECT_EQ(report.structures.fromPieces, 2);

  platform::SilentDialogs silent;
  session::StartupState state;
  db::Database database;
  db::SilentIndexProgress progress;
  session::initStartup(state, db::Edition::Full, folder.string() + "/", "help", (folder / "n.ini").string(), silent);
  ASSERT_EQ(session::useDatabase(state, database, progress, silent, {}), session::UseDatabaseResult::Ready);
  EXPECT_TRUE(state.StructuresAvailable);
  const std::string gly = spec::ligandDetailsText(database, 2, spec::StructureNote::Suppressed);
  EXPECT_NE(gly.find(spec::kStructureFromNameText), std::string::npos) << gly;
  EXPECT_NE(gly.find("NCC(=O)O"), std::string::npos) << gly;
  const std::string electron = spec::ligandDetailsText(database, 1, spec::StructureNote::Suppressed);
  EXPECT_EQ(electron.find(spec::kStructureFromNameText), std::string::npos) << electron;
  database.closeAll();
  fs::remove_all(folder);
}

// OPSIN itself, where it is installed: glycine's name gives glycine.
TEST(NameStructures, OpsinReadsGlycine) {
  if (!fs::exists("/usr/share/java/opsin.jar")) GTEST_SKIP() << "OPSIN (libopsin-java) is not installed";
  demodb::Dataset d;
  demodb::Ligand l;
  l.fullName = "2-aminoethanoic acid; glycine";
  d.ligands.push_back(l);
  importer::StructureReport report;
  importer::detail::nameStructures(d, 0, {}, {}, report);
  ASSERT_TRUE(report.available) << report.note;
  EXPECT_EQ(report.fromNames, 1);
  EXPECT_EQ(d.ligands[0].structure.atomLines.size(), 5u);
}

}  // namespace
