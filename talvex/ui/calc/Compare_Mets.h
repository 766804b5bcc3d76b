// "Compare Constants for Chosen Metals": the choices of output, medium and
// constant, the two metal lists, and the run that compares the two metals'
// stored constants. The window holds the choices; the run, its texts and the
// lists it leaves for the main window are talvex::calc's.
#pragma once

#include <QWidget>

#include "talvex/calc/CompareMets.h"

class QBoxLayout;
class QFont;
class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QueryProgram;

class TCompareMets : public QWidget, private talvex::calc::CompareProgress {
  Q_OBJECT
 public:
  explicit TCompareMets(QueryProgram& program);

  // Opens the window (FormShow, then shown and raised).
  void open();

  const talvex::calc::CompareChoices& choices() const { return choices_; }
  bool running() const { return running_; }
  // What the last run ended with.
  talvex::calc::CompareOutcome lastOutcome() const { return lastOutcome_; }

  // Handlers.
  void FormShow();
  void SelectOutputClick();
  void SelectMediumClick();
  void ChooseConstantClick();
  void MetList1Click();
  void MetList2Click();
  void BitBtnGoClick();
  void BitBtnAbortClick();
  void BitBtnCancelClick();
  void BitBtnHelpClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  QBoxLayout* buildChoices();
  QGridLayout* buildMetalLists(const QFont& bold);
  QBoxLayout* buildButtons();
  void showChoices(bool shown);
  void showMainSummaries(bool shown);
  void updateGo();
  // CompareProgress
  void gaugeStarted(std::int64_t maximum) override;
  void gauge(std::int64_t position) override;
  void status(std::string_view text) override;

  QueryProgram& program_;
  talvex::calc::CompareChoices choices_;
  talvex::calc::CompareStop stop_;
  talvex::calc::CompareOutcome lastOutcome_ = talvex::calc::CompareOutcome::Failed;
  bool filled_ = false;
  bool running_ = false;
  QGroupBox *selectOutput_ = nullptr, *selectMedium_ = nullptr, *chooseConstant_ = nullptr;
  QButtonGroup *outputButtons_ = nullptr, *mediumButtons_ = nullptr, *constantButtons_ = nullptr;
  QListWidget *metList1_ = nullptr, *metList2_ = nullptr;
  QLabel *metal1Label_ = nullptr, *metal2Label_ = nullptr;
  QLabel *explain_ = nullptr, *statusText_ = nullptr, *outputLabel_ = nullptr;
  QLabel *constantLabel_ = nullptr, *mediumLabel_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QPushButton *go_ = nullptr, *abort_ = nullptr, *cancel_ = nullptr, *help_ = nullptr;
};
