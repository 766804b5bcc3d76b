// The main window's titration mode and its problem files beyond .spc: the
// own problem file and PyES projects.
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "SpMainFixture.h"
#include "results/ResultWindows.h"
#include "results/ResultsLgGraphs.h"
#include "results/ResultsNewGraphs.h"
#include "equivane/CalculationProblem.h"
#include "equivane/JsonDocument.h"
#include "equivane/ProblemFiles.h"
#include "equivane/ResultCsv.h"

namespace {

// The PyES examples beside the repository (../shared/formats/pyes/examples),
// or "" when they are absent; ORVALE_SHARED_DIR in the environment names
// another place for shared.
std::string sharedPyesExamples() {
  const char* named = std::getenv("ORVALE_SHARED_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(named && *named ? named : ORVALE_SHARED_DIR) / "formats" / "pyes" / "examples";
  return std::filesystem::is_directory(folder) ? folder.string() : std::string();
}

constexpr const char* kNoPyesExamples = "no ../shared/formats beside the repository: the PyES examples are not there";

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
  EXPECT_EQ(text("DatapointsLabel"), "11") << "the points of the titration, not the range modes' 201";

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

// A problem with its own OH- (PyES's cu_gly_solid: lg beta -13.79) takes its
// water constant from it: the pKw box shows that and takes nothing; without
// it the box shows and takes pKw.
TEST_F(TitrationTest, ThePkwBoxShowsTheProblemsOwnWater) {
  const std::string examples = sharedPyesExamples();
  if (examples.empty()) GTEST_SKIP() << kNoPyesExamples;
  chosenFile = QString::fromStdString(examples + "/cu_gly_solid.json");
  window->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
  dialogs.shown.clear();
  find<QPushButton>("TitrationBtn")->click();
  auto* pkw = find<QLineEdit>("PkwEdit");
  EXPECT_EQ(pkw->text().toStdString(), "13.79");
  EXPECT_FALSE(pkw->isEnabled());
  EXPECT_NE(pkw->toolTip().indexOf(QStringLiteral("own OH-")), -1) << pkw->toolTip().toStdString();
  open("glycine.spc", kGlycine);
  find<QPushButton>("TitrationBtn")->click();
  EXPECT_EQ(pkw->text().toStdString(), "14");
  EXPECT_TRUE(pkw->isEnabled());
}

// The percentage graphs of a titration open its titration curve: the pH of
// every point against the volume, drawn and listed; E&xit goes back. Other
// modes have no titration curve.
TEST_F(TitrationTest, ThePercentageGraphsOpenTheTitrationCurve) {
  titrateGlycine();
  ASSERT_EQ(result().points, 11);
  find<QPushButton>("ShowGraphs")->click();
  ResultWindowSet& windows = window->results();
  ASSERT_TRUE(windows.newGraphs().isVisible());
  ASSERT_TRUE(windows.newGraphs().titrationCurveAction().isEnabled());
  EXPECT_EQ(windows.newGraphs().findChild<QLabel*>(QStringLiteral("PieCaption"))->text(),
            QStringLiteral("Pie chart \nvalues at \nmL ="));
  windows.newGraphs().titrationCurveAction().trigger();
  TitrationCurveWindow& curve = windows.titrationCurve();
  ASSERT_TRUE(curve.isVisible());
  const equivane::plot::Graph& g = curve.graph();
  EXPECT_EQ(g.xTitle, QStringLiteral("mL of titrant"));
  ASSERT_EQ(g.curves.size(), 1u);
  ASSERT_EQ(g.curves[0].segments.size(), 1u);
  const QList<QPointF>& points = g.curves[0].segments[0];
  ASSERT_EQ(points.size(), 11);
  const QStringList memo = curve.memo().toPlainText().split(QLatin1Char('\n'));
  ASSERT_GE(memo.size(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(points[i].x(), 0.5 * i, 1e-9);
    EXPECT_NEAR(points[i].y(), result().pH(i + 1), 1e-9);
    EXPECT_EQ(memo[i].split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{QString::number(0.5 * i, 'f', 2), QString::number(result().pH(i + 1), 'f', 3)}));
  }
  curve.Exit1Click();
  EXPECT_FALSE(curve.isVisible());
  EXPECT_TRUE(windows.newGraphs().isVisible());

  // A pH sweep of the same problem.
  windows.hideAll();
  find<QPushButton>("CalcpH")->click();
  calculateRange(2, 11);
  ASSERT_EQ(window->session().settings.mode, equivane::CalculationMode::PhRange);
  find<QPushButton>("ShowGraphs")->click();
  EXPECT_FALSE(windows.newGraphs().titrationCurveAction().isEnabled());
  EXPECT_EQ(windows.newGraphs().findChild<QLabel*>(QStringLiteral("PieCaption"))->text(),
            QStringLiteral("Pie chart \nvalues at \npH/pX ="));
  windows.newGraphs().TitrationCurveMenuClick();
  EXPECT_FALSE(curve.isVisible());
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

namespace {

class ProblemFilesTest : public TitrationTest {
 protected:
  void saveAs(const char* name) {
    chosenFile = dir.filePath(QString::fromLatin1(name));
    find<QToolButton>("savedata")->click();
  }
  void openPath(const QString& path) {
    chosenFile = path;
    window->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
  }
  std::string box(const char* name) const { return find<QLineEdit>(name)->text().toStdString(); }
};

TEST_F(ProblemFilesTest, AnOwnProblemFileKeepsTheTitration) {
  titrateGlycine();
  ASSERT_EQ(result().points, 11);
  const std::string table = equivane::resultCsv(window->session().problem, window->session().settings,
                                                window->session().solver, equivane::CsvTable::Percent, 1);
  saveAs("glycine.spj");
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(text("Datafilelabel"), "glycine.spj");

  find<QToolButton>("NewButton")->click();
  openPath(dir.filePath(QStringLiteral("glycine.spj")));
  ASSERT_EQ(grid("ReactGrid")->rowCount(), 2);
  EXPECT_EQ(cell("ReactGrid", 1, 1), "gly");
  EXPECT_EQ(grid("KonsGrid")->rowCount(), 3);  // the water species was never saved
  find<QPushButton>("TitrationBtn")->click();
  EXPECT_EQ(std::stod(box("StartVolume")), 25.0);
  EXPECT_EQ(std::stod(box("TotalHydrogen")), 10.0);
  EXPECT_EQ(std::stod(box("VolumeTo")), 5.0);
  EXPECT_EQ(box("VolumePoints"), "11");
  EXPECT_EQ(std::stod(find<QTableWidget>("TitrantGrid")->item(1, 0)->text().toStdString()), -100.0);
  find<QPushButton>("TitrationCalcBtn")->click();
  EXPECT_EQ(equivane::resultCsv(window->session().problem, window->session().settings, window->session().solver,
                                equivane::CsvTable::Percent, 1),
            table);

  // A .spc file holds the problem and says what it leaves out.
  saveAs("glycine.spc");
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(lastShown().find("A .spc file does not hold the titration"), std::string::npos) << lastShown();
  EXPECT_EQ(readFile(dir.filePath(QStringLiteral("glycine.spc"))), kGlycine);
}

TEST_F(ProblemFilesTest, DamagedOrForeignFilesLeaveTheProblemAsItWas) {
  open("glycine.spc", kGlycine);
  setCell("ReactGrid", 1, 2, "12.5");  // an edit not yet read
  const struct {
    const char* name;
    const char* content;
    const char* says;
  } cases[] = {
      {"cut.spj", "{\"format\": \"equivane problem\", \"version\": 1, \"reactants\": [", ".spj"},
      {"foreign.json", "{\"name\": \"something else\"}", "neither an equivane problem file nor a PyES project"},
      {"damaged.json", "{\"check\": \"PyES project file\", \"nc\": \"two\"}", "damaged.json"},
  };
  for (const auto& c : cases) {
    dialogs.shown.clear();
    open(c.name, c.content);
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
    EXPECT_NE(lastShown().find(c.name), std::string::npos) << lastShown();
    EXPECT_NE(lastShown().find(c.says), std::string::npos) << lastShown();
    EXPECT_EQ(text("Datafilelabel"), "glycine.spc");
    EXPECT_EQ(cell("ReactGrid", 1, 2), "12.5");
    EXPECT_EQ(grid("KonsGrid")->rowCount(), 3);
  }
}

TEST_F(ProblemFilesTest, PyesExamplesOpenCalculateAndSaveBack) {
  const std::string examples = sharedPyesExamples();
  if (examples.empty()) GTEST_SKIP() << kNoPyesExamples;
  for (const char* example : {"cu_gly.json", "cu_gly_solid.json", "titr_hexaprotic.json"}) {
    SCOPED_TRACE(example);
    dialogs.shown.clear();
    openPath(QString::fromStdString(examples + "/" + example));
    EXPECT_EQ(text("Datafilelabel"), example);
    ASSERT_GE(grid("ReactGrid")->rowCount(), 2);
    ASSERT_GE(grid("KonsGrid")->rowCount(), 2);
    // The calculation the project holds, run from the window: a titration
    // as its panel shows it, else a pH range.
    dialogs.shown.clear();
    if (window->session().problem.titration.startVolume > 0.0 && std::string(example).starts_with("titr")) {
      find<QPushButton>("TitrationBtn")->click();
      find<QPushButton>("TitrationCalcBtn")->click();
    } else {
      find<QPushButton>("CalcpH")->click();
      calculateRange(2, 11);
    }
    EXPECT_GT(result().points, 0) << lastShown();
    const std::string saved = std::string("saved_") + example;
    saveAs(saved.c_str());
    for (const std::string& shown : dialogs.shown) EXPECT_EQ(shown.find("Cannot"), std::string::npos) << shown;
    dialogs.shown.clear();
    openPath(dir.filePath(QString::fromStdString(saved)));
    EXPECT_EQ(text("Datafilelabel"), saved);
  }
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A PyES project's pH range comes into the range boxes as it is, decimals
// and points, is calculated as it is and written back as it was read: the
// settings of the modes not in use too.
TEST_F(ProblemFilesTest, APyesProjectKeepsItsRangeThroughCalculateAndSave) {
  const std::string examples = sharedPyesExamples();
  if (examples.empty()) GTEST_SKIP() << kNoPyesExamples;
  const QString original = QString::fromStdString(examples + "/cu_gly.json");
  openPath(original);
  ASSERT_EQ(text("Datafilelabel"), "cu_gly.json");
  EXPECT_EQ(text("DatapointsLabel"), "56");
  dialogs.shown.clear();
  click(find<QPushButton>("CalcpH"));
  EXPECT_EQ(find<QComboBox>("pHibox")->currentText().toStdString(), "2.0");
  EXPECT_EQ(find<QComboBox>("pHfbox")->currentText().toStdString(), "7.5");
  click(find<QPushButton>("pHRangeBtn"));
  ASSERT_EQ(result().points, 56) << lastShown();
  EXPECT_NEAR(result().x[56], 7.5, 1e-12);
  saveAs("copy.json");
  for (const std::string& shown : dialogs.shown) EXPECT_EQ(shown.find("Cannot"), std::string::npos) << shown;
  equivane::json::Value before, after;
  std::string error;
  ASSERT_TRUE(equivane::json::parse(readFile(original), before, error)) << error;
  ASSERT_TRUE(equivane::json::parse(readFile(dir.filePath(QStringLiteral("copy.json"))), after, error)) << error;
  ASSERT_EQ(after.members.size(), before.members.size());
  for (std::size_t i = 0; i < before.members.size(); ++i) {
    const auto& [key, value] = before.members[i];
    SCOPED_TRACE(key);
    EXPECT_EQ(after.members[i].first, key);
    EXPECT_EQ(equivane::json::write(after.members[i].second), equivane::json::write(value));
  }

  // A start with decimals typed into the box (the list offers whole numbers).
  click(find<QPushButton>("CalcpH"));
  QLineEdit* start = find<QComboBox>("pHibox")->lineEdit();
  start->selectAll();
  QTest::keyClicks(start, "2.25x");
  EXPECT_EQ(start->text().toStdString(), "2.25");
  click(find<QPushButton>("pHRangeBtn"));
  ASSERT_EQ(result().points, 56);
  EXPECT_EQ(result().x[1], 2.25);
  EXPECT_NEAR(result().x[56], 7.5, 1e-12);
}

}  // namespace

namespace {

// The glycine grids' own columns: the charge follows the total, the
// standard deviation the hydrogen coefficient.
constexpr int kChargeColumn = 3, kSdColumn = 4;

class ConditionsTest : public ProblemFilesTest {
 protected:
  // Glycine as L- (charge -1) with sd 0.05 on its first protonation, at
  // I = 0.1 by Davies from I0 = 0.
  void enterConditions(const char* ionicStrength) {
    open("glycine.spc", kGlycine);
    EXPECT_EQ(cell("ReactGrid", 0, kChargeColumn), "Charge");
    EXPECT_EQ(cell("KonsGrid", 0, kSdColumn), "sd");
    setCell("ReactGrid", 1, kChargeColumn, "-1");
    setCell("KonsGrid", 1, kSdColumn, "0.05");
    setBox("ReferenceIonicStrength", "0");
    setBox("IonicStrength", ionicStrength);
  }
};

TEST_F(ConditionsTest, ChargesIonicStrengthAndDeviationsReachTheRun) {
  for (const char* ionicStrength : {"0.1", "auto"}) {
    SCOPED_TRACE(ionicStrength);
    enterConditions(ionicStrength);
    find<QPushButton>("CalcpH")->click();
    calculateRange(2, 11);
    ASSERT_GT(result().points, 0);
    const equivane::SpeciationSession& s = window->session();
    EXPECT_EQ(s.problem.reactants[1].charge, -1);
    EXPECT_EQ(s.problem.constants[1].sigma, 0.05);
    EXPECT_TRUE(s.solver.hasDeviations());

    // The same problem without the window's extra entries runs at I0: the
    // correction moved the protonation (HL from L- and H+ gains activity).
    equivane::SpeciationProblem plain = s.problem;
    plain.ionicStrength = {};
    auto solver = std::make_unique<equivane::EquilibriumSolver>();
    ASSERT_TRUE(solver->runSweep(plain, s.settings).ok);
    const std::string corrected = equivane::resultCsv(s.problem, s.settings, s.solver, equivane::CsvTable::Lg, 1);
    const std::string uncorrected = equivane::resultCsv(plain, s.settings, *solver, equivane::CsvTable::Lg, 1);
    EXPECT_NE(corrected, uncorrected);
  }
}

TEST_F(ConditionsTest, AnOwnProblemFileKeepsThemAndBadEntriesAreRefused) {
  enterConditions("auto");
  setBox("BackgroundIonicStrength", "0.05");
  setBox("Temperature", "37");
  find<QComboBox>("ActivityModel")->setCurrentIndex(1);
  saveAs("conditions.spj");
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  find<QToolButton>("NewButton")->click();
  EXPECT_EQ(box("IonicStrength"), "");
  openPath(dir.filePath(QStringLiteral("conditions.spj")));
  EXPECT_EQ(cell("ReactGrid", 1, kChargeColumn), "-1");
  EXPECT_EQ(cell("KonsGrid", 1, kSdColumn), "0.05");
  EXPECT_EQ(cell("KonsGrid", 2, kSdColumn), "");
  EXPECT_EQ(box("IonicStrength"), "auto");
  EXPECT_EQ(box("BackgroundIonicStrength"), "0.05");
  EXPECT_EQ(box("Temperature"), "37");
  EXPECT_EQ(find<QComboBox>("ActivityModel")->currentIndex(), 1);

  const struct {
    const char* grid;
    int row, column;
    const char* box;
    const char* value;
    const char* message;
  } cases[] = {
      {"ReactGrid", 1, kChargeColumn, nullptr, "1.5", "'1.5' is not a valid integer value"},
      {"KonsGrid", 1, kSdColumn, nullptr, "-0.1", "A standard deviation cannot be negative"},
      {nullptr, 0, 0, "IonicStrength", "much", "'much' is neither an ionic strength nor auto"},
      {nullptr, 0, 0, "ReferenceIonicStrength", "-1", "An ionic strength cannot be negative"},
  };
  for (const auto& c : cases) {
    openPath(dir.filePath(QStringLiteral("conditions.spj")));
    if (c.grid) setCell(c.grid, c.row, c.column, c.value);
    if (c.box) setBox(c.box, c.value);
    dialogs.shown.clear();
    find<QPushButton>("CalcpH")->click();
    calculateRange(2, 11);
    EXPECT_EQ(lastShown(), c.message) << c.value;
  }
}

}  // namespace
