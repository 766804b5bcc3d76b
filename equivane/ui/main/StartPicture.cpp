/*
 * Paints the panel shown before any problem exists: a large title, a subtitle and three curves of
 * a diprotic ligand's species fractions against pH, computed by fraction(), with a word-wrapped
 * hint label along the foot. resizeEvent pins the label to the bottom of the margined area.
 * paintEvent then fits the plot between the subtitle and the label's top, so the plot's height
 * follows the label's current geometry. With less than 20 pixels of room the curves are left out.
 */
#include "main/StartPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/Controls.h"

namespace {

// Fractions of a diprotic ligand H2L, HL and L over pH 0..14 (lg K 9.6 and 2.4).
double fraction(int species, double pH) {
  // With L taken as 1, HL is K1·h and H2L is K1·K2·h². At pH 9.6, HL equals L and H2L is
  // negligible, so each is about a half. At pH 2.4, H2L equals HL at 10^7.2 each, so those two are
  // about a half each.
  const double h = std::pow(10.0, -pH);
  const double k1 = std::pow(10.0, 9.6);
  const double k2 = std::pow(10.0, 2.4);
  const double l = 1.0, hl = k1 * h, h2l = k1 * k2 * h * h;
  const double sum = l + hl + h2l;
  // Index 0 picks H2L, 1 picks HL and any other index L; the three fractions always sum to 1.
  return (species == 0 ? h2l : species == 1 ? hl : l) / sum;
}

}  // namespace

StartPicture::StartPicture(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("StartImagePanel"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // A label, so that a narrow picture wraps the hint rather than cut it.
  hint_ = new QLabel(QStringLiteral("Start with New for an empty problem, or Open to load a data file"), this);
  hint_->setObjectName(QStringLiteral("StartHint"));
  hint_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  hint_->setWordWrap(true);
  hint_->setStyleSheet(QStringLiteral("color: #3c3c3c; background: transparent;"));
}

// The margins are 14 pixels left and right and 10 top and bottom; sizeHint repeats the 2 × 14 for
// its width.
QRectF StartPicture::area() const { return QRectF(contentsRect()).adjusted(14, 10, -14, -10); }

QSize StartPicture::sizeHint() const {
  const double f = platform::screenFactor();
  // The hint's text width on one line, plus both side margins, both frame widths and 2 spare
  // pixels.
  const int hintWidth = hint_->fontMetrics().horizontalAdvance(hint_->text()) + 2 * 14 + 2 * frameWidth() + 2;
  return {std::max(static_cast<int>(425 * f), hintWidth), static_cast<int>(260 * f)};
}

void StartPicture::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const QRect inside = area().toAlignedRect();
  // The label is as tall as its wrapped text at the inner width. A QRect's bottom() is inclusive,
  // so bottom()+1-height puts the label's last row on the area's last row.
  const int height = hint_->heightForWidth(inside.width());
  hint_->setGeometry(inside.left(), inside.bottom() + 1 - height, inside.width(), height);
}

void StartPicture::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area = this->area();
  p.fillRect(contentsRect(), QColor(252, 252, 248));

  QFont title = font();
  title.setPointSizeF(title.pointSizeF() * 2.2);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(31, 58, 104));
  const QFontMetricsF tm(title);
  QRectF titleBox(area.left(), area.top(), area.width(), tm.height());
  p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Equivane"));

  QFont small = font();
  p.setFont(small);
  const QFontMetricsF sm(small);
  p.setPen(QColor(60, 60, 60));
  QRectF subtitle(area.left(), titleBox.bottom() + 2, area.width(), sm.height());
  p.drawText(subtitle, Qt::AlignHCenter, QStringLiteral("Species distribution in solution"));

  // The curves between the texts.
  const QRectF plot(area.left() + area.width() * 0.08, subtitle.bottom() + sm.height(), area.width() * 0.84,
                    hint_->geometry().top() - subtitle.bottom() - 2.0 * sm.height());
  if (plot.height() < 20) return;
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  const QColor colours[] = {QColor(200, 50, 50), QColor(40, 110, 200), QColor(40, 150, 70)};
  for (int species = 0; species < 3; ++species) {
    QPainterPath path;
    // 141 points at pH steps of 0.1. x runs over the plot's width as pH/14, and y rises from the
    // bottom by the fraction, so a fraction of 1 reaches the plot's top.
    for (int i = 0; i <= 140; ++i) {
      const double pH = i / 10.0;
      const QPointF point(plot.left() + plot.width() * pH / 14.0,
                          plot.bottom() - plot.height() * fraction(species, pH));
      if (i == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
    p.setPen(QPen(colours[species], 2.2));
    p.drawPath(path);
  }
}
