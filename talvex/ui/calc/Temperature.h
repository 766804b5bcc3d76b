// "Temperature corrections": lg K of the experiment shown in a full display
// carried by the van't Hoff equation to five temperatures, 30 °C below to
// 30 °C above its own, with ΔH taken from the experiment's comment, as a
// chart and a table. The window holds a TemperatureForm: it reads its edits
// into the form, calls the logic and mirrors the form back.
#pragma once

#include "calc/CorrectionControls.h"
#include "calc/CorrectionWindow.h"
#include "talvex/calc/TemperatureCorrection.h"
#include "talvex/display/ExperimentRecord.h"

class QBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QValueAxis;
class QueryProgram;

class TTemperatureFm : public CorrectionWindow {
  Q_OBJECT
 public:
  explicit TTemperatureFm(QueryProgram& program);

  const talvex::calc::TemperatureForm& form() const { return form_; }

  void FormShow(const talvex::display::ExperimentRecord& e) override;
  void CalcDHClick();
  void CloseBtnClick();
  void DefnBtnClick();
  void HideDefnsBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FormResize() override;
  void chartClosed() override;

 private:
  QBoxLayout* buildInputs();
  void readControls();
  void mirror();
  void focus(talvex::calc::TemperatureFocus target);

  QueryProgram& program_;
  talvex::calc::TemperatureForm form_;
  QLineEdit *lgKEdit_ = nullptr, *dHEdit_ = nullptr, *tEdit_ = nullptr;
  QPushButton *calc_ = nullptr, *close_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QValueAxis* tAxis_ = nullptr;
  correction::PicturePanel definitions_;
};
