// "Place your structure on the print page": the printer page drawn small, on
// which the user drags the rectangle the structure is printed in.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

#include "chemdraw/MoleculePainter.h"

namespace platform {
struct Dialogs;
}
class QPushButton;
class PlacementPicture;

class TPrint_Struc : public QDialog {
  Q_OBJECT
 public:
  TPrint_Struc(platform::Dialogs& dialogs, QWidget* parent = nullptr);

  // The printer page in printer pixels: 95 % of it is drawn as a white
  // rectangle in the 300 x 300 picture; "Print Now" waits for a rectangle.
  void setPage(int pageWidth, int pageHeight);
  // Picture pixels per printer pixel.
  double factor() const { return f_; }

  // The mouse on the picture (picture pixels): down fixes the first corner,
  // moving draws a dotted rectangle to the pointer, up fixes the rectangle.
  // Every point is held to the page.
  void PrintStrucImageMouseDown(QPoint p);
  void PrintStrucImageMouseMove(QPoint p);
  void PrintStrucImageMouseUp(QPoint p);

  void PrintBitBtnClick();
  void QuitBitBtnClick();
  void HelpBitBtnClick();

  // After the window closed: cancelled when "Quit Printing" was pressed or no
  // rectangle was completed.
  bool cancelled() const { return quit_ || !completed_; }
  // The print rectangle in printer pixels (valid when not cancelled). A
  // rectangle dragged up or to the left is taken with its corners swapped.
  chemdraw::PrintRectangle printRectangle() const;
  const QImage& picture() const { return image_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPoint clamped(QPoint p) const;
  void drawPage();
  void drawRectangle(QPoint to, bool dotted);

  platform::Dialogs& dialogs_;
  PlacementPicture* picture_ = nullptr;
  QPushButton* printNow_ = nullptr;
  QImage image_;
  int pageWidth_ = 0, pageHeight_ = 0;  // 95 % of the page, printer pixels
  double f_ = 1;
  QPoint corner_;
  QRect rect_;  // picture pixels, normalised
  bool dragging_ = false;
  bool completed_ = false;
  bool quit_ = false;
};
