// Searching by structure on the synthetic full-scale database (9,999
// ligands) as the windows run it:
//  - ChooseAndSearch: a structure chosen in the class/structure window (a
//    pre-drawn one, or a molfile holding one of bench_substructure's
//    queries), the window closed, then "Search" with the structure alone
//    until the ligand list is filled (at most 1,499), with the structure
//    screen "Use Database" built (range 1 = 1) or without it (0); the
//    counters give the ligands listed and those the screen passed over;
//  - ListLibrary / AddToLibrary: the own structure library of 1,000
//    structures listed as "Load From/Show Structure Library" lists it, and
//    a structure added to it.
//
//   build/bench/bench_structure_search               (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_structure_search
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SyntheticSession.h"
#include "chemcore/SdfMol.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/StructureLibrary.h"
#include "talvex/spec/StructureSearch.h"

namespace fs = std::filesystem;
using namespace talvex;

namespace {

// The folder is named after the process id, so two runs at once get separate folders. The static
// is built on the first call and then reused, and main removes the folder after every benchmark
// has run.
const fs::path& workFolder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("orvale-bench-strucsearch-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The templates file is written once, on the first call. The run aborts if writing fails, because
// every pre-drawn choice in BM_ChooseAndSearch is read from this file.
const std::string& templatesFile() {
  static const std::string file = [] {
    const std::string f = (workFolder() / "templates.sdf").string();
    std::string error;
    if (!spec::writeTemplatesFile(f, error)) std::abort();
    return f;
  }();
  return file;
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

// Query 0-9: the pre-drawn structures; 10-12: molfiles.
struct Query {
  std::string name;
  // 0 means the query comes from the molfile. 1 to 10 picks a pre-drawn structure by its one-based
  // number.
  int preDrawn = 0;
  std::string molfile;
};
const std::vector<Query>& queries() {
  static const std::vector<Query> all = [] {
    std::vector<Query> q;
    // The name for number n is taken from index n - 1, so preDrawnStructureNames must hold at
    // least ten names. For example, n = 1 takes the first name.
    for (int n = 1; n <= 10; ++n) q.push_back({spec::preDrawnStructureNames()[static_cast<std::size_t>(n - 1)], n, {}});
    for (const auto& [name, text] : {std::pair{"benzene", kBenzene}, std::pair{"carboxylate", kCarboxylate},
                                     std::pair{"ethylenediamine", kEthylenediamine}}) {
      // Each molfile is written into the work folder only once, when queries() is first called.
      // The file then stays there for every later run of the same query.
      const std::string file = (workFolder() / (std::string(name) + ".mol")).string();
      std::ofstream(file) << text;
      q.push_back({name, 0, file});
    }
    return q;
  }();
  return all;
}

void BM_ChooseAndSearch(benchmark::State& state) {
  auto& session = bench::syntheticSession();
  // Range 0 picks one of the 13 queries (0 to 12). Range 1 turns the screen on (1) or off (0).
  const Query& query = queries()[static_cast<std::size_t>(state.range(0))];
  const bool withScreen = state.range(1) != 0;
  db::LigandScreen screen;
  auto mol = std::make_unique<chemcore::SdfMol>();
  platform::SilentDialogs dialogs;
  int listed = 0;
  std::int64_t screenedOut = 0;
  (void)templatesFile();
  for (auto _ : state) {
    // Each iteration starts from fresh specifications and a fresh page, so one search's ligand
    // list does not carry over into the next.
    spec::Specifications s;
    spec::LigandPage page;
    spec::classStructureFormShow(page, true);
    const bool chosen = query.preDrawn ? spec::SearchButtonClick(page, *mol, query.preDrawn, templatesFile(), dialogs)
                                       : spec::chooseMolfile(page, *mol, query.molfile, dialogs);
    // A failed choice aborts the run rather than letting a quick failure pass as a fast search.
    if (!chosen) std::abort();
    spec::classStructureFormClose(page, *mol, true, dialogs);
    // The test gets the screen only when range 1 asks for it. A null pointer leaves the search
    // unscreened.
    spec::DatabaseStructureTest test(*mol, page.classStructure.bondTypeMatching, withScreen ? &screen : nullptr);
    if (spec::LigDoNewClick(s, session.database, page, dialogs, {&test}) != spec::LigandSearchResult::Searched)
      std::abort();
    listed = s.ligands.count();
    screenedOut = test.screenedOut();
    // The run aborts unless the test used the screen exactly when asked, so each label matches the
    // work that was timed.
    if (test.screenUsed() != withScreen) std::abort();
  }
  // Both counters hold the values from the last iteration.
  state.counters["listed"] = listed;
  state.counters["screened_out"] = static_cast<double>(screenedOut);
  state.SetLabel(query.name + (withScreen ? " with the screen" : " without the screen"));
}
// 13 queries times the two screen settings gives 26 runs.
BENCHMARK(BM_ChooseAndSearch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond);

constexpr int kLibrarySize = 1000;

// A library of 1,000 structures: the pre-drawn ones over and over, each
// under a name of its own.
const std::string& libraryOf1000() {
  static const std::string file = [] {
    // The library sits in its own "big" folder. This keeps it apart from the file of the same name
    // that BM_AddToLibrary rewrites in the work folder.
    const std::string f = (workFolder() / "big" / spec::kLibraryFile).string();
    fs::create_directories(workFolder() / "big");
    auto mol = std::make_unique<chemcore::SdfMol>();
    std::string text;
    for (int i = 0; i < kLibrarySize; ++i) {
      // i % 10 + 1 cycles through records 1 to 10. For example, i = 23 reads record 4.
      if (!chemcore::ReadSdfText(*mol, "t.sdf", spec::templatesText(), i % 10 + 1, chemcore::SdfSource::File).ok)
        std::abort();
      // The suffix counts down: i = 0 gets 1000 and i = 999 gets 1. Each of the 1,000 names is
      // therefore distinct.
      text += spec::libraryRecordText(mol->CurrentStructure,
                                      mol->CurrentStructure.StructureName + " " + std::to_string(kLibrarySize - i));
    }
    // The file is written in binary mode so the record text reaches the file byte for byte.
    std::ofstream(f, std::ios::binary) << text;
    return f;
  }();
  return file;
}

void BM_ListLibrary(benchmark::State& state) {
  const std::string& file = libraryOf1000();
  std::size_t listed = 0;
  for (auto _ : state) {
    const spec::LibraryListing l = spec::listLibrary(file);
    listed = l.entries.size();
    // The more flag is only kept alive here, so the compiler cannot drop the listing.
    benchmark::DoNotOptimize(l.more);
  }
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["structures"] = kLibrarySize;
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond);

void BM_AddToLibrary(benchmark::State& state) {
  const std::string& source = libraryOf1000();
  const std::string file = (workFolder() / spec::kLibraryFile).string();
  auto mol = std::make_unique<chemcore::SdfMol>();
  // Record 3 of the templates is read once and added in every iteration.
  if (!chemcore::ReadSdfText(*mol, "t.sdf", spec::templatesText(), 3, chemcore::SdfSource::File).ok) std::abort();
  std::string message;
  for (auto _ : state) {
    // The copy is made outside the timing and restores the 1,000 structures each time. Without it,
    // every add would find a larger library than the last.
    state.PauseTiming();
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    // Any result other than Added aborts the run.
    if (spec::addToLibrary(file, mol->CurrentStructure, "new structure", message) != spec::LibraryAdd::Added)
      std::abort();
  }
  state.counters["structures"] = kLibrarySize;
}
BENCHMARK(BM_AddToLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // This removes the templates, molfiles and both libraries written during the run.
  fs::remove_all(workFolder());
  return 0;
}
