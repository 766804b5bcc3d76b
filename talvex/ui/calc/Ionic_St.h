// "Ionic strength corrections": lg K of the experiment shown in a full
// display, carried to zero ionic strength by the Davies equation and from
// there to fifteen ionic strengths from 1e-8 to 1 M, as a chart on a
// logarithmic axis and as a table. The window holds an IonicStrengthForm:
// it reads its controls into the form, calls the logic and mirrors the form
// back.
#pragma once

#include <QWidget>

#include "calc/CorrectionControls.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/display/ExperimentRecord.h"

class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QLogValueAxis;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QValueAxis;
class TalvexProgram;

class TIonic_StrengthFm : public QWidget {
  Q_OBJECT
 public:
  explicit TIonic_StrengthFm(TalvexProgram& program);

  // Opens the window (not modal) on an experiment: FormShow, then shown and raised.
  void showExperiment(const talvex::display::ExperimentRecord& e);

  const talvex::calc::IonicStrengthForm& form() const { return form_; }

  void FormShow(const talvex::display::ExperimentRecord& e);
  void CalcI0Click();
  void ISCloseBtnClick();
  void IonicHelpBtnClick();
  void HelpCancelBtnClick();
  void BitBtn2Click();  // "&Davies Eqtn."
  void BitBtn1Click();  // the Davies panel's "&Cancel"
  void BitBtn3Click();  // "De&finitions"
  void BitBtn4Click();  // the definitions panel's "&Cancel"

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormResize();
  void readControls();
  void mirror();
  bool editKeyPress(QLineEdit* edit, talvex::calc::IonicEdit kind, const QKeyEvent& key);

  TalvexProgram& program_;
  talvex::calc::IonicStrengthForm form_;
  QLineEdit *kEdit_ = nullptr, *tEdit_ = nullptr, *iEdit_ = nullptr;
  QSpinBox *kType_ = nullptr, *mCharge_ = nullptr, *lCharge_ = nullptr;
  QLabel *metalName_ = nullptr, *ligName_ = nullptr, *sz2_ = nullptr;
  QPushButton* calc_ = nullptr;
  QPlainTextEdit* memo3_ = nullptr;
  QWidget* chartBox_ = nullptr;  // keeps the chart's place while the chart is hidden
  QChartView* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QValueAxis* lgKAxis_ = nullptr;
  QFrame* help_ = nullptr;  // the note IonicHelp with HelpCancelBtn
  correction::PicturePanel davies_, definitions_;
};
