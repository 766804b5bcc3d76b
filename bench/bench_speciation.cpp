// Speed of the speciation engine: whole 201-point sweeps of the solver.
//   bench_speciation
// Targets: a problem of 10 reactants besides hydrogen, 28 constants and 3
// solubility products (several solids precipitating) under 2 ms per pH sweep;
// a typical ligand-metal-proton problem under 0.2 ms. On that largest
// problem, each against the 201-point pH sweep (its peer in the same run):
// a 201-point titration under 2 times; the automatic ionic strength under 3
// times the fixed one; the sweep with the standard deviations of the
// percentages under 2 times the plain one; a 2,000-draw Monte Carlo of the
// constants under 1 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "LargeSpeciationProblem.h"
#include "equivane/CalculationProblem.h"
#include "equivane/SpecSubs.h"

namespace {

using namespace equivane;

constexpr const char* kTypical =
    "Cu - glycine\n3\nCu\n1.0\ngly\n2.5\n5\n"
    "8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n-8.0, 1, 0, -1\n0\n";

SpeciationProblem load(const char* text) {
  SpeciationProblem p;
  if (!readSpcText(p, text).ok || !establishValues(p).empty()) std::abort();
  buildFormulas(p);
  return p;
}

SweepSettings phSweep() {
  SweepSettings s;
  s.x0 = 2.0;
  s.dx = 10.0 / 200;
  s.points = 201;
  return s;
}

void sweep(benchmark::State& state, const char* text) {
  const SpeciationProblem problem = load(text);
  auto solver = std::make_unique<EquilibriumSolver>();
  const SweepSettings settings = phSweep();
  for (auto _ : state) {
    if (!solver->runSweep(problem, settings)) {
      state.SkipWithError("the sweep was refused");
      return;
    }
    benchmark::DoNotOptimize(solver->result().species[201][1]);
  }
  const ResultTable& r = solver->result();
  int iterations = 0, precipitating = 0;
  for (int i = 1; i <= r.points; ++i) iterations += r.iterations[i];
  for (int s = 1; s <= r.nSPuse; ++s)
    for (int i = 1; i <= r.points; ++i)
      if (r.solid[i][s] > 0) {
        ++precipitating;
        break;
      }
  state.counters["failed_points"] = r.failedPoints();
  state.counters["iterations"] = iterations;
  state.counters["solids_precipitating"] = precipitating;
}

void BM_SweepTenReactantsWithSolids(benchmark::State& state) { sweep(state, bench::kLarge); }
void BM_SweepMetalLigandProton(benchmark::State& state) { sweep(state, kTypical); }

BENCHMARK(BM_SweepTenReactantsWithSolids)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepMetalLigandProton)->Unit(benchmark::kMillisecond);

// ---- titration, ionic strength and uncertainty on the largest problem ----

// The largest problem with the charges of its reactants: Cu Zn Ni Pb 2+,
// Fe 3+, gly en(H) ac -1... as the ligands are entered (gly-, en, ox2-, ac-,
// ida2-).
SpeciationProblem charged() {
  SpeciationProblem p = load(bench::kLarge);
  const int charges[] = {2, 2, 2, 2, 3, -1, 0, -2, -1, -2};
  for (int k = 1; k <= 10; ++k) p.reactants[k].charge = charges[k - 1];
  return p;
}

// Runs the settings' sweep of the problem repeatedly; counters as for the pH sweeps.
void run(benchmark::State& state, const SpeciationProblem& problem, const SweepSettings& settings,
         const std::function<void(EquilibriumSolver&)>& after = {}) {
  auto solver = std::make_unique<EquilibriumSolver>();
  for (auto _ : state) {
    if (!solver->runSweep(problem, settings)) {
      state.SkipWithError("the sweep was refused");
      return;
    }
    if (after) after(*solver);
    benchmark::DoNotOptimize(solver->result().species[settings.points][1]);
  }
  const ResultTable& r = solver->result();
  int iterations = 0;
  for (int i = 1; i <= r.points; ++i) iterations += r.iterations[i];
  state.counters["failed_points"] = r.failedPoints();
  state.counters["iterations"] = iterations;
}

// 25 mL of the solution with its ligands fully protonated and some acid
// (hydrogen 30 mmol/L), titrated with 0.1 M NaOH to 15 mL: from pH 2 to 12.
void BM_Titration201TenReactants(benchmark::State& state) {
  SpeciationProblem p = load(bench::kLarge);
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 30.0;
  p.reactants[p.n].titrantMmol = -100.0;
  SweepSettings s;
  s.mode = CalculationMode::Titration;
  s.x0 = 0.0;
  s.dx = 15.0 / 200;
  s.points = 201;
  const SpeciationProblem run_ = calculationProblem(p, s);
  run(state, run_, s);
  auto solver = std::make_unique<EquilibriumSolver>();
  if (solver->runSweep(run_, s)) {
    state.counters["first_pH"] = solver->result().pH(1);
    state.counters["last_pH"] = solver->result().pH(201);
  }
}

void ionicStrength(benchmark::State& state, IonicStrengthMode mode) {
  SpeciationProblem p = charged();
  p.ionicStrength.mode = mode;
  p.ionicStrength.ionicStrength = 0.1;
  p.ionicStrength.background = 0.1;
  run(state, p, phSweep());
}
void BM_FixedIonicStrengthTenReactants(benchmark::State& state) { ionicStrength(state, IonicStrengthMode::Fixed); }
void BM_AutomaticIonicStrengthTenReactants(benchmark::State& state) {
  ionicStrength(state, IonicStrengthMode::Automatic);
}

// Every constant and solid with a standard deviation of 0.05.
SpeciationProblem withDeviations() {
  SpeciationProblem p = load(bench::kLarge);
  for (int j = 1; j <= p.nSpec; ++j) p.constants[j].sigma = 0.05;
  for (int s = 1; s <= p.nSP; ++s) p.solubilityProducts[s].sigma = 0.05;
  return p;
}

void BM_UncertaintyBandsTenReactants(benchmark::State& state) {
  auto deviations = std::make_unique<PercentDeviations>();
  run(state, withDeviations(), phSweep(), [&](EquilibriumSolver& solver) {
    solver.propagatePercentDeviations(6, *deviations);
    benchmark::DoNotOptimize(deviations->sd[201][12]);
  });
}

// The argument: the threads the points are shared out among (0: as many as
// the machine has; 1: the draws one after the other in this thread).
void BM_MonteCarlo2000TenReactants(benchmark::State& state) {
  const SpeciationProblem p = withDeviations();
  auto solver = std::make_unique<EquilibriumSolver>();
  if (!solver->runSweep(p, phSweep())) {
    state.SkipWithError("the sweep was refused");
    return;
  }
  auto deviations = std::make_unique<PercentDeviations>();
  MonteCarloOutcome outcome;
  for (auto _ : state) {
    outcome = solver->monteCarloPercentDeviations(6, 2000, 1, *deviations, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(deviations->sd[201][12]);
  }
  state.counters["failed_solutions"] = outcome.failedSolutions;
  state.counters["solutions"] = 2000.0 * 201;
  state.counters["iterations"] = static_cast<double>(outcome.iterations);
}

BENCHMARK(BM_Titration201TenReactants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedIonicStrengthTenReactants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutomaticIonicStrengthTenReactants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncertaintyBandsTenReactants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonteCarlo2000TenReactants)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
