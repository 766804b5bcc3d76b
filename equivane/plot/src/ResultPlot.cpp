/*
 * Turns a solver's per-point results into plot-ready Graph values and then maps a Graph, or one
 * point's percentages, onto a Qt Charts QChart. The Graph values hold curves split into segments
 * at points that did not converge, deviation bands, failure marks and axis ranges. The table
 * functions fill a DerivedTable from the solver. The graph builders read that table together with
 * the solver's ResultTable, whose rows run 1..points and whose columns hold reactants, then
 * species, then solid phases. showGraph and showPie style the chart and reuse its existing series
 * when the layout has not changed. writePicture renders into memory as PNG, SVG or PDF and only
 * then hands the bytes to textkit::replaceFile; drawResultPlot chains all of these steps for an
 * export without a window.
 */
#include "equivane/plot/ResultPlot.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QAreaSeries>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "equivane/ResultCsv.h"
#include "equivane/ResultText.h"
#include "textkit/ReplacementFile.h"

namespace equivane::plot {

namespace {

// lgTable writes this into every cell whose concentration is zero, negative or NaN.
constexpr double kMissing = -99.0;  // the lg of a concentration that is not positive

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Item 0 is the free reference reactant, items 1..nSpec are the species and the rest are the solid
// phases in use. For example, nSpec 5 and nSPuse 2 give 8 items, numbered 0..7.
int itemCount(const ResultTable& r) { return 1 + r.nSpec + r.nSPuse; }

// The derived-table column of a selection item.
int itemColumn(const GraphSource& source, int item) {
  // Reactants fill columns 1..n, so item 0 reads the reference reactant's own column and item k
  // reads column n+k. With n = 3, item 2 (a species) reads column 5 and item nSpec+1 (the first
  // solid) reads column n+nSpec+1, matching lgTable's layout.
  const ResultTable& r = source.solver.result();
  return item == 0 ? source.reference : r.n + item;
}

std::vector<int> itemsToDraw(const GraphSource& source, const Selection& selection) {
  // An empty selection means every item from 0 to itemCount-1; a non-empty selection is returned
  // unchanged, in the caller's order.
  if (!selection.empty()) return selection;
  std::vector<int> all(static_cast<std::size_t>(itemCount(source.solver.result())));
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

// A curve over rows first..P of one table column, broken at every point that
// did not converge and at every value that is not finite.
Curve columnCurve(const ResultTable& r, const DerivedTable& table, int column, int first, QString title,
                  QColor colour) {
  // Rows before `first` are ignored. A run of bad rows never pushes an empty segment, because only
  // a non-empty segment is closed.
  Curve c{std::move(title), colour, {}};
  QList<QPointF> segment;
  for (int i = first; i <= r.points; ++i) {
    const double y = table.value[i][column];
    if (r.status[i] != SolverStatus::Converged || !std::isfinite(y)) {
      if (!segment.isEmpty()) c.segments.push_back(std::move(segment));
      segment = {};
      continue;
    }
    segment.append(QPointF(r.x[i], y));
  }
  if (!segment.isEmpty()) c.segments.push_back(std::move(segment));
  return c;
}

// The band of plus and minus the standard deviation around a percentage
// curve, broken where the curve is or the deviation is not finite.
void addBands(Graph& g, const ResultTable& r, const DerivedTable& table, const PercentDeviations& sd, int column,
              int first, QColor colour) {
  // An alpha of 60 out of 255 lets the curves and gridlines show through the shading.
  colour.setAlpha(60);
  Band band{colour, {}, {}};
  // Pushes a copy of the open band, then empties both point lists and keeps the colour, so the
  // next run of good rows starts a separate polygon.
  const auto close = [&] {
    if (!band.upper.isEmpty()) g.bands.push_back(band);
    band.upper.clear();
    band.lower.clear();
  };
  for (int i = first; i <= r.points; ++i) {
    const double y = table.value[i][column], d = sd.sd[i][column];
    if (r.status[i] != SolverStatus::Converged || !std::isfinite(y) || !std::isfinite(d)) {
      close();
      continue;
    }
    // The band is clipped to the 0..100 percent axis; for example, y 97 with d 5 gives an upper
    // edge of 100 and a lower edge of 92.
    band.upper.append(QPointF(r.x[i], std::min(100.0, y + d)));
    band.lower.append(QPointF(r.x[i], std::max(0.0, y - d)));
  }
  close();
}

// A step of 1, 2 or 5 times a power of ten near range / parts.
double niceStep(double range, int parts) {
  // A zero, negative, NaN or infinite range yields a step of 1. For example, range 37 with 8 parts
  // gives raw 4.625, power 1 and f 4.625, so the step is 5; range 0.3 gives raw 0.0375, power 0.01
  // and f 3.75, so the step is 0.05.
  if (!(range > 0) || !std::isfinite(range)) return 1.0;
  const double raw = range / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / power;
  return (f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0) * power;
}

void frame(Graph& g, const GraphSource& source) {
  const ResultTable& r = source.solver.result();
  g.title = qs(source.problem.title);
  g.xTitle = qs(xAxisTitle(source.problem, source.settings));
  // The x range runs from the first row to the last, and rows are 1-based. With one point, xMax
  // becomes xMin+1 so that the axis has a width; with no points, the range is 0..1.
  g.xMin = r.points > 0 ? r.x[1] : 0.0;
  g.xMax = r.points > 1 ? r.x[r.points] : g.xMin + 1.0;
  g.failedText = failedPointsText(r);
}

void markFailures(Graph& g, const ResultTable& r) {
  // The marks sit 3% above the bottom of the y range, so this must run after yMin and yMax are
  // final, which is why lgGraph calls fitY first.
  const double y = g.yMin + 0.03 * (g.yMax - g.yMin);
  for (int i = 1; i <= r.points; ++i)
    if (r.status[i] != SolverStatus::Converged) g.failedMarks.append(QPointF(r.x[i], y));
}

// The y range of the curves, widened to whole steps.
void fitY(Graph& g) {
  double lo = INFINITY, hi = -INFINITY;
  for (const Curve& c : g.curves)
    for (const auto& segment : c.segments)
      for (const QPointF& p : segment) {
        lo = std::min(lo, p.y());
        hi = std::max(hi, p.y());
      }
  // With no points, lo and hi start as infinities; both become 0 and are then widened to -1..1 by
  // the next check.
  if (!std::isfinite(lo)) lo = hi = 0.0;
  if (hi - lo < 1e-9) {
    lo -= 1.0;
    hi += 1.0;
  }
  // For example, a curve from -7.3 to -2.1 spans 5.2, giving niceStep(5.2, 8) = 1, so the axis
  // runs from -8 to -2.
  const double step = niceStep(hi - lo, 8);
  g.yMin = std::floor(lo / step) * step;
  g.yMax = std::ceil(hi / step) * step;
}

QImage crossImage() {
  // This draws a 10x10 transparent tile with a black diagonal cross; showGraph uses it as the
  // brush of the scatter that marks failed points.
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(QPointF(1.5, 1.5), QPointF(8.5, 8.5));
  p.drawLine(QPointF(1.5, 8.5), QPointF(8.5, 1.5));
  return image;
}

// A lightness below 110 (on Qt's 0..255 scale) is treated as dark, and callers then switch text to
// white.
bool dark(const QColor& c) { return c.lightness() < 110; }

QValueAxis* valueAxis(QChart& chart, Qt::Orientation orientation, Qt::Alignment alignment) {
  // Reusing the first value axis already on the chart keeps repeated showGraph calls from stacking
  // new axes; a new axis is added to the chart only when none exists.
  for (QAbstractAxis* a : chart.axes(orientation))
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v;
  auto* axis = new QValueAxis;
  chart.addAxis(axis, alignment);
  return axis;
}

void styleAxis(QValueAxis& axis, const QString& title, double lo, double hi, double step, const QColor& text) {
  axis.setTitleText(title);
  axis.setRange(lo, hi);
  // Dynamic ticks anchored at 0 fall on whole multiples of the step; the label precision follows
  // the step, so a step of 0.05 gets two decimals and a step of 5 gets none.
  axis.setTickType(QValueAxis::TicksDynamic);
  axis.setTickAnchor(0.0);
  axis.setTickInterval(step);
  axis.setLabelFormat(step >= 1.0   ? QStringLiteral("%.0f")
                      : step >= 0.1 ? QStringLiteral("%.1f")
                                    : QStringLiteral("%.2f"));
  axis.setLabelsBrush(text);
  axis.setTitleBrush(text);
}

// The chart's look common to curves and pie.
void applyLook(QChart& chart, const ChartLook& look) {
  chart.setBackgroundBrush(look.background);
  chart.setBackgroundPen(QPen(QColor(160, 160, 160)));
  // With show3D, the whole chart also gets Qt's drop shadow, besides the ribbons and pie layers
  // added later.
  chart.setDropShadowEnabled(look.show3D);
  const QColor text = dark(look.background) ? Qt::white : Qt::black;
  chart.setTitleBrush(text);
  chart.legend()->setLabelColor(text);
  chart.legend()->setVisible(look.legend);
  chart.legend()->setAlignment(Qt::AlignRight);
}

// "Show 3D": every curve gets a ribbon towards the back right, its points
// moved by these parts of the axes' ranges; the pie gets a thickness of
// darker copies below it, each this part of the chart's height lower.
constexpr double kDepthX = 0.01, kDepthY = 0.025;
constexpr int kPieLayers = 8;
constexpr double kPieLayerStep = 0.007;
// This name marks the pie's thickness layers, so that showPie can tell them from the pie itself on
// later calls.
const QString kDepthName = QStringLiteral("depth");

// The face of a curve's ribbon: its colour mixed half and half with the
// background, and a little transparent, so that a ribbon in front does not
// blot out a curve behind it.
QColor ribbonColour(const QColor& curve, const QColor& background) {
  // For example, red (220,0,0) on white gives (237,127,127) with alpha 190; the integer halves
  // round down.
  return QColor((curve.red() + background.red()) / 2, (curve.green() + background.green()) / 2,
                (curve.blue() + background.blue()) / 2, 190);
}

// Keeps the legend to what the reader is to see: the markers of `series` hidden.
void hideFromLegend(QChart& chart, QAbstractSeries* series) {
  for (QLegendMarker* m : chart.legend()->markers(series)) m->setVisible(false);
}

}  // namespace

// ---- colours ----

QColor paletteColour(int index) {
  static const QColor kPalette[16] = {
      {220, 0, 0},   {0, 140, 0},    {0, 0, 230},   {230, 130, 0},   {190, 0, 190},  {0, 130, 130},
      {0, 0, 120},   {128, 0, 0},    {110, 180, 0}, {128, 128, 0},   {100, 40, 160}, {120, 120, 120},
      {150, 80, 20}, {240, 90, 160}, {0, 0, 0},     {255, 255, 255},
  };
  // The double modulo also maps negative indexes into range; for example, -1 maps to 15.
  return kPalette[((index % 16) + 16) % 16];
}

// Taking series % 15 keeps palette entry 15 (white) out of percent curves; series 15 wraps back to
// red.
QColor percentSeriesColour(int series) { return paletteColour(series % 15); }

QColor lgSeriesColour(int series) {
  const QColor c = paletteColour(series % 16);
  // White would vanish on the default background, so it is replaced by cyan.
  return c == QColor(Qt::white) ? QColor(0, 255, 255) : c;
}

QColor pieSliceColour(int slice) {
  std::vector<QColor> usable;
  for (int i = 0; i < 16; ++i)
    if (paletteColour(i) != QColor(Qt::white)) usable.push_back(paletteColour(i));
  // `usable` holds the 15 non-white colours, but slice % 14 picks only the first 14 of them, so
  // slice 14 gets the same colour as slice 0.
  return usable[static_cast<std::size_t>(slice % 14)];
}

// ---- tables and graphs ----

QString itemTitle(const GraphSource& source, int item) {
  const ResultTable& r = source.solver.result();
  const SpeciationProblem& p = source.problem;
  // Item 0 is named after the reference reactant, items up to nSpec take the formula of their
  // constant, and later items index the solubility products from 1. For example, with nSpec 4,
  // item 6 uses solubilityProducts[2].
  if (item == 0) return QStringLiteral("Free ") + qs(p.reactants[source.reference].name);
  if (item <= r.nSpec) return qs(p.constants[item].formula);
  return qs(p.solubilityProducts[item - r.nSpec].formula);
}

void percentTable(const GraphSource& source, DerivedTable& table) {
  source.solver.derivePercent(source.reference, table);
}

void lgTable(const GraphSource& source, DerivedTable& table) {
  const ResultTable& r = source.solver.result();
  // Cells of the reactant, species and solid columns are overwritten below, after the solver fills
  // the table.
  source.solver.deriveLg(table);
  // Decided on the concentrations themselves, so that a real lg of 1 is not
  // taken for the placeholder.
  for (int i = 1; i <= r.points; ++i) {
    auto& row = table.value[i];
    for (int k = 1; k <= r.n; ++k)
      if (!(r.free[i][k] > 0.0)) row[k] = kMissing;
    for (int j = 1; j <= r.nSpec; ++j)
      if (!(r.species[i][j] > 0.0)) row[r.n + j] = kMissing;
    for (int s = 1; s <= r.nSPuse; ++s)
      if (!(r.solid[i][s] > 0.0)) row[r.n + r.nSpec + s] = kMissing;
  }
  // lg S gets one extra column after the solids, and only when solids are in use. For example, n
  // 3, nSpec 5 and nSPuse 2 put lg S in column 11, and table.columns becomes 11.
  if (r.nSPuse > 0) {
    std::array<double, kMaxPoints + 1> lgS{};
    source.solver.computeLgS(source.reference, lgS);
    const int column = r.n + r.nSpec + r.nSPuse + 1;
    // The double values of lgS are narrowed to the table's float cells.
    for (int i = 1; i <= r.points; ++i) table.value[i][column] = static_cast<float>(lgS[i]);
    table.columns = column;
  }
}

Graph percentGraph(const GraphSource& source, const DerivedTable& percent, const Selection& selection) {
  const ResultTable& r = source.solver.result();
  Graph g;
  frame(g, source);
  // The y axis is fixed at 0..100 with 11 ticks, so showGraph divides it into steps of 10, and
  // fitY is not called.
  g.yTitle = QStringLiteral("% of ") + qs(source.problem.reactants[source.reference].name);
  g.yMin = 0.0;
  g.yMax = 100.0;
  g.yTicks = 11;
  std::unique_ptr<PercentDeviations> sd;
  // Bands are built only when the solver holds deviations; otherwise `sd` stays null and no band
  // is added.
  if (source.solver.hasDeviations()) {
    sd = std::make_unique<PercentDeviations>();
    source.solver.propagatePercentDeviations(source.reference, *sd);
  }
  for (int item : itemsToDraw(source, selection)) {
    // Row 1 is drawn only for item 0 when nothing is selected; every other curve starts at row 2.
    const int first = item == 0 && selection.empty() ? 1 : 2;
    g.curves.push_back(
        columnCurve(r, percent, itemColumn(source, item), first, itemTitle(source, item), percentSeriesColour(item)));
    if (sd) addBands(g, r, percent, *sd, itemColumn(source, item), first, percentSeriesColour(item));
  }
  // The bands have no legend entry: the axis says what they are.
  if (!g.bands.empty()) g.yTitle += QStringLiteral(" (shaded: \u00b1 1 sd)");
  // This runs after the y range is set, so the failure crosses land 3 units above 0.
  markFailures(g, r);
  return g;
}

Graph lgGraph(const GraphSource& source, const DerivedTable& lg, const Selection& selection) {
  const ResultTable& r = source.solver.result();
  Graph g;
  frame(g, source);
  g.yTitle = QStringLiteral("lg (species conc) for ") + qs(source.problem.reactants[source.reference].name);
  for (int item : itemsToDraw(source, selection)) {
    const int first = item == 0 && selection.empty() ? 1 : 2;
    g.curves.push_back(
        columnCurve(r, lg, itemColumn(source, item), first, itemTitle(source, item), lgSeriesColour(item)));
  }
  // The lg S curve reads the extra column that lgTable adds, so `lg` must have come from lgTable.
  // It takes the colour of the series after the last item.
  if (selection.empty() && r.nSPuse > 0) {
    const int series = itemCount(r);
    g.curves.push_back(
        columnCurve(r, lg, r.n + r.nSpec + r.nSPuse + 1, 2, QStringLiteral("lg S"), lgSeriesColour(series)));
  }
  fitY(g);
  markFailures(g, r);
  return g;
}

namespace {

// One curve of a value per point (broken where a point did not converge or
// the value is not finite), with the lowest and highest value drawn.
Curve pointCurve(const ResultTable& r, const std::array<double, kMaxPoints + 1>& y, QString title, double& lo,
                 double& hi) {
  // Every such curve uses palette colour 0. lo and hi change only for points that are drawn, so
  // the caller's starting values survive when none are.
  Curve c{std::move(title), paletteColour(0), {}};
  QList<QPointF> segment;
  for (int i = 1; i <= r.points; ++i) {
    if (r.status[i] != SolverStatus::Converged || !std::isfinite(y[i])) {
      if (!segment.isEmpty()) c.segments.push_back(std::move(segment));
      segment = {};
      continue;
    }
    segment.append(QPointF(r.x[i], y[i]));
    lo = std::min(lo, y[i]);
    hi = std::max(hi, y[i]);
  }
  if (!segment.isEmpty()) c.segments.push_back(std::move(segment));
  return c;
}

}  // namespace

Graph lgSGraph(const GraphSource& source, const std::array<double, kMaxPoints + 1>& lgS) {
  const ResultTable& r = source.solver.result();
  Graph g;
  frame(g, source);
  g.yTitle = QStringLiteral("lg S");
  // Starting lo at 0 keeps 0 within the range. For example, values from -5 to -3 give lo -5 and hi
  // -3, so the axis runs from -6 to -2.
  double lo = 0.0, hi = -20.0;
  g.curves.push_back(pointCurve(r, lgS, QStringLiteral("lg S"), lo, hi));
  g.yMin = lo - 1.0;
  g.yMax = hi + 1.0;
  markFailures(g, r);
  return g;
}

Graph titrationGraph(const GraphSource& source) {
  const ResultTable& r = source.solver.result();
  Graph g;
  frame(g, source);
  g.xTitle = QStringLiteral("mL of titrant");
  g.yTitle = QStringLiteral("pH");
  std::array<double, kMaxPoints + 1> pH{};
  // pH is taken from the solver for every row, converged or not; pointCurve skips the rows that
  // did not converge.
  for (int i = 1; i <= r.points; ++i) pH[i] = r.pH(i);
  double lo = INFINITY, hi = -INFINITY;
  g.curves.push_back(pointCurve(r, pH, QStringLiteral("pH"), lo, hi));
  // Whole pH units around the curve.
  g.yMin = std::isfinite(lo) ? std::floor(lo) : 0.0;
  // For example, a curve from pH 2.3 to 11.8 gets an axis from 2 to 12. The axis is at least one
  // unit wide, and with no drawn point it runs from 0 to 14.
  g.yMax = std::isfinite(hi) ? std::max(std::ceil(hi), g.yMin + 1.0) : 14.0;
  markFailures(g, r);
  return g;
}

std::vector<int> significantItems(const GraphSource& source, const DerivedTable& percent) {
  const ResultTable& r = source.solver.result();
  std::vector<int> items;
  // Item 0, the free reactant, is never listed. Each other item is added once, in ascending order,
  // as soon as one converged row exceeds 1%.
  for (int item = 1; item < itemCount(r); ++item) {
    const int column = itemColumn(source, item);
    for (int i = 1; i <= r.points; ++i)
      if (r.status[i] == SolverStatus::Converged && percent.value[i][column] > 1.0f) {
        items.push_back(item);
        break;
      }
  }
  return items;
}

QString failedPointsText(const ResultTable& r) {
  const int failed = r.failedPoints();
  // The text is empty when every point converged, and callers can test for that.
  if (failed == 0) return {};
  QString text = QStringLiteral("Did not converge at %1 of %2 points (marked x, not drawn):").arg(failed).arg(r.points);
  int listed = 0;
  for (int i = 1; i <= r.points; ++i) {
    if (r.status[i] == SolverStatus::Converged) continue;
    // At most 8 x values are listed, to two decimals; a ninth failure adds " ..." and ends the
    // list.
    if (listed == 8) {
      text += QStringLiteral(" ...");
      break;
    }
    text += (listed ? QStringLiteral(", ") : QStringLiteral(" ")) + QString::number(r.x[i], 'f', 2);
    ++listed;
  }
  return text;
}

// ---- charts ----

void showGraph(QChart& chart, const Graph& graph, const ChartLook& look) {
  // Series are kept in a fixed order: deviation bands, then depth ribbons, then one line per curve
  // segment, then one scatter for failures. They are recreated only when their count or their
  // sequence of types differs from the last call, so a redraw with the same shape only replaces
  // data.
  applyLook(chart, look);
  chart.setTitle(graph.title);
  const QColor text = dark(look.background) ? Qt::white : Qt::black;
  QValueAxis* x = valueAxis(chart, Qt::Horizontal, Qt::AlignBottom);
  QValueAxis* y = valueAxis(chart, Qt::Vertical, Qt::AlignLeft);
  styleAxis(*x, graph.xTitle, graph.xMin, graph.xMax, niceStep(graph.xMax - graph.xMin, 10), text);
  // With yTicks set, the range is divided evenly; 0..100 with 11 ticks gives steps of 10.
  const double yStep =
      graph.yTicks > 1 ? (graph.yMax - graph.yMin) / (graph.yTicks - 1) : niceStep(graph.yMax - graph.yMin, 8);
  styleAxis(*y, graph.yTitle, graph.yMin, graph.yMax, yStep, text);

  // One line series per segment; a curve without a point still gets one, so
  // that the legend lists it.
  struct Piece {
    const Curve* curve;
    const QList<QPointF>* points;
    bool first;
  };
  // This is static so that the pointer stored in a Piece stays valid for a curve with no segments.
  static const QList<QPointF> kNone;
  std::vector<Piece> pieces;
  for (const Curve& c : graph.curves) {
    if (c.segments.empty()) pieces.push_back({&c, &kNone, true});
    for (std::size_t s = 0; s < c.segments.size(); ++s) pieces.push_back({&c, &c.segments[s], s == 0});
  }
  const bool marks = !graph.failedMarks.isEmpty();
  // The bands of the standard deviations and, with depth, the ribbons come first, so that every curve is
  // drawn over them.
  const qsizetype bands = static_cast<qsizetype>(graph.bands.size());
  // Each piece gets one ribbon, including the empty piece of a curve with no points.
  const qsizetype ribbons = look.show3D ? static_cast<qsizetype>(pieces.size()) : 0;
  const qsizetype areas = bands + ribbons;
  // For example, 2 bands, 3 pieces, depth on and some failures give 5 areas and 9 series, with the
  // scatter at index 8.
  const qsizetype wanted = areas + static_cast<qsizetype>(pieces.size()) + (marks ? 1 : 0);
  const auto typeAt = [&](qsizetype i) {
    if (i < areas) return QAbstractSeries::SeriesTypeArea;
    return marks && i == wanted - 1 ? QAbstractSeries::SeriesTypeScatter : QAbstractSeries::SeriesTypeLine;
  };

  QList<QAbstractSeries*> series = chart.series();
  bool reuse = series.size() == wanted;
  // This compares the type at every index, so the same count in a different arrangement still
  // forces a rebuild.
  for (qsizetype i = 0; reuse && i < series.size(); ++i) reuse = series[i]->type() == typeAt(i);
  if (!reuse) {
    chart.removeAllSeries();
    for (qsizetype i = 0; i < wanted; ++i) {
      QAbstractSeries* s = nullptr;
      if (typeAt(i) == QAbstractSeries::SeriesTypeArea) {
        auto* ribbon = new QAreaSeries;
        // The line series are parented to their area series, so they are deleted with it.
        ribbon->setUpperSeries(new QLineSeries(ribbon));
        ribbon->setLowerSeries(new QLineSeries(ribbon));
        s = ribbon;
      } else if (typeAt(i) == QAbstractSeries::SeriesTypeScatter) {
        s = new QScatterSeries;
      } else {
        s = new QLineSeries;
      }
      chart.addSeries(s);
      s->attachAxis(x);
      s->attachAxis(y);
    }
    series = chart.series();
  }
  for (qsizetype b = 0; b < bands; ++b) {
    auto* s = static_cast<QAreaSeries*>(series[b]);
    const Band& band = graph.bands[static_cast<std::size_t>(b)];
    s->upperSeries()->replace(band.upper);
    s->lowerSeries()->replace(band.lower);
    s->setBrush(band.colour);
    s->setPen(QPen(Qt::NoPen));
    for (QLegendMarker* m : chart.legend()->markers(s)) m->setVisible(false);
  }
  // A ribbon joins a curve to its copy moved back: the polygon of the moved
  // points and the curve's own.
  const QPointF depth(kDepthX * (graph.xMax - graph.xMin), kDepthY * (graph.yMax - graph.yMin));
  for (qsizetype i = 0; i < ribbons; ++i) {
    const auto& piece = pieces[static_cast<std::size_t>(i)];
    auto* ribbon = static_cast<QAreaSeries*>(series[bands + i]);
    // The points are copied, so the curve's own points stay unshifted for the line drawn on top.
    QList<QPointF> back = *piece.points;
    for (QPointF& point : back) point += depth;
    ribbon->upperSeries()->replace(back);
    ribbon->lowerSeries()->replace(*piece.points);
    ribbon->setName(piece.curve->title);
    ribbon->setBrush(ribbonColour(piece.curve->colour, look.background));
    ribbon->setPen(QPen(piece.curve->colour.darker(130), 0.8));
    hideFromLegend(chart, ribbon);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto* s = static_cast<QLineSeries*>(series[areas + static_cast<qsizetype>(i)]);
    s->setName(pieces[i].curve->title);
    s->setPen(QPen(pieces[i].curve->colour, 2));
    s->replace(*pieces[i].points);
    // Only the first segment of a curve keeps its legend marker, so a curve broken into three
    // pieces is listed once.
    for (QLegendMarker* m : chart.legend()->markers(s)) m->setVisible(pieces[i].first);
  }
  if (marks) {
    // The failure scatter is always the last series, as typeAt places it.
    auto* s = static_cast<QScatterSeries*>(series.back());
    s->setName(QStringLiteral("did not converge"));
    s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    s->setMarkerSize(10);
    static const QImage kCross = crossImage();
    s->setBrush(kCross);
    // A transparent pen leaves only the cross image visible as the marker.
    s->setPen(QColor(Qt::transparent));
    s->replace(graph.failedMarks);
  }
}

QString pieRefusalText(SolverStatus status) {
  return QStringLiteral("No pie: the point did not\nconverge (%1)").arg(QString::fromLatin1(statusText(status)));
}

void showPie(QChart& chart, const GraphSource& source, const DerivedTable& percent, int row, const ChartLook& look) {
  // Finds the pie and its depth layers among the chart's series by name, creating what is missing.
  // It rebuilds the layers only when their count no longer matches the look, and then updates the
  // slice values in place.
  applyLook(chart, look);
  chart.setTitle({});
  QFont small = chart.legend()->font();
  small.setPixelSize(10);
  chart.legend()->setFont(small);
  // The pie itself, and with depth the layers of its thickness.
  QPieSeries* pie = nullptr;
  std::vector<QPieSeries*> layers;
  for (QAbstractSeries* s : chart.series())
    if (auto* p = qobject_cast<QPieSeries*>(s)) {
      if (p->name() == kDepthName)
        layers.push_back(p);
      else
        pie = p;
    }
  if (!pie) {
    pie = new QPieSeries;
    pie->setPieSize(0.6);
    chart.addSeries(pie);
  }
  const int wantedLayers = look.show3D ? kPieLayers : 0;
  // After the old layers are deleted, the pie is removed and added back once the new layers exist,
  // so that it is drawn last, on top.
  if (static_cast<int>(layers.size()) != wantedLayers) {
    // The layers lie under the pie: they are added first.
    for (QPieSeries* layer : layers) {
      chart.removeSeries(layer);
      delete layer;
    }
    layers.clear();
    chart.removeSeries(pie);
    for (int k = 0; k < wantedLayers; ++k) {
      auto* layer = new QPieSeries;
      layer->setName(kDepthName);
      layer->setPieSize(pie->pieSize());
      chart.addSeries(layer);
      layers.push_back(layer);
    }
    chart.addSeries(pie);
  }
  // The stack is centred where the pie stands without depth; the lowest layer
  // is added first, so that each higher one covers it.
  const double top = 0.5 - wantedLayers * kPieLayerStep / 2;
  pie->setVerticalPosition(top);
  for (int k = 0; k < wantedLayers; ++k)
    layers[static_cast<std::size_t>(k)]->setVerticalPosition(top + (wantedLayers - k) * kPieLayerStep);

  const ResultTable& r = source.solver.result();
  // A row outside 1..points empties the pie without a title; an unconverged row in range also says
  // why.
  if (row < 1 || row > r.points || r.status[row] != SolverStatus::Converged) {
    pie->clear();
    for (QPieSeries* layer : layers) layer->clear();
    // A point that did not converge holds its last iterate, no shares of a
    // whole: no pie, and why.
    if (row >= 1 && row <= r.points) chart.setTitle(pieRefusalText(r.status[row]));
    return;
  }
  // Slices are kept while their number stays (another point, a live edit):
  // making a slice costs far more than changing one.
  const int count = itemCount(r);
  if (pie->count() != count) {
    pie->clear();
    for (int item = 0; item < count; ++item) {
      QPieSlice* slice = pie->append(QString(), 0.0);
      slice->setBorderColor(Qt::white);
      slice->setLabelArmLengthFactor(0.08);
    }
  }
  for (QPieSeries* layer : layers)
    if (layer->count() != count) {
      layer->clear();
      for (int item = 0; item < count; ++item) layer->append(QString(), 0.0);
    }
  const QColor text = dark(look.background) ? Qt::white : Qt::black;
  const QList<QPieSlice*> slices = pie->slices();
  for (int item = 0; item < count; ++item) {
    // Negative shares become 0; so does any value that is still not finite.
    double value = std::max(0.0, static_cast<double>(percent.value[row][itemColumn(source, item)]));
    if (!std::isfinite(value)) value = 0.0;
    QPieSlice* slice = slices[item];
    slice->setValue(value);
    slice->setColor(pieSliceColour(item));
    slice->setLabel(QString::number(std::lround(value)) + QLatin1Char('%'));
    slice->setLabelColor(text);
    // Labels below 0.5% are hidden because they would read "0%".
    slice->setLabelVisible(value >= 0.5);
    // The side of the slice: darker, with no border or label of its own.
    const QColor side = pieSliceColour(item).darker(170);
    for (QPieSeries* layer : layers) {
      QPieSlice* under = layer->slices()[item];
      under->setValue(value);
      under->setColor(side);
      under->setBorderColor(side);
    }
  }
  for (QPieSeries* layer : layers) hideFromLegend(chart, layer);
  // The legend names the slices; the slices show their percentages.
  const auto markers = chart.legend()->markers(pie);
  // The legend markers take the item names, while the slice labels keep the percentages.
  for (int item = 0; item < markers.size() && item < itemCount(r); ++item)
    markers[item]->setLabel(itemTitle(source, item));
}

void renderChart(QChart& chart, QPainter& painter, const QRectF& target, QSizeF layoutSize) {
  std::unique_ptr<QGraphicsScene> own;
  // A chart shown nowhere has no scene to render from, so it is placed in a temporary one.
  if (!chart.scene()) {
    own = std::make_unique<QGraphicsScene>();
    own->addItem(&chart);
  }
  if (layoutSize.isValid()) chart.resize(layoutSize);
  chart.scene()->render(&painter, target, chart.sceneBoundingRect(), Qt::IgnoreAspectRatio);
  // A QGraphicsScene deletes its items when it is destroyed, so the chart is removed from the
  // temporary scene before that happens.
  if (own) own->removeItem(&chart);
}

QString writePicture(const QString& path, QSize size, const QString& title,
                     const std::function<void(QPainter&, const QRectF&)>& paint) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // The suffix is compared in lower case, so ".PNG" is accepted. An unknown type returns a message
  // before anything is written.
  if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
    return QStringLiteral("Unknown picture type: %1 (use .png, .svg or .pdf)").arg(path);
  const QRectF target(QPointF(0, 0), QSizeF(size));
  // Everything renders into memory first, and the file is replaced only when rendering succeeded.
  QBuffer file;
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok && suffix == QLatin1String("png")) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      paint(painter, target);
    }
    ok = image.save(&file, "PNG");
  } else if (ok && suffix == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(target);
    svg.setResolution(96);
    svg.setTitle(title);
    QPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      paint(painter, target);
      ok = painter.end();
    }
  } else if (ok) {
    QPdfWriter pdf(&file);
    pdf.setResolution(96);
    // Pixels are converted to points at 96 dpi; for example, 800x600 pixels give a page of 600x450
    // points with no margins.
    pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("equivane"));
    QPainter painter;
    ok = painter.begin(&pdf);
    if (ok) {
      paint(painter, target);
      ok = painter.end();
    }
  }
  textkit::WriteError failure;
  ok = ok && textkit::replaceFile(QFile::encodeName(path).toStdString(), file.data().toStdString(), failure);
  // An empty string means success; every failure, rendering or writing, gives the same message.
  return ok ? QString() : QStringLiteral("Cannot create file ") + path;
}

QString exportChart(QChart& chart, const QString& path, QSize size) {
  std::unique_ptr<QGraphicsScene> own;
  if (!chart.scene()) {
    own = std::make_unique<QGraphicsScene>();
    own->addItem(&chart);
  }
  // The chart is resized to the export size for layout and restored afterwards, so an on-screen
  // chart keeps its own size.
  const QSizeF kept = chart.size();
  chart.resize(size);
  const QString failed = writePicture(
      path, size, chart.title(), [&](QPainter& painter, const QRectF& target) { renderChart(chart, painter, target); });
  chart.resize(kept);
  if (own) own->removeItem(&chart);
  return failed;
}

QString drawResultPlot(const GraphSource& source, GraphKind kind, const QString& path, QSize size) {
  // With no calculated points there is nothing to frame, so a message is returned and no file is
  // written.
  if (source.solver.result().points < 1) return QStringLiteral("No calculated results to draw");
  auto table = std::make_unique<DerivedTable>();
  Graph graph;
  switch (kind) {
    case GraphKind::Percent:
      percentTable(source, *table);
      graph = percentGraph(source, *table);
      break;
    case GraphKind::Lg:
      lgTable(source, *table);
      graph = lgGraph(source, *table);
      break;
    case GraphKind::LgS: {
      std::array<double, kMaxPoints + 1> lgS{};
      source.solver.computeLgS(source.reference, lgS);
      graph = lgSGraph(source, lgS);
      break;
    }
    case GraphKind::TitrationCurve: graph = titrationGraph(source); break;
    case GraphKind::CalculatedPh:
    case GraphKind::Predominance:
      // These kinds come only from other sources, so a problem's sweep cannot draw them.
      return QStringLiteral("A problem's sweep draws no %1").arg(diagramKindInfo(kind).title);
  }
  QChart chart;
  ChartLook look;
  look.legend = true;
  showGraph(chart, graph, look);
  return exportChart(chart, path, size);
}

}  // namespace equivane::plot
