// The experiment list operations on the synthetic full-scale database: a
// list of 4,999 experiments with full specifications (1,000 ligands, 50
// metals, 1,000 references, experimental details) saved to a list file and
// reloaded; each of the six sort orders through the work table; protonating.
//
//   build/bench/bench_lists            (ORVALE_BENCH_DB=START_DIR to use another database)
#include <benchmark/benchmark.h>

#include <filesystem>

#include "SyntheticSession.h"
#include "talvex/match/ListOperations.h"
#include "talvex/match/Prf_Code.h"

namespace fs = std::filesystem;
using namespace talvex;

namespace {

// Built once, on first use: a work folder for this process, 1,000 ligands, metals 2 to 51, 1,000
// references, a constant range in the details, and a full list of experiments spread over the
// table.
struct Lists {
  QueryState q;
  // The process id in the name keeps simultaneous runs apart; the destructor removes the folder.
  fs::path folder = fs::temp_directory_path() / ("orvale-bench-lists-" + std::to_string(::getpid()));
  std::vector<std::int32_t> list;
  Lists() {
    auto& s = bench::syntheticSession();
    fs::create_directories(folder);
    // The work path is set on the shared session state, ending in a slash, before the query is
    // attached.
    s.state.WorkPath = folder.string() + "/";
    q.attach(s.state, s.database);
    q.QuietMode = true;
    for (std::int32_t l = 1; l <= 1000; ++l)
      q.ligands.add("ligand " + std::to_string(l), l * (s.state.LigandCount / 1000));
    for (std::int32_t m = 2; m < 52; ++m) static_cast<void>(spec::addMetalRecord(q, s.database, m));
    for (std::int32_t r = 1; r <= 1000; ++r) q.references.add("reference", r * (s.state.ReferenceCount / 1000));
    spec::DetailsPage page;
    page.constantName = 1;
    page.constKind = spec::RangeKind::Approximate;
    page.loConstText = "8.5";
    page.hiConstText = "3.5";
    static_cast<void>(q.details.derive(page, s.state.Edition));
    q.updateAllEmpty();
    const int count = s.state.ExperimentCount;
    // Entry i is 1 + i × count / capacity, computed in long long so the product cannot overflow;
    // with 10,000 experiments and a capacity of 5,000 the entries are 1, 3, 5, …, 9,999.
    for (int i = 0; i < match::ExperimentList::kCapacity; ++i)
      list.push_back(1 +
                     static_cast<std::int32_t>(static_cast<long long>(i) * count / match::ExperimentList::kCapacity));
    q.experiments.entries = list;
  }
  ~Lists() { fs::remove_all(folder); }
};

Lists& lists() {
  static Lists l;
  return l;
}

// Answers every question Yes (the long-list sort question).
struct YesDialogs : platform::SilentDialogs {
  // Only confirm is overridden; every other dialog stays silent.
  bool confirm(std::string_view) override { return true; }
};

const match::ListFileHeader kHeader = {"Sunday, 13 December, 2026 at 10:15:00", "Version 5.4", "bench"};

void BM_SaveList(benchmark::State& state) {
  auto& l = lists();
  const std::string path = (l.folder / "bench.lst").string();
  std::string error;
  // Each iteration rebuilds the lines from the query and writes the file, so both are timed.
  for (auto _ : state)
    if (!match::writeListFile(path, match::listFileLines(l.q, {}, kHeader), error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

void BM_ReloadList(benchmark::State& state) {
  auto& l = lists();
  const std::string path = (l.folder / "reload.lst").string();
  std::string error;
  if (!match::writeListFile(path, match::listFileLines(l.q, {}, kHeader), error)) state.SkipWithError(error.c_str());
  // A fresh query, attached to the same session, is reloaded each iteration, so the counters
  // report what one load gives.
  QueryState q;
  q.attach(bench::syntheticSession().state, bench::syntheticSession().database);
  platform::SilentDialogs dialogs;
  match::ListFileReading reading;
  for (auto _ : state) {
    if (match::loadListFile(q, path, match::ListLoadMode::Reload, dialogs, reading) != match::ListLoadResult::Loaded)
      state.SkipWithError("refused");
  }
  state.counters["experiments"] = q.experiments.count();
  state.counters["ligands"] = q.ligands.count();
  state.counters["references"] = q.references.count();
}
BENCHMARK(BM_ReloadList)->Unit(benchmark::kMillisecond);

// Range(0): the order 1-6.
void BM_SortList(benchmark::State& state) {
  auto& l = lists();
  YesDialogs dialogs;
  for (auto _ : state) {
    // The original list and order 0 are restored untimed, so each timed sort starts from the same
    // unsorted list rather than one already sorted.
    state.PauseTiming();
    l.q.experiments.entries = l.list;
    l.q.experiments.ListOrder = 0;
    state.ResumeTiming();
    if (match::sortExperimentList(l.q, static_cast<int>(state.range(0)), dialogs) != match::SortResult::Sorted)
      state.SkipWithError("not sorted");
  }
}
// One benchmark for each of the orders 1 to 6.
BENCHMARK(BM_SortList)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// A list of some 2,000 experiments of 1,000 ligands with 58 metals but H+, no
// references listed: H+ and the references of its experiments are added, it
// is matched again and sorted.
void BM_Protonate(benchmark::State& state) {
  auto& s = bench::syntheticSession();
  YesDialogs dialogs;
  QueryState q;
  q.attach(s.state, s.database);
  std::size_t listed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Reattached and refilled each iteration, untimed, because protonating changes the list;
    // ligands 12, 24, …, 12,000, metals 2 to 59, matched before timing resumes.
    q.attach(s.state, s.database);
    q.QuietMode = true;
    for (std::int32_t l = 1; l <= 1000; ++l) q.ligands.add("ligand", l * 12);
    for (std::int32_t m = 2; m < 60; ++m) static_cast<void>(spec::addMetalRecord(q, s.database, m));
    q.updateAllEmpty();
    static_cast<void>(match::runMatcher(q, dialogs));
    listed = static_cast<std::size_t>(q.experiments.count());
    state.ResumeTiming();
    // Only the protonation is timed.
    if (match::protonateExperimentList(q, dialogs) != match::ProtonateResult::Protonated)
      state.SkipWithError("not protonated");
  }
  // listed is the count before protonation; the other counters are the last iteration's result
  // after it.
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["protonated"] = q.experiments.count();
  state.counters["references"] = q.references.count();
}
BENCHMARK(BM_Protonate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
