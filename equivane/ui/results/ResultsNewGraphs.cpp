/*
 * Builds the percentage graphs window: percentage curves per species with a selection list, a pie
 * at one chosen sweep point, and a panel whose spinners and sliders change one constant,
 * solubility product or total and recalculate at once. FormShow is the full rebuild: it refills
 * percent_, the lists, curves, key and editing controls, and resets the pie slider to the first
 * point. Slider edits write straight into env_.session.problem. editAndRecalculate then sets
 * liveEdit_, so resultsChanged refreshes curves, pie and list without resetting the controls.
 * placeControls reruns whenever the pie or its legend changes size, because the curves start below
 * the pie.
 */
#include "results/ResultsNewGraphs.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "equivane/ResultCsv.h"
#include "textkit/FieldWidth.h"

using namespace equivane;
using namespace equivane::plot;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString fixed(double value, int width, int decimals) { return qs(formatFixed(value, width, decimals)); }

// Horizontal scroll bar with the given range and a page step of 10; callers override the step
// where needed, as the pie slider does.
QScrollBar* horizontalBar(QWidget* parent, const QString& name, int low, int high) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(low, high);
  bar->setPageStep(10);
  return bar;
}

}  // namespace

// Menus come first, then the lists, the pie and the edit panel; the spinner and slider ranges set
// here are replaced by resetEditing once results exist.
TNewGraphs::TNewGraphs(ResultsEnvironment& env)
    : ResultGraphWindow(env, QStringLiteral("PercentChart")), percent_(std::make_unique<DerivedTable>()) {
  setObjectName(QStringLiteral("NewGraphs"));
  setWindowTitle(QStringLiteral("Percentage Graphs"));

  // Menus.
  action(nullptr, QStringLiteral("E&xit  "), QStringLiteral("ExitMenu"), [this] { ExitMenuClick(); });
  // The display menu returned here also receives the pie legend toggle.
  QMenu* display = addDisplayMenu(true);
  connect(legendAction_, &QAction::triggered, this, [this] { LegendMenuClick(); });
  pieLegendAction_ = display->addAction(QStringLiteral("Show &Pie Legend"));
  pieLegendAction_->setObjectName(QStringLiteral("PieLegendMenu"));
  pieLegendAction_->setCheckable(true);
  connect(pieLegendAction_, &QAction::triggered, this, [this] { PieLegendMenuClick(); });
  action(nullptr, QStringLiteral("&Numerical Values"), QStringLiteral("NumericalValuesMenu"),
         [this] { NumericalValuesMenuClick(); });
  lgGraphsAction_ =
      action(nullptr, QStringLiteral("&Lg Graphs"), QStringLiteral("LgGraphsMenu"), [this] { LgGraphsMenuClick(); });
  titrationCurveAction_ = action(nullptr, QStringLiteral("&Titration Curve"), QStringLiteral("TitrationCurveMenu"),
                                 [this] { TitrationCurveMenuClick(); });
  editBetasAction_ = action(nullptr, QStringLiteral("&Edit Betas etc."), QStringLiteral("EditBetasMenu"),
                            [this] { EditBetasMenuClick(); });
  addOutputMenus();
  addExportMenu();

  // The selection lists and the step.
  listBoxConc_ = new QListWidget(central_);
  listBoxConc_->setObjectName(QStringLiteral("ListBoxConc"));
  listBoxConc_->setSelectionMode(QAbstractItemView::MultiSelection);
  connect(listBoxConc_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBoxConcClick(listBoxConc_->row(item)); });
  listBoxReactant_ = new QListWidget(central_);
  listBoxReactant_->setObjectName(QStringLiteral("ListBoxReactant"));
  // The reactant list only shows symbols and names, so nothing in it is selectable.
  listBoxReactant_->setSelectionMode(QAbstractItemView::NoSelection);
  label2_ = new QLabel(central_);
  label2_->setObjectName(QStringLiteral("Label2"));

  // The pie with its slider.
  pieChart_ = new QChart;
  pieChart_->setMargins(QMargins(0, 0, 0, 0));
  pieChart_->legend()->hide();
  pieView_ = new QChartView(pieChart_, central_);
  pieView_->setObjectName(QStringLiteral("PieChart"));
  pieView_->setRenderHint(QPainter::Antialiasing);
  // Mouse tracking delivers moves with no button held, and the viewport's events pass through this
  // window's event filter.
  pieView_->viewport()->setMouseTracking(true);
  pieView_->viewport()->installEventFilter(this);
  // Starts at 1..1; FormShow sets the range to the result's points, and a page step of 1 makes
  // each page click move one point.
  scrollBar1_ = horizontalBar(central_, QStringLiteral("ScrollBar1"), 1, 1);
  scrollBar1_->setPageStep(1);
  connect(scrollBar1_, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
  pieCaption_ = new QLabel(QStringLiteral("Pie chart \nvalues at \npH/pX ="), central_);
  pieCaption_->setObjectName(QStringLiteral("PieCaption"));
  pHsel_ = new QLabel(central_);
  pHsel_->setObjectName(QStringLiteral("pHsel"));
  pieKey_ = new PieKey(central_);
  pieKey_->hide();

  // The constant-editing panel.
  auto* panel = new QFrame(central_);
  changeK_ = panel;
  panel->setObjectName(QStringLiteral("ChangeK"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);
  auto* box = new QVBoxLayout(panel);
  changeKList_ = new QListWidget(panel);
  changeKList_->setObjectName(QStringLiteral("ChangeKList"));
  changeKList_->setSelectionMode(QAbstractItemView::NoSelection);
  changeKList_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box->addWidget(changeKList_, 1);
  auto* note =
      new QLabel(QStringLiteral("Select required \nconc, lg B value \nor *K value using\nnumber spinners"), panel);
  box->addWidget(note);
  // Builds one panel row of spinner, value label and slider, wires the spinner and slider to the
  // given member functions, and returns the row widget so it can be hidden as a whole.
  auto row = [&](const QString& name, QSpinBox*& spin, QLabel*& label, QScrollBar*& bar, int low, int high,
                 void (TNewGraphs::*spinChanged)(), void (TNewGraphs::*barChanged)()) {
    auto* line = new QWidget(panel);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    spin = new QSpinBox(line);
    spin->setObjectName(QStringLiteral("SpinEdit") + name);
    spin->setRange(1, 1);
    label = new QLabel(line);
    label->setMinimumWidth(90);
    bar = horizontalBar(line, QStringLiteral("ScrollBar") + name, low, high);
    bar->setMinimumWidth(100);
    h->addWidget(spin);
    h->addWidget(label);
    h->addWidget(bar, 1);
    box->addWidget(line);
    // Pointer-to-member handlers let each row call its own change functions from one lambda body.
    connect(spin, &QSpinBox::valueChanged, this, [this, spinChanged] { (this->*spinChanged)(); });
    connect(bar, &QScrollBar::valueChanged, this, [this, barChanged] { (this->*barChanged)(); });
    return line;
  };
  row(QStringLiteral("B"), spinEditB_, labelBeta_, scrollBarBn_, 0, 100, &TNewGraphs::SpinEditBChange,
      &TNewGraphs::ScrollBarBnChange);
  // The row's generated name ScrollBarB is replaced by ScrollBarBn; likewise ScrollBarConc becomes
  // ScrollBarpC below.
  scrollBarBn_->setObjectName(QStringLiteral("ScrollBarBn"));
  labelBeta_->setObjectName(QStringLiteral("LabelBeta"));
  // The Kso slider runs from 1, not 0, so its lowest value is the base plus 0.04.
  kosoRow_ = row(QStringLiteral("Kso"), spinEditKso_, labelKso_, scrollBarKso_, 1, 100, &TNewGraphs::SpinEditKsoChange,
                 &TNewGraphs::ScrollBarKsoChange);
  labelKso_->setObjectName(QStringLiteral("LabelKso"));
  // Conc slider positions 1..100 map to lg C(T) from -0.1 to -10.0; see ScrollBarpCChange.
  concRow_ = row(QStringLiteral("Conc"), spinEditConc_, labelpC_, scrollBarpC_, 1, 100, &TNewGraphs::SpinEditConcChange,
                 &TNewGraphs::ScrollBarpCChange);
  scrollBarpC_->setObjectName(QStringLiteral("ScrollBarpC"));
  labelpC_->setObjectName(QStringLiteral("LabelpC"));
  auto* cancel = new QPushButton(QStringLiteral("Close"), panel);
  cancel->setObjectName(QStringLiteral("CancelBetas"));
  connect(cancel, &QPushButton::clicked, this, [this] { CancelBetasClick(); });
  box->addWidget(cancel, 0, Qt::AlignRight);
  // The panel starts hidden; EditBetasMenuClick shows it.
  panel->hide();

  placeWindow(740, 560);
}

TNewGraphs::~TNewGraphs() = default;

// Maps the 1-based m to the m-th reactant k in 1..n-1, skipping the pX reactant in PxRange mode,
// or returns 0 when there are fewer. Example: n=4, PxRange, pxReactant=2: m=1 gives 1, m=2 gives
// 3, m=3 gives 0.
int TNewGraphs::freeReactant(int m) const {
  const SpeciationProblem& p = env_.session.problem;
  const SweepSettings& s = env_.session.settings;
  for (int k = 1; k < p.n; ++k) {
    if (s.mode == CalculationMode::PxRange && k == s.pxReactant) continue;
    if (--m == 0) return k;
  }
  return 0;
}

// Refills percent_ from the current source; both the full and the live refresh call this before
// drawing.
void TNewGraphs::rebuildTable() { percentTable(env_.source(), *percent_); }

// ---- showing ----

void TNewGraphs::showEvent(QShowEvent* event) {
  ResultGraphWindow::showEvent(event);
  // Only programmatic shows rebuild.
  if (!event->spontaneous()) FormShow();
}

void TNewGraphs::FormShow() {
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  allView_ = true;
  show3DAction_->setChecked(look_.show3D);
  // Menu states and the pie caption are set before the results check, so they follow the mode even
  // without results.
  const bool total = env_.session.settings.mode == CalculationMode::TotalConcentration;
  lgGraphsAction_->setEnabled(!total);
  editBetasAction_->setEnabled(!total);
  const bool titration = env_.session.settings.mode == CalculationMode::Titration;
  titrationCurveAction_->setEnabled(titration);
  pieCaption_->setText(titration ? QStringLiteral("Pie chart \nvalues at \nmL =")
                                 : QStringLiteral("Pie chart \nvalues at \npH/pX ="));
  if (!env_.hasResults()) return;
  const ResultTable& r = env_.session.solver.result();
  // percent_ feeds the curves, key and pie, so it is rebuilt first; resetEditing runs after the
  // lists and before the pie.
  rebuildTable();
  label2_->setText(QStringLiteral("Step size=") + fixed(env_.session.settings.dx, 6, 3));
  fillLists();
  DispGraphs();
  fillKey();
  resetEditing();
  {
    // Range and value change with signals blocked, then ScrollBar1Change runs once explicitly, so
    // the pie is drawn at point 1 even when the value was already 1.
    const QSignalBlocker block(scrollBar1_);
    scrollBar1_->setRange(1, std::max(1, r.points));
    scrollBar1_->setValue(1);
  }
  ScrollBar1Change();
  pieChart_->setBackgroundBrush(Qt::white);
}

void TNewGraphs::resultsChanged() {
  // Outside a live edit this is an ordinary results change: rebuild fully, but only if visible.
  if (!liveEdit_) {
    if (isVisible()) FormShow();
    return;
  }
  // A live edit: the same problem with one number changed.
  refreshedByEdit_ = true;
  rebuildTable();
  DispGraphs();
  fillKey();
  ScrollBar1Change();
  fillChangeK();
}

void TNewGraphs::fillLists() {
  const SpeciationProblem& p = env_.session.problem;
  const ResultTable& r = env_.session.solver.result();
  listBoxReactant_->clear();
  for (int k = 1; k <= p.n; ++k)
    listBoxReactant_->addItem(QString(QChar(p.reactants[k].symbol)) + QLatin1Char('=') + qs(p.reactants[k].name));
  // The block lasts until the function returns, covering the clear, the refill and the All
  // selection.
  const QSignalBlocker block(listBoxConc_);
  listBoxConc_->clear();
  // Row 0 is the reference reactant, rows 1..nSpec the species, then the solids and finally All,
  // the numbering that selection() returns.
  listBoxConc_->addItem(qs(p.reactants[env_.session.referenceReactant].name));
  for (int j = 1; j <= r.nSpec; ++j) listBoxConc_->addItem(qs(p.constants[j].formula));
  for (int s = 1; s <= r.nSPuse; ++s) listBoxConc_->addItem(qs(p.solubilityProducts[s].formula));
  listBoxConc_->addItem(QStringLiteral("All"));
  listBoxConc_->item(listBoxConc_->count() - 1)->setSelected(true);
}

void TNewGraphs::fillKey() {
  const GraphSource source = env_.source();
  std::vector<KeyImage::Entry> entries;
  entries.push_back({itemTitle(source, 0), percentSeriesColour(0), QColor(Qt::red)});
  // After entry 0, only the items significantItems picks from percent_ join the key; the caption
  // gives the 1% threshold.
  for (int item : significantItems(source, *percent_))
    entries.push_back({itemTitle(source, item), Qt::black, percentSeriesColour(item)});
  key_->setKey(entries, {QStringLiteral("Significant species"), QStringLiteral("        (> 1%)")}, 20);
}

Selection TNewGraphs::selection() const {
  Selection items;
  // Stops one short of the end so the All row is never in the selection.
  for (int row = 0; row + 1 < listBoxConc_->count(); ++row)
    if (listBoxConc_->item(row)->isSelected()) items.push_back(row);
  return items;
}

// ---- curves ----

void TNewGraphs::DispGraphs() {
  if (!env_.hasResults()) return;
  Selection items;
  if (allView_) {
    const bool key = keyImageBackground();
    look_.legend = !key;
    key_->setVisible(key);
  } else {
    items = selection();
    look_.legend = items.size() >= 2;
    key_->hide();
  }
  // The pie, its slider, caption and point label show only in the All view.
  for (QWidget* w : {static_cast<QWidget*>(pieView_), static_cast<QWidget*>(scrollBar1_),
                     static_cast<QWidget*>(pieCaption_), static_cast<QWidget*>(pHsel_)})
    w->setVisible(allView_);
  pieKey_->setVisible(allView_ && pieLegend_);
  // The chart moves up again when the pie goes.
  placeControls(central_->width(), central_->height());
  legendAction_->setChecked(look_.legend);
  drawGraph(percentGraph(env_.source(), *percent_, items));
}

void TNewGraphs::redraw() {
  DispGraphs();
  // The pie's depth goes with the curves'.
  if (allView_) ScrollBar1Change();
}

void TNewGraphs::ListBoxConcClick(int row) {
  if (listBoxConc_->count() == 0) return;
  allView_ = selectAllOrSpecies(*listBoxConc_, row);
  DispGraphs();
  // The pie is redrawn only on returning to All, since it is hidden otherwise.
  if (allView_) ScrollBar1Change();
}

void TNewGraphs::LegendMenuClick() {
  look_.legend = !look_.legend;
  legendAction_->setChecked(look_.legend);
  chart_->legend()->setVisible(look_.legend);
}

// ---- pie ----

void TNewGraphs::ScrollBar1Change() {
  if (!env_.hasResults()) return;
  const ResultTable& r = env_.session.solver.result();
  // The slider value is held within 1..points before it indexes r.x and r.status.
  const int p = std::clamp(scrollBar1_->value(), 1, r.points);
  QString at = fixed(r.x[p], 4, 1);
  // A point where the solver did not converge is marked after its x value.
  if (r.status[p] != SolverStatus::Converged) at += QStringLiteral(" (failed)");
  pHsel_->setText(at);
  // The legend beside the pie is the window's own, compact enough for the
  // pie's height; the chart keeps its own legend for copies and prints.
  ChartLook pieLook;
  pieLook.show3D = look_.show3D;
  showPie(*pieChart_, env_.source(), *percent_, p, pieLook);
  const GraphSource source = env_.source();
  std::vector<PieKey::Entry> entries;
  // One key entry per item: the reference reactant, each species and each solid in use, e.g.
  // 1+3+1=5 entries for three species and one solid.
  for (int item = 0; item < 1 + r.nSpec + r.nSPuse; ++item)
    entries.push_back({itemTitle(source, item), pieSliceColour(item)});
  pieKey_->setEntries(std::move(entries));
}

// The pie grows with its legend only above ten species and solids, to 14
// pixels an entry.
int TNewGraphs::pieHeight() const {
  const ResultTable& r = env_.session.solver.result();
  const int species = r.nSpec + r.nSPuse;
  // Example: with the legend on and 12 species and solids, 14*12+10=178 px; 10 or fewer, or the
  // legend off, give 150.
  return pieLegend_ && species > 10 ? 14 * species + 10 : 150;
}

void TNewGraphs::PieLegendMenuClick() {
  // Only the pie key and the layout change; the pie itself is not redrawn.
  pieLegend_ = !pieLegend_;
  pieLegendAction_->setChecked(pieLegend_);
  pieKey_->setVisible(allView_ && pieLegend_);
  // Relayout because pieHeight and the key's width both depend on pieLegend_.
  placeControls(central_->width(), central_->height());
}

// ---- constant editing ----

void TNewGraphs::fillChangeK() {
  const SpeciationProblem& p = env_.session.problem;
  const ResultTable& r = env_.session.solver.result();
  // Pads a formula to at least 12 characters so the values line up in the fixed-font list.
  const auto padded = [](std::string_view s, std::size_t width) {
    return textkit::toWidth(s, width, textkit::Width::AtLeast);
  };
  QStringList lines{QStringLiteral("Reactants:")};
  // freeReactant is called until it returns 0, so this numbering matches the Conc spinner's.
  for (int m = 1; freeReactant(m) != 0; ++m) {
    const Reactant& reactant = p.reactants[freeReactant(m)];
    // Names are cut to 4 characters and totals shown in mM, e.g. totalMol 0.001 prints as 1.00000
    // mM.
    lines << qs(std::to_string(m) + " " + reactant.name.substr(0, 4) + ". " +
                formatFixed(reactant.totalMol * 1000.0, 10, 5) + " mM");
  }
  lines << QStringLiteral("lg Beta values:");
  // Every one of the problem's constants is listed, while the solids below are listed only up to
  // r.nSPuse.
  for (int j = 1; j <= p.nSpec; ++j)
    lines << qs(std::to_string(j) + " " + padded(p.constants[j].formula, 12) +
                formatFixed(p.constants[j].lgValue, 6, 2));
  if (r.nSPuse > 0) {
    lines << QStringLiteral("lg *Kso values:");
    for (int s = 1; s <= r.nSPuse; ++s)
      lines << qs(std::to_string(s) + " " + padded(p.solubilityProducts[s].formula, 12) +
                  formatFixed(p.solubilityProducts[s].lgValue, 6, 2));
  }
  lines << QStringLiteral(" ");
  changeKList_->clear();
  changeKList_->addItems(lines);
}

void TNewGraphs::resetEditing() {
  const SpeciationProblem& p = env_.session.problem;
  const ResultTable& r = env_.session.solver.result();
  int nFree = 0;
  while (freeReactant(nFree + 1) != 0) ++nFree;
  {
    // All six controls are blocked, so setting them writes nothing into the problem and triggers
    // no recalculation.
    const QSignalBlocker b1(spinEditB_), b2(spinEditKso_), b3(spinEditConc_), b4(scrollBarBn_), b5(scrollBarpC_),
        b6(scrollBarKso_);
    spinEditB_->setRange(1, std::max(1, p.nSpec));
    spinEditB_->setValue(1);
    spinEditKso_->setRange(1, std::max(1, p.nSP));
    spinEditKso_->setValue(1);
    spinEditConc_->setRange(1, std::max(1, nFree));
    spinEditConc_->setValue(1);
    // Sliders sit at 50, where 0.04*50 = 2 added to a base of value-2 gives the selected constant
    // unchanged.
    scrollBarBn_->setValue(50);
    scrollBarKso_->setValue(50);
  }
  // Run explicitly because its signal was blocked: it sets the pC label and slider for free
  // reactant 1.
  SpinEditConcChange();
  const double lgSP = p.nSP >= 1 ? p.solubilityProducts[1].lgValue : 0.0;
  labelKso_->setText(QStringLiteral("lg *Kso=") + fixed(lgSP, 5, 2));
  // A base of lg *Kso minus 2 makes the 1..100 slider cover lg *Kso-1.96 to lg *Kso+2.
  solidBase_ = lgSP - 2.0;
  const double lgBeta = p.nSpec >= 1 ? p.constants[1].lgValue : 0.0;
  labelBeta_->setText(QStringLiteral("lg B=") + fixed(lgBeta, 5, 2));
  constantBase_ = lgBeta - 2.0;
  // The Kso row needs solids in use; the Conc row appears only in PhRange mode.
  kosoRow_->setVisible(r.nSPuse > 0);
  concRow_->setVisible(env_.session.settings.mode == CalculationMode::PhRange);
  fillChangeK();
}

void TNewGraphs::EditBetasMenuClick() {
  // The panel opens only once results exist.
  if (!env_.hasResults()) return;
  fillChangeK();
  changeK_->show();
  changeK_->raise();
}

void TNewGraphs::CancelBetasClick() { changeK_->hide(); }

void TNewGraphs::SpinEditBChange() {
  const SpeciationProblem& p = env_.session.problem;
  // The spinner value is clamped to 1..nSpec before indexing the constants.
  const int j = std::clamp(spinEditB_->value(), 1, std::max(1, p.nSpec));
  const double lgBeta = p.constants[j].lgValue;
  labelBeta_->setText(QStringLiteral("lg B=") + fixed(lgBeta, 5, 2));
  // Re-bases on the newly chosen constant, so the slider's middle stands for its current value.
  constantBase_ = lgBeta - 2.0;
  // The slider starts again from the middle, where it stands for the value
  // at selection.
  const QSignalBlocker block(scrollBarBn_);
  // Blocked so the reset writes nothing into the problem and triggers no recalculation.
  scrollBarBn_->setValue(50);
}

void TNewGraphs::SpinEditKsoChange() {
  const SpeciationProblem& p = env_.session.problem;
  // Same re-basing as SpinEditBChange, for the chosen solubility product.
  const int s = std::clamp(spinEditKso_->value(), 1, std::max(1, p.nSP));
  const double lgSP = p.solubilityProducts[s].lgValue;
  labelKso_->setText(QStringLiteral("lg *Kso=") + fixed(lgSP, 5, 2));
  solidBase_ = lgSP - 2.0;
  const QSignalBlocker block(scrollBarKso_);
  scrollBarKso_->setValue(50);
}

void TNewGraphs::SpinEditConcChange() {
  // The spinner value m picks the m-th free reactant; 0 means none and leaves the row unchanged.
  const int k = freeReactant(std::max(1, spinEditConc_->value()));
  if (k == 0) return;
  // ln/2.303 approximates log10: totalMol 0.001 gives about -3.0, and the slider goes to
  // trunc(30.0+0.5)=30, clamped to 1..100.
  const double g = std::log(env_.session.problem.reactants[k].totalMol) / 2.303;
  labelpC_->setText(QStringLiteral("lg C(T)=") + fixed(g, 4, 1));
  const QSignalBlocker block(scrollBarpC_);
  scrollBarpC_->setValue(std::clamp(static_cast<int>(std::trunc(-10.0 * g + 0.5)), 1, 100));
}

void TNewGraphs::ScrollBarBnChange() {
  SpeciationProblem& p = env_.session.problem;
  // Needs results and at least one constant, because the slider value is written straight into the
  // problem.
  if (!env_.hasResults() || p.nSpec < 1) return;
  const int j = std::clamp(spinEditB_->value(), 1, p.nSpec);
  // Example: lg B 5.0 at selection gives a base of 3.0; slider 50 gives 5.0, 0 gives 3.0 and 100
  // gives 7.0.
  p.constants[j].lgValue = 0.04 * scrollBarBn_->value() + constantBase_;
  labelBeta_->setText(QStringLiteral("lg B=") + fixed(p.constants[j].lgValue, 5, 2));
  editAndRecalculate();
}

void TNewGraphs::ScrollBarKsoChange() {
  SpeciationProblem& p = env_.session.problem;
  if (!env_.hasResults() || p.nSP < 1) return;
  const int s = std::clamp(spinEditKso_->value(), 1, p.nSP);
  // Same mapping as lg B, with the slider's floor of 1 making the lowest value base+0.04.
  p.solubilityProducts[s].lgValue = 0.04 * scrollBarKso_->value() + solidBase_;
  labelKso_->setText(QStringLiteral("lg *Kso=") + fixed(p.solubilityProducts[s].lgValue, 5, 2));
  editAndRecalculate();
}

void TNewGraphs::ScrollBarpCChange() {
  const int k = freeReactant(std::max(1, spinEditConc_->value()));
  if (!env_.hasResults() || k == 0) return;
  // Slider 30 gives lg -3.0 and a total of 0.001 mol; the range 1..100 covers -0.1 to -10.0.
  const double lg = -0.1 * scrollBarpC_->value();
  env_.session.problem.reactants[k].totalMol = std::pow(10.0, lg);
  labelpC_->setText(QStringLiteral("lg C(T)=") + fixed(lg, 4, 1));
  editAndRecalculate();
}

void TNewGraphs::editAndRecalculate() {
  // liveEdit_ sends any resultsChanged that the recalculation triggers down the live path;
  // refreshedByEdit_ records whether that path ran.
  liveEdit_ = true;
  refreshedByEdit_ = false;
  const std::string message = env_.recalculate();
  if (message.empty() && !refreshedByEdit_) resultsChanged();  // nobody listens to the session
  liveEdit_ = false;
  // A message from recalculate is shown as a warning after liveEdit_ is cleared, and in that case
  // no refresh is forced above.
  if (!message.empty()) env_.dialogs.inform(message, platform::Severity::Warning);
}

// ---- other commands ----

void TNewGraphs::ExitMenuClick() {
  // Leaving hides the panel and resets the pie legend, so the next visit starts without it, then
  // returns to the main window.
  changeK_->hide();
  hide();
  pieLegend_ = false;
  pieLegendAction_->setChecked(false);
  pieKey_->hide();
  if (env_.show) env_.show(ResultWindow::MainWindow);
}

void TNewGraphs::closeEvent(QCloseEvent* event) {
  // Closing goes through the same exit.
  ExitMenuClick();
  event->accept();
}

void TNewGraphs::LgGraphsMenuClick() {
  if (env_.show) env_.show(ResultWindow::LgGraph);
  // The percentage window hides behind the lg graphs, whose Exit brings it back.
  hide();
}

void TNewGraphs::TitrationCurveMenuClick() {
  // Guards direct calls outside titration mode; this window stays visible as the titration
  // window's back target.
  if (!titrationCurveAction_->isEnabled()) return;
  if (env_.show) env_.show(ResultWindow::TitrationCurve);
}

void TNewGraphs::NumericalValuesMenuClick() {
  if (env_.show) env_.show(ResultWindow::CalculatedData);
}

std::string TNewGraphs::csvText() const {
  return resultCsv(env_.session.problem, env_.session.settings, env_.session.solver, CsvTable::Percent,
                   env_.session.referenceReactant);
}

void TNewGraphs::paintForOutput(QChart& chart, bool pie) {
  // Non-pie output goes to the base; pie output draws the pie at the slider's point with its
  // legend on, since the window's own pie key is not part of the chart.
  if (!pie) return ResultGraphWindow::paintForOutput(chart, false);
  ChartLook look;
  look.legend = true;
  look.show3D = look_.show3D;
  showPie(chart, env_.source(), *percent_, std::clamp(scrollBar1_->value(), 1, env_.session.solver.result().points),
          look);
}

std::pair<QString, QString> TNewGraphs::coordinateTexts(QPointF value) const {
  const CalculationMode mode = env_.session.settings.mode;
  const QString prefix = mode == CalculationMode::PhRange              ? QStringLiteral("pH ")
                         : mode == CalculationMode::PxRange            ? QStringLiteral("pX ")
                         : mode == CalculationMode::TotalConcentration ? QStringLiteral("Total ")
                                                                       : QStringLiteral("mL ");
  // y reads as a percentage; x is prefixed by mode, and any mode not named above is labelled mL.
  return {prefix + fixed(value.x(), 4, 2), fixed(value.y(), 4, 2) + QLatin1Char('%')};
}

// ---- layout ----

void TNewGraphs::placeControls(int w, int h) {
  listBoxConc_->setGeometry(4, 4, 110, 132);
  listBoxReactant_->setGeometry(120, 4, 150, 76);
  label2_->setGeometry(120, 84, 150, 18);
  // The pie and its legend share the pie's place; the legend takes what its
  // entries need, up to half of it.
  const int pieWidth = std::max(120, w - 470);
  // Example at 740 wide: pieWidth is 270, so the key takes its preferred width up to 135 px; with
  // the legend off it takes none.
  const int keyWidth = pieLegend_ ? std::min(pieKey_->sizeHint().width(), pieWidth / 2) : 0;
  pieView_->setGeometry(274, 0, pieWidth - keyWidth, pieHeight());
  pieKey_->setGeometry(274 + pieWidth - keyWidth, 0, keyWidth, pieHeight());
  coord_->setGeometry(w - 200, 4, 190, 26);
  pieCaption_->setGeometry(w - 196, 36, 84, 48);
  pHsel_->setGeometry(w - 110, 68, 104, 16);
  scrollBar1_->setGeometry(w - 196, 94, 186, 18);
  // The curves start below the pie, so that a pie grown with its legend
  // covers neither the chart's title nor the tops of the curves.
  const int top = allView_ ? std::max(140, pieHeight() + 4) : 140;
  key_->setGeometry(0, top, 96, std::max(40, h - top - 70));
  view_->setGeometry(96, top, std::max(100, w - 110), std::max(100, h - top - 46));
  convergence_->setGeometry(96, h - 44, std::max(100, w - 110), 42);
  // The edit panel lies over the chart's right side at the same top, at most 420 high and at least
  // 120.
  changeK_->setGeometry(std::max(0, w - 340), top, 330, std::max(120, std::min(h - top - 10, 420)));
}
