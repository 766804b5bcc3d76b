// The synthetic full-scale database opened as "Use Database" opens it, once
// per benchmark program, with a settings file of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SyntheticDatabase.h"
#include "platform/Dialogs.h"
#include "talvex/session/UseDatabase.h"

namespace bench {

struct SyntheticSession {
  talvex::session::StartupState state;
  talvex::db::Database database;
  platform::SilentDialogs dialogs;
  SyntheticSession() {
    namespace fs = std::filesystem;
    const fs::path ini = fs::temp_directory_path() / ("orvale-bench-" + std::to_string(::getpid()) + ".ini");
    talvex::db::SilentIndexProgress progress;
    talvex::session::initStartup(state, talvex::db::Edition::Full, syntheticStartFolder().string() + "/", "help",
                                 ini.string(), dialogs);
    if (talvex::session::useDatabase(state, database, progress, dialogs, {}) !=
        talvex::session::UseDatabaseResult::Ready) {
      std::fprintf(stderr, "the synthetic database cannot be used\n");
      std::abort();
    }
    fs::remove(ini);
  }
};

inline SyntheticSession& syntheticSession() {
  static SyntheticSession session;
  return session;
}

}  // namespace bench
