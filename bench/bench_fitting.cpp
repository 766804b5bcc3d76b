// Speed of refining constants from titrations.
//   bench_fitting
// The problem: copper, nickel, glycine and hydrogen (4 components), two
// titrations of 100 points each (copper and glycine, nickel and glycine,
// with 0.1 M NaOH), 0.1 mV of seeded noise on the emf, six constants
// refined (LH, LH2, CuL, CuL2, NiL, NiL2) from start values 0.5 log units
// off, weighted by sigma(E) alone as the peer is. Targets: a whole
// refinement under 100 ms, one iteration under 10 ms.
// After the benchmarks SciPy's least_squares (bench/scipy_fit.py, Debian's
// python3-scipy) refines the same data from the same start values in the
// same run, unless ORVALE_BENCH_SCIPY=0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "equivane/CalculationProblem.h"
#include "equivane/Refinement.h"
#include "equivane/SpecSubs.h"

namespace {

using namespace equivane;

constexpr const char* kModel =
    "Cu Ni glycine\n4\nCu\n1.0\nNi\n1.0\ngly\n2.5\n6\n"
    "9.6, 0, 0, 1, 1\n12.0, 0, 0, 1, 2\n8.1, 1, 0, 1, 0\n15.0, 1, 0, 2, 0\n5.8, 0, 1, 1, 0\n10.6, 0, 1, 2, 0\n0\n";

SpeciationProblem model() {
  SpeciationProblem p;
  if (!readSpcText(p, kModel).ok || !establishValues(p).empty()) std::abort();
  buildFormulas(p);
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 5.0;
  p.reactants[4].titrantMmol = -100.0;
  return p;
}

// 100 points from 0 to 2 mL of the titration of the problem with only
// `metal` (1 or 2) of the two metals.
Titration simulate(int metal, std::mt19937_64& random) {
  SpeciationProblem p = model();
  p.reactants[3 - metal].totalMmol = 0.0;
  p.reactants[3 - metal].totalMol = 0.0;
  SweepSettings s;
  s.mode = CalculationMode::Titration;
  s.x0 = 0.0;
  s.dx = 2.0 / 99;
  s.points = 100;
  auto solver = std::make_unique<EquilibriumSolver>();
  if (!solver->runSweep(calculationProblem(p, s), s) || solver->result().failedPoints() > 0) std::abort();
  std::normal_distribution<double> noise(0.0, 0.1);
  Titration t = titrationFromProblem(p);
  t.e0 = 400.0;
  t.slope = 59.16;
  t.emfSigma = 0.1;
  t.volumeSigma = 0.0;  // the peer weighs by sigma(E) alone: so does this run
  for (int i = 1; i <= 100; ++i)
    t.points.push_back(
        {solver->result().x[i], 400.0 + 59.16 * std::log10(solver->result().free[i][p.n]) + noise(random), false});
  return t;
}

struct Fixture {
  SpeciationProblem start = model();
  PotentiometryData data;
  Fixture() {
    std::mt19937_64 random(36);
    data.titrations = {simulate(1, random), simulate(2, random)};
    for (int j = 1; j <= 6; ++j) {
      data.refineBeta[j] = true;
      start.constants[j].lgValue += j % 2 == 1 ? 0.5 : -0.5;
    }
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void BM_WholeRefinement(benchmark::State& state) {
  const Fixture& f = fixture();
  int iterations = 0;
  for (auto _ : state) {
    const RefinementResult r = refineConstants(f.start, f.data);
    if (!r.ok || !r.converged) std::abort();
    iterations = r.iterations;
    benchmark::DoNotOptimize(r.chi2);
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_WholeRefinement)->Unit(benchmark::kMillisecond);

// One iteration: the refinement stopped after its first, which also pays
// for checking the data and the start values' evaluation.
void BM_OneIteration(benchmark::State& state) {
  const Fixture& f = fixture();
  RefinementSettings settings;
  settings.iterationLimit = 1;
  for (auto _ : state) {
    const RefinementResult r = refineConstants(f.start, f.data, settings);
    benchmark::DoNotOptimize(r.chi2);
  }
}
BENCHMARK(BM_OneIteration)->Unit(benchmark::kMillisecond);

// The problem for SciPy: coefficients (the water species added), start
// values, which are refined, and the titrations.
std::string problemJson(const Fixture& f) {
  SweepSettings s;
  s.mode = CalculationMode::Titration;
  const SpeciationProblem p = calculationProblem(f.start, s);
  auto number = [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return std::string(buffer);
  };
  std::string out = "{\"n\": " + std::to_string(p.n) + ", \"species\": [";
  for (int j = 1; j <= p.nSpec; ++j) {
    out += std::string(j > 1 ? ", " : "") + "{\"lg_beta\": " + number(p.constants[j].lgValue) +
           ", \"refined\": " + (j <= 6 ? "true" : "false") + ", \"nu\": [";
    for (int k = 1; k <= p.n; ++k) out += (k > 1 ? ", " : "") + std::to_string(p.constants[j].coefficients[k]);
    out += "]}";
  }
  out += "], \"titrations\": [";
  for (std::size_t t = 0; t < f.data.titrations.size(); ++t) {
    const Titration& x = f.data.titrations[t];
    out += std::string(t > 0 ? ", " : "") + "{\"v0\": " + number(x.startVolume) + ", \"e0\": " + number(x.e0) +
           ", \"slope\": " + number(x.slope) + ", \"emf_sigma\": " + number(x.emfSigma) + ", \"c0\": [";
    for (int k = 1; k <= p.n; ++k) out += (k > 1 ? ", " : "") + number(x.startMmol[k] / 1000.0);
    out += "], \"ct\": [";
    for (int k = 1; k <= p.n; ++k) out += (k > 1 ? ", " : "") + number(x.titrantMmol[k] / 1000.0);
    out += "], \"volumes\": [";
    for (std::size_t i = 0; i < x.points.size(); ++i) out += (i > 0 ? ", " : "") + number(x.points[i].volume);
    out += "], \"emf\": [";
    for (std::size_t i = 0; i < x.points.size(); ++i) out += (i > 0 ? ", " : "") + number(x.points[i].reading);
    out += "]}";
  }
  return out + "]}\n";
}

void compareWithScipy() {
  const Fixture& f = fixture();
  const RefinementResult r = refineConstants(f.start, f.data);
  std::printf("\norvale: lg beta");
  for (const RefinedParameter& q : r.parameters) std::printf(" %.4f", q.value);
  std::printf(" (%d iterations, chi2 %.2f)\n", r.iterations, r.chi2);
  const std::string path = "/tmp/orvale_bench_fitting.json";
  std::ofstream(path) << problemJson(f);
  const std::string command = "/usr/bin/python3 '" ORVALE_BENCH_DIR "/scipy_fit.py' '" + path + "'";
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::printf("SciPy's least_squares did not run (python3-scipy missing?)\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* scipy = std::getenv("ORVALE_BENCH_SCIPY");
  if (!scipy || std::string(scipy) != "0") compareWithScipy();
  return 0;
}
