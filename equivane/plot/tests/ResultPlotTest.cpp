// The result graphs drawn without a window, as "orvale speciate --plot" draws them.
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "equivane/SpecSubs.h"
#include "equivane/plot/ResultPlot.h"

namespace {

using namespace equivane;
using namespace equivane::plot;

// Loads a problem from spc text and runs a sweep of 201 points from 4.0 in steps of 0.05, so x
// runs from 4.00 to 14.00. EXPECT lets a failing step be recorded while the constructor carries
// on.
struct Sweep {
  SpeciationProblem problem;
  SweepSettings settings;
  std::unique_ptr<EquilibriumSolver> solver = std::make_unique<EquilibriumSolver>();
  explicit Sweep(const char* spc) {
    EXPECT_TRUE(readSpcText(problem, spc).ok);
    EXPECT_EQ(establishValues(problem), "");
    buildFormulas(problem);
    settings.x0 = 4.0;
    settings.dx = 0.05;
    settings.points = 201;
    EXPECT_TRUE(solver->runSweep(problem, settings));
  }
  // Builds a new GraphSource from the sweep's members on each call.
  GraphSource source() const { return {problem, settings, *solver, 1}; }
};

// An amphoteric hydroxide: solids for lg S, and two points that do not converge.
constexpr const char* kAmphoteric = "amphoteric\n2\nM\n1.0\n2\n-30.0, 1, -3\n-36.0, 1, -4\n1\n11.0, 1, -2\n";

// The same call writes each format, chosen by the path's suffix, and the three files are
// overwritten for each kind. A PNG takes the size passed in, while an SVG drawn without a size has
// an 800 x 600 view box.
TEST(ResultPlot, EveryKindDrawsToPngSvgAndPdf) {
  QTemporaryDir folder;
  const Sweep s(kAmphoteric);
  for (GraphKind kind : {GraphKind::Percent, GraphKind::Lg, GraphKind::LgS}) {
    // The kind is cast to int so a failure message shows which kind failed.
    SCOPED_TRACE(static_cast<int>(kind));
    const QString png = folder.filePath("g.png"), svg = folder.filePath("g.svg"), pdf = folder.filePath("g.pdf");
    ASSERT_EQ(drawResultPlot(s.source(), kind, png, QSize(500, 400)), QString());
    EXPECT_EQ(QImage(png).size(), QSize(500, 400));
    ASSERT_EQ(drawResultPlot(s.source(), kind, svg), QString());
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 600));
    ASSERT_EQ(drawResultPlot(s.source(), kind, pdf), QString());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
  }
  // A solver that has never run has no results. The error text comes back and no file is written.
  EquilibriumSolver none;
  const GraphSource empty{s.problem, s.settings, none, 1};
  EXPECT_EQ(drawResultPlot(empty, GraphKind::Percent, folder.filePath("e.png")),
            QStringLiteral("No calculated results to draw"));
  EXPECT_FALSE(QFile::exists(folder.filePath("e.png")));
}

TEST(ResultPlot, AGraphBreaksItsCurvesAtFailedPointsAndKeepsOneLegendEntry) {
  const Sweep s(kAmphoteric);
  auto table = std::make_unique<DerivedTable>();
  percentTable(s.source(), *table);
  const Graph g = percentGraph(s.source(), *table);
  ASSERT_EQ(g.curves.size(), 4u);
  EXPECT_EQ(g.curves[0].title, QStringLiteral("Free M"));
  ASSERT_EQ(g.curves[0].segments.size(), 3u);
  // (6.95 - 4.00) / 0.05 + 1 = 60 points before the failure at pH 7.00.
  EXPECT_EQ(g.curves[0].segments[0].size(), 60);  // pH 4.00 .. 6.95
  EXPECT_NEAR(g.curves[0].segments[1].front().x(), 7.05, 1e-12);
  // Two failed points split each curve into 3 pieces and give 2 crosses.
  EXPECT_EQ(g.failedMarks.size(), 2);

  QChart chart;
  showGraph(chart, g, ChartLook{Qt::white, true, false});
  // 4 curves times 3 segments gives 12 line series, plus one series for the crosses.
  EXPECT_EQ(chart.series().size(), 4 * 3 + 1) << "every curve in three pieces, and the crosses";
  // Drawn again with the same pieces, the series are kept.
  const auto before = chart.series();
  showGraph(chart, g, ChartLook{});
  EXPECT_EQ(chart.series(), before);
}

TEST(ResultPlot, ThreeDGivesEveryCurveARibbonAndThePieAThickness) {
  const Sweep s(kAmphoteric);
  auto table = std::make_unique<DerivedTable>();
  percentTable(s.source(), *table);
  const Graph g = percentGraph(s.source(), *table);
  const auto count = [](QChart& chart, QAbstractSeries::SeriesType type) {
    int n = 0;
    // Adds 1 for each series of the given type, since a bool counts as 0 or 1.
    for (QAbstractSeries* series : chart.series()) n += series->type() == type;
    return n;
  };
  QChart chart;
  showGraph(chart, g, ChartLook{Qt::white, true, true});
  // 4 curves in 3 pieces: a ribbon behind each piece, the lines over them.
  ASSERT_EQ(count(chart, QAbstractSeries::SeriesTypeArea), 12);
  EXPECT_EQ(count(chart, QAbstractSeries::SeriesTypeLine), 12);
  for (int i = 0; i < 12; ++i) {
    auto* ribbon = qobject_cast<QAreaSeries*>(chart.series()[i]);
    ASSERT_NE(ribbon, nullptr) << i;
    auto* curve = static_cast<QLineSeries*>(chart.series()[12 + i]);
    // Its edges: the curve, and the curve moved back (right and up) by a
    // hundredth of the pH range (0.1) and a fortieth of 0-100 % (2.5).
    ASSERT_EQ(ribbon->lowerSeries()->points(), curve->points()) << i;
    ASSERT_EQ(ribbon->upperSeries()->count(), curve->count()) << i;
    const QPointF moved = ribbon->upperSeries()->at(0) - curve->at(0);
    // The pH range 4 to 14 is 10, so a hundredth of it is 0.1; a fortieth of 100 % is 2.5.
    EXPECT_NEAR(moved.x(), 0.1, 1e-9) << i;
    EXPECT_NEAR(moved.y(), 2.5, 1e-9) << i;
    EXPECT_GT(ribbon->brush().color().lightness(), curve->pen().color().lightness()) << "a shaded face";
    for (QLegendMarker* m : chart.legend()->markers(ribbon)) EXPECT_FALSE(m->isVisible()) << i;
  }
  // Without depth the ribbons go.
  showGraph(chart, g, ChartLook{Qt::white, true, false});
  EXPECT_EQ(count(chart, QAbstractSeries::SeriesTypeArea), 0);
  EXPECT_EQ(count(chart, QAbstractSeries::SeriesTypeLine), 12);

  // The pie: with depth darker copies of it lie lower down, under it (added
  // before it), with no labels and no legend entries.
  QChart pieChart;
  showPie(pieChart, s.source(), *table, 1, ChartLook{Qt::white, true, true});
  const QList<QAbstractSeries*> pies = pieChart.series();
  ASSERT_GT(pies.size(), 2);
  // The top pie is the series added last.
  auto* pie = qobject_cast<QPieSeries*>(pies.back());
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->count(), 4);
  double below = pie->verticalPosition();
  // Walks the layers from the one just under the top pie down to the first series added.
  for (qsizetype k = pies.size() - 2; k >= 0; --k) {
    auto* layer = qobject_cast<QPieSeries*>(pies[k]);
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(layer->verticalPosition(), below) << "each layer lower than the one over it";
    below = layer->verticalPosition();
    ASSERT_EQ(layer->count(), pie->count());
    for (int item = 0; item < pie->count(); ++item) {
      EXPECT_EQ(layer->slices()[item]->value(), pie->slices()[item]->value());
      EXPECT_LT(layer->slices()[item]->color().lightness(), pie->slices()[item]->color().lightness());
      EXPECT_FALSE(layer->slices()[item]->isLabelVisible());
    }
    for (QLegendMarker* m : pieChart.legend()->markers(layer)) EXPECT_FALSE(m->isVisible());
  }
  showPie(pieChart, s.source(), *table, 1, ChartLook{Qt::white, true, false});
  ASSERT_EQ(pieChart.series().size(), 1);
  EXPECT_EQ(pieChart.series()[0], pie);
  // Without depth, the layers are removed and the same pie object moves back to the vertical
  // centre.
  EXPECT_DOUBLE_EQ(pie->verticalPosition(), 0.5);
}

TEST(ResultPlot, StandardDeviationsDrawABandAroundEachPercentageCurve) {
  // A monoprotic acid, lg K 7.0 with a standard deviation of 0.1.
  Sweep plain("acid\n2\nL\n1.0\n1\n7.0, 1, 1\n0\n");
  // The table is built on the heap and passed out as a copy for the temporary argument.
  EXPECT_TRUE(percentGraph(plain.source(),
                           [&] {
                             auto t = std::make_unique<DerivedTable>();
                             percentTable(plain.source(), *t);
                             return *t;
                           }())
                  .bands.empty());
  EXPECT_EQ(percentGraph(plain.source(),
                         [&] {
                           auto t = std::make_unique<DerivedTable>();
                           percentTable(plain.source(), *t);
                           return *t;
                         }())
                .yTitle,
            QStringLiteral("% of L"));

  SpeciationProblem problem = plain.problem;
  // Only the copy gets the standard deviation; a fresh solver sweeps it over the same settings.
  problem.constants[1].sigma = 0.1;
  auto solver = std::make_unique<EquilibriumSolver>();
  ASSERT_TRUE(solver->runSweep(problem, plain.settings));
  const GraphSource source{problem, plain.settings, *solver, 1};
  auto table = std::make_unique<DerivedTable>();
  percentTable(source, *table);
  const Graph g = percentGraph(source, *table);
  ASSERT_EQ(g.bands.size(), g.curves.size());
  // What the bands are is said where they are drawn.
  EXPECT_EQ(g.yTitle, QStringLiteral("% of L (shaded: \u00b1 1 sd)"));
  // At pH = pK the band is widest: 50 % plus and minus ln 10 * 0.1 * 25 %.
  const Band& species = g.bands[1];
  double widest = 0.0, widestX = 0.0;
  for (qsizetype i = 0; i < species.upper.size(); ++i) {
    // Every band point lies within 0..100 with its lower edge at or below its upper edge, and the
    // loop records where the band is widest.
    EXPECT_LE(species.lower[i].y(), species.upper[i].y());
    EXPECT_GE(species.lower[i].y(), 0.0);
    EXPECT_LE(species.upper[i].y(), 100.0);
    if (species.upper[i].y() - species.lower[i].y() > widest) {
      widest = species.upper[i].y() - species.lower[i].y();
      widestX = species.upper[i].x();
    }
  }
  // The widest point is allowed to fall a little more than one step of 0.05 from pH 7.0.
  EXPECT_NEAR(widestX, 7.0, 0.06);
  // The fraction is a = 1/(1 + 10^(pK - pH)), and da/dlg K = ln 10 · a(1 - a), which is ln 10 ·
  // 0.25 at a = 0.5. In percent that is 25 ln 10 per unit lg K, so an sd of 0.1 gives about 5.76 %
  // on each side.
  EXPECT_NEAR(widest / 2, std::log(10.0) * 0.1 * 25.0, 0.1);

  // The bands lie beneath the curves and stay out of the legend.
  QChart chart;
  // Members not named in the designated initializer take their defaults. Only the first band's
  // legend markers are checked here.
  showGraph(chart, g, ChartLook{.legend = true});
  ASSERT_EQ(chart.series().size(), static_cast<qsizetype>(g.bands.size() + g.curves.size()));
  EXPECT_EQ(chart.series().front()->type(), QAbstractSeries::SeriesTypeArea);
  for (QLegendMarker* m : chart.legend()->markers(chart.series().front())) EXPECT_FALSE(m->isVisible());
}

}  // namespace
