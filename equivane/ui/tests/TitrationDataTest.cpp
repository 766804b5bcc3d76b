// "Titration Data": a glycine titration read from a CSV file refines the
// constants in the main window's grid, Undo takes them back, Cancel in the
// middle leaves them, bad data is told and changes nothing, and a PyES
// project keeps the titration through the window's save and open. The
// results show the species along the titration of the reactant and the
// titration chosen with the mouse.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <cmath>
#include <memory>

#include "SpMainFixture.h"
#include "equivane/CalculationProblem.h"
#include "equivane/SpecSubs.h"
#include "titration/TitrationDataWindow.h"

namespace {

// Glycine at the start values 9.0 and 12.5 (the truth: 9.6 and 12.0).
constexpr const char* kGlycineStart = "glycine\r\n2\r\ngly\r\n   5.000000\r\n2\r\n9.0, 1, 1\r\n12.5, 1, 2\r\n0\r\n";

// The pH of 25 mL of 5 mmol/L glycine with 15 mmol/L of hydrogen titrated
// with 0.1 M NaOH to 4.5 mL, from the titration sweep, as a CSV curve.
std::string glycineCurve() {
  equivane::SpeciationProblem p;
  EXPECT_TRUE(equivane::readSpcText(p, "glycine\n2\ngly\n5.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n").ok);
  EXPECT_EQ(equivane::establishValues(p), "");
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 15.0;
  p.reactants[2].titrantMmol = -100.0;
  equivane::SweepSettings s;
  s.mode = equivane::CalculationMode::Titration;
  s.x0 = 0.0;
  s.dx = 0.05;
  s.points = 91;
  auto solver = std::make_unique<equivane::EquilibriumSolver>();
  EXPECT_TRUE(solver->runSweep(equivane::calculationProblem(p, s), s));
  std::string csv = "mL,pH\n";
  char line[64];
  for (int i = 1; i <= 91; ++i) {
    std::snprintf(line, sizeof line, "%.4f,%.12f\n", solver->result().x[i], solver->result().pH(i));
    csv += line;
  }
  return csv;
}

class TitrationData : public SpMainTest {
 protected:
  void SetUp() override {
    SpMainTest::SetUp();
    open("gly.spc", kGlycineStart);
    window->findChild<QAction*>(QStringLiteral("TitrationData1"))->trigger();
    panel = &window->titrationData();
    ASSERT_TRUE(panel->isVisible());
    csvPath = writeFile("curve.csv", glycineCurve());
    panel->chooseCsv = [this] { return csvPath; };
  }
  void TearDown() override {
    panel->results().hide();
    panel->hide();
    SpMainTest::TearDown();
  }
  template <typename T = QWidget>
  T* part(const char* name) const {
    T* w = panel->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(part<QPushButton>(name), Qt::LeftButton); }
  void type(const char* name, const char* text) { part<QLineEdit>(name)->setText(QString::fromLatin1(text)); }
  // A titration of the curve: 25 mL, 15 mmol/L of hydrogen, 0.1 M NaOH, pH read.
  void enterTitration() {
    click("ReadCsv");
    type("StartVolumeEdit", "25");
    type("EmfSigmaEdit", "0.001");
    QTableWidget* totals = part<QTableWidget>("TotalsGrid");
    ASSERT_EQ(totals->rowCount(), 2);
    totals->item(0, 1)->setText(QStringLiteral("5"));
    totals->item(1, 1)->setText(QStringLiteral("15"));
    totals->item(1, 2)->setText(QStringLiteral("-100"));
  }

  TitrationDataWindow* panel = nullptr;
  QString csvPath;
};

TEST_F(TitrationData, RefineTakesTheConstantsIntoTheGridAndUndoTakesThemBack) {
  enterTitration();
  EXPECT_EQ(part<QComboBox>("ReadingBox")->currentIndex(), 1) << "the CSV's pH column";
  EXPECT_EQ(part<QTableWidget>("PointsGrid")->rowCount(), 91);
  click("RefineBtn");
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  EXPECT_EQ(cell("KonsGrid", 1, 1), "9.6000");
  EXPECT_EQ(cell("KonsGrid", 2, 1), "12.0000");
  EXPECT_EQ(part<QLabel>("ProgressLine")->text().left(15).toStdString(), "Converged after");
  EXPECT_TRUE(panel->results().isVisible());
  const auto* text = panel->results().findChild<QPlainTextEdit*>(QStringLiteral("RefinementText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("AH2"))) << text->toPlainText().toStdString();
  EXPECT_EQ(panel->results().curveChart().series().size(), 2);         // measured, computed
  EXPECT_EQ(panel->results().distributionChart().series().size(), 3);  // free, AH, AH2

  click("UndoRefineBtn");
  EXPECT_EQ(cell("KonsGrid", 1, 1), "9.0");
  EXPECT_EQ(cell("KonsGrid", 2, 1), "12.5");
  EXPECT_FALSE(part<QPushButton>("UndoRefineBtn")->isEnabled());
}

TEST_F(TitrationData, CancelInTheMiddleLeavesTheConstants) {
  enterTitration();
  dialogs.onYield = [this] {
    if (dialogs.yields == 1) QTest::mouseClick(part<QPushButton>("CancelRefineBtn"), Qt::LeftButton);
  };
  click("RefineBtn");
  EXPECT_EQ(dialogs.yields, 1);
  EXPECT_EQ(part<QLabel>("ProgressLine")->text().toStdString(), "Cancelled: the constants are as they were");
  EXPECT_EQ(cell("KonsGrid", 1, 1), "9.0");
  EXPECT_TRUE(part<QPushButton>("RefineBtn")->isEnabled());
  EXPECT_FALSE(part<QPushButton>("CancelRefineBtn")->isEnabled());
}

TEST_F(TitrationData, BadDataIsToldAndChangesNothing) {
  click("RefineBtn");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], "There is no titration to refine from");
  enterTitration();
  part<QTableWidget>("PointsGrid")->item(5, 0)->setText(QStringLiteral("0.1"));
  click("RefineBtn");
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1], "titration \"curve.csv\": the volumes must increase (point 6, 0.1 mL, follows 0.2 mL)");
  EXPECT_EQ(cell("KonsGrid", 1, 1), "9.0");
  EXPECT_FALSE(part<QPushButton>("UndoRefineBtn")->isEnabled());
}

TEST_F(TitrationData, APyesProjectKeepsItsTitrationThroughSaveAndOpen) {
  enterTitration();
  chosenFile = dir.filePath(QStringLiteral("gly.json"));
  window->findChild<QAction*>(QStringLiteral("SaveAs1"))->trigger();
  const std::string saved = readFile(chosenFile);
  EXPECT_NE(saved.find("\"titrationName\": \"curve.csv\""), std::string::npos);
  dialogs.shown.clear();
  panel->setData({});
  window->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
  const equivane::PotentiometryData& d = panel->data();
  ASSERT_EQ(d.titrations.size(), 1u);
  EXPECT_EQ(d.titrations[0].points.size(), 91u);
  EXPECT_EQ(d.titrations[0].startMmol[2], 15.0);
  EXPECT_EQ(d.titrations[0].titrantMmol[2], -100.0);
}

// A result of copper(II) and glycine (M, L, hydrogen; ML and LH) along two
// titrations of three points, made up so that every share is known: at the
// k-th point of titration t, of 10 mmol/L of M, 10 k % is ML; of 20 mmol/L of
// L, ML holds 5 k % and LH 10 t %.
equivane::RefinementResult copperGlycineResult() {
  equivane::RefinementResult r;
  r.ok = r.converged = true;
  equivane::SpeciationProblem& m = r.model;
  EXPECT_TRUE(equivane::readSpcText(m, "Cu gly\n3\nCu\n10.0\nL\n20.0\n2\n8.1, 1, 1, 0\n9.6, 0, 1, 1\n0\n").ok);
  EXPECT_EQ(equivane::buildFormulas(m), "");
  for (int t = 1; t <= 2; ++t) {
    equivane::TitrationFit fit;
    for (int k = 1; k <= 3; ++k) {
      equivane::FittedPoint p;
      p.volume = 0.5 * k;
      p.total[1] = 0.010;
      p.total[2] = 0.020;
      p.species[1] = 0.001 * k;                              // ML
      p.species[2] = 0.002 * t;                              // LH
      p.free[1] = p.total[1] - p.species[1];                 // M
      p.free[2] = p.total[2] - p.species[1] - p.species[2];  // L
      fit.points.push_back(p);
    }
    r.fits.push_back(fit);
  }
  return r;
}

// The chart's series: each one's name and its percentages.
std::vector<std::pair<std::string, std::vector<double>>> seriesOf(QChart& chart) {
  std::vector<std::pair<std::string, std::vector<double>>> out;
  for (QAbstractSeries* s : chart.series()) {
    std::vector<double> y;
    for (const QPointF& p : static_cast<QLineSeries*>(s)->points()) y.push_back(std::round(p.y() * 1000) / 1000);
    out.emplace_back(s->name().toStdString(), y);
  }
  return out;
}

// Picks the item with the mouse: the list opened by a click, the item clicked.
void pick(QComboBox* box, int row) {
  QTest::mouseClick(box, Qt::LeftButton);
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible());
  const QRect item = list->visualRect(list->model()->index(row, 0));
  // A release within a double click's time of the list opening is not taken
  // as a choice.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseMove(list->viewport(), item.center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_EQ(box->currentIndex(), row);
}

TEST(RefinementResults, TheSpeciesAlongTheTitrationOfTheChosenReactant) {
  RefinementResultsWindow results;
  results.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
  results.showResult(copperGlycineResult());
  auto* component = results.findChild<QComboBox*>(QStringLiteral("DistributionComponent"));
  auto* titration = results.findChild<QComboBox*>(QStringLiteral("DistributionTitration"));
  ASSERT_NE(component, nullptr);
  ASSERT_NE(titration, nullptr);
  EXPECT_EQ(component->count(), 2) << "the reactants but hydrogen";
  EXPECT_EQ(component->itemText(1).toStdString(), "L");
  using Series = std::vector<std::pair<std::string, std::vector<double>>>;
  EXPECT_EQ(seriesOf(results.distributionChart()), (Series{{"free Cu", {90, 80, 70}}, {"AB", {10, 20, 30}}}));

  pick(component, 1);
  EXPECT_EQ(seriesOf(results.distributionChart()),
            (Series{{"free L", {85, 80, 75}}, {"AB", {5, 10, 15}}, {"BH", {10, 10, 10}}}));
  pick(titration, 1);
  EXPECT_EQ(seriesOf(results.distributionChart()),
            (Series{{"free L", {75, 70, 65}}, {"AB", {5, 10, 15}}, {"BH", {20, 20, 20}}}));

  // A new result keeps the choice.
  results.showResult(copperGlycineResult());
  EXPECT_EQ(component->currentIndex(), 1);
  EXPECT_EQ(seriesOf(results.distributionChart()).front().first, "free L");
}

}  // namespace
