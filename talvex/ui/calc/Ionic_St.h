// "Ionic strength corrections": lg K of the experiment shown in a full
// display, carried to zero ionic strength by the Davies equation and from
// there to fifteen ionic strengths from 1e-8 to 1 M, as a chart on a
// logarithmic axis and as a table. The window holds an IonicStrengthForm:
// it reads its controls into the form, calls the logic and mirrors the form
// back.
#pragma once

#include "calc/CorrectionControls.h"
#include "calc/CorrectionWindow.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/display/ExperimentRecord.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QueryProgram;

class TIonic_StrengthFm : public CorrectionWindow {
  Q_OBJECT
 public:
  explicit TIonic_StrengthFm(QueryProgram& program);

  const talvex::calc::IonicStrengthForm& form() const { return form_; }

  void FormShow(const talvex::display::ExperimentRecord& e) override;
  void CalcI0Click();
  void ISCloseBtnClick();
  void IonicHelpBtnClick();
  void HelpCancelBtnClick();
  void BitBtn2Click();  // "&Davies Eqtn."
  void BitBtn1Click();  // the Davies panel's "&Cancel"
  void BitBtn3Click();  // "De&finitions"
  void BitBtn4Click();  // the definitions panel's "&Cancel"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FormResize() override;
  void chartClosed() override;

 private:
  QBoxLayout* buildResults(const QFont& small);
  QBoxLayout* buildInputs(const QFont& small);
  QBoxLayout* constantTypeKey(const QFont& small);
  void buildCovers(const QFont& small);
  void readControls();
  void mirror();

  QueryProgram& program_;
  talvex::calc::IonicStrengthForm form_;
  QLineEdit *kEdit_ = nullptr, *tEdit_ = nullptr, *iEdit_ = nullptr;
  QSpinBox *kType_ = nullptr, *mCharge_ = nullptr, *lCharge_ = nullptr;
  QLabel* sz2_ = nullptr;
  QPushButton* calc_ = nullptr;
  QPlainTextEdit* memo3_ = nullptr;
  QFrame* help_ = nullptr;  // the note IonicHelp with HelpCancelBtn
  correction::PicturePanel davies_, definitions_;
};
