/*
 * Builds the Qt Charts line charts of lg K. One of the two bottom-axis factories supplies the x
 * axis that lgKChart places under a single series with a left lg K axis. showLgK is then called
 * for each calculated curve, through the series and axis pointers that lgKChart kept in the
 * returned struct.
 */
#include "corrections/plot/LgKChart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace corrections::plot {

QLogValueAxis* ionicStrengthAxis() {
  auto* strengths = new QLogValueAxis;
  // 1e-08, 1e-06, 0.0001, 0.01, 1.
  strengths->setBase(100);
  // The one minor tick between two major ones marks the decade that has no label.
  strengths->setMinorTickCount(1);
  strengths->setLabelFormat(QStringLiteral("%g"));
  strengths->setRange(1e-8, 1.0);
  strengths->setTitleText(QStringLiteral("Ionic Strength (M)  lg scale"));
  return strengths;
}

QValueAxis* temperatureAxis() {
  auto* temperatures = new QValueAxis;
  temperatures->setTitleText(QStringLiteral("Temperature \u00B0C"));
  temperatures->setLabelFormat(QStringLiteral("%.0f"));
  // Dynamic ticks at a fixed 15 degree interval keep the marks regular whatever range the curve
  // sets later.
  temperatures->setTickType(QValueAxis::TicksDynamic);
  temperatures->setTickInterval(15);
  return temperatures;
}

LgKChart lgKChart(const QString& title, const QColor& colour, QAbstractAxis* xAxis) {
  LgKChart c;
  c.chart = new QChart;
  c.chart->setTitle(title);
  c.chart->legend()->hide();
  c.chart->setMargins(QMargins(2, 2, 2, 2));
  // The series and the left axis are children of the chart and are deleted with it; addAxis below
  // hands the chart the x axis.
  c.series = new QLineSeries(c.chart);
  c.series->setColor(colour);
  c.series->setPointsVisible(true);
  c.chart->addSeries(c.series);
  c.lgKAxis = new QValueAxis(c.chart);
  c.lgKAxis->setTitleText(QStringLiteral("lg K"));
  c.lgKAxis->setTickType(QValueAxis::TicksDynamic);
  // Both axes join the chart before the series is attached to them.
  c.chart->addAxis(xAxis, Qt::AlignBottom);
  c.chart->addAxis(c.lgKAxis, Qt::AlignLeft);
  c.series->attachAxis(xAxis);
  c.series->attachAxis(c.lgKAxis);
  return c;
}

void showLgK(const LgKChart& chart, const QList<QPointF>& points, double low, double high) {
  chart.series->replace(points);
  // The span is at least 1, so equal bounds still give a usable axis; span 1 gives step 0.25, span
  // 4 gives 1, span 10 gives ceil(10 / 6) = 2.
  const double span = std::max(high - low, 1.0);
  const double step = span <= 1 ? 0.25 : span <= 3 ? 0.5 : span <= 6 ? 1 : std::ceil(span / 6);
  chart.lgKAxis->setRange(low, high);
  // Anchoring the ticks at `low` puts the first tick on the axis minimum.
  chart.lgKAxis->setTickAnchor(low);
  chart.lgKAxis->setTickInterval(step);
  // The decimals follow the step: 0.25 needs two, 0.5 needs one, whole steps need none.
  chart.lgKAxis->setLabelFormat(step < 0.5 ? QStringLiteral("%.2f")
                                : step < 1 ? QStringLiteral("%.1f")
                                           : QStringLiteral("%.0f"));
}

}  // namespace corrections::plot
