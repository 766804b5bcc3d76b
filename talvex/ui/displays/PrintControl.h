// The "Print Control" dialog of "Experiment Data to Printer": all
// experiments of the list or a selection of its positions typed as ranges
// ("-5, 6-8, 11, 15 -"), the questions before a large job, and the job itself,
// range after range as one printed list. Made once per run; the selection
// typed stays for the next print.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QueryProgram;

class TMyCP_Dlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMyCP_Dlg(QueryProgram& program, QWidget* parent = nullptr);

  // Chooses "All Experiments in List" and shows the dialog modally (the
  // main window's "Experiment Data to Printer").
  int openModal();
  // The same without waiting (tests, pictures).
  void openModeless();

  // Handlers.
  void FormActivate();
  void ExptFromToChange();
  void Print_SelectionClick();
  void DoCPClick();
  void DoCPSetupClick();
  void DoCPHelpClick();
  void DoCancelCPClick();

  bool selectedChosen() const;

 private:
  void chooseAll();

  QueryProgram& program_;
  QGroupBox* selection_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* selected_ = nullptr;
  QLineEdit* exptFromTo_ = nullptr;
  QLabel* printSelText_ = nullptr;
  QGroupBox* printSize_ = nullptr;
};
