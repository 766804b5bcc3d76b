// The result windows of the speciation program: the text windows, the
// percentage, lg and lg S graphs with their key, pie, selection and live
// editing, points that did not converge, and the exports, printing and
// copying.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMimeData>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "equivane/SpeciationSession.h"
#include "platform/ScriptedDialogs.h"
#include "platform/testing/RunAgain.h"
#include "results/ResultWindows.h"
#include "results/ResultsEnvironment.h"
#include "results/ResultsLgGraphs.h"
#include "results/ResultsNewGraphs.h"
#include "results/ResultsTextWindows.h"

namespace {

using namespace equivane;

// A monoprotic acid, lg K 7, 1 mmol/L: half of it is free at pH 7.
constexpr const char* kAcid = "acid\n2\nL\n1.0\n1\n7.0, 1, 1\n0\n";
// Copper and glycine: CuL and CuL2 are the significant copper species, the
// protonated ligand holds no copper, CuOH never reaches 1 %.
constexpr const char* kCopperGlycine =
    "Cu - glycine\n3\nCu\n1.0\nglycine\n2.5\n5\n"
    "8.1, 1, 1, 0\n15.0, 1, 2, 0\n9.6, 0, 1, 1\n12.0, 0, 1, 2\n-8.0, 1, 0, -1\n0\n";
// An amphoteric hydroxide from pH 4 to 14: the points exactly at saturation,
// pH 7 and pH 11, do not converge.
constexpr const char* kAmphoteric = "amphoteric\n2\nM\n1.0\n2\n-30.0, 1, -3\n-36.0, 1, -4\n1\n11.0, 1, -2\n";

// A ligand and `species` species of it (L, LH, LH2, ...).
std::string manySpecies(int species) {
  // Species j gets the lg constant j.0, coefficient 1 for L and j - 1 for hydrogen.
  // manySpecies(3), for example, adds the lines "1.0, 1, 0", "2.0, 1, 1" and "3.0, 1, 2".
  std::string spc = "many\n2\nL\n1.0\n" + std::to_string(species) + "\n";
  for (int j = 1; j <= species; ++j) spc += std::to_string(j) + ".0, 1, " + std::to_string(j - 1) + "\n";
  return spc + "0\n";
}

// Builds the set of result windows over a session and scripted dialogs. The fixture replaces the
// environment's file and colour choosers, so every choice a test makes comes from its own fields
// instead of a real dialog.
class ResultWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = std::make_unique<ResultWindowSet>(session, dialogs);
    ResultsEnvironment& env = windows->environment();
    // Every save request records its filter in `asked` and returns chosenFile. chosenFile stays an
    // empty QString until a test sets it.
    env.saveFileName = [this](QWidget*, const QString&, const QString& filter) {
      asked.push_back(filter);
      return chosenFile;
    };
    env.chooseColour = [this](QWidget*, const QColor&) { return chosenColour; };
    // Counts the requests to bring back the main window. Closing the percentage graphs makes one
    // such request.
    windows->showMainWindow = [this] { ++mainWindowShown; };
  }
  void TearDown() override {
    // Every window is hidden first. Then the scripted dialogs must have met no unexpected request,
    // and only after that is the window set destroyed.
    windows->hideAll();
    EXPECT_TRUE(dialogs.unexpected.empty());
    windows.reset();
  }

  // Loads the problem and calculates a pH sweep as the main window does.
  void calculate(const char* spc, double from = 2.0, double to = 12.0, int points = 201) {
    // A fatal assertion here ends only this helper, not the test that called it, so later checks
    // in that test still run and report their own failures.
    ASSERT_TRUE(readSpcText(session.problem, spc).ok);
    buildFormulas(session.problem);
    session.settings.mode = CalculationMode::PhRange;
    session.settings.x0 = from;
    // The default of 2 to 12 over 201 points gives a step of 0.05; 101 points give 0.1.
    session.settings.dx = (to - from) / (points - 1);
    session.settings.points = points;
    // The percentages are taken of reactant 1, as the "% of Cu" axis in the copper tests shows.
    session.referenceReactant = 1;
    ASSERT_EQ(session.calculate(), "");
  }

  // The percentage graphs of a pH sweep of `spc`, shown.
  TNewGraphs& percentGraphs(const char* spc, int points = 201) {
    // Always from pH 2 to 12. Only the point count can be chosen.
    calculate(spc, 2.0, 12.0, points);
    windows->showPercentageGraph();
    return windows->newGraphs();
  }

  QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // Collects only the line series: the 3D ribbons (area series) and the crosses of failed points
  // (scatter series) are left out.
  static std::vector<QLineSeries*> lines(QChart& chart) {
    std::vector<QLineSeries*> out;
    for (QAbstractSeries* s : chart.series())
      if (auto* l = qobject_cast<QLineSeries*>(s)) out.push_back(l);
    return out;
  }
  // Returns the first series with the name. For a curve broken into several segments, that is its
  // first segment only.
  static QLineSeries* line(QChart& chart, const QString& name) {
    for (QLineSeries* l : lines(chart))
      if (l->name() == name) return l;
    return nullptr;
  }
  // The first scatter series. These tests use it for the crosses that mark points that did not
  // converge.
  static QScatterSeries* marks(QChart& chart) {
    for (QAbstractSeries* s : chart.series())
      if (auto* m = qobject_cast<QScatterSeries*>(s)) return m;
    return nullptr;
  }
  // y of the series' point at x (NAN when there is none).
  static double yAt(const QLineSeries* s, double x) {
    // x values come from x0 + k·dx arithmetic, so they are matched within 1e-9 instead of exactly.
    // A missing point yields NAN, and any EXPECT_NEAR on NAN fails.
    for (const QPointF& p : s->points())
      if (std::abs(p.x() - x) < 1e-9) return p.y();
    return NAN;
  }
  static QValueAxis* axis(QChart& chart, Qt::Orientation o) {
    // Null when the chart has no axis of that orientation, or when its first one is not a value
    // axis.
    return qobject_cast<QValueAxis*>(chart.axes(o).value(0));
  }

  SpeciationSession session;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<ResultWindowSet> windows;
  QTemporaryDir folder;
  QString chosenFile;
  QColor chosenColour;
  std::vector<QString> asked;
  int mainWindowShown = 0;
};

// ---- text windows ----

TEST_F(ResultWindows, TextWindowsShowTheResultTexts) {
  // 101 points, so the step is 0.1.
  calculate(kCopperGlycine, 2.0, 12.0, 101);
  struct Case {
    ResultTextWindow* window;
    void (ResultWindowSet::*show)();
    const char* caption;
    int line;
    const char* text;
  } cases[] = {
      {&windows->calculData(), &ResultWindowSet::showCalculatedData, "Calculated Data", 10, "Total formation % of Cu"},
      {&windows->calculData(), &ResultWindowSet::showCalculatedData, "Calculated Data", 11,
       " pH/pL   Cu       glycine   AB       AB2      BH       BH2      AH-1    "},
      {&windows->calculAcData(), &ResultWindowSet::showActualConcentrations, "Actual Concentrations", 2,
       "pH    Cu        glycine   AB        AB2       BH        BH2       AH-1      "},
      {&windows->calculLgData(), &ResultWindowSet::showLgData, "Calculated lg(conc) Data", 2,
       "pH   Cu       glycine  AB       AB2      BH       BH2      AH-1     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ((*windows).*c.show)();
    EXPECT_TRUE(c.window->isVisible());
    EXPECT_EQ(c.window->windowTitle(), QString::fromLatin1(c.caption));
    const QStringList shown = c.window->lines();
    EXPECT_EQ(shown.value(0).toStdString(), "Cu - glycine");
    EXPECT_EQ(shown.value(c.line).toStdString(), c.text);
    EXPECT_TRUE(c.window->memo().isReadOnly());
  }
  // The percent window and the "to Disk" lines are the common layout.
  EXPECT_EQ(windows->calculData().lines().size(), static_cast<qsizetype>(windows->percentLines().size()));
  EXPECT_EQ(windows->actualLines().at(12).substr(0, 16), " 2.000 9.98E-04 ");
  // Exit hides.
  windows->calculData().ExitMenuClick();
  EXPECT_FALSE(windows->calculData().isVisible());
}

TEST_F(ResultWindows, AdditionalDataShowsTheCommentLines) {
  calculate(kAcid);
  // All seven comment lines are set, and the window must show them in the same order.
  for (int i = 0; i < 7; ++i)
    session.problem.commentLines[static_cast<std::size_t>(i)] = "line " + std::to_string(i + 1);
  windows->showAdditionalData();
  TOtherData& w = windows->otherData();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Speciation - additional data"));
  EXPECT_EQ(w.memo().objectName(), QStringLiteral("extradata"));
  EXPECT_EQ(w.lines(), (QStringList{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));
  windows->hideAdditionalData();
  EXPECT_FALSE(w.isVisible());
}

// ---- percentage graphs ----

TEST_F(ResultWindows, PercentageGraphsShowCurvesKeyListsAndPie) {
  calculate(kCopperGlycine);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  EXPECT_EQ(g.windowTitle(), QStringLiteral("Percentage Graphs"));
  EXPECT_EQ(g.chart().title(), QStringLiteral("Cu - glycine"));
  EXPECT_EQ(axis(g.chart(), Qt::Horizontal)->titleText(), QStringLiteral("pH"));
  QValueAxis* left = axis(g.chart(), Qt::Vertical);
  EXPECT_EQ(left->titleText(), QStringLiteral("% of Cu"));
  EXPECT_EQ(left->min(), 0.0);
  EXPECT_EQ(left->max(), 100.0);
  // One curve for the free reactant, then one for each species, in the problem's order.
  EXPECT_EQ(g.curveTitles(), (QStringList{"Free Cu", "AB", "AB2", "BH", "BH2", "AH-1"}));
  // The free reactant over every point, the species from the second on.
  EXPECT_EQ(line(g.chart(), "Free Cu")->count(), 201);
  EXPECT_EQ(line(g.chart(), "AB")->count(), 200);
  // The first species point lies at 2.0 + 0.05 = 2.05.
  EXPECT_EQ(line(g.chart(), "AB")->points().front().x(), 2.05);
  EXPECT_EQ(marks(g.chart()), nullptr);
  EXPECT_FALSE(g.convergenceLabel().isVisible());

  // The full view: key image instead of the legend; the key lists only the
  // species that exceed 1 %.
  EXPECT_TRUE(g.allView());
  EXPECT_FALSE(g.chart().legend()->isVisible());
  EXPECT_TRUE(g.keyImage().isVisible());
  // Of the six curves, only these three pass 1 % of copper anywhere in the sweep, as the comment
  // on kCopperGlycine says.
  EXPECT_EQ(g.keyImage().texts(), (QStringList{"Free Cu", "AB", "AB2"}));

  EXPECT_EQ(g.label2().text(), QStringLiteral("Step size= 0.050"));
  QStringList reactants, items;
  for (int i = 0; i < g.listBoxReactant().count(); ++i) reactants << g.listBoxReactant().item(i)->text();
  for (int i = 0; i < g.listBoxConc().count(); ++i) items << g.listBoxConc().item(i)->text();
  EXPECT_EQ(reactants, (QStringList{"A=Cu", "B=glycine", "H=hydrogen"}));
  EXPECT_EQ(items, (QStringList{"Cu", "AB", "AB2", "BH", "BH2", "AH-1", "All"}));
  // "All", the last item, starts out selected, which is why the full view is shown.
  EXPECT_TRUE(g.listBoxConc().item(6)->isSelected());

  // The pie at the first point, then at pH 5.
  EXPECT_EQ(g.scrollBar1().minimum(), 1);
  EXPECT_EQ(g.scrollBar1().maximum(), 201);
  EXPECT_EQ(g.pHsel().text(), QStringLiteral(" 2.0"));
  // Slider value 61 corresponds to pH 2.0 + (61 - 1) × 0.05 = 5.0.
  g.scrollBar1().setValue(61);
  EXPECT_EQ(g.pHsel().text(), QStringLiteral(" 5.0"));
  auto* pie = qobject_cast<QPieSeries*>(g.pieChart().series().value(0));
  ASSERT_NE(pie, nullptr);
  // The pie has one slice per curve. Together the slices must make up 100 % within rounding.
  ASSERT_EQ(pie->count(), 6);
  double sum = 0.0;
  for (QPieSlice* s : pie->slices()) sum += s->value();
  EXPECT_NEAR(sum, 100.0, 0.01);
  // Each slice label is its value rounded to a whole percent.
  EXPECT_EQ(pie->slices()[1]->label(), QString::number(std::lround(pie->slices()[1]->value())) + "%");
  EXPECT_TRUE(g.pieView().isVisible());
}

// Where a rectangle of the chart's scene lies in the window (its central widget).
QRect inWindow(ResultsChartView& view, const QRectF& sceneRect) {
  // mapFromScene gives a polygon in viewport coordinates. Its bounding box is then moved into the
  // coordinates of the view's parent, so it can be compared with the geometries of the sibling pie
  // and its legend.
  const QRect inViewport = view.mapFromScene(sceneRect).boundingRect();
  return QRect(view.viewport()->mapTo(view.parentWidget(), inViewport.topLeft()), inViewport.size());
}

TEST_F(ResultWindows, ThePieLegendGrowsThePieOnlyAboveTenSpeciesAndHidesNoneOfTheChart) {
  const struct {
    int species;
    int height;  // of the pie with its legend
  } cases[] = {{5, 150}, {10, 150}, {12, 14 * 12 + 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.species);
    TNewGraphs& g = percentGraphs(manySpecies(c.species).c_str(), 101);
    EXPECT_EQ(g.pieView().height(), 150);
    EXPECT_FALSE(g.pieKey().isVisible());
    // Turns the pie legend on. The events are processed so that the pie and the chart are laid out
    // again before they are measured.
    g.PieLegendMenuClick();
    QApplication::processEvents();
    EXPECT_EQ(g.pieView().height(), c.height);
    ASSERT_TRUE(g.pieKey().isVisible());
    // The key lists the free ligand plus one entry per species.
    EXPECT_EQ(g.pieKey().texts().size(), c.species + 1);
    EXPECT_EQ(g.pieKey().texts().front(), QStringLiteral("Free L"));
    EXPECT_LE(g.pieKey().sizeHint().height(), g.pieKey().height()) << "every entry within the pie's height";
    EXPECT_EQ(g.pieKey().geometry().top(), g.pieView().geometry().top());

    // Neither the chart's title nor the top of its curves lies under the
    // pie or its legend.
    const QRect pie = g.pieView().geometry().united(g.pieKey().geometry());
    const QGraphicsTextItem* title = nullptr;
    // Finds the title among the scene's text items by its text, "many", the title that manySpecies
    // writes.
    for (QGraphicsItem* item : g.chartView().scene()->items())
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->toPlainText() == "many") title = text;
    ASSERT_NE(title, nullptr);
    const QRect titleRect = inWindow(g.chartView(), title->sceneBoundingRect());
    EXPECT_TRUE(g.chartView().geometry().contains(titleRect));
    EXPECT_FALSE(titleRect.intersects(pie));
    const QRect plot = inWindow(g.chartView(), g.chart().mapRectToScene(g.chart().plotArea()));
    EXPECT_TRUE(g.chartView().geometry().contains(plot));
    EXPECT_FALSE(plot.intersects(pie));

    // A second click turns the legend off again and brings the pie back to 150 pixels.
    g.PieLegendMenuClick();
    EXPECT_EQ(g.pieView().height(), 150);
    EXPECT_FALSE(g.pieKey().isVisible());
  }
}

TEST_F(ResultWindows, ShowThreeDDrawsTheCurvesAndThePieWithDepth) {
  TNewGraphs& g = percentGraphs(kCopperGlycine);
  // Counts the area series, which are the ribbons drawn for depth.
  const auto ribbons = [&g] {
    const QList<QAbstractSeries*> all = g.chart().series();
    return std::count_if(all.begin(), all.end(), [](QAbstractSeries* s) { return qobject_cast<QAreaSeries*>(s); });
  };
  EXPECT_EQ(ribbons(), 0);
  EXPECT_EQ(g.pieChart().series().size(), 1);
  g.Show3DMenuClick();
  EXPECT_TRUE(g.findChild<QAction*>("Show3DMenu")->isChecked());
  // Copper-glycine has six curves, so six ribbons are drawn.
  EXPECT_EQ(ribbons(), 6) << "one behind each curve";
  EXPECT_GT(g.pieChart().series().size(), 1) << "the pie's thickness";
  g.Show3DMenuClick();
  EXPECT_EQ(ribbons(), 0);
  EXPECT_EQ(g.pieChart().series().size(), 1);
}

// Run with QT_SCALE_FACTOR=1.25 by the test below.
TEST(ResultWindowsAt120Dpi, GraphWindowsAreMaximised) {
  // Skips unless the variable is set. GraphWindowsOpenMaximisedAt120Dpi sets it when it runs this
  // test in a scaled child process.
  if (!qEnvironmentVariableIsSet("ORVALE_GRAPHS_AT_120_DPI"))
    GTEST_SKIP() << "run by GraphWindowsOpenMaximisedAt120Dpi";
  SpeciationSession session;
  platform::ScriptedDialogs dialogs;
  ResultWindowSet windows(session, dialogs);
  // The four graph windows open maximised. The text window below does not.
  for (QWidget* w : std::initializer_list<QWidget*>{&windows.newGraphs(), &windows.lgGraphs(), &windows.lgSGraph(),
                                                    &windows.titrationCurve()}) {
    w->show();
    EXPECT_TRUE(w->isMaximized()) << w->objectName().toStdString();
  }
  windows.calculData().show();
  EXPECT_FALSE(windows.calculData().isMaximized());
  windows.hideAll();
}

TEST_F(ResultWindows, GraphWindowsOpenMaximisedAt120Dpi) {
  // At 96 pixels per inch at their design size.
  windows->showPercentageGraph();
  EXPECT_FALSE(windows->newGraphs().isMaximized());
  // The design size, 740 × 560, applies at 96 pixels per inch.
  EXPECT_EQ(windows->newGraphs().size(), QSize(740, 560));
  // At 120 the same windows maximised: this test program again, scaled by Qt.
  const auto child = platform::testing::runTestsAgain("ResultWindowsAt120Dpi.*",
                                                      {{"QT_SCALE_FACTOR", "1.25"}, {"ORVALE_GRAPHS_AT_120_DPI", "1"}});
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
  // A skipped child still exits with 0. Checking for SKIPPED makes sure the maximise checks
  // actually ran.
  EXPECT_FALSE(child.output.contains("SKIPPED")) << child.output.toStdString();
}

TEST_F(ResultWindows, ASelectionDrawsOnlyItsCurvesWithALegend) {
  calculate(kCopperGlycine);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  QListWidget& list = g.listBoxConc();
  // A click toggles the item, then the handler runs.
  auto click = [&](int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
  };
  // Clicking AB ends the full view and deselects All, leaving one curve.
  click(1);
  EXPECT_FALSE(g.allView());
  EXPECT_FALSE(list.item(6)->isSelected());
  EXPECT_EQ(g.curveTitles(), QStringList{"AB"});
  EXPECT_FALSE(g.chart().legend()->isVisible()) << "one curve needs no legend";
  click(0);
  EXPECT_EQ(g.curveTitles(), (QStringList{"Free Cu", "AB"}));
  // A selection draws every curve from the second point on: 200 points.
  EXPECT_EQ(line(g.chart(), "Free Cu")->count(), 200) << "a selection draws from the second point";
  EXPECT_TRUE(g.chart().legend()->isVisible());
  // A selection shows the legend and hides both the pie and the key image.
  EXPECT_FALSE(g.pieView().isVisible());
  EXPECT_FALSE(g.keyImage().isVisible());
  // Clicking All restores the full view with all six curves and the pie, and leaves it as the only
  // selected item.
  click(6);
  EXPECT_TRUE(g.allView());
  EXPECT_EQ(list.selectedItems().size(), 1);
  EXPECT_EQ(g.curveTitles().size(), 6);
  EXPECT_TRUE(g.pieView().isVisible());
}

TEST_F(ResultWindows, ABackgroundNeitherWhiteNorBlackShowsTheLegendInsteadOfTheKey) {
  calculate(kAcid);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  // Pale yellow switches to the legend, while black and white keep the key image.
  const std::pair<QColor, bool> cases[] = {{QColor(255, 255, 200), false}, {Qt::black, true}, {Qt::white, true}};
  for (const auto& [colour, key] : cases) {
    chosenColour = colour;
    g.BackgroundColourClick();
    EXPECT_EQ(g.chart().backgroundBrush().color(), colour);
    EXPECT_EQ(g.keyImage().isVisible(), key) << colour.name().toStdString();
    EXPECT_EQ(g.chart().legend()->isVisible(), !key) << colour.name().toStdString();
  }
}

TEST_F(ResultWindows, SeriesColoursRepeatAsTheChartsPaletteDoes) {
  // Twenty species of one ligand: L, LH .. LH19 (constants 1, 2, .. 20).
  std::string spc = "many\n2\nL\n1.0\n20\n";
  for (int j = 1; j <= 20; ++j) spc += std::to_string(j) + ".0, 1, " + std::to_string(j - 1) + "\n";
  spc += "0\n";
  calculate(spc.c_str(), 2.0, 12.0, 101);
  windows->showPercentageGraph();
  const auto percent = lines(windows->newGraphs().chart());
  ASSERT_EQ(percent.size(), 21u);
  // The percentage colours repeat with a period of 15: series s shares the colour of series s -
  // 15.
  for (int s = 15; s <= 20; ++s) EXPECT_EQ(percent[s]->pen().color(), percent[s - 15]->pen().color()) << s;
  // The first 15 colours are all different from one another.
  for (int s = 0; s < 15; ++s)
    for (int t = s + 1; t < 15; ++t) EXPECT_NE(percent[s]->pen().color(), percent[t]->pen().color()) << s << " " << t;

  // The lg curves repeat after 16, and the palette's white is drawn in aqua.
  windows->showLgGraph();
  const auto lg = lines(windows->lgGraphs().chart());
  ASSERT_EQ(lg.size(), 21u);
  EXPECT_EQ(lg[15]->pen().color(), QColor(0, 255, 255));
  // The lg curves repeat with a period of 16 instead.
  EXPECT_EQ(lg[16]->pen().color(), lg[0]->pen().color());
  EXPECT_EQ(lg[20]->pen().color(), lg[4]->pen().color());

  // Pie slices skip white and start again after the 14th.
  auto* pie = qobject_cast<QPieSeries*>(windows->newGraphs().pieChart().series().value(0));
  ASSERT_EQ(pie->count(), 21);
  for (QPieSlice* s : pie->slices()) EXPECT_NE(s->color(), QColor(Qt::white));
  // The pie colours repeat after 14: slice 14 matches slice 0, while slice 13 still differs from
  // it.
  EXPECT_EQ(pie->slices()[14]->color(), pie->slices()[0]->color());
  EXPECT_NE(pie->slices()[13]->color(), pie->slices()[0]->color());
}

// ---- live editing ----

TEST_F(ResultWindows, EditingAConstantRecalculatesAndRedrawsUntilTheNextCalculation) {
  calculate(kAcid);
  windows->showPercentageGraph();
  windows->showCalculatedData();
  TNewGraphs& g = windows->newGraphs();
  QLineSeries* free = line(g.chart(), "Free L");
  // At pH 7, which equals lg K, half of the acid is free.
  EXPECT_NEAR(yAt(free, 7.0), 50.0, 1e-3);
  // At pH 9, [LH]/[L] = 10^(7 - 9) = 0.01, so free L = 100 / 1.01 %.
  EXPECT_NEAR(yAt(free, 9.0), 100.0 / 1.01, 1e-3);

  g.EditBetasMenuClick();
  EXPECT_TRUE(g.changeK().isVisible());
  QStringList listed;
  for (int i = 0; i < g.changeKList().count(); ++i) listed << g.changeKList().item(i)->text();
  EXPECT_EQ(listed, (QStringList{"Reactants:", "1 L.    1.00000 mM", "lg Beta values:", "1 AH            7.00", " "}));
  EXPECT_EQ(g.labelBeta().text(), QStringLiteral("lg B= 7.00"));
  // The slider starts centred at 50 on the typed value.
  EXPECT_EQ(g.scrollBarBn().value(), 50);
  EXPECT_FALSE(g.scrollBarKso().isVisible()) << "no solids";

  // The slider's end raises lg K by exactly 2: the acid is half free at pH 9.
  g.scrollBarBn().setValue(100);
  EXPECT_EQ(session.problem.constants[1].lgValue, 9.0);
  EXPECT_EQ(session.problem.constants[1].lgText, "7.0") << "the typed value stays";
  EXPECT_EQ(g.labelBeta().text(), QStringLiteral("lg B= 9.00"));
  free = line(g.chart(), "Free L");
  EXPECT_NEAR(yAt(free, 9.0), 50.0, 1e-3);
  // With lg K = 9 at pH 7, [LH]/[L] = 100, so free L = 100 / 101 %.
  EXPECT_NEAR(yAt(free, 7.0), 100.0 / 101.0, 1e-3);
  EXPECT_TRUE(g.changeK().isVisible()) << "the panel stays open";
  // The open text window is recalculated too: its row for pH 9 shows the 50/50 split.
  EXPECT_TRUE(windows->calculData().lines().contains(" 9.000  50.00     50.00  ")) << "open windows follow";

  // A total: 10^-4 mol/L at position 40.
  g.scrollBarpC().setValue(40);
  EXPECT_NEAR(session.problem.reactants[1].totalMol, 1e-4, 1e-18);
  EXPECT_EQ(g.labelpC().text(), QStringLiteral("lg C(T)=-4.0"));
  // 10^-4 mol/L is 0.1 mM, and the list shows the new total.
  EXPECT_EQ(g.changeKList().item(1)->text(), QStringLiteral("1 L.    0.10000 mM"));

  // The next calculation from the main window reads the typed values again.
  ASSERT_EQ(session.calculate(), "");
  EXPECT_NEAR(yAt(line(g.chart(), "Free L"), 7.0), 50.0, 1e-3);
  EXPECT_EQ(g.labelBeta().text(), QStringLiteral("lg B= 7.00"));
}

TEST_F(ResultWindows, SelectingAnotherConstantCentresTheSlider) {
  calculate(kCopperGlycine);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  g.EditBetasMenuClick();
  g.scrollBarBn().setValue(75);  // lg K1 8.1 + 1.0
  EXPECT_NEAR(session.problem.constants[1].lgValue, 9.1, 1e-12);
  // Selecting constant 2 (lg 15.0) centres the slider at 50 on that constant's own value.
  g.spinEditB().setValue(2);
  EXPECT_EQ(g.labelBeta().text(), QStringLiteral("lg B=15.00"));
  EXPECT_EQ(g.scrollBarBn().value(), 50);
  // 25 lies as far below the centre as 75 lay above it: 15.0 - 1.0 = 14.0.
  g.scrollBarBn().setValue(25);
  EXPECT_NEAR(session.problem.constants[2].lgValue, 14.0, 1e-12);
  EXPECT_NEAR(session.problem.constants[1].lgValue, 9.1, 1e-12) << "the first edit is kept";
}

// ---- points that did not converge ----

TEST_F(ResultWindows, PointsThatDidNotConvergeAreNamedMarkedAndNotDrawn) {
  // From pH 4 to 14 over 201 points the step is 0.05. Point 61 lies at 4 + 60 × 0.05 = 7.0 and
  // point 141 at 4 + 140 × 0.05 = 11.0.
  calculate(kAmphoteric, 4.0, 14.0);
  ASSERT_EQ(session.solver.result().failedPoints(), 2);
  windows->showCalculatedData();
  const QStringList text = windows->calculData().lines();
  ASSERT_GE(text.size(), 4);
  // The third-last line gives the summary, and the last two name the failed points one by one.
  EXPECT_EQ(text[text.size() - 3],
            QStringLiteral("Not converged at 2 of 201 points; their rows hold the last iterate:"));
  EXPECT_TRUE(text[text.size() - 2].startsWith(QStringLiteral("  point 61 at  7.000: ")))
      << text[text.size() - 2].toStdString();
  EXPECT_TRUE(text.back().startsWith(QStringLiteral("  point 141 at 11.000: ")));

  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  EXPECT_TRUE(g.convergenceLabel().isVisible());
  EXPECT_EQ(g.convergenceLabel().text(),
            QStringLiteral("Did not converge at 2 of 201 points (marked x, not drawn): 7.00, 11.00"));
  QScatterSeries* crosses = marks(g.chart());
  ASSERT_NE(crosses, nullptr);
  EXPECT_EQ(crosses->name(), QStringLiteral("did not converge"));
  ASSERT_EQ(crosses->count(), 2);
  EXPECT_EQ(crosses->at(0).x(), 7.0);
  EXPECT_EQ(crosses->at(1).x(), 11.0);
  // No line series may hold a point at a failed x.
  for (QLineSeries* s : lines(g.chart()))
    for (const QPointF& p : s->points()) ASSERT_TRUE(p.x() != 7.0 && p.x() != 11.0) << s->name().toStdString();
  // The free metal is dissolved up to pH 7 and again above 11: its curve
  // breaks at both points.
  int segments = 0;
  // Each break splits the free metal's curve, so two breaks leave three series with the same name.
  for (QLineSeries* s : lines(g.chart())) segments += s->name() == QStringLiteral("Free M");
  EXPECT_EQ(segments, 3);
  // curveTitles names the broken curve only once, as does the legend below.
  EXPECT_EQ(g.curveTitles().count(QStringLiteral("Free M")), 1);
  g.setBackgroundColour(QColor(255, 255, 200));  // the legend instead of the key
  QApplication::processEvents();
  int named = 0;
  for (QLegendMarker* m : g.chart().legend()->markers())
    named += m->isVisible() && m->label() == QStringLiteral("Free M");
  EXPECT_EQ(named, 1) << "the legend names a broken curve once";
  // The pH label marks a failed point.
  g.scrollBar1().setValue(61);
  EXPECT_EQ(g.pHsel().text(), QStringLiteral(" 7.0 (failed)"));

  windows->showLgGraph();
  ASSERT_NE(marks(windows->lgGraphs().chart()), nullptr);
  EXPECT_EQ(marks(windows->lgGraphs().chart())->count(), 2);
}

// ---- lg and lg S graphs ----

// The pie of a point that did not converge would show its last iterate (a
// share of 1127 %): there is no pie, and its chart says why. The slider
// moved on to a point that converged shows the pie again.
TEST_F(ResultWindows, NoPieForAPointThatDidNotConverge) {
  calculate(kAmphoteric, 4.0, 14.0);
  // Point 61 stopped at the iteration limit, which is the reason the pie chart's title gives
  // below.
  ASSERT_EQ(session.solver.result().status[61], equivane::SolverStatus::IterationLimit);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  QApplication::processEvents();
  auto pie = [&]() -> QPieSeries* {
    for (QAbstractSeries* s : g.pieChart().series())
      if (auto* p = qobject_cast<QPieSeries*>(s)) return p;
    return nullptr;
  };
  // The slider set, then moved on a point by a click on its right arrow.
  QScrollBar& slider = g.scrollBar1();
  // Clicks 4 pixels from the slider's right end, inside its right arrow. With the default single
  // step of 1, each click moves the slider on by one point.
  auto clickArrow = [&] {
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 4, slider.height() / 2));
  };
  struct Step {
    int set;           // the slider's value, or 0 for a click on the arrow
    int point;         // where it stands then
    int slices;        // of the pie
    const char* says;  // the pie chart's title
  } steps[] = {
      {1, 1, 4, ""},
      {60, 60, 4, ""},
      {0, 61, 0, "No pie: the point did not\nconverge (iteration limit)"},
      {0, 62, 4, ""},
  };
  // The pie series stays in the chart for a failed point, but with no slices. Moving on to point
  // 62 gives it its four slices back.
  for (const Step& s : steps) {
    if (s.set != 0)
      slider.setValue(s.set);
    else
      clickArrow();
    ASSERT_EQ(slider.value(), s.point);
    ASSERT_NE(pie(), nullptr);
    EXPECT_EQ(pie()->count(), s.slices) << s.point;
    EXPECT_EQ(g.pieChart().title().toStdString(), s.says) << s.point;
  }
}

TEST_F(ResultWindows, LgGraphsDrawMinus99ForZeroAndLgSWithSolids) {
  // The second constant is so small that its species is exactly 0.
  calculate("zero\n2\nL\n1.0\n2\n7.0, 1, 1\n-400.0, 1, 2\n0\n");
  windows->showLgGraph();
  TLgGraphs& lg = windows->lgGraphs();
  EXPECT_EQ(lg.windowTitle(), QStringLiteral("Lg Conc. Graphs"));
  EXPECT_EQ(axis(lg.chart(), Qt::Vertical)->titleText(), QStringLiteral("lg (species conc) for L"));
  EXPECT_EQ(lg.curveTitles(), (QStringList{"Free L", "AH", "AH2"}));
  // A species that is exactly 0 has no logarithm, so it is drawn at -99.
  EXPECT_EQ(yAt(line(lg.chart(), "AH2"), 5.0), -99.0);
  // Half of the 1 mmol/L is free at pH 7: lg(0.5e-3).
  EXPECT_NEAR(yAt(line(lg.chart(), "Free L"), 7.0), std::log10(0.5e-3), 1e-5);
  // With no solids the lg S graph is unavailable. The amphoteric problem below enables it and adds
  // an "lg S" curve.
  EXPECT_FALSE(lg.lgSAction().isEnabled());
  EXPECT_EQ(lg.keyImage().texts(), (QStringList{"Free L", "AH", "AH2"}));

  calculate(kAmphoteric, 4.0, 14.0);
  windows->showLgGraph();
  EXPECT_TRUE(lg.lgSAction().isEnabled());
  EXPECT_EQ(lg.curveTitles().back(), QStringLiteral("lg S"));
  EXPECT_EQ(lg.keyImage().texts().back(), QStringLiteral("lg S"));
  // Opening lg S hides the lg window. Exit1 below brings it back.
  lg.LgSMenuClick();
  EXPECT_FALSE(lg.isVisible());
  TlgSGraph& s = windows->lgSGraph();
  ASSERT_TRUE(s.isVisible());
  EXPECT_EQ(s.windowTitle(), QStringLiteral("lg S Graphs (lg total reactant in solution)"));
  // All of M is dissolved at pH 4: lg S = -3.
  const QStringList memo = s.memo().toPlainText().split('\n');
  EXPECT_EQ(memo.value(0), QStringLiteral(" 4.00    -3.000"));
  // The axis: from the smallest lg S - 1 to max(-20, largest) + 1.
  double lo = 0.0;
  for (int i = 1; i <= 201; ++i)
    if (session.solver.result().status[i] == SolverStatus::Converged) lo = std::min(lo, s.lgS()[i]);
  EXPECT_EQ(axis(s.chart(), Qt::Vertical)->min(), lo - 1.0);
  // The largest lg S is -3 at pH 4, so the maximum is max(-20, -3) + 1 = -2.
  EXPECT_NEAR(axis(s.chart(), Qt::Vertical)->max(), -2.0, 1e-6);
  s.Exit1Click();
  EXPECT_TRUE(lg.isVisible());
}

// ---- the ways between the windows ----

TEST_F(ResultWindows, MenusLeadFromWindowToWindow) {
  calculate(kCopperGlycine);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  g.NumericalValuesMenuClick();
  EXPECT_TRUE(windows->calculData().isVisible());
  // Opening the lg graphs hides the percentage window. The lg window's Exit1 brings it back.
  g.LgGraphsMenuClick();
  EXPECT_FALSE(g.isVisible());
  EXPECT_TRUE(windows->lgGraphs().isVisible());
  windows->lgGraphs().NumericalValuesMenuClick();
  EXPECT_TRUE(windows->calculLgData().isVisible());
  windows->lgGraphs().Exit1Click();
  EXPECT_TRUE(g.isVisible());
  g.EditBetasMenuClick();
  g.PieLegendMenuClick();
  // Closing also hides the edit panel and the pie legend, and asks for the main window once.
  g.close();
  EXPECT_FALSE(g.isVisible());
  EXPECT_FALSE(g.changeK().isVisible());
  EXPECT_FALSE(g.pieChart().legend()->isVisible());
  EXPECT_EQ(mainWindowShown, 1);

  // In the total-concentration mode there are no lg graphs and no editing.
  session.settings.mode = CalculationMode::TotalConcentration;
  session.settings.variedReactant = 1;
  // 0 to 10 mmol/l over 201 points: 10 / 200 = 0.05. variedReactant 1 is copper, which is why the
  // axis names Cu.
  session.settings.dx = 10.0 / 200;
  ASSERT_EQ(session.calculate(), "");
  windows->showPercentageGraph();
  EXPECT_EQ(axis(g.chart(), Qt::Horizontal)->titleText(), QStringLiteral("Cu in mMol dm-3"));
  EXPECT_FALSE(g.findChild<QAction*>("LgGraphsMenu")->isEnabled());
  EXPECT_FALSE(g.findChild<QAction*>("EditBetasMenu")->isEnabled());
}

TEST_F(ResultWindows, TheCoordinatePanelFollowsTheMouse) {
  calculate(kAcid);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  QApplication::processEvents();
  QChart& chart = g.chart();
  // The data point (7, 50) is mapped from chart position to scene and then to a viewport pixel, so
  // the mouse lands on the free-ligand curve.
  const QPointF onCurve = chart.mapToPosition(QPointF(7.0, 50.0), line(chart, "Free L"));
  const QPoint at = g.chartView().mapFromScene(chart.mapToScene(onCurve));
  QTest::mouseMove(g.chartView().viewport(), at);
  ASSERT_TRUE(g.coordPanel().isVisible());
  // The cursor stands on a whole pixel, near the point.
  const QString x = g.coordPanel().xText(), y = g.coordPanel().yText();
  ASSERT_TRUE(x.startsWith("pH ") && y.endsWith('%')) << x.toStdString() << " " << y.toStdString();
  // The tolerances allow for the cursor being rounded to a whole pixel.
  EXPECT_NEAR(x.mid(3).toDouble(), 7.0, 0.03);
  EXPECT_NEAR(y.chopped(1).toDouble(), 50.0, 0.5);
  EXPECT_EQ(x.mid(3).size(), 4) << "two decimals";
  EXPECT_TRUE(g.coordPanel().overPoint());
  // 40 pixels below the curve the panel is still shown, but it no longer reports being over a
  // point.
  QTest::mouseMove(g.chartView().viewport(), at + QPoint(0, 40));
  EXPECT_FALSE(g.coordPanel().overPoint());
  // Over the pie the panel hides.
  QTest::mouseMove(g.pieView().viewport(), QPoint(5, 5));
  EXPECT_FALSE(g.coordPanel().isVisible());
}

// ---- exports, printing, clipboard ----

TEST_F(ResultWindows, GraphsAndTablesExportAsPngSvgPdfAndCsv) {
  ASSERT_TRUE(folder.isValid());
  calculate(kCopperGlycine);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  // An empty QString means the export succeeded. Only the PNG export is given an explicit size.
  ASSERT_EQ(g.exportGraph(file("p.png"), QSize(640, 480)), QString());
  const QImage png(file("p.png"));
  EXPECT_EQ(png.size(), QSize(640, 480));
  // Some of the first curve's red is on the picture.
  bool red = false;
  // Scans the picture for the exact colour (220, 0, 0).
  for (int y = 0; y < png.height() && !red; ++y)
    for (int x = 0; x < png.width() && !red; ++x) red = png.pixelColor(x, y) == QColor(220, 0, 0);
  EXPECT_TRUE(red);

  ASSERT_EQ(g.exportGraph(file("p.svg")), QString());
  QSvgRenderer svg(file("p.svg"));
  EXPECT_TRUE(svg.isValid());
  ASSERT_EQ(g.exportGraph(file("p.pdf")), QString());
  QFile pdf(file("p.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  // An ending with no supported format returns a message. So does a folder that does not exist.
  EXPECT_FALSE(g.exportGraph(file("p.gif")).isEmpty());
  EXPECT_EQ(g.exportGraph(folder.filePath("none/p.png")),
            QStringLiteral("Cannot create file ") + folder.filePath("none/p.png"));

  // The CSV through the menus, the name completed with its ending.
  struct Case {
    QWidget* window;
    const char* file;
    const char* header;
  } cases[] = {
      {&g, "percent", "pH,Cu,glycine,hydrogen,AB,AB2,BH,BH2,AH-1,status"},
      {&windows->calculAcData(), "actual", "pH,Cu,glycine,hydrogen,AB,AB2,BH,BH2,AH-1,status"},
      {&windows->lgGraphs(), "lg", "pH,Cu,glycine,hydrogen,AB,AB2,BH,BH2,AH-1,status"},
  };
  for (const Case& c : cases) {
    chosenFile = file(c.file);
    // The chosen name has no ending: the export appends ".csv".
    c.window->findChild<QAction*>("ExportCsv")->trigger();
    QFile csv(chosenFile + ".csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << c.file;
    const QList<QByteArray> rows = csv.readAll().split('\n');
    // The rows end in \r\n, so splitting on '\n' leaves the '\r' at the end of each row.
    EXPECT_EQ(rows.value(0), QByteArray(c.header) + "\r");
    EXPECT_TRUE(rows.value(1).startsWith("2,")) << c.file;
    // 203 = the header, 201 rows, and the empty piece after the last line break.
    EXPECT_EQ(rows.size(), 203) << "201 rows, the header and the empty end";
  }
  EXPECT_EQ(asked.back(), QStringLiteral("Comma-separated values (*.csv)"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ResultWindows, PrintingPlacesTheGraphOnThePage) {
  calculate(kAcid);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  // Printing goes to this PDF file, with no printer involved.
  windows->environment().printToFile = file("printed.pdf");
  g.PrinterMenuClick();
  ASSERT_TRUE(g.printPanel().isVisible());
  // Print stays disabled until a rectangle has been dragged out on the page.
  EXPECT_FALSE(g.printGraphsButton().isEnabled());
  PageImage& page = g.pageImage();
  QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(10, 20));
  QTest::mouseMove(&page, QPoint(80, 90));
  QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(140, 110));
  EXPECT_TRUE(page.placed());
  EXPECT_EQ(page.rectangle(), QRect(QPoint(10, 20), QPoint(140, 110)));
  ASSERT_TRUE(g.printGraphsButton().isEnabled());
  // A second press does not move a placed rectangle.
  QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(page.rectangle().topLeft(), QPoint(10, 20));
  // Printing closes the panel and writes the file.
  QTest::mouseClick(&g.printGraphsButton(), Qt::LeftButton);
  EXPECT_FALSE(g.printPanel().isVisible());
  QFile pdf(file("printed.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ResultWindows, CopyingPutsAPictureOnTheClipboard) {
  calculate(kAcid);
  windows->showPercentageGraph();
  TNewGraphs& g = windows->newGraphs();
  // By default the copy is an SVG, put on the clipboard as image/svg+xml.
  g.ClipboardMenuClick();
  ASSERT_TRUE(g.clipPanel().isVisible());
  g.ClipCopyBtnClick();
  EXPECT_FALSE(g.clipPanel().isVisible());
  const QMimeData* meta = QApplication::clipboard()->mimeData();
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(meta->hasFormat("image/svg+xml"));
  EXPECT_TRUE(meta->data("image/svg+xml").contains("<svg"));

  g.ClipboardMenuClick();
  // A bitmap of the pie instead: a 400 × 300 image, with no SVG format on the clipboard.
  g.asBitmap().setChecked(true);
  g.findChild<QRadioButton*>("SelectPie")->setChecked(true);
  g.ClipCopyBtnClick();
  const QImage picture = QApplication::clipboard()->image();
  EXPECT_EQ(picture.size(), QSize(400, 300)) << "the pie";
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
}

}  // namespace
