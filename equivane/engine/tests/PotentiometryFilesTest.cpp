// The potentiometric data of PyES projects: a project the test writes, with a
// measured glycine titration, keeps its titration through opening and
// saving, and the constants refine from it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures.h"
#include "equivane/CalculationProblem.h"
#include "equivane/JsonDocument.h"
#include "equivane/ProblemFiles.h"
#include "equivane/Refinement.h"

namespace equivane {
namespace {

// The emf (E0 400 mV, 59.16 mV per decade) of 25 mL of 5 mmol/L glycine with
// 15 mmol/L of hydrogen titrated with 0.1 M NaOH, from the titration sweep.
std::vector<std::pair<double, double>> glycineCurve() {
  SpeciationProblem p = testing::loadProblem("glycine\n2\ngly\n5.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 15.0;
  p.reactants[2].titrantMmol = -100.0;
  const SweepSettings s = testing::titrationSweep(0.0, 4.5, 46);
  auto solver = std::make_unique<EquilibriumSolver>();
  EXPECT_TRUE(solver->runSweep(calculationProblem(p, s), s));
  std::vector<std::pair<double, double>> curve;
  for (int i = 1; i <= solver->result().points; ++i)
    curve.emplace_back(solver->result().x[i], 400.0 + 59.16 * std::log10(solver->result().free[i][2]));
  return curve;
}

// A PyES 2 project of glycine (components gly and H, the species at lg beta
// 9.0 and 12.5) with that titration, ticked to refine both constants and
// the ligand's total, and the point at 0.3 mL ignored.
std::string glycineProject() {
  std::string titration = "{\"0\": {";
  std::string volumes = "\"1\": {", emfs = "\"2\": {", weights = "\"3\": {", px = "\"4\": {", key = "\"pX\": {";
  const auto curve = glycineCurve();
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const std::string row = "\"" + std::to_string(i) + "\": ";
    const std::string sep = i + 1 < curve.size() ? ", " : "}";
    titration += row + (i == 3 ? "true" : "false") + sep;
    // As Python writes a float: "0.0", "0.30000000000000004".
    auto real = [](double v) {
      char number[64];
      std::snprintf(number, sizeof number, "%.17g", v);
      std::string text = number;
      return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
    };
    volumes += row + real(curve[i].first) + sep;
    emfs += row + real(curve[i].second) + sep;
    weights += row + "1.0" + sep;
    px += row + "0.0" + sep;
    key += row + "0" + sep;
  }
  titration += ", " + volumes + ", " + emfs + ", " + weights + ", " + px + ", " + key + "}";
  return "{\"check\": \"PyES project file --- DO NOT MODIFY THIS LINE!\", \"nc\": 2, \"ns\": 3, \"np\": 0, "
         "\"emode\": true, \"imode\": 0, \"ris\": 0.0, \"a\": 0.5, \"b\": 1.5, \"c0\": 0.0, \"c1\": 0.0, "
         "\"d0\": 0.0, \"d1\": 0.0, \"e0\": 0.0, \"e1\": 0.0, \"dmode\": 2, \"v0\": 25.0, \"initv\": 25.0, "
         "\"vinc\": 0.1, \"nop\": 46.0, \"c0back\": 0.0, \"ctback\": 0.0, \"ind_comp\": 0, \"initialLog\": 0.0, "
         "\"finalLog\": 0.0, \"logInc\": 0.0, \"cback\": 0.0, "
         "\"potentiometry_data\": {\"weightsMode\": 1, \"beta_refine_flags\": [true, true, false], "
         "\"conc_refine_flags\": [[true], [false]], \"electrode_refine_flags\": [[false], [false], [false], "
         "[false]], \"titrations\": [{\"titrationName\": \"gly 1\", \"pxRange\": [[2.0, 11.0]], \"e0\": 400.0, "
         "\"slope\": 59.16, \"ja\": 0.0, \"jb\": 0.0, \"eSigma\": 0.2, \"electroActiveComponent\": 1, "
         "\"vSigma\": 0.0, \"initialVolume\": 25.0, \"c0back\": 0.1, \"ctback\": 0.0, \"titrationView\": " +
         titration +
         ", \"concView\": {\"C0\": {\"gly\": 0.0045, \"H\": 0.015}, \"CT\": {\"gly\": 0.0, \"H\": -0.1}, "
         "\"Sigma C0\": {\"gly\": 1e-05, \"H\": 0.0}, \"Sigma CT\": {\"gly\": 0.0, \"H\": 0.0}}}]}, "
         "\"compModel\": {\"Name\": {\"0\": \"gly\", \"1\": \"H\"}, \"Charge\": {\"0\": -1, \"1\": 1}}, "
         "\"concModel\": {\"C0\": {\"gly\": 0.005, \"H\": 0.015}, \"CT\": {\"gly\": 0.0, \"H\": -0.1}, "
         "\"Sigma C0\": {\"gly\": 0.0, \"H\": 0.0}, \"Sigma CT\": {\"gly\": 0.0, \"H\": 0.0}}, "
         "\"speciesModel\": {\"Ignored\": {\"0\": false, \"1\": false, \"2\": false}, "
         "\"Name\": {\"0\": \"(gly)(H)\", \"1\": \"(gly)(H)2\", \"2\": \"(OH)\"}, "
         "\"LogB\": {\"0\": 9.0, \"1\": 12.5, \"2\": -14.0}, \"Sigma\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"Ref. Ionic Str.\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, \"CGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"DGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, \"EGF\": {\"0\": 0.0, \"1\": 0.0, \"2\": 0.0}, "
         "\"gly\": {\"0\": 1, \"1\": 1, \"2\": 0}, \"H\": {\"0\": 1, \"1\": 2, \"2\": -1}, "
         "\"Ref. Comp.\": {\"0\": \"gly\", \"1\": \"gly\", \"2\": \"H\"}}, "
         "\"solidSpeciesModel\": {\"Ignored\": {}, \"Name\": {}, \"LogKs\": {}, \"Sigma\": {}, "
         "\"Ref. Ionic Str.\": {}, \"CGF\": {}, \"DGF\": {}, \"EGF\": {}, \"gly\": {}, \"H\": {}, "
         "\"Ref. Comp.\": {}}}";
}

TEST(PyesPotentiometry, ATitrationSurvivesOpenAndSaveAndRefines) {
  const std::string text = glycineProject();
  ProblemDocument document;
  const FileOutcome read = readPyesProject(text, "gly.json", document);
  ASSERT_TRUE(read.ok) << read.message;
  const PotentiometryData& d = document.potentiometry;
  ASSERT_EQ(d.titrations.size(), 1u);
  const Titration& t = d.titrations[0];
  EXPECT_EQ(t.name, "gly 1");
  EXPECT_EQ(t.startVolume, 25.0);
  EXPECT_EQ(t.e0, 400.0);
  EXPECT_EQ(t.slope, 59.16);
  EXPECT_EQ(t.emfSigma, 0.2);
  EXPECT_EQ(t.electroactive, 2);  // H, our hydrogen
  EXPECT_NEAR(t.startMmol[1], 4.5, 1e-12);
  EXPECT_NEAR(t.startMmol[2], 15.0, 1e-12);
  EXPECT_NEAR(t.titrantMmol[2], -100.0, 1e-12);
  EXPECT_NEAR(t.startSigmaMmol[1], 0.01, 1e-12);
  ASSERT_EQ(t.points.size(), 46u);
  EXPECT_NEAR(t.points[45].volume, 4.5, 1e-12);
  EXPECT_TRUE(t.points[3].ignored);
  EXPECT_FALSE(t.points[4].ignored);
  EXPECT_TRUE(d.refineBeta[1]);
  EXPECT_TRUE(d.refineBeta[2]);
  EXPECT_FALSE(d.refineBeta[3]);
  EXPECT_TRUE(t.refineStart[1]);
  EXPECT_FALSE(t.refineStart[2]);
  EXPECT_FALSE(t.refineE0);

  // Written back, the potentiometric data are those read, member by member.
  std::string written;
  ASSERT_TRUE(pyesProjectText(document, written).ok);
  json::Value before, after;
  std::string error;
  ASSERT_TRUE(json::parse(text, before, error));
  ASSERT_TRUE(json::parse(written, after, error)) << error;
  ASSERT_NE(after.find("potentiometry_data"), nullptr);
  EXPECT_EQ(json::write(*after.find("potentiometry_data")), json::write(*before.find("potentiometry_data")));

  // The refinement from the project's start values: 1 log unit and 10 % off.
  const RefinementResult r = refineConstants(document.problem, document.potentiometry);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.parameters.size(), 3u);
  EXPECT_NEAR(r.parameters[0].value, 9.6, 1e-6);
  EXPECT_NEAR(r.parameters[1].value, 12.0, 1e-6);
  EXPECT_NEAR(r.parameters[2].value, 5.0, 1e-6);
  EXPECT_EQ(r.fits[0].points.size(), 46u);
  EXPECT_TRUE(r.fits[0].points[3].ignored);
}

TEST(PyesPotentiometry, DamagedTitrationTablesAreRefused) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"\"electroActiveComponent\": 1", "\"electroActiveComponent\": 5",
       "g.json: potentiometry_data, titration 1: no electroactive component 5"},
      {"\"2\": {\"0\": ", "\"2\": {\"x\": ",
       "g.json: potentiometry_data, titration 1: the titration table has no row 0"},
      {"\"e0\": 400.0", "\"e0\": \"400\"", "g.json: potentiometry_data, titration 1: \"e0\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = glycineProject();
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    ProblemDocument document;
    const FileOutcome read = readPyesProject(text, "g.json", document);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, c.message);
  }
}

}  // namespace
}  // namespace equivane
