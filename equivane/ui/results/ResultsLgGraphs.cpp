/*
 * Builds three result windows on ResultGraphWindow: lg concentration curves with a species list,
 * and two memo-backed graphs for lg S and a titration's pH. Each window rebuilds on a programmatic
 * show or, while visible, on resultsChanged. It reads the session's problem, solver result and
 * settings through env_ and draws through drawGraph. TLgGraphs keeps its own lg_ table, refilled
 * in FormShow before any drawing, and a list whose rows follow the same item numbering as its
 * key's colours. MemoGraphWindow supplies the memo, the layout and the return to a fixed back
 * window, which TlgSGraph and TitrationCurveWindow share.
 */
#include "results/ResultsLgGraphs.h"

#include <QAction>
#include <QChart>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSignalBlocker>

#include "equivane/ResultCsv.h"
#include "equivane/ResultWindowText.h"

using namespace equivane;
using namespace equivane::plot;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString fixed(double value, int width, int decimals) { return qs(formatFixed(value, width, decimals)); }

// Picks the x label for the coordinate readout by sweep mode; PhRange and any value outside the
// switch fall through to pH=.
QString xPrefix(CalculationMode mode) {
  switch (mode) {
    case CalculationMode::PhRange: break;
    case CalculationMode::PxRange: return QStringLiteral("pX=");
    case CalculationMode::TotalConcentration: return QStringLiteral("Total=");
    case CalculationMode::Titration: return QStringLiteral("mL=");
  }
  return QStringLiteral("pH=");
}

}  // namespace

// ---- lg graphs ----

TLgGraphs::TLgGraphs(ResultsEnvironment& env)
    : ResultGraphWindow(env, QStringLiteral("ChartLg")), lg_(std::make_unique<DerivedTable>()) {
  setObjectName(QStringLiteral("LgGraphs"));
  setWindowTitle(QStringLiteral("Lg Conc. Graphs"));
  action(nullptr, QStringLiteral("E&xit"), QStringLiteral("Exit1"), [this] { Exit1Click(); });
  addDisplayMenu(true);
  connect(legendAction_, &QAction::triggered, this, [this] { LegendMenuClick(); });
  action(nullptr, QStringLiteral("&Numerical Values"), QStringLiteral("NumericalValuesMenu"),
         [this] { NumericalValuesMenuClick(); });
  // The action is kept so FormShow can enable it only when solids are in use.
  lgSAction_ = action(nullptr, QStringLiteral("Lg &S Graph"), QStringLiteral("LgSMenu"), [this] { LgSMenuClick(); });
  addOutputMenus();
  addExportMenu();

  listBoxLg_ = new QListWidget(central_);
  listBoxLg_->setObjectName(QStringLiteral("ListBoxLg"));
  // Multi-selection lets several curves be plotted together; the trailing All row is settled by
  // selectAllOrSpecies in ListBoxLgClick.
  listBoxLg_->setSelectionMode(QAbstractItemView::MultiSelection);
  // Only user clicks reach the handler; itemClicked is not emitted by the programmatic selection
  // FormShow makes.
  connect(listBoxLg_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBoxLgClick(listBoxLg_->row(item)); });
  // Initial size is 740×560; placeControls lays the children out from whatever width and height it
  // is given.
  placeWindow(740, 560);
}

TLgGraphs::~TLgGraphs() = default;

// Only non-spontaneous shows, the ones the program requests, rebuild the window; a show that comes
// from the window system keeps what is drawn.
void TLgGraphs::showEvent(QShowEvent* event) {
  ResultGraphWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// A hidden window is left as it is and rebuilt by showEvent on its next programmatic show.
void TLgGraphs::resultsChanged() {
  if (isVisible()) FormShow();
}

void TLgGraphs::FormShow() {
  // Clears only the minimised bit, so other state flags such as maximised survive.
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  // Each rebuild returns to the All view, matching the All row selected below.
  allView_ = true;
  show3DAction_->setChecked(look_.show3D);
  // Without results, only the window state and the 3D check are refreshed; the list and chart keep
  // their previous content.
  if (!env_.hasResults()) return;
  const ResultTable& r = env_.session.solver.result();
  const SpeciationProblem& p = env_.session.problem;
  // Lg S needs at least one solubility product in use, so the menu is disabled otherwise.
  lgSAction_->setEnabled(r.nSPuse > 0);
  // lg_ must be refilled before DisplayGraphs, which hands it to lgGraph.
  lgTable(env_.source(), *lg_);
  {
    // Signals are blocked while the list is cleared and refilled, so the rebuild reaches no
    // connected handler.
    const QSignalBlocker block(listBoxLg_);
    listBoxLg_->clear();
    // Row 0 is the reference reactant, rows 1..nSpec the species, then the solids; with nSpec=3
    // and nSPuse=1 the solid is row 4 and All is row 5.
    listBoxLg_->addItem(qs(p.reactants[env_.session.referenceReactant].name));
    for (int j = 1; j <= r.nSpec; ++j) listBoxLg_->addItem(qs(p.constants[j].formula));
    for (int s = 1; s <= r.nSPuse; ++s) listBoxLg_->addItem(qs(p.solubilityProducts[s].formula));
    listBoxLg_->addItem(QStringLiteral("All"));
    listBoxLg_->item(listBoxLg_->count() - 1)->setSelected(true);
  }
  DisplayGraphs();
  fillKey();
}

void TLgGraphs::fillKey() {
  const SpeciationProblem& p = env_.session.problem;
  const ResultTable& r = env_.session.solver.result();
  std::vector<KeyImage::Entry> entries;
  // Entry 0 is the free reference reactant, with its own colour pair; species and solids use black
  // with their series colour.
  entries.push_back({QStringLiteral("Free ") + qs(p.reactants[env_.session.referenceReactant].name), lgSeriesColour(0),
                     QColor(Qt::red)});
  for (int j = 1; j <= r.nSpec; ++j) entries.push_back({qs(p.constants[j].formula), Qt::black, lgSeriesColour(j)});
  for (int s = 1; s <= r.nSPuse; ++s)
    entries.push_back({qs(p.solubilityProducts[s].formula), Qt::black, lgSeriesColour(r.nSpec + s)});
  // lg S takes the index after the last solid: with nSpec=3 and nSPuse=1, species use colours
  // 1..3, the solid 4 and lg S 5.
  if (r.nSPuse > 0) entries.push_back({QStringLiteral("lg S"), Qt::black, lgSeriesColour(1 + r.nSpec + r.nSPuse)});
  key_->setKey(entries, {}, 16);
}

void TLgGraphs::DisplayGraphs() {
  if (!env_.hasResults()) return;
  Selection items;
  // In the All view the key image replaces the chart legend when keyImageBackground says so, and
  // items is passed to lgGraph empty.
  if (allView_) {
    const bool key = keyImageBackground();
    look_.legend = !key;
    key_->setVisible(key);
  } else {
    // row + 1 < count skips the final All row, so items holds only reactant, species and solid
    // rows.
    for (int row = 0; row + 1 < listBoxLg_->count(); ++row)
      if (listBoxLg_->item(row)->isSelected()) items.push_back(row);
    // A legend is shown only when two or more curves are selected.
    look_.legend = items.size() >= 2;
    key_->hide();
  }
  legendAction_->setChecked(look_.legend);
  drawGraph(lgGraph(env_.source(), *lg_, items));
}

void TLgGraphs::ListBoxLgClick(int row) {
  // Guards a click on a list that no results have filled yet.
  if (listBoxLg_->count() == 0) return;
  // selectAllOrSpecies, given the clicked row, decides whether the All view applies; the redraw
  // follows from its answer.
  allView_ = selectAllOrSpecies(*listBoxLg_, row);
  DisplayGraphs();
}

void TLgGraphs::LegendMenuClick() {
  // Toggles the chart's legend in place without redrawing; the next DisplayGraphs recomputes
  // look_.legend.
  look_.legend = !look_.legend;
  legendAction_->setChecked(look_.legend);
  chart_->legend()->setVisible(look_.legend);
}

void TLgGraphs::Exit1Click() {
  // The percentage graphs are shown before this window hides; with env_.show unset the window only
  // hides.
  if (env_.show) env_.show(ResultWindow::PercentageGraph);
  hide();
}

// Closing only accepts, without the switch to the percentage graphs that Exit1Click makes.
void TLgGraphs::closeEvent(QCloseEvent* event) { event->accept(); }

void TLgGraphs::NumericalValuesMenuClick() {
  if (env_.show) env_.show(ResultWindow::LgData);
}

void TLgGraphs::LgSMenuClick() {
  // The guard keeps a direct call from opening lg S while FormShow has the action disabled.
  if (!lgSAction_->isEnabled()) return;
  if (env_.show) env_.show(ResultWindow::LgSGraph);
  hide();
}

std::string TLgGraphs::csvText() const {
  return resultCsv(env_.session.problem, env_.session.settings, env_.session.solver, CsvTable::Lg,
                   env_.session.referenceReactant);
}

std::pair<QString, QString> TLgGraphs::coordinateTexts(QPointF value) const {
  // x and y are formatted with width 4 and 2 decimals; only the x label depends on the mode.
  return {xPrefix(env_.session.settings.mode) + fixed(value.x(), 4, 2),
          QStringLiteral("lg(conc)=") + fixed(value.y(), 4, 2)};
}

void TLgGraphs::placeControls(int w, int h) {
  // The list spans x 4..154, so the coordinate readout is held at x=160 or more to stay clear of
  // it.
  listBoxLg_->setGeometry(4, 4, 150, 92);
  coord_->setGeometry(std::max(160, w - 270), 4, 230, 26);
  // The chart starts at y=100 and leaves 46 px below; at 740×560 it is 414 high, with the view 630
  // wide beside the 96 px key.
  const int chartHeight = std::max(100, h - 146);
  key_->setGeometry(0, 100, 96, chartHeight);
  view_->setGeometry(96, 100, std::max(100, w - 110), chartHeight);
  // The convergence strip fills the space under the chart, sharing the view's left edge and width.
  convergence_->setGeometry(96, h - 44, std::max(100, w - 110), 42);
}

// ---- graphs with their numbers ----

MemoGraphWindow::MemoGraphWindow(ResultsEnvironment& env, const QString& chartName, const QString& memoCaption,
                                 ResultWindow back)
    : ResultGraphWindow(env, chartName), back_(back) {
  // Memo windows never show the key image.
  key_->hide();
  memoLabel_ = new QLabel(memoCaption, central_);
  memo_ = new QPlainTextEdit(central_);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  // No wrapping and a fixed font keep the memo's columns aligned.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

// As in TLgGraphs, only programmatic shows call the subclass's FormShow.
void MemoGraphWindow::showEvent(QShowEvent* event) {
  ResultGraphWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void MemoGraphWindow::resultsChanged() {
  if (isVisible()) FormShow();
}

void MemoGraphWindow::clearForShow() {
  // The memo is emptied first, so a FormShow that returns early for lack of results leaves it
  // blank.
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  show3DAction_->setChecked(look_.show3D);
  memo_->clear();
}

void MemoGraphWindow::showLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << qs(line);
  // Joins the lines with newlines and replaces the whole memo text in one call.
  memo_->setPlainText(text.join(QLatin1Char('\n')));
}

void MemoGraphWindow::Exit1Click() {
  // Hides before showing back_, the reverse order of TLgGraphs::Exit1Click.
  hide();
  if (env_.show) env_.show(back_);
}

void MemoGraphWindow::closeEvent(QCloseEvent* event) {
  // Closing takes the same path as Exit, so the back window reappears.
  Exit1Click();
  event->accept();
}

void MemoGraphWindow::placeControls(int w, int h) {
  // The memo fills a 170 px column down the left; the readout, chart and convergence strip start
  // at x=180.
  memoLabel_->setGeometry(4, 4, 170, 18);
  memo_->setGeometry(4, 24, 170, std::max(60, h - 28));
  coord_->setGeometry(std::max(180, w - 200), 4, 190, 26);
  view_->setGeometry(180, 34, std::max(100, w - 184), std::max(100, h - 80));
  convergence_->setGeometry(180, h - 44, std::max(100, w - 184), 42);
}

// ---- lg S graph ----

TlgSGraph::TlgSGraph(ResultsEnvironment& env)
    : MemoGraphWindow(env, QStringLiteral("ChartLgS"), QStringLiteral("pH    Lg (sum of concs.)"),
                      ResultWindow::LgGraph) {
  setObjectName(QStringLiteral("lgSGraph"));
  setWindowTitle(QStringLiteral("lg S Graphs (lg total reactant in solution)"));
  action(nullptr, QStringLiteral("E&xit    "), QStringLiteral("Exit1"), [this] { Exit1Click(); });
  addDisplayMenu(false);
  addOutputMenus();
  addExportMenu();
  placeWindow(640, 460);
}

void TlgSGraph::FormShow() {
  clearForShow();
  if (!env_.hasResults()) return;
  // computeLgS fills lgS_ for the reference reactant before both the memo text and the graph read
  // it.
  env_.session.solver.computeLgS(env_.session.referenceReactant, lgS_);
  showLines(lgSText(env_.session.solver.result(), lgS_));
  redraw();
}

void TlgSGraph::redraw() {
  if (!env_.hasResults()) return;
  // The graph has a single curve, so no legend.
  look_.legend = false;
  drawGraph(lgSGraph(env_.source(), lgS_));
}

std::string TlgSGraph::csvText() const {
  // lg S exports the Lg table, the same export as TLgGraphs.
  return resultCsv(env_.session.problem, env_.session.settings, env_.session.solver, CsvTable::Lg,
                   env_.session.referenceReactant);
}

std::pair<QString, QString> TlgSGraph::coordinateTexts(QPointF value) const {
  // Titration x values are volumes; every other mode shares one pH/pX label.
  const bool titration = env_.session.settings.mode == CalculationMode::Titration;
  return {(titration ? QStringLiteral("mL=") : QStringLiteral("pH/pX=")) + fixed(value.x(), 4, 2),
          QStringLiteral("LgS=") + fixed(value.y(), 4, 2)};
}

// ---- titration curve ----

TitrationCurveWindow::TitrationCurveWindow(ResultsEnvironment& env)
    : MemoGraphWindow(env, QStringLiteral("ChartTitration"), QStringLiteral("   mL        pH"),
                      ResultWindow::PercentageGraph) {
  setObjectName(QStringLiteral("TitrationCurve"));
  setWindowTitle(QStringLiteral("Titration Curve"));
  action(nullptr, QStringLiteral("E&xit"), QStringLiteral("Exit1"), [this] { Exit1Click(); });
  addDisplayMenu(false);
  addOutputMenus();
  addExportMenu();
  placeWindow(640, 460);
}

void TitrationCurveWindow::FormShow() {
  clearForShow();
  // Outside titration mode the window keeps an emptied memo and draws nothing new.
  if (!env_.hasResults() || env_.session.settings.mode != CalculationMode::Titration) return;
  // The volume and the pH of each point, laid out as the lg S memo's x and lg S.
  const ResultTable& r = env_.session.solver.result();
  // Points are 1-based; index 0 and every entry past r.points stay 0.
  std::array<double, kMaxPoints + 1> pH{};
  for (int i = 1; i <= r.points; ++i) pH[i] = r.pH(i);
  showLines(lgSText(r, pH));
  redraw();
}

void TitrationCurveWindow::redraw() {
  if (!env_.hasResults() || env_.session.settings.mode != CalculationMode::Titration) return;
  look_.legend = false;
  drawGraph(titrationGraph(env_.source()));
}

std::string TitrationCurveWindow::csvText() const {
  // Exports the percentage table, the same export as the percentage graphs.
  return resultCsv(env_.session.problem, env_.session.settings, env_.session.solver, CsvTable::Percent,
                   env_.session.referenceReactant);
}

std::pair<QString, QString> TitrationCurveWindow::coordinateTexts(QPointF value) const {
  return {QStringLiteral("mL=") + fixed(value.x(), 4, 2), QStringLiteral("pH=") + fixed(value.y(), 4, 2)};
}
