// The pieces the graph windows are built from: the chart view with its
// zooming and mouse tracking, the key image beside the curves, the
// coordinate panel and the printer page on which the user places the graph.
#pragma once

#include <QChartView>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QRubberBand;

// A chart view that zooms and moves as the zoom instructions describe: the
// left button dragged towards the bottom right zooms into the rectangle,
// dragged towards the top left restores; the right button moves the
// contents. Mouse movements are passed on for the coordinate panel.
// A click on a graph window's species list, whose last row is "All": that
// row alone, or the species clicked without it. Returns true for "All".
bool selectAllOrSpecies(QListWidget& list, int row);

class ResultsChartView : public QChartView {
 public:
  explicit ResultsChartView(QChart* chart, QWidget* parent = nullptr);

  std::function<void(QPoint)> mouseMoved;  // in view coordinates
  std::function<void()> mouseLeft;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRubberBand* band_ = nullptr;
  QPoint zoomStart_;
  QPoint moveLast_;
  bool zooming_ = false;
  bool moving_ = false;
};

// The key beside the curves: white, one entry every `spacing` pixels, each
// a text over a three-pixel line in its curve's colour.
class KeyImage : public QWidget {
 public:
  struct Entry {
    QString text;
    QColor textColour = Qt::black;
    QColor lineColour = Qt::black;
  };
  explicit KeyImage(QWidget* parent = nullptr);
  // `note` lines are written (in black, without lines) after the first entry.
  void setKey(const std::vector<Entry>& entries, const QStringList& note, int spacing);
  // The entries' texts in order, the note left out.
  QStringList texts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Entry> entries_;
  QStringList note_;
  int spacing_ = 20;
};

// The pie's legend beside it: one entry every 13 pixels (a square in the
// slice's colour, then its title), so that the pie's 150 pixels hold eleven
// entries: the free reactant and ten species.
class PieKey : public QWidget {
 public:
  struct Entry {
    QString text;
    QColor colour;
  };
  static constexpr int kPitch = 13;
  static constexpr int kMargin = 3;  // above the first entry and below the last

  explicit PieKey(QWidget* parent = nullptr);
  void setEntries(std::vector<Entry> entries);
  QStringList texts() const;
  // As wide as the widest entry, as tall as the entries.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont entryFont() const;
  std::vector<Entry> entries_;
};

// Two labels with the cursor's coordinates; blue over a point of a curve.
class CoordPanel : public QFrame {
 public:
  explicit CoordPanel(QWidget* parent = nullptr);
  void showCoordinates(const QString& x, const QString& y, bool overPoint);
  QString xText() const;
  QString yText() const;
  bool overPoint() const { return overPoint_; }

 private:
  QLabel* x_;
  QLabel* y_;
  bool overPoint_ = false;
};

// The printer page of the print panel: the user drags the rectangle the
// graph is printed into.
class PageImage : public QWidget {
 public:
  explicit PageImage(QWidget* parent = nullptr);
  void reset();  // no rectangle placed
  bool placed() const { return placed_; }
  QRect rectangle() const { return QRect(first_, second_).normalized(); }
  std::function<void()> onPlaced;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;    // PageImageMouseDown
  void mouseMoveEvent(QMouseEvent* event) override;     // PageImageMouseMove
  void mouseReleaseEvent(QMouseEvent* event) override;  // PageImageMouseUp

 private:
  QPoint first_, second_;
  bool placing_ = false;
  bool placed_ = false;
};
