// Importing the published exports: the whole folder and its largest file,
// each against poppler's own `pdftotext -layout` over the same files in the
// same run; the import's peak memory; the first "Use Database" on the result.
//
//   build/bench/bench_import [EXPORTS_FOLDER] [KEEP_START_DIR]
//
// EXPORTS_FOLDER defaults to ../shared/formats/scdb/exports beside the source
// tree. With KEEP_START_DIR the imported database stays there, for the search
// and matching benchmarks (ORVALE_BENCH_DB=KEEP_START_DIR build/bench/...).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/importer/Import.h"
#include "talvex/session/UseDatabase.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The best of `runs` wall times of `what`.
template <class F>
double best(int runs, F what) {
  double b = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t = Clock::now();
    what();
    b = std::min(b, secondsSince(t));
  }
  return b;
}

double pdftotext(const std::vector<std::string>& files) {
  return best(3, [&] {
    for (const auto& f : files)
      if (std::system(("pdftotext -layout '" + f + "' /dev/null").c_str()) != 0) std::exit(1);
  });
}

struct Measured {
  double seconds = 0;
  long peakKb = 0;
  bool ok = false;
};

// The import in a process of its own, so that its peak resident size is its own.
Measured importInChild(const std::vector<std::string>& inputs, const fs::path& start) {
  Measured m;
  m.seconds = 1e300;
  for (int run = 0; run < 3; ++run) {
    fs::remove_all(start);
    fs::create_directories(start);
    const auto t = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      talvex::importer::ImportOptions o;
      o.structures = talvex::importer::StructureMode::None;
      talvex::importer::ImportReport report;
      const bool ok = talvex::importer::importExports(inputs, start.string(), o, {}, report);
      if (!ok) std::fprintf(stderr, "%s\n", report.error.c_str());
      std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    m.seconds = std::min(m.seconds, secondsSince(t));
    m.peakKb = std::max(m.peakKb, usage.ru_maxrss);
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!m.ok) break;
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(ORVALE_SHARED_DIR) / "formats" / "scdb" / "exports";
  if (!fs::is_directory(folder)) {
    std::printf("the published exports are not here: %s (skipped)\n", folder.c_str());
    return 0;
  }
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".pdf") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  const std::string largest = *std::max_element(
      files.begin(), files.end(), [](const auto& a, const auto& b) { return fs::file_size(a) < fs::file_size(b); });
  const fs::path start =
      argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / ("orvale-bench-import-" + std::to_string(::getpid()));

  const double peerAll = pdftotext(files);
  const Measured all = importInChild({folder.string()}, start);
  std::printf("%zu files: import %.2f s (peak %.1f MB), pdftotext -layout %.2f s: %.2fx\n", files.size(), all.seconds,
              all.peakKb / 1024.0, peerAll, all.seconds / peerAll);
  if (!all.ok) return 1;

  // The first "Use Database" on the imported database (its index files were built by the import).
  {
    platform::SilentDialogs dialogs;
    talvex::session::StartupState state;
    talvex::db::Database database;
    talvex::db::SilentIndexProgress progress;
    const fs::path ini = start / "bench.ini";
    const auto t = Clock::now();
    talvex::session::initStartup(state, talvex::db::Edition::Full, start.string() + "/", "help", ini.string(), dialogs);
    const bool ready = talvex::session::useDatabase(state, database, progress, dialogs, {}) ==
                       talvex::session::UseDatabaseResult::Ready;
    std::printf("first Use Database: %.3f s (%s; %d ligands, last experiment record %d)\n", secondsSince(t),
                ready ? "ready" : "NOT ready", state.LigandCount, state.ExperimentCount);
    database.closeAll();
    fs::remove(ini);
  }
  const fs::path one = start.string() + "-one";
  const double peerOne = pdftotext({largest});
  const Measured single = importInChild({largest}, one);
  std::printf("%s: import %.2f s (peak %.1f MB), pdftotext -layout %.2f s: %.2fx\n",
              fs::path(largest).filename().c_str(), single.seconds, single.peakKb / 1024.0, peerOne,
              single.seconds / peerOne);
  fs::remove_all(one);
  if (argc <= 2) fs::remove_all(start);
  return single.ok ? 0 : 1;
}
