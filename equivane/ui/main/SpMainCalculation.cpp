// The main window's calculation modes (pH range, pX range, total
// concentration), the sweep, the number of points and the output commands.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "equivane/CalculationProblem.h"
#include "equivane/InputRules.h"
#include "main/InputGrid.h"
#include "main/fmSpMain.h"
#include "results/ResultWindows.h"

using equivane::CalculationMode;

namespace {

// A range's end as its box shows it: "2.0", "7.5", "2.25".
QString rangeText(double x) {
  // 'g' with 12 significant digits drops trailing zeros, so 2 prints as "2" and gets ".0" to read
  // "2.0"; 2.25 stays as it is, and 1e-05 keeps its exponent form.
  QString text = QString::number(x, 'g', 12);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

}  // namespace

void TSpMain::showRange() {
  pHibox_->setEditText(rangeText(rangeX0_));
  pHfbox_->setEditText(rangeText(rangeX1_));
}

void TSpMain::fillReactantList(QComboBox* box, int selected) {
  box->clear();
  const equivane::SpeciationProblem& problem = session_->problem;
  // Reactant 0 is left out of the list, so combo index i stands for reactant i+1; the callers add
  // the 1 back.
  for (int k = 1; k < problem.n; ++k) box->addItem(QString::fromStdString(problem.reactants[k].name));
  // selected is clamped to the last item; with no items this is -1, which leaves nothing selected.
  box->setCurrentIndex(std::min(selected, box->count() - 1));
}

// ---- pH mode ----

void TSpMain::CalcpHClick() {
  if (!problemShown_) return;
  fillReactantList(specListpH_, 0);
  // Only the pending mode is set here; the sweep runs from pHRangeBtnClick.
  pending_.mode = CalculationMode::PhRange;
  setRangeLabel(QStringLiteral("pH range from pH                         to pH"));
  showRange();
  phPanel_->show();
  pxPanel_->hide();
  concPanel_->hide();
  titrationPanel_->hide();
}

void TSpMain::pHRangeCancelBtnClick() { phPanel_->hide(); }

// ---- pX mode ----

void TSpMain::pXBtnClick() {
  if (!problemShown_) return;
  // Preselects the list's second entry, reactant 2, when there is one.
  fillReactantList(reactantBox_, 1);
  pending_.mode = CalculationMode::PxRange;
  setRangeLabel(QStringLiteral("pX range from pX                         to pX"));
  pxPanel_->show();
  phPanel_->hide();
  concPanel_->hide();
  titrationPanel_->hide();
}

void TSpMain::pXacceptClick() {
  double fixedPh = 0.0;
  std::string message;
  // This is the pH that stays fixed while pX varies; a bad value leaves the pX panel open.
  if (!equivane::strictReal(edit2_->text().toStdString(), fixedPh, message)) {
    inform(message, platform::Severity::Error);
    return;
  }
  showRange();
  pxPanel_->hide();
  // The pX reactant and the fixed pH go into pending_. The same range panel as in pH mode then
  // opens, so the sweep itself also runs from pHRangeBtnClick.
  pending_.pxReactant = reactantBox_->currentIndex() + 1;
  pending_.fixedPh = fixedPh;
  fillReactantList(specListpH_, 0);
  setRangeLabel(QStringLiteral("pX range from pX                         to pX"));
  phPanel_->show();
}

void TSpMain::PXcancelClick() { pxPanel_->hide(); }

// ---- the range calculation of the pH and pX modes ----

void TSpMain::pHRangeBtnClick() {
  // Set before any check, so a later change of the number of points warns about recalculating even
  // when this attempt fails.
  calculationDone_ = true;
  const int reference = specListpH_->currentIndex() + 1;
  double x0 = 0.0, x1 = 0.0;
  std::string message;
  if (!equivane::strictReal(pHibox_->currentText().toStdString(), x0, message) ||
      !equivane::strictReal(pHfbox_->currentText().toStdString(), x1, message)) {
    inform(message, platform::Severity::Error);
    return;
  }
  // The typed ends are kept even when the range is then refused, so showRange shows them next
  // time.
  rangeX0_ = x0;
  rangeX1_ = x1;
  // The engine checks the range against the problem, the mode, the reference reactant and the pX
  // reactant; a non-empty text means no sweep is run.
  const std::string refusal =
      equivane::rangeRefusal(session_->problem, pending_.mode, rangeX0_, rangeX1_, reference, pending_.pxReactant);
  if (!refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  equivane::SweepSettings settings = pending_;
  settings.x0 = rangeX0_;
  // The sweep is carried by x0, dx and the point count; the upper end only enters through dx.
  settings.dx = equivane::stepSize(rangeX0_, rangeX1_, settings.points);
  if (!calculate(settings, reference)) return;
  // pH and pX runs enable every output, actual concentrations and lg data included.
  enableOutputs(Outputs::All);
  phPanel_->hide();
  child<QPushButton>("ShowGraphs")->show();
}

// ---- total-concentration mode ----

void TSpMain::CalcReactClick() {
  if (!problemShown_) return;
  // When the problem does not allow this mode, the user is told and no panel opens.
  if (!equivane::secondReactantModes(session_->problem)) {
    inform(equivane::kTwoReactantsText);
    return;
  }
  pending_.mode = CalculationMode::TotalConcentration;
  concPanel_->show();
  phPanel_->hide();
  pxPanel_->hide();
  titrationPanel_->hide();
  concbox_->setCurrentIndex(6);  // "10"
  // Shows the pending fixed pH, as left by pX mode or an earlier run.
  pHselected_->setText(QString::fromStdString(equivane::formatFixed(pending_.fixedPh, 5, 1)));
  fillReactantList(specList_, 0);
}

void TSpMain::pXCalcBtnClick() {
  calculationDone_ = true;
  double fixedPh = 0.0;
  std::string message;
  if (!equivane::strictReal(pHselected_->text().toStdString(), fixedPh, message)) {
    inform(message, platform::Severity::Error);
    return;
  }
  pending_.fixedPh = fixedPh;
  const int reference = specList_->currentIndex() + 1;
  // This refusal depends only on the problem and the fixed pH, and it is checked before the upper
  // concentration is read.
  if (const std::string refusal = equivane::concentrationRefusal(session_->problem, fixedPh); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  double x1 = 0.0;
  if (!equivane::strictReal(concbox_->currentText().toStdString(), x1, message)) {
    inform(message, platform::Severity::Error);
    return;
  }
  equivane::SweepSettings settings = pending_;
  settings.mode = CalculationMode::TotalConcentration;
  // The varied total concentration starts at 0 and ends at the value chosen in the box.
  settings.x0 = 0.0;
  settings.dx = equivane::stepSize(0.0, x1, settings.points);
  // The reference reactant is also the reactant whose total concentration varies.
  settings.variedReactant = reference;
  if (!calculate(settings, reference)) return;
  // Only percentages and graphs are enabled; the actual and lg menus keep their earlier state.
  enableOutputs(Outputs::PercentAndGraphs);
  child<QPushButton>("ShowGraphs")->show();
  concPanel_->hide();
}

void TSpMain::pXCancelBtnClick() { concPanel_->hide(); }

// ---- the sweep ----

bool TSpMain::calculate(const equivane::SweepSettings& settings, int referenceReactant) {
  // A failing grid read stops here, before formulas are built or a sweep is run.
  if (!readGrids()) return false;
  equivane::SpeciationProblem& problem = session_->problem;
  // A formula warning is shown but does not stop the calculation.
  if (const std::string warning = equivane::buildFormulas(problem); !warning.empty())
    inform(warning, platform::Severity::Warning);
  problem.title = edit1_->text().toStdString();
  equivane::writeImage(problem);
  if (settings.mode == CalculationMode::Titration) {
    const int before = problem.nSpec;
    // Titration mode replaces the problem with the engine's calculation problem; waterAdded_
    // records whether that added species.
    problem = equivane::calculationProblem(problem, settings);
    waterAdded_ = problem.nSpec > before;
  }
  // A reference outside 1..n-1 falls back to reactant 1.
  if (referenceReactant < 1 || referenceReactant >= problem.n) referenceReactant = 1;
  session_->settings = settings;
  session_->referenceReactant = referenceReactant;
  datapointsLabel_->setText(QString::number(settings.points));
  // A non-empty message from the session means the sweep was refused or failed.
  if (const std::string message = session_->calculate(); !message.empty()) {
    inform(message, platform::Severity::Warning);
    // A refused sweep leaves no result: nothing is left to show or save.
    if (session_->solver.result().points == 0) {
      session_->calculationDone = false;
      datainMemoryLabel_->setText(QStringLiteral("None"));
      // Disables the output buttons and all four menus, hides the graphs button and refreshes the
      // result windows.
      for (const char* name : {"SaveOutput", "ShowOutput", "ShowGr"}) child<QToolButton>(name)->setEnabled(false);
      for (QMenu* m : {showGraphsMenu_, percentMenu_, actualMenu_, lgMenu_}) m->menuAction()->setEnabled(false);
      child<QPushButton>("ShowGraphs")->hide();
      results_->refresh();
    }
    // Any message returns false, even when a partial result remains and the outputs stay as they
    // were.
    return false;
  }
  // The memory label takes the problem's title.
  datainMemoryLabel_->setText(edit1_->text());
  return true;
}

void TSpMain::enableOutputs(Outputs outputs) {
  for (const char* name : {"SaveOutput", "ShowOutput", "ShowGr"}) child<QToolButton>(name)->setEnabled(true);
  showGraphsMenu_->menuAction()->setEnabled(true);
  percentMenu_->menuAction()->setEnabled(true);
  if (outputs == Outputs::All) {
    actualMenu_->menuAction()->setEnabled(true);
    lgMenu_->menuAction()->setEnabled(true);
  }
}

// ---- number of points ----

void TSpMain::PrecisionMenuClick() { precisionPanel_->show(); }

void TSpMain::PrecisionBtnClick() { precisionPanel_->hide(); }

void TSpMain::DatapointsClick(int item) {
  // Item 0 means 101 points, and any other item means 201.
  pending_.points = item == 0 ? 101 : 201;
  if (auto* b = child<QRadioButton>(item == 0 ? "Datapoints0" : "Datapoints1")) b->setChecked(true);
  // The new count only takes effect on the next calculation, so once one has been done the user is
  // told to recalculate.
  if (calculationDone_) inform(equivane::kRecalculateText);
  precisionPanel_->hide();
  datapointsLabel_->setText(QString::number(pending_.points));
}

// ---- output ----

void TSpMain::ShowOutputClick() {
  // Each show command does nothing until the solver holds at least one point.
  if (session_->solver.result().points > 0) results_->showCalculatedData();
}

void TSpMain::saveText(const std::vector<std::string>& lines) {
  // An empty list of lines opens no file dialog.
  if (lines.empty()) return;
  const QString path = chooseFile(SpFileDialog::SaveText);
  // A cancelled dialog gives an empty path, and nothing is written.
  if (!path.isEmpty()) writeLines(lines, path);
}

void TSpMain::SaveOutputClick() { saveText(results_->percentLines()); }

void TSpMain::T1Click() {
  // Refreshes the result windows before taking the percentage lines, which SaveOutputClick does
  // not.
  results_->refresh();
  saveText(results_->percentLines());
}

void TSpMain::t3Click() { saveText(results_->actualLines()); }

void TSpMain::t4Click() {
  if (session_->solver.result().points > 0) results_->showActualConcentrations();
}

void TSpMain::t5Click() { saveText(results_->lgLines()); }

void TSpMain::t6Click() {
  if (session_->solver.result().points > 0) results_->showLgData();
}

void TSpMain::ShowGraphsClick() { PercentGraphsClick(); }

void TSpMain::PercentGraphsClick() {
  if (session_->solver.result().points > 0) results_->showPercentageGraph();
}

void TSpMain::LgGraphsClick() {
  if (session_->solver.result().points > 0) results_->showLgGraph();
}

// Additional data is shown without the point check that the other show commands make.
void TSpMain::AddndataClick() { results_->showAdditionalData(); }
