// A damaged index file: "Use Database" only checks that it is there; the
// match that reads it fails with a message naming the file and the remedy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/spec/Specifications.h"

namespace fs = std::filesystem;
using namespace talvex;
using talvex::db::Edition;

TEST(DamagedIndex, IsNamedWhenAMatchUsesIt) {
  const fs::path start = testsupport::freshTestFolder("orvale-damaged");
  const fs::path dir = start / "OrvaleQuery";
  std::string error;
  ASSERT_TRUE(demodb::writeDatabase(demodb::firstLigands(testsupport::demoData(), 6), dir.string(), {}, error))
      << error;
  session::StartupState state;
  db::Database database;
  db::SilentIndexProgress progress;
  platform::ScriptedDialogs dialogs;
  // Closes the database and repeats startup and database selection, so each call sees the files as
  // they are on disk.
  const auto run = [&] {
    database.closeAll();
    session::initStartup(state, Edition::Full, start.string(), "help", (start / "norwell.ini").string(), dialogs);
    return session::useDatabase(state, database, progress, dialogs, {});
  };
  ASSERT_EQ(run(), session::UseDatabaseResult::Ready);
  // Truncates the index file and writes plain text into it, leaving a file that exists but cannot
  // serve as an index.
  std::ofstream(dir / "index_lm.nsx", std::ios::binary | std::ios::trunc) << "not an index";
  ASSERT_EQ(run(), session::UseDatabaseResult::Ready);

  QueryState query;
  query.attach(state, database);
  // A specification of one ligand, which is enough for the match to need the damaged index.
  ASSERT_TRUE(spec::addLigandRecord(query, database, 1, dialogs));
  // The match must fail, show a message naming the file and the Reindex remedy, and leave no
  // experiment list behind.
  EXPECT_EQ(match::matchSpecifications(query, dialogs), match::MatchResult::Failed);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown.back().find("index_lm.nsx"), std::string::npos) << dialogs.shown.back();
  EXPECT_NE(dialogs.shown.back().find("Reindex"), std::string::npos) << dialogs.shown.back();
  EXPECT_TRUE(query.experiments.empty());
  database.closeAll();
  fs::remove_all(start);
}
