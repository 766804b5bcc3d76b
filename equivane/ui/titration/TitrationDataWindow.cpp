/*
 * Two windows for refining formation constants from potentiometric titrations. TitrationDataWindow
 * edits a PotentiometryData (titrations, calibration, totals, points and which constants to
 * refine) against a shared SpeciationProblem, and RefinementResultsWindow shows what one
 * refinement returned. Edits stay in the widgets until readControls copies them into data_, which
 * happens before switching, adding, reading a CSV into or refining a titration; fillTitration
 * writes data_ back into the widgets. RefineClick runs refineConstants, keeps a snapshot for Undo,
 * writes the refined values into the problem and the data, and hands the result to the results
 * window, whose two combo boxes choose the reactant and titration of its distribution chart.
 */
#include "titration/TitrationDataWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "equivane/SpecSubs.h"

namespace {

using namespace equivane;

// Fixed-point text with the given number of decimals, used for the report, the progress line and
// the grids of refined values.
QString number(double v, int decimals = 4) { return QString::fromStdString(formatFixed(v, 0, decimals)); }
// Up to ten significant digits, so a value typed as 25 or 0.001 comes back into its edit box as
// written, not padded with zeros.
QString shortNumber(double v) { return QString::number(v, 'g', 10); }

// The object names given by these helpers are how other code finds the widgets with findChild, so
// changing one breaks those lookups.
QLineEdit* edit(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QPushButton* button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QTableWidget* table(const char* name, const QStringList& headers) {
  auto* t = new QTableWidget(0, static_cast<int>(headers.size()));
  t->setObjectName(QString::fromLatin1(name));
  t->setHorizontalHeaderLabels(headers);
  t->verticalHeader()->setDefaultSectionSize(20);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// A cell that can only be ticked and not edited as text; readControls reads its check state.
QTableWidgetItem* tickItem(bool ticked) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// Enabled but not editable: used for names, formulas and lg texts that are shown, not entered.
QTableWidgetItem* fixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

// Reactants are numbered from 1, and the last one, number n, is hydrogen; every other number takes
// the name from the problem.
QString reactantName(const SpeciationProblem& p, int k) {
  return k == p.n ? QStringLiteral("hydrogen") : QString::fromStdString(p.reactants[k].name);
}

QChart* chart(const char* name, const QString& title) {
  auto* c = new QChart;
  c->setObjectName(QString::fromLatin1(name));
  c->setTitle(title);
  c->legend()->setAlignment(Qt::AlignRight);
  return c;
}

QChartView* view(QChart* c) {
  auto* v = new QChartView(c);
  v->setRenderHint(QPainter::Antialiasing);
  v->setMinimumHeight(180);
  return v;
}

// Axes are made from the series already added, so this must run after addSeries, and only the
// first horizontal and vertical axis get a title.
void axes(QChart* c, const QString& x, const QString& y) {
  c->createDefaultAxes();
  const auto horizontal = c->axes(Qt::Horizontal);
  const auto vertical = c->axes(Qt::Vertical);
  if (!horizontal.isEmpty()) horizontal.first()->setTitleText(x);
  if (!vertical.isEmpty()) vertical.first()->setTitleText(y);
}

}  // namespace

// ---- results ----

RefinementResultsWindow::RefinementResultsWindow(QWidget* parent) : QMainWindow(parent) {
  // The text report sits on the left of a splitter and the three charts on the right, the
  // distribution chart under its two choice boxes.
  setObjectName(QStringLiteral("RefinementResultsWindow"));
  setWindowTitle(QStringLiteral("Refinement Results"));
  auto* splitter = new QSplitter(Qt::Horizontal);
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("RefinementText"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFont(QStringLiteral("Monospace"), 9));
  splitter->addWidget(text_);
  auto* graphs = new QWidget;
  auto* column = new QVBoxLayout(graphs);
  curves_ = chart("CurveChart", QStringLiteral("Measured and computed"));
  residuals_ = chart("ResidualChart", QStringLiteral("Residuals"));
  distribution_ = chart("DistributionChart", QStringLiteral("Species along the titration"));
  column->addWidget(view(curves_), 3);
  column->addWidget(view(residuals_), 2);
  auto* choice = new QHBoxLayout;
  component_ = new QComboBox;
  component_->setObjectName(QStringLiteral("DistributionComponent"));
  titration_ = new QComboBox;
  titration_->setObjectName(QStringLiteral("DistributionTitration"));
  choice->addWidget(new QLabel(QStringLiteral("Species of")));
  choice->addWidget(component_, 1);
  choice->addWidget(new QLabel(QStringLiteral("along")));
  choice->addWidget(titration_, 1);
  column->addLayout(choice);
  column->addWidget(view(distribution_), 3);
  // Either choice redraws only the distribution chart, from the result kept in result_.
  connect(component_, &QComboBox::currentIndexChanged, this, [this] { showDistribution(); });
  connect(titration_, &QComboBox::currentIndexChanged, this, [this] { showDistribution(); });
  splitter->addWidget(graphs);
  splitter->setStretchFactor(1, 2);
  splitter->setSizes({340, 660});
  setCentralWidget(splitter);
  resize(1000, 720);
}

// The report lists each refined parameter with its value and sigma, then the lower triangle of the
// correlation matrix with its diagonal, then any warnings.
void RefinementResultsWindow::showResult(const RefinementResult& r) {
  QString t = QStringLiteral("%1 after %2 iterations\n%3 points, chi2 %4, sigma of fit %5\n\n")
                  .arg(r.converged ? QStringLiteral("Converged") : QStringLiteral("Not converged"))
                  .arg(r.iterations)
                  .arg(r.observations)
                  .arg(number(r.chi2), number(r.sigmaFit));
  t += QStringLiteral("%1 %2 %3\n")
           .arg(QStringLiteral("refined"), -16)
           .arg(QStringLiteral("value"), 12)
           .arg(QStringLiteral("sigma"), 10);
  for (const RefinedParameter& q : r.parameters)
    t += QStringLiteral("%1 %2 %3\n")
             .arg(QString::fromStdString(q.name), -16)
             .arg(number(q.value), 12)
             .arg(number(q.sigma), 10);
  t += QStringLiteral("\ncorrelation\n");
  for (std::size_t i = 0; i < r.correlation.size(); ++i) {
    t += QStringLiteral("%1").arg(QString::fromStdString(r.parameters[i].name), -16);
    // Row i prints columns 0 to i only, so a 2-parameter result prints one number on the first row
    // and two on the second.
    for (std::size_t j = 0; j <= i; ++j) t += QStringLiteral(" %1").arg(number(r.correlation[i][j], 3), 6);
    t += QLatin1Char('\n');
  }
  if (!r.warnings.empty()) t += QStringLiteral("\nwarnings\n");
  for (const std::string& w : r.warnings) t += QString::fromStdString(w) + QLatin1Char('\n');
  text_->setPlainText(t);

  // The chart keeps a removed axis alive for the caller, so each one is deleted here; otherwise
  // every shown result would leak its axes.
  for (QChart* c : {curves_, residuals_}) {
    c->removeAllSeries();
    // The chart gives up a removed axis: it goes with it.
    for (QAbstractAxis* a : c->axes()) {
      c->removeAxis(a);
      delete a;
    }
  }
  // With two or more titrations each series gets " [1]", " [2]" and so on, so the legend tells the
  // titrations apart; with one there is no suffix.
  const bool several = r.fits.size() > 1;
  for (std::size_t f = 0; f < r.fits.size(); ++f) {
    const QString suffix = several ? QStringLiteral(" [%1]").arg(f + 1) : QString();
    auto* measured = new QScatterSeries;
    measured->setName(QStringLiteral("measured") + suffix);
    measured->setMarkerSize(6);
    auto* computed = new QLineSeries;
    computed->setName(QStringLiteral("computed") + suffix);
    auto* residual = new QScatterSeries;
    residual->setName(QStringLiteral("residual") + suffix);
    residual->setMarkerSize(6);
    // Every point is drawn as measured, but a computed value that is not finite is left out of the
    // line, and a residual only shows for a point that was not ignored and has a finite residual.
    for (const FittedPoint& p : r.fits[f].points) {
      measured->append(p.volume, p.observed);
      if (std::isfinite(p.computed)) computed->append(p.volume, p.computed);
      if (!p.ignored && std::isfinite(p.residual)) residual->append(p.volume, p.residual);
    }
    curves_->addSeries(measured);
    curves_->addSeries(computed);
    residuals_->addSeries(residual);
  }
  axes(curves_, QStringLiteral("mL"), QStringLiteral("reading"));
  axes(residuals_, QStringLiteral("mL"), QString());

  // The reactant and the titration chosen before stay chosen while there
  // are such.
  const SpeciationProblem& m = r.model;
  // currentIndex is -1 on an empty box, so this falls back to the first item; the old index is
  // taken before the boxes are cleared below.
  const int component = std::max(component_->currentIndex(), 0), titration = std::max(titration_->currentIndex(), 0);
  // result_ is stored before refilling the boxes so that showDistribution reads the new model and
  // fits.
  result_ = r;
  {
    // Signals are blocked while clearing and refilling, so the chart is not redrawn for every item
    // added; it is drawn once at the end.
    const QSignalBlocker quietComponent(component_), quietTitration(titration_);
    component_->clear();
    // Only reactants 1 to n-1 are offered, hydrogen being left out, so combo row r stands for
    // reactant r+1.
    for (int k = 1; k < m.n; ++k) component_->addItem(reactantName(m, k));
    // A choice still in range is kept, so a new result keeps showing the reactant and titration
    // looked at before; otherwise the first is taken.
    component_->setCurrentIndex(component < component_->count() ? component : 0);
    titration_->clear();
    for (std::size_t f = 0; f < r.fits.size(); ++f) titration_->addItem(QStringLiteral("titration %1").arg(f + 1));
    titration_->setCurrentIndex(titration < titration_->count() ? titration : 0);
  }
  // With a single titration there is nothing to choose, so its box is disabled.
  titration_->setEnabled(titration_->count() > 1);
  showDistribution();
}

void RefinementResultsWindow::showDistribution() {
  // The chart is cleared first, so an invalid choice below leaves it empty rather than showing an
  // old reactant.
  distribution_->removeAllSeries();
  for (QAbstractAxis* a : distribution_->axes()) {
    distribution_->removeAxis(a);
    delete a;
  }
  // The chosen reactant along the chosen titration: its free share and each
  // species holding it, in % of its total.
  const SpeciationProblem& m = result_.model;
  // Combo row 0 is reactant 1, hence the +1; a combo with no choice gives k = 0 and f = -1, both
  // refused by the check below.
  const int k = component_->currentIndex() + 1;
  const int f = titration_->currentIndex();
  if (k < 1 || k >= m.n || f < 0 || f >= static_cast<int>(result_.fits.size())) return;
  auto* free = new QLineSeries;
  free->setName(QStringLiteral("free ") + reactantName(m, k));
  // Indexed by species number from 1 to nSpec, slot 0 unused; a species whose coefficient of the
  // reactant is not above zero keeps a null slot and gets no line.
  std::vector<QLineSeries*> series(static_cast<std::size_t>(m.nSpec + 1), nullptr);
  for (int j = 1; j <= m.nSpec; ++j) {
    if (m.constants[j].coefficients[k] <= 0) continue;
    series[static_cast<std::size_t>(j)] = new QLineSeries;
    series[static_cast<std::size_t>(j)]->setName(QString::fromStdString(m.constants[j].formula));
  }
  for (const FittedPoint& p : result_.fits[static_cast<std::size_t>(f)].points) {
    // A point with a total that is zero, negative or NaN has no share to give and is skipped in
    // every series.
    if (!(p.total[k] > 0.0)) continue;
    // For 10 mmol/L of Cu with 1 mmol/L of ML, free Cu is 9 mmol/L, giving 90 %, and ML gives 100
    // * 1 * 0.001 / 0.010 = 10 %; the coefficient counts a species holding two of the reactant
    // twice.
    free->append(p.volume, 100.0 * p.free[k] / p.total[k]);
    for (int j = 1; j <= m.nSpec; ++j)
      if (QLineSeries* s = series[static_cast<std::size_t>(j)])
        s->append(p.volume, 100.0 * m.constants[j].coefficients[k] * p.species[j] / p.total[k]);
  }
  distribution_->addSeries(free);
  for (QLineSeries* s : series)
    if (s != nullptr) distribution_->addSeries(s);
  axes(distribution_, QStringLiteral("mL"), QStringLiteral("% of ") + reactantName(m, k));
  // Shares of a total lie between 0 and 100, so the axis is fixed there instead of fitting the
  // data.
  if (auto vertical = distribution_->axes(Qt::Vertical); !vertical.isEmpty()) vertical.first()->setRange(0, 100);
}

// ---- the data ----

TitrationDataWindow::TitrationDataWindow(SpeciationProblem& problem, platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), problem_(problem), dialogs_(dialogs), results_(std::make_unique<RefinementResultsWindow>()) {
  setObjectName(QStringLiteral("TitrationDataWindow"));
  setWindowTitle(QStringLiteral("Titration Data"));
  auto* central = new QWidget;
  auto* main = new QVBoxLayout(central);
  auto* row = new QHBoxLayout;
  main->addLayout(row, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Titrations")));
  titrationList_ = new QListWidget;
  titrationList_->setObjectName(QStringLiteral("TitrationList"));
  left->addWidget(titrationList_, 1);
  QPushButton* add = button("AddTitration", QStringLiteral("&Add"));
  QPushButton* remove = button("RemoveTitration", QStringLiteral("&Remove"));
  QPushButton* csv = button("ReadCsv", QStringLiteral("Read &CSV..."));
  for (QPushButton* b : {add, remove, csv}) left->addWidget(b);
  row->addLayout(left);

  auto* middle = new QVBoxLayout;
  auto* form = new QFormLayout;
  startVolume_ = edit("StartVolumeEdit");
  e0_ = edit("E0Edit");
  slope_ = edit("SlopeEdit");
  ja_ = edit("JaEdit");
  jb_ = edit("JbEdit");
  emfSigma_ = edit("EmfSigmaEdit");
  volumeSigma_ = edit("VolumeSigmaEdit");
  kind_ = new QComboBox;
  kind_->setObjectName(QStringLiteral("ReadingBox"));
  // Row 0 is emf and row 1 is pH; fillTitration, readControls and PastePointsClick all rely on
  // this order.
  kind_->addItems({QStringLiteral("emf (mV)"), QStringLiteral("pH")});
  electrode_ = new QComboBox;
  electrode_->setObjectName(QStringLiteral("ElectrodeBox"));
  refineE0_ = new QCheckBox(QStringLiteral("refine E0"));
  refineE0_->setObjectName(QStringLiteral("RefineE0"));
  form->addRow(QStringLiteral("Start volume (mL)"), startVolume_);
  form->addRow(QStringLiteral("Readings"), kind_);
  form->addRow(QStringLiteral("Electrode senses"), electrode_);
  form->addRow(QStringLiteral("E0 (mV)"), e0_);
  form->addRow(QString(), refineE0_);
  form->addRow(QStringLiteral("Slope (mV/decade)"), slope_);
  form->addRow(QStringLiteral("ja, jb (mV L/mol)"), ja_);
  form->addRow(QString(), jb_);
  form->addRow(QStringLiteral("sigma E (mV or pH)"), emfSigma_);
  // The two sigmas weigh the readings and the volumes in the refinement and are read like the
  // other calibration values.
  form->addRow(QStringLiteral("sigma V (mL)"), volumeSigma_);
  middle->addLayout(form);
  totals_ = table("TotalsGrid", {QStringLiteral("reactant"), QStringLiteral("vessel mmol/l"),
                                 QStringLiteral("titrant mmol/l"), QStringLiteral("refine")});
  middle->addWidget(totals_, 1);
  row->addLayout(middle, 2);

  auto* pointsColumn = new QVBoxLayout;
  points_ = table("PointsGrid", {QStringLiteral("mL"), QStringLiteral("reading")});
  points_->setColumnWidth(0, 60);
  pointsColumn->addWidget(points_, 1);
  QPushButton* paste = button("PastePoints", QStringLiteral("&Paste points"));
  pointsColumn->addWidget(paste);
  row->addLayout(pointsColumn, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Constants to refine")));
  constants_ = table("RefineGrid", {QStringLiteral("species"), QStringLiteral("lg beta"), QStringLiteral("refine")});
  right->addWidget(constants_, 1);
  row->addLayout(right, 1);

  auto* bottom = new QHBoxLayout;
  refine_ = button("RefineBtn", QStringLiteral("&Refine"));
  cancelButton_ = button("CancelRefineBtn", QStringLiteral("Cancel"));
  undoButton_ = button("UndoRefineBtn", QStringLiteral("&Undo refined values"));
  progress_ = new QLabel;
  progress_->setObjectName(QStringLiteral("ProgressLine"));
  // Nothing can be cancelled or undone before a refinement has started or finished.
  cancelButton_->setEnabled(false);
  undoButton_->setEnabled(false);
  bottom->addWidget(refine_);
  bottom->addWidget(cancelButton_);
  bottom->addWidget(undoButton_);
  bottom->addWidget(progress_, 1);
  main->addLayout(bottom);
  setCentralWidget(central);
  resize(1180, 560);

  connect(add, &QPushButton::clicked, this, &TitrationDataWindow::AddTitrationClick);
  connect(remove, &QPushButton::clicked, this, &TitrationDataWindow::RemoveTitrationClick);
  connect(csv, &QPushButton::clicked, this, &TitrationDataWindow::ReadCsvClick);
  connect(paste, &QPushButton::clicked, this, &TitrationDataWindow::PastePointsClick);
  connect(refine_, &QPushButton::clicked, this, &TitrationDataWindow::RefineClick);
  connect(cancelButton_, &QPushButton::clicked, this, &TitrationDataWindow::CancelRefineClick);
  connect(undoButton_, &QPushButton::clicked, this, &TitrationDataWindow::UndoRefineClick);
  // Changing rows in the list first stores the edits of the titration being left, through
  // selectTitration.
  connect(titrationList_, &QListWidget::currentRowChanged, this, &TitrationDataWindow::selectTitration);
}

TitrationDataWindow::~TitrationDataWindow() = default;

void TitrationDataWindow::inform(const std::string& text, platform::Severity severity) {
  dialogs_.inform(text, severity);
}

// Replacing the data drops the undo snapshot, since it belonged to the old data; fillTitrationList
// then selects the first titration if there is one.
void TitrationDataWindow::setData(const PotentiometryData& data) {
  data_ = data;
  current_ = -1;
  undo_.reset();
  undoButton_->setEnabled(false);
  fillTitrationList();
}

// While the window is shown, edits still in the widgets are copied in first; if they cannot be
// read the error is told and data_ is returned with that titration as it was.
const PotentiometryData& TitrationDataWindow::data() {
  if (isVisible()) (void)readControls();
  return data_;
}

// The refine ticks for constants 1 to nSpec are kept in data_; when none is set, all are set, so a
// first refinement refines every constant.
void TitrationDataWindow::showPanel() {
  // Nothing ticked yet: every constant of the model is to be refined.
  bool ticked = false;
  for (int j = 1; j <= problem_.nSpec; ++j) ticked = ticked || data_.refineBeta[static_cast<std::size_t>(j)];
  if (!ticked)
    for (int j = 1; j <= problem_.nSpec; ++j) data_.refineBeta[static_cast<std::size_t>(j)] = true;
  fillTitrationList();
  fillConstants();
  show();
  raise();
}

void TitrationDataWindow::fillTitrationList() {
  // Blocked so that clearing and reselecting rows does not call selectTitration, which would read
  // the widgets into the wrong titration.
  const QSignalBlocker block(titrationList_);
  titrationList_->clear();
  for (std::size_t t = 0; t < data_.titrations.size(); ++t) {
    const Titration& x = data_.titrations[t];
    titrationList_->addItem(x.name.empty() ? QStringLiteral("titration %1").arg(t + 1)
                                           : QString::fromStdString(x.name));
  }
  // current_ is clamped into the list: 3 with two titrations gives 1, and -1 with any titration
  // gives 0; with none it is -1.
  current_ = data_.titrations.empty() ? -1 : std::max(0, std::min<int>(current_, int(data_.titrations.size()) - 1));
  titrationList_->setCurrentRow(current_);
  fillTitration();
}

void TitrationDataWindow::fillTitration() {
  // With no titration selected every field is disabled and the two grids are emptied, but the
  // electrode box is still refilled.
  const bool any = current_ >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{startVolume_, e0_, slope_, ja_, jb_, emfSigma_, volumeSigma_, kind_,
                                                    electrode_, refineE0_, totals_, points_})
    w->setEnabled(any);
  const SpeciationProblem& p = problem_;
  {
    const QSignalBlocker block(electrode_);
    electrode_->clear();
    // The electrode can be any reactant including hydrogen, so box row k-1 is reactant k, matched
    // by the setCurrentIndex below and by readControls.
    for (int k = 1; k <= p.n; ++k) electrode_->addItem(reactantName(p, k));
  }
  totals_->setRowCount(any ? p.n : 0);
  points_->setRowCount(0);
  if (!any) return;
  // Every widget is overwritten from the stored titration, so anything typed and not yet read by
  // readControls is lost.
  const Titration& x = data_.titrations[static_cast<std::size_t>(current_)];
  startVolume_->setText(shortNumber(x.startVolume));
  e0_->setText(shortNumber(x.e0));
  slope_->setText(shortNumber(x.slope));
  ja_->setText(shortNumber(x.ja));
  jb_->setText(shortNumber(x.jb));
  emfSigma_->setText(shortNumber(x.emfSigma));
  volumeSigma_->setText(shortNumber(x.volumeSigma));
  kind_->setCurrentIndex(x.kind == ReadingKind::Ph ? 1 : 0);
  electrode_->setCurrentIndex(electroactiveReactant(x, p.n) - 1);
  refineE0_->setChecked(x.refineE0);
  for (int k = 1; k <= p.n; ++k) {
    totals_->setItem(k - 1, 0, fixedItem(reactantName(p, k)));
    totals_->setItem(k - 1, 1, new QTableWidgetItem(shortNumber(x.startMmol[k])));
    totals_->setItem(k - 1, 2, new QTableWidgetItem(shortNumber(x.titrantMmol[k])));
    totals_->setItem(k - 1, 3, tickItem(x.refineStart[k]));
  }
  points_->setRowCount(static_cast<int>(x.points.size()));
  for (std::size_t i = 0; i < x.points.size(); ++i) {
    points_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(shortNumber(x.points[i].volume)));
    points_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(shortNumber(x.points[i].reading)));
  }
}

void TitrationDataWindow::fillConstants() {
  // Formulas are built on a copy, so the shared problem is not touched; a failure is ignored and
  // shows whatever formulas the copy holds.
  SpeciationProblem p = problem_;
  (void)buildFormulas(p);
  constants_->setRowCount(p.nSpec);
  for (int j = 1; j <= p.nSpec; ++j) {
    constants_->setItem(j - 1, 0, fixedItem(QString::fromStdString(p.constants[j].formula)));
    constants_->setItem(j - 1, 1, fixedItem(QString::fromStdString(p.constants[j].lgText)));
    constants_->setItem(j - 1, 2, tickItem(data_.refineBeta[static_cast<std::size_t>(j)]));
  }
  constants_->resizeColumnsToContents();
}

bool TitrationDataWindow::readControls() {
  // The refine ticks are stored even when no titration is selected or a later field fails to read,
  // capped at kMaxConstants rows.
  for (int j = 1; j <= constants_->rowCount() && j <= kMaxConstants; ++j)
    if (QTableWidgetItem* item = constants_->item(j - 1, 2))
      data_.refineBeta[static_cast<std::size_t>(j)] = item->checkState() == Qt::Checked;
  if (current_ < 0) return true;
  // Fields are parsed into a copy and stored only at the end, so a value that does not read leaves
  // the stored titration whole; the first bad field is told and stops the reading.
  Titration x = data_.titrations[static_cast<std::size_t>(current_)];
  std::string message;
  auto real = [&](QLineEdit* e, double& out) { return strictReal(e->text().toStdString(), out, message); };
  if (!real(startVolume_, x.startVolume) || !real(e0_, x.e0) || !real(slope_, x.slope) || !real(ja_, x.ja) ||
      !real(jb_, x.jb) || !real(emfSigma_, x.emfSigma) || !real(volumeSigma_, x.volumeSigma)) {
    inform(message, platform::Severity::Error);
    return false;
  }
  x.kind = kind_->currentIndex() == 1 ? ReadingKind::Ph : ReadingKind::Emf;
  x.electroactive = electrode_->currentIndex() + 1;
  x.refineE0 = refineE0_->isChecked();
  // Row k-1 of the totals grid is reactant k, up to kMaxReactants; a missing cell is parsed as
  // empty text.
  for (int k = 1; k <= totals_->rowCount() && k <= kMaxReactants; ++k) {
    const auto cell = [&](int column) { return totals_->item(k - 1, column); };
    if (!strictReal(cell(1) ? cell(1)->text().toStdString() : "", x.startMmol[k], message) ||
        !strictReal(cell(2) ? cell(2)->text().toStdString() : "", x.titrantMmol[k], message)) {
      inform(message, platform::Severity::Error);
      return false;
    }
    x.refineStart[k] = cell(3) != nullptr && cell(3)->checkState() == Qt::Checked;
  }
  std::vector<TitrationPoint> points;
  for (int i = 0; i < points_->rowCount(); ++i) {
    const QTableWidgetItem* v = points_->item(i, 0);
    const QTableWidgetItem* e = points_->item(i, 1);
    // A row with both cells blank is skipped, so empty rows at the end of the grid are not points.
    if ((v == nullptr || v->text().trimmed().isEmpty()) && (e == nullptr || e->text().trimmed().isEmpty())) continue;
    TitrationPoint q;
    if (!strictReal(v ? v->text().toStdString() : "", q.volume, message) ||
        !strictReal(e ? e->text().toStdString() : "", q.reading, message)) {
      // Points are numbered by grid row from 1, blank rows counted.
      inform("Point " + std::to_string(i + 1) + ": " + message, platform::Severity::Error);
      return false;
    }
    // The ignored flag is matched by grid row to the stored points, since the grid has no column
    // for it.
    if (static_cast<std::size_t>(i) < x.points.size()) q.ignored = x.points[static_cast<std::size_t>(i)].ignored;
    points.push_back(q);
  }
  x.points = std::move(points);
  data_.titrations[static_cast<std::size_t>(current_)] = std::move(x);
  return true;
}

void TitrationDataWindow::selectTitration(int row) {
  // Reselecting the same row does nothing; otherwise the titration being left is stored first.
  if (row == current_) return;
  // If its fields do not read, the list goes back to that titration without signals, so the user
  // can correct the value where it is.
  if (!readControls()) {
    const QSignalBlocker block(titrationList_);
    titrationList_->setCurrentRow(current_);
    return;
  }
  current_ = row;
  fillTitration();
}

void TitrationDataWindow::AddTitrationClick() {
  if (!readControls()) return;
  // A new titration takes its setup from the problem, but its calibration and sigmas from the last
  // titration, as they usually come from the same electrode.
  Titration t = titrationFromProblem(problem_);
  if (!data_.titrations.empty()) {
    const Titration& last = data_.titrations.back();
    t.e0 = last.e0;
    t.slope = last.slope;
    t.emfSigma = last.emfSigma;
    t.volumeSigma = last.volumeSigma;
  }
  data_.titrations.push_back(t);
  current_ = static_cast<int>(data_.titrations.size()) - 1;
  // The new titration becomes the selected one and its fields are shown.
  fillTitrationList();
}

void TitrationDataWindow::RemoveTitrationClick() {
  if (current_ < 0) return;
  data_.titrations.erase(data_.titrations.begin() + current_);
  // The next titration moves into the removed one's place; removing the last row selects the one
  // before, and removing the only one leaves -1.
  current_ = std::min<int>(current_, static_cast<int>(data_.titrations.size()) - 1);
  fillTitrationList();
}

void TitrationDataWindow::ReadCsvClick() {
  // Edits are stored before the file replaces the titration's points.
  if (!readControls()) return;
  // chooseCsv is set from outside to pick a path; without it, or on an empty path, nothing
  // happens.
  const QString path = chooseCsv ? chooseCsv() : QString();
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    inform(QFile::encodeName(path).toStdString() + ": cannot be read", platform::Severity::Error);
    return;
  }
  const QByteArray bytes = f.readAll();
  // With no titration yet, one is added to take the file.
  if (current_ < 0) AddTitrationClick();
  Titration& t = data_.titrations[static_cast<std::size_t>(current_)];
  std::string error;
  if (!readTitrationCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        QFile::encodeName(path).toStdString(), t, error)) {
    inform(error, platform::Severity::Error);
    return;
  }
  // The titration is named after the file name without its folder, which the list then shows.
  t.name = path.section(QLatin1Char('/'), -1).toStdString();
  fillTitrationList();
}

// Points pasted from a spreadsheet: two columns (tab, comma or semicolon
// between them) a line, a header line allowed.
void TitrationDataWindow::PastePointsClick() {
  if (current_ < 0) AddTitrationClick();
  QString text = QApplication::clipboard()->text();
  // Tabs become commas only when the text holds no comma or semicolon, so a tab in text already
  // separated otherwise is not turned into a second separator.
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char(';')))
    text.replace(QLatin1Char('\t'), QLatin1Char(','));
  const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed().toLower();
  bool header =
      !first.isEmpty() && !first.at(0).isDigit() && first.at(0) != QLatin1Char('.') && first.at(0) != QLatin1Char('-');
  // Without a header one is made up, naming the columns mL and emf, because the CSV reader needs
  // one.
  const std::string csv = (header ? QString() : QStringLiteral("mL,emf\n")).toStdString() + text.toStdString();
  // The pasted points are read into a copy, so text that does not read leaves the titration as it
  // was.
  Titration t = data_.titrations[static_cast<std::size_t>(current_)];
  const ReadingKind kind = kind_->currentIndex() == 1 ? ReadingKind::Ph : ReadingKind::Emf;
  std::string error;
  if (!readTitrationCsv(csv, "the pasted points", t, error)) {
    inform(error, platform::Severity::Error);
    return;
  }
  // The made-up header says emf, so the reading kind chosen in the box is put back; a pasted
  // header keeps the kind the reader took from it.
  if (!header) t.kind = kind;
  data_.titrations[static_cast<std::size_t>(current_)] = std::move(t);
  fillTitration();
}

void TitrationDataWindow::setBusy(bool busy) {
  refining_ = busy;
  // Buttons, tables, edits and the list are disabled while refining, except Cancel and the
  // progress line, so the data cannot change under the refinement.
  for (QWidget* w : findChildren<QWidget*>())
    if (w != cancelButton_ && w != progress_ &&
        (qobject_cast<QPushButton*>(w) || qobject_cast<QTableWidget*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QListWidget*>(w)))
      w->setEnabled(!busy);
  cancelButton_->setEnabled(busy);
  if (!busy) {
    // Undo is offered only when a snapshot is held, and fillTitration sets the fields' enabled
    // state from whether a titration is selected.
    undoButton_->setEnabled(undo_.has_value());
    fillTitration();
  }
}

void TitrationDataWindow::RefineClick() {
  // refining_ stops a second refinement from starting while the first yields to the event loop;
  // the edits are stored first, and a failure to read them stops here.
  if (refining_ || !readControls()) return;
  // readProblem is an optional hook that can refresh the problem first and stop the refinement by
  // returning false.
  if (readProblem && !readProblem()) return;
  cancel_ = false;
  setBusy(true);
  progress_->setText(QStringLiteral("Refining..."));
  RefinementSettings settings;
  // Cancel sets cancel_, which the refinement reads through this pointer while it runs.
  settings.cancel = &cancel_;
  settings.progress = [this](const RefinementProgress& p) {
    progress_->setText(QStringLiteral("Iteration %1: chi2 %2").arg(p.iteration).arg(number(p.chi2)));
    // Yielding lets the progress line repaint and a click on Cancel be handled between iterations.
    dialogs_.yieldToUi();
  };
  const RefinementResult r = refineConstants(problem_, data_, settings);
  // A cancelled or refused refinement applies nothing, so the constants and data stay as they
  // were.
  if (r.cancelled) {
    progress_->setText(QStringLiteral("Cancelled: the constants are as they were"));
    setBusy(false);
    return;
  }
  if (!r.ok) {
    progress_->setText(QStringLiteral("Refused"));
    setBusy(false);
    inform(r.message, platform::Severity::Error);
    return;
  }
  // The snapshot is taken before applying, and replaces any earlier one, so only the last
  // refinement can be undone.
  undo_ = Undo{problem_, data_};
  applyRefinement(r, problem_, data_);
  progress_->setText(QStringLiteral("%1 after %2 iterations, sigma of fit %3")
                         .arg(r.converged ? QStringLiteral("Converged") : QStringLiteral("Not converged"))
                         .arg(r.iterations)
                         .arg(number(r.sigmaFit)));
  setBusy(false);
  fillConstants();
  // constantsChanged lets the owner show the new constants, for example in the main window's grid.
  if (constantsChanged) constantsChanged();
  results_->showResult(r);
  results_->show();
  results_->raise();
}

void TitrationDataWindow::CancelRefineClick() { cancel_ = true; }

void TitrationDataWindow::UndoRefineClick() {
  // Nothing to undo, or a refinement still running, leaves everything as it is.
  if (!undo_ || refining_) return;
  // Only the constants go back: what was edited since stays.
  for (int j = 1; j <= problem_.nSpec && j <= undo_->problem.nSpec; ++j) {
    FormationConstant& c = problem_.constants[static_cast<std::size_t>(j)];
    const FormationConstant& before = undo_->problem.constants[static_cast<std::size_t>(j)];
    c.lgText = before.lgText;
    c.lgValue = before.lgValue;
    c.sigma = before.sigma;
  }
  // The titration data, unlike the problem, go back whole to the snapshot, and the snapshot is
  // used up so Undo is disabled.
  data_ = undo_->data;
  undo_.reset();
  undoButton_->setEnabled(false);
  progress_->setText(QStringLiteral("The values before the refinement are back"));
  fillTitration();
  fillConstants();
  if (constantsChanged) constantsChanged();
}
