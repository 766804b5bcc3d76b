// The sub-structure search over every ligand of the synthetic full-scale
// database (9,999 structures) for a benzene ring, a carboxylate and an
// ethylenediamine fragment:
//  - SearchLigandTable: what "orvale mol search" does — open the ligand
//    table, read ATOMS, BONDS and the STRUC memo of every record, read the
//    stored connection table and search it;
//  - SearchLigandTableWithScreen: the same with the structure screen
//    ("LigScreen.nsx", built when missing) passing over the ligands that
//    cannot hold the query; the counter ruled_out says how many;
//  - SearchStoredTexts: the per-ligand test over STRUC texts already in
//    memory (no table reading);
//  - MatchParsedTables: the search alone over connection tables already read,
//    the same work as RDKit's HasSubstructMatch over parsed molecules, and
//    MatchParsedTablesWithScreen, the same behind the screen keys, the work
//    of RDKit's SubstructLibrary with pattern fingerprints;
//  - SlowestLigandTest: the slowest single-ligand test (each slow one timed
//    again, the least of five kept) of the benchmark's queries and of queries
//    drawn with explicit hydrogens, over the ligands as stored and over the
//    ligands with their hydrogens drawn too.
// After the benchmarks, RDKit does the same tests over the same molecules
// (bench/rdkit_substructure.py with Debian's python3-rdkit) and the fastest
// of its ways is set against the screened search; set ORVALE_BENCH_RDKIT=0
// to leave it out.
//
//   build/bench/bench_substructure                      (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_substructure
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "SyntheticDatabase.h"
#include "chemcore/SdfMol.h"
#include "chemcore/StructureScreen.h"
#include "chemcore/Substructure.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/db/Tables.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/WriteDatabase.h"
#include "textkit/Text.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using chemcore::BondTypeMatching;

namespace {

const fs::path& databaseFolder() {
  static const fs::path folder = bench::syntheticStartFolder() / "OrvaleQuery";
  return folder;
}

std::string ligandTable() {
  return (databaseFolder() / talvex::db::ligandTableFile(talvex::db::Edition::Full, true)).string();
}

constexpr const char* kBenzene =
    "benzene\n\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    1.4000    0.0000 C   0  0\n    1.2124    0.7000    0.0000 C   0  0\n"
    "    1.2124   -0.7000    0.0000 C   0  0\n    0.0000   -1.4000    0.0000 C   0  0\n"
    "   -1.2124   -0.7000    0.0000 C   0  0\n   -1.2124    0.7000    0.0000 C   0  0\n"
    "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\nM  END\n";
constexpr const char* kCarboxylate =
    "carboxylate\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 O   0  0\n"
    "   -1.2990    0.7500    0.0000 O   0  0\n  1  2  2  0\n  1  3  1  0\nM  END\n";
constexpr const char* kEthylenediamine =
    "ethylenediamine\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n    3.8971    0.7500    0.0000 N   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n";
constexpr const char* kGlycine =
    "glycine\n\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n    2.5981   -1.5000    0.0000 O   0  0\n"
    "    3.8971    0.7500    0.0000 O   0  0\n  1  2  1  0\n  2  3  1  0\n  3  4  2  0\n  3  5  1  0\nM  END\n";

// A chain of n carbons.
std::string alkane(int n) {
  std::string t = "C" + std::to_string(n) + " chain\n\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", n, n - 1);
  t += line;
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0\n", 1.3 * i, i % 2 ? 0.75 : 0.0, 0.0);
    t += line;
  }
  for (int i = 1; i < n; ++i) {
    std::snprintf(line, sizeof line, "%3d%3d  1  0\n", i, i + 1);
    t += line;
  }
  return t + "M  END\n";
}

// Atom and bond lines with every implicit hydrogen drawn as an atom.
chemcore::MolRecord withHydrogens(const chemcore::MolRecord& r) {
  std::string text = "h\n\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", static_cast<int>(r.atomLines.size()),
                static_cast<int>(r.bondLines.size()));
  text += line;
  for (const auto& a : r.atomLines) text += a + "\n";
  for (const auto& b : r.bondLines) text += b + "\n";
  text += "M  END\n";
  auto mol = std::make_unique<chemcore::SdfMol>();
  chemcore::MolRecord h = r;
  if (!chemcore::ReadSdfText(*mol, "h.mol", text, 1, chemcore::SdfSource::File).ok) return h;
  for (int k = 1; k <= mol->CurrentStructure.A; ++k)
    for (int i = 0; i < mol->CurrentStructure.atoms[static_cast<std::size_t>(k)].hydrogens; ++i) {
      std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f H   0  0", 0.0, 0.0, 0.0);
      h.atomLines.emplace_back(line);
      std::snprintf(line, sizeof line, "%3d%3d  1  0", k, static_cast<int>(h.atomLines.size()));
      h.bondLines.emplace_back(line);
    }
  return h;
}

std::string molfileOf(const chemcore::MolRecord& r) {
  std::string text = r.name + "\n\n\n";
  char line[96];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", static_cast<int>(r.atomLines.size()),
                static_cast<int>(r.bondLines.size()));
  text += line;
  for (const auto& a : r.atomLines) text += a + "\n";
  for (const auto& b : r.bondLines) text += b + "\n";
  return text + "M  END\n";
}

chemcore::MolRecord recordOf(const std::string& molfile) {
  std::vector<chemcore::MolRecord> records;
  std::string error;
  if (!chemcore::splitSdRecords(molfile, records, error) || records.empty()) std::abort();
  return records.front();
}

struct Query {
  std::string name, text;
};

// The benchmark's three queries (0-2), then queries drawn with hydrogens.
const std::vector<Query>& queries() {
  static const std::vector<Query> all = [] {
    std::vector<Query> q{{"benzene", kBenzene}, {"carboxylate", kCarboxylate}, {"ethylenediamine", kEthylenediamine}};
    const auto hydrogens = [&](const char* name, const std::string& text) {
      chemcore::MolRecord r = withHydrogens(recordOf(text));
      r.name = name;
      q.push_back({name, molfileOf(r)});
    };
    hydrogens("benzene+H", kBenzene);
    hydrogens("ethylenediamine+H", kEthylenediamine);
    hydrogens("glycine+H", kGlycine);
    hydrogens("hexane+H", alkane(6));
    hydrogens("dodecane+H", alkane(12));
    return q;
  }();
  return all;
}
constexpr int kPlainQueries = 3;

std::unique_ptr<chemcore::SdfMol> queryMol(int q) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!chemcore::ReadSdfText(*mol, "bench.mol", queries()[static_cast<std::size_t>(q)].text, 1,
                             chemcore::SdfSource::File)
           .ok)
    std::abort();
  return mol;
}

struct StoredLigand {
  std::string atoms, bonds, struc;
};

const std::vector<StoredLigand>& storedLigands() {
  static const std::vector<StoredLigand> all = [] {
    std::vector<StoredLigand> v;
    xbase::Table t;
    if (!t.open(ligandTable())) std::abort();
    for (t.first(); !t.eof(); t.skip()) v.push_back({t.field("ATOMS"), t.field("BONDS"), t.field("STRUC")});
    return v;
  }();
  return all;
}

// The ligands with their hydrogens drawn, stored as the database stores
// structures (those the connection table can still hold).
const std::vector<StoredLigand>& hydrogenLigands() {
  static const std::vector<StoredLigand> all = [] {
    std::vector<StoredLigand> v;
    for (const StoredLigand& l : storedLigands()) {
      const int a = std::atoi(l.atoms.c_str()), b = std::atoi(l.bonds.c_str());
      if (a <= 0 || b <= 0) continue;
      chemcore::MolRecord r{"l", {}, {}};
      const auto lines = textkit::splitLines(l.struc);
      if (static_cast<int>(lines.size()) < a + b) continue;
      for (int i = 0; i < a; ++i) r.atomLines.emplace_back(lines[static_cast<std::size_t>(i)]);
      for (int i = 0; i < b; ++i) r.bondLines.emplace_back(lines[static_cast<std::size_t>(a + i)]);
      const chemcore::MolRecord h = withHydrogens(r);
      chemcore::ConnectionTable table;
      std::string error;
      if (!chemcore::buildConnectionTable(h, table, error)) continue;
      v.push_back({std::to_string(h.atomLines.size()), std::to_string(h.bondLines.size()),
                   chemcore::storedStructureText(h, table)});
    }
    return v;
  }();
  return all;
}

const std::vector<chemcore::ConnectionTable>& parsedTables() {
  static const std::vector<chemcore::ConnectionTable> all = [] {
    std::vector<chemcore::ConnectionTable> v;
    for (const auto& l : storedLigands()) {
      chemcore::ConnectionTable t;
      if (chemcore::ReadLigandConnectionTable(t, l.struc, std::atoi(l.atoms.c_str()), std::atoi(l.bonds.c_str())))
        v.push_back(t);
    }
    return v;
  }();
  return all;
}

const std::vector<chemcore::ScreenKey>& parsedKeys() {
  static const std::vector<chemcore::ScreenKey> all = [] {
    std::vector<chemcore::ScreenKey> v;
    for (const auto& t : parsedTables()) v.push_back(chemcore::screenKeyOf(t));
    return v;
  }();
  return all;
}

// The database's ligand table opened as "Use Database" leaves it, with its
// structure screen (written first when missing).
struct ScreenedDatabase {
  talvex::db::Database database;
  talvex::db::LigandScreen screen;
  ScreenedDatabase() {
    database.dir = databaseFolder().string() + "/";
    database.structures = true;
    std::string error;
    if (!database.open(talvex::db::IndexedTable::Ligand, error)) std::abort();
    if (!talvex::db::ligandScreenCurrent(database)) {
      talvex::db::SilentIndexProgress progress;
      platform::SilentDialogs dialogs;
      if (!talvex::db::buildLigandScreen(database, progress, dialogs, error)) std::abort();
    }
    if (!screen.load(database)) std::abort();
  }
};
ScreenedDatabase& screenedDatabase() {
  static ScreenedDatabase d;
  return d;
}

// The search as the query program runs it: the ligand table is open (it stays
// open from "Use Database" on) and every record's fields are read from it.
void searchTable(benchmark::State& state, bool openEachTime) {
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  const std::string path = ligandTable();
  int found = 0, ligands = 0;
  auto table = std::make_unique<xbase::Table>();
  if (!table->open(path)) std::abort();
  for (auto _ : state) {
    if (openEachTime) {
      table = std::make_unique<xbase::Table>();
      if (!table->open(path)) std::abort();
    }
    xbase::Table& t = *table;
    const talvex::db::LigandTableFields fields(t);
    found = ligands = 0;
    for (t.first(); !t.eof(); t.skip()) {
      ++ligands;
      if (fields.LigandMatches(*mol, "@", BondTypeMatching::Any, *work)) ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["ligands"] = ligands;
  state.counters["matches"] = found;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name);
}

void BM_SearchLigandTable(benchmark::State& state) { searchTable(state, false); }
// The same with the table opened afresh for each search (its pages are then
// mapped in again).
void BM_SearchFreshlyOpenedLigandTable(benchmark::State& state) { searchTable(state, true); }
BENCHMARK(BM_SearchFreshlyOpenedLigandTable)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLigandTable)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);

// The table search behind the screen: a ligand the screen rules out is
// passed over without its memo being read.
struct ScreenedRun {
  int found = 0, ligands = 0, ruledOut = 0;
};
ScreenedRun searchTableWithScreen(chemcore::SdfMol& mol, chemcore::SearchWorkspace& work) {
  ScreenedDatabase& d = screenedDatabase();
  xbase::Table& t = d.database.ligands;
  const talvex::db::ScreenedStructureTest test(t);
  const chemcore::QueryScreen screen = chemcore::queryScreenOf(mol.QueryConnectionTable, BondTypeMatching::Any);
  ScreenedRun run;
  bool screenedOut = false;
  for (t.first(); !t.eof(); t.skip()) {
    ++run.ligands;
    if (test.LigandMatches(mol, &screen, &d.screen, BondTypeMatching::Any, work, screenedOut)) ++run.found;
    if (screenedOut) ++run.ruledOut;
  }
  return run;
}

void BM_SearchLigandTableWithScreen(benchmark::State& state) {
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  (void)screenedDatabase();  // the screen built (once) and loaded before the timing
  ScreenedRun run;
  for (auto _ : state) {
    run = searchTableWithScreen(*mol, *work);
    benchmark::DoNotOptimize(run.found);
  }
  state.counters["ligands"] = run.ligands;
  state.counters["matches"] = run.found;
  state.counters["ruled_out"] = run.ruledOut;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name);
}
BENCHMARK(BM_SearchLigandTableWithScreen)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);

void BM_SearchStoredTexts(benchmark::State& state) {
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  const auto& ligands = storedLigands();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& l : ligands)
      if (chemcore::LigandMatches(*mol, "@", {{}, l.atoms, l.bonds, l.struc}, BondTypeMatching::Any, *work)) ++found;
    benchmark::DoNotOptimize(found);
  }
  state.counters["ligands"] = static_cast<double>(ligands.size());
  state.counters["matches"] = found;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name);
}
BENCHMARK(BM_SearchStoredTexts)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);

int matchParsed(const chemcore::SdfMol& mol, chemcore::SearchWorkspace& work) {
  int found = 0;
  for (const auto& t : parsedTables())
    if (chemcore::SubstructureMatch(mol.QueryConnectionTable, t, BondTypeMatching::Any, work) ==
        chemcore::SubstructureResult::Yes)
      ++found;
  return found;
}

int matchParsedWithScreen(const chemcore::SdfMol& mol, chemcore::SearchWorkspace& work, int* ruledOut = nullptr) {
  const chemcore::QueryScreen screen = chemcore::queryScreenOf(mol.QueryConnectionTable, BondTypeMatching::Any);
  const auto& tables = parsedTables();
  const auto& keys = parsedKeys();
  int found = 0, out = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!chemcore::screenPasses(screen, keys[i])) {
      ++out;
      continue;
    }
    if (chemcore::SubstructureMatch(mol.QueryConnectionTable, tables[i], BondTypeMatching::Any, work) ==
        chemcore::SubstructureResult::Yes)
      ++found;
  }
  if (ruledOut) *ruledOut = out;
  return found;
}

void BM_MatchParsedTables(benchmark::State& state) {
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  int found = 0;
  for (auto _ : state) {
    found = matchParsed(*mol, *work);
    benchmark::DoNotOptimize(found);
  }
  state.counters["ligands"] = static_cast<double>(parsedTables().size());
  state.counters["matches"] = found;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name);
}
BENCHMARK(BM_MatchParsedTables)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);

void BM_MatchParsedTablesWithScreen(benchmark::State& state) {
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  (void)parsedKeys();
  int found = 0, ruledOut = 0;
  for (auto _ : state) {
    found = matchParsedWithScreen(*mol, *work, &ruledOut);
    benchmark::DoNotOptimize(found);
  }
  state.counters["ligands"] = static_cast<double>(parsedTables().size());
  state.counters["matches"] = found;
  state.counters["ruled_out"] = ruledOut;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name);
}
BENCHMARK(BM_MatchParsedTablesWithScreen)->DenseRange(0, kPlainQueries - 1)->Unit(benchmark::kMillisecond);

// The slowest single-ligand test of a query over the ligands as stored
// (range 1 = 0) or with their hydrogens drawn (range 1 = 1).
void BM_SlowestLigandTest(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto mol = queryMol(static_cast<int>(state.range(0)));
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  const auto& ligands = state.range(1) ? hydrogenLigands() : storedLigands();
  double slowest = 0;
  int found = 0;
  for (auto _ : state) {
    slowest = 0;
    found = 0;
    for (const auto& l : ligands) {
      const auto test = [&] {
        return chemcore::LigandMatches(*mol, "@", {{}, l.atoms, l.bonds, l.struc}, BondTypeMatching::Any, *work);
      };
      const auto t0 = Clock::now();
      if (test()) ++found;
      double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      // A slow one is timed again: a test the machine interrupted is not slow.
      for (int again = 0; again < 5 && took > 0.02; ++again) {
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(test());
        took = std::min(took, std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
      }
      slowest = std::max(slowest, took);
    }
  }
  state.counters["ligands"] = static_cast<double>(ligands.size());
  state.counters["matches"] = found;
  state.counters["slowest_ms"] = slowest;
  state.SetLabel(queries()[static_cast<std::size_t>(state.range(0))].name +
                 (state.range(1) ? " in ligands with hydrogens" : " in stored ligands"));
}
BENCHMARK(BM_SlowestLigandTest)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The least of n timings of f, in milliseconds.
template <class F>
double best(int n, F f) {
  double least = 1e30;
  for (int i = 0; i < n; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    least = std::min(least, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return least;
}

// RDKit's timings in the same run, set against the screened search.
void compareWithRdkit() {
  std::fflush(stdout);
  const std::string command =
      "/usr/bin/python3 '" ORVALE_BENCH_DIR "/rdkit_substructure.py' '" + databaseFolder().string() + "'";
  std::printf("\n%s\n", command.c_str());
  std::fflush(stdout);
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    std::fprintf(stderr, "the RDKit comparison did not run\n");
    return;
  }
  // "RDKit <way> <query> <ms> ms matches=<n>": the fastest way per query.
  std::map<std::string, std::pair<double, std::string>> fastest;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::fputs(buffer, stdout);
    std::istringstream line(buffer);
    std::string rdkit, way, query;
    double ms = 0;
    if (line >> rdkit >> way >> query >> ms && rdkit == "RDKit" && ms > 0) {
      auto& f = fastest[query];
      if (f.second.empty() || ms < f.first) f = {ms, way};
    }
  }
  if (::pclose(pipe) != 0 || fastest.empty()) {
    std::fprintf(stderr, "the RDKit comparison did not run\n");
    return;
  }
  std::printf("\n%-16s %14s %14s %24s %8s\n", "query", "ours, screen", "ours, table", "RDKit fastest (way)", "ratio");
  auto work = std::make_unique<chemcore::SearchWorkspace>();
  for (int q = 0; q < kPlainQueries; ++q) {
    const auto mol = queryMol(q);
    const std::string& name = queries()[static_cast<std::size_t>(q)].name;
    const double parsed = best(20, [&] { benchmark::DoNotOptimize(matchParsedWithScreen(*mol, *work)); });
    const double table = best(20, [&] { benchmark::DoNotOptimize(searchTableWithScreen(*mol, *work).found); });
    const auto f = fastest.find(name);
    if (f == fastest.end()) continue;
    std::printf("%-16s %11.2f ms %11.2f ms %11.2f ms (%s) %7.1fx\n", name.c_str(), parsed, table, f->second.first,
                f->second.second.c_str(), f->second.first / parsed);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::runWithRdkitComparison(argc, argv, compareWithRdkit); }
