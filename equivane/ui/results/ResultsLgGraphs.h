// TLgGraphs, "Lg Conc. Graphs": the lg concentration curves (with lg S when
// solids are in use); TlgSGraph, "lg S Graphs (lg total reactant in
// solution)": lg of the dissolved total of the reference reactant, as a
// curve and as numbers; TitrationCurveWindow likewise for a titration's pH.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "results/ResultsGraphWindow.h"

class QListWidget;
class QPlainTextEdit;

class TLgGraphs : public ResultGraphWindow {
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

// A graph window with the curve's numbers in a memo on its left; E&xit and
// closing go back to the window `back`.
class MemoGraphWindow : public ResultGraphWindow {
 public:
  MemoGraphWindow(ResultsEnvironment& env, const QString& chartName, const QString& memoCaption, ResultWindow back);

  void resultsChanged() override;  // FormShow
  virtual void FormShow() = 0;
  void Exit1Click();

  QPlainTextEdit& memo() { return *memo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void placeControls(int width, int height) override;
  // Restores a minimised window and empties the memo: FormShow's start.
  void clearForShow();
  void showLines(const std::vector<std::string>& lines);

 private:
  ResultWindow back_;
  QLabel* memoLabel_;
  QPlainTextEdit* memo_;
};

class TlgSGraph : public MemoGraphWindow {
 public:
  explicit TlgSGraph(ResultsEnvironment& env);

  void redraw() override;
  std::string csvText() const override;
  void FormShow() override;

  const std::array<double, equivane::kMaxPoints + 1>& lgS() const { return lgS_; }

 protected:
  std::pair<QString, QString> coordinateTexts(QPointF value) const override;

 private:
  std::array<double, equivane::kMaxPoints + 1> lgS_{};
};

// TitrationCurveWindow, "Titration Curve": a titration's pH against the volume of
// titrant, as a curve and as numbers; opened from the percentage graphs.
class TitrationCurveWindow : public MemoGraphWindow {
 public:
  explicit TitrationCurveWindow(ResultsEnvironment& env);

  void redraw() override;
  std::string csvText() const override;
  void FormShow() override;

 protected:
  std::pair<QString, QString> coordinateTexts(QPointF value) const override;
};
