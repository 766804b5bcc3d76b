/*
 * Runs the print-placement window. The printer page, scaled into a 300 x 300 grey picture, is
 * drawn in white, and the user drags on it the rectangle the structure will be printed in. Each
 * setPage call, and each showing, clears any earlier rectangle and redraws the page. Mouse down,
 * move and up on the PlacementPicture call back into the dialog, which keeps the first corner, the
 * finished rectangle in picture pixels and the flags that cancelled() reads. printRectangle then
 * divides by the scale factor to give printer pixels.
 */
#include "structures/PrintStruc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kPictureSize = 300;
const QColor kGrey(128, 128, 128);

}  // namespace

// The 300 x 300 picture that takes the mouse.
class PlacementPicture : public QWidget {
 public:
  PlacementPicture(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(QStringLiteral("PrintStrucImage"));
    setFixedSize(kPictureSize, kPictureSize);
    // The image covers the whole fixed 300 x 300 widget, so Qt need not erase the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
  }
  // The dialog sets these. They are called only for the left button, and move only while that
  // button is held.
  std::function<void(QPoint)> down, move, up;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, image_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && down) down(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if ((e->buttons() & Qt::LeftButton) && move) move(e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && up) up(e->position().toPoint());
  }

 private:
  // This is a reference to the dialog's own image, so each redraw the dialog makes shows here once
  // update() is called.
  const QImage& image_;
};

TPrint_Struc::TPrint_Struc(platform::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Print_Struc"));
  setWindowTitle(QStringLiteral("Place your structure on the print page"));
  setModal(true);
  // The image exists before the picture widget that keeps a reference to it.
  image_ = QImage(kPictureSize, kPictureSize, QImage::Format_RGB32);
  image_.fill(kGrey);

  auto* layout = new QVBoxLayout(this);
  auto* first = new QLabel(QStringLiteral("Click to place the top left corner of your printed structure"), this);
  first->setObjectName(QStringLiteral("Label1"));
  auto* second =
      new QLabel(QStringLiteral(" and drag the rectangle to size (to change the origin, start again)."), this);
  second->setObjectName(QStringLiteral("Label2"));
  for (QLabel* l : {first, second}) {
    l->setWordWrap(true);
    layout->addWidget(l);
  }
  picture_ = new PlacementPicture(image_, this);
  picture_->down = [this](QPoint p) { PrintStrucImageMouseDown(p); };
  picture_->move = [this](QPoint p) { PrintStrucImageMouseMove(p); };
  picture_->up = [this](QPoint p) { PrintStrucImageMouseUp(p); };
  layout->addWidget(picture_, 0, Qt::AlignHCenter);

  auto* row = new QHBoxLayout;
  printNow_ = platform::namedButton(this, "PrintBitBtn", QStringLiteral("Print Now"), &TPrint_Struc::PrintBitBtnClick);
  printNow_->setEnabled(false);
  row->addWidget(printNow_);
  row->addWidget(
      platform::namedButton(this, "QuitBitBtn", QStringLiteral("Quit Printing"), &TPrint_Struc::QuitBitBtnClick));
  row->addWidget(platform::namedButton(this, "HelpBitBtn", QStringLiteral("Help"), &TPrint_Struc::HelpBitBtnClick));
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrint_Struc::setPage(int pageWidth, int pageHeight) {
  // Only 95 % of the page is used, and a negative size counts as 0. For example, setPage(4000,
  // 3000) gives 3800 x 2850, the longer side is 3800, f_ = 300 / 3800 ≈ 0.079, and the page is
  // drawn 300 x 225.
  pageWidth_ = static_cast<int>(std::max(0, pageWidth) * 0.95);
  pageHeight_ = static_cast<int>(std::max(0, pageHeight) * 0.95);
  const int longer = pageHeight_ < pageWidth_ ? pageWidth_ : pageHeight_;
  // An empty page leaves f_ at 1, so the later divisions by f_ never divide by zero.
  f_ = longer > 0 ? static_cast<double>(kPictureSize) / longer : 1;
  dragging_ = completed_ = quit_ = false;
  rect_ = QRect();
  printNow_->setEnabled(false);
  drawPage();
}

void TPrint_Struc::showEvent(QShowEvent* event) {
  // Every showing starts afresh on the page last set.
  dragging_ = completed_ = quit_ = false;
  rect_ = QRect();
  printNow_->setEnabled(false);
  drawPage();
  QDialog::showEvent(event);
}

void TPrint_Struc::drawPage() {
  image_.fill(kGrey);
  QPainter p(&image_);
  // The page is drawn from the top left corner. Whatever part of the picture it does not cover
  // stays grey.
  p.fillRect(QRect(0, 0, static_cast<int>(std::nearbyint(pageWidth_ * f_)),
                   static_cast<int>(std::nearbyint(pageHeight_ * f_))),
             Qt::white);
  picture_->update();
}

QPoint TPrint_Struc::clamped(QPoint p) const {
  const int w = static_cast<int>(std::nearbyint(pageWidth_ * f_)),
            h = static_cast<int>(std::nearbyint(pageHeight_ * f_));
  // Each point is held inside the white page. With a 300 x 225 page, (350, -5) becomes (299, 0).
  // An empty page holds every point at (0, 0).
  return {std::clamp(p.x(), 0, std::max(0, w - 1)), std::clamp(p.y(), 0, std::max(0, h - 1))};
}

void TPrint_Struc::drawRectangle(QPoint to, bool dotted) {
  // Redrawing the page first erases the rectangle drawn at the previous mouse move.
  drawPage();
  QPainter p(&image_);
  p.setPen(QPen(Qt::black, 1, dotted ? Qt::DotLine : Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(std::min(corner_.x(), to.x()), std::min(corner_.y(), to.y()), std::abs(to.x() - corner_.x()),
             std::abs(to.y() - corner_.y()));
  picture_->update();
}

void TPrint_Struc::PrintStrucImageMouseDown(QPoint p) {
  // Pressing again always starts a new rectangle from this corner, and "Print Now" stays off until
  // it is finished.
  corner_ = clamped(p);
  dragging_ = true;
  completed_ = false;
  printNow_->setEnabled(false);
  drawPage();
}

void TPrint_Struc::PrintStrucImageMouseMove(QPoint p) {
  if (!dragging_) return;
  drawRectangle(clamped(p), true);
}

void TPrint_Struc::PrintStrucImageMouseUp(QPoint p) {
  if (!dragging_) return;
  dragging_ = false;
  const QPoint to = clamped(p);
  rect_ = QRect(std::min(corner_.x(), to.x()), std::min(corner_.y(), to.y()), std::abs(to.x() - corner_.x()),
                std::abs(to.y() - corner_.y()));
  // A click without a drag makes no rectangle.
  completed_ = to.x() != corner_.x() && to.y() != corner_.y();
  // A drag along a straight line also makes no rectangle: from (10, 10) to (80, 10) the height is
  // 0.
  if (completed_)
    drawRectangle(to, false);
  else
    drawPage();
  printNow_->setEnabled(completed_);
}

void TPrint_Struc::PrintBitBtnClick() { accept(); }

void TPrint_Struc::QuitBitBtnClick() {
  // quit_ makes cancelled() true even when a rectangle was completed.
  quit_ = true;
  reject();
}

void TPrint_Struc::HelpBitBtnClick() { dialogs_.inform("Help will be available here eventually (sorry !)"); }

chemdraw::PrintRectangle TPrint_Struc::printRectangle() const {
  if (f_ <= 0) return {};
  // Picture pixels go back to printer pixels, truncated. With f_ = 300 / 3800, a width of 150
  // becomes 1900.
  return {static_cast<int>(rect_.left() / f_), static_cast<int>(rect_.top() / f_), static_cast<int>(rect_.width() / f_),
          static_cast<int>(rect_.height() / f_)};
}
