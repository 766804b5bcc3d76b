/*
 * Builds the temperature-correction window around form_ and drives it. FormShow fills the form
 * from an experiment through calc::loadTemperature. Calculate copies the three edits into the form
 * and runs calc::calculateTemperature, and mirror() writes every form field back to the controls
 * and chart. Focus then moves to whatever target the logic returned. Key presses in the three
 * edits pass through calc::temperatureEditKey. form_.chartShown decides whether the chart is
 * visible, and it is cleared when the user closes the chart.
 */
#include "calc/Temperature.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "platform/Controls.h"
#include "kit/QueryProgram.h"

namespace calc = talvex::calc;

namespace {

// Converts a std::string to QString with QString::fromStdString, which reads it as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Rich text shown in the definitions cover panel that DefnBtn opens.
const char* const kDefinitionsPicture =
    "<h3>The van't Hoff equation</h3>"
    "<p style='font-size:large'>lg <i>K</i>(<i>T</i>) = lg <i>K</i><sub>1</sub> \u2212 "
    "\u0394<i>H</i>&nbsp;(1/<i>T</i> \u2212 1/<i>T</i><sub>1</sub>)&nbsp;/&nbsp;(<i>R</i>&nbsp;ln&nbsp;10)</p>"
    "<p><i>K</i><sub>1</sub>: the constant at the given temperature <i>T</i><sub>1</sub>; "
    "<i>K</i>(<i>T</i>): the constant at temperature <i>T</i> (both in kelvin).</p>"
    "<p>\u0394<i>H</i>: the enthalpy of the reaction, in J per mole (entered in kJ per mole); "
    "<i>R</i> = 8.316 J K<sup>\u22121</sup> mol<sup>\u22121</sup>, <i>R</i> ln 10 = 19.148.</p>"
    "<p>\u0394<i>H</i> is taken as independent of the temperature, which holds over a few tens of degrees "
    "at best: the further from <i>T</i><sub>1</sub>, the rougher the estimate.</p>";

}  // namespace

// Builds the name row, the inputs on the left and the chart on the right, then the hidden
// definitions panel. It ends with mirror() so the controls start out showing form_ and the chart
// stays hidden unless chartShown is set.
TTemperatureFm::TTemperatureFm(QueryProgram& program)
    : CorrectionWindow("TemperatureFm", QStringLiteral("Temperature corrections")), program_(program) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 4, 6, 6);
  root->setSpacing(4);
  root->addLayout(namesRow("LigName", "MetalName"));

  auto* main = new QHBoxLayout;
  main->addLayout(buildInputs());
  main->addStretch(1);
  auto* right = new QVBoxLayout;
  // tAxis_ is kept so mirror() can reset its range and tick anchor after every calculation.
  tAxis_ = corrections::plot::temperatureAxis();
  buildChart(QStringLiteral("Dependence of lg K on Temperature"), Qt::blue, "KvTChart", tAxis_);
  right->addWidget(chartBox_, 0, Qt::AlignRight);
  auto* editHint = new QLabel(QStringLiteral("Edit values as required, then  click on Calculate"), this);
  editHint->setAlignment(Qt::AlignRight);
  right->addWidget(editHint);
  right->addStretch(1);
  main->addLayout(right);
  root->addLayout(main, 1);

  definitions_ = correction::picturePanel("DefnsPanel", "HideDefnsBtn", QString::fromUtf8(kDefinitionsPicture), this);
  connect(definitions_.cancel, &QPushButton::clicked, this, &TTemperatureFm::HideDefnsBtnClick);

  // FormCreate: the design size, at 120 pixels per inch 675 × 437.
  setDesignSize(QSize(540, 350), QSize(675, 437));
  mirror();
}

// The left side: the three edits, Calculate, the calculated values, Definitions and Close.
QBoxLayout* TTemperatureFm::buildInputs() {
  auto* left = new QVBoxLayout;
  auto* edits = new QGridLayout;
  // Each edit gets this window as its event filter, so eventFilter sees its key presses.
  const auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    return e;
  };
  lgKEdit_ = edit("LgB1Edit");
  dHEdit_ = edit("DHEdit");
  tEdit_ = edit("Temp1Edit");
  // Row i of the grid pairs each caption with its edit, in the same order as the tab order used in
  // eventFilter.
  const struct {
    QString label;
    QLineEdit* edit;
  } rows[] = {{QStringLiteral("Lg K"), lgKEdit_},
              {QStringLiteral("\u0394H (kJ/M)"), dHEdit_},
              {QStringLiteral("Temp (\u00B0C)"), tEdit_}};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(rows[i].label, this);
    label->setBuddy(rows[i].edit);
    edits->addWidget(label, i, 0);
    edits->addWidget(rows[i].edit, i, 1);
  }
  left->addLayout(edits);
  calc_ = platform::namedButton(this, "CalcDH", QStringLiteral("Ca&lculate "), &TTemperatureFm::CalcDHClick);
  left->addWidget(calc_);
  left->addSpacing(4);
  left->addWidget(new QLabel(QStringLiteral("Calculated values:"), this));
  memo1_ = correction::note("Memo1", this);
  // The note is sized to exactly kTemperatureCount lines, so the whole table fits with no scroll
  // bars.
  memo1_->setFixedHeight(correction::noteHeight(memo1_, calc::kTemperatureCount));
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->addWidget(memo1_);
  left->addStretch(1);
  // close_ is created before the Definitions button but added after it, so Close sits at the
  // bottom. It is kept as a member because focus() can target it.
  close_ = platform::namedButton(this, "CloseBtn", QStringLiteral("&Close"), &TTemperatureFm::CloseBtnClick);
  left->addWidget(
      platform::namedButton(this, "DefnBtn", QStringLiteral("&Definitions"), &TTemperatureFm::DefnBtnClick));
  left->addWidget(close_);
  return left;
}

void TTemperatureFm::FormShow(const talvex::display::ExperimentRecord& e) {
  calc::loadTemperature(form_, e, program_.state.Edition, program_.dialogs);
  mirror();
  focus(calc::TemperatureFocus::CloseBtn);
}

// readControls must run first so the logic sees the user's edits. mirror() then shows the results,
// and focus goes to the field the logic chose.
void TTemperatureFm::CalcDHClick() {
  readControls();
  const calc::TemperatureFocus target = calc::calculateTemperature(form_, program_.dialogs);
  mirror();
  focus(target);
}

void TTemperatureFm::CloseBtnClick() { close(); }

void TTemperatureFm::DefnBtnClick() {
  // Recomputes the geometry before showing, so the panel matches the current window size.
  FormResize();
  definitions_.frame->show();
  definitions_.frame->raise();
}

void TTemperatureFm::HideDefnsBtnClick() { definitions_.frame->hide(); }

// Only the three edits flow into the form. The names, the note and the curve flow only from the
// form to the screen.
void TTemperatureFm::readControls() {
  form_.LgB1Edit = lgKEdit_->text().toStdString();
  form_.DHEdit = dHEdit_->text().toStdString();
  form_.Temp1Edit = tEdit_->text().toStdString();
}

void TTemperatureFm::mirror() {
  lgKEdit_->setText(qs(form_.LgB1Edit));
  dHEdit_->setText(qs(form_.DHEdit));
  tEdit_->setText(qs(form_.Temp1Edit));
  ligName_->setText(qs(form_.LigName));
  metalName_->setText(qs(form_.MetalName));
  QStringList lines;
  for (const std::string& line : form_.Memo1) lines << qs(line);
  memo1_->setPlainText(lines.join(QLatin1Char('\n')));
  // Series and axes are updated only when chartShown is set. Otherwise the old points stay but the
  // chart is hidden below.
  if (form_.chartShown) {
    const auto& c = form_.curve;
    QList<QPointF> points;
    for (int i = 0; i < calc::kTemperatureCount; ++i) points.append(QPointF(c.celsius[i], c.lgK[i]));
    corrections::plot::showLgK(lgK_, points, c.axisMin, c.axisMax);
    tAxis_->setRange(c.xMin, c.xMax);
    // Ticks are anchored at the first plotted temperature rounded to a whole degree.
    tAxis_->setTickAnchor(std::round(c.celsius.front()));
  }
  chart_->setVisible(form_.chartShown);
}

void TTemperatureFm::focus(calc::TemperatureFocus target) {
  switch (target) {
    // Unchanged leaves focus where it is.
    case calc::TemperatureFocus::Unchanged: return;
    case calc::TemperatureFocus::LgB1Edit: lgKEdit_->setFocus(Qt::OtherFocusReason); return;
    case calc::TemperatureFocus::DHEdit: dHEdit_->setFocus(Qt::OtherFocusReason); return;
    case calc::TemperatureFocus::Temp1Edit: tEdit_->setFocus(Qt::OtherFocusReason); return;
    case calc::TemperatureFocus::CloseBtn: close_->setFocus(Qt::OtherFocusReason); return;
  }
}

bool TTemperatureFm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  // rule(kind) builds a per-edit key predicate for editKeyPress. order is the focus sequence
  // through the three edits to Calculate.
  const auto rule = [](calc::TemperatureEdit kind) {
    return [kind](const std::string& text, char c) { return calc::temperatureEditKey(kind, text, c); };
  };
  const std::initializer_list<QWidget*> order = {lgKEdit_, dHEdit_, tEdit_, calc_};
  if (watched == lgKEdit_) return editKeyPress(lgKEdit_, key, rule(calc::TemperatureEdit::LgB1Edit), order);
  if (watched == dHEdit_) return editKeyPress(dHEdit_, key, rule(calc::TemperatureEdit::DHEdit), order);
  if (watched == tEdit_) return editKeyPress(tEdit_, key, rule(calc::TemperatureEdit::Temp1Edit), order);
  return QWidget::eventFilter(watched, event);
}

// Sizes follow the current window, so this runs on every resize and before the definitions panel
// is shown.
void TTemperatureFm::FormResize() {
  // The chart takes 70 % of the window's width and 65 % of its height.
  chartBox_->setFixedSize(static_cast<int>(0.7 * width()), static_cast<int>(0.65 * height()));
  // The definitions panel covers the top of the window.
  const double f = platform::screenFactor();
  // The panel height is 272 scaled by the screen factor, capped at the window height. For example,
  // factor 1.25 gives 340, and a window only 300 tall gives 300.
  definitions_.frame->setGeometry(0, 0, width(), std::min(height(), static_cast<int>(std::lround(272 * f))));
}

// Cleared so the next mirror() keeps the chart hidden until the logic sets the flag again.
void TTemperatureFm::chartClosed() { form_.chartShown = false; }
