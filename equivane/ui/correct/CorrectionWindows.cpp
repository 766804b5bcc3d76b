/*
 * Builds the two windows that correct a stability constant for temperature and for ionic strength.
 * The base class lays out the name labels, a grid of edits each with its own key rule, Calculate
 * and Close, a fixed-font note and an lg K chart that stays hidden until there is a curve. A
 * subclass constructor first adds its controls to the grid and then calls finish(), which builds
 * the layout around them. Each subclass keeps a form: a click reads the controls into it, calls
 * the calculation in corrections, and mirror() writes the form back to the edits, the note and the
 * chart.
 */
#include "correct/CorrectionWindows.h"

#include <QChartView>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "corrections/plot/LgKChart.h"
#include "platform/Controls.h"

namespace {

// Reads the std::string as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The caller fills in the text later. Only the object name and the bold font are set here.
QLabel* boldLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

// ---- what both windows share ----

CorrectionWindowBase::CorrectionWindowBase(const char* objectName, const QString& title, platform::Dialogs& dialogs)
    : dialogs_(dialogs) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowFlag(Qt::Window);
  setWindowTitle(title);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(8, 6, 8, 8);
  auto* names = new QHBoxLayout;
  title_ = boldLabel("Ligname", this);
  // With an Ignored width, a long problem title can shrink below the width of its text, while
  // stretch 1 gives it the spare room beside the species label.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long title gives way
  species_ = boldLabel("Metalname", this);
  names->addWidget(title_, 1);
  names->addWidget(species_);
  root->addLayout(names);
  // The grid is not placed in any layout yet. Subclasses fill it between this constructor and
  // finish(), which puts it at the top of the left column.
  inputs_ = new QGridLayout;
  inputs_->setVerticalSpacing(1);
  inputs_->setHorizontalSpacing(12);
}

QLineEdit* CorrectionWindowBase::addEdit(const char* name, const QString& caption, KeyRule rule) {
  // Edit n takes column 0, with its caption on row 2n and the edit on row 2n+1. For example, the
  // third edit uses rows 4 and 5, which is where the Davies window puts its third spin box in
  // column 1.
  const int row = 2 * static_cast<int>(edits_.size()), column = 0;
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaximumWidth(110);
  // Key presses reach eventFilter before the edit sees them.
  e->installEventFilter(this);
  auto* label = new QLabel(caption, this);
  label->setBuddy(e);
  inputs_->addWidget(label, row, column, Qt::AlignLeft);
  inputs_->addWidget(e, row + 1, column, Qt::AlignLeft);
  // The order of edits_ is the order of the addEdit calls, and Enter moves focus in that order.
  edits_.emplace_back(e, std::move(rule));
  return e;
}

void CorrectionWindowBase::finish(const QString& title, QAbstractAxis* xAxis, int noteLines, const char* chartName,
                                  const char* calculateName) {
  auto* left = new QVBoxLayout;
  left->addLayout(inputs_);
  auto* buttons = new QHBoxLayout;
  // The ampersand makes Alt+L a shortcut. calculate_ stays null until this line runs, and
  // eventFilter's last Advance falls back to it.
  calculate_ = platform::namedButton(this, calculateName, QStringLiteral("Ca&lculate "));
  // Calls the virtual calculateClick(), so each subclass's own calculation runs.
  connect(calculate_, &QPushButton::clicked, this, [this] { calculateClick(); });
  QPushButton* close = platform::namedButton(this, "CloseBtn", QStringLiteral("&Close"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(calculate_);
  buttons->addWidget(close);
  buttons->addStretch(1);
  left->addLayout(buttons);
  left->addWidget(new QLabel(QStringLiteral("Calculated values:"), this));
  note_ = new QPlainTextEdit(this);
  note_->setObjectName(QStringLiteral("Memo"));
  note_->setReadOnly(true);
  note_->setLineWrapMode(QPlainTextEdit::NoWrap);
  note_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics m(note_->font());
  // The height is noteLines lines, plus the frame and the document margin on both sides, plus 2
  // pixels.
  note_->setFixedHeight(noteLines * m.lineSpacing() + 2 * note_->frameWidth() +
                        static_cast<int>(2 * note_->document()->documentMargin()) + 2);
  // The note is at least as wide as 24 digits in the fixed font.
  note_->setMinimumWidth(m.horizontalAdvance(QString(24, QLatin1Char('0'))));
  left->addWidget(note_);
  left->addStretch(1);

  chart_ = corrections::plot::lgKChart(title, QColor(30, 150, 210), xAxis);
  chartView_ = new QChartView(chart_.chart, this);
  chartView_->setObjectName(QString::fromLatin1(chartName));
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumSize(300, 240);
  QSizePolicy keep = chartView_->sizePolicy();
  // Retaining size when hidden keeps the chart's space in the layout, so the window does not
  // reflow when the first curve appears.
  keep.setRetainSizeWhenHidden(true);
  chartView_->setSizePolicy(keep);
  chartView_->hide();

  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addWidget(chartView_, 1);
  // layout() is the QVBoxLayout made in the constructor, which the static_cast relies on. Stretch
  // 1 gives the body the window's extra height.
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);
}

void CorrectionWindowBase::open(const CorrectionSeed& seed) {
  // Only the first opening centres the window on the available area of the primary screen. Later
  // openings keep wherever it was moved. If there is no primary screen, it is not moved.
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
  activateWindow();
  title_->setText(qs(seed.title));
  // The species label stays empty without a species; otherwise it reads "lg β of" followed by the
  // formula.
  species_->setText(seed.species.empty() ? QString() : QStringLiteral("lg \u03B2 of ") + qs(seed.species));
  // Called last, after the labels are set, so the subclass fills its form and controls.
  this->seed(seed);
}

void CorrectionWindowBase::showCurve(bool shown, const QList<QPointF>& points, double low, double high) {
  // The chart data is replaced only when shown; a hidden chart keeps its old series.
  if (shown) corrections::plot::showLgK(chart_, points, low, high);
  chartView_->setVisible(shown);
}

void CorrectionWindowBase::setNote(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << qs(line);
  note_->setPlainText(text.join(QLatin1Char('\n')));
}

// Only key presses on the registered edits are handled here; everything else goes to QWidget. A
// key that types a character is put to the edit's rule. Take lets the edit insert it, Swallow
// drops it, and Advance moves focus to the next edit, or to Calculate after the last, and consumes
// the key.
bool CorrectionWindowBase::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find_if(edits_.begin(), edits_.end(), [watched](const auto& e) { return e.first == watched; });
  if (event->type() != QEvent::KeyPress || at == edits_.end()) return QWidget::eventFilter(watched, event);
  // Keys for which ruleCharacter gives no character, such as arrows, pass to the edit untouched.
  const std::optional<char> key = platform::ruleCharacter(*static_cast<QKeyEvent*>(event));
  if (!key) return false;  // keys that type nothing stay with the edit
  // The rules read what the edit holds before the key.
  switch (at->second(at->first->text().toStdString(), *key)) {
    case corrections::EditKey::Take: return false;
    case corrections::EditKey::Swallow: return true;
    case corrections::EditKey::Advance:
      (at + 1 != edits_.end() ? static_cast<QWidget*>((at + 1)->first) : calculate_)->setFocus(Qt::TabFocusReason);
      return true;
  }
  // Reached only for an EditKey value outside the three cases; the key is consumed.
  return true;
}

// ---- temperature ----

HoffcorWindow::HoffcorWindow(platform::Dialogs& dialogs)
    : CorrectionWindowBase("Hoffcor", QStringLiteral("Temperature corrections"), dialogs) {
  using Edit = corrections::TemperatureEdit;
  // The order of these edits is their order on screen and in Enter's focus movement.
  const auto e = addEdits(corrections::temperatureEditKey, {{"LgB1Edit", "Lg K", Edit::LgB1Edit},
                                                            {"DHEdit", "\u0394H (kJ/M)", Edit::DHEdit},
                                                            {"Temp1Edit", "Temp (\u00B0C)", Edit::Temp1Edit}});
  lgB1Edit_ = e[0], dHEdit_ = e[1], temp1Edit_ = e[2];
  // The axis pointer is kept so mirror() can set its range and tick anchor for each curve.
  temperatureAxis_ = corrections::plot::temperatureAxis();
  // The note is sized to kTemperatureCount lines.
  finish(QStringLiteral("Dependence of lg K on Temperature"), temperatureAxis_, corrections::kTemperatureCount,
         "KvTChart", "CalcDH");
  // The default size is scaled by the platform's screen factor.
  const double f = platform::screenFactor();
  resize(static_cast<int>(620 * f), static_cast<int>(360 * f));
}

void HoffcorWindow::seed(const CorrectionSeed& seed) {
  form_.LgB1Edit = seed.lgText;
  form_.LigName = seed.title;
  form_.MetalName = seed.species;
  // A temperature typed in an earlier opening is kept; only an empty one becomes 25. ΔH is left as
  // typed before.
  if (form_.Temp1Edit.empty()) form_.Temp1Edit = "25";
  // Opening on a new constant hides the old curve and clears the note until Calculate is pressed.
  form_.chartShown = false;
  form_.Memo1.clear();
  mirror();
  (form_.DHEdit.empty() ? dHEdit_ : lgB1Edit_)->setFocus(Qt::OtherFocusReason);
}

void HoffcorWindow::CalcDHClick() {
  // All three edits are read into the form first, because the calculation works on the form, not
  // on the controls.
  form_.LgB1Edit = lgB1Edit_->text().toStdString();
  form_.DHEdit = dHEdit_->text().toStdString();
  form_.Temp1Edit = temp1Edit_->text().toStdString();
  const corrections::TemperatureFocus focus = corrections::calculateTemperature(form_, dialogs_);
  mirror();
  // The calculation says which edit should take focus. Unchanged and CloseBtn leave focus where it
  // is.
  switch (focus) {
    case corrections::TemperatureFocus::LgB1Edit: lgB1Edit_->setFocus(Qt::OtherFocusReason); break;
    case corrections::TemperatureFocus::DHEdit: dHEdit_->setFocus(Qt::OtherFocusReason); break;
    case corrections::TemperatureFocus::Temp1Edit: temp1Edit_->setFocus(Qt::OtherFocusReason); break;
    case corrections::TemperatureFocus::Unchanged:
    case corrections::TemperatureFocus::CloseBtn: break;
  }
}

void HoffcorWindow::mirror() {
  lgB1Edit_->setText(qs(form_.LgB1Edit));
  dHEdit_->setText(qs(form_.DHEdit));
  temp1Edit_->setText(qs(form_.Temp1Edit));
  setNote(form_.Memo1);
  QList<QPointF> points;
  const corrections::VantHoffCurve& c = form_.curve;
  // The points are always built from the curve, but they are drawn only when chartShown is set.
  for (int i = 0; i < corrections::kTemperatureCount; ++i) points.append(QPointF(c.celsius[i], c.lgK[i]));
  if (form_.chartShown) {
    temperatureAxis_->setRange(c.xMin, c.xMax);
    // The ticks are anchored at the curve's first temperature, rounded, and the axis spans xMin to
    // xMax.
    temperatureAxis_->setTickAnchor(std::round(c.celsius.front()));
  }
  showCurve(form_.chartShown, points, c.axisMin, c.axisMax);
}

// ---- ionic strength ----

DavcorWindow::DavcorWindow(platform::Dialogs& dialogs)
    : CorrectionWindowBase("Davcor", QStringLiteral("Ionic strength corrections"), dialogs) {
  using Edit = corrections::IonicEdit;
  const auto e = addEdits(corrections::ionicEditKey, {{"Kedit", "lg K (or Beta) value:", Edit::Kedit},
                                                      {"Tedit", "Temperature, \u00B0C", Edit::Tedit},
                                                      {"Iedit", "Ionic strength used (M)", Edit::Iedit}});
  kEdit_ = e[0], tEdit_ = e[1], iEdit_ = e[2];
  // Puts a caption and a spin box in column 1, with the caption on `row` and the box below it,
  // beside the edits of column 0. The range limits what can be entered.
  const auto spin = [this](const char* name, const QString& caption, corrections::SpinRange range, int row) {
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(range.low, range.high);
    s->setMaximumWidth(60);
    auto* label = new QLabel(caption, this);
    label->setBuddy(s);
    inputs_->addWidget(label, row, 1, Qt::AlignLeft);
    inputs_->addWidget(s, row + 1, 1, Qt::AlignLeft);
    return s;
  };
  // Rows 0, 2 and 4 line up with the three edits' captions.
  kType_ = spin("Ktype", QStringLiteral("Constant type:"), corrections::kConstantTypeRange, 0);
  mCharge_ = spin("Mcharge", QStringLiteral("Charge of metal (cation)"), corrections::kMetalChargeRange, 2);
  lCharge_ = spin("Lcharge", QStringLiteral("Charge of ionized ligand"), corrections::kLigandChargeRange, 4);
  // The key to the constant types, in two columns, and Δz² of the last calculation.
  QStringList key[2];
  for (int t = 0; t < corrections::kConstantTypeCount; ++t) {
    const std::string_view line = corrections::kConstantTypeKeys[t];
    key[t < 7 ? 0 : 1] << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
  }
  // Rows 6 to 8 lie below the three edit pairs: the heading spans both columns, then the key, then
  // ΔZ² with its value.
  inputs_->addWidget(new QLabel(QStringLiteral("Key to constant types:"), this), 6, 0, 1, 2);
  for (int column = 0; column < 2; ++column) {
    auto* text = new QLabel(key[column].join(QLatin1Char('\n')), this);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inputs_->addWidget(text, 7, column);
  }
  auto* dz = new QLabel(QStringLiteral("\u0394Z<sup>2</sup>"), this);
  dz->setTextFormat(Qt::RichText);
  sz2_ = new QLabel(this);
  sz2_->setObjectName(QStringLiteral("SZ2"));
  inputs_->addWidget(dz, 8, 0, Qt::AlignRight);
  inputs_->addWidget(sz2_, 8, 1);

  finish(QStringLiteral("Dependence of lg K on Ionic Strength"), corrections::plot::ionicStrengthAxis(),
         corrections::kIonicStrengthCount, "KvIChart", "CalcI0");
  const double f = platform::screenFactor();
  resize(static_cast<int>(700 * f), static_cast<int>(560 * f));
  // Fills the controls from the form's initial values before the first seed.
  mirror();
}

void DavcorWindow::seed(const CorrectionSeed& seed) {
  // Controls are read first, so the ionic strength, the type and the charges typed in an earlier
  // opening survive into the new form.
  readControls();
  form_.Kedit = seed.lgText;
  form_.Ligname = seed.title;
  form_.Metalname = seed.species;
  if (form_.Tedit.empty()) form_.Tedit = "25";
  form_.chartShown = form_.noteShown = false;
  // The temperature was just given a default, so with lg K and the ionic strength present all
  // three numbers exist and the result is shown at once.
  if (!form_.Kedit.empty() && !form_.Iedit.empty()) corrections::calculateIonicStrength(form_, dialogs_);
  mirror();
  (form_.Iedit.empty() ? iEdit_ : kEdit_)->setFocus(Qt::OtherFocusReason);
}

void DavcorWindow::CalcI0Click() {
  readControls();
  corrections::calculateIonicStrength(form_, dialogs_);
  mirror();
}

// Which control holds which of the form's fields.
std::vector<std::pair<QLineEdit*, std::string corrections::IonicStrengthForm::*>> DavcorWindow::textFields() const {
  using Form = corrections::IonicStrengthForm;
  // Each control is paired with a pointer to its form member. readControls and mirror walk the
  // same list in opposite directions, so a new field needs only a new entry here.
  return {{kEdit_, &Form::Kedit}, {tEdit_, &Form::Tedit}, {iEdit_, &Form::Iedit}};
}

std::vector<std::pair<QSpinBox*, int corrections::IonicStrengthForm::*>> DavcorWindow::numberFields() const {
  using Form = corrections::IonicStrengthForm;
  return {{kType_, &Form::Ktype}, {mCharge_, &Form::Mcharge}, {lCharge_, &Form::Lcharge}};
}

void DavcorWindow::readControls() {
  for (const auto& [control, field] : textFields()) form_.*field = control->text().toStdString();
  for (const auto& [control, field] : numberFields()) form_.*field = control->value();
}

void DavcorWindow::mirror() {
  for (const auto& [control, field] : textFields()) control->setText(qs(form_.*field));
  // The spin boxes' ranges keep the numbers within their bounds.
  for (const auto& [control, field] : numberFields()) control->setValue(form_.*field);
  // ΔZ² and the note appear only after a calculation has set noteShown; otherwise both are
  // cleared.
  sz2_->setText(form_.noteShown ? qs(form_.SZ2) : QString());
  setNote(form_.noteShown ? form_.Memo3 : std::vector<std::string>{});
  QList<QPointF> points;
  // The x values are the fixed ionic strengths and the y values the curve's lg K at each, in the
  // same order.
  for (int p = 0; p < corrections::kIonicStrengthCount; ++p)
    points.append(QPointF(corrections::kIonicStrengths[p], form_.curve.lgK[p]));
  showCurve(form_.chartShown, points, form_.curve.axisMin, form_.curve.axisMax);
}
