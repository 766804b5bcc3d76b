// The picture the main window shows until a problem exists: the program's
// name over a species distribution, with what to do first.
#pragma once

#include <QFrame>

class StartPicture : public QFrame {
 public:
  explicit StartPicture(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
