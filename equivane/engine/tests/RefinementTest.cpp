// Refining constants from titrations the titration sweep simulates: exact
// recovery without noise, the statistics of the refined values with noise,
// the warning for a species the data cannot see, and the refusals of bad
// input. The curves come from EquilibriumSolver's sweep, not from the
// refinement's own point solver.
#include "equivane/Refinement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include "Fixtures.h"
#include "equivane/CalculationProblem.h"

namespace equivane {
namespace {

using testing::loadProblem;

constexpr double kE0 = 400.0;
constexpr double kSlope = 59.16;

// Glycine as L- with LH (9.6) and LH2 (12.0): 25 mL of 5 mmol/L, 15 mmol/L
// of hydrogen in all (the zwitterion and 10 mmol/L of HCl), titrated with
// 0.1 M NaOH up to 4.5 mL (the last equivalence point is at 3.75 mL).
SpeciationProblem glycine() {
  SpeciationProblem p = loadProblem("glycine\n2\ngly\n5.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 15.0;
  p.reactants[2].titrantMmol = -100.0;
  return p;
}

// Copper(II) and glycine: LH, LH2, CuL (8.1) and CuL2 (15.0), the ligand
// 2.5 times the metal, 1 mmol/L of Cu, with 5 mmol/L of hydrogen.
SpeciationProblem copperGlycine() {
  SpeciationProblem p =
      loadProblem("cu gly\n3\nCu\n1.0\ngly\n2.5\n4\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n8.1, 1, 1, 0\n15.0, 1, 2, 0\n0\n");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 5.0;
  p.reactants[3].titrantMmol = -100.0;
  return p;
}

// The titration the sweep computes for the problem's start solution and
// titrant: `points` volumes from 0 to `last` mL, the emf of a glass
// electrode (E0 400 mV, 59.16 mV per decade).
Titration simulate(const SpeciationProblem& problem, double last, int points) {
  const SweepSettings s = testing::titrationSweep(0.0, last, points);
  const SpeciationProblem p = calculationProblem(problem, s);
  auto solver = std::make_unique<EquilibriumSolver>();
  EXPECT_TRUE(solver->runSweep(p, s));
  const ResultTable& r = solver->result();
  EXPECT_EQ(r.failedPoints(), 0);
  Titration t = titrationFromProblem(problem);
  t.e0 = kE0;
  t.slope = kSlope;
  t.emfSigma = 0.2;
  t.volumeSigma = 0.0;
  for (int i = 1; i <= r.points; ++i) t.points.push_back({r.x[i], kE0 + kSlope * std::log10(r.free[i][p.n]), false});
  return t;
}

PotentiometryData dataOf(std::vector<Titration> titrations, std::initializer_list<int> refined) {
  PotentiometryData d;
  d.titrations = std::move(titrations);
  for (int j : refined) d.refineBeta[j] = true;
  return d;
}

// The start values: each refined constant `offset` away, alternately up and down.
SpeciationProblem shifted(SpeciationProblem p, double offset) {
  for (int j = 1; j <= p.nSpec; ++j) p.constants[j].lgValue += j % 2 == 1 ? offset : -offset;
  return p;
}

TEST(Refinement, RecoversTheConstantsOfNoiseFreeCurvesFromOneLogUnitOff) {
  const Titration ligand = simulate(glycine(), 4.5, 101);
  SpeciationProblem metal = copperGlycine();
  const Titration complexes = simulate(metal, 1.2, 121);
  // The ligand's protonation from its own titration; all four constants
  // from the ligand's and the complexes' titrations together.
  struct Case {
    const char* what;
    SpeciationProblem truth;
    std::vector<Titration> titrations;
    std::vector<double> expected;
  };
  SpeciationProblem ligandAsCopperProblem = copperGlycine();
  Titration ligandInCopperProblem = titrationFromProblem(ligandAsCopperProblem);
  ligandInCopperProblem.startMmol[1] = 0.0;
  ligandInCopperProblem.startMmol[2] = 5.0;
  ligandInCopperProblem.startMmol[3] = 15.0;
  ligandInCopperProblem.points = ligand.points;
  ligandInCopperProblem.e0 = kE0;
  ligandInCopperProblem.slope = kSlope;
  const Case cases[] = {
      {"glycine", glycine(), {ligand}, {9.6, 12.0}},
      {"copper glycine", copperGlycine(), {ligandInCopperProblem, complexes}, {9.6, 12.0, 8.1, 15.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> all;
    PotentiometryData d;
    d.titrations = c.titrations;
    for (int j = 1; j <= c.truth.nSpec; ++j) d.refineBeta[j] = true;
    const RefinementResult r = refineConstants(shifted(c.truth, 1.0), d);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.converged);
    ASSERT_EQ(r.parameters.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(r.parameters[i].value, c.expected[i], 1e-6) << r.parameters[i].name;
    EXPECT_LT(r.chi2, 1e-8);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  }
}

TEST(Refinement, RecoversTotalsAndElectrodePotentialWithTheConstants) {
  Titration t = simulate(glycine(), 4.5, 101);
  t.startMmol[1] = 4.5;  // the ligand's total, 10 % low
  t.e0 = 395.0;
  t.refineStart[1] = true;
  t.refineE0 = true;
  PotentiometryData d = dataOf({t}, {1, 2});
  const RefinementResult r = refineConstants(shifted(glycine(), 0.5), d);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.parameters.size(), 4u);
  EXPECT_EQ(r.parameters[0].name, "AH");
  EXPECT_NEAR(r.parameters[0].value, 9.6, 1e-6);
  EXPECT_EQ(r.parameters[1].name, "AH2");
  EXPECT_NEAR(r.parameters[1].value, 12.0, 1e-6);
  EXPECT_EQ(r.parameters[2].name, "total gly");
  EXPECT_NEAR(r.parameters[2].value, 5.0, 1e-6);
  EXPECT_EQ(r.parameters[3].name, "E0");
  EXPECT_NEAR(r.parameters[3].value, 400.0, 1e-5);

  // Taking the values: lg beta with its sigma into the problem, the total
  // and E0 into the data.
  SpeciationProblem p = glycine();
  applyRefinement(r, p, d);
  EXPECT_NEAR(p.constants[1].lgValue, 9.6, 1e-6);
  EXPECT_EQ(p.constants[1].lgText, "9.6000");
  EXPECT_NEAR(d.titrations[0].startMmol[1], 5.0, 1e-6);
  EXPECT_NEAR(d.titrations[0].e0, 400.0, 1e-5);
}

// Seeded noise of 0.2 mV on the emf of the glycine titration, 1000 times:
// the refined constants lie within 3 sigma of the truth in 99 % of the
// runs, and the sigma reported agrees with the spread within 20 %.
TEST(Refinement, ReportedDeviationsMatchTheSpreadOfNoisyRefinements) {
  const Titration clean = simulate(glycine(), 4.5, 101);
  const double truth[] = {9.6, 12.0};
  const SpeciationProblem start = glycine();
  std::mt19937_64 random(20261213);
  std::normal_distribution<double> noise(0.0, 0.2);
  constexpr int kRuns = 1000;
  int within[2] = {0, 0};
  double sum[2] = {0, 0}, sumSquares[2] = {0, 0}, reported[2] = {0, 0};
  for (int run = 0; run < kRuns; ++run) {
    Titration t = clean;
    for (TitrationPoint& q : t.points) q.reading += noise(random);
    const RefinementResult r = refineConstants(start, dataOf({t}, {1, 2}));
    ASSERT_TRUE(r.ok) << r.message;
    for (int i = 0; i < 2; ++i) {
      const RefinedParameter& q = r.parameters[static_cast<std::size_t>(i)];
      within[i] += std::fabs(q.value - truth[i]) <= 3.0 * q.sigma;
      sum[i] += q.value;
      sumSquares[i] += q.value * q.value;
      reported[i] += q.sigma;
    }
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "LH" : "LH2");
    EXPECT_GE(within[i], 990);
    const double mean = sum[i] / kRuns;
    const double spread = std::sqrt((sumSquares[i] - kRuns * mean * mean) / (kRuns - 1));
    EXPECT_NEAR(reported[i] / kRuns / spread, 1.0, 0.2) << "spread " << spread;
    EXPECT_NEAR(mean, truth[i], 3.0 * spread / std::sqrt(kRuns));
  }
}

TEST(Refinement, WarnsOfASpeciesTheDataCannotSee) {
  // LH3 with lg beta 8: a pKa of -4, far below the lowest pH (2.2).
  SpeciationProblem p = loadProblem("glycine\n2\ngly\n5.0\n3\n9.6, 1, 1\n12.0, 1, 2\n8.0, 1, 3\n0\n");
  p.titration = glycine().titration;
  p.reactants[2].titrantMmol = -100.0;
  Titration t = simulate(glycine(), 4.5, 101);
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 0.2);
  for (TitrationPoint& q : t.points) q.reading += noise(random);
  const RefinementResult r = refineConstants(p, dataOf({t}, {1, 2, 3}));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.parameters.size(), 3u);
  // The fit moves its constant after the noise (to about 11.6 here), where
  // the species still never forms 1 % of the glycine: the warning says so.
  bool warned = false;
  for (const std::string& w : r.warnings)
    warned = warned || (w.rfind("AH3: the species never forms more than 0.", 0) == 0 &&
                        w.find("% of a reactant in it, so the data do not determine it") != std::string::npos);
  EXPECT_TRUE(warned) << r.warnings.size();
  // The two constants the data do see are still found.
  EXPECT_NEAR(r.parameters[0].value, 9.6, 0.02);
  EXPECT_NEAR(r.parameters[1].value, 12.0, 0.05);
}

TEST(Refinement, RefusesBadInputWithAMessage) {
  const Titration good = simulate(glycine(), 4.5, 101);
  struct Case {
    const char* what;
    std::function<void(SpeciationProblem&, PotentiometryData&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"no titration", [](SpeciationProblem&, PotentiometryData& d) { d.titrations.clear(); },
       "There is no titration to refine from"},
      {"too few points", [](SpeciationProblem&, PotentiometryData& d) { d.titrations[0].points.resize(2); },
       "titration 1: too few points (2); a titration needs 3 or more"},
      {"fewer points than values",
       [](SpeciationProblem&, PotentiometryData& d) {
         d.titrations[0].points.resize(3);
         d.titrations[0].refineE0 = true;
         d.titrations[0].refineStart[1] = true;
       },
       "Too few points: 3 points for 4 refined values"},
      {"volumes not increasing",
       [](SpeciationProblem&, PotentiometryData& d) { d.titrations[0].points[10].volume = 0.3; },
       "titration 1: the volumes must increase (point 11, 0.3 mL, follows 0.405 mL)"},
      {"nothing to refine", [](SpeciationProblem&, PotentiometryData& d) { d.refineBeta = {}; },
       "Nothing is ticked to refine: choose constants, totals or electrode potentials"},
      {"outside the electrode's range",
       [](SpeciationProblem&, PotentiometryData& d) { d.titrations[0].points[5].reading = 1400.0; },
       "titration 1, point 6: the reading 1400 mV is pX -16.9, outside the electrode's range (0 to 14)"},
      {"no reading sigma", [](SpeciationProblem&, PotentiometryData& d) { d.titrations[0].emfSigma = 0.0; },
       "titration 1: the standard deviation of a reading must be more than 0"},
      {"singular normal matrix",
       [](SpeciationProblem& p, PotentiometryData& d) {
         // A species of a second reactant that no titration holds.
         p = loadProblem("glycine\n3\ngly\n5.0\nCu\n0.0\n3\n9.6, 1, 0, 1\n12.0, 1, 0, 2\n8.0, 1, 1, 0\n0\n");
         p.titration = glycine().titration;
         Titration t = titrationFromProblem(p);
         t.startMmol[3] = 15.0;
         t.titrantMmol[3] = -100.0;
         t.points = d.titrations[0].points;
         t.e0 = kE0;
         d.titrations = {t};
         d.refineBeta[3] = true;
       },
       "The normal matrix is singular: the data do not depend on AB at all, so it cannot be refined"},
      {"pH data with E0 ticked",
       [](SpeciationProblem&, PotentiometryData& d) {
         d.titrations[0].kind = ReadingKind::Ph;
         d.titrations[0].refineE0 = true;
       },
       "titration 1: its readings are pH, so it has no E0 to refine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = glycine();
    PotentiometryData d = dataOf({good}, {1, 2});
    c.spoil(p, d);
    const SpeciationProblem before = p;
    const RefinementResult r = refineConstants(p, d);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    applyRefinement(r, p, d);
    for (int j = 1; j <= p.nSpec; ++j) EXPECT_EQ(p.constants[j].lgValue, before.constants[j].lgValue);
  }
}

TEST(Refinement, ReportsEveryIterationAndStopsWhenCancelled) {
  const Titration t = simulate(glycine(), 4.5, 101);
  std::atomic<bool> cancel{false};
  std::vector<double> sums;
  RefinementSettings settings;
  settings.cancel = &cancel;
  settings.progress = [&](const RefinementProgress& p) {
    sums.push_back(p.chi2);
    if (p.iteration == 2) cancel = true;
  };
  const RefinementResult r = refineConstants(shifted(glycine(), 1.0), dataOf({t}, {1, 2}), settings);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_LT(sums[1], sums[0]);

  // Uncancelled, the sums fall from iteration to iteration.
  cancel = false;
  sums.clear();
  settings.progress = [&](const RefinementProgress& p) { sums.push_back(p.chi2); };
  const RefinementResult done = refineConstants(shifted(glycine(), 1.0), dataOf({t}, {1, 2}), settings);
  ASSERT_TRUE(done.ok);
  EXPECT_EQ(static_cast<int>(sums.size()), done.iterations);
  for (std::size_t i = 1; i < sums.size(); ++i) EXPECT_LE(sums[i], sums[i - 1]);
}

TEST(Refinement, WeighsPointsBySlopeWhereVolumesAreUncertain) {
  // With sigma(V) the points on the steep part of the curve (the
  // equivalence point near 3.75 mL) count far less than the buffer's.
  Titration t = simulate(glycine(), 4.5, 101);
  t.volumeSigma = 0.01;
  const RefinementResult r = computeTitrations(glycine(), dataOf({t}, {}));
  ASSERT_TRUE(r.ok) << r.message;
  const std::vector<FittedPoint>& f = r.fits[0].points;
  // 1.0 mL: buffer of pKa 2.35; 3.75 mL: the equivalence point.
  const FittedPoint& buffer = f[22];
  const FittedPoint& steep = f[83];
  EXPECT_NEAR(buffer.volume, 0.99, 1e-9);
  EXPECT_NEAR(steep.volume, 3.735, 1e-9);
  EXPECT_GT(buffer.weight, 10.0);  // sigma 0.32 mV at most
  EXPECT_LT(steep.weight, buffer.weight / 10.0);
  EXPECT_NEAR(steep.computed, steep.observed, 1e-6);
}

TEST(TitrationCsv, ReadsCurvesAndRefusesWhatIsNotOne) {
  struct Case {
    const char* text;
    bool ok;
    ReadingKind kind;
    std::size_t points;
    const char* message;
  };
  const Case cases[] = {
      {"mL,emf\n0,350.5\n0.1,349.0\n", true, ReadingKind::Emf, 2, ""},
      {"\xEF\xBB\xBFmL;pH\r\n# comment\r\n0;2.5\r\n\r\n0.1;2.6\r\n", true, ReadingKind::Ph, 2, ""},
      {"ML\tmV\n0\t1\n", true, ReadingKind::Emf, 1, ""},
      {"volume,emf\n0,1\n", false, ReadingKind::Emf, 0,
       "c.csv, line 1: the first line must name the columns \"mL,emf\" or \"mL,pH\""},
      {"mL,pX\n", false, ReadingKind::Emf, 0, "c.csv, line 1: the second column must be emf (mV) or pH, not \"pX\""},
      {"mL,pH\n0,2.5\n0.1\n", false, ReadingKind::Emf, 0,
       "c.csv, line 3: a point is two numbers, the volume and the reading"},
      {"mL,pH\n0,2,5\n", false, ReadingKind::Emf, 0,
       "c.csv, line 2: a point is two numbers, the volume and the reading"},
      {"mL,pH\n0,abc\n", false, ReadingKind::Emf, 0, "c.csv, line 2: 'abc' is not a valid floating point value"},
      {"", false, ReadingKind::Emf, 0, "c.csv, line 0: no header \"mL,emf\" or \"mL,pH\""},
  };
  // ORVALE_FUZZ_SEEDS=DIR: the cases become the seeds of fuzz_titration_csv.
  if (const char* seeds = std::getenv("ORVALE_FUZZ_SEEDS")) {
    const std::filesystem::path folder = std::filesystem::path(seeds) / "titration_csv";
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const Case& c : cases)
      std::ofstream(folder / ("case-" + std::to_string(++number) + ".csv"), std::ios::binary) << c.text;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Titration t;
    t.points = {{9.0, 9.0, false}};
    std::string error;
    EXPECT_EQ(readTitrationCsv(c.text, "c.csv", t, error), c.ok);
    EXPECT_EQ(error, c.message);
    if (c.ok) {
      EXPECT_EQ(t.kind, c.kind);
      EXPECT_EQ(t.points.size(), c.points);
    } else {
      ASSERT_EQ(t.points.size(), 1u);  // left as it was
    }
  }
  Titration t;
  std::string error;
  ASSERT_TRUE(readTitrationCsv("mL,pH\n0,2.5\n0.125,2.625\n", "c.csv", t, error));
  EXPECT_EQ(titrationCsv(t), "mL,pH\n0,2.5\n0.125,2.625\n");
}

}  // namespace
}  // namespace equivane
