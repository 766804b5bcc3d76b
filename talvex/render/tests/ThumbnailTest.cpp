#include "talvex/render/Thumbnail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/session/UseDatabase.h"

namespace talvex::render {
namespace {

bool hasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

// Ligand 1 as stored; 2 with a bond to an atom it does not have; 3 with no
// atoms; 4 without a structure.
TEST(Thumbnail, DamagedOrMissingStructuresDrawNothingAndNeverFail) {
  const auto start = testsupport::freshTestFolder("orvale-thumbnail");
  auto data = demodb::firstLigands(testsupport::demoData(), 4);
  ASSERT_GE(data.ligands.size(), 4u);
  const std::string bond = data.ligands[1].structure.bondLines.front();
  data.ligands[2].structure.atomLines.clear();
  data.ligands[2].structure.bondLines.clear();
  data.ligands[3].hasStructure = false;
  std::string error;
  ASSERT_TRUE(demodb::writeDatabase(data, (start / "OrvaleQuery").string(), {}, error)) << error;
  // The writer refuses a damaged structure: damage the stored memo instead,
  // a bond of ligand 2 to atom 99.
  {
    const auto memo = start / "OrvaleQuery" / "Ligef32fs.dbt";
    std::ifstream in(memo, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const auto at = bytes.rfind(bond);  // ligand 2 is the last with bonds
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 3, 3, " 99");
    std::ofstream(memo, std::ios::binary) << bytes;
  }
  session::StartupState state;
  db::Database database;
  platform::SilentDialogs silent;
  db::SilentIndexProgress progress;
  session::initStartup(state, db::Edition::Full, start.string() + "/", "help", (start / "norwell.ini").string(),
                       silent);
  ASSERT_EQ(session::useDatabase(state, database, progress, silent, {}), session::UseDatabaseResult::Ready);

  const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {1, true}, {99, false}};
  for (const auto& [ligand, drawn] : cases) {
    QImage image;
    EXPECT_EQ(drawLigandThumbnail(database, ligand, {}, QSize(96, 84), 1, image), drawn) << ligand;
    if (drawn) {
      EXPECT_TRUE(hasInk(image)) << ligand;
    }
  }
  database.closeAll();
  std::filesystem::remove_all(start);
}

}  // namespace
}  // namespace talvex::render
