// A database for the tests of the query logic and above: a data set written
// into a start folder of the test's own and opened as "Use Database" opens
// it (settings file in the same folder); closed and removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Dialogs.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/session/UseDatabase.h"

namespace testsupport {

struct OpenedDatabase {
  std::filesystem::path start;
  talvex::session::StartupState state;
  talvex::db::Database database;
  platform::SilentDialogs silent;

  // `name` makes the folder: temp/<name>-<pid>.
  OpenedDatabase(const std::string& name, const talvex::demodb::Dataset& data,
                 const talvex::demodb::WriteOptions& options = {})
      : start(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(start);
    std::string error;
    const auto edition = options.edition;
    EXPECT_TRUE(talvex::demodb::writeDatabase(data, (start / talvex::db::editionInfo(edition).programName).string(),
                                              options, error))
        << error;
    talvex::db::SilentIndexProgress progress;
    talvex::session::initStartup(state, edition, start.string() + "/", "help", (start / "norwell.ini").string(),
                                 silent);
    EXPECT_EQ(talvex::session::useDatabase(state, database, progress, silent, talvex::session::SystemLocale{}),
              talvex::session::UseDatabaseResult::Ready);
  }
  ~OpenedDatabase() {
    database.closeAll();
    std::filesystem::remove_all(start);
  }
  OpenedDatabase(const OpenedDatabase&) = delete;
  OpenedDatabase& operator=(const OpenedDatabase&) = delete;
};

}  // namespace testsupport
