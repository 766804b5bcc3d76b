// A database of a data set written for a test, its ligand table open with
// its index files, structure screen and identity index.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/IndexFiles.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

struct LigandTestDatabase {
  std::filesystem::path folder;
  talvex::db::Database database;
  talvex::db::LigandScreen screen;
  // The ligand records `deleted` carry the deletion mark, as another program
  // deleting them leaves the table.
  LigandTestDatabase(const talvex::demodb::Dataset& data, const std::string& name,
                     const std::vector<int>& deleted = {}) {
    namespace db = talvex::db;
    folder = std::filesystem::temp_directory_path() / ("orvale-ligands-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::string error;
    EXPECT_TRUE(talvex::demodb::writeDatabase(data, folder.string(), talvex::demodb::WriteOptions{}, error)) << error;
    database.dir = folder.string() + "/";
    if (!deleted.empty())
      testsupport::markDeleted(database.path(db::ligandTableFile(db::Edition::Full, true)), deleted);
    database.edition = db::Edition::Full;
    database.structures = true;
    db::SilentIndexProgress progress;
    platform::SilentDialogs silent;
    for (const db::IndexFile& f : db::indexFiles(db::Edition::Full, true)) {
      if (f.table == db::IndexedTable::Ligand) {
        EXPECT_TRUE(db::buildIndexFile(database, f, progress, silent, error)) << error;
      }
    }
    EXPECT_TRUE(database.share(db::IndexedTable::Ligand, error)) << error;
    EXPECT_TRUE(db::buildLigandScreen(database, progress, silent, error)) << error;
    EXPECT_TRUE(db::buildLigandIdentity(database, progress, silent, error)) << error;
  }
  ~LigandTestDatabase() {
    database.closeAll();
    std::filesystem::remove_all(folder);
  }
};
