// The main window's titration mode and its problem files beyond .spc: the
// own problem file and PyES projects.
#include <QTableWidget>
#include <cmath>
#include <sstream>

#include "SpMainFixture.h"
#include "equivane/CalculationProblem.h"
#include "equivane/ProblemFiles.h"
#include "equivane/ResultCsv.h"

namespace {

// Glycine entered as the ligand L- with its two protonations, 10 mmol/L.
constexpr const char* kGlycine = "glycine\r\n2\r\ngly\r\n  10.000000\r\n2\r\n9.57, 1, 1\r\n12.00, 1, 2\r\n0\r\n";

// The column `title` of a CSV text, as numbers.
std::vector<double> csvColumn(const std::string& csv, const std::string& title) {
  std::istringstream in(csv);
  std::string line;
  std::vector<double> values;
  int column = -1;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    if (column < 0) {
      for (std::size_t c = 0; c < cells.size(); ++c)
        if (cells[c] == title || cells[c] == "\"" + title + "\"") column = static_cast<int>(c);
      if (column < 0) return values;
      continue;
    }
    values.push_back(std::stod(cells.at(static_cast<std::size_t>(column))));
  }
  return values;
}

class TitrationTest : public SpMainTest {
 protected:
  void setBox(const char* name, const char* value) { find<QLineEdit>(name)->setText(QString::fromLatin1(value)); }
  // 25 mL of the glycine solution (as the zwitterion HL: 10 mmol/L of
  // hydrogen) titrated with 0 to 5 mL of 0.1 M NaOH in 11 points.
  void titrateGlycine() {
    open("glycine.spc", kGlycine);
    find<QPushButton>("TitrationBtn")->click();
    ASSERT_TRUE(visible("TitrationPanel"));
    setBox("StartVolume", "25");
    setBox("TotalHydrogen", "10");
    setBox("VolumeFrom", "0");
    setBox("VolumeTo", "5");
    setBox("VolumePoints", "11");
    auto* titrant = find<QTableWidget>("TitrantGrid");
    ASSERT_EQ(titrant->rowCount(), 2);  // glycine and hydrogen
    titrant->item(1, 0)->setText(QStringLiteral("-100"));
    find<QPushButton>("TitrationCalcBtn")->click();
  }
};

TEST_F(TitrationTest, GlycineWithSodiumHydroxideGivesTheCommandLinesTable) {
  titrateGlycine();
  ASSERT_EQ(result().points, 11);
  EXPECT_FALSE(visible("TitrationPanel"));
  EXPECT_TRUE(visible("ShowGraphs"));

  // The same problem through the engine, as orvale speciate --mode titration runs it.
  equivane::ProblemDocument document;
  ASSERT_TRUE(equivane::openProblemFile(dir.filePath(QStringLiteral("glycine.spc")).toStdString(), document).ok);
  equivane::SpeciationProblem problem = document.problem;
  ASSERT_EQ(equivane::establishValues(problem), "");
  problem.title = "glycine";
  problem.titration.startVolume = 25.0;
  problem.titration.totalHydrogenMmol = 10.0;
  problem.reactants[2].titrantMmol = -100.0;
  equivane::SweepSettings settings;
  settings.mode = equivane::CalculationMode::Titration;
  settings.points = 11;
  settings.x0 = 0.0;
  settings.dx = 0.5;
  ASSERT_EQ(equivane::buildFormulas(problem), "");
  problem = equivane::calculationProblem(problem, settings);
  auto solver = std::make_unique<equivane::EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(problem, settings).ok);
  const std::string expected = equivane::resultCsv(problem, settings, *solver, equivane::CsvTable::Percent, 1);
  const equivane::SpeciationSession& s = window->session();
  const std::string shown = equivane::resultCsv(s.problem, s.settings, s.solver, equivane::CsvTable::Percent, 1);
  EXPECT_EQ(shown, expected);

  // The volume first and the pH right after it; the zwitterion's pH at the
  // start, past pKa2 at one equivalent of base (2.5 mL).
  EXPECT_EQ(shown.substr(0, shown.find("\r\n")).substr(0, 9), "mL,pH,gly");
  const std::vector<double> volume = csvColumn(shown, "mL"), pH = csvColumn(shown, "pH");
  ASSERT_EQ(pH.size(), 11u);
  EXPECT_NEAR(volume[5], 2.5, 1e-9);
  EXPECT_NEAR(pH[0], (9.57 + 2.43) / 2, 0.3);
  EXPECT_GT(pH[5], 10.5);
  for (std::size_t i = 1; i < pH.size(); ++i) EXPECT_GT(pH[i], pH[i - 1]) << i;
}

TEST_F(TitrationTest, TheWaterSpeciesNeverReachesTheGrids) {
  titrateGlycine();
  ASSERT_EQ(result().points, 11);
  EXPECT_EQ(grid("KonsGrid")->rowCount(), 3);  // header and the two protonations
  // A pH range afterwards has the problem's species only.
  find<QPushButton>("CalcpH")->click();
  calculateRange(2, 11);
  EXPECT_EQ(window->session().problem.nSpec, 2);
  EXPECT_EQ(result().nSpec, 2);
}

TEST_F(TitrationTest, BadBoxesAreRefusedWithTheirMessage) {
  open("glycine.spc", kGlycine);
  find<QPushButton>("TitrationBtn")->click();
  const struct {
    const char* box;
    const char* value;
    const char* message;
  } cases[] = {
      {"StartVolume", "abc", "'abc' is not a valid floating point value"},
      {"StartVolume", "0", "The start volume must be more than 0 mL"},
      {"VolumePoints", "500", "The number of points is from 1 to 201"},
      {"VolumeTo", "0", "The final volume must be more than the first"},
  };
  for (const auto& c : cases) {
    setBox("StartVolume", "25");
    setBox("VolumeFrom", "0");
    setBox("VolumeTo", "5");
    setBox("VolumePoints", "11");
    setBox(c.box, c.value);
    dialogs.shown.clear();
    find<QPushButton>("TitrationCalcBtn")->click();
    EXPECT_EQ(lastShown(), c.message) << c.box << "=" << c.value;
    EXPECT_EQ(result().points, 0);
    EXPECT_TRUE(visible("TitrationPanel"));
  }
}

}  // namespace
