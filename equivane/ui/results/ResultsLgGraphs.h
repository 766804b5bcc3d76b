// TLgGraphs, "Lg Conc. Graphs": the lg concentration curves (with lg S when
// solids are in use); TlgSGraph, "lg S Graphs (lg total reactant in
// solution)": lg of the dissolved total of the reference reactant, as a
// curve and as numbers.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "results/ResultsGraphWindow.h"

class QListWidget;
class QPlainTextEdit;

class TLgGraphs : public TResultGraphWindow {
 public:
  explicit TLgGraphs(ResultsEnvironment& env);
  ~TLgGraphs() override;

  void resultsChanged() override;  // FormShow
  void redraw() override { DisplayGraphs(); }
  std::string csvText() const override;

  void FormShow();
  void DisplayGraphs();
  void ListBoxLgClick(int row);  // after the click has changed the selection
  void Exit1Click();
  void NumericalValuesMenuClick();
  void LgSMenuClick();
  void LegendMenuClick();

  QListWidget& listBoxLg() { return *listBoxLg_; }
  QAction& lgSAction() { return *lgSAction_; }
  const equivane::DerivedTable& lg() const { return *lg_; }
  bool allView() const { return allView_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  std::pair<QString, QString> coordinateTexts(QPointF value) const override;
  void placeControls(int width, int height) override;

 private:
  void fillKey();

  std::unique_ptr<equivane::DerivedTable> lg_;
  bool allView_ = true;
  QListWidget* listBoxLg_;
  QAction* lgSAction_;
};

class TlgSGraph : public TResultGraphWindow {
 public:
  explicit TlgSGraph(ResultsEnvironment& env);

  void resultsChanged() override;  // FormShow
  void redraw() override;
  std::string csvText() const override;

  void FormShow();
  void Exit1Click();

  QPlainTextEdit& memo() { return *memo_; }
  const std::array<double, equivane::kMaxPoints + 1>& lgS() const { return lgS_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  std::pair<QString, QString> coordinateTexts(QPointF value) const override;
  void placeControls(int width, int height) override;

 private:
  std::array<double, equivane::kMaxPoints + 1> lgS_{};
  QLabel* memoLabel_;
  QPlainTextEdit* memo_;
};
