// Problem files: the real PyES projects opened, calculated and written back,
// the own problem file keeping everything, .spc files as they always were,
// and damaged or foreign files refused with the file named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "Fixtures.h"
#include "equivane/CalculationProblem.h"
#include "equivane/JsonDocument.h"
#include "equivane/ProblemFiles.h"

namespace fs = std::filesystem;

namespace equivane {
namespace {

// The path of a named example among the shared project files. The tests that use it skip when
// sharedFormats() is empty.
std::string pyes(const char* name) { return testing::pyesExample(name); }

// Reads the file as raw bytes, so CR LF line ends and non-ASCII bytes are compared as they stand.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh folder under the temporary directory, named with the process id so that
// test processes running side by side do not share it.
class ProblemFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("equivane-files-" + std::to_string(::getpid()));
    // Whatever an earlier run with the same id left behind is removed before the folder is
    // created.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string path(const char* name) const { return (folder / name).string(); }
  // Binary mode writes the text byte for byte, including the CR LF line ends and the NUL bytes
  // some cases hold.
  void write(const char* name, const std::string& text) const {
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  fs::path folder;
};

// The sweep of a document; every point converged.
std::unique_ptr<EquilibriumSolver> calculate(const ProblemDocument& d) {
  auto solver = std::make_unique<EquilibriumSolver>();
  const SpeciationProblem run = calculationProblem(d.problem, d.settings);
  EXPECT_TRUE(solver->runSweep(run, d.settings));
  EXPECT_EQ(solver->result().failedPoints(), 0);
  return solver;
}

TEST_F(ProblemFiles, PyesExamplesOpenAsPyesHasThem) {
  // Without the shared example files these tests are skipped, not failed.
  if (testing::sharedFormats().empty()) GTEST_SKIP() << testing::kNoPyesExamples;
  ProblemDocument d;
  // The format is judged from the file, and the document records it in d.format.
  FileOutcome o = openProblemFile(pyes("cu_gly.json"), d);
  ASSERT_TRUE(o.ok) << o.message;
  // A first-generation distribution: Cu, gly, H over pH 2 to 7.5 by 0.1.
  const SpeciationProblem& p = d.problem;
  EXPECT_EQ(d.format, ProblemFormat::Pyes);
  // Three reactants, indexed from 1: Cu, gly, and hydrogen last.
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p.reactants[1].name, "Cu");
  EXPECT_EQ(p.reactants[1].charge, 2);
  EXPECT_EQ(p.reactants[2].charge, -1);
  EXPECT_EQ(p.reactants[3].name, "hydrogen");
  EXPECT_DOUBLE_EQ(p.reactants[2].totalMmol, 2.0);
  EXPECT_DOUBLE_EQ(p.reactants[1].totalSigmaMmol, 0.01);
  ASSERT_EQ(p.nSpec, 12);
  EXPECT_EQ(p.constants[3].lgText, "-8.19");
  EXPECT_EQ(p.constants[3].formula, "AH-1");
  EXPECT_DOUBLE_EQ(p.constants[10].sigma, 0.02);
  EXPECT_DOUBLE_EQ(p.constants[1].activity.referenceIonicStrength, 1.0);
  // The water species is the last of the 12.
  EXPECT_EQ(waterSpecies(p), 12);
  // Its one solid is marked ignored: kept, with solubility switched off.
  EXPECT_EQ(p.nSP, 1);
  EXPECT_FALSE(p.solubilityIncluded);
  EXPECT_EQ(p.solubilityProducts[1].lgText, "8.91");
  // emode 1 means "off" in this generation.
  EXPECT_FALSE(p.propagateDeviations);
  EXPECT_EQ(p.ionicStrength.mode, IonicStrengthMode::Reference);
  EXPECT_EQ(p.ionicStrength.model, ActivityModel::ExtendedDebyeHueckel);
  EXPECT_DOUBLE_EQ(p.ionicStrength.debyeHueckel.c1, 0.23);
  EXPECT_DOUBLE_EQ(p.ionicStrength.background, 1.0) << "cback 2.0 is twice the ionic strength";
  EXPECT_EQ(d.settings.mode, CalculationMode::PhRange);
  EXPECT_DOUBLE_EQ(d.settings.x0, 2.0);
  // pH 2 to 7.5 by 0.1 gives (7.5 − 2)/0.1 + 1 = 56 points.
  EXPECT_EQ(d.settings.points, 56);
  calculate(d);

  // A third-generation titration with the solid in use and a variable ionic
  // strength.
  o = openProblemFile(pyes("cu_gly_solid.json"), d);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(d.problem.solubilityIncluded);
  EXPECT_TRUE(d.problem.propagateDeviations);
  EXPECT_EQ(d.problem.ionicStrength.mode, IonicStrengthMode::Automatic);
  EXPECT_EQ(d.settings.mode, CalculationMode::Titration);
  EXPECT_DOUBLE_EQ(d.problem.titration.startVolume, 25.0);
  EXPECT_DOUBLE_EQ(d.problem.titration.totalHydrogenMmol, 1.0);
  // Base is a negative hydrogen titrant on reactant 3, hydrogen.
  EXPECT_DOUBLE_EQ(d.problem.reactants[3].titrantMmol, -1.0);
  EXPECT_EQ(d.settings.points, 100);
  EXPECT_DOUBLE_EQ(d.settings.dx, 0.1);
  calculate(d);

  // The proton stands first in the hexaprotic acid: it becomes hydrogen, last.
  o = openProblemFile(pyes("titr_hexaprotic.json"), d);
  ASSERT_TRUE(o.ok) << o.message;
  ASSERT_EQ(d.problem.n, 2);
  EXPECT_EQ(d.problem.reactants[1].name, "A");
  EXPECT_DOUBLE_EQ(d.problem.titration.totalHydrogenMmol, 6.0);
  EXPECT_DOUBLE_EQ(d.problem.reactants[2].titrantMmol, -100.0);
  EXPECT_EQ(d.problem.constants[7].formula, "AH6");
  // Coefficients are indexed by reactant from 1: AH6, the seventh species, holds one A and six
  // hydrogen.
  EXPECT_EQ(d.problem.constants[7].coefficients[1], 1);
  EXPECT_EQ(d.problem.constants[7].coefficients[2], 6);
  EXPECT_EQ(d.settings.points, 101);
  const auto solver = calculate(d);
  // 0.006 mmol of H6A-like acid per mL... by hand at the start: the strong
  // first two protons make the pH about 2.9.
  EXPECT_NEAR(solver->result().pH(1), 2.93, 0.01);
}

TEST_F(ProblemFiles, PyesExamplesAreWrittenBackAndCalculateTheSame) {
  if (testing::sharedFormats().empty()) GTEST_SKIP() << testing::kNoPyesExamples;
  // Each example is saved and reopened, then compared member by member and by its calculated
  // results.
  for (const char* example : {"cu_gly.json", "cu_gly_solid.json", "titr_hexaprotic.json"}) {
    SCOPED_TRACE(example);
    ProblemDocument first;
    ASSERT_TRUE(openProblemFile(pyes(example), first).ok);
    // Written as a problem of its own, not as the project it was read from
    // (which keeps the project's generation).
    first.pyesOrigin.reset();
    // The .json extension chooses the project format on saving.
    const std::string copy = path("copy.json");
    const FileOutcome saved = saveProblemFile(copy, first);
    ASSERT_TRUE(saved.ok) << saved.message;
    ProblemDocument second;
    const FileOutcome reopened = openProblemFile(copy, second);
    ASSERT_TRUE(reopened.ok) << reopened.message;

    // A third-generation project in PyES's key order.
    json::Value root;
    std::string error;
    ASSERT_TRUE(json::parse(readAll(copy), root, error)) << error;
    // The writer must produce at least 32 top-level members, with "check" first,
    // "potentiometry_data" at position 27 counted from 0, and "solidSpeciesModel" last.
    ASSERT_GE(root.members.size(), 32u);
    EXPECT_EQ(root.members[0].first, "check");
    EXPECT_EQ(root.members[27].first, "potentiometry_data");
    EXPECT_EQ(root.members.back().first, "solidSpeciesModel");
    for (char c : readAll(copy)) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "pure ASCII";

    const SpeciationProblem &a = first.problem, &b = second.problem;
    ASSERT_EQ(a.n, b.n);
    ASSERT_EQ(a.nSpec, b.nSpec);
    EXPECT_EQ(a.solubilityIncluded, b.solubilityIncluded);
    EXPECT_EQ(a.propagateDeviations, b.propagateDeviations);
    for (int j = 1; j <= a.nSpec; ++j) {
      EXPECT_EQ(a.constants[j].lgText, b.constants[j].lgText);
      EXPECT_EQ(a.constants[j].coefficients, b.constants[j].coefficients);
      EXPECT_EQ(a.constants[j].sigma, b.constants[j].sigma);
    }
    EXPECT_EQ(first.settings.mode, second.settings.mode);
    EXPECT_EQ(first.settings.points, second.settings.points);
    // ASSERT_EQ on every species at every point demands bit-identical results from both sweeps,
    // not merely close ones.
    const auto one = calculate(first), two = calculate(second);
    for (int i = 1; i <= one->result().points; ++i)
      for (int j = 1; j <= a.nSpec; ++j) ASSERT_EQ(one->result().species[i][j], two->result().species[i][j]);
  }
}

// ---- a PyES project written back ----

// The value at a path of members ("speciesModel", "LogB", "0").
json::Value* at(json::Value& root, const std::vector<std::string>& path) {
  // Follows the keys one by one from the root. It returns nullptr as soon as one is missing, and
  // the root itself for an empty path.
  json::Value* v = &root;
  for (const std::string& key : path) {
    v = v->find(key);
    if (v == nullptr) return nullptr;
  }
  return v;
}

// Whether two documents are the same: kinds, numbers, texts and members in
// the same order. Where not, what differs first.
std::string difference(const json::Value& a, const json::Value& b, const std::string& where = "") {
  // Kinds are compared first, then the scalar fields, then the sizes of arrays and objects, so
  // each later step runs only on values of the same shape.
  if (a.kind != b.kind) return where + ": kind";
  // Numbers compare with exact equality, so a value written back must parse to the very double
  // that was read.
  if (a.boolean != b.boolean || a.number != b.number || a.text != b.text) return where + ": value";
  if (a.items.size() != b.items.size() || a.members.size() != b.members.size()) return where + ": size";
  for (std::size_t i = 0; i < a.items.size(); ++i)
    if (std::string d = difference(a.items[i], b.items[i], where + "/" + std::to_string(i)); !d.empty()) return d;
  for (std::size_t i = 0; i < a.members.size(); ++i) {
    // Members must also stand in the same order, and a differing key is reported by the first
    // document's name.
    if (a.members[i].first != b.members[i].first) return where + ": member " + a.members[i].first;
    if (std::string d = difference(a.members[i].second, b.members[i].second, where + "/" + a.members[i].first);
        !d.empty())
      return d;
  }
  return "";
}

// EXPECT, not ASSERT, because the function returns a value. On a parse failure the test fails and
// the caller gets whatever root holds.
json::Value parsed(const std::string& text) {
  json::Value root;
  std::string error;
  EXPECT_TRUE(json::parse(text, root, error)) << error;
  return root;
}

// Saving a project that was opened writes back every field the document
// does not change exactly as read (the settings of the modes not in use, the
// first generation's numeric switch, rows and keys this program leaves out),
// and the changed ones with their new values.
TEST_F(ProblemFiles, PyesExamplesAreWrittenBackAsRead) {
  const std::string shared = testing::sharedFormats();
  if (shared.empty()) GTEST_SKIP() << testing::kNoPyesExamples;
  // Each case opens an example, applies its change and saves. It then expects the original file
  // with only the listed fields replaced.
  struct Case {
    const char* example;
    std::function<void(ProblemDocument&)> change;
    // The fields that change, with their values as written.
    std::vector<std::pair<std::vector<std::string>, json::Value>> written;
  } cases[] = {
      {"cu_gly.json", [](ProblemDocument&) {}, {}},
      {"cu_gly_solid.json", [](ProblemDocument&) {}, {}},
      {"titr_hexaprotic.json", [](ProblemDocument&) {}, {}},
      {"cu_gly.json",
       [](ProblemDocument& d) {
         // The text and the value are set together, because the document keeps them side by side.
         d.problem.constants[1].lgText = "9.7";
         d.problem.constants[1].lgValue = 9.7;
       },
       {{{"speciesModel", "LogB", "0"}, json::Value::real(9.7)}}},
      // The first generation's switch: 0 is on.
      {"cu_gly.json",
       [](ProblemDocument& d) { d.problem.propagateDeviations = true; },
       {{{"emode"}, json::Value::integer(0)}}},
      // The same pH range in twice the points.
      {"cu_gly.json",
       [](ProblemDocument& d) {
         // The same range, 2 to 7.5, at half the step gives (7.5 − 2)/0.05 + 1 = 111 points. Only
         // "logInc" therefore changes in the file.
         d.settings.points = 111;
         d.settings.dx = 0.05;
       },
       {{{"logInc"}, json::Value::real(0.05)}}},
      {"cu_gly_solid.json",
       [](ProblemDocument& d) { d.problem.reactants[1].totalMmol = 1.5; },
       {{{"concModel", "C0", "Cu"}, json::Value::real(0.0015)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    const std::string original = shared + "/pyes/examples/" + c.example;
    ProblemDocument d;
    ASSERT_TRUE(openProblemFile(original, d).ok);
    c.change(d);
    // An empty string is the expected result before the changed document is saved.
    ASSERT_EQ(establishExactValues(d.problem), "");
    const FileOutcome saved = saveProblemFile(path("copy.json"), d);
    ASSERT_TRUE(saved.ok) << saved.message;
    // The expectation is the original file parsed again, with each changed field overwritten by
    // its written value. A path that at() cannot find fails the case.
    json::Value expected = parsed(readAll(original));
    for (const auto& [where, value] : c.written) {
      json::Value* field = at(expected, where);
      ASSERT_NE(field, nullptr);
      *field = value;
    }
    // The whole documents are compared, so any other field that moved or any key out of order is
    // reported by its path.
    EXPECT_EQ(difference(expected, parsed(readAll(path("copy.json")))), "");
  }
}

// A small project of the third generation, distributed over pH, whose
// titration settings, background, unknown key, ignored species and
// potentiometric data this program does not use.
constexpr const char* kSmallProject =
    R"x({"check": "PyES project file --- DO NOT MODIFY THIS LINE!", "nc": 2, "ns": 3, "np": 0, "emode": false,)x"
    R"x( "imode": 0, "ris": 0.1, "a": 0.5, "b": 1.5, "c0": 0.0, "c1": 0.0, "d0": 0.0, "d1": 0.0, "e0": 0.0,)x"
    R"x( "e1": 0.0, "dmode": 1, "v0": 12.5, "initv": 13.0, "vinc": 0.05, "nop": 40.0, "c0back": 0.2,)x"
    R"x( "ctback": 0.1, "ind_comp": 1, "initialLog": 3.0, "finalLog": 9.0, "logInc": 0.25, "cback": 0.4,)x"
    R"x( "jacobian_mode": 1, "potentiometry_data": {"weightsMode": 2, "titrations": []},)x"
    R"x( "compModel": {"Name": {"0": "L", "1": "H"}, "Charge": {"0": -1, "1": 1}},)x"
    R"x( "concModel": {"C0": {"L": 0.001, "H": 0.0}, "CT": {"L": 0.0, "H": 0.0}, "Sigma C0": {"L": 0.0, "H": 0.0},)x"
    R"x( "Sigma CT": {"L": 0.0, "H": 0.0}},)x"
    R"x( "speciesModel": {"Ignored": {"0": false, "1": true, "2": false}, "Name": {"0": "(L)(H)", "1": "(L)(H)3",)x"
    R"x( "2": "(L)(H)2"}, "LogB": {"0": 9.5, "1": 11.0, "2": 12.0}, "Sigma": {"0": 0.0, "1": 0.0, "2": 0.0},)x"
    R"x( "Ref. Ionic Str.": {"0": 0.0, "1": 0.0, "2": 0.0}, "CGF": {"0": 0.0, "1": 0.0, "2": 0.0},)x"
    R"x( "DGF": {"0": 0.0, "1": 0.0, "2": 0.0}, "EGF": {"0": 0.0, "1": 0.0, "2": 0.0}, "L": {"0": 1, "1": 1,)x"
    R"x( "2": 1}, "H": {"0": 1, "1": 3, "2": 2}, "Ref. Comp.": {"0": "L", "1": "L", "2": "L"}},)x"
    R"x( "solidSpeciesModel": {"Ignored": {}, "Name": {}, "LogKs": {}, "Sigma": {}, "Ref. Ionic Str.": {},)x"
    R"x( "CGF": {}, "DGF": {}, "EGF": {}, "L": {}, "H": {}, "Ref. Comp.": {}}})x";

TEST_F(ProblemFiles, ASmallProjectIsWrittenBackAsRead) {
  write("small.json", kSmallProject);
  ProblemDocument d;
  ASSERT_TRUE(openProblemFile(path("small.json"), d).ok);
  ASSERT_EQ(d.problem.nSpec, 2) << "the ignored species is left out";
  // initialLog 3 to finalLog 9 by logInc 0.25 gives (9 − 3)/0.25 + 1 = 25 points.
  EXPECT_EQ(d.settings.points, 25);
  ASSERT_TRUE(saveProblemFile(path("copy.json"), d).ok);
  // The untouched save reproduces the project exactly, including the unknown "jacobian_mode", the
  // ignored species and the unused titration settings.
  EXPECT_EQ(difference(parsed(kSmallProject), parsed(readAll(path("copy.json")))), "");

  // A range changed: only its fields.
  d.settings.x0 = 4.0;
  ASSERT_TRUE(saveProblemFile(path("copy.json"), d).ok);
  json::Value expected = parsed(kSmallProject);
  *at(expected, {"initialLog"}) = json::Value::real(4.0);
  *at(expected, {"finalLog"}) = json::Value::real(10.0);
  EXPECT_EQ(difference(expected, parsed(readAll(path("copy.json")))), "");

  // A constant changed in a table whose rows are not all in the document:
  // the table is written as the document has it, and its count with it.
  d.problem.constants[2].lgText = "12.5";
  d.problem.constants[2].lgValue = 12.5;
  ASSERT_TRUE(saveProblemFile(path("copy.json"), d).ok);
  json::Value copy = parsed(readAll(path("copy.json")));
  // The rewritten table holds only the document's two rows. ns becomes 2, and row "1" is now
  // (L)(H)2 with its new lg beta and its H coefficient of 2.
  EXPECT_EQ(at(copy, {"ns"})->number, 2.0);
  EXPECT_EQ(at(copy, {"speciesModel", "Ignored"})->members.size(), 2u);
  EXPECT_EQ(at(copy, {"speciesModel", "LogB", "1"})->number, 12.5);
  EXPECT_EQ(at(copy, {"speciesModel", "H", "1"})->number, 2.0);
  // Fields outside the rewritten table are still kept as read.
  EXPECT_EQ(at(copy, {"c0back"})->number, 0.2);
  EXPECT_EQ(at(copy, {"jacobian_mode"})->number, 1.0);
  EXPECT_EQ(at(copy, {"potentiometry_data", "weightsMode"})->number, 2.0);
  ProblemDocument again;
  ASSERT_TRUE(openProblemFile(path("copy.json"), again).ok);
  EXPECT_EQ(again.problem.constants[2].lgText, "12.5");
}

TEST_F(ProblemFiles, OwnFileKeepsWhatSpcCannot) {
  ProblemDocument d;
  // Reactants Cu, gly and hydrogen, two constants and one solubility product. The members set
  // below are the ones a .spc file cannot hold.
  d.problem = testing::loadProblem("Cu - gly\n3\nCu\n1.0\ngly\n2.5\n2\n8.1, 1, 1, 0\n9.6, 0, 1, 1\n1\n8.5, 1, 0, -2\n");
  SpeciationProblem& p = d.problem;
  p.reactants[1].charge = 2;
  p.reactants[2].charge = -1;
  p.reactants[1].totalMmol = 1e-9;  // beyond what a .spc total's six decimals hold
  p.reactants[1].totalMol = 1e-12;
  p.reactants[3].titrantMmol = -100.0;
  // In order: start volume, hydrogen total and pKw, as the checks below read them back.
  p.titration = {20.0, 2.5, 13.78};
  p.constants[1].sigma = 0.05;
  // The first and last fields are the reference ionic strength and e, as checked below.
  p.constants[2].activity = {0.1, 0.2, 0.0, -0.05};
  p.solubilityProducts[1].sigma = 0.1;
  p.ionicStrength.mode = IonicStrengthMode::Automatic;
  p.ionicStrength.reference = 0.1;
  p.ionicStrength.background = 0.1;
  p.ionicStrength.titrantBackground = 0.05;
  p.ionicStrength.temperature = 37.0;
  p.ionicStrength.model = ActivityModel::ExtendedDebyeHueckel;
  p.ionicStrength.debyeHueckel.c1 = 0.23;
  p.commentLines[0] = "25 0.1 KNO3";
  d.settings.mode = CalculationMode::Titration;
  d.settings.x0 = 0.5;
  d.settings.dx = 0.01;
  d.settings.points = 151;
  d.referenceReactant = 2;

  const std::string own = path("problem.spj");
  // The .spj extension chooses the own format.
  ASSERT_TRUE(saveProblemFile(own, d).ok);
  ProblemDocument back;
  const FileOutcome o = openProblemFile(own, back);
  ASSERT_TRUE(o.ok) << o.message;
  const SpeciationProblem& q = back.problem;
  EXPECT_EQ(back.format, ProblemFormat::Own);
  EXPECT_EQ(q.title, "Cu - gly");
  EXPECT_EQ(q.reactants[1].charge, 2);
  // EQ, not DOUBLE_EQ: the own file must keep 1e-9 to the last bit.
  EXPECT_EQ(q.reactants[1].totalMmol, 1e-9);
  EXPECT_DOUBLE_EQ(q.reactants[1].totalMol, 1e-12);
  EXPECT_EQ(q.reactants[3].titrantMmol, -100.0);
  EXPECT_EQ(q.titration.startVolume, 20.0);
  EXPECT_EQ(q.titration.totalHydrogenMmol, 2.5);
  EXPECT_EQ(q.titration.pKw, 13.78);
  EXPECT_EQ(q.constants[1].sigma, 0.05);
  EXPECT_EQ(q.constants[1].lgValue, 8.1);
  EXPECT_EQ(q.constants[2].activity.referenceIonicStrength, 0.1);
  EXPECT_EQ(q.constants[2].activity.e, -0.05);
  EXPECT_EQ(q.solubilityProducts[1].sigma, 0.1);
  EXPECT_TRUE(q.solubilityIncluded);
  EXPECT_EQ(q.ionicStrength.mode, IonicStrengthMode::Automatic);
  EXPECT_EQ(q.ionicStrength.titrantBackground, 0.05);
  EXPECT_EQ(q.ionicStrength.temperature, 37.0);
  EXPECT_EQ(q.ionicStrength.model, ActivityModel::ExtendedDebyeHueckel);
  EXPECT_EQ(q.ionicStrength.debyeHueckel.c1, 0.23);
  EXPECT_EQ(q.commentLines[0], "25 0.1 KNO3");
  EXPECT_EQ(back.settings.mode, CalculationMode::Titration);
  EXPECT_DOUBLE_EQ(back.settings.x0, 0.5);
  EXPECT_DOUBLE_EQ(back.settings.dx, 0.01);
  EXPECT_EQ(back.settings.points, 151);
  EXPECT_EQ(back.referenceReactant, 2);

  // The .spc file is the description's format alone, and the notes say what
  // it could not take.
  const std::string spc = path("problem.spc");
  const FileOutcome saved = saveProblemFile(spc, d);
  ASSERT_TRUE(saved.ok);
  // The .spc text has CR LF line ends and totals with six decimals. The Cu total of 1e-9 is
  // therefore written as 0.000000, and the titration, sigmas and ionic strength do not appear.
  EXPECT_EQ(readAll(spc),
            "Cu - gly\r\n3\r\nCu\r\n   0.000000\r\ngly\r\n   2.500000\r\n2\r\n8.1, 1, 1, 0\r\n9.6, 0, 1, 1\r\n1\r\n"
            "8.5, 1, 0, -2\r\n");
  // There are four notes; the first names the titration and the fourth the standard deviations.
  ASSERT_EQ(saved.notes.size(), 4u);
  EXPECT_EQ(saved.notes[0],
            "A .spc file does not hold the titration (start volume, hydrogen total, titrant, pKw): they are kept only "
            "in a .spj file");
  EXPECT_NE(saved.notes[3].find("the standard deviations"), std::string::npos);
  // The document read back from .spj saves as .spc too. A problem with nothing beyond the .spc
  // format gives no notes.
  EXPECT_TRUE(saveProblemFile(path("plain.spc"), back).ok);
  ProblemDocument plain;
  plain.problem = testing::loadProblem("a\n2\nL\n1.0\n1\n9.6, 1, 1\n0\n");
  EXPECT_TRUE(saveProblemFile(path("plain.spc"), plain).notes.empty());
}

TEST_F(ProblemFiles, DamagedOrForeignFilesAreRefusedAndNothingChanges) {
  if (testing::sharedFormats().empty()) GTEST_SKIP() << testing::kNoPyesExamples;
  // The raw project text is damaged case by case, and the own-format text of the same problem
  // serves the .spj cases.
  const std::string project = readAll(pyes("titr_hexaprotic.json"));
  ProblemDocument good;
  ASSERT_TRUE(openProblemFile(pyes("titr_hexaprotic.json"), good).ok);
  const std::string own = ownProblemText(good);
  // A missing search text fails the case and leaves the text as it was, rather than calling
  // replace at npos, which throws.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // text is a std::string so that a case can hold NUL bytes, as the junk case does with its
  // explicit length of 11.
  struct Case {
    const char* file;
    std::string text;
    const char* message;  // after "<path>: "
  } cases[] = {
      {"broken.json", project.substr(0, 500), "unreadable JSON (line 1: "},
      {"nan.json", replaced(project, "\"ris\": 0.0", "\"ris\": NaN"), "unreadable JSON (line 1: "},
      {"latin1.json", replaced(project, "\"A\"}", "\"\xC4\"}"), "unreadable JSON (line 1: not UTF-8)"},
      {"foreign.json", "{\"name\": \"a molecule\"}", "neither an equivane problem file nor a PyES project file"},
      {"check.json", replaced(project, "DO NOT MODIFY", "PLEASE MODIFY"), "not a PyES project file"},
      {"old.json", replaced(project, "PyES project file --- DO NOT MODIFY THIS LINE!", "PyES4 project file"),
       "a project of PyES 0.2.3 or older; save it again with a newer PyES"},
      {"count.json", replaced(project, "\"nc\": 2", "\"nc\": 3"), "nc=3, but 2 components"},
      {"name.json", replaced(project, "\"1\": \"A\"}", "\"1\": \"H\"}"), "component table damaged"},
      {"conc.json", replaced(project, "\"C0\": {\"H\": 0.006, ", "\"C0\": {\"H\": \"x\", "),
       "concentration table damaged"},
      {"logb.json", replaced(project, "\"2\": 18.0", "\"2\": \"18\""), "species row 3: lg beta is not a number"},
      {"coefficient.json", replaced(project, "\"2\": 2, \"3\": 3", "\"2\": 2.5, \"3\": 3"),
       "species row 3: a whole number was expected"},
      {"ns.json", replaced(project, "\"ns\": 7", "\"ns\": 8"), "ns=8, but the column \"Ignored\" has 7 rows"},
      {"dmode.json", replaced(project, "\"dmode\": 0", "\"dmode\": 5"), "unknown work mode (dmode 5)"},
      {"v0.json", replaced(project, "\"v0\": 25.0", "\"v0\": 0.0"), "the titration needs v0 > 0"},
      {"version.spj", replaced(own, "\"version\": 1", "\"version\": 2"),
       "version 2 of the problem file is newer than this program"},
      {"reactants.spj", replaced(own, "\"name\": \"A\",", "\"name\": 5,"), "reactant 1: \"name\" is not a text"},
      {"coefficients.spj", replaced(own, "\"coefficients\": [0, -1]", "\"coefficients\": [-1]"),
       "constant 1: \"coefficients\" has 1 items, not 2"},
      {"mode.spj", replaced(own, "\"mode\": \"titration\"", "\"mode\": \"gravimetry\""),
       "calculation: unknown mode \"gravimetry\""},
      {"not json.spc", "Title\r\n2\r\nL\r\n", "List index out of bounds (3)"},
      // A name that says JSON: no .spc reading.
      {"empty.json", "", "the file is empty: not a PyES project file"},
      {"list.json", "[1, 2, 3]", "JSON, but not an object: not a PyES project file"},
      {"junk.json",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\xff",
                   11),
       "unreadable JSON (line 1"},
      {"empty.spj", "\r\n", "the file is empty: not an equivane problem file"},
      // A constant that is no number is refused on opening, named.
      {"text.spj", replaced(own, "\"lg\": \"18\"", "\"lg\": \"ca. 3.2\""),
       "constant 3: 'ca. 3.2' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    // Each open starts from a copy of the good document. A refused file that still changed it
    // would show in the title or the species count.
    ProblemDocument d = good;
    const FileOutcome o = openProblemFile(path(c.file), d);
    EXPECT_FALSE(o.ok);
    // rfind(x, 0) == 0 is a prefix test: the path, ": " and the case's message. For JSON errors
    // the message continues with the parser's detail.
    EXPECT_EQ(o.message.rfind(path(c.file) + ": " + c.message, 0), 0u) << o.message;
    EXPECT_EQ(d.problem.title, good.problem.title) << "the problem stays as it was";
    EXPECT_EQ(d.problem.nSpec, good.problem.nSpec);
  }
  ProblemDocument d;
  // A path that cannot be opened gives its own message, without the "path: " prefix.
  EXPECT_EQ(openProblemFile(path("missing.json"), d).message, "Cannot open file " + path("missing.json"));
}

TEST_F(ProblemFiles, PyesCannotHoldASweepOverATotal) {
  ProblemDocument d;
  d.problem = testing::loadProblem("m\n3\nM\n1.0\nL\n1.0\n1\n8.0, 1, 1, 0\n0\n");
  d.settings.mode = CalculationMode::TotalConcentration;
  const FileOutcome o = saveProblemFile(path("total.json"), d);
  EXPECT_FALSE(o.ok);
  // The save is refused before any file is created, as the next check shows.
  EXPECT_EQ(o.message, path("total.json") + ": PyES has no distribution over a total concentration: not written");
  EXPECT_FALSE(fs::exists(path("total.json")));
  EXPECT_FALSE(saveProblemFile(path("problem.txt"), d).ok);
}

TEST(JsonDocument, ReadsAndWritesAsPythonDoes) {
  json::Value v;
  std::string error;
  // The input mixes an integer, a real written with ".0", an exponent, escapes, an empty object
  // and null.
  ASSERT_TRUE(
      json::parse("{\"b\": [1, 2.0, -3e-05], \"a\": \"\\u00b0C \\ud83d\\ude00\", \"c\": {}, \"d\": null}", v, error))
      << error;
  EXPECT_EQ(v.members[0].first, "b") << "members in the order they stand";
  // integral records whether the number was written without a point or exponent, which lets 2.0 be
  // written back as "2.0".
  EXPECT_TRUE(v.find("b")->items[0].integral);
  EXPECT_FALSE(v.find("b")->items[1].integral);
  EXPECT_EQ(v.find("a")->text,
            "\xC2\xB0"
            "C \xF0\x9F\x98\x80");
  // Written back as read: members in their order, ", " and ": " as separators, and non-ASCII
  // escaped again.
  EXPECT_EQ(json::write(v), "{\"b\": [1, 2.0, -3e-05], \"a\": \"\\u00b0C \\ud83d\\ude00\", \"c\": {}, \"d\": null}");
  // With an indent of 2, each member stands on its own line while the short array stays on one.
  EXPECT_EQ(json::write(v, 2),
            "{\n  \"b\": [1, 2.0, -3e-05],\n  \"a\": \"\\u00b0C \\ud83d\\ude00\",\n  \"c\": {},\n  \"d\": null\n}");
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "[Infinity]", "[1] 2", "\"\\x\"", "[01]", "[\"\t\"]"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(json::parse(bad, v, error));
    EXPECT_EQ(error.rfind("unreadable JSON (line 1", 0), 0u) << error;
  }
  EXPECT_FALSE(json::parse("{\n\"a\":\n}", v, error));
  EXPECT_EQ(error.rfind("unreadable JSON (line 3", 0), 0u) << error;
}

}  // namespace
}  // namespace equivane
