// The metal page on the synthetic full-scale database (200 metals): the metal
// name search and every group as the window runs them (list cleared, searched,
// filled, summarised), each against SQLite answering the same selection on a
// copy of the metal table with an index on MCODE.
//
//   build/bench/bench_metal_search                   (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_metal_search
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SqliteCopy.h"
#include "SyntheticSession.h"
#include "talvex/session/UseDatabase.h"
#include "talvex/spec/MetalSearch.h"
#include "textkit/Text.h"

namespace fs = std::filesystem;
using namespace talvex;
using spec::MetalGroup;

namespace {

// The synthetic database, and an own group of the codes of metals 2..100: a
// group that fills the list.
struct Opened {
  bench::SyntheticSession& session = bench::syntheticSession();
  session::StartupState& state = session.state;
  db::Database& database = session.database;
  platform::SilentDialogs& dialogs = session.dialogs;
  std::string ownGroup;
  Opened() {
    for (int m = 2; m <= 100; ++m) {
      static_cast<void>(database.metals.go(m + 1));
      ownGroup += database.metals.field("MCODE");
    }
  }
};

Opened& opened() {
  static Opened o;
  return o;
}

// The names searched: "M1" matches more than 99 formulas (the list fills),
// "M5" eleven of them.
const char* const kNames[] = {"M1", "M5"};

void BM_MetalNameSearch(benchmark::State& state, const char* names) {
  Opened& o = opened();
  spec::Specifications s;
  spec::MetalPage page;
  for (auto _ : state) {
    s.resetAll();
    page.sMetName = names;
    const auto r = spec::metalNameSearch(s, o.database, page, o.dialogs);
    if (r.outcome != spec::MetalSearchOutcome::Searched) std::abort();
    benchmark::DoNotOptimize(s.metals.count());
  }
  state.counters["listed"] = s.metals.count();
}

void BM_MetalGroup(benchmark::State& state, MetalGroup group) {
  Opened& o = opened();
  spec::Specifications s;
  spec::MetalPage page;
  for (auto _ : state) {
    s.resetAll();
    page = spec::MetalPage{};
    (void)spec::metalGroupClicked(s, o.database, page, group, true, o.ownGroup, o.dialogs);
    benchmark::DoNotOptimize(s.metals.count());
  }
  state.counters["listed"] = s.metals.count();
}

// ---- SQLite ------------------------------------------------------------------

sqlite3* sqliteDatabase() {
  static sqlite3* db = [] {
    sqlite3* s = nullptr;
    sqlite3_open(":memory:", &s);
    bench::loadTable(s, "metal", opened().database.metals, {"MCODE", "MFORM"});
    bench::exec(s, "CREATE INDEX mc ON metal(MCODE)");
    return s;
  }();
  return db;
}

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(sqliteDatabase(), sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(sqliteDatabase()));
    std::abort();
  }
  return st;
}

struct Row {
  std::int64_t number;
  std::string line;
};

// The rows of one statement into the list (number, MFORM), up to 99.
void collect(sqlite3_stmt* st, std::vector<Row>& out) {
  while (out.size() < 99 && sqlite3_step(st) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1))});
  sqlite3_reset(st);
}

void BM_SqliteMetalNameSearch(benchmark::State& state, const char* names) {
  sqlite3_stmt* st = prepare(
      "SELECT rowid - 1, MFORM FROM metal WHERE MFORM GLOB ?1 || '*' AND rtrim(MFORM) <> '_Spare' "
      "ORDER BY rowid");
  std::vector<Row> out;
  for (auto _ : state) {
    out.clear();
    sqlite3_bind_text(st, 1, names, -1, SQLITE_STATIC);
    collect(st, out);
    benchmark::DoNotOptimize(out.data());
  }
  sqlite3_finalize(st);
  state.counters["listed"] = static_cast<double>(out.size());
}

void BM_SqliteMetalGroup(benchmark::State& state, MetalGroup group) {
  sqlite3_stmt* st = prepare("SELECT rowid - 1, MFORM FROM metal WHERE MCODE = ?1");
  std::vector<std::string> keys;
  if (group == MetalGroup::HydrogenDeuterium) {
    keys = {"H ", "D "};
  } else {
    const std::string_view codes = spec::metalGroupCodes(group, opened().ownGroup);
    for (std::size_t i = 0; i + 2 <= codes.size(); i += 2) keys.push_back(spec::metalCodeKey(codes.substr(i, 2)));
  }
  std::vector<Row> out;
  for (auto _ : state) {
    out.clear();
    for (const auto& k : keys) {
      if (out.size() >= 99) break;
      sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
      collect(st, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  sqlite3_finalize(st);
  state.counters["listed"] = static_cast<double>(out.size());
}

[[maybe_unused]] const bool registered = [] {
  for (const char* n : kNames) {
    benchmark::RegisterBenchmark((std::string("BM_MetalNameSearch/") + n).c_str(), BM_MetalNameSearch, n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_SqliteMetalNameSearch/") + n).c_str(), BM_SqliteMetalNameSearch, n)
        ->Unit(benchmark::kMicrosecond);
  }
  for (MetalGroup g : spec::kMetalGroups) {
    std::string name = spec::metalGroupName(g);
    for (char& c : name)
      if (c == ' ' || c == '/') c = '_';
    benchmark::RegisterBenchmark(("BM_MetalGroup/" + name).c_str(), BM_MetalGroup, g)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_SqliteMetalGroup/" + name).c_str(), BM_SqliteMetalGroup, g)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
