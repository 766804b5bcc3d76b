// The result tables as CSV, and the window texts of the actual, lg and lg S
// windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Fixtures.h"
#include "equivane/ResultCsv.h"
#include "equivane/ResultWindowText.h"

namespace equivane {
namespace {

// A monoprotic acid, lg K 7, 1 mmol/L; the second constant is so small that
// its species is exactly 0 (its lg is left empty or blank).
constexpr const char* kAcid = "acid\n2\nacetate-ion\n1.0\n2\n7.0, 1, 1\n-400.0, 1, 2\n0\n";
// A solid whose coefficients are all 0 makes every point singular.
constexpr const char* kSingular = "singular\n2\nL\n1.0\n1\n4.75, 1, 1\n1\n-3.0, 0, 0\n";

// Splits CSV text into rows of cells at every comma. Quotes are not handled, so it only suits
// tables whose cells hold no commas. Each line must end in CR LF; for example "pH,AH\r\n" gives
// {"pH", "AH"}.
std::vector<std::vector<std::string>> rows(const std::string& csv) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.back(), '\r') << "rows end with CR LF";
    // getline removes only the LF. Dropping the CR keeps it out of the last cell, which would
    // otherwise read "status\r".
    line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Each comma closes a cell and start moves past it, so "a,,b" gives an empty middle cell, as
    // the lg table's empty cells need.
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      cells.push_back(line.substr(start, comma - start));
    // The text after the last comma is the final cell, so a line with k commas yields k + 1 cells.
    cells.push_back(line.substr(start));
    out.push_back(cells);
  }
  return out;
}

// Fails the test for an empty cell or one with any character outside digits, sign, point and e, so
// words such as "overflow" never pass as numbers. Only then is the cell parsed with strtod.
double number(const std::string& cell) {
  EXPECT_FALSE(cell.empty());
  EXPECT_EQ(cell.find_first_not_of("0123456789.-+e"), std::string::npos) << cell;
  return std::strtod(cell.c_str(), nullptr);
}

// Loads the problem and runs one sweep as it is built, so each test starts from a finished result.
// The solver is held on the heap to keep its large state off the stack.
struct Sweep {
  SpeciationProblem problem;
  SweepSettings settings;
  std::unique_ptr<EquilibriumSolver> solver = std::make_unique<EquilibriumSolver>();
  Sweep(const char* text, SweepSettings s) : problem(testing::loadProblem(text)), settings(s) {
    EXPECT_TRUE(solver->runSweep(problem, settings));
  }
};

TEST(ResultCsv, PercentActualAndLgTables) {
  const Sweep a(kAcid, testing::phSweep(6.0, 8.0, 3));
  const auto percent = rows(resultCsv(a.problem, a.settings, *a.solver, CsvTable::Percent, 1));
  ASSERT_EQ(percent.size(), 4u);
  // Row 0 holds the x title, the reactants with hydrogen, the species and a status column.
  EXPECT_EQ(percent[0], (std::vector<std::string>{"pH", "acetate-ion", "hydrogen", "AH", "AH2", "status"}));
  // pH 6, 7, 8: the free base is 1/11, 1/2 and 10/11 of the total.
  const double free[] = {100.0 / 11, 50.0, 1000.0 / 11};
  // Row 0 is the header, so rows 1 to 3 are pH 6, 7 and 8, and 5 + i gives "6", "7" and "8".
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(percent[i].size(), 6u);
    EXPECT_EQ(percent[i][0], std::to_string(5 + i));
    // At pH 6, [AH]/[A] = 10^7 * 10^-6 = 10, so the free base is 1/11 of the total, 9.0909 %.
    EXPECT_NEAR(number(percent[i][1]), free[i - 1], 1e-4);
    EXPECT_EQ(percent[i][2], "0");
    EXPECT_NEAR(number(percent[i][3]), 100.0 - free[i - 1], 1e-4);
    // The species with lg -400 is exactly 0 and prints as "0".
    EXPECT_EQ(percent[i][4], "0");
    EXPECT_EQ(percent[i][5], "converged");
  }

  const auto actual = rows(resultCsv(a.problem, a.settings, *a.solver, CsvTable::Actual, 1));
  // Row 2 is pH 7, where [AH]/[A] = 1, so each holds half of 1 mmol/L, 0.5e-3 mol/L.
  EXPECT_NEAR(number(actual[2][1]), 0.5e-3, 1e-10);
  EXPECT_NEAR(number(actual[2][2]), 1e-7, 1e-13);  // free hydrogen at pH 7
  EXPECT_NEAR(number(actual[2][3]), 0.5e-3, 1e-10);

  const auto lg = rows(resultCsv(a.problem, a.settings, *a.solver, CsvTable::Lg, 1));
  EXPECT_EQ(lg[0].size(), 6u) << "no lg S without solids";
  // lg(0.5e-3) = -3.30103.
  EXPECT_NEAR(number(lg[2][1]), -3.30103, 1e-5);
  EXPECT_NEAR(number(lg[3][2]), -8.0, 1e-6);
  EXPECT_EQ(lg[2][4], "") << "the lg of a zero concentration is left empty, not the placeholder";
}

TEST(ResultCsv, FailedPointsLgSAndTheXColumnOfEachMode) {
  SweepSettings ph = testing::phSweep(2.0, 4.0, 3);
  const Sweep s(kSingular, ph);
  const auto lg = rows(resultCsv(s.problem, s.settings, *s.solver, CsvTable::Lg, 1));
  ASSERT_EQ(lg.size(), 4u);
  // A solid adds an lg S column just before status, giving seven columns instead of six.
  ASSERT_EQ(lg[0].size(), 7u);
  EXPECT_EQ(lg[0][5], "lg S");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(lg[i][6], "singular matrix");
    // lg of 1e-3 mol/L, the whole 1 mmol/L total, is -3.
    EXPECT_NEAR(number(lg[i][5]), -3.0, 1e-6);  // all of L is dissolved
  }

  SpeciationProblem p = testing::loadProblem("x\n3\nCu\n1\ngly\n2\n1\n8.1, 1, 1, 0\n0\n");
  SweepSettings px;
  px.mode = CalculationMode::PxRange;
  px.pxReactant = 2;
  SweepSettings total;
  total.mode = CalculationMode::TotalConcentration;
  total.variedReactant = 1;
  EXPECT_EQ(xAxisTitle(p, SweepSettings{}), "pH");
  EXPECT_EQ(xAxisTitle(p, px), "p(gly)");
  EXPECT_EQ(xAxisTitle(p, total), "Cu in mMol dm-3");
}

TEST(ResultCsv, NamesAreQuotedAndWrittenAsUtf8) {
  Sweep s(kAcid, testing::phSweep(6.0, 8.0, 3));
  // A name with a comma or quote is quoted, with inner quotes doubled. Bytes that are not valid
  // UTF-8 are read as Windows-1252 and converted.
  const std::pair<std::string, std::string> cases[] = {
      {"Cu, 2+", "\"Cu, 2+\""},
      {"the \"acid\"", "\"the \"\"acid\"\"\""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 stays
      {"caf\xe9", "caf\xc3\xa9"},      // a Windows-1252 byte becomes UTF-8
  };
  for (const auto& [name, expected] : cases) {
    // Reactant 1 supplies the second header cell. Only the name changes, so the stored sweep stays
    // valid for each case.
    s.problem.reactants[1].name = name;
    const std::string csv = resultCsv(s.problem, s.settings, *s.solver, CsvTable::Percent, 1);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "pH," + expected + ",hydrogen,AH,AH2,status") << name;
  }

  EquilibriumSolver unused;
  // A solver that has run no sweep yields an empty string.
  EXPECT_EQ(resultCsv(s.problem, s.settings, unused, CsvTable::Percent, 1), "");
}

TEST(ResultCsv, SaveTextReplacesTheFileOrSaysWhy) {
  // The process id keeps folders of concurrent runs apart.
  const auto folder = std::filesystem::temp_directory_path() / ("result-csv-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "t.csv").string();
  std::ofstream(path) << "old";
  EXPECT_EQ(saveText(path, "a,b\r\n"), "");
  std::ifstream in(path, std::ios::binary);
  // The binary read checks that "old" is gone completely and that the CR LF is written unchanged.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a,b\r\n");
  // No .tmp~ file may be left beside the target.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
  const std::string missing = (folder / "no" / "t.csv").string();
  // A parent folder that does not exist makes creation fail, and the message names the full path.
  EXPECT_EQ(saveText(missing, "x"), "Cannot create file " + missing);
  std::filesystem::remove_all(folder);
}

TEST(ResultWindowText, ActualAndLgLayouts) {
  const Sweep a(kAcid, testing::phSweep(6.0, 8.0, 3));
  const auto actual = actualConcentrationText(a.problem, a.solver->result());
  ASSERT_EQ(actual.size(), 6u);
  EXPECT_EQ(actual[0], "acid");
  EXPECT_EQ(actual[1], "Conc. of species concentrations");
  // "acetate-ion" is not cut: its column widens.
  EXPECT_EQ(actual[2], "pH    acetate-ion AH        AH2       ");
  // At pH 6 the free base is 1e-3/11 = 9.09E-05 and AH is ten times that.
  EXPECT_EQ(actual[3], " 6.0  9.09E-05    9.09E-04  0.00E00  ");
  EXPECT_EQ(actual[4], " 7.0  5.00E-04    5.00E-04  0.00E00  ");

  const auto lg = lgConcentrationText(a.problem, a.solver->result());
  ASSERT_EQ(lg.size(), 6u);
  EXPECT_EQ(lg[1], "log(10) of species concentrations");
  EXPECT_EQ(lg[2], "pH   acetate-ion AH       AH2      ");
  // A zero concentration shows nine blanks.
  EXPECT_EQ(lg[3], " 6.0  -4.041      -3.041           ");
  EXPECT_EQ(lg[5], " 8.0  -3.041      -4.041           ");

  // lg S is indexed from 1 like the rows, hence kMaxPoints + 1 entries.
  std::array<double, kMaxPoints + 1> lgS{};
  a.solver->computeLgS(1, lgS);
  EXPECT_EQ(lgSText(a.solver->result(), lgS),
            (std::vector<std::string>{" 6.00    -3.000", " 7.00    -3.000", " 8.00    -3.000"}));
}

TEST(ResultWindowText, TheNoteOnFailedPointsEndsEveryText) {
  const Sweep s(kSingular, testing::phSweep(2.0, 4.0, 3));
  std::array<double, kMaxPoints + 1> lgS{};
  s.solver->computeLgS(1, lgS);
  for (const auto& lines : {actualConcentrationText(s.problem, s.solver->result()),
                            lgConcentrationText(s.problem, s.solver->result()), lgSText(s.solver->result(), lgS)}) {
    ASSERT_GE(lines.size(), 5u);
    // The note is a header line followed by one line per failed point, so with three points the
    // header is fourth from the end.
    EXPECT_EQ(lines[lines.size() - 4], "Not converged at 3 of 3 points; their rows hold the last iterate:");
    // The last failed point is point 3, at pH 4.
    EXPECT_EQ(lines.back(), "  point 3 at  4.000: singular matrix");
  }
}

}  // namespace
}  // namespace equivane
