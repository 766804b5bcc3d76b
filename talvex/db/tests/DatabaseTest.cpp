#include "talvex/db/Database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace talvex::db;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

// A search asks for its files by the names the program spells, in any case:
// the folder is read for a name until it is found, then not again until the
// tables are opened or closed (as index building, reindexing and "Use
// Database" do).
TEST(DatabasePaths, FoundIgnoringCaseAndLookedForAgainAfterClosing) {
  const fs::path folder = fs::temp_directory_path() / ("orvale-db-paths-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  Database d;
  d.dir = folder.string() + "/";
  touch(folder / "IndLigEF.nsx");

  EXPECT_EQ(d.path("indligef.nsx"), (folder / "IndLigEF.nsx").string());
  EXPECT_EQ(d.path("indligcs.nsx"), (folder / "indligcs.nsx").string()) << "missing: the name as asked";
  touch(folder / "IndLigCS.nsx");
  EXPECT_EQ(d.path("indligcs.nsx"), (folder / "IndLigCS.nsx").string()) << "a missing file is looked for again";

  fs::rename(folder / "IndLigEF.nsx", folder / "INDLIGEF.NSX");
  d.closeAll();
  EXPECT_EQ(d.path("indligef.nsx"), (folder / "INDLIGEF.NSX").string());
  fs::remove(folder / "INDLIGEF.NSX");
  d.closeAll();
  EXPECT_EQ(d.path("IndLigEF.nsx"), (folder / "IndLigEF.nsx").string());

  // Another folder: its own names.
  const fs::path other = folder / "other";
  fs::create_directories(other);
  touch(other / "indligcs.NSX");
  d.dir = other.string() + "/";
  EXPECT_EQ(d.path("indligcs.nsx"), (other / "indligcs.NSX").string());
  fs::remove_all(folder);
}

}  // namespace
