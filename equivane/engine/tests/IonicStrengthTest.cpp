// Constants corrected to the ionic strength of the run: the Davies equation
// and PyES's extended Debye-Hueckel equation worked by hand, a solubility
// product, the automatic ionic strength recomputed from the solution, and the
// note on Davies above 0.3 mol/L.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Fixtures.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ResultCsv.h"

namespace equivane {
namespace {

using testing::loadProblem;
using testing::phSweep;

// lg of a species' concentration over the product of its reactants' free
// concentrations: the lg beta the point was calculated with.
double lgBetaAsRun(const SpeciationProblem& p, const ResultTable& r, int i, const Coefficients& nu, double species) {
  double lg = std::log10(species);
  for (int k = 1; k <= p.n; ++k) lg -= nu[k] * std::log10(r.free[i][k]);
  return lg;
}

// A ligand L- (lg K 4.75 with H+) and a metal M2+ (ML lg beta 8.0, M(OH)2(s)
// with lg *Kso 11.0), 1 mmol/L each.
constexpr const char* kMetalLigand = "m\n3\nM\n1.0\nL\n1.0\n2\n8.0, 1, 1, 0\n4.75, 0, 1, 1\n1\n11.0, 1, 0, -2\n";

TEST(IonicStrength, ConstantsMoveAsWorkedByHand) {
  // A = 0.001714 x 298.1 = 0.5109434; D(0.1) = 0.2102531, D(0.5) = 0.2642136.
  // LH: dz2 = 0 - (1 + 1) = -2; ML: dz2 = 1 - (4 + 1) = -4; M(OH)2(s) dissolving:
  // +(4 - 2) = +2. The extended Debye-Hueckel equation (A 0.5, B 1.5,
  // f(0.1) = 0.2144874) with c0 0.1, c1 0.23, d1 -0.1: for LH z* = 2, p* = 1,
  // C = 0.56, D = -0.2; for the solid z* = 2, p* = -1, C = 0.36, D = -0.2,
  // every term with the opposite sign.
  struct Case {
    const char* what;
    std::function<void(IonicStrengthSettings&, SpeciationProblem&)> set;
    double lgLH, lgML, lgSP;
  } cases[] = {
      {"Davies at 0.1", [](IonicStrengthSettings& s, SpeciationProblem&) { s.ionicStrength = 0.1; }, 4.5351452,
       7.5702903, 11.2148548},
      {"from 0.1 to 0.5",
       [](IonicStrengthSettings& s, SpeciationProblem&) {
         s.reference = 0.1;
         s.ionicStrength = 0.5;
       },
       4.6948585, NAN, NAN},
      {"at 37 degrees",
       [](IonicStrengthSettings& s, SpeciationProblem&) {
         s.ionicStrength = 0.1;
         s.temperature = 37.0;
       },
       4.5264962, NAN, NAN},
      {"extended Debye-Hueckel",
       [](IonicStrengthSettings& s, SpeciationProblem&) {
         s.ionicStrength = 0.1;
         s.model = ActivityModel::ExtendedDebyeHueckel;
         s.debyeHueckel = {0.5, 1.5, 0.1, 0.23, 0.0, -0.1, 0.0, 0.0};
       },
       4.5851880, NAN, 11.1848120},
      {"own terms at their own reference",
       [](IonicStrengthSettings& s, SpeciationProblem& p) {
         s.ionicStrength = 0.1;
         s.model = ActivityModel::ExtendedDebyeHueckel;
         s.debyeHueckel = {0.5, 1.5, 0.1, 0.23, 0.0, -0.1, 0.0, 0.0};
         p.constants[2].activity = {1.0, 0.3, 0.0, 0.05};
       },
       4.6160126, NAN, NAN},
      {"at the reference: unchanged", [](IonicStrengthSettings& s, SpeciationProblem&) { s.reference = 0.2; }, 4.75,
       8.0, 11.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeciationProblem p = loadProblem(kMetalLigand);
    p.reactants[1].charge = 2;
    p.reactants[2].charge = -1;
    p.ionicStrength.mode = IonicStrengthMode::Fixed;
    c.set(p.ionicStrength, p);
    if (p.ionicStrength.reference == 0.2) p.ionicStrength.mode = IonicStrengthMode::Reference;
    auto solver = std::make_unique<EquilibriumSolver>();
    // pH 9: the hydroxide has precipitated.
    ASSERT_TRUE(solver->runSweep(p, phSweep(9.0, 10.0, 2)));
    const ResultTable& r = solver->result();
    ASSERT_EQ(r.failedPoints(), 0);
    EXPECT_NEAR(lgBetaAsRun(p, r, 1, p.constants[2].coefficients, r.species[1][2]), c.lgLH, 1e-6);
    if (!std::isnan(c.lgML)) {
      EXPECT_NEAR(lgBetaAsRun(p, r, 1, p.constants[1].coefficients, r.species[1][1]), c.lgML, 1e-6);
    }
    if (std::isnan(c.lgSP)) continue;
    ASSERT_GT(r.solid[1][1], 0.0);
    // At saturation lg *Kso = lg[M] - 2 lg[H] = -lg beta of the solid's "species".
    EXPECT_NEAR(-lgBetaAsRun(p, r, 1, p.solubilityProducts[1].coefficients, 1.0), c.lgSP, 1e-6);
  }
}

TEST(IonicStrength, AutomaticIonicStrengthIsThatOfTheSolution) {
  // Acetic acid 10 mmol/L over pH 2-7 in 0.05 mol/L of background.
  SpeciationProblem p = loadProblem("acetic\n2\nAc\n10.0\n1\n4.75, 1, 1\n0\n");
  p.reactants[1].charge = -1;
  p.ionicStrength.mode = IonicStrengthMode::Automatic;
  p.ionicStrength.background = 0.05;
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, phSweep(2.0, 7.0, 51)));
  const ResultTable& r = solver->result();
  ASSERT_EQ(r.failedPoints(), 0);
  const double A = 0.001714 * 298.1;
  for (int i = 1; i <= r.points; ++i) {
    // I = (h + [Ac-]) / 2 + 0.05: the species AH is neutral.
    const double I = 0.5 * (r.free[i][2] + r.free[i][1]) + 0.05;
    EXPECT_NEAR(r.ionicStrength[i], I, 2e-6) << "point " << i;
    const double D = std::sqrt(I) / (1 + std::sqrt(I)) - 0.3 * I;
    EXPECT_NEAR(lgBetaAsRun(p, r, i, p.constants[1].coefficients, r.species[i][1]), 4.75 - 2 * A * D, 1e-5);
  }
  // At pH 7 (lg K about 4.57 there) 0.37 % of the acid is still AH:
  // I = 0.5 x 0.00996 + 0.05 = 0.05498.
  EXPECT_NEAR(r.ionicStrength[51], 0.05498, 1e-5);

  // The CSV has the ionic strength of each point.
  buildFormulas(p);
  SweepSettings s = phSweep(2.0, 7.0, 51);
  const std::string csv = resultCsv(p, s, *solver, CsvTable::Percent, 1);
  EXPECT_EQ(csv.substr(0, csv.find('\r')), "pH,Ac,hydrogen,AH,I,status");
}

TEST(IonicStrength, TitrationDilutesTheBackground) {
  // A strong acid (1 mmol/L in 0.1 mol/L of salt) titrated with 0.1 M NaOH
  // made up in water: the background falls with the volume added.
  SpeciationProblem p = loadProblem("acid\n2\nL\n1.0\n1\n2.0, 1, 1\n0\n");
  p.reactants[1].charge = -1;
  p.titration.startVolume = 10.0;
  p.titration.totalHydrogenMmol = 1.0;
  p.reactants[2].titrantMmol = -100.0;
  p.ionicStrength.mode = IonicStrengthMode::Automatic;
  p.ionicStrength.background = 0.1;
  const SweepSettings s = testing::titrationSweep(0.0, 10.0, 11);
  const SpeciationProblem run = calculationProblem(p, s);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(run, s));
  const ResultTable& r = solver->result();
  ASSERT_EQ(r.failedPoints(), 0);
  for (int i = 1; i <= r.points; ++i) {
    const double v = i - 1.0;
    double ions = r.free[i][1] + r.free[i][2];
    for (int j = 1; j <= run.nSpec; ++j) {
      const double z = speciesCharge(run, run.constants[j].coefficients);
      ions += z * z * r.species[i][j];
    }
    EXPECT_NEAR(r.ionicStrength[i], 0.5 * ions + 0.1 * 10.0 / (10.0 + v), 2e-6) << v;
  }
}

TEST(IonicStrength, DaviesAboveThreeTenthsIsSaidToBeUnreliable) {
  SpeciationProblem p = loadProblem("acid\n2\nL\n1.0\n1\n4.75, 1, 1\n0\n");
  p.reactants[1].charge = -1;
  p.ionicStrength.mode = IonicStrengthMode::Fixed;
  p.ionicStrength.ionicStrength = 0.5;
  const SweepSettings s = phSweep(3.0, 5.0, 3);
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(p, s));
  DerivedTable percent;
  solver->derivePercent(1, percent);
  const std::vector<std::string> text = writeResultText(p, solver->result(), percent, 1, NumberFormat::Fixed);
  EXPECT_EQ(text[5], "Constants at I = 0.000 mol/l corrected to I = 0.500 mol/l (Davies, 25.0 degrees C)");
  EXPECT_EQ(text.back(),
            "Ionic strength above 0.3 mol/l at 3 of 3 points (the first at 3.000): the Davies equation is "
            "unreliable there");
  const std::string csv = resultCsv(p, s, *solver, CsvTable::Percent, 1);
  EXPECT_NE(csv.find(",converged; Davies unreliable above 0.3 M\r\n"), std::string::npos) << csv;

  // The other model has no such limit.
  p.ionicStrength.model = ActivityModel::ExtendedDebyeHueckel;
  ASSERT_TRUE(solver->runSweep(p, s));
  EXPECT_TRUE(daviesNote(solver->result()).empty());
  EXPECT_EQ(resultCsv(p, s, *solver, CsvTable::Percent, 1).find("unreliable"), std::string::npos);
}

TEST(IonicStrength, RefusesValuesOutOfBounds) {
  struct Case {
    std::function<void(SpeciationProblem&)> set;
    const char* message;
  } cases[] = {
      {[](SpeciationProblem& p) { p.ionicStrength.reference = -0.1; },
       "The reference ionic strength must lie between 0 and 10 mol/l"},
      {[](SpeciationProblem& p) {
         p.ionicStrength.mode = IonicStrengthMode::Fixed;
         p.ionicStrength.ionicStrength = 11;
       },
       "The ionic strength must lie between 0 and 10 mol/l"},
      {[](SpeciationProblem& p) { p.ionicStrength.background = NAN; },
       "The background ionic strength must lie between 0 and 10 mol/l"},
      {[](SpeciationProblem& p) { p.ionicStrength.temperature = 150; },
       "The temperature must lie between 0 and 100 degrees C"},
      {[](SpeciationProblem& p) { p.reactants[1].charge = 11; }, "The charge of L must lie between -10 and 10"},
      {[](SpeciationProblem& p) { p.constants[1].activity.referenceIonicStrength = -1; },
       "Reference ionic strengths must lie between 0 and 10 mol/l"},
  };
  for (const Case& c : cases) {
    SpeciationProblem p = loadProblem("acid\n2\nL\n1.0\n1\n4.75, 1, 1\n0\n");
    c.set(p);
    auto solver = std::make_unique<EquilibriumSolver>();
    const SweepOutcome outcome = solver->runSweep(p, phSweep(3.0, 5.0, 3));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.message);
  }
}

}  // namespace
}  // namespace equivane
