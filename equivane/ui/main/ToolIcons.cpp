/*
 * Draws tool button icons in code. Each function paints the same picture onto transparent square
 * pixmaps of 16, 22, 24, 32 and 48 pixels and adds them all to one QIcon, which then picks the
 * best size for each button. letterIcon draws letters in a rounded, tinted box; curvesIcon draws
 * two axes and three curves.
 */
#include "main/ToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace equivane::ui {

namespace {

// Each picture is drawn at the sizes a tool button asks for, so that it stays
// sharp on screens that scale.
QPixmap canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QIcon letterIcon(const QString& letters, const QColor& colour) {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48}) {
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the pixmap on every side.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    p.setPen(QPen(colour.darker(140), 1.0));
    p.setBrush(colour.lighter(185));
    p.drawRoundedRect(box, size / 6.0, size / 6.0);
    QFont font;
    font.setBold(true);
    // Three or more letters get 0.34 of the side and fewer get 0.46, never under 7 pixels. For
    // example, "Tut" at 16 gives 5, which is raised to 7; "HL" at 48 gives 22.
    font.setPixelSize(std::max(7, static_cast<int>(size * (letters.size() > 2 ? 0.34 : 0.46))));
    p.setFont(font);
    p.setPen(colour.darker(170));
    p.drawText(box, Qt::AlignCenter, letters);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon curvesIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48}) {
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Pens grow with the icon but never go below 1 pixel; at 48 the axes are 2 pixels wide.
    p.setPen(QPen(QColor(80, 80, 80), std::max(1.0, s / 24.0)));
    p.drawLine(QPointF(s * 0.1, s * 0.1), QPointF(s * 0.1, s * 0.9));
    p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.95, s * 0.9));
    // A falling, a rising and a passing species.
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 90, 200), QColor(30, 150, 60)};
    for (int c = 0; c < 3; ++c) {
      QPainterPath path;
      for (int i = 0; i <= 20; ++i) {
        const double x = i / 20.0;
        double y = 0.0;
        // A falling step centred at x 0.4, a rising step at 0.65 and a bell peaking at 0.8 near
        // 0.52. The next line maps x into 0.12 to 0.92 of the side and y from 0.86 up towards
        // 0.14.
        if (c == 0) y = 1.0 / (1.0 + std::exp((x - 0.4) * 14.0));
        if (c == 1) y = 1.0 / (1.0 + std::exp(-(x - 0.65) * 14.0));
        if (c == 2) y = 0.8 * std::exp(-std::pow((x - 0.52) / 0.14, 2.0));
        const QPointF point(s * (0.12 + 0.8 * x), s * (0.86 - 0.72 * y));
        if (i == 0)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
      p.setPen(QPen(colours[c], std::max(1.2, s / 16.0)));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace equivane::ui
