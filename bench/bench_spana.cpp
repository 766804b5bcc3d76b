// Speed of the Spana data files' diagrams, with Spana's own programs (SED
// and PREDOM, Java) timed in the same run as the peer.
//   bench_spana
// Targets: a 141-point fraction diagram of any of the 20 shared hydrolysis
// files under 2 ms; all 20 read and computed under 50 ms in one process; a
// 200 x 200 predominance diagram of a 3-component system with 15 species and
// 3 solids, boundaries refined, under 200 ms. Beside them: SED's own
// calculation time for a 51-point diagram of a shared file and PREDOM's for
// a 50 x 50 grid (as each prints it), and the whole "orvale speciate"
// process for the same files; ours should be at most a quarter of their
// calculation alone, and our calculation at least 100 times faster.
// Set ORVALE_BENCH_SPANA=0 to leave the peer out. The shared files are read
// from ../shared beside the repository (or ORVALE_SHARED_DIR); without them
// the file benchmarks are skipped with a message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "equivane/Predominance.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"
#include "equivane/testing/SpanaSystems.h"

namespace fs = std::filesystem;
using namespace equivane;

namespace {

fs::path sharedDir() {
  const char* env = std::getenv("ORVALE_SHARED_DIR");
  return env ? fs::path(env) : fs::path(ORVALE_SHARED_DIR);
}

std::vector<fs::path> sharedFiles() {
  std::vector<fs::path> files;
  const fs::path folder = sharedDir() / "formats" / "spana" / "files";
  if (!fs::is_directory(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".dat") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void BM_FractionDiagram141(benchmark::State& state) {
  const std::vector<fs::path> files = sharedFiles();
  if (files.empty()) {
    state.SkipWithError("no shared Spana files: skipped");
    return;
  }
  const fs::path& file = files[static_cast<std::size_t>(state.range(0)) % files.size()];
  SpanaSystem s;
  if (!readSpanaFile(file.string(), s)) std::abort();
  state.SetLabel(file.filename().string());
  if (!s.plot) {
    state.SkipWithError("a system only (no diagram)");
    return;
  }
  SpanaSweepOptions options;
  options.points = 141;
  for (auto _ : state) {
    SpanaSweepResult r;
    if (!computeSpanaSweep(s, file.string(), options, r)) std::abort();
    benchmark::DoNotOptimize(r.series.data());
  }
}
BENCHMARK(BM_FractionDiagram141)->DenseRange(0, 19)->Unit(benchmark::kMillisecond);

void BM_AllSharedFilesReadAndComputed(benchmark::State& state) {
  const std::vector<fs::path> files = sharedFiles();
  if (files.empty()) {
    state.SkipWithError("no shared Spana files: skipped");
    return;
  }
  for (auto _ : state) {
    for (const fs::path& f : files) {
      SpanaSystem s;
      if (!readSpanaFile(f.string(), s)) std::abort();
      if (!s.plot) continue;
      SpanaSweepResult r;
      if (!computeSpanaSweep(s, f.string(), {}, r)) std::abort();
      benchmark::DoNotOptimize(r.series.data());
    }
  }
}
BENCHMARK(BM_AllSharedFilesReadAndComputed)->Unit(benchmark::kMillisecond);

void BM_Predominance(benchmark::State& state) {
  SpanaSystem s;
  if (!readSpanaText(equivane::testing::kCopperAmmoniaFull, "bench.dat", s)) std::abort();
  PredominanceOptions options;
  options.grid = static_cast<int>(state.range(0));
  int boundary = 0, failed = 0;
  for (auto _ : state) {
    PredominanceResult r;
    if (!computePredominance(s, "bench.dat", options, r)) std::abort();
    failed = r.failedPoints;
    boundary = static_cast<int>(r.boundary.size());
  }
  state.counters["boundary_points"] = boundary;
  state.counters["failed_points"] = failed;
}
BENCHMARK(BM_Predominance)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// ---- the peer ----

std::string run(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// The calculation time a Spana program prints: "time=HH:MM:SS.mmm", seconds.
double printedSeconds(const std::string& out) {
  std::smatch m;
  static const std::regex time("time=(\\d+):(\\d+):(\\d+(\\.\\d+)?)");
  if (!std::regex_search(out, m, time)) return -1;
  return std::stod(m[1]) * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]);
}

// The median of five runs of a whole process (the first also fills the
// system's file cache).
double secondsOf(const std::string& command) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    (void)run(command);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[2];
}

// The median of our calculation's time over `repeats` runs, after one run
// that warms the caches.
template <typename F>
double ourCalculation(F compute, int repeats) {
  compute();
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    compute();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The median of the calculation times a peer prints in three runs (-1 when
// one printed none); `output` keeps the last run's output.
double peerMedian(const std::string& command, std::string& output) {
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    output = run(command);
    times.push_back(printedSeconds(output));
  }
  std::sort(times.begin(), times.end());
  return times.front() < 0 ? -1.0 : times[1];
}

void compareWithSpana() {
  const fs::path peers = sharedDir() / "peers" / "spana";
  const std::vector<fs::path> files = sharedFiles();
  if (!fs::exists(peers / "SED.jar") || files.empty()) {
    std::printf("Spana's programs or the shared files are not there: the peer is left out\n");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("bench-spana-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string orvale = ORVALE_EXECUTABLE;
  std::printf("\nSpana's own programs in the same run (Java under Xvfb; their printed calculation time):\n");
  // SED: a 51-point fraction diagram of Copper(II).dat.
  fs::path copper = files.front();
  for (const fs::path& f : files)
    if (f.filename() == "Copper(II).dat") copper = f;
  fs::copy_file(copper, work / "cu.dat", fs::copy_options::overwrite_existing);
  // Ours first, on a quiet machine (a Java program and its X server take a
  // while to end); each peer's printed time is the median of three runs.
  SpanaSystem s;
  if (!readSpanaFile(copper.string(), s)) std::abort();
  const double ours = ourCalculation(
      [&] {
        SpanaSweepResult r;
        if (!computeSpanaSweep(s, "cu.dat", {}, r)) std::abort();
      },
      200);
  // PREDOM: a 50 x 50 grid of the benchmark system.
  std::ofstream(work / "pred.dat") << equivane::testing::kCopperAmmoniaFull;
  SpanaSystem p;
  if (!readSpanaText(equivane::testing::kCopperAmmoniaFull, "pred.dat", p)) std::abort();
  PredominanceOptions options;
  const double oursGrid = ourCalculation(
      [&] {
        PredominanceResult r;
        if (!computePredominance(p, "pred.dat", options, r)) std::abort();
      },
      100);
  options.refine = false;
  const double oursGridOnly = ourCalculation(
      [&] {
        PredominanceResult r;
        if (!computePredominance(p, "pred.dat", options, r)) std::abort();
      },
      100);
  const double process = secondsOf("'" + orvale + "' speciate '" + (work / "cu.dat").string() + "' --csv '" +
                                   (work / "cu.csv").string() + "'");
  const double gridProcess = secondsOf("'" + orvale + "' speciate '" + (work / "pred.dat").string() +
                                       "' --grid 50 --csv '" + (work / "pred.csv").string() + "'");
  std::string sedOut;
  const double sed = peerMedian("xvfb-run -a java -jar '" + (peers / "SED.jar").string() + "' -d='" +
                                    (work / "cu.dat").string() + "' -p='" + (work / "sed").string() + "' -tbl -nostop",
                                sedOut);
  std::string predOut;
  const double predom = peerMedian("xvfb-run -a java -jar '" + (peers / "Predom.jar").string() + "' -d='" +
                                       (work / "pred.dat").string() + "' -p='" + (work / "pred").string() + "' -nostop",
                                   predOut);
  std::printf(
      "  SED, 51 points of %s: %.3f s calculation; ours %.4f ms (%.0fx faster); whole orvale speciate "
      "process %.1f ms (%.2f of SED's calculation)\n",
      copper.filename().c_str(), sed, ours * 1e3, sed / ours, process * 1e3, process / sed);
  std::printf(
      "  PREDOM, 50 x 50 grid of the benchmark system: %.3f s calculation; ours (refined) %.2f ms (%.0fx "
      "faster), the grid alone %.2f ms (%.0fx faster); whole orvale speciate process %.1f ms (%.2f of PREDOM's "
      "calculation)\n",
      predom, oursGrid * 1e3, predom / oursGrid, oursGridOnly * 1e3, predom / oursGridOnly, gridProcess * 1e3,
      gridProcess / predom);
  if (sed < 0 || predom < 0) std::printf("  (a peer printed no time:\n%s\n%s)\n", sedOut.c_str(), predOut.c_str());
  fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* peer = std::getenv("ORVALE_BENCH_SPANA");
  if (!peer || std::string(peer) != "0") compareWithSpana();
  return 0;
}
