// The result graphs of the speciation program without a window: what the
// percentage, lg and lg S curves and the pie hold (series, colours, axes),
// how they are put on a chart, and how a chart is drawn on a painter and
// written to PNG, SVG or PDF. The graph windows and "orvale speciate --plot"
// both draw through here. Charts are QGraphicsWidgets: drawing one needs a
// QApplication, but no window.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "equivane/DiagramKinds.h"
#include "equivane/SpecSubs.h"

class QChart;
class QPainter;

namespace equivane::plot {

// The graphs are the engine's diagram kinds (DiagramKinds.h), listed once;
// TitrationCurve: the pH against the volume of titrant, of a titration.
using GraphKind = DiagramKind;

// ---- colours ----

// The sixteen colours curves and slices take in turn; white is the last.
QColor paletteColour(int index);
// Percentage curves: series 16 and later take the colour of the series 15
// places before.
QColor percentSeriesColour(int series);
// Lg curves: colours repeat after 16 series, and white becomes aqua.
QColor lgSeriesColour(int series);
// Pie slices: successive palette colours, white skipped, and after the 14th
// slice the palette starts again.
QColor pieSliceColour(int slice);

// ---- what a graph holds ----

// What the graphs read: the problem and settings of the last sweep, its
// solver (result and derived tables) and the reference reactant (1..n-1).
struct GraphSource {
  const SpeciationProblem& problem;
  const SweepSettings& settings;
  const EquilibriumSolver& solver;
  int reference = 1;
};

// One curve. A point that did not converge is not drawn: the curve breaks
// there, so it may come in several segments.
struct Curve {
  QString title;
  QColor colour;
  std::vector<QList<QPointF>> segments;
};

// The standard deviation around a curve: the area between two lines, one
// per segment of the curve.
struct Band {
  QColor colour;
  QList<QPointF> upper, lower;
};

struct Graph {
  QString title, xTitle, yTitle;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 100;
  int yTicks = 0;  // tick count of the left axis; 0: a step of 1, 2 or 5 times a power of ten
  std::vector<Curve> curves;
  std::vector<Band> bands;  // drawn beneath the curves, without a legend entry
  // Where the points that did not converge are marked (a cross each, near
  // the bottom of the plot), and what the window says about them ("" when
  // every point converged).
  QList<QPointF> failedMarks;
  QString failedText;
};

// The items of the percentage and lg graphs' selection lists: 0 the
// reference reactant, 1..nSpec the species, then the solids in use.
using Selection = std::vector<int>;  // empty: all curves
// An item's title: "Free " + the reference's name, a species' or a solid's formula.
QString itemTitle(const GraphSource& source, int item);

// The percent table of the graphs: the solver's, rebuilt.
void percentTable(const GraphSource& source, DerivedTable& table);
// The lg table of the graphs: lg values with -99 for every concentration
// that is not positive, and lg S in the extra column when solids are in use.
void lgTable(const GraphSource& source, DerivedTable& table);

// The percentage curves: "Free " + reference name over all points in the
// full view, then one curve per species and solid from the second point on;
// a selection draws only its items, each from the second point. When the
// constants carry standard deviations, each curve has a band of plus and
// minus the standard deviation of its percentage (within 0 and 100).
Graph percentGraph(const GraphSource& source, const DerivedTable& percent, const Selection& selection = {});
// The lg curves likewise, from the lg table, with "lg S" last when solids
// are in use and the full view is drawn.
Graph lgGraph(const GraphSource& source, const DerivedTable& lg, const Selection& selection = {});
// The lg S curve; the left axis runs from min - 1 to max + 1 (the minimum
// starting from 0, the maximum from -20).
Graph lgSGraph(const GraphSource& source, const std::array<double, kMaxPoints + 1>& lgS);
// The titration curve: the pH against the volume of titrant (mL), the left
// axis over whole pH units around it.
Graph titrationGraph(const GraphSource& source);

// Which species and solids exceed 1 % at some point that converged (items
// numbered as in Selection; the reference is item 0 and never listed).
std::vector<int> significantItems(const GraphSource& source, const DerivedTable& percent);

// The "Did not converge" text of a result; "" when every point converged.
QString failedPointsText(const ResultTable& result);

// ---- charts ----

struct ChartLook {
  QColor background = Qt::white;
  bool legend = false;
  // Depth: each curve drawn over a shaded ribbon to the back right, the pie
  // over darker layers that give it a thickness (and a drop shadow).
  bool show3D = false;
};

// Puts the graph on the chart: title, the two value axes, one line series
// per curve segment (the legend names each curve once) and a scatter series
// of crosses "did not converge" when points failed. The chart's series are
// reused when their number is unchanged, so a redraw after a live edit only
// replaces points.
void showGraph(QChart& chart, const Graph& graph, const ChartLook& look);
// The pie of row `row` of the percent table: "Free " + reference name, then
// one slice per species and solid, labelled with their percentages. A point
// that did not converge gets no pie, and the chart's title says why
// (pieRefusalText).
void showPie(QChart& chart, const GraphSource& source, const DerivedTable& percent, int row, const ChartLook& look);
QString pieRefusalText(SolverStatus status);

// Draws the chart into `target` (the chart need not be in a view). With a
// layout size the chart is first laid out at that size (96-dpi pixels) and
// then scaled into the target, so that a printer page or a picture gets the
// proportions of the screen.
void renderChart(QChart& chart, QPainter& painter, const QRectF& target, QSizeF layoutSize = {});
// Writes the chart at `size` (96-dpi pixels) to a .png, .svg or .pdf file, as
// the name ends. Returns "" or the message.
[[nodiscard]] QString exportChart(QChart& chart, const QString& path, QSize size);
// Writes what `paint` draws into a target of `size` (96-dpi pixels, white
// behind a .png) to a .png, .svg or .pdf file, as the name ends, with the
// title in the .svg's and the .pdf's own title. Returns "" or the message.
[[nodiscard]] QString writePicture(const QString& path, QSize size, const QString& title,
                                   const std::function<void(QPainter&, const QRectF&)>& paint);

// For tools without windows: builds the full-view chart of the kind from the
// last sweep and writes it as exportChart does. Returns "" or the message.
[[nodiscard]] QString drawResultPlot(const GraphSource& source, GraphKind kind, const QString& path,
                                     QSize size = QSize(800, 600));

}  // namespace equivane::plot
