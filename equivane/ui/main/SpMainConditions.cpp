// What the main window holds beyond the data file's grids: a charge column
// in the reactant grid, a standard-deviation column in the constant and
// solubility grids, and the ionic strength of the run (the reference I0 the
// constants hold at, the run's I as a number or "auto", the background, the
// temperature and the activity model).
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "main/fmSpMain.h"

using equivane::GridKind;
using equivane::IonicStrengthMode;

namespace {

inline constexpr const char* kAutoText = "auto";

// A zero deviation shows as a blank cell, which readSd reads back as 0; any other value prints
// with 6 significant digits.
std::string sdText(double sigma) { return sigma == 0.0 ? std::string() : QString::number(sigma, 'g', 6).toStdString(); }

// A standard deviation as typed: blank is 0.
std::string readSd(const std::string& text, double& sigma) {
  // Blank or whitespace-only text reads as 0 with no message.
  if (QString::fromStdString(text).trimmed().isEmpty()) {
    sigma = 0.0;
    return {};
  }
  std::string message;
  // An empty return means sigma was set; otherwise the message tells why the text was refused.
  if (!equivane::strictReal(text, sigma, message)) return message;
  if (sigma < 0.0) return "A standard deviation cannot be negative";
  return {};
}

QLineEdit* conditionBox(const char* name, QWidget* parent, const char* tip) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setToolTip(QString::fromLatin1(tip));
  // Each box is sized to fit "0.00000" plus padding.
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")) + 12);
  return e;
}

}  // namespace

std::vector<std::string> TSpMain::extraCells(GridKind kind) const {
  const equivane::SpeciationProblem& p = session_->problem;
  std::vector<std::string> cells;
  switch (kind) {
    case GridKind::React:
      cells.emplace_back("Charge");
      // Charge cells follow the title from reactant 1 onwards, so cell r belongs to reactant r.
      for (int k = 1; k < p.n; ++k) cells.push_back(std::to_string(p.reactants[k].charge));
      break;
    case GridKind::Kons:
      cells.emplace_back("sd");
      // Rows are capped at kMaxConstants, so constants beyond that cap get no cell.
      for (int j = 1; j <= std::min(p.nSpec, equivane::kMaxConstants); ++j)
        cells.push_back(sdText(p.constants[j].sigma));
      break;
    case GridKind::Solub:
      cells.emplace_back("sd");
      for (int s = 1; s <= std::min(p.nSP, equivane::kMaxSolubilityProducts); ++s)
        cells.push_back(sdText(p.solubilityProducts[s].sigma));
      break;
  }
  // A grid that shows fewer rows (no reactant besides hydrogen) gets none.
  return cells;
}

std::string TSpMain::readExtraCells(GridKind kind, const std::vector<std::string>& cells) {
  equivane::SpeciationProblem& p = session_->problem;
  std::string message;
  const int rows = static_cast<int>(cells.size());
  // Row 0 is the column title and is skipped; cell r maps to reactant, constant or solubility
  // product r.
  for (int r = 1; r < rows; ++r) {
    const std::string& text = cells[static_cast<std::size_t>(r)];
    switch (kind) {
      case GridKind::React: {
        // Cells beyond the problem's reactants are ignored.
        if (r >= p.n) break;
        std::int32_t charge = 0;
        // A blank charge reads as 0 and any other text must be a strict integer. The first bad
        // cell returns its message, and the rows before it stay written.
        if (!QString::fromStdString(text).trimmed().isEmpty() && !equivane::strictInteger(text, charge, message))
          return message;
        p.reactants[r].charge = charge;
        break;
      }
      case GridKind::Kons:
        // Only rows up to nSpec are read; a deviation read before a failing row stays in the
        // problem.
        if (r <= p.nSpec)
          if (message = readSd(text, p.constants[r].sigma); !message.empty()) return message;
        break;
      case GridKind::Solub:
        // Only rows up to nSP are read, the same way as the constants.
        if (r <= p.nSP)
          if (message = readSd(text, p.solubilityProducts[r].sigma); !message.empty()) return message;
        break;
    }
  }
  return {};
}

QWidget* TSpMain::buildConditionsBox() {
  auto* box = new QGroupBox(QStringLiteral("Ionic strength (mol/l)"));
  box->setObjectName(QStringLiteral("IonicStrengthBox"));
  auto* g = new QGridLayout(box);
  g->setContentsMargins(6, 4, 6, 4);
  // Each caption becomes the buddy of its widget, and the pair takes two adjacent layout columns.
  const auto add = [&](int row, int column, const char* caption, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(caption), box);
    l->setBuddy(w);
    g->addWidget(l, row, column);
    g->addWidget(w, row, column + 1);
  };
  add(0, 0, "I0", conditionBox("ReferenceIonicStrength", box, "The ionic strength the constants hold at"));
  add(0, 2, "I",
      conditionBox("IonicStrength", box,
                   "The ionic strength of the run: a number, \"auto\" (computed at every point)\n"
                   "or empty (the run is at I0: no correction)"));
  add(1, 0, "Background", conditionBox("BackgroundIonicStrength", box, "Added to the computed ionic strength"));
  add(1, 2, "T (°C)", conditionBox("Temperature", box, "Temperature, for the Davies equation's A"));
  auto* model = new QComboBox(box);
  model->setObjectName(QStringLiteral("ActivityModel"));
  model->addItems({QStringLiteral("Davies"), QStringLiteral("PyES")});
  model->setToolTip(QStringLiteral("Davies, or the extended Debye-Hückel equation of PyES"));
  add(2, 0, "Activity", model);
  // Column 4, past both caption and box pairs, takes the spare width, so the boxes stay at the
  // left.
  g->setColumnStretch(4, 1);
  return box;
}

void TSpMain::fillConditions() {
  const equivane::IonicStrengthSettings& c = session_->problem.ionicStrength;
  const auto set = [this](const char* name, const QString& text) { child<QLineEdit>(name)->setText(text); };
  const auto number = [](double v) { return QString::number(v, 'g', 6); };
  set("ReferenceIonicStrength", number(c.reference));
  set("IonicStrength", c.mode == IonicStrengthMode::Automatic ? QString::fromLatin1(kAutoText)
                       : c.mode == IonicStrengthMode::Fixed   ? number(c.ionicStrength)
                                                              : QString());
  set("BackgroundIonicStrength", number(c.background));
  set("Temperature", number(c.temperature));
  // Index 0 is Davies; every other model shows as the second entry.
  child<QComboBox>("ActivityModel")->setCurrentIndex(c.model == equivane::ActivityModel::Davies ? 0 : 1);
}

std::string TSpMain::readConditions() {
  // Works on a copy, so a failing field leaves the problem's settings unchanged.
  equivane::IonicStrengthSettings c = session_->problem.ionicStrength;
  std::string message;
  const auto value = [&](const char* name, double& v) {
    return equivane::strictReal(child<QLineEdit>(name)->text().toStdString(), v, message);
  };
  // The three number fields are read in this order and the first failure's message is returned;
  // none of them may be blank.
  if (!value("ReferenceIonicStrength", c.reference) || !value("BackgroundIonicStrength", c.background) ||
      !value("Temperature", c.temperature))
    return message;
  const QString run = child<QLineEdit>("IonicStrength")->text().trimmed();
  if (run.isEmpty()) {
    c.mode = IonicStrengthMode::Reference;
  } else if (run.compare(QString::fromLatin1(kAutoText), Qt::CaseInsensitive) == 0) {
    c.mode = IonicStrengthMode::Automatic;
  } else {
    if (!equivane::strictReal(run.toStdString(), c.ionicStrength, message))
      return "'" + run.toStdString() + "' is neither an ionic strength nor auto";
    c.mode = IonicStrengthMode::Fixed;
  }
  // Signs are checked only after every field has parsed; the temperature has no sign check.
  if (c.reference < 0.0 || c.background < 0.0 || (c.mode == IonicStrengthMode::Fixed && c.ionicStrength < 0.0))
    return "An ionic strength cannot be negative";
  // Index 0 is Davies, and any other index is the extended Debye-Hückel model.
  c.model = child<QComboBox>("ActivityModel")->currentIndex() == 0 ? equivane::ActivityModel::Davies
                                                                   : equivane::ActivityModel::ExtendedDebyeHueckel;
  // The settings are written back in one step, and only when every check has passed.
  session_->problem.ionicStrength = c;
  return {};
}
