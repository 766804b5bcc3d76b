// The potentiometric data of PyES projects: a project the test writes, with a
// measured glycine titration, keeps its titration through opening and
// saving, and the constants refine from it. The own problem file (.spj)
// keeps the same titrations, refines to the same numbers, and refuses
// titrations that cannot be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // The model the measured curve comes from: reactants gly, with a total of 5.0, and hydrogen,
  // with lg beta 9.6 for gly·H and 12.0 for gly·H2. The project below starts from 9.0, 12.5 and a
  // gly total of 4.5, and the refinement must come back to these values.
  SpeciationProblem p = testing::loadProblem("glycine\n2\ngly\n5.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 15.0;
  // Base enters as a negative hydrogen titrant. The project's CT of -0.1 for H reads back as this
  // same -100 in the first test.
  p.reactants[2].titrantMmol = -100.0;
  // 46 points from 0 to 4.5 mL are steps of 0.1 mL, so point i stands at i·0.1 mL. The row the
  // project ignores, index 3, is therefore the one at 0.3 mL.
  const SweepSettings s = testing::titrationSweep(0.0, 4.5, 46);
  auto solver = std::make_unique<EquilibriumSolver>();
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and can only
  // be used where it returns void. A failed sweep still fails the test.
  EXPECT_TRUE(solver->runSweep(calculationProblem(p, s), s));
  std::vector<std::pair<double, double>> curve;
  // Result arrays are indexed from 1, and free[i][2] belongs to reactant 2, hydrogen. The emf
  // follows E0 + slope·lg[H]: for example, a free hydrogen of 1e-2 gives 400 − 2·59.16 = 281.68
  // mV.
  for (int i = 1; i <= solver->result().points; ++i)
    curve.emplace_back(solver->result().x[i], 400.0 + 59.16 * std::log10(solver->result().free[i][2]));
  return curve;
}

// A PyES 2 project of glycine (components gly and H, the species at lg beta
// 9.0 and 12.5) with that titration, ticked to refine both constants and
// the ligand's total, and the point at 0.3 mL ignored.
std::string glycineProject() {
  // The titration table is a set of columns, each an object from row index to value: "0" the
  // ignored flags, "1" volumes, "2" emf readings, "3" weights, and "4" and "pX" filled with zeros.
  // Each column string is opened here and closed by its last row.
  std::string titration = "{\"0\": {";
  std::string volumes = "\"1\": {", emfs = "\"2\": {", weights = "\"3\": {", px = "\"4\": {", key = "\"pX\": {";
  const auto curve = glycineCurve();
  for (std::size_t i = 0; i < curve.size(); ++i) {
    const std::string row = "\"" + std::to_string(i) + "\": ";
    // Rows are separated by ", ", and the last row closes its column with "}".
    const std::string sep = i + 1 < curve.size() ? ", " : "}";
    // Only row 3, the point at 0.3 mL, is marked ignored. The first test checks both it and its
    // neighbour at row 4.
    titration += row + (i == 3 ? "true" : "false") + sep;
    // As Python writes a float: "0.0", "0.30000000000000004".
    auto real = [](double v) {
      char number[64];
      // 17 significant digits are enough for a double to read back bit for bit. The volumes and
      // readings parsed from the project therefore equal the curve exactly and can be written back
      // unchanged.
      std::snprintf(number, sizeof number, "%.17g", v);
      std::string text = number;
      // A value with neither a point nor an exponent, such as 0 printed as "0", gets ".0"
      // appended. That keeps it a real number in the JSON rather than an integer.
      return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
    };
    volumes += row + real(curve[i].first) + sep;
    emfs += row + real(curve[i].second) + sep;
    weights += row + "1.0" + sep;
    px += row + "0.0" + sep;
    key += row + "0" + sep;
  }
  // The other columns follow the ignored column in the order "1" to "4" and then "pX". The final
  // brace closes the titrationView object.
  titration += ", " + volumes + ", " + emfs + ", " + weights + ", " + px + ", " + key + "}";
  // Indices in the project are zero-based: "electroActiveComponent": 1 is H, which reads as the
  // program's one-based electroactive 2. The concentrations are read back multiplied by 1000, so
  // C0 gly 0.0045 becomes 4.5 and Sigma C0 1e-05 becomes 0.01. The third species, (OH) at -14.0,
  // is not ticked for refinement.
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
  // The file name serves only the messages, as the damaged-table test shows with "g.json: " at
  // their head.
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
  // NEAR rather than EQ, because the file's values are scaled by 1000 on reading, which need not
  // land exactly on 4.5 in binary floating point.
  EXPECT_NEAR(t.startMmol[1], 4.5, 1e-12);
  EXPECT_NEAR(t.startMmol[2], 15.0, 1e-12);
  EXPECT_NEAR(t.titrantMmol[2], -100.0, 1e-12);
  EXPECT_NEAR(t.startSigmaMmol[1], 0.01, 1e-12);
  ASSERT_EQ(t.points.size(), 46u);
  EXPECT_NEAR(t.points[45].volume, 4.5, 1e-12);
  EXPECT_TRUE(t.points[3].ignored);
  EXPECT_FALSE(t.points[4].ignored);
  // The flags are one-based. refineBeta[1..3] are the beta_refine_flags in order, and
  // refineStart[k] is the first entry of the k-th conc_refine_flags row.
  EXPECT_TRUE(d.refineBeta[1]);
  EXPECT_TRUE(d.refineBeta[2]);
  EXPECT_FALSE(d.refineBeta[3]);
  EXPECT_TRUE(t.refineStart[1]);
  EXPECT_FALSE(t.refineStart[2]);
  EXPECT_FALSE(t.refineE0);

  // Written back, the potentiometric data are those read, member by member.
  std::string written;
  // The writer gets the document alone. The comparison below needs potentiometry_data to come out
  // with the same members, order and number text as the project that was read.
  ASSERT_TRUE(pyesProjectText(document, written).ok);
  json::Value before, after;
  std::string error;
  ASSERT_TRUE(json::parse(text, before, error));
  ASSERT_TRUE(json::parse(written, after, error)) << error;
  ASSERT_NE(after.find("potentiometry_data"), nullptr);
  // Comparing the written text of both subtrees checks key order and number formatting as well as
  // values.
  EXPECT_EQ(json::write(*after.find("potentiometry_data")), json::write(*before.find("potentiometry_data")));

  // The refinement from the project's start values: 1 log unit and 10 % off.
  const RefinementResult r = refineConstants(document.problem, document.potentiometry);
  ASSERT_TRUE(r.ok) << r.message;
  // The three parameters are the two ticked betas and the gly start total, in that order. The
  // unticked third species and the H total stay fixed.
  ASSERT_EQ(r.parameters.size(), 3u);
  EXPECT_NEAR(r.parameters[0].value, 9.6, 1e-6);
  EXPECT_NEAR(r.parameters[1].value, 12.0, 1e-6);
  // The third parameter, the gly total, starts at 4.5 from the titration's C0 and refines to the
  // 5.0 the curve was made with.
  EXPECT_NEAR(r.parameters[2].value, 5.0, 1e-6);
  EXPECT_EQ(r.fits[0].points.size(), 46u);
  // The fit keeps all 46 points, with the ignored one included and marked rather than dropped.
  EXPECT_TRUE(r.fits[0].points[3].ignored);
}

TEST(PyesPotentiometry, DamagedTitrationTablesAreRefused) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Each case makes one edit to a sound project. Each message names the file, the section and the
  // titration counted from 1, and gives the offending value as it stands in the file, such as
  // component 5.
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
    // Only the first occurrence is changed. For "\"2\": {\"0\": " that is the emf column of the
    // titration table, whose row 0 then becomes "x". The first "\"e0\": 400.0" is the titration's
    // own, since the top-level e0 is 0.0.
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    ProblemDocument document;
    const FileOutcome read = readPyesProject(text, "g.json", document);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, c.message);
  }
}

// ORVALE_FUZZ_SEEDS=DIR: the files of these tests become the seeds of
// fuzz_problem_json.
void writeSeed(const std::string& name, const std::string& text) {
  // When the variable is unset nothing is written, so an ordinary run leaves no files behind.
  const char* seeds = std::getenv("ORVALE_FUZZ_SEEDS");
  if (seeds == nullptr) return;
  const std::filesystem::path folder = std::filesystem::path(seeds) / "problem_json";
  std::filesystem::create_directories(folder);
  // Binary mode keeps the text byte for byte. The temporary stream is flushed and closed at the
  // end of the statement.
  std::ofstream(folder / name, std::ios::binary) << text;
}

// Every member of two titrations, compared.
void expectSameTitrations(const PotentiometryData& a, const PotentiometryData& b, int n) {
  EXPECT_EQ(a.refineBeta, b.refineBeta);
  EXPECT_EQ(a.weightsMode, b.weightsMode);
  // ASSERT here ends only this helper, before the loop would index past the shorter list.
  ASSERT_EQ(a.titrations.size(), b.titrations.size());
  for (std::size_t i = 0; i < a.titrations.size(); ++i) {
    SCOPED_TRACE("titration " + std::to_string(i + 1));
    const Titration &x = a.titrations[i], &y = b.titrations[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.startVolume, y.startVolume);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(x.startMmol[k], y.startMmol[k]) << k;
      EXPECT_EQ(x.titrantMmol[k], y.titrantMmol[k]) << k;
      EXPECT_EQ(x.startSigmaMmol[k], y.startSigmaMmol[k]) << k;
      EXPECT_EQ(x.titrantSigmaMmol[k], y.titrantSigmaMmol[k]) << k;
      EXPECT_EQ(x.refineStart[k], y.refineStart[k]) << k;
    }
    EXPECT_EQ(x.kind, y.kind);
    EXPECT_EQ(x.e0, y.e0);
    EXPECT_EQ(x.slope, y.slope);
    EXPECT_EQ(x.ja, y.ja);
    EXPECT_EQ(x.jb, y.jb);
    EXPECT_EQ(x.electroactive, y.electroactive);
    EXPECT_EQ(x.emfSigma, y.emfSigma);
    EXPECT_EQ(x.volumeSigma, y.volumeSigma);
    EXPECT_EQ(x.pxLow, y.pxLow);
    EXPECT_EQ(x.pxHigh, y.pxHigh);
    EXPECT_EQ(x.refineE0, y.refineE0);
    EXPECT_EQ(x.backgroundStart, y.backgroundStart);
    EXPECT_EQ(x.backgroundTitrant, y.backgroundTitrant);
    EXPECT_EQ(x.pxRanges, y.pxRanges);
    EXPECT_EQ(x.pointWeights, y.pointWeights);
    EXPECT_EQ(x.pointPx, y.pointPx);
    // Again ASSERT, so the point loop never runs past the shorter list.
    ASSERT_EQ(x.points.size(), y.points.size());
    for (std::size_t k = 0; k < x.points.size(); ++k) {
      EXPECT_EQ(x.points[k].volume, y.points[k].volume) << k;
      EXPECT_EQ(x.points[k].reading, y.points[k].reading) << k;
      EXPECT_EQ(x.points[k].ignored, y.points[k].ignored) << k;
    }
  }
}

TEST(OwnFilePotentiometry, TheTitrationsSurviveTheOwnFileAndRefineAlike) {
  ProblemDocument project;
  ASSERT_TRUE(readPyesProject(glycineProject(), "gly.json", project).ok);
  // A second titration with every member away from its default: pH readings
  // of the ligand, E0 ticked, junction terms, the electrode's range.
  Titration t = project.potentiometry.titrations[0];
  // The comma and the quotes in the name must be escaped by the writer and restored by the reader.
  t.name = "gly 2, \"pH\"";
  t.kind = ReadingKind::Ph;
  t.electroactive = 1;
  t.e0 = 380.5;
  t.slope = -58.9;
  t.ja = 12.25;
  t.jb = -3.5;
  t.emfSigma = 0.003;
  t.volumeSigma = 0.0015;
  t.pxLow = 1.5;
  t.pxHigh = 12.75;
  t.refineE0 = true;
  t.titrantSigmaMmol[2] = 0.1;
  t.backgroundTitrant = 0.05;
  // Cut to 5 points, so the two titrations also differ in length.
  t.points.resize(5);
  t.points[1].volume = 0.1 + 0.2;  // 0.30000000000000004, to the last digit
  project.potentiometry.titrations.push_back(t);

  // The whole document, problem and potentiometry together, is written as own-format text.
  const std::string own = ownProblemText(project);
  writeSeed("two-titrations.spj", own);
  writeSeed("glycine.json", glycineProject());
  ProblemDocument back;
  const FileOutcome read = readOwnProblem(own, "gly.spj", back);
  ASSERT_TRUE(read.ok) << read.message;
  expectSameTitrations(project.potentiometry, back.potentiometry, project.problem.n);
  // Writing what was read gives the same text byte for byte, so nothing is lost or reordered in
  // either direction.
  EXPECT_EQ(ownProblemText(back), own);

  // The refinement from the own file gives the PyES project's numbers.
  project.potentiometry.titrations.pop_back();
  back.potentiometry.titrations.pop_back();
  const RefinementResult fromProject = refineConstants(project.problem, project.potentiometry);
  const RefinementResult fromOwn = refineConstants(back.problem, back.potentiometry);
  ASSERT_TRUE(fromProject.ok) << fromProject.message;
  ASSERT_TRUE(fromOwn.ok) << fromOwn.message;
  ASSERT_EQ(fromOwn.parameters.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // EXPECT_EQ, not NEAR: identical inputs must give identical doubles, so a value the own file
    // altered even in its last digit shows here.
    EXPECT_EQ(fromOwn.parameters[i].value, fromProject.parameters[i].value) << i;
    EXPECT_EQ(fromOwn.parameters[i].sigma, fromProject.parameters[i].sigma) << i;
  }
  EXPECT_EQ(fromOwn.chi2, fromProject.chi2);
  EXPECT_NEAR(fromOwn.parameters[0].value, 9.6, 1e-6);

  // A file of before, without titrations, reads as it always did.
  ProblemDocument old;
  // A version-1 file with no "potentiometry" member at all.
  const FileOutcome plain = readOwnProblem(
      "{\"format\": \"equivane problem\", \"version\": 1, \"title\": \"gly\", \"reactants\": [{\"name\": "
      "\"gly\", \"total\": 5.0}, {\"name\": \"hydrogen\"}], \"constants\": [{\"lg\": \"9.6\", "
      "\"coefficients\": [1, 1]}]}",
      "old.spj", old);
  ASSERT_TRUE(plain.ok) << plain.message;
  EXPECT_TRUE(old.potentiometry.titrations.empty());
  // Without titrations the writer leaves the "potentiometry" member out entirely.
  EXPECT_EQ(ownProblemText(old).find("potentiometry"), std::string::npos);
}

TEST(OwnFilePotentiometry, TitrationsThatCannotBeAreRefusedByName) {
  ProblemDocument project;
  ASSERT_TRUE(readPyesProject(glycineProject(), "gly.json", project).ok);
  // Two titrations make every edited member belong to titration 1 of two. They also let the check
  // below show that a refused read leaves the count at 2.
  project.potentiometry.titrations.push_back(project.potentiometry.titrations[0]);
  const std::string own = ownProblemText(project);
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Among the cases, "start" gets a third item for two reactants and "refineConstants" a fourth
  // for three species. The last case turns "potentiometry" into an empty array and moves its
  // object under the unknown key "x".
  const Case cases[] = {
      {"\"startVolume\": 25.0", "\"startVolume\": 0", "titration 1: the start volume must be more than 0 mL"},
      {"\"electroactive\": 2", "\"electroactive\": 3", "titration 1: there is no electroactive reactant 3"},
      {"\"reading\": \"emf\"", "\"reading\": \"mV\"", "titration 1: \"reading\" is \"emf\" or \"ph\", not \"mV\""},
      {"\"start\": [", "\"start\": [1.0, ", "titration 1: \"start\" has 3 items, not 2"},
      {"\"e0\": 400.0", "\"e0\": \"400\"", "titration 1: \"e0\" is not a number"},
      {"\"readingSigma\": 0.2", "\"readingSigma\": -0.2", "titration 1: a standard deviation is negative"},
      {"[0.0, 271.9", "[-1.0, 271.9", "titration 1, point 1: the volume is negative"},
      {"[0.1, 270.5", "[0.1, 5.0, 6.0, 270.5",
       "titration 1, point 2: a point is [volume, reading] or [volume, reading, ignored]"},
      {"[0.2, 269.0", "[\"0.2\", 269.0", "titration 1, point 3: a number was expected"},
      {"\"refineConstants\": [", "\"refineConstants\": [true, ",
       "potentiometry: \"refineConstants\" has 4 items, not 3"},
      {"\"titrations\": [", "\"titrations\": [5, ", "titration 1: not an object"},
      {"\"potentiometry\": {", "\"potentiometry\": [], \"x\": {", "\"potentiometry\" is not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = own;
    // The search starts at the "potentiometry" member. Matches of the same text in the problem
    // part before it are skipped, and the first titration's member is the one changed.
    const std::size_t at = text.find(c.from, own.find("\"potentiometry\""));
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    // &c - cases is the case's position in the array, and the + 1 numbers the seed files from 1.
    writeSeed("refused-" + std::to_string(&c - cases + 1) + ".spj", text);
    // The document already holds the project's problem and two titrations. A refused read must
    // leave it so, as checked below.
    ProblemDocument document = project;
    const FileOutcome read = readOwnProblem(text, "g.spj", document);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, std::string("g.spj: ") + c.message);
    EXPECT_EQ(document.potentiometry.titrations.size(), 2u) << "the document stays as it was";
  }
}

}  // namespace
}  // namespace equivane
