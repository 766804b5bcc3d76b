// What the two correction windows ("Ionic strength corrections", "Temperature
// corrections") do alike: the names of the experiment's ligand and metal, a
// chart of lg K with its place kept while hidden, opening on an experiment,
// laying out when resized, hiding the chart when closed, and their edits'
// keys run through the key rules.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>

#include "corrections/plot/LgKChart.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/display/ExperimentRecord.h"

class QAbstractAxis;
class QBoxLayout;
class QChart;
class QChartView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QLineSeries;
class QValueAxis;

class CorrectionWindow : public QWidget {
 public:
  // Opens the window (not modal) on an experiment: centred on the screen the
  // first time, shown and raised, then FormShow.
  void showExperiment(const talvex::display::ExperimentRecord& e);
  virtual void FormShow(const talvex::display::ExperimentRecord& e) = 0;

 protected:
  CorrectionWindow(const char* objectName, const QString& title);

  // The row of the ligand's and the metal's names (bold), in ligName_ and metalName_.
  QBoxLayout* namesRow(const char* ligandName, const char* metalName);
  // The chart of lg K against `xAxis` (the chart takes it), hidden until
  // there is a curve: chartBox_, chart_, lgK_, series_ and lgKAxis_.
  void buildChart(const QString& title, QColor colour, const char* viewName, QAbstractAxis* xAxis);
  // The window's size at the screen factor: `at96` on a 96-dpi screen, `at120` on a 120-dpi one.
  void setDesignSize(QSize at96, QSize at120);
  // An edit's key through `rule` (what the edit holds, the key): Take leaves
  // the key to the edit, Swallow drops it, Advance moves the focus on to the
  // widget after `edit` in `focusOrder`. Keys that type nothing stay with the edit.
  static bool editKeyPress(QLineEdit* edit, const QKeyEvent& key,
                           const std::function<talvex::calc::EditKey(const std::string&, char)>& rule,
                           std::initializer_list<QWidget*> focusOrder);

  // The window lays out its panels over its new size.
  virtual void FormResize() = 0;
  // FormClose: the chart is hidden and the form knows it.
  virtual void chartClosed() = 0;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QLabel *ligName_ = nullptr, *metalName_ = nullptr;
  QWidget* chartBox_ = nullptr;  // keeps the chart's place while the chart is hidden
  QChartView* chart_ = nullptr;
  corrections::plot::LgKChart lgK_;
  QLineSeries* series_ = nullptr;
  QValueAxis* lgKAxis_ = nullptr;
};
