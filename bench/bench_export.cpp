// The text export of a full experiment list (4,999 experiments) on the
// synthetic full-scale database, joined for the clipboard.
//
//   build/bench/bench_export                       (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_export
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SyntheticSession.h"
#include "talvex/display/TextExport.h"

using namespace talvex;

namespace {

// 4,999 experiments spread over the whole table, so that nearly every one
// brings its own ligand heading and reference.
match::ExperimentList spreadList() {
  const std::int32_t records = bench::syntheticSession().database.experiments.recordCount();
  match::ExperimentList list;
  const std::int32_t step = std::max<std::int32_t>(1, records / match::ExperimentList::kCapacity);
  for (std::int32_t r = 1; r <= records && list.count() < match::ExperimentList::kCapacity; r += step)
    list.entries.push_back(r);
  return list;
}

// Consecutive records: the ligand headings and references repeat as in a
// list matched by ligand.
match::ExperimentList consecutiveList() {
  match::ExperimentList list;
  for (std::int32_t r = 1; r <= match::ExperimentList::kCapacity; ++r) list.entries.push_back(r);
  return list;
}

void exportList(benchmark::State& state, const match::ExperimentList& list) {
  db::Database& database = bench::syntheticSession().database;
  const display::ExportHeader header{"Bench User", "Monday, 07 March, 1994 at 10:15:00",
                                     "Software version = 5.4  Data version = 26.12", "Benchmark list\r\n"};
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    if (!display::exportRange(database, list, 1, list.count(), header, "", lines, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    const std::string text = display::joinLines(lines, "\r\n");
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["experiments"] = list.count();
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Export4999Spread(benchmark::State& state) { exportList(state, spreadList()); }
void BM_Export4999Consecutive(benchmark::State& state) { exportList(state, consecutiveList()); }

}  // namespace

BENCHMARK(BM_Export4999Spread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export4999Consecutive)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
