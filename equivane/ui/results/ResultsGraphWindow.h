// What the three graph windows have in common: the chart in its view, the
// key image, the coordinate panel, the note on points that did not converge,
// the background colour, 3-D and legend settings, the zoom instructions, the
// clipboard and printer panels, and the export menu (PNG, SVG, PDF, CSV).
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <utility>

#include "equivane/plot/ResultPlot.h"
#include "results/ResultsEnvironment.h"
#include "results/ResultsWidgets.h"

class QAction;
class QCheckBox;
class QChart;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

// Whether the screen has 120 pixels per inch or more, as Qt reports it or
// as it scales for it (a desktop at 125 %, QT_SCALE_FACTOR=1.25).
bool screenAt120Dpi();

class ResultGraphWindow : public QMainWindow {
 public:
  ResultGraphWindow(ResultsEnvironment& env, const QString& chartName);

  QChart& chart() { return *chart_; }
  ResultsChartView& chartView() { return *view_; }
  KeyImage& keyImage() { return *key_; }
  CoordPanel& coordPanel() { return *coord_; }
  QLabel& convergenceLabel() { return *convergence_; }
  const equivane::plot::Graph& graph() const { return graph_; }
  const equivane::plot::ChartLook& look() const { return look_; }
  // The names of the curves on the chart, each once, in order.
  QStringList curveTitles() const;

  // Rebuilds the window from the session's last results: the opening of the
  // window (FormShow), or after a sweep while it is open.
  virtual void resultsChanged() = 0;
  // Draws the curves again from the tables as they are (DispGraphs,
  // DisplayGraphs): after a change of selection, colour or 3-D.
  virtual void redraw() = 0;

  // Exports: the graph (as on screen, with its legend) and the window's table.
  [[nodiscard]] QString exportGraph(const QString& path, QSize size = {});
  [[nodiscard]] QString exportCsv(const QString& path);
  virtual std::string csvText() const = 0;

  // Handlers common to the graph windows.
  void BackgroundColourClick();
  void setBackgroundColour(const QColor& colour);  // what the colour dialog's OK does
  void Show3DMenuClick();
  void ZoomgraphsMenuClick();
  void CancelInstClick();
  void ClipboardMenuClick();
  void ClipCopyBtnClick();
  void ClipCancelBtnClick();
  void PrinterMenuClick();
  void PrintGraphsBtnClick();
  void CancelClick();

  QWidget& zoomPanel() { return *zoomPanel_; }
  QWidget& clipPanel() { return *clipPanel_; }
  QWidget& printPanel() { return *printPanel_; }
  PageImage& pageImage() { return *page_; }
  QCheckBox& clipLegendBox() { return *clipLegend_; }
  QRadioButton& asBitmap() { return *asBitmap_; }
  QCheckBox& printLegendBox() { return *printLegend_; }
  QPushButton& printGraphsButton() { return *printGraphs_; }

 protected:
  // Draws graph_ on the chart with look_ and shows the note on failures.
  void drawGraph(equivane::plot::Graph graph);
  // The chart copied or printed with the legend as asked: by default the
  // curves; the percentage graphs offer the pie too.
  virtual void paintForOutput(QChart& chart, bool pie);
  virtual bool offersPie() const { return false; }
  // The coordinate panel's texts for a point in axis units.
  virtual std::pair<QString, QString> coordinateTexts(QPointF value) const = 0;
  // Whether the key image shows (else the chart's legend) in the full view.
  bool keyImageBackground() const;

  // FormCreate's size and place: `width` x `height` pixels at the screen
  // factor, centred 10 pixels above the centre of the screen, and maximised
  // at 120 pixels per inch.
  void placeWindow(int width, int height);

  // Menus every graph window has; the windows arrange them.
  // An item of `menu`, or of the menu bar when menu is null.
  QAction* action(QMenu* menu, const QString& text, const QString& name, std::function<void()> handler);
  QMenu* addDisplayMenu(bool withLegend);
  void addOutputMenus();
  void addExportMenu();
  QAction* legendAction_ = nullptr;  // "Show full Chart &Legend"
  QAction* show3DAction_ = nullptr;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Places the controls for the central widget's size.
  virtual void placeControls(int width, int height) = 0;
  void placePanels(int width, int height);

  ResultsEnvironment& env_;
  QWidget* central_;
  QChart* chart_;
  ResultsChartView* view_;
  KeyImage* key_;
  CoordPanel* coord_;
  QLabel* convergence_;
  equivane::plot::Graph graph_;
  equivane::plot::ChartLook look_;

 private:
  void chartMouseMoved(QPoint at);
  void buildZoomPanel();
  void buildClipPanel();
  void buildPrintPanel();

  QWidget* zoomPanel_;
  QWidget* clipPanel_;
  QWidget* printPanel_;
  QRadioButton* asBitmap_;
  QRadioButton* speciation_;
  QRadioButton* pieChart_;
  QCheckBox* clipLegend_;
  PageImage* page_;
  QCheckBox* printLegend_;
  QPushButton* printGraphs_;
};
