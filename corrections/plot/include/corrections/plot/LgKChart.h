// The chart of a correction: lg K against the temperature or the ionic
// strength, as the correction windows of the query program and of the
// speciation program show it.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

class QAbstractAxis;
class QChart;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace corrections::plot {

struct LgKChart {
  QChart* chart = nullptr;
  QLineSeries* series = nullptr;
  QValueAxis* lgKAxis = nullptr;  // left, titled "lg K"
};

// The bottom axes: the ionic strength from 1e-8 to 1 M on a lg scale, marked every second decade, and the
// temperature in °C, marked every 15 degrees (its range set by the curve).
QLogValueAxis* ionicStrengthAxis();
QValueAxis* temperatureAxis();

// A chart titled `title` without a legend: one line with its points in `colour` over `xAxis` (at the bottom;
// the chart takes it) and the lg K axis on the left. The caller owns the chart (or its view does).
LgKChart lgKChart(const QString& title, const QColor& colour, QAbstractAxis* xAxis);

// The curve through `points`, the lg K axis from `low` to `high` (whole numbers) with ticks close enough to read
// a value off: 0.25, 0.5, 1 or about a sixth of the range.
void showLgK(const LgKChart& chart, const QList<QPointF>& points, double low, double high);

}  // namespace corrections::plot
