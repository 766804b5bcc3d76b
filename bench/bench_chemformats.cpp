// The formats of other programs and the identity search, on a ligand of 100
// atoms and on the synthetic full-scale database (9,999 ligands):
//  - SmilesToStructure: a 100-atom SMILES read as the query structure with
//    2-D coordinates (RDKit's parse and layout, the molfile text, the
//    structure reader with its element list and query table);
//  - SmilesSizeCheck: the atoms of that SMILES counted from its text, as
//    every SMILES is checked before it is parsed (refused here by a holder
//    of 99 atoms);
//  - Identifiers: the canonical SMILES, InChI and InChIKey of that ligand;
//  - IdentityLookup: the identity key of a query structure and its look-up in
//    the identity index of the database;
//  - FindIdenticalLigands: "Find Identical Ligands" as the window runs it, the
//    InChIKeys of the query and of the ligands found compared, the list filled;
//  - BuildIdentityIndex and BuildLigandScreen: the two files "Use Database"
//    builds from the ligand table beside the index files, written afresh
//    (bench_startup's BM_FirstUseDatabase times the whole first start).
// After the benchmarks RDKit (bench/rdkit_formats.py with Debian's
// python3-rdkit, which has no InChI) does the same SMILES, the canonical
// SMILES of the same ligand and a look-up of canonical SMILES among the
// database's ligands; set ORVALE_BENCH_RDKIT=0 to leave it out.
//
//   build/bench/bench_chemformats                 (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_chemformats
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "SyntheticSession.h"
#include "chemcore/Identity.h"
#include "chemformats/Formats.h"
#include "chemformats/Identifiers.h"
#include "chemformats/ReadStructure.h"
#include "platform/Dialogs.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/spec/ClassStructure.h"
#include "talvex/spec/IdentitySearch.h"

namespace {

// A chelating peptide conjugate of 100 atoms and 104 bonds: DTPA, a linker,
// a biphenyl and five amino acids.
constexpr const char* kSmiles100 =
    "OC(=O)CN(CC(=O)O)CCN(CC(=O)O)CCN(CC(=O)O)CC(=O)NCCCCCCNC(=O)c1ccc(cc1)-c1ccc(cc1)C(=O)NC(Cc1ccccc1)C(=O)"
    "NC(CCCCN)C(=O)NC(CO)C(=O)NC(Cc1c[nH]c2ccccc12)C(=O)NC(CCC(=O)O)C(=O)O";
// Queries of the identity search: ligands of the synthetic database's
// templates, drawn as a chemist would paste them.
constexpr std::array<const char*, 3> kIdentityQueries = {"NCC(=O)O", "OC(=O)CN(CC(=O)O)CCN(CC(=O)O)CC(=O)O",
                                                         "c1ccc2c(c1)ccc1cccnc12"};

void BM_SmilesToStructure(benchmark::State& state) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  for (auto _ : state) {
    const chemcore::ReadResult r = chemformats::ReadStructureText(*mol, "bench", kSmiles100);
    if (!r.ok || mol->CurrentStructure.A != 100) state.SkipWithError("the SMILES was not read");
    benchmark::DoNotOptimize(mol->CurrentStructure.MolecularWeight);
  }
}
BENCHMARK(BM_SmilesToStructure)->Unit(benchmark::kMillisecond);

// The size check a SMILES passes before it is parsed and laid out (the atoms
// counted from its text), with the format detection around it: the same
// SMILES refused by a holder of 99 atoms. Its time is to stay under 1 % of
// BM_SmilesToStructure's.
void BM_SmilesSizeCheck(benchmark::State& state) {
  const chemformats::Capacity small{99, 99, "a holder of 99 atoms"};
  for (auto _ : state) {
    const chemformats::Conversion c = chemformats::toMolfile(kSmiles100, 1, small, "bench");
    if (c.ok) state.SkipWithError("the size check let the SMILES through");
    benchmark::DoNotOptimize(c.message.data());
  }
}
BENCHMARK(BM_SmilesSizeCheck)->Unit(benchmark::kMicrosecond);

void BM_Identifiers(benchmark::State& state) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!chemformats::ReadStructureText(*mol, "bench", kSmiles100).ok) std::abort();
  for (auto _ : state) {
    const chemformats::Identifiers ids = chemformats::identifiersOf(mol->CurrentStructure);
    if (ids.inchiKey.size() != 27) state.SkipWithError(ids.message.c_str());
    benchmark::DoNotOptimize(ids.smiles.data());
  }
}
BENCHMARK(BM_Identifiers)->Unit(benchmark::kMillisecond);

void BM_IdentityLookup(benchmark::State& state) {
  bench::SyntheticSession& session = bench::syntheticSession();
  talvex::db::LigandIdentity index;
  if (!index.load(session.database)) std::abort();
  auto mol = std::make_unique<chemcore::SdfMol>();
  if (!chemformats::ReadStructureText(*mol, "bench", kIdentityQueries[static_cast<std::size_t>(state.range(0))]).ok)
    std::abort();
  std::size_t found = 0;
  for (auto _ : state) {
    found = index.find(chemcore::identityKey(mol->CurrentStructure)).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_IdentityLookup)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_FindIdenticalLigands(benchmark::State& state) {
  bench::SyntheticSession& session = bench::syntheticSession();
  talvex::db::LigandIdentity index;
  talvex::spec::Specifications specs;
  talvex::spec::LigandPage page;
  auto mol = std::make_unique<chemcore::SdfMol>();
  platform::SilentDialogs dialogs;
  if (!talvex::spec::chooseStructureText(page, *mol, kIdentityQueries[static_cast<std::size_t>(state.range(0))],
                                         dialogs))
    std::abort();
  std::size_t found = 0;
  for (auto _ : state) {
    specs.ligands.clear();
    found = talvex::spec::IdenticalBitBtnClick(specs, session.database, index, page, *mol, dialogs).ligands.size();
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindIdenticalLigands)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

template <bool (*build)(talvex::db::Database&, talvex::db::IndexProgress&, platform::Dialogs&, std::string&)>
void buildLigandFile(benchmark::State& state) {
  bench::SyntheticSession& session = bench::syntheticSession();
  talvex::db::SilentIndexProgress progress;
  platform::SilentDialogs dialogs;
  std::string error;
  for (auto _ : state)
    if (!build(session.database, progress, dialogs, error)) state.SkipWithError(error.c_str());
}
void BM_BuildIdentityIndex(benchmark::State& state) { buildLigandFile<talvex::db::buildLigandIdentity>(state); }
void BM_BuildLigandScreen(benchmark::State& state) { buildLigandFile<talvex::db::buildLigandScreen>(state); }
BENCHMARK(BM_BuildIdentityIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildLigandScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// RDKit on the same SMILES, ligand and database, printed after the benchmarks.
void compareWithRdkit() {
  const std::string command = "/usr/bin/python3 '" ORVALE_BENCH_DIR "/rdkit_formats.py' '" +
                              (bench::syntheticStartFolder() / "OrvaleQuery").string() + "' '" + kSmiles100 + "'";
  std::printf("\n%s\n", command.c_str());
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the RDKit comparison did not run\n");
}

}  // namespace

int main(int argc, char** argv) { return bench::runWithRdkitComparison(argc, argv, compareWithRdkit); }
