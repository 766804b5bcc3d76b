/*
 * Builds two kinds of plot from other results. spanaSweepGraph converts a sweep result into the
 * shared Graph form, which showGraph draws and drawSpanaSweep exports through a temporary QChart.
 * Predominance diagrams bypass QChart: paintPredominance draws with a QPainter, filling a cell per
 * grid point with its species' colour, joining nearby boundary points, ticking both axes and
 * printing species labels placed by placePredominanceLabels so they do not overlap.
 * drawPredominance passes that painting to writePicture.
 */
#include "equivane/plot/SpanaPlot.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <memory>

namespace equivane::plot {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double niceStep(double range, int count) {
  // For example, range 12 with count 7 gives raw 1.71 and p 1, so the step is 2.
  if (!(range > 0)) return 1.0;
  const double raw = range / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  return 10 * p;
}

}  // namespace

Graph spanaSweepGraph(const SpanaSweepResult& r) {
  Graph g;
  g.title = q(r.title);
  g.xTitle = q(r.xTitle);
  g.yTitle = q(r.yTitle);
  // Using min and max lets a sweep that runs downwards still give an ascending axis.
  g.xMin = std::min(r.x.front(), r.x.back());
  g.xMax = std::max(r.x.front(), r.x.back());
  double lo = 0, hi = 1;
  bool first = true;
  for (const SpanaSeries& s : r.series)
    for (std::size_t p = 0; p < s.y.size(); ++p) {
      // Values of -99 and below, and unconverged points, are left out of the range. If none
      // remain, lo and hi stay at 0 and 1.
      if (!r.converged[p] || s.y[p] <= -99) continue;
      lo = first ? s.y[p] : std::min(lo, s.y[p]);
      hi = first ? s.y[p] : std::max(hi, s.y[p]);
      first = false;
    }
  switch (r.kind) {
    case DiagramKind::Percent:
      g.yMin = 0;
      // Percent sweeps are plotted as fractions from 0 to 1, with 11 ticks giving steps of 0.1.
      g.yMax = 1;
      g.yTicks = 11;
      break;
    default:
      // Other kinds are padded by one whole unit on each side, except calculated pH. Lg and LgS
      // axes span at most 20 units below the top; for example, -35.2..-2.4 becomes -37..-1 and is
      // then clipped to -21..-1.
      g.yMin = std::floor(lo) - (r.kind == DiagramKind::CalculatedPh ? 0 : 1);
      g.yMax = std::ceil(hi) + (r.kind == DiagramKind::CalculatedPh ? 0 : 1);
      if (r.kind == DiagramKind::Lg || r.kind == DiagramKind::LgS) g.yMin = std::max(g.yMin, g.yMax - 20);
      if (g.yMax <= g.yMin) g.yMax = g.yMin + 1;
      break;
  }
  // A y range in the result overrides the fitted one, but only when yMax exceeds yMin.
  if (r.hasYRange && r.yMax > r.yMin) {
    g.yMin = r.yMin;
    g.yMax = r.yMax;
  }
  for (std::size_t k = 0; k < r.series.size(); ++k) {
    Curve c;
    c.title = q(r.series[k].name);
    c.colour = percentSeriesColour(static_cast<int>(k));
    QList<QPointF> segment;
    for (std::size_t p = 0; p < r.x.size(); ++p) {
      const double y = r.series[k].y[p];
      // Values more than 50 units below the axis break the curve instead of being drawn far off
      // the chart.
      if (!r.converged[p] || y < g.yMin - 50) {
        if (!segment.isEmpty()) c.segments.push_back(segment), segment.clear();
        // Each series adds its own cross 2% above the bottom for every unconverged point.
        if (!r.converged[p]) g.failedMarks.append(QPointF(r.x[p], g.yMin + 0.02 * (g.yMax - g.yMin)));
        continue;
      }
      segment.append(QPointF(r.x[p], y));
    }
    if (!segment.isEmpty()) c.segments.push_back(segment);
    g.curves.push_back(std::move(c));
  }
  // The solid phases: a line along the top over where each is present.
  const double span = g.yMax - g.yMin;
  for (std::size_t b = 0; b < r.solidBands.size(); ++b) {
    Curve c;
    c.title = q(r.solidBands[b].name) + QStringLiteral(" present");
    // Bar colours continue after the last series colour; % 15 keeps white out.
    c.colour = paletteColour(static_cast<int>(r.series.size() + b) % 15);
    // The bars stack downwards from the top in 8 rows that then repeat. For example, with a span
    // of 20, bar 0 lies 0.4 below yMax and bar 1 lies 1.0 below.
    const double y = g.yMax - span * (0.02 + 0.03 * static_cast<double>(b % 8));
    c.segments.push_back({QPointF(r.solidBands[b].from, y), QPointF(r.solidBands[b].to, y)});
    g.curves.push_back(std::move(c));
  }
  if (const int failed = r.failedPoints(); failed > 0)
    g.failedText = QStringLiteral("Did not converge at %1 points").arg(failed);
  return g;
}

QColor predominanceAreaColour(int species) {
  static const QColor kAreas[16] = {{255, 214, 214}, {214, 240, 214}, {214, 222, 255}, {255, 236, 200},
                                    {240, 214, 240}, {206, 240, 240}, {236, 236, 200}, {228, 214, 250},
                                    {250, 222, 236}, {220, 236, 206}, {230, 230, 230}, {250, 240, 214},
                                    {200, 230, 250}, {245, 205, 190}, {215, 250, 230}, {235, 220, 200}};
  // These are pale tints, so the black boundaries and labels stay readable over them.
  return kAreas[species % 16];
}

std::vector<PredominanceLabelBox> placePredominanceLabels(const PredominanceResult& r, const QRectF& plot,
                                                          const QFontMetricsF& fm) {
  std::vector<PredominanceLabelBox> placed;
  // A grid of fewer than two points has no cells to map, so no label is placed.
  if (r.grid < 2) return placed;
  const int n = r.grid;
  const double x0 = std::min(r.xs.front(), r.xs.back()), x1 = std::max(r.xs.front(), r.xs.back());
  const double y0 = std::min(r.ys.front(), r.ys.back()), y1 = std::max(r.ys.front(), r.ys.back());
  auto px = [&](double x) { return plot.left() + (x - x0) / (x1 - x0) * plot.width(); };
  // Pixel y grows downwards, so larger values map nearer the top.
  auto py = [&](double y) { return plot.bottom() - (y - y0) / (y1 - y0) * plot.height(); };
  // Labels in the middle of each area, the larger areas first; a label that
  // would cover one already placed moves to the nearest point of its own area
  // where it covers none (narrow bands side by side).
  std::vector<PredominanceLabel> labels = predominanceLabels(r);
  // Larger areas claim their centre first; the stable sort keeps the given order among ties.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const PredominanceLabel& a, const PredominanceLabel& b) { return a.cells > b.cells; });
  const auto boxAt = [&](const QSizeF& size, double x, double y) {
    QRectF box(QPointF(px(x) - size.width() / 2, py(y) - size.height() / 2), size);
    // Boxes are clamped 2 pixels inside the plot, so a label at an edge stays within the frame.
    box.moveLeft(std::clamp(box.left(), plot.left() + 2, plot.right() - box.width() - 2));
    box.moveTop(std::clamp(box.top(), plot.top() + 2, plot.bottom() - box.height() - 2));
    return box;
  };
  const auto free = [&](const QRectF& box) {
    return std::none_of(placed.begin(), placed.end(),
                        [&](const PredominanceLabelBox& p) { return p.box.intersects(box); });
  };
  for (const PredominanceLabel& l : labels) {
    const QString text = q(r.species[static_cast<std::size_t>(l.species)]);
    const QSizeF size = fm.size(0, text);
    QRectF box = boxAt(size, l.x, l.y);
    // When the centre is taken, every grid point of the same species is tried, and the free one
    // nearest the centre wins. If none is free, the overlapping centre box is kept.
    if (!free(box)) {
      double best = -1;
      for (int iy = 0; iy < n; ++iy)
        for (int ix = 0; ix < n; ++ix) {
          if (r.at(ix, iy) != l.species) continue;
          const double x = r.xs[static_cast<std::size_t>(ix)], y = r.ys[static_cast<std::size_t>(iy)];
          const double d = std::hypot(px(x) - px(l.x), py(y) - py(l.y));
          // Only candidates closer than the best so far are tested for overlap, which skips most
          // intersection checks.
          if (best >= 0 && d >= best) continue;
          const QRectF candidate = boxAt(size, x, y);
          if (!free(candidate)) continue;
          best = d;
          box = candidate;
        }
    }
    placed.push_back({l.species, box});
  }
  return placed;
}

void paintPredominance(QPainter& painter, const PredominanceResult& r, const QRectF& target) {
  painter.save();
  painter.fillRect(target, Qt::white);
  QFont font = painter.font();
  font.setPixelSize(13);
  painter.setFont(font);
  const QFontMetricsF fm(font);
  // The plot leaves margins of 70 pixels left and bottom, 40 at the top and 20 on the right for
  // ticks, titles and the note.
  const QRectF plot = target.adjusted(70, 40, -20, -70);
  const double x0 = std::min(r.xs.front(), r.xs.back()), x1 = std::max(r.xs.front(), r.xs.back());
  const double y0 = std::min(r.ys.front(), r.ys.back()), y1 = std::max(r.ys.front(), r.ys.back());
  auto px = [&](double x) { return plot.left() + (x - x0) / (x1 - x0) * plot.width(); };
  auto py = [&](double y) { return plot.bottom() - (y - y0) / (y1 - y0) * plot.height(); };
  const int n = r.grid;
  // Areas: each grid point fills the cell around it.
  const double cw = plot.width() / (n - 1), ch = plot.height() / (n - 1);
  for (int iy = 0; iy < n; ++iy)
    for (int ix = 0; ix < n; ++ix) {
      const int s = r.at(ix, iy);
      // Grid points with a negative species stay white.
      if (s < 0) continue;
      const QRectF cell(px(r.xs[static_cast<std::size_t>(ix)]) - cw / 2,
                        py(r.ys[static_cast<std::size_t>(iy)]) - ch / 2, cw + 0.5, ch + 0.5);
      painter.fillRect(cell.intersected(plot), predominanceAreaColour(s));
    }
  // Boundaries: each refined point joined to the nearest refined points of
  // the same two species within one cell.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.6));
  const double dxCell = (x1 - x0) / (n - 1), dyCell = (y1 - y0) / (n - 1);
  std::vector<PredominanceBoundaryPoint> points = r.boundary;
  for (std::size_t a = 0; a < points.size(); ++a)
    for (std::size_t b = a + 1; b < points.size(); ++b) {
      const auto& p = points[a];
      const auto& o = points[b];
      const bool samePair =
          (p.first == o.first && p.second == o.second) || (p.first == o.second && p.second == o.first);
      if (!samePair) continue;
      // Points are joined when they separate the same two species in either order and lie within
      // one grid step of each other, with 1% slack for rounding. Every pair is compared.
      if (std::fabs(p.x - o.x) > dxCell * 1.01 || std::fabs(p.y - o.y) > dyCell * 1.01) continue;
      painter.drawLine(QPointF(px(p.x), py(p.y)), QPointF(px(o.x), py(o.y)));
    }
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Frame, ticks and axis titles.
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(plot);
  for (int axis = 0; axis < 2; ++axis) {
    const double lo = axis == 0 ? x0 : y0, hi = axis == 0 ? x1 : y1;
    const double step = niceStep(hi - lo, 7);
    // Ticks start at the first multiple of the step at or above lo; the small tolerances stop
    // rounding from dropping the end ticks. For example, -2.5..4 gives a step of 1 and ticks from
    // -2 to 4.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + 1e-9 * step; v += step) {
      // Values within 1e-12 of zero print as 0.
      const QString label = QString::number(std::fabs(v) < 1e-12 ? 0.0 : v, 'g', 6);
      if (axis == 0) {
        painter.drawLine(QPointF(px(v), plot.bottom()), QPointF(px(v), plot.bottom() + 5));
        painter.drawText(QRectF(px(v) - 40, plot.bottom() + 6, 80, 18), Qt::AlignHCenter | Qt::AlignTop, label);
      } else {
        painter.drawLine(QPointF(plot.left() - 5, py(v)), QPointF(plot.left(), py(v)));
        painter.drawText(QRectF(plot.left() - 60, py(v) - 9, 52, 18), Qt::AlignRight | Qt::AlignVCenter, label);
      }
    }
  }
  painter.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 20), Qt::AlignHCenter, q(r.xAxis.title));
  painter.save();
  // The y title is drawn rotated about a point 14 pixels from the left edge.
  painter.translate(target.left() + 14, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, -10, plot.height(), 20), Qt::AlignHCenter, q(r.yAxis.title));
  painter.restore();
  QFont bold = font;
  bold.setPixelSize(15);
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(QRectF(target.left(), target.top() + 8, target.width(), 24), Qt::AlignHCenter,
                   q(r.title.empty() ? r.mainComponent : r.title));
  painter.setFont(font);
  QString note = QStringLiteral("Predominance of %1; %2").arg(q(r.mainComponent), q(predominanceRuleText(r.rule)));
  if (r.oneArea) note += QStringLiteral("; one area: ") + q(*r.oneArea);
  if (r.failedPoints > 0) note += QStringLiteral("; did not converge at %1 points").arg(r.failedPoints);
  painter.drawText(QRectF(target.left() + 8, target.bottom() - 22, target.width() - 16, 18), Qt::AlignLeft, note);
  // Labels are drawn last, over the areas and boundaries.
  for (const PredominanceLabelBox& l : placePredominanceLabels(r, plot, fm))
    painter.drawText(l.box, Qt::AlignCenter, q(r.species[static_cast<std::size_t>(l.species)]));
  painter.restore();
}

QString drawSpanaSweep(const SpanaSweepResult& result, const QString& path, QSize size) {
  auto chart = std::make_unique<QChart>();
  ChartLook look;
  look.legend = true;
  // The chart is created only for this export and is destroyed on return.
  showGraph(*chart, spanaSweepGraph(result), look);
  return exportChart(*chart, path, size);
}

QString drawPredominance(const PredominanceResult& result, const QString& path, QSize size) {
  // The painter is sized to the whole target; paintPredominance fills it white itself, whatever
  // the format.
  return writePicture(path, size, q(result.title),
                      [&](QPainter& painter, const QRectF& target) { paintPredominance(painter, result, target); });
}

}  // namespace equivane::plot
