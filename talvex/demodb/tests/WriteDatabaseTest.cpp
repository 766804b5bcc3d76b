// Writing a database: a data set whose numbers the tables cannot hold is
// refused before anything is written.
#include "talvex/demodb/WriteDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "talvex/demodb/TestSupport.h"

namespace {

using namespace talvex::demodb;

TEST(WriteDatabase, MoreLigandsThanFourCharactersNumberAreRefused) {
  const auto folder = testsupport::freshTestFolder("orvale-write");
  Dataset d = firstLigands(testsupport::demoData(), 1);
  d.ligands.resize(10000, d.ligands.front());
  std::string error;
  EXPECT_FALSE(writeDatabase(d, (folder / "OrvaleQuery").string(), {}, error));
  EXPECT_EQ(error, "Too many ligands (10000): a database holds at most 9999");
  EXPECT_FALSE(std::filesystem::exists(folder / "OrvaleQuery" / "Expt32f.dbf"));
  std::filesystem::remove_all(folder);
}

}  // namespace
