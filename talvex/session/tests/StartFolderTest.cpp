// The query program's start folder, by the rule the query programs and
// orvale share: the current folder, else the user's copy of the demo
// database, made on first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "talvex/demodb/TestSupport.h"
#include "talvex/session/StartFolder.h"

namespace fs = std::filesystem;
using talvex::session::databaseStartFolder;
using talvex::session::StartFolderPlaces;

namespace {

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace

TEST(StartFolder, TheCurrentFolderTheUsersCopyOrAFreshCopyOfTheDemo) {
  const fs::path dir = testsupport::freshTestFolder("orvale-start-folder");
  const StartFolderPlaces places{(dir / "current").string(), (dir / "data/orvale").string(), (dir / "demo").string()};
  fs::create_directories(places.current);
  touch(dir / "demo/OrvaleQuery/Expt32f.dbf");
  touch(dir / "demo/Talvex/Expt32m.dbf");
  touch(dir / "demo/templates.sdf");
  // An installed demo's files are read-only.
  fs::permissions(dir / "demo/OrvaleQuery/Expt32f.dbf", fs::perms::owner_read | fs::perms::group_read);
  // What a copy cut short left behind.
  touch(dir / "data/orvale/OrvaleQuery.partial/stale.dbf");

  auto start = databaseStartFolder("OrvaleQuery", places);
  EXPECT_EQ(start.folder, places.userData);
  EXPECT_TRUE(start.found);
  EXPECT_TRUE(start.copied);
  const fs::path copy = dir / "data/orvale";
  EXPECT_TRUE(fs::is_regular_file(copy / "OrvaleQuery/Expt32f.dbf"));
  EXPECT_NE(fs::status(copy / "OrvaleQuery/Expt32f.dbf").permissions() & fs::perms::owner_write, fs::perms::none)
      << "the copy may be written (its index files go beside it)";
  EXPECT_TRUE(fs::is_regular_file(copy / "templates.sdf"));
  EXPECT_FALSE(fs::exists(copy / "OrvaleQuery.partial"));
  EXPECT_FALSE(fs::exists(copy / "OrvaleQuery/stale.dbf"));
  EXPECT_FALSE(fs::exists(copy / "Talvex")) << "only the edition's database is copied";

  // The copy is used as it is from then on.
  touch(copy / "OrvaleQuery/index_lm.nsx");
  start = databaseStartFolder("OrvaleQuery", places);
  EXPECT_EQ(start.folder, places.userData);
  EXPECT_FALSE(start.copied);
  EXPECT_TRUE(fs::exists(copy / "OrvaleQuery/index_lm.nsx"));

  // The current folder comes first.
  fs::create_directories(dir / "current/OrvaleQuery");
  start = databaseStartFolder("OrvaleQuery", places);
  EXPECT_EQ(start.folder, places.current);
  EXPECT_TRUE(start.found);

  // No database anywhere: the current folder, not found.
  start = databaseStartFolder("Nowhere", places);
  EXPECT_EQ(start.folder, places.current);
  EXPECT_FALSE(start.found);
  EXPECT_FALSE(fs::exists(copy / "Nowhere"));
  fs::remove_all(dir);
}
