// The formats of other programs and the identity search, on a ligand of 100
// atoms and on the synthetic full-scale database (9,999 ligands):
//  - SmilesToStructure: 21 SMILES of 90 to 110 atoms, each read as the
//    query structure with 2-D coordinates (RDKit's parse and layout, the
//    molfile text, the structure reader with its element list and query
//    table); the time is that of the whole set;
//  - SmilesSizeCheck: the atoms of those SMILES counted from their text, as
//    every SMILES is checked before it is parsed (refused here by a holder
//    of 89 atoms);
//  - Identifiers: the canonical SMILES, InChI and InChIKey of that ligand;
//  - IdentityLookup: the identity key of a query structure and its look-up in
//    the identity index of the database;
//  - FindIdenticalLigands: "Find Identical Ligands" as the window runs it, the
//    InChIKeys of the query and of the ligands found compared, the list filled;
//  - BuildIdentityIndex and BuildLigandScreen: the two files "Use Database"
//    builds from the ligand table beside the index files, written afresh
//    (bench_startup's BM_FirstUseDatabase times the whole first start).
// After the benchmarks RDKit (bench/rdkit_formats.py with Debian's
// python3-rdkit, which has no InChI) does the same SMILES set, the canonical
// SMILES of the same ligand and a look-up of canonical SMILES among the
// database's ligands; set ORVALE_BENCH_RDKIT=0 to leave it out.
//
//   build/bench/bench_chemformats                 (makes the database once in /tmp)
//   ORVALE_BENCH_DB=START_DIR build/bench/bench_chemformats
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The SMILES of 90 to 110 atoms read in BM_SmilesToStructure, with their
// atoms (hydrogens not counted): peptides of L-amino acids with their
// stereocentres, chelating conjugates (one with double bonds of no given
// configuration, read as either bonds) and macrocycles with a polyether
// acid chain.
struct BenchSmiles {
  int atoms;
  const char* smiles;
};
constexpr BenchSmiles kSmilesSet[] = {
    // DTPA-linker-biphenyl-pentapeptide: 100 atoms
    {100,
     "OC(=O)CN(CC(=O)O)CCN(CC(=O)O)CCN(CC(=O)O)CC(=O)NCCCCCCNC(=O)c1ccc(cc1)-c1ccc(cc1)C(=O)NC(Cc1ccccc1)C"
     "(=O)NC(CCCCN)C(=O)NC(CO)C(=O)NC(Cc1c[nH]c2ccccc12)C(=O)NC(CCC(=O)O)C(=O)O"},
    // peptide YGGFLRRIRPKL: 105 atoms
    {105,
     "N[C@@H](Cc1ccc(O)cc1)C(=O)NCC(=O)NCC(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H](CCCNC(=N)"
     "N)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N[C@@H]([C@@H](C)CC)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N1CCC[C@H]1C(=O)N[C@"
     "@H](CCCCN)C(=O)N[C@@H](CC(C)C)C(=O)O"},
    // peptide DRVYIHPFHLVI: 108 atoms
    {108,
     "N[C@@H](CC(=O)O)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](Cc1ccc(O)cc1)C(=O)N[C@@H]([C"
     "@@H](C)CC)C(=O)N[C@@H](Cc1c[nH]cn1)C(=O)N1CCC[C@H]1C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](Cc1c[nH]cn1)C"
     "(=O)N[C@@H](CC(C)C)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H]([C@@H](C)CC)C(=O)O"},
    // peptide HSDGTFTSELSRL: 102 atoms
    {102,
     "N[C@@H](Cc1c[nH]cn1)C(=O)N[C@@H](CO)C(=O)N[C@@H](CC(=O)O)C(=O)NCC(=O)N[C@@H]([C@H](O)C)C(=O)N[C@@H]("
     "Cc1ccccc1)C(=O)N[C@@H]([C@H](O)C)C(=O)N[C@@H](CO)C(=O)N[C@@H](CCC(=O)O)C(=O)N[C@@H](CC(C)C)C(=O)N[C@"
     "@H](CO)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N[C@@H](CC(C)C)C(=O)O"},
    // peptide GIGAVLKVLTTGLPAL: 107 atoms
    {107,
     "NCC(=O)N[C@@H]([C@@H](C)CC)C(=O)NCC(=O)N[C@@H](C)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H]"
     "(CCCCN)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H]([C@H](O)C)C(=O)N[C@@H]([C@H](O)C)C(=O)NCC"
     "(=O)N[C@@H](CC(C)C)C(=O)N1CCC[C@H]1C(=O)N[C@@H](C)C(=O)N[C@@H](CC(C)C)C(=O)O"},
    // peptide KWKLFKKIEKVG: 107 atoms
    {107,
     "N[C@@H](CCCCN)C(=O)N[C@@H](Cc1c[nH]c2ccccc12)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H](Cc1"
     "ccccc1)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H]([C@@H](C)CC)C(=O)N[C@@H](CCC(=O)O)C(=O)N[C"
     "@@H](CCCCN)C(=O)N[C@@H](C(C)C)C(=O)NCC(=O)O"},
    // peptide RPKPQQFFGLMW: 109 atoms
    {109,
     "N[C@@H](CCCNC(=N)N)C(=O)N1CCC[C@H]1C(=O)N[C@@H](CCCCN)C(=O)N1CCC[C@H]1C(=O)N[C@@H](CCC(N)=O)C(=O)N[C"
     "@@H](CCC(N)=O)C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](Cc1ccccc1)C(=O)NCC(=O)N[C@@H](CC(C)C)C(=O)N[C@@H]("
     "CCSC)C(=O)N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O"},
    // peptide SYSMEHFRWGKP: 108 atoms
    {108,
     "N[C@@H](CO)C(=O)N[C@@H](Cc1ccc(O)cc1)C(=O)N[C@@H](CO)C(=O)N[C@@H](CCSC)C(=O)N[C@@H](CCC(=O)O)C(=O)N["
     "C@@H](Cc1c[nH]cn1)C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N[C@@H](Cc1c[nH]c2ccccc12)C(=O"
     ")NCC(=O)N[C@@H](CCCCN)C(=O)N1CCC[C@H]1C(=O)O"},
    // peptide CYIQNCPLGGKRAA: 103 atoms
    {103,
     "N[C@@H](CS)C(=O)N[C@@H](Cc1ccc(O)cc1)C(=O)N[C@@H]([C@@H](C)CC)C(=O)N[C@@H](CCC(N)=O)C(=O)N[C@@H](CC("
     "N)=O)C(=O)N[C@@H](CS)C(=O)N1CCC[C@H]1C(=O)N[C@@H](CC(C)C)C(=O)NCC(=O)NCC(=O)N[C@@H](CCCCN)C(=O)N[C@@"
     "H](CCCNC(=N)N)C(=O)N[C@@H](C)C(=O)N[C@@H](C)C(=O)O"},
    // peptide EGVNDNEEGFFSA: 100 atoms
    {100,
     "N[C@@H](CCC(=O)O)C(=O)NCC(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CC(N)=O)C(=O)N[C@@H](CC(=O)O)C(=O)N[C@@H](CC"
     "(N)=O)C(=O)N[C@@H](CCC(=O)O)C(=O)N[C@@H](CCC(=O)O)C(=O)NCC(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](Cc1cccc"
     "c1)C(=O)N[C@@H](CO)C(=O)N[C@@H](C)C(=O)O"},
    // peptide FVNQHLCGSHLVEA: 109 atoms
    {109,
     "N[C@@H](Cc1ccccc1)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CC(N)=O)C(=O)N[C@@H](CCC(N)=O)C(=O)N[C@@H](Cc1c[nH"
     "]cn1)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H](CS)C(=O)NCC(=O)N[C@@H](CO)C(=O)N[C@@H](Cc1c[nH]cn1)C(=O)N[C@@H"
     "](CC(C)C)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CCC(=O)O)C(=O)N[C@@H](C)C(=O)O"},
    // peptide YPFVEPIPYGFL: 104 atoms
    {104,
     "N[C@@H](Cc1ccc(O)cc1)C(=O)N1CCC[C@H]1C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](C(C)C)C(=O)N[C@@H](CCC(=O)O"
     ")C(=O)N1CCC[C@H]1C(=O)N[C@@H]([C@@H](C)CC)C(=O)N1CCC[C@H]1C(=O)N[C@@H](Cc1ccc(O)cc1)C(=O)NCC(=O)N[C@"
     "@H](Cc1ccccc1)C(=O)N[C@@H](CC(C)C)C(=O)O"},
    // peptide AGCKNFFWKTFTS: 109 atoms
    {109,
     "N[C@@H](C)C(=O)NCC(=O)N[C@@H](CS)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H](CC(N)=O)C(=O)N[C@@H](Cc1ccccc1)C(=O"
     ")N[C@@H](Cc1ccccc1)C(=O)N[C@@H](Cc1c[nH]c2ccccc12)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H]([C@H](O)C)C(=O)N[C"
     "@@H](Cc1ccccc1)C(=O)N[C@@H]([C@H](O)C)C(=O)N[C@@H](CO)C(=O)O"},
    // peptide LLGDFFRKSKEK: 104 atoms
    {104,
     "N[C@@H](CC(C)C)C(=O)N[C@@H](CC(C)C)C(=O)NCC(=O)N[C@@H](CC(=O)O)C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](C"
     "c1ccccc1)C(=O)N[C@@H](CCCNC(=N)N)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H](CO)C(=O)N[C@@H](CCCCN)C(=O)N[C@@H]("
     "CCC(=O)O)C(=O)N[C@@H](CCCCN)C(=O)O"},
    // peptide WSHPQFEKGAGKR: 109 atoms
    {109,
     "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)N[C@@H](CO)C(=O)N[C@@H](Cc1c[nH]cn1)C(=O)N1CCC[C@H]1C(=O)N[C@@H](CCC("
     "N)=O)C(=O)N[C@@H](Cc1ccccc1)C(=O)N[C@@H](CCC(=O)O)C(=O)N[C@@H](CCCCN)C(=O)NCC(=O)N[C@@H](C)C(=O)NCC("
     "=O)N[C@@H](CCCCN)C(=O)N[C@@H](CCCNC(=N)N)C(=O)O"},
    // DOTA-retinoyl-peptide, C=C undefined: 92 atoms
    {92,
     "OC(=O)CN1CCN(CC(=O)O)CCN(CC(=O)O)CCN(CC(=O)NCCCCC(NC(=O)C=C(C)C=CC=C(C)C=CC2=C(C)CCCC2(C)C)C(=O)NCC("
     "=O)N[C@@H](Cc2ccccc2)C(=O)N[C@@H](CC(C)C)C(=O)N[C@@H](CCCNC(=N)N)C(=O)O)CC1"},
    // rifampicin-like ansa macrocycle, with a polyether acid chain: 96 atoms
    {96,
     "OC(=O)CCOCCOCCOCCOCCOCCOCCOCCOCCOCCOCCOCCOC1C=COC2(C)Oc3c(C)c(O)c4c(O)c(c(C=NN5CCN(C)CC5)c(O)c4c3C2="
     "O)NC(=O)C(C)=CC=CC(C)C(O)C(C)C(O)C(C)C(OC(C)=O)C1C"},
    // vancomycin aglycone-like, with a polyether acid chain: 96 atoms
    {96,
     "OC(=O)CCOCCOCCOCCOCCNC(CC(C)C)C(=O)NC1C(O)c2ccc(c(Cl)c2)Oc2cc3cc(c2O)Oc2ccc(cc2Cl)C(O)C2NC(=O)C(NC(="
     "O)C3NC(=O)C(CC(N)=O)NC1=O)c1ccc(O)c(c1)-c1c(O)cc(O)cc1C(NC2=O)C(=O)O"},
    // porphyrin tetracarboxylate with chains, with a polyether acid chain: 96 atoms
    {96,
     "OC(=O)CCOCCOCCOCCOCOC(=O)CCCCOc1ccc(cc1)-c1c2ccc(n2)c(-c2ccc(OCCCCC(=O)O)cc2)c2ccc([nH]2)c(-c2ccc(OC"
     "CCCC(=O)O)cc2)c2ccc(n2)c(-c2ccc(OCCCCC(=O)O)cc2)c2ccc1[nH]2"},
    // cyclosporin-like cyclic peptide, with a polyether acid chain: 96 atoms
    {96,
     "OC(=O)CCOCCOCCCC=CCC(C)C(O)C1C(=O)NC(CC)C(=O)N(C)CC(=O)N(C)C(CC(C)C)C(=O)NC(C(C)C)C(=O)N(C)C(CC(C)C)"
     "C(=O)NC(C)C(=O)NC(C)C(=O)N(C)C(CC(C)C)C(=O)N(C)C(CC(C)C)C(=O)N(C)C(C(C)C)C(=O)N1C"},
    // EDTA-bis-amide dendron, with a polyether acid chain: 96 atoms
    {96,
     "OC(=O)CCOCCOCCOCCOC(=O)CN(CCN(CC(=O)O)CC(=O)NCCN(CCNC(=O)c1cccc(c1)C(=O)O)CCNC(=O)c1cccc(c1)C(=O)O)C"
     "C(=O)NCCN(CCNC(=O)c1cccc(c1)C(=O)O)CCNC(=O)c1cccc(c1)C(=O)O"},
};

// A chelating peptide conjugate of 100 atoms and 104 bonds: DTPA, a linker,
// a biphenyl and five amino acids (the first of the set).
constexpr const char* kSmiles100 = kSmilesSet[0].smiles;
// Queries of the identity search: ligands of the synthetic database's
// templates, drawn as a chemist would paste them.
constexpr std::array<const char*, 3> kIdentityQueries = {"NCC(=O)O", "OC(=O)CN(CC(=O)O)CCN(CC(=O)O)CC(=O)O",
                                                         "c1ccc2c(c1)ccc1cccnc12"};

void BM_SmilesToStructure(benchmark::State& state) {
  auto mol = std::make_unique<chemcore::SdfMol>();
  for (auto _ : state) {
    for (const BenchSmiles& m : kSmilesSet) {
      const chemcore::ReadResult r = chemformats::ReadStructureText(*mol, "bench", m.smiles);
      if (!r.ok || mol->CurrentStructure.A != m.atoms) state.SkipWithError("a SMILES was not read as it should be");
      benchmark::DoNotOptimize(mol->CurrentStructure.MolecularWeight);
    }
  }
  state.counters["molecules"] = static_cast<double>(std::size(kSmilesSet));
}
BENCHMARK(BM_SmilesToStructure)->Unit(benchmark::kMillisecond);

// The size check a SMILES passes before it is parsed and laid out (the atoms
// counted from its text), with the format detection around it: the same
// SMILES refused by a holder of 89 atoms. Its time is to stay under 1 % of
// BM_SmilesToStructure's.
void BM_SmilesSizeCheck(benchmark::State& state) {
  const chemformats::Capacity small{89, 89, "a holder of 89 atoms"};
  for (auto _ : state) {
    for (const BenchSmiles& m : kSmilesSet) {
      const chemformats::Conversion c = chemformats::toMolfile(m.smiles, 1, small, "bench");
      if (c.ok) state.SkipWithError("the size check let a SMILES through");
      benchmark::DoNotOptimize(c.message.data());
    }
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

// RDKit on the same SMILES set (written to a file for it), ligand and
// database, printed after the benchmarks.
void compareWithRdkit() {
  const std::filesystem::path set = std::filesystem::temp_directory_path() / "orvale-bench-smiles.smi";
  {
    std::ofstream out(set, std::ios::binary);
    for (const BenchSmiles& m : kSmilesSet) out << m.smiles << "\n";
  }
  const std::string command = "/usr/bin/python3 '" ORVALE_BENCH_DIR "/rdkit_formats.py' '" +
                              (bench::syntheticStartFolder() / "OrvaleQuery").string() + "' '" + set.string() + "'";
  std::printf("\n%s\n", command.c_str());
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the RDKit comparison did not run\n");
}

}  // namespace

int main(int argc, char** argv) { return bench::runWithRdkitComparison(argc, argv, compareWithRdkit); }
