// "orvale speciate FILE.dat" run as a script runs it: the file's own
// diagram printed, as JSON (read back by Python), as CSV and drawn; the
// predominance grid one row per point; bad input refused with status 2 and
// a message naming the file and the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "OrvaleRunner.h"

namespace fs = std::filesystem;
using orvaletest::fileText;
using orvaletest::orvale;
using orvaletest::textLines;

namespace {

// A data file with the components H+ and Cu 2+, three soluble complexes and one solid (the counts
// the header line starts with). Each species line gives lg K, then the H+ and Cu 2+ coefficients.
// The LAV line gives the x axis as lg of H+ activity 0 to -14, that is pH 0 to 14. The T line
// gives total copper. The last line is the title the text output prints first.
const char* const kCopper =
    " 2, 3, 1, 0,   /SPANA (MEDUSA), t= 25, p= 1\n"
    "H+\nCu 2+\n"
    "Cu(OH) +            , -7.64     -1  1\n"
    "Cu(OH)2             , -16.24    -2  1\n"
    "Cu2(OH)2 2+         , -10.55    -2  2\n"
    "CuO (s)             , -7.63     -2  1\n"
    "Cu 2+, H+,\nLAV,  0 -14\nT,  1.0E-3\nCopper\n";

// Adds NH3 as a third component. LTV sets the second axis, lg total NH3 from -5 to 0, which is the
// "lg [NH3]TOT" column of the grid CSV.
const char* const kPredominance =
    " 3, 3, 1, 0,\n"
    "H+\nCu 2+\nNH3\n"
    "NH4 +, 9.24, 1, 0, 1\n"
    "Cu(NH3) 2+, 4.04, 0, 1, 1\n"
    "Cu(OH) +, -7.64, -1, 1, 0\n"
    "CuO (s), -7.63, -2, 1, 0\n"
    "NH3, H+, Cu 2+,\nLAV, -2 -12\nT, 1e-5\nLTV, -5 0\nCu-NH3\n";

// SetUp writes both data files afresh for every test, and TearDown removes the whole folder.
class SpeciateSpana : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps runs of the suite at the same time apart.
    dir_ = fs::temp_directory_path() / ("orvale-spana-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "cu.dat", std::ios::binary) << kCopper;
    std::ofstream(dir_ / "pred.dat", std::ios::binary) << kPredominance;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Single quotes keep a temporary path with spaces as one argument, since these command lines
  // pass through a shell.
  std::string path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
  fs::path dir_;
};

TEST_F(SpeciateSpana, TheFilesOwnFractionDiagramAsTextCsvJsonAndPicture) {
  // Three points over pH 0 to 14 fall at pH 0, 7 and 14. The title and diagram heading come first,
  // and lines[3] is the pH 0 row.
  const auto text = orvale("speciate " + path("cu.dat") + " --points 3");
  ASSERT_EQ(text.status, 0);
  const auto lines = textLines(text.out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Copper");
  EXPECT_EQ(lines[1], "Fraction of Cu 2+ against pH");
  // pH 0: all free; pH 7: CuO(s) holds most (by hand: -7.63 - 3 + 14 > 0).
  EXPECT_EQ(lines[3].substr(0, 23), "    0.0000            1");
  EXPECT_EQ(lines[6], "CuO (s) present from 7 to 14");

  // 141 points over 0 to 14 are 0.1 pH apart, so the file has 142 lines: the header and one row
  // per point.
  ASSERT_EQ(orvale("speciate " + path("cu.dat") + " --points 141 --csv " + path("cu.csv")).status, 0);
  const auto csv = textLines(fileText(dir_ / "cu.csv"));
  ASSERT_EQ(csv.size(), 142u);
  EXPECT_EQ(csv[0], "pH,Cu 2+,Cu(OH) +,Cu(OH)2,Cu2(OH)2 2+,CuO (s)");
  EXPECT_EQ(csv[1].substr(0, 4), "0,1,");

  // Five points fall at pH 0, 3.5, 7, 10.5 and 14, so rows[2] is pH 7. Python sums its fractions
  // after the pH column, which at pH 7 is mostly CuO (s).
  const auto json = orvale("speciate " + path("cu.dat") + " --points 5 --json");
  ASSERT_EQ(json.status, 0);
  std::ofstream(dir_ / "doc.json") << json.out;
  const std::string check =
      "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
      "print(d['diagram'], len(d['rows']), d['columns'][0], d['columns'][-1], d['solids'][0]['name'], "
      "round(sum(d['rows'][2][1:]), 6))\" " +
      (dir_ / "doc.json").string();
  // At most 255 bytes are read into the zeroed buffer, and only the n bytes read are compared.
  std::FILE* pipe = ::popen(check.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  ::pclose(pipe);
  // The fractions at each point add up to 1.
  EXPECT_EQ(std::string(buffer, n), "percent 5 pH CuO (s) CuO (s) 1.0\n");

#ifdef ORVALE_DRAWING
  // The file name's extension chooses PNG, SVG or PDF. The size check only shows that something
  // was drawn.
  for (const char* picture : {"cu.png", "cu.svg", "cu.pdf"}) {
    ASSERT_EQ(orvale("speciate " + path("cu.dat") + " --plot " + path(picture)).status, 0) << picture;
    EXPECT_GT(fs::file_size(dir_ / picture), 1000u) << picture;
  }
#endif
}

TEST_F(SpeciateSpana, PredominanceGridOneRowPerPoint) {
  // A grid of 3 gives three pH values (2, 7, 12) for each of three lg totals (-5, -2.5, 0), with
  // pH varying fastest within each row block.
  ASSERT_EQ(orvale("speciate " + path("pred.dat") + " --grid 3 --csv " + path("grid.csv")).status, 0);
  // By hand: pH 2 free copper; pH 7 and 12 at 10 uM copper CuO(s) (lg[Cu] <= 7.63 - 2 pH); at 1 M
  // ammonia and pH 7 the ammine (free NH3 10^-2.24, 4.04 - 2.24 > 0) keeps the copper dissolved.
  EXPECT_EQ(fileText(dir_ / "grid.csv"),
            "pH,lg [NH3]TOT,predominant\n"
            "2,-5,Cu 2+\n7,-5,CuO (s)\n12,-5,CuO (s)\n"
            "2,-2.5,Cu 2+\n7,-2.5,CuO (s)\n12,-2.5,CuO (s)\n"
            "2,0,Cu 2+\n7,0,Cu(NH3) 2+\n12,0,CuO (s)\n");
  ASSERT_EQ(orvale("speciate " + path("pred.dat") + " --grid 200 --csv " + path("big.csv")).status, 0);
  // 200 x 200 points give 40000 rows plus the header.
  EXPECT_EQ(textLines(fileText(dir_ / "big.csv")).size(), 40001u);
#ifdef ORVALE_DRAWING
  ASSERT_EQ(orvale("speciate " + path("pred.dat") + " --grid 40 --plot " + path("pred.png")).status, 0);
  EXPECT_GT(fs::file_size(dir_ / "pred.png"), 1000u);
#endif
}

TEST_F(SpeciateSpana, BadInputEndsWithStatusTwoAndANamedMessage) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  // "DIR" stands in each message for the test folder and is replaced before comparing.
  const Case cases[] = {
      {"empty", "", "orvale speciate: DIR/bad.dat: the file is empty"},
      {"letters for a number", " 2, 1, 0, 0\nH+\nCu 2+\nCuOH, -7.6, -1, x\n",
       "orvale speciate: DIR/bad.dat, line 4: expected lg K and 2 coefficients of 'CuOH', found 'x'"},
      {"system only", " 2, 1, 0, 0\nH+\nCu 2+\nCuOH, -7.6, -1, 1\n",
       "orvale speciate: DIR/bad.dat: the file holds a chemical system only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir_ / "bad.dat", std::ios::binary) << c.text;
    // 2>&1 sends the error message into the pipe, and WEXITSTATUS reads the exit code from the
    // status pclose returns.
    const std::string command = std::string(ORVALE_EXECUTABLE) + " speciate " + path("bad.dat") + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[1024];
    // Reads until fread returns 0, so a message longer than the buffer is kept whole.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string expected = c.message;
    expected.replace(expected.find("DIR"), 3, dir_.string());
    // Only the start is compared, so text after the named message does not fail the check.
    EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
  }
  // One point cannot make a sweep, and a data file has no titration graph; both are refused with
  // status 2.
  EXPECT_EQ(orvale("speciate " + path("cu.dat") + " --points 1").status, 2);
  EXPECT_EQ(orvale("speciate " + path("cu.dat") + " --graph titration").status, 2);
}

TEST_F(SpeciateSpana, ConvertsBetweenDataFilesAndProblemFilesWhereTheTargetHoldsIt) {
  ASSERT_EQ(orvale("convert " + path("cu.dat") + " " + path("cu.spc")).status, 0);
  // Each complex becomes "lg K, copper count, hydrogen count". The solid is written after its
  // count with the sign of lg K turned.
  EXPECT_EQ(fileText(dir_ / "cu.spc"),
            "Copper\r\n2\r\nCu 2+\r\n   1.000000\r\n3\r\n-7.64, 1, -1\r\n-16.24, 1, -2\r\n-10.55, 2, -2\r\n"
            "1\r\n7.63, 1, -2\r\n");
  // Back: H+ first, the solid's formation constant, the .spc file's default pH range 2 to 12.
  ASSERT_EQ(orvale("convert " + path("cu.spc") + " " + path("back.dat")).status, 0);
  const std::string back = fileText(dir_ / "back.dat");
  EXPECT_NE(back.find("H+\r\nCu 2+\r\n"), std::string::npos) << back;
  // The solid comes back under the name AH-2(s) rather than its name in the data file.
  EXPECT_NE(back.find("AH-2(s)             , -7.63     -2  1\r\n"), std::string::npos) << back;
  // The problem's concentration 1.000000 comes back as T 0.001, and its pH range as LAV -2 -12.
  EXPECT_NE(back.find("Cu 2+, H+,\r\nLAV,  -2 -12\r\nT,  0.001\r\nCopper\r\n"), std::string::npos) << back;
  // The converted file must itself run.
  ASSERT_EQ(orvale("speciate " + path("back.dat") + " --points 3").status, 0);
  // A data file copied as it is.
  ASSERT_EQ(orvale("convert " + path("cu.dat") + " " + path("copy.dat")).status, 0);
  // Converting a data file to a data file copies it byte for byte.
  EXPECT_EQ(fileText(dir_ / "copy.dat"), kCopper);
  // What a problem cannot hold is named, and nothing is written.
  std::ofstream(dir_ / "many.dat", std::ios::binary)
      << " 2, 1, 4, 0,\nH+\nZn 2+\nZnOH +, -8.96, -1, 1\nZnO (s), -11.12, -2, 1\na (s), -11.38, -2, 1\n"
         "b (s), -11.72, -2, 1\nc (s), -11.76, -2, 1\nZn 2+, H+\nLAV, 0 -14\nT, 1e-6\nZinc\n";
  // Four solids exceed what a problem file holds. Status 1, a message naming the input, and no
  // output file are each checked.
  const std::string command =
      std::string(ORVALE_EXECUTABLE) + " convert " + path("many.dat") + " " + path("many.spc") + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 1);
  EXPECT_NE(std::string(buffer, n).find("many.dat: a speciation problem cannot hold 4 solids (at most 3)"),
            std::string::npos)
      << buffer;
  EXPECT_FALSE(fs::exists(dir_ / "many.spc"));
}

}  // namespace
