// TNewGraphs, "Percentage Graphs": the percentage curves with their key, a
// pie chart at a chosen point, a selection of curves, and live editing of a
// constant, a solubility product or a total, which recalculates the sweep and
// redraws at once.
#pragma once

#include <memory>
#include <string>

#include "results/ResultsGraphWindow.h"

class QChartView;
class QListWidget;
class QScrollBar;
class QSpinBox;

class TNewGraphs : public ResultGraphWindow {
 public:
  explicit TNewGraphs(ResultsEnvironment& env);
  ~TNewGraphs() override;

  // Opening the window: FormShow. After a live edit only the tables, curves,
  // key and pie are rebuilt; selection, pie point and editing panel stay.
  void resultsChanged() override;
  void redraw() override;
  std::string csvText() const override;

  void FormShow();
  void DispGraphs();
  void ListBoxConcClick(int row);  // after the click has changed the selection
  void ScrollBar1Change();
  void EditBetasMenuClick();
  void CancelBetasClick();
  void SpinEditBChange();
  void SpinEditKsoChange();
  void SpinEditConcChange();
  void ScrollBarBnChange();
  void ScrollBarKsoChange();
  void ScrollBarpCChange();
  void ExitMenuClick();
  void LegendMenuClick();
  void PieLegendMenuClick();
  void LgGraphsMenuClick();
  void TitrationCurveMenuClick();  // a titration's pH against the volume
  void NumericalValuesMenuClick();

  // Controls, for tests and the window grabber.
  QAction& titrationCurveAction() { return *titrationCurveAction_; }
  QListWidget& listBoxConc() { return *listBoxConc_; }
  QListWidget& listBoxReactant() { return *listBoxReactant_; }
  QScrollBar& scrollBar1() { return *scrollBar1_; }
  QLabel& pHsel() { return *pHsel_; }
  QLabel& label2() { return *label2_; }
  QChart& pieChart() { return *pieChart_; }
  QChartView& pieView() { return *pieView_; }
  PieKey& pieKey() { return *pieKey_; }
  QWidget& changeK() { return *changeK_; }
  QListWidget& changeKList() { return *changeKList_; }
  QSpinBox& spinEditB() { return *spinEditB_; }
  QSpinBox& spinEditKso() { return *spinEditKso_; }
  QSpinBox& spinEditConc() { return *spinEditConc_; }
  QScrollBar& scrollBarBn() { return *scrollBarBn_; }
  QScrollBar& scrollBarKso() { return *scrollBarKso_; }
  QScrollBar& scrollBarpC() { return *scrollBarpC_; }
  QLabel& labelBeta() { return *labelBeta_; }
  QLabel& labelKso() { return *labelKso_; }
  QLabel& labelpC() { return *labelpC_; }
  bool allView() const { return allView_; }
  const equivane::DerivedTable& percent() const { return *percent_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintForOutput(QChart& chart, bool pie) override;
  bool offersPie() const override { return true; }
  std::pair<QString, QString> coordinateTexts(QPointF value) const override;
  void placeControls(int width, int height) override;

 private:
  void rebuildTable();
  void fillKey();
  void fillLists();
  void fillChangeK();
  void resetEditing();
  void editAndRecalculate();
  equivane::plot::Selection selection() const;
  int pieHeight() const;
  int freeReactant(int m) const;  // the m-th reactant whose free concentration is solved

  std::unique_ptr<equivane::DerivedTable> percent_;
  bool allView_ = true;
  bool liveEdit_ = false;
  bool refreshedByEdit_ = false;
  bool pieLegend_ = false;
  double constantBase_ = 0.0;
  double solidBase_ = 0.0;

  QListWidget* listBoxConc_;
  QListWidget* listBoxReactant_;
  QLabel* label2_;
  QChart* pieChart_;
  QChartView* pieView_;
  QScrollBar* scrollBar1_;
  QLabel* pieCaption_;
  QLabel* pHsel_;
  PieKey* pieKey_;
  QWidget* changeK_;
  QListWidget* changeKList_;
  QSpinBox* spinEditB_;
  QSpinBox* spinEditKso_;
  QSpinBox* spinEditConc_;
  QScrollBar* scrollBarBn_;
  QScrollBar* scrollBarKso_;
  QScrollBar* scrollBarpC_;
  QLabel* labelBeta_;
  QLabel* labelKso_;
  QLabel* labelpC_;
  QWidget* kosoRow_;
  QWidget* concRow_;
  QAction* lgGraphsAction_;
  QAction* titrationCurveAction_;
  QAction* editBetasAction_;
  QAction* pieLegendAction_;
};
