// "Temperature corrections": lg K of the experiment shown in a full display
// carried by the van't Hoff equation to five temperatures, 30 °C below to
// 30 °C above its own, with ΔH taken from the experiment's comment, as a
// chart and a table. The window holds a TemperatureForm: it reads its edits
// into the form, calls the logic and mirrors the form back.
#pragma once

#include <QWidget>

#include "calc/CorrectionControls.h"
#include "talvex/calc/TemperatureCorrection.h"
#include "talvex/display/ExperimentRecord.h"

class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QValueAxis;
class TalvexProgram;

class TTemperatureFm : public QWidget {
  Q_OBJECT
 public:
  explicit TTemperatureFm(TalvexProgram& program);

  // Opens the window (not modal) on an experiment: FormShow, then shown and raised.
  void showExperiment(const talvex::display::ExperimentRecord& e);

  const talvex::calc::TemperatureForm& form() const { return form_; }

  void FormShow(const talvex::display::ExperimentRecord& e);
  void CalcDHClick();
  void CloseBtnClick();
  void DefnBtnClick();
  void HideDefnsBtnClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormResize();
  void readControls();
  void mirror();
  void focus(talvex::calc::TemperatureFocus target);
  bool editKeyPress(QLineEdit* edit, talvex::calc::TemperatureEdit kind, const QKeyEvent& key);

  TalvexProgram& program_;
  talvex::calc::TemperatureForm form_;
  QLineEdit *lgKEdit_ = nullptr, *dHEdit_ = nullptr, *tEdit_ = nullptr;
  QLabel *ligName_ = nullptr, *metalName_ = nullptr;
  QPushButton *calc_ = nullptr, *close_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QWidget* chartBox_ = nullptr;  // keeps the chart's place while the chart is hidden
  QChartView* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QValueAxis *lgKAxis_ = nullptr, *tAxis_ = nullptr;
  correction::PicturePanel definitions_;
};
