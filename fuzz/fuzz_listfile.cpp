// Fuzzes the list file reader: the input is a list file, reloaded and merged
// into the query state of a tiny full-edition database written and opened
// once. A refused file must leave the state as it was. Seeds: list files
// saved by "orvale list save" on "orvale makedb --tiny".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_common.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/match/ListOperations.h"
#include "talvex/match/QueryState.h"
#include "talvex/session/UseDatabase.h"

using namespace talvex;

namespace {

struct Opened {
  session::StartupState state;
  db::Database database;
  platform::ScriptedDialogs dialogs;
  std::string start;

  Opened() : start(fuzzsupport::workDir() + "/start/") {
    demodb::Dataset demo;
    std::string error;
    if (!demodb::readDemoData(ORVALE_DEMO_DATA_DIR, demo, error)) std::abort();
    // The database of "orvale makedb --tiny", so that list files it saves serve as seeds.
    if (!demodb::writeDatabase(demodb::firstLigands(demo, 6), start + "OrvaleQuery", {}, error)) std::abort();
    db::SilentIndexProgress progress;
    session::initStartup(state, db::Edition::Full, start, "help", start + "norwell.ini", dialogs);
    if (session::useDatabase(state, database, progress, dialogs, {}) != session::UseDatabaseResult::Ready) std::abort();
    state.WorkPath = start;
  }
};

Opened& opened() {
  static Opened* o = new Opened;  // lives as long as the process; the work folder goes at exit
  return *o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Opened& o = opened();
  const std::string path = o.start + "fuzz.lst";
  fuzzsupport::writeFile(path, data, size);
  for (const auto mode : {match::ListLoadMode::Reload, match::ListLoadMode::Merge}) {
    QueryState q;
    q.attach(o.state, o.database);
    match::ListFileReading reading;
    o.dialogs.shown.clear();
    const auto result = match::loadListFile(q, path, mode, o.dialogs, reading);
    if (result == match::ListLoadResult::Refused) {
      if (!q.experiments.empty() || !q.AllEmpty) std::abort();  // refused: nothing changed
    } else {
      // Every experiment taken over is a record of the table.
      if (q.experiments.count() > match::ExperimentList::kCapacity) std::abort();
      for (const std::int32_t n : q.experiments.entries)
        if (n < 1 || n > o.state.ExperimentCount) std::abort();
    }
  }
  return 0;
}
