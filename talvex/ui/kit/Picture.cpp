/*
 * Renders an SVG resource scaled to fit and centred in the widget, with its proportions kept. The
 * rendering is cached in a pixmap at device-pixel size, so repaints at an unchanged size only copy
 * it. The size hint and height-for-width follow the SVG's own default size.
 */
#include "kit/Picture.h"

#include <QPainter>

Picture::Picture(const QString& resource, QWidget* parent) : QWidget(parent), renderer_(resource) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize Picture::sizeHint() const { return renderer_.isValid() ? renderer_.defaultSize() : QSize(200, 120); }

int Picture::heightForWidth(int w) const {
  const QSize s = sizeHint();
  // Example: a default size of 200x120 and w 400 give 400 * 120 / 200 = 240; a zero width falls
  // back to a square.
  return s.width() > 0 ? w * s.height() / s.width() : w;
}

void Picture::paintEvent(QPaintEvent*) {
  if (!renderer_.isValid()) return;
  const qreal ratio = devicePixelRatioF();
  // The cache is rebuilt when the widget is resized or the device pixel ratio changes, for example
  // on moving to another screen.
  if (cache_.size() != size() * ratio) {
    cache_ = QPixmap(size() * ratio);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF fit = renderer_.defaultSize();
    fit.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    renderer_.render(&p, QRectF((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(), fit.height()));
  }
  QPainter(this).drawPixmap(0, 0, cache_);
}
