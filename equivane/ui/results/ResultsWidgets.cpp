/*
 * Implements the small widgets of the result graph windows. ResultsChartView turns left drags into
 * rubber-band zooms or zoom resets and right drags into scrolling, and passes every mouse move and
 * the mouse leaving to optional callbacks. KeyImage and PieKey paint a curve key and a pie legend
 * from entry lists their owners set, and PieKey also reports a size hint so layouts can fit it.
 * CoordPanel shows two coordinate labels coloured by whether the cursor is over a point, and
 * PageImage lets the user drag one rectangle on a page image, reporting it through onPlaced until
 * reset. selectAllOrSpecies keeps a list's last row, "All", exclusive of the others.
 */
#include "results/ResultsWidgets.h"

#include <QChart>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSignalBlocker>
#include <algorithm>

// ---- chart view ----

ResultsChartView::ResultsChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  // Tracking makes move events arrive with no button held, so the coordinate callback runs
  // whenever the cursor is over the chart.
  setMouseTracking(true);
  // The built-in rubber band is off because the press, move and release handlers below draw their
  // own band and decide themselves whether to zoom or reset.
  setRubberBand(QChartView::NoRubberBand);
}

void ResultsChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    zooming_ = true;
    zoomStart_ = event->position().toPoint();
    // The band is created on the first left press and reused afterwards; it starts with zero size
    // at the press point.
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(zoomStart_, QSize()));
    band_->show();
  } else if (event->button() == Qt::RightButton) {
    moving_ = true;
    moveLast_ = event->position().toPoint();
  }
  event->accept();
}

void ResultsChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (zooming_ && band_) band_->setGeometry(QRect(zoomStart_, at).normalized());
  if (moving_) {
    const QPoint d = at - moveLast_;
    // moveLast_ is updated on every event, so each step scrolls by the distance since the previous
    // event, not since the press.
    chart()->scroll(-d.x(), d.y());
    moveLast_ = at;
  }
  // The callback runs on every move, also while zooming or moving.
  if (mouseMoved) mouseMoved(at);
  event->accept();
}

void ResultsChartView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && zooming_) {
    zooming_ = false;
    if (band_) band_->hide();
    const QPoint d = at - zoomStart_;
    // Zooming needs a drag of more than 4 pixels both right and down, clipped to the plot area;
    // any drag up and left resets the zoom; mixed directions do nothing. For example, press at
    // (10, 10) and release at (12, 50) does nothing, since the x distance is only 2.
    if (d.x() > 4 && d.y() > 4)
      chart()->zoomIn(QRectF(zoomStart_, at).intersected(chart()->plotArea()));
    else if (d.x() < 0 && d.y() < 0)
      chart()->zoomReset();
  } else if (event->button() == Qt::RightButton) {
    moving_ = false;
  }
  event->accept();
}

void ResultsChartView::leaveEvent(QEvent* event) {
  if (mouseLeft) mouseLeft();
  QChartView::leaveEvent(event);
}

// ---- pie key ----

PieKey::PieKey(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PieKey")); }

void PieKey::setEntries(std::vector<Entry> entries) {
  // updateGeometry makes the layout ask sizeHint again, as the widest text and the entry count may
  // have changed.
  entries_ = std::move(entries);
  updateGeometry();
  update();
}

QStringList PieKey::texts() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.text;
  return out;
}

QFont PieKey::entryFont() const {
  QFont f = font();
  // The pixel size is fixed so that the text height matches the 13-pixel pitch used by sizeHint
  // and paintEvent at any screen setting.
  f.setPixelSize(10);
  return f;
}

QSize PieKey::sizeHint() const {
  const QFontMetrics m(entryFont());
  int widest = 0;
  for (const Entry& e : entries_) widest = std::max(widest, m.horizontalAdvance(e.text));
  // Width is margin, 12 pixels for the square and its gap, the widest text and margin; height is
  // two margins plus one pitch per entry, e.g. eleven entries give 6 + 143 = 149 pixels, and no
  // entries give 6 by 6.
  return {kMargin + 12 + widest + kMargin, 2 * kMargin + kPitch * static_cast<int>(entries_.size())};
}

void PieKey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(160, 160, 160));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setFont(entryFont());
  int y = kMargin;
  for (const Entry& e : entries_) {
    // The 7-pixel square sits 3 pixels below the row top, inside the 13-pixel row; the text starts
    // at the same 12-pixel offset sizeHint counts.
    p.fillRect(QRect(kMargin, y + 3, 7, 7), e.colour);
    p.setPen(Qt::black);
    p.drawText(QRect(kMargin + 12, y, width() - kMargin - 12, kPitch), Qt::AlignLeft | Qt::AlignVCenter, e.text);
    y += kPitch;
  }
}

// ---- key image ----

KeyImage::KeyImage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("KeyImage")); }

void KeyImage::setKey(const std::vector<Entry>& entries, const QStringList& note, int spacing) {
  entries_ = entries;
  note_ = note;
  spacing_ = spacing;
  update();
}

QStringList KeyImage::texts() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.text;
  return out;
}

void KeyImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  QFont f = font();
  f.setPixelSize(11);
  p.setFont(f);
  const int left = 4, right = width() - 4;
  int y = 4;
  // Each entry uses a 14-pixel text row with its 3-pixel line directly below, then moves down by
  // spacing_, so a spacing under 17 makes entries overlap.
  auto entry = [&](const Entry& e) {
    p.setPen(e.textColour);
    p.drawText(QRect(left, y, right - left, 14), Qt::AlignLeft | Qt::AlignVCenter, e.text);
    p.fillRect(QRect(left, y + 14, right - left, 3), e.lineColour);
    y += spacing_;
  };
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The note is drawn just before the second entry, so it appears only when there are at least
    // two entries.
    if (i == 1 && !note_.isEmpty()) {
      y += 4;
      p.setPen(Qt::black);
      // The note gets a font small enough for its longest line.
      QFont small = f;
      // Sizes 11, 10, 9 and 8 are tried in turn and the first that fits is kept; when none fits
      // the loop ends with 8 pixels still set, so the note is drawn at 8 pixels.
      for (int size = 11; size > 7; --size) {
        small.setPixelSize(size);
        const QFontMetrics m(small);
        int widest = 0;
        for (const QString& line : note_) widest = std::max(widest, m.horizontalAdvance(line));
        if (widest <= right - left) break;
      }
      p.setFont(small);
      for (const QString& line : note_) {
        p.drawText(QRect(left, y, right - left, 14), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 14;
      }
      // The entry font is restored for the remaining entries.
      p.setFont(f);
      y += 4;
    }
    entry(entries_[i]);
  }
}

// ---- coordinates ----

CoordPanel::CoordPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("CoordPanel"));
  setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  x_ = new QLabel(this);
  y_ = new QLabel(this);
  x_->setObjectName(QStringLiteral("CoordX"));
  y_->setObjectName(QStringLiteral("CoordY"));
  row->addWidget(x_);
  row->addWidget(y_);
  // The panel stays hidden until the first showCoordinates call.
  hide();
}

void CoordPanel::showCoordinates(const QString& x, const QString& y, bool overPoint) {
  overPoint_ = overPoint;
  const QString style = overPoint ? QStringLiteral("color: blue") : QStringLiteral("color: grey");
  x_->setStyleSheet(style);
  y_->setStyleSheet(style);
  x_->setText(x);
  y_->setText(y);
  show();
  // Raising keeps the panel above siblings such as the chart view it is placed over.
  raise();
}

QString CoordPanel::xText() const { return x_->text(); }
QString CoordPanel::yText() const { return y_->text(); }

// ---- printer page ----

PageImage::PageImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PageImage"));
  setCursor(Qt::CrossCursor);
}

void PageImage::reset() {
  // Clearing both flags lets the next left press start a new rectangle.
  placing_ = placed_ = false;
  first_ = second_ = QPoint();
  update();
}

void PageImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::gray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(Qt::black);
  QFont f = font();
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(QPoint(5, 5 + QFontMetrics(f).ascent()), QStringLiteral("Printer page"));
  // The rectangle is drawn both while it is being dragged and after it is placed.
  if (placing_ || placed_) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(QColor(200, 220, 255, 120));
    p.drawRect(rectangle());
  }
}

void PageImage::mousePressEvent(QMouseEvent* event) {
  // Once a rectangle is placed, presses are ignored until reset; only the left button starts one.
  if (placed_ || event->button() != Qt::LeftButton) return;
  placing_ = true;
  first_ = second_ = event->position().toPoint();
  update();
}

void PageImage::mouseMoveEvent(QMouseEvent* event) {
  if (!placing_) return;
  second_ = event->position().toPoint();
  update();
}

void PageImage::mouseReleaseEvent(QMouseEvent* event) {
  if (!placing_) return;
  placing_ = false;
  second_ = event->position().toPoint();
  // The rectangle stays on the page.
  first_ = QPoint(std::clamp(first_.x(), 0, width()), std::clamp(first_.y(), 0, height()));
  second_ = QPoint(std::clamp(second_.x(), 0, width()), std::clamp(second_.y(), 0, height()));
  // QRect counts both corner pixels, so a drag from (10, 10) to (12, 40) gives width 3 and counts
  // as a click, while (13, 40) gives width 4 and is placed. After a click placing_ is already
  // false, so the next press starts afresh.
  if (rectangle().width() < 4 || rectangle().height() < 4) {
    update();
    return;  // a click, not a rectangle
  }
  placed_ = true;
  update();
  // onPlaced is called only for a rectangle that was actually placed.
  if (onPlaced) onPlaced();
}

bool selectAllOrSpecies(QListWidget& list, int row) {
  // The list must hold at least its "All" row, which is always the last one.
  const int all = list.count() - 1;
  // Signals are blocked so that these selection changes do not re-enter the list's click handling.
  const QSignalBlocker block(&list);
  if (row == all) {
    list.clearSelection();
    list.item(all)->setSelected(true);
    return true;
  }
  // When a species is clicked, only "All" is deselected; the other rows keep the selection the
  // click left.
  list.item(all)->setSelected(false);
  return false;
}
