// The main window's titration mode: V0 mL of the problem's solution, holding
// T_H,0 mmol/L of hydrogen, titrated with a titrant of given concentrations
// from one volume to another. The start solution and the titrant belong to
// the problem (the own problem file keeps them), the volumes to the settings.
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "equivane/CalculationProblem.h"
#include "equivane/InputRules.h"
#include "main/fmSpMain.h"
#include "platform/Controls.h"

using equivane::CalculationMode;

namespace {

// A value as short as it can be written ("25", "-100", "0.05").
QString number(double value) { return QString::number(value, 'g', 10); }

// A value box of the titration panel, wide enough for "-100.000000".
QLineEdit* valueBox(const char* name, QWidget* parent, const char* tip) {
  // The panel parent owns the box. Its width fits "-0000.000000" in the panel's font, plus 12
  // pixels of margin.
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setToolTip(QString::fromLatin1(tip));
  e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000000")) + 12);
  return e;
}

// The number in a box by the strict rules; the conversion message when it is none.
bool boxValue(const QWidget* panel, const char* name, double& value, std::string& message) {
  // The box is looked up by object name, so the name must match one given in buildTitrationPanel;
  // a failed conversion leaves its text in message.
  const auto* box = panel->findChild<QLineEdit*>(QString::fromLatin1(name));
  return equivane::strictReal(box->text().toStdString(), value, message);
}

}  // namespace

// Builds the titration panel. Its boxes are found later by object name in fillTitrationPanel and
// readTitrationPanel, so a name changed here must change there too.
QFrame* TSpMain::buildTitrationPanel() {
  auto* p = new QFrame;
  p->setObjectName(QStringLiteral("TitrationPanel"));
  p->setFrameShape(QFrame::StyledPanel);
  auto* v = new QVBoxLayout(p);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Start volume V0 (mL)"),
               valueBox("StartVolume", p, "Volume of the problem's solution before any titrant is added"));
  form->addRow(QStringLiteral("Total hydrogen T_H,0 (mmol/l)"),
               valueBox("TotalHydrogen", p,
                        "Analytical total of hydrogen in the start solution; negative for an excess of base.\n"
                        "A reactant counts with the hydrogen of the form it is added in"));
  auto* volumes = new QHBoxLayout;
  volumes->addWidget(valueBox("VolumeFrom", p, "First volume of titrant, mL"));
  volumes->addWidget(new QLabel(QStringLiteral("to"), p));
  volumes->addWidget(valueBox("VolumeTo", p, "Last volume of titrant, mL"));
  form->addRow(QStringLiteral("Titrant from (mL)"), volumes);
  // readTitrationPanel checks the count against kMaxPoints, not against the number written in this
  // tip.
  form->addRow(QStringLiteral("Number of points"), valueBox("VolumePoints", p, "1 to 201 points, evenly spaced"));
  form->addRow(QStringLiteral("pKw"), valueBox("PkwEdit", p, "Water: OH- has lg beta = -pKw"));
  v->addLayout(form);

  v->addWidget(new QLabel(QStringLiteral("Titrant (mmol/l; hydrogen negative for a base):"), p));
  // The table starts with zero rows; fillTitrationPanel gives it one row per reactant.
  auto* titrant = new QTableWidget(0, 1, p);
  titrant->setObjectName(QStringLiteral("TitrantGrid"));
  titrant->setHorizontalHeaderLabels({QStringLiteral("mmol/l")});
  titrant->horizontalHeader()->setStretchLastSection(true);
  // Room for the header and four reactants; more scroll.
  const int rowHeight = titrant->fontMetrics().height() + 8;
  titrant->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  titrant->verticalHeader()->setDefaultSectionSize(rowHeight);
  titrant->setFixedHeight(rowHeight * 5 + 2 * titrant->frameWidth() + 2);
  v->addWidget(titrant);

  auto* reference = new QHBoxLayout;
  reference->addWidget(new QLabel(QStringLiteral("Reactant to Plot"), p));
  auto* specList = new QComboBox(p);
  specList->setObjectName(QStringLiteral("SpecListTitration"));
  specList->setToolTip(QStringLiteral("Select reagent on which concentration % will be based"));
  reference->addWidget(specList, 1);
  v->addLayout(reference);

  auto* row = new QHBoxLayout;
  auto* calculate =
      platform::namedButton(p, "TitrationCalcBtn", QStringLiteral("Calculate"), platform::ReturnPresses::AsQtDecides);
  auto* cancel =
      platform::namedButton(p, "TitrationCancelBtn", QStringLiteral("Cancel"), platform::ReturnPresses::AsQtDecides);
  row->addWidget(calculate);
  row->addWidget(cancel);
  v->addLayout(row);
  connect(calculate, &QPushButton::clicked, this, &TSpMain::TitrationCalcBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TSpMain::TitrationCancelBtnClick);
  return p;
}

// Fills the panel from the problem and pending_. TitrationBtnClick reads the grids first, so the
// titrant rows match the reactants as typed.
void TSpMain::fillTitrationPanel() {
  const equivane::SpeciationProblem& problem = session_->problem;
  QWidget* p = titrationPanel_;
  p->findChild<QLineEdit*>(QStringLiteral("StartVolume"))->setText(number(problem.titration.startVolume));
  p->findChild<QLineEdit*>(QStringLiteral("TotalHydrogen"))->setText(number(problem.titration.totalHydrogenMmol));
  // A problem with its own OH- has its water constant from it: the box shows
  // that, and takes nothing.
  auto* pkw = p->findChild<QLineEdit*>(QStringLiteral("PkwEdit"));
  // waterSpecies gives the number of the problem's OH- constant, or 0 when there is none.
  const int water = equivane::waterSpecies(problem);
  // An OH- constant with lg beta -13.8 shows pKw 13.8 in a disabled box; without one, the stored
  // pKw is shown and can be edited.
  pkw->setText(number(water != 0 ? -problem.constants[water].lgValue : problem.titration.pKw));
  pkw->setEnabled(water == 0);
  pkw->setToolTip(water != 0
                      ? QStringLiteral("Water: the problem's own OH- (constant %1) has lg beta = -pKw").arg(water)
                      : QStringLiteral("Water: OH- has lg beta = -pKw"));
  // The volumes of the last titration asked for, else 0 to 10 mL in 101 points.
  const bool earlier = pending_.mode == CalculationMode::Titration;
  const int points = earlier ? pending_.points : 101;
  const double x0 = earlier ? pending_.x0 : 0.0;
  // Only x0, points and dx are kept, so the last volume is rebuilt: x0 0, dx 0.1 and 101 points
  // give 10.
  const double x1 = earlier ? pending_.x0 + (points - 1) * pending_.dx : 10.0;
  p->findChild<QLineEdit*>(QStringLiteral("VolumeFrom"))->setText(number(x0));
  p->findChild<QLineEdit*>(QStringLiteral("VolumeTo"))->setText(number(x1));
  p->findChild<QLineEdit*>(QStringLiteral("VolumePoints"))->setText(QString::number(points));
  auto* titrant = p->findChild<QTableWidget*>(QStringLiteral("TitrantGrid"));
  // Reactants are numbered from 1, so reactant k fills row k-1.
  titrant->setRowCount(problem.n);
  QStringList names;
  for (int k = 1; k <= problem.n; ++k) {
    names << QString::fromStdString(problem.reactants[k].name);
    titrant->setItem(k - 1, 0, new QTableWidgetItem(number(problem.reactants[k].titrantMmol)));
  }
  titrant->setVerticalHeaderLabels(names);
  // referenceReactant counts from 1 and the list from 0; a reference of 0 still selects the first
  // entry.
  fillReactantList(p->findChild<QComboBox*>(QStringLiteral("SpecListTitration")),
                   std::max(0, session_->referenceReactant - 1));
}

// Checks every box before writing anything. On the first bad value it returns that message with
// the problem and settings untouched; it returns an empty string after storing the titration, the
// titrant and the volumes.
std::string TSpMain::readTitrationPanel(equivane::SweepSettings& settings) {
  equivane::SpeciationProblem& problem = session_->problem;
  const QWidget* p = titrationPanel_;
  std::string message;
  equivane::TitrationSettings titration;
  double x0 = 0.0, x1 = 0.0;
  if (!boxValue(p, "StartVolume", titration.startVolume, message) ||
      !boxValue(p, "TotalHydrogen", titration.totalHydrogenMmol, message) ||
      !boxValue(p, "PkwEdit", titration.pKw, message) || !boxValue(p, "VolumeFrom", x0, message) ||
      !boxValue(p, "VolumeTo", x1, message))
    return message;
  std::int32_t count = 0;
  const auto* pointsBox = p->findChild<QLineEdit*>(QStringLiteral("VolumePoints"));
  if (!equivane::strictInteger(pointsBox->text().toStdString(), count, message)) return message;
  // Written as a negation so that any value for which > 0 is false, NaN included, is refused.
  if (!(titration.startVolume > 0.0)) return "The start volume must be more than 0 mL";
  if (x0 < 0.0) return "The volumes of titrant cannot be negative";
  if (count < 1 || count > equivane::kMaxPoints)
    return "The number of points is from 1 to " + std::to_string(equivane::kMaxPoints);
  // With one point only x0 is used, so the last volume may be anything.
  if (count > 1 && x0 >= x1) return "The final volume must be more than the first";
  const auto* titrant = p->findChild<QTableWidget*>(QStringLiteral("TitrantGrid"));
  // Indexed by reactant number from 1; element 0 stays unused and every element starts at 0.
  std::array<double, equivane::kMaxReactants + 1> concentrations{};
  for (int k = 1; k <= problem.n && k <= titrant->rowCount(); ++k) {
    const QTableWidgetItem* item = titrant->item(k - 1, 0);
    // A cell with no item counts as 0.
    if (!equivane::strictReal(item ? item->text().toStdString() : std::string("0"), concentrations[k], message))
      return message;
  }
  // The problem's own OH- sets the water constant: the one stored stays.
  if (!p->findChild<QLineEdit*>(QStringLiteral("PkwEdit"))->isEnabled()) titration.pKw = problem.titration.pKw;
  // Only now, with every value checked, are the problem and settings changed.
  problem.titration = titration;
  for (int k = 1; k <= problem.n; ++k) problem.reactants[k].titrantMmol = concentrations[k];
  settings.mode = CalculationMode::Titration;
  settings.points = count;
  settings.x0 = x0;
  // The last volume itself is not stored; fillTitrationPanel rebuilds it from x0, points and dx.
  settings.dx = equivane::stepSize(x0, x1, count);
  return {};
}

// Needs a shown problem with at least one constant. Opening the panel hides the pH, pX and
// concentration panels.
void TSpMain::TitrationBtnClick() {
  if (!problemShown_) return;
  if (session_->problem.nSpec < 1) {
    inform(equivane::kNoConstantsText);
    return;
  }
  // The titrant's rows follow the reactant grid as it stands.
  if (!readGrids()) return;
  fillTitrationPanel();
  titrationPanel_->show();
  phPanel_->hide();
  pxPanel_->hide();
  concPanel_->hide();
}

void TSpMain::TitrationCalcBtnClick() {
  calculationDone_ = true;
  equivane::SweepSettings settings = pending_;
  if (const std::string message = readTitrationPanel(settings); !message.empty()) {
    inform(message, platform::Severity::Error);
    return;
  }
  // pending_ takes the panel's values before the calculation, so reopening the panel shows them
  // even if calculate fails.
  pending_ = settings;
  // The list counts from 0 and reactants from 1, hence the plus one.
  const int reference = titrationPanel_->findChild<QComboBox*>(QStringLiteral("SpecListTitration"))->currentIndex() + 1;
  // A failed calculation keeps the panel open for another try.
  if (!calculate(settings, reference)) return;
  enableOutputs(Outputs::All);
  titrationPanel_->hide();
  child<QPushButton>("ShowGraphs")->show();
}

// Cancel reads nothing, so pending_ and the problem keep what they held.
void TSpMain::TitrationCancelBtnClick() { titrationPanel_->hide(); }
