// The "Browse" page on the synthetic full-scale database: opening each table
// in each order with the first screen of 30 rows, one locate keystroke (Enter)
// against SQLite's indexed ">=" query on the same rows, and one page of 30
// rows further down.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SqliteCopy.h"
#include "SyntheticSession.h"
#include "talvex/browse/BrowseView.h"
#include "talvex/db/Tables.h"

namespace {

using talvex::browse::BrowseKind;
using talvex::browse::BrowseView;

BrowseView& view() {
  static BrowseView v(bench::syntheticSession().state);
  return v;
}

void open(BrowseKind kind, int order) {
  std::string error;
  if (!view().openKind(kind, error) || (order != view().order() && !view().selectOrder(order, error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
}

// Range(0): kind, Range(1): order.
void BM_OpenFirstScreen(benchmark::State& state) {
  const auto kind = static_cast<BrowseKind>(state.range(0));
  const int order = static_cast<int>(state.range(1));
  std::size_t cells = 0;
  for (auto _ : state) {
    open(kind, order);
    for (const auto& row : view().rowsFromCurrent(30)) cells += row.size();
  }
  benchmark::DoNotOptimize(cells);
}
BENCHMARK(BM_OpenFirstScreen)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({2, 0})
    ->Args({3, 1})
    ->Args({3, 2})
    ->Args({3, 3})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);

// Ligand numbers typed into the locate box, spread over the table.
std::vector<std::string> typedLigands() {
  std::vector<std::string> keys;
  const int n = bench::syntheticSession().state.LigandCount;
  for (int i = 0; i < 997; ++i) keys.push_back(std::to_string(1 + (i * 7919) % n));
  return keys;
}

void BM_LocateKeystroke(benchmark::State& state) {
  open(BrowseKind::Experiments, 1);
  const auto keys = typedLigands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view().enter(keys[i]));
    benchmark::DoNotOptimize(view().currentRow());
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_LocateKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LocateNameKeystroke(benchmark::State& state) {
  open(BrowseKind::Ligands, 3);
  const char* keys[] = {"ami", "ben", "cit", "di", "eth", "gly", "hyd", "met", "oxa", "pyr", "tri", "zz"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view().enter(keys[i]));
    benchmark::DoNotOptimize(view().currentRow());
    if (++i == std::size(keys)) i = 0;
  }
}
BENCHMARK(BM_LocateNameKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SqliteLocate(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  xbase::Table t;
  if (!t.open(bench::syntheticSession().database.path(talvex::db::experimentTableFile(talvex::db::Edition::Full)))) {
    std::abort();
  }
  const std::vector<const char*> columns = {"LIGANDID", "METALNUM", "REFYR", "REFIN", "MEDIUM", "TEMP",
                                            "CONC",     "K1VAL",    "K2VAL", "B2VAL", "COMM1"};
  bench::loadTable(db, "expt", t, columns);
  bench::exec(db, "CREATE INDEX lm ON expt(LIGANDID, METALNUM)");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM expt WHERE LIGANDID >= ? ORDER BY LIGANDID, METALNUM LIMIT 1", -1, &st,
                     nullptr);
  std::vector<std::string> keys;
  for (const auto& k : typedLigands()) keys.push_back(talvex::db::ligandKey(std::atoi(k.c_str())));
  std::size_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, keys[i].c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 10));
    sqlite3_reset(st);
    if (++i == keys.size()) i = 0;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteLocate)->Unit(benchmark::kMicrosecond);

// The grid scrolled one page down: 30 rows after the window read before.
void BM_NextPage(benchmark::State& state) {
  open(BrowseKind::Experiments, 1);
  const std::int32_t n = view().rowCount();
  std::int32_t start = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view().rows(start, 30));
    start += 30;
    if (start + 30 > n) start = 0;
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMicrosecond);

// The grid scrolled by dragging its thumb: 30 rows at a far position, reached
// directly by its place in the order.
void BM_FarPage(benchmark::State& state) {
  open(BrowseKind::Experiments, 1);
  const std::int32_t n = view().rowCount();
  std::int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view().rows((i * 7919) % (n - 30), 30));
    ++i;
  }
}
BENCHMARK(BM_FarPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
