// The metal comparison on the synthetic full-scale database: two common
// metals over every ligand, each output (HIGHER, RATIOS, RATIOS > 1.00),
// and hydrogen (the most common "metal") against a metal ion.
//
//   build/bench/bench_compare                       (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_compare
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SyntheticSession.h"
#include "talvex/calc/CompareMets.h"

using namespace talvex;

namespace {

bench::SyntheticSession& opened() { return bench::syntheticSession(); }

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = calc::metalNames(opened().database, opened().state.MetalCount);
  return n;
}

void compare(benchmark::State& state, calc::CompareOutput output, int metal1, int metal2) {
  auto& s = opened();
  calc::CompareChoices c;
  c.output = output;
  c.metal1 = metal1, c.name1 = names().at(metal1);
  c.metal2 = metal2, c.name2 = names().at(metal2);
  platform::SilentDialogs dialogs;
  calc::CompareProgress progress;
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QueryState q;
    q.attach(s.state, s.database);
    calc::CompareStop stop;
    state.ResumeTiming();
    const calc::CompareResult r = calc::runComparison(q, c, {"bench", "today"}, stop, progress, dialogs);
    if (r.outcome == calc::CompareOutcome::Failed) std::abort();
    found = r.count;
    benchmark::DoNotOptimize(r.clipboard.data());
  }
  state.counters["results"] = found;
}

// Metals 2 and 3 ("M2+++", "M3+") are as common as any metal ion of the synthetic database.
void BM_Compare_Higher(benchmark::State& state) { compare(state, calc::CompareOutput::Higher, 2, 3); }
void BM_Compare_Ratios(benchmark::State& state) { compare(state, calc::CompareOutput::Ratios, 2, 3); }
void BM_Compare_RatiosAboveOne(benchmark::State& state) { compare(state, calc::CompareOutput::RatiosAboveOne, 2, 3); }
void BM_Compare_Higher_Hydrogen(benchmark::State& state) { compare(state, calc::CompareOutput::Higher, 0, 2); }
void BM_Compare_Ratios_Hydrogen(benchmark::State& state) { compare(state, calc::CompareOutput::Ratios, 0, 2); }

}  // namespace

BENCHMARK(BM_Compare_Higher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_Ratios)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_RatiosAboveOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_Higher_Hydrogen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_Ratios_Hydrogen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
