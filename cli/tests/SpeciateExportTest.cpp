// "orvale speciate --csv / --plot" end to end: the table as CSV, the graphs
// as PNG, SVG and PDF, and the files that cannot be written.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaleRunner.h"

#ifdef ORVALE_DRAWING
#include <QImage>
#endif

namespace fs = std::filesystem;

namespace {

using orvaletest::orvale;
using orvaletest::Output;

std::string readAll(const fs::path& p) { return orvaletest::fileText(p); }

std::vector<std::string> csvRows(const std::string& text) { return orvaletest::textLines(text); }

class SpeciateExport : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("orvale-speciate-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A monoprotic acid (lg K 7), and an amphoteric hydroxide whose points
    // at saturation (pH 7 and 11) do not converge.
    std::ofstream(folder / "acid.spc", std::ios::binary) << "acid\r\n2\r\nL\r\n1\r\n1\r\n7.0, 1, 1\r\n0\r\n";
    std::ofstream(folder / "amphoteric.spc", std::ios::binary)
        << "amphoteric\r\n2\r\nM\r\n1.0\r\n2\r\n-30.0, 1, -3\r\n-36.0, 1, -4\r\n1\r\n11.0, 1, -2\r\n";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string sweep(const char* spc, const char* range = "--from 2 --to 12") const {
    return "speciate " + (folder / spc).string() + " --mode ph " + range + " --points 101 --ref 1 ";
  }

  fs::path folder;
};

TEST_F(SpeciateExport, CsvOfEachTable) {
  const fs::path csv = folder / "acid.csv";
  // Without --table nothing is printed; the percent table is written.
  Output r = orvale(sweep("acid.spc") + "--csv " + csv.string());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  auto rows = csvRows(readAll(csv));
  ASSERT_EQ(rows.size(), 102u);
  EXPECT_EQ(rows[0], "pH,L,hydrogen,AH,status");
  // pH 7 is the 51st point: half of the acid is free.
  EXPECT_EQ(rows[51].substr(0, 5), "7,50,");
  EXPECT_EQ(rows[51].substr(rows[51].size() - 10), ",converged");

  // With --table the text is printed and that table written.
  r = orvale(sweep("acid.spc") + "--table actual --csv " + csv.string());
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Total formation % of L"), std::string::npos);
  rows = csvRows(readAll(csv));
  EXPECT_EQ(rows[51].substr(0, 14), "7,5e-04,1e-07,") << rows[51];

  // The lg table with solids has lg S; failed points say how they ended.
  r = orvale(sweep("amphoteric.spc", "--from 4 --to 14") + "--table lg --csv " + csv.string());
  ASSERT_EQ(r.status, 0);
  rows = csvRows(readAll(csv));
  EXPECT_EQ(rows[0], "pH,M,hydrogen,AH-3,AH-4,AH-2(s),lg S,status");
  EXPECT_EQ(rows[31].substr(0, 2), "7,");
  EXPECT_EQ(rows[31].find(",converged"), std::string::npos) << rows[31];
  EXPECT_NE(r.out.find("Not converged at 2 of 101 points"), std::string::npos);

  // A file that cannot be written.
  const fs::path nowhere = folder / "none" / "t.csv";
  EXPECT_EQ(orvale(sweep("acid.spc") + "--csv " + nowhere.string()).status, 1);
  EXPECT_FALSE(fs::exists(nowhere));
  // Without --csv or --plot the table is still required.
  EXPECT_EQ(orvale(sweep("acid.spc")).status, 2);
}

// What a run prints on standard error, and its exit status.
struct Errors {
  int status = -1;
  std::string err;
};

Errors errorsOf(const std::string& arguments, const fs::path& folder) {
  const fs::path err = folder / "stderr.txt";
  const std::string command = std::string(ORVALE_EXECUTABLE) + " " + arguments + " >/dev/null 2>" + err.string();
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(err)};
}

// Points that did not converge are named on standard error; a sweep where
// none converged ends with status 1, whatever table was asked for.
TEST_F(SpeciateExport, FailedPointsAreReported) {
  std::ofstream(folder / "runaway.spc", std::ios::binary) << "runaway\r\n2\r\nL\r\n1\r\n1\r\n1e308, 1, 1\r\n0\r\n";
  const fs::path csv = folder / "t.csv";
  struct Case {
    const char* spc;
    const char* output;
    int status;
    const char* note;  // a line standard error holds
  } cases[] = {
      {"acid.spc", "--table percent", 0, nullptr},
      {"amphoteric.spc", "--csv", 0, "Not converged at 2 of 101 points; their rows hold the last iterate:"},
      {"runaway.spc", "--table lg", 1, "Not converged at 101 of 101 points; their rows hold the last iterate:"},
      {"runaway.spc", "--csv", 1, "no point converged"},
      {"runaway.spc", "--json", 1, "  point 1 at  4.000: overflow"},
  };
  for (const Case& c : cases) {
    const std::string output = std::string(c.output) + (std::string(c.output) == "--csv" ? " " + csv.string() : "");
    const Errors r = errorsOf(sweep(c.spc, "--from 4 --to 14") + output, folder);
    EXPECT_EQ(r.status, c.status) << c.spc << " " << c.output << "\n" << r.err;
    if (c.note == nullptr)
      EXPECT_EQ(r.err, "") << c.spc;
    else
      EXPECT_NE(r.err.find(std::string("orvale speciate: ") + c.note + "\n"), std::string::npos) << c.spc << "\n"
                                                                                                 << r.err;
  }
}

#ifdef ORVALE_DRAWING

TEST_F(SpeciateExport, PlotsOfEachGraphAndFormat) {
  struct Case {
    const char* file;
    const char* options;
    const char* starts;
  } cases[] = {
      {"p.png", "", "\x89PNG"},
      {"p.svg", "--graph lg", "<?xml"},
      {"p.pdf", "--graph lgs", "%PDF-"},
      // The diagram kinds' other names.
      {"fraction.png", "--graph fraction", "\x89PNG"},
      {"solubility.svg", "--graph solubility", "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path out = folder / c.file;
    const Output r = orvale(sweep("amphoteric.spc", "--from 4 --to 14") + "--plot " + out.string() + " " + c.options);
    ASSERT_EQ(r.status, 0);
    const std::string bytes = readAll(out);
    EXPECT_EQ(bytes.rfind(c.starts, 0), 0u);
  }
  EXPECT_NE(readAll(folder / "p.svg").find("<svg"), std::string::npos);
  EXPECT_NE(readAll(folder / "p.svg").find("amphoteric"), std::string::npos) << "the title";
  EXPECT_EQ(QImage(QString::fromStdString((folder / "p.png").string())).size(), QSize(800, 600));

  const fs::path sized = folder / "sized.png";
  ASSERT_EQ(orvale(sweep("acid.spc") + "--plot " + sized.string() + " --size 400x300").status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(sized.string())).size(), QSize(400, 300));

  EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + (folder / "p.gif").string()).status, 2);
  EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + sized.string() + " --graph pie").status, 2);
  // Kinds a sweep of a problem does not draw.
  for (const char* kind : {"predominance", "ph", "titration"})
    EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + sized.string() + " --graph " + kind).status, 2) << kind;
  EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + sized.string() + " --size 400").status, 2);
  EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + (folder / "none" / "p.png").string()).status, 1);
}

#else

TEST_F(SpeciateExport, PlotsNeedTheDrawingBuild) {
  EXPECT_EQ(orvale(sweep("acid.spc") + "--plot " + (folder / "p.png").string()).status, 2);
}

#endif

}  // namespace
