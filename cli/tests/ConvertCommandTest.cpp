// "orvale convert" and "orvale speciate" on problem files: the PyES examples
// converted to the own problem file, back to PyES and to .spc, calculated as
// they stand, and the files that cannot be read or written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"
#include "talvex/demodb/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

// The PyES examples beside the repository (../shared/formats/pyes/examples;
// ORVALE_SHARED_DIR in the environment names another place for shared), or
// "" when they are absent.
std::string pyesExamples() {
  const char* named = std::getenv("ORVALE_SHARED_DIR");
  const fs::path folder = fs::path(named && *named ? named : ORVALE_SHARED_DIR) / "formats" / "pyes" / "examples";
  return fs::is_directory(folder) ? folder.string() : std::string();
}

std::string example(const char* name) { return pyesExamples() + "/" + name; }

constexpr const char* kNoExamples = "no ../shared/formats beside the repository: the PyES examples are not there";

std::string readAll(const fs::path& p) { return orvaletest::fileText(p); }

std::string firstLine(const fs::path& p) { return orvaletest::textLines(readAll(p)).front(); }

class Convert : public ::testing::Test {
 protected:
  void SetUp() override { folder = testsupport::freshTestFolder("orvale-convert"); }
  void TearDown() override { fs::remove_all(folder); }
  std::string file(const char* name) const { return (folder / name).string(); }

  fs::path folder;
};

TEST_F(Convert, PyesToOwnToPyesToSpc) {
  if (pyesExamples().empty()) GTEST_SKIP() << kNoExamples;
  ASSERT_EQ(orvale("convert " + example("cu_gly_solid.json") + " " + file("a.spj")).status, 0);
  EXPECT_NE(readAll(file("a.spj")).find("\"format\": \"equivane problem\""), std::string::npos);
  ASSERT_EQ(orvale("convert " + file("a.spj") + " " + file("b.json")).status, 0);
  EXPECT_EQ(readAll(file("b.json")).find("{\n    \"check\": \"PyES project file --- DO NOT MODIFY THIS LINE!\""), 0u);
  ASSERT_EQ(orvale("convert " + file("b.json") + " " + file("c.spc")).status, 0);
  EXPECT_EQ(readAll(file("c.spc")).substr(0, 45), "b\r\n3\r\nCu\r\n   1.000000\r\ngly\r\n   2.000000\r\n12\r\n");

  // Every one of them calculates the titration the project holds, alike.
  const std::string options = " --mode titration --from 0 --to 9.9 --points 100 --ref 1 --csv ";
  ASSERT_EQ(orvale("speciate " + file("a.spj") + options + file("a.csv")).status, 0);
  ASSERT_EQ(orvale("speciate " + file("b.json") + options + file("b.csv")).status, 0);
  EXPECT_EQ(readAll(file("a.csv")), readAll(file("b.csv")));
  // The .spc file has lost the titration: it must be given.
  EXPECT_EQ(orvale("speciate " + file("c.spc") + options + file("c.csv")).status, 2);
}

TEST_F(Convert, ProblemFilesCalculateWithTheirOwnSettings) {
  if (pyesExamples().empty()) GTEST_SKIP() << kNoExamples;
  // The titration of the project, its variable ionic strength and its
  // standard deviations, with no option but the output.
  Output r = orvale("speciate " + example("cu_gly_solid.json") + " --csv " + file("t.csv"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(firstLine(file("t.csv")),
            "mL,pH,Cu,Cu sd,gly,hydrogen,BH,BH sd,BH2,BH2 sd,AH-1,AH-1 sd,AH-2,AH-2 sd,AH-3,AH-3 sd,AH-4,AH-4 sd,"
            "A2H-1,A2H-1 sd,A2H-2,A2H-2 sd,A3H-4,A3H-4 sd,AB,AB sd,AB2,AB2 sd,H-1,H-1 sd,AH-2(s),AH-2(s) sd,I,status");
  // A distribution over pH with the file's 56 points; options override.
  r = orvale("speciate " + example("cu_gly.json") + " --table percent");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n 7.500 "), std::string::npos) << "the last of 2.0 to 7.5 by 0.1";
  r = orvale("speciate " + example("cu_gly.json") + " --mode ph --from 2 --to 12 --points 101 --csv " + file("p.csv"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(firstLine(file("p.csv")).substr(0, 10), "pH,Cu,gly,");
}

TEST_F(Convert, RefusedFilesAndNames) {
  std::ofstream(file("foreign.json"), std::ios::binary) << "{\"molecule\": \"benzene\"}";
  std::ofstream(file("total.spj"), std::ios::binary)
      << "{\"format\": \"equivane problem\", \"version\": 1, \"title\": \"t\", \"reactants\": [{\"name\": \"M\", "
         "\"total\": 1.0}, {\"name\": \"L\", \"total\": 1.0}, {\"name\": \"hydrogen\"}], \"constants\": [{\"lg\": "
         "\"8.0\", \"coefficients\": [1, 1, 0]}], \"calculation\": {\"mode\": \"total\", \"from\": 0, \"to\": 10}}";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {file("total.spj") + " " + file("x.txt"), 2},    {file("total.spj"), 2},
      {file("missing.json") + " " + file("x.spj"), 1}, {file("foreign.json") + " " + file("x.spj"), 1},
      {file("total.spj") + " " + file("x.json"), 1},   {file("total.spj") + " " + file("none/x.spc"), 1},
      {file("total.spj") + " " + file("x.spc"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(orvale("convert " + c.arguments).status, c.status);
  }
  EXPECT_FALSE(fs::exists(file("x.json")));
  EXPECT_FALSE(fs::exists(file("x.spj")));
  EXPECT_EQ(readAll(file("x.spc")), "t\r\n3\r\nM\r\n   1.000000\r\nL\r\n   1.000000\r\n1\r\n8.0, 1, 1, 0\r\n0\r\n");
  EXPECT_EQ(orvale("speciate " + file("foreign.json") +
                   " --mode ph --from 2 --to 12 --points 101 --ref 1 --table "
                   "percent")
                .status,
            1);
}

// What a run prints on standard error, and its exit status.
std::pair<int, std::string> errorsOf(const std::string& arguments, const fs::path& folder) {
  const fs::path err = folder / "stderr.txt";
  const int status =
      std::system((std::string(ORVALE_EXECUTABLE) + " " + arguments + " >/dev/null 2>" + err.string()).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(err)};
}

// An own problem file of one ligand: its total, its titrant, hydrogen's
// titrant, the constant's text and standard deviation, the start volume and
// the mode.
std::string ownProblem(const char* total, const char* lg, const char* sigma, const char* startVolume,
                       const char* hydrogenTitrant, const char* mode) {
  return std::string("{\"format\": \"equivane problem\", \"version\": 1, \"title\": \"t\", \"reactants\": [") +
         "{\"name\": \"L\", \"total\": " + total + "}, {\"name\": \"hydrogen\", \"titrant\": " + hydrogenTitrant +
         "}], \"constants\": [{\"lg\": \"" + lg + "\", \"coefficients\": [1, 1], \"sigma\": " + sigma +
         "}], \"titration\": {\"startVolume\": " + startVolume +
         ", \"totalHydrogen\": 1.0}, \"calculation\": " + "{\"mode\": \"" + mode +
         "\", \"from\": " + (std::string(mode) == "ph" ? "2" : "0") + ", \"to\": 5, \"points\": 11}}";
}

// A problem "orvale speciate" refuses to calculate is not converted either,
// with the same message: convert checks it as speciate does.
TEST_F(Convert, RefusesWhatSpeciateRefuses) {
  struct Case {
    const char* what;
    std::string problem;
    const char* message;  // as both say it
  } cases[] = {
      {"negative total", ownProblem("-1", "9.5", "0", "25", "0", "ph"),
       "The total of L must lie between 0 and 1000000 mmol/l"},
      {"huge total", ownProblem("1e7", "9.5", "0", "25", "0", "ph"),
       "The total of L must lie between 0 and 1000000 mmol/l"},
      {"no start volume", ownProblem("1", "9.5", "0", "0", "-100", "titration"), nullptr},
      {"no titrant", ownProblem("1", "9.5", "0", "25", "0", "titration"), nullptr},
      {"negative sd", ownProblem("1", "9.5", "-0.1", "25", "0", "ph"), nullptr},
      {"constant text", ownProblem("1", "ca. 3.2", "0", "25", "0", "ph"),
       "constant 1: 'ca. 3.2' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file("p.spj"), std::ios::binary) << c.problem;
    const auto [convertStatus, convertSays] = errorsOf("convert " + file("p.spj") + " " + file("p.json"), folder);
    const auto [speciateStatus, speciateSays] = errorsOf("speciate " + file("p.spj") + " --table percent", folder);
    EXPECT_EQ(convertStatus, 1) << convertSays;
    EXPECT_NE(speciateStatus, 0) << speciateSays;
    EXPECT_FALSE(fs::exists(file("p.json")));
    // "orvale speciate: [FILE: ]MESSAGE\n", "orvale convert: FILE: MESSAGE\n"
    const std::string message = c.message != nullptr ? std::string(c.message) + "\n" : speciateSays.substr(17);
    ASSERT_GE(speciateSays.size(), message.size());
    EXPECT_EQ(speciateSays.substr(speciateSays.size() - message.size()), message);
    ASSERT_GE(convertSays.size(), message.size());
    EXPECT_EQ(convertSays.substr(convertSays.size() - message.size()), message) << convertSays;
  }
  std::ofstream(file("p.spj"), std::ios::binary) << ownProblem("1", "9.5", "0.05", "25", "-100", "titration");
  EXPECT_EQ(orvale("convert " + file("p.spj") + " " + file("p.json")).status, 0);
}

}  // namespace
