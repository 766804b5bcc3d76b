// "Titration Data": the measured titrations of the problem on screen (start
// solution, titrant, electrode, sigma of emf and volume, the points typed,
// pasted or read from a CSV file), the ticks for what to refine, "Refine"
// with a progress line and Cancel, and "Undo" of the refined values. The
// refinement is equivane's engine; the results and graphs show in
// "Refinement Results".
#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "equivane/Refinement.h"
#include "platform/Dialogs.h"

class QCheckBox;
class QChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The results of the last refinement: values with sigma, correlation,
// chi2 and sigma of fit, iterations, warnings; the measured and computed
// curves, the residuals and the species distribution along the titration:
// the share of a reactant (chosen in "DistributionComponent") free and in
// each species, in % of its total, along a titration (chosen in
// "DistributionTitration" when there are several).
class RefinementResultsWindow : public QMainWindow {
 public:
  explicit RefinementResultsWindow(QWidget* parent = nullptr);
  void showResult(const equivane::RefinementResult& result);
  QChart& curveChart() { return *curves_; }
  QChart& residualChart() { return *residuals_; }
  QChart& distributionChart() { return *distribution_; }

 private:
  void showDistribution();

  equivane::RefinementResult result_;
  QPlainTextEdit* text_;
  QChart* curves_;
  QChart* residuals_;
  QChart* distribution_;
  QComboBox* component_;
  QComboBox* titration_;
};

class TitrationDataWindow : public QMainWindow {
 public:
  TitrationDataWindow(equivane::SpeciationProblem& problem, platform::Dialogs& dialogs, QWidget* parent = nullptr);
  ~TitrationDataWindow() override;

  // The data a problem file brought, and the data to save with the problem.
  void setData(const equivane::PotentiometryData& data);
  const equivane::PotentiometryData& data();
  // Shows the window with the problem's reactants and constants as they are.
  void showPanel();
  // Reads the main window's grids into the problem before a refinement
  // (false: a bad cell, already told); called when refined values were
  // taken or undone, so that the grids show them.
  std::function<bool()> readProblem;
  std::function<void()> constantsChanged;
  // The CSV file to read ("" when none was chosen); tests set their own.
  std::function<QString()> chooseCsv;

  void AddTitrationClick();
  void RemoveTitrationClick();
  void ReadCsvClick();
  void PastePointsClick();
  void RefineClick();
  void CancelRefineClick();
  void UndoRefineClick();

  RefinementResultsWindow& results() { return *results_; }
  bool refining() const { return refining_; }

 private:
  void fillTitrationList();
  void fillTitration();
  void fillConstants();
  // Reads the controls of the current titration and the constant ticks;
  // false (the message told) at the first bad entry.
  bool readControls();
  void selectTitration(int row);
  void setBusy(bool busy);
  void inform(const std::string& text, platform::Severity severity = platform::Severity::Information);

  equivane::SpeciationProblem& problem_;
  platform::Dialogs& dialogs_;
  equivane::PotentiometryData data_;
  int current_ = -1;
  bool refining_ = false;
  std::atomic<bool> cancel_{false};
  struct Undo {
    equivane::SpeciationProblem problem;
    equivane::PotentiometryData data;
  };
  std::optional<Undo> undo_;
  std::unique_ptr<RefinementResultsWindow> results_;

  QListWidget* titrationList_;
  QLineEdit* startVolume_;
  QLineEdit* e0_;
  QLineEdit* slope_;
  QLineEdit* ja_;
  QLineEdit* jb_;
  QLineEdit* emfSigma_;
  QLineEdit* volumeSigma_;
  QComboBox* kind_;
  QComboBox* electrode_;
  QCheckBox* refineE0_;
  QTableWidget* totals_;
  QTableWidget* points_;
  QTableWidget* constants_;
  QPushButton* refine_;
  QPushButton* cancelButton_;
  QPushButton* undoButton_;
  QLabel* progress_;
};
