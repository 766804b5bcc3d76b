// The diagrams of a Spana data file: the sweep diagrams (fraction,
// logarithmic, solubility, calculated pH) as graphs of the result charts,
// and the predominance area diagram drawn with QPainter: each species' area
// filled and labelled, the refined boundaries as lines, and a note saying
// which reading of the solids the diagram shows.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "equivane/Predominance.h"
#include "equivane/SpanaFileDiagrams.h"
#include "equivane/plot/ResultPlot.h"

namespace equivane::plot {

// The graph of a sweep: one curve per series (points that did not converge
// break it), and for every solid present a line along the top of the plot
// over the range where it is, titled "<solid> present".
Graph spanaSweepGraph(const SpanaSweepResult& result);

// The fill colour of species s's area (light, so that labels read on it).
QColor predominanceAreaColour(int species);

// Where the label of each area goes in `plot` (the plotting area, 96-dpi
// pixels) for text of those metrics: in the middle of the area, the larger
// areas first; a label that would cover one already placed moves to the
// nearest point of its own area where it covers none.
struct PredominanceLabelBox {
  int species = -1;
  QRectF box;
};
std::vector<PredominanceLabelBox> placePredominanceLabels(const PredominanceResult& result, const QRectF& plot,
                                                          const QFontMetricsF& metrics);

// Draws the predominance diagram into `target` (96-dpi logical pixels).
void paintPredominance(QPainter& painter, const PredominanceResult& result, const QRectF& target);

// Writes either diagram to a .png, .svg or .pdf file, as the name ends.
// Returns "" or the message.
[[nodiscard]] QString drawSpanaSweep(const SpanaSweepResult& result, const QString& path, QSize size = QSize(800, 600));
[[nodiscard]] QString drawPredominance(const PredominanceResult& result, const QString& path,
                                       QSize size = QSize(800, 600));

}  // namespace equivane::plot
