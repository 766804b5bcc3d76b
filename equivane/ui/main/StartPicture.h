// The picture the main window shows until a problem exists: the program's
// name over a species distribution, with what to do first.
#pragma once

#include <QFrame>

class QLabel;

class StartPicture : public QFrame {
 public:
  explicit StartPicture(QWidget* parent = nullptr);
  // 425 x 260 pixels at the screen factor, and never narrower than the hint
  // needs on one line.
  QSize sizeHint() const override;
  // "StartHint": what to do first, at the foot of the picture.
  QLabel& hint() const { return *hint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The picture's inside, less its margins.
  QRectF area() const;
  QLabel* hint_;
};
