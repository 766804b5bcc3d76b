/*
 * Shows a loaded SpanaSystem as either a predominance diagram or a swept chart, and lets the user
 * switch diagram kind, choose the solids rule and edit single lg K values with immediate
 * recalculation. showSystem first tries each diagram kind on a tiny trial calculation to find the
 * ones the system supports, then fills the kind box and reaction list, calculates and shows. Each
 * later change runs calculate, which stores a fresh result in predominance_ or sweep_ only on
 * success, and then showDiagram, which switches the stacked widget and writes the note. The
 * filling_ flag keeps handlers from reacting while the code itself fills or sets controls. Saving
 * and both exports go through chooseFile.
 */
#include "results/SpanaDiagramWindow.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "equivane/ResultCsv.h"
#include "equivane/plot/SpanaPlot.h"
#include "platform/Controls.h"

// The predominance diagram painted at the widget's size.
class PredominanceView : public QWidget {
 public:
  // The view keeps a reference to the window's predominance_ member, so each repaint shows
  // whatever calculate stored there last; the window must outlive the view.
  explicit PredominanceView(const equivane::PredominanceResult& result) : result_(result) {
    setObjectName(QStringLiteral("PredominanceView"));
    setMinimumSize(360, 300);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // A grid below 2 gives no cells to paint, so the view stays blank white.
    if (result_.grid < 2) {
      painter.fillRect(rect(), Qt::white);
      return;
    }
    equivane::plot::paintPredominance(painter, result_, QRectF(rect()));
  }

 private:
  const equivane::PredominanceResult& result_;
};

namespace {

// encodeName gives the local 8-bit file-name encoding that the engine functions taking std::string
// paths expect.
std::string enginePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The grid of the window's predominance diagram: fine enough for clean
// areas at screen size; the boundaries are refined along its edges.
constexpr int kPredominanceGrid = 80;

QString reactionText(const equivane::SpanaReaction& r) {
  // lg K is printed with 6 significant digits, e.g. -12.3456789 shows as -12.3457.
  return QStringLiteral("%1   lg K = %2").arg(q(r.name)).arg(r.lgK, 0, 'g', 6);
}

}  // namespace

SpanaDiagramWindow::SpanaDiagramWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("SpanaDiagramWindow"));
  setWindowTitle(QString::fromLatin1(kCaption));
  const double factor = platform::screenFactor();
  resize(static_cast<int>(900 * factor), static_cast<int>(600 * factor));

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("SpanaFileMenu"));
  // Each File menu item gets an object name and is wired straight to the given member handler.
  const auto item = [this, file](const QString& caption, const char* name, void (SpanaDiagramWindow::*handler)()) {
    QAction* a = file->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
  };
  item(QStringLiteral("Save &As..."), "SpanaSaveAs", &SpanaDiagramWindow::SaveAsClick);
  item(QStringLiteral("Export &Graph (PNG, SVG, PDF)..."), "SpanaExportGraph", &SpanaDiagramWindow::ExportGraphClick);
  item(QStringLiteral("Export &CSV..."), "SpanaExportCsv", &SpanaDiagramWindow::ExportCsvClick);
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("SpanaExit"));
  // Exit only hides the window, so the loaded system and results stay.
  connect(exit, &QAction::triggered, this, &QWidget::hide);

  auto* central = new QWidget;
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("&Diagram:")));
  kindBox_ = new QComboBox;
  kindBox_->setObjectName(QStringLiteral("DiagramKindBox"));
  // The first label gets the kind box as buddy, so its Alt+D shortcut focuses the box.
  static_cast<QLabel*>(top->itemAt(0)->widget())->setBuddy(kindBox_);
  top->addWidget(kindBox_);
  ruleLabel_ = new QLabel(QStringLiteral("&Solids:"));
  top->addWidget(ruleLabel_);
  ruleBox_ = new QComboBox;
  ruleBox_->setObjectName(QStringLiteral("SolidRuleBox"));
  // Each rule is stored as its int value in the item data, which SolidRuleBoxChange casts back.
  for (equivane::PredominanceRule rule :
       {equivane::PredominanceRule::SolidsFirst, equivane::PredominanceRule::LargestShare})
    ruleBox_->addItem(q(equivane::predominanceRuleText(rule)), static_cast<int>(rule));
  ruleLabel_->setBuddy(ruleBox_);
  top->addWidget(ruleBox_);
  top->addStretch(1);

  stack_ = new QStackedWidget;
  chart_ = new QChart;
  chartView_ = new QChartView(chart_);
  chartView_->setObjectName(QStringLiteral("SpanaChart"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  // The predominance view receives the predominance_ member itself, see PredominanceView.
  predominanceView_ = new PredominanceView(predominance_);
  stack_->addWidget(chartView_);
  stack_->addWidget(predominanceView_);

  auto* side = new QVBoxLayout;
  auto* listLabel = new QLabel(QStringLiteral("&Constants (select one to edit):"));
  side->addWidget(listLabel);
  reactionList_ = new QListWidget;
  reactionList_->setObjectName(QStringLiteral("ReactionList"));
  listLabel->setBuddy(reactionList_);
  side->addWidget(reactionList_, 1);
  auto* editLabel = new QLabel(QStringLiteral("lg &K:"));
  side->addWidget(editLabel);
  lgKEdit_ = new QDoubleSpinBox;
  lgKEdit_->setObjectName(QStringLiteral("LgKEdit"));
  lgKEdit_->setRange(-999.0, 999.0);
  lgKEdit_->setDecimals(3);
  lgKEdit_->setSingleStep(0.1);
  // The editor stays disabled until ReactionListClick finds a reaction for the selected row.
  lgKEdit_->setEnabled(false);
  editLabel->setBuddy(lgKEdit_);
  side->addWidget(lgKEdit_);

  note_ = new QLabel;
  note_->setObjectName(QStringLiteral("DiagramNote"));
  note_->setWordWrap(true);

  auto* middle = new QHBoxLayout;
  middle->addWidget(stack_, 4);
  middle->addLayout(side, 1);
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(note_);
  setCentralWidget(central);

  // Each handler returns early while filling_ is set, so programmatic changes to these controls
  // cause no recalculation.
  connect(kindBox_, &QComboBox::currentIndexChanged, this, [this] { DiagramKindBoxChange(); });
  connect(ruleBox_, &QComboBox::currentIndexChanged, this, [this] { SolidRuleBoxChange(); });
  connect(reactionList_, &QListWidget::currentRowChanged, this, [this] { ReactionListClick(); });
  connect(lgKEdit_, &QDoubleSpinBox::valueChanged, this, [this] { LgKEditChange(); });
}

SpanaDiagramWindow::~SpanaDiagramWindow() = default;

std::string SpanaDiagramWindow::fileName() const { return enginePath(path_); }

void SpanaDiagramWindow::inform(const std::string& text, platform::Severity severity) {
  dialogs_.inform(text, severity);
}

bool SpanaDiagramWindow::showSystem(const equivane::SpanaSystem& system, const QString& path) {
  const std::string name = enginePath(path);
  // The kinds the system can be drawn as: each tried on a coarse grid.
  std::vector<equivane::DiagramKind> kinds;
  std::string firstRefusal;
  // Predominance is tried with a small option set and the sweep kinds with 5 points;
  // TitrationCurve is never tried and so never offered. firstRefusal ends up as the first
  // non-empty message.
  for (const equivane::DiagramKindInfo& info : equivane::diagramKinds()) {
    std::string message;
    if (info.kind == equivane::DiagramKind::Predominance) {
      equivane::PredominanceResult trial;
      const equivane::SpanaOutcome r = equivane::computePredominance(system, name, {4, rule_, 0.01, false}, trial);
      if (r) kinds.push_back(info.kind);
      message = r.message;
    } else if (info.kind != equivane::DiagramKind::TitrationCurve) {
      equivane::SpanaSweepResult trial;
      equivane::SpanaSweepOptions options;
      options.points = 5;
      options.kind = info.kind;
      const equivane::SpanaOutcome r = equivane::computeSpanaSweep(system, name, options, trial);
      if (r) kinds.push_back(info.kind);
      message = r.message;
    }
    if (firstRefusal.empty()) firstRefusal = message;
  }
  // The window's system, path and results are assigned only after this point, so on refusal the
  // window keeps showing what it had.
  if (kinds.empty()) {
    inform(firstRefusal.empty() ? name + ": the file asks for no diagram that can be calculated" : firstRefusal,
           platform::Severity::Error);
    return false;
  }
  system_ = system;
  path_ = path;
  kinds_ = kinds;
  const equivane::DiagramKind own = equivane::spanaDiagramKind(system_);
  // The system's own kind is preferred when it passed the trial, otherwise the first kind that
  // did.
  kind_ = std::find(kinds_.begin(), kinds_.end(), own) != kinds_.end() ? own : kinds_.front();
  setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") + QFileInfo(path).fileName());
  // filling_ stops clear, addItem and setCurrentIndex from running DiagramKindBoxChange.
  filling_ = true;
  kindBox_->clear();
  for (equivane::DiagramKind k : kinds_) kindBox_->addItem(q(equivane::diagramKindInfo(k).title), static_cast<int>(k));
  kindBox_->setCurrentIndex(static_cast<int>(std::find(kinds_.begin(), kinds_.end(), kind_) - kinds_.begin()));
  filling_ = false;
  fillReactionList();
  // A failing full calculation is reported, but showDiagram still runs with the results stored
  // last and the function still returns true.
  if (const std::string message = calculate(); !message.empty()) inform(message, platform::Severity::Error);
  showDiagram();
  return true;
}

std::string SpanaDiagramWindow::calculate() {
  const std::string name = fileName();
  // Predominance runs at kPredominanceGrid with the chosen rule; other kinds run a sweep with
  // default options apart from the kind. Results are moved into the members only on success, so a
  // failure leaves the previous results in place.
  if (kind_ == equivane::DiagramKind::Predominance) {
    equivane::PredominanceOptions options;
    options.grid = kPredominanceGrid;
    options.rule = rule_;
    equivane::PredominanceResult result;
    const equivane::SpanaOutcome r = equivane::computePredominance(system_, name, options, result);
    if (!r) return r.message;
    predominance_ = std::move(result);
    return {};
  }
  equivane::SpanaSweepOptions options;
  options.kind = kind_;
  equivane::SpanaSweepResult result;
  const equivane::SpanaOutcome r = equivane::computeSpanaSweep(system_, name, options, result);
  if (!r) return r.message;
  sweep_ = std::move(result);
  return {};
}

void SpanaDiagramWindow::showDiagram() {
  const bool predominance = kind_ == equivane::DiagramKind::Predominance;
  // The solids rule controls are shown only for the predominance diagram.
  ruleLabel_->setVisible(predominance);
  ruleBox_->setVisible(predominance);
  if (predominance) {
    stack_->setCurrentWidget(predominanceView_);
    predominanceView_->update();
    QString text = QStringLiteral("Predominance of %1. Solids: %2.")
                       .arg(q(predominance_.mainComponent), q(equivane::predominanceRuleText(rule_)));
    if (predominance_.oneArea)
      text += QStringLiteral(" Only the area of %1 (ONE AREA).").arg(q(*predominance_.oneArea));
    if (predominance_.failedPoints > 0)
      text += QStringLiteral(" Did not converge at %1 points.").arg(predominance_.failedPoints);
    note_->setText(text);
    return;
  }
  stack_->setCurrentWidget(chartView_);
  equivane::plot::ChartLook look;
  look.legend = true;
  const equivane::plot::Graph graph = equivane::plot::spanaSweepGraph(sweep_);
  equivane::plot::showGraph(*chart_, graph, look);
  QString text;
  // For a band named X from 2 to 7.5 this gives "X present from 2.00 to 7.50. ", followed by the
  // graph's failure text; trimming removes the trailing space.
  for (const equivane::SpanaSolidBand& b : sweep_.solidBands)
    text += QStringLiteral("%1 present from %2 to %3. ").arg(q(b.name)).arg(b.from, 0, 'f', 2).arg(b.to, 0, 'f', 2);
  text += graph.failedText;
  note_->setText(text.trimmed());
}

void SpanaDiagramWindow::fillReactionList() {
  // The rows list the non-gas complexes and then all solids; reactionOfRow walks the same order
  // and must stay in step with it.
  filling_ = true;
  reactionList_->clear();
  for (const equivane::SpanaReaction& r : system_.complexes)
    if (!equivane::isSpanaGas(r.name)) reactionList_->addItem(reactionText(r));
  for (const equivane::SpanaReaction& r : system_.solids) reactionList_->addItem(reactionText(r));
  // Clearing the list leaves no current row, so the editor is disabled until a row is selected.
  lgKEdit_->setEnabled(false);
  filling_ = false;
}

equivane::SpanaReaction* SpanaDiagramWindow::reactionOfRow(int row) {
  if (row < 0) return nullptr;
  for (equivane::SpanaReaction& r : system_.complexes)
    if (!equivane::isSpanaGas(r.name) && row-- == 0) return &r;
  for (equivane::SpanaReaction& r : system_.solids)
    if (row-- == 0) return &r;
  return nullptr;
}

void SpanaDiagramWindow::DiagramKindBoxChange() {
  // currentIndex is -1 while the box is cleared.
  if (filling_ || kindBox_->currentIndex() < 0) return;
  const auto kind = static_cast<equivane::DiagramKind>(kindBox_->currentData().toInt());
  const equivane::DiagramKind before = kind_;
  kind_ = kind;
  // On failure kind_ is restored so it matches the results still stored, and the diagram is not
  // redrawn.
  if (const std::string message = calculate(); !message.empty()) {
    kind_ = before;
    inform(message, platform::Severity::Error);
    return;
  }
  showDiagram();
}

void SpanaDiagramWindow::SolidRuleBoxChange() {
  if (filling_) return;
  // The rule is stored even for other kinds, so the next predominance calculation and showSystem's
  // trial use it.
  rule_ = static_cast<equivane::PredominanceRule>(ruleBox_->currentData().toInt());
  if (kind_ != equivane::DiagramKind::Predominance) return;
  if (const std::string message = calculate(); !message.empty()) inform(message, platform::Severity::Error);
  showDiagram();
}

void SpanaDiagramWindow::ReactionListClick() {
  if (filling_) return;
  const equivane::SpanaReaction* r = reactionOfRow(reactionList_->currentRow());
  lgKEdit_->setEnabled(r != nullptr);
  if (!r) return;
  filling_ = true;
  // filling_ keeps setValue from being handled as a user edit in LgKEditChange.
  lgKEdit_->setValue(r->lgK);
  filling_ = false;
}

void SpanaDiagramWindow::LgKEditChange() {
  if (filling_) return;
  const int row = reactionList_->currentRow();
  equivane::SpanaReaction* r = reactionOfRow(row);
  if (!r) return;
  const double before = r->lgK;
  // The constant is changed in place inside system_; on failure the old value is put back so
  // system_ matches the last results.
  r->lgK = lgKEdit_->value();
  if (const std::string message = calculate(); !message.empty()) {
    r->lgK = before;
    inform(message, platform::Severity::Error);
    return;
  }
  // The row's text is refreshed to show the new lg K.
  reactionList_->item(row)->setText(reactionText(*r));
  showDiagram();
}

QString SpanaDiagramWindow::chooseFile(SpanaFileDialog which) {
  // A chooseFile_ function, when set, replaces the dialog entirely.
  if (chooseFile_) return chooseFile_(which);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  switch (which) {
    case SpanaFileDialog::SaveData:
      dialog.setObjectName(QStringLiteral("SpanaSaveDialog"));
      dialog.setNameFilter(QStringLiteral("Spana data file [*.dat] (*.dat)"));
      dialog.setDefaultSuffix(QStringLiteral("dat"));
      break;
    case SpanaFileDialog::ExportGraph:
      dialog.setObjectName(QStringLiteral("SpanaGraphDialog"));
      dialog.setNameFilters({QStringLiteral("PNG picture (*.png)"), QStringLiteral("SVG drawing (*.svg)"),
                             QStringLiteral("PDF document (*.pdf)")});
      dialog.setDefaultSuffix(QStringLiteral("png"));
      // The default suffix follows the chosen filter, so choosing SVG and typing "plot" gives
      // "plot.svg".
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.svg"))   ? QStringLiteral("svg")
                                : filter.contains(QStringLiteral("*.pdf")) ? QStringLiteral("pdf")
                                                                           : QStringLiteral("png"));
      });
      break;
    case SpanaFileDialog::ExportCsv:
      dialog.setObjectName(QStringLiteral("SpanaCsvDialog"));
      dialog.setNameFilter(QStringLiteral("CSV file (*.csv)"));
      dialog.setDefaultSuffix(QStringLiteral("csv"));
      break;
  }
  // An empty string means cancelled, and each caller returns on it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void SpanaDiagramWindow::SaveAsClick() {
  const QString path = chooseFile(SpanaFileDialog::SaveData);
  if (path.isEmpty()) return;
  // The path and title change only after a successful save.
  const equivane::SpanaOutcome saved = equivane::saveSpanaFile(enginePath(path), system_);
  if (!saved) {
    inform(saved.message, platform::Severity::Error);
    return;
  }
  path_ = path;
  setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

QString SpanaDiagramWindow::exportGraph(const QString& path) {
  // The export follows kind_, so it writes the diagram currently shown.
  if (kind_ == equivane::DiagramKind::Predominance) return equivane::plot::drawPredominance(predominance_, path);
  return equivane::plot::drawSpanaSweep(sweep_, path);
}

QString SpanaDiagramWindow::exportCsv(const QString& path) {
  const std::string text = kind_ == equivane::DiagramKind::Predominance ? equivane::predominanceCsv(predominance_)
                                                                        : equivane::spanaSweepCsv(sweep_);
  // The text saveText returns is passed on, and ExportCsvClick reports it when it is not empty.
  return q(equivane::saveText(enginePath(path), text));
}

void SpanaDiagramWindow::ExportGraphClick() {
  const QString path = chooseFile(SpanaFileDialog::ExportGraph);
  if (path.isEmpty()) return;
  if (const QString message = exportGraph(path); !message.isEmpty())
    inform(message.toStdString(), platform::Severity::Error);
}

void SpanaDiagramWindow::ExportCsvClick() {
  const QString path = chooseFile(SpanaFileDialog::ExportCsv);
  if (path.isEmpty()) return;
  if (const QString message = exportCsv(path); !message.isEmpty())
    inform(message.toStdString(), platform::Severity::Error);
}
