/*
 * Builds and runs the "Ionic strength corrections" window. The constructor lays out a results row
 * (buttons, Δz², result note, chart) and an inputs row, then adds hidden cover panels that sit
 * outside the layout and are placed by FormResize. All values live in form_. readControls copies
 * the controls into form_, loadIonicStrength (on FormShow) and calculateIonicStrength (on
 * Calculate) work on form_, and mirror writes form_ back to the controls, the note and the chart.
 * Key presses on the edits and spin boxes reach eventFilter, which applies calc::ionicEditKey
 * before the control sees them.
 */
#include "calc/Ionic_St.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "platform/Controls.h"
#include "kit/QueryProgram.h"
#include "textkit/Text.h"

namespace calc = talvex::calc;

namespace {

// Converts a std::string to a QString, reading it as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

const char* const kInstructions =
    "Enter values for \n    lg K \n    temperature (\u00B0C)\n    ionic strength (M).\nAlso edit default values for "
    "\n   Constant type,\n   Charge of metal ion,\n   Charge of ionized ligand.";

// Joined with newlines into the help note, which does not wrap, so each entry stays one line as
// written.
const char* const kHelpLines[] = {" Calculation of K as a function of ionic ",
                                  "strength  is, at the best, unreliable.  ",
                                  "In particular results above 0.1 M ",
                                  "should be taken as a guide only.",
                                  " Values up to 1 M are included only ",
                                  "to show the  shape of the ",
                                  "calculated curve.",
                                  "",
                                  " When the ionic charges are ",
                                  "above 1 errors will  be even greater ",
                                  "and, with trivalent ions, values ",
                                  " at ionic strengths above 0.01 M ",
                                  "may have  significant errors. "};

// Rich text for the Davies picture panel, shown by the Davies Eqtn. button.
const char* const kDaviesPicture =
    "<h3>The Davies equation</h3>"
    "<p style='font-size:large'>lg <i>K</i> = lg <i>K</i><sub>0</sub> + <i>A</i>&nbsp;\u0394z<sup>2</sup>&nbsp;"
    "(&nbsp;\u221A<i>I</i>&nbsp;/&nbsp;(1&nbsp;+&nbsp;\u221A<i>I</i>)&nbsp;\u2212&nbsp;0.3&nbsp;<i>I</i>&nbsp;)</p>"
    "<p><i>A</i> = 0.001714 &times; (<i>T</i> + 273.1), 0.511 at 25 \u00B0C</p>"
    "<p>\u0394z<sup>2</sup> = \u03A3 z<sup>2</sup> (products) \u2212 \u03A3 z<sup>2</sup> (reactants); for "
    "K1, M + L = ML: (z<sub>M</sub> + z<sub>L</sub>)<sup>2</sup> \u2212 z<sub>M</sub><sup>2</sup> \u2212 "
    "z<sub>L</sub><sup>2</sup></p>"
    "<p><i>K</i>: the constant at ionic strength <i>I</i> (mol/L); <i>K</i><sub>0</sub>: at zero ionic strength; "
    "<i>T</i>: temperature in \u00B0C.</p>"
    "<p>lg <i>K</i><sub>0</sub> is found from the value entered, then lg <i>K</i> at each ionic strength from "
    "lg <i>K</i><sub>0</sub>.</p>";

// Rich text for the Definitions picture panel; its numbering runs over the same constant types as
// the Ktype spin box.
const char* const kDefinitionsPicture =
    "<h3>Constant types</h3><table cellspacing='0' cellpadding='3'>"
    "<tr><td>1</td><td>K1</td><td>[ML] / [M][L]</td>"
    "<td>&nbsp;&nbsp;8</td><td>B(MH-2L)</td><td>[MH<sub>-2</sub>L][H]<sup>2</sup> / [M][L]</td></tr>"
    "<tr><td>2</td><td>B2</td><td>[ML<sub>2</sub>] / [M][L]<sup>2</sup></td>"
    "<td>&nbsp;&nbsp;9</td><td>B(MH-3L)</td><td>[MH<sub>-3</sub>L][H]<sup>3</sup> / [M][L]</td></tr>"
    "<tr><td>3</td><td>B3</td><td>[ML<sub>3</sub>] / [M][L]<sup>3</sup></td>"
    "<td>&nbsp;&nbsp;10</td><td>*K1</td><td>[MOH][H] / [M]</td></tr>"
    "<tr><td>4</td><td>B4</td><td>[ML<sub>4</sub>] / [M][L]<sup>4</sup></td>"
    "<td>&nbsp;&nbsp;11</td><td>*B2</td><td>[M(OH)<sub>2</sub>][H]<sup>2</sup> / [M]</td></tr>"
    "<tr><td>5</td><td>B(MHL)</td><td>[MHL] / [M][H][L]</td>"
    "<td>&nbsp;&nbsp;12</td><td>K2(H2L)</td><td>[H<sub>2</sub>L] / [HL][H]</td></tr>"
    "<tr><td>6</td><td>B(MH2L)</td><td>[MH<sub>2</sub>L] / [M][H]<sup>2</sup>[L]</td>"
    "<td>&nbsp;&nbsp;13</td><td>K3(H3L)</td><td>[H<sub>3</sub>L] / [H<sub>2</sub>L][H]</td></tr>"
    "<tr><td>7</td><td>B(MH-1L)</td><td>[MH<sub>-1</sub>L][H] / [M][L]</td><td></td><td></td><td></td></tr>"
    "</table>"
    "<p>M: the metal ion, charge z<sub>M</sub>; L: the fully ionised ligand, charge z<sub>L</sub>; H: the proton. "
    "Charges are left out of the formulae.</p>";

// Read as UTF-8, so captions such as the one with the degree sign come through.
QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

TIonic_StrengthFm::TIonic_StrengthFm(QueryProgram& program)
    : CorrectionWindow("Ionic_StrengthFm", QStringLiteral("Ionic strength corrections")), program_(program) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 4, 6, 6);
  root->setSpacing(4);
  // The notes and the key are set smaller than the controls, as the window's design size asks.
  QFont small = font();
  // Example: a 9-point window font gives 8-point notes and key.
  small.setPointSizeF(font().pointSizeF() - 1);

  // Whose constant it is; a long name gives way (it is cut at the right) rather than widen the window.
  root->addLayout(namesRow("Ligname", "Metalname"));
  ligName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ligName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  root->addLayout(buildResults(small));
  // Stretch 1 gives the inputs row the spare height, so the results row keeps its natural height.
  root->addLayout(buildInputs(small), 1);
  // The covers are children of the window but are not in any layout; FormResize places them.
  buildCovers(small);

  // FormCreate: the design size, at 120 pixels per inch 787 × 500; centred on the screen.
  setDesignSize(QSize(630, 400), QSize(787, 500));
  // Shows form_'s starting values in the controls before any experiment is loaded.
  mirror();
}

// Top: the buttons and Δz²; the result note; the chart.
QBoxLayout* TIonic_StrengthFm::buildResults(const QFont& small) {
  auto* top = new QHBoxLayout;
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(3);
  // calc_ is kept because it is the last stop in the edits' focus order in eventFilter.
  calc_ = platform::namedButton(this, "CalcI0", QStringLiteral("Ca&lculate "), &TIonic_StrengthFm::CalcI0Click);
  for (QPushButton* b :
       {calc_, platform::namedButton(this, "ISCloseBtn", QStringLiteral("&Close"), &TIonic_StrengthFm::ISCloseBtnClick),
        platform::namedButton(this, "IonicHelpBtn", QStringLiteral("&Help"), &TIonic_StrengthFm::IonicHelpBtnClick),
        platform::namedButton(this, "BitBtn2", QStringLiteral("&Davies Eqtn."), &TIonic_StrengthFm::BitBtn2Click),
        platform::namedButton(this, "BitBtn3", QStringLiteral("De&finitions"), &TIonic_StrengthFm::BitBtn3Click)})
    buttons->addWidget(b);
  buttons->addSpacing(6);
  auto* dz = new QHBoxLayout;
  auto* dzLabel = new QLabel(QStringLiteral("\u0394Z<sup>2</sup>"), this);
  dzLabel->setTextFormat(Qt::RichText);
  // Shows form_.SZ2, written by mirror.
  sz2_ = new QLabel(this);
  sz2_->setObjectName(QStringLiteral("SZ2"));
  dz->addWidget(dzLabel);
  dz->addWidget(sz2_, 1);
  buttons->addLayout(dz);
  buttons->addStretch(1);
  auto* editHint = new QLabel(QStringLiteral("Edit values as required, then  click on Calculate"), this);
  editHint->setFont(small);
  editHint->setWordWrap(true);
  buttons->addWidget(editHint);
  top->addLayout(buttons, 1);
  memo3_ = correction::note("Memo3", this);
  // Keeps the fixed-pitch family from correction::note but uses the smaller size.
  memo3_->setFont(QFont(memo3_->font().family(), small.pointSize()));
  memo3_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo3_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wide enough for 23 digit-width characters plus frame, document margins and 10 pixels of slack;
  // tall enough for one line per ionic strength (kIonicStrengthCount lines), so no scroll bars are
  // needed.
  memo3_->setFixedSize(memo3_->fontMetrics().horizontalAdvance(QString(23, QLatin1Char('0'))) +
                           2 * memo3_->frameWidth() + static_cast<int>(2 * memo3_->document()->documentMargin()) + 10,
                       correction::noteHeight(memo3_, calc::kIonicStrengthCount));
  QSizePolicy keep = memo3_->sizePolicy();
  // Hiding the note keeps its space empty, so the chart beside it does not move when
  // form_.noteShown changes.
  keep.setRetainSizeWhenHidden(true);
  memo3_->setSizePolicy(keep);
  memo3_->hide();
  top->addWidget(memo3_, 0, Qt::AlignTop);
  // Ionic strength runs along a logarithmic axis; buildChart hands it to the chart.
  QLogValueAxis* strengths = corrections::plot::ionicStrengthAxis();
  strengths->setLabelsFont(small);
  strengths->setTitleFont(small);
  buildChart(QStringLiteral("Dependence of lg K on Ionic Strength"), Qt::red, "KvIChart", strengths);
  lgKAxis_->setLabelsFont(small);
  lgKAxis_->setTitleFont(small);
  // A point tells its ionic strength and lg K when the mouse rests on it.
  connect(series_, &QLineSeries::hovered, this, [](const QPointF& point, bool state) {
    // The tooltip closes as soon as the mouse leaves the point.
    if (!state) return QToolTip::hideText();
    // Example: a point with lg K 5.234 shows as "lg K 5.23"; the ionic strength is written by
    // calc::ionicStrengthLabel.
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1 M: lg K %2")
                                           .arg(qs(calc::ionicStrengthLabel(static_cast<float>(point.x()))))
                                           .arg(point.y(), 0, 'f', 2));
  });
  // chartBox_ goes into the layout, not the view, so the chart's space is kept while the view is
  // hidden.
  top->addWidget(chartBox_, 0, Qt::AlignTop | Qt::AlignRight);
  return top;
}

// Bottom: the inputs, the key to the constant types, the instructions.
QBoxLayout* TIonic_StrengthFm::buildInputs(const QFont& small) {
  auto* bottom = new QHBoxLayout;
  auto* inputs = new QGridLayout;
  inputs->setVerticalSpacing(1);
  inputs->setHorizontalSpacing(12);
  const auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(100);
    // eventFilter sees every key pressed in the edit before the edit does.
    e->installEventFilter(this);
    return e;
  };
  const auto spin = [this](const char* name, calc::SpinRange range) {
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    // The ranges come from calc, so the spin box itself keeps Ktype, Mcharge and Lcharge within
    // the limits calc works with.
    s->setRange(range.low, range.high);
    s->setFixedWidth(56);
    s->installEventFilter(this);
    return s;
  };
  kEdit_ = edit("Kedit");
  tEdit_ = edit("Tedit");
  iEdit_ = edit("Iedit");
  kType_ = spin("Ktype", calc::kConstantTypeRange);
  mCharge_ = spin("Mcharge", calc::kMetalChargeRange);
  lCharge_ = spin("Lcharge", calc::kLigandChargeRange);
  const struct {
    const char* label;
    QWidget* control;
  } controls[] = {{"lg K (or Beta) value:", kEdit_},   {"Constant type:", kType_},
                  {"Temperature, \u00B0C", tEdit_},    {"Charge of metal (cation)", mCharge_},
                  {"Ionic strength used (M)", iEdit_}, {"Charge of ionized ligand", lCharge_}};
  for (int i = 0; i < 6; ++i) {
    // Labels sit above their controls in two columns. Example: i = 3 ("Charge of metal") gives row
    // 2 and column 1 for the label, and row 3 for the spin box.
    const int row = (i / 2) * 2, column = i % 2;
    auto* label = caption(controls[i].label, this);
    label->setBuddy(controls[i].control);
    inputs->addWidget(label, row, column);
    inputs->addWidget(controls[i].control, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
  }
  // Rows 0 to 5 hold the controls; row 6 takes any extra height so the controls stay at the top.
  inputs->setRowStretch(6, 1);
  bottom->addLayout(inputs);
  bottom->addSpacing(8);
  bottom->addLayout(constantTypeKey(small));
  bottom->addStretch(1);
  auto* instructions = new QLabel(QString::fromUtf8(kInstructions), this);
  instructions->setFont(small);
  instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  bottom->addWidget(instructions);
  return bottom;
}

// The key to the constant types, in two columns.
QBoxLayout* TIonic_StrengthFm::constantTypeKey(const QFont& small) {
  auto* keyColumn = new QVBoxLayout;
  keyColumn->setSpacing(2);
  keyColumn->addWidget(caption("Key to constant types:", this));
  auto* key = new QFrame(this);
  key->setObjectName(QStringLiteral("ConstantTypeKey"));
  key->setFrameShape(QFrame::StyledPanel);
  auto* keyLayout = new QHBoxLayout(key);
  keyLayout->setContentsMargins(6, 3, 6, 3);
  keyLayout->setSpacing(14);
  QStringList keyLines[2];
  // Types with index 0 to 6 fill the first column and the rest fill the second. For example, t = 7
  // begins the second column, matching the split of the Definitions table.
  for (int t = 0; t < calc::kConstantTypeCount; ++t) {
    const std::string_view k = calc::kConstantTypeKeys[t];
    // The view's size is passed explicitly, so the text does not need to end in a null character.
    keyLines[t < 7 ? 0 : 1] << QString::fromLatin1(k.data(), static_cast<int>(k.size()));
  }
  for (const QStringList& column : keyLines) {
    auto* text = new QLabel(column.join(QLatin1Char('\n')), key);
    text->setFont(small);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keyLayout->addWidget(text);
  }
  keyColumn->addWidget(key);
  keyColumn->addStretch(1);
  return keyColumn;
}

// The help note over the chart, and the two picture panels over the window.
void TIonic_StrengthFm::buildCovers(const QFont& small) {
  // Placed over the chart by FormResize and raised by the Help button.
  help_ = new QFrame(this);
  help_->setFrameShape(QFrame::Box);
  help_->setAutoFillBackground(true);
  auto* helpLayout = new QVBoxLayout(help_);
  helpLayout->setContentsMargins(4, 4, 4, 4);
  helpLayout->setSpacing(3);
  auto* helpNote = correction::note("IonicHelp", help_);
  helpNote->setFont(small);
  QStringList helpLines;
  for (const char* line : kHelpLines) helpLines << QString::fromLatin1(line);
  helpNote->setPlainText(helpLines.join(QLatin1Char('\n')));
  // Made without a handler and connected on the next line, because its parent is help_, not the
  // window.
  auto* helpCancel = platform::namedButton(help_, "HelpCancelBtn", QStringLiteral("&Cancel"));
  connect(helpCancel, &QPushButton::clicked, this, &TIonic_StrengthFm::HelpCancelBtnClick);
  helpLayout->addWidget(helpNote, 1);
  helpLayout->addWidget(helpCancel, 0, Qt::AlignRight);
  help_->hide();
  davies_ = correction::picturePanel("DavisEqPanel", "BitBtn1", QString::fromUtf8(kDaviesPicture), this);
  definitions_ = correction::picturePanel("DefnsPanel", "BitBtn4", QString::fromUtf8(kDefinitionsPicture), this);
  connect(davies_.cancel, &QPushButton::clicked, this, &TIonic_StrengthFm::BitBtn1Click);
  connect(definitions_.cancel, &QPushButton::clicked, this, &TIonic_StrengthFm::BitBtn4Click);
}

void TIonic_StrengthFm::FormShow(const talvex::display::ExperimentRecord& e) {
  // The type in the spin box is copied into form_ first, so loadIonicStrength starts from the type
  // currently chosen.
  form_.Ktype = kType_->value();
  calc::loadIonicStrength(form_, e, program_.dialogs);
  mirror();
}

void TIonic_StrengthFm::CalcI0Click() {
  // Reads the controls first, so the calculation uses what the user typed. mirror then shows the
  // results (SZ2, Memo3, the curve) and any inputs the calculation rewrote.
  readControls();
  calc::calculateIonicStrength(form_, program_.dialogs);
  mirror();
}

// Closing goes through closeEvent, which hides the chart and clears form_.chartShown.
void TIonic_StrengthFm::ISCloseBtnClick() { close(); }

void TIonic_StrengthFm::IonicHelpBtnClick() {
  // Sizes and places the covers first, so the help note lands over the chart's current geometry
  // even if the window has not been resized since.
  FormResize();
  help_->show();
  help_->raise();
}

void TIonic_StrengthFm::HelpCancelBtnClick() { help_->hide(); }

void TIonic_StrengthFm::BitBtn2Click() {
  FormResize();
  davies_.frame->show();
  davies_.frame->raise();
}

void TIonic_StrengthFm::BitBtn1Click() { davies_.frame->hide(); }

void TIonic_StrengthFm::BitBtn3Click() {
  FormResize();
  definitions_.frame->show();
  definitions_.frame->raise();
}

void TIonic_StrengthFm::BitBtn4Click() { definitions_.frame->hide(); }

void TIonic_StrengthFm::readControls() {
  // The edits' texts go into form_ as typed; calc reads them from there.
  form_.Kedit = kEdit_->text().toStdString();
  form_.Tedit = tEdit_->text().toStdString();
  form_.Iedit = iEdit_->text().toStdString();
  form_.Ktype = kType_->value();
  form_.Mcharge = mCharge_->value();
  form_.Lcharge = lCharge_->value();
}

void TIonic_StrengthFm::mirror() {
  kEdit_->setText(qs(form_.Kedit));
  tEdit_->setText(qs(form_.Tedit));
  iEdit_->setText(qs(form_.Iedit));
  // The spin boxes' ranges clamp as KtypeChange, MchargeChange and LchargeChange do.
  kType_->setValue(form_.Ktype);
  mCharge_->setValue(form_.Mcharge);
  lCharge_->setValue(form_.Lcharge);
  ligName_->setText(qs(form_.Ligname));
  // Control characters and blanks are trimmed from the metal name before it is shown.
  metalName_->setText(qs(std::string(textkit::trimControlsAndBlanks(form_.Metalname))));
  sz2_->setText(qs(form_.SZ2));
  QStringList lines;
  for (const std::string& line : form_.Memo3) lines << qs(line);
  memo3_->setPlainText(lines.join(QLatin1Char('\n')));
  memo3_->setVisible(form_.noteShown);
  // The curve is pushed only when a chart is to be shown. Each ionic strength in kIonicStrengths
  // is paired with the lg K at the same index, and the lg K axis takes form_'s range.
  if (form_.chartShown) {
    QList<QPointF> points;
    for (int p = 0; p < calc::kIonicStrengthCount; ++p)
      points.append(QPointF(calc::kIonicStrengths[p], form_.curve.lgK[p]));
    corrections::plot::showLgK(lgK_, points, form_.curve.axisMin, form_.curve.axisMax);
  }
  chart_->setVisible(form_.chartShown);
}

bool TIonic_StrengthFm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  // Builds a key rule bound to one edit's kind, in the form editKeyPress expects.
  const auto rule = [](calc::IonicEdit kind) {
    return [kind](const std::string& text, char c) { return calc::ionicEditKey(kind, text, c); };
  };
  // Advance moves from lg K to temperature to ionic strength and then to the Calculate button.
  const std::initializer_list<QWidget*> order = {kEdit_, tEdit_, iEdit_, calc_};
  if (watched == kEdit_) return editKeyPress(kEdit_, key, rule(calc::IonicEdit::Kedit), order);
  if (watched == tEdit_) return editKeyPress(tEdit_, key, rule(calc::IonicEdit::Tedit), order);
  if (watched == iEdit_) return editKeyPress(iEdit_, key, rule(calc::IonicEdit::Iedit), order);
  // KtypeKeyPress, MchargeKeyPress, LchargeKeyPress: typing is ignored; the arrows still step.
  if (watched == kType_ || watched == mCharge_ || watched == lCharge_) return platform::ruleCharacter(key).has_value();
  return QWidget::eventFilter(watched, event);
}

void TIonic_StrengthFm::FormResize() {
  // The chart takes 52 % of the window's width and 56 % of its height.
  chartBox_->setFixedSize(static_cast<int>(0.52 * width()), static_cast<int>(0.56 * height()));
  // The layout is activated now so chartBox_ has its new geometry before the help note copies it.
  layout()->activate();
  // The help note lies over the chart; the picture panels cover the top of the window.
  help_->setGeometry(chartBox_->geometry());
  const double f = platform::screenFactor();
  // The panels are 360 and 368 pixels at factor 1, scaled by the screen factor and capped at the
  // window's height. At a factor of 1.25 that gives 450 and 460 pixels.
  davies_.frame->setGeometry(0, 0, width(), std::min(height(), static_cast<int>(std::lround(360 * f))));
  definitions_.frame->setGeometry(0, 0, width(), std::min(height(), static_cast<int>(std::lround(368 * f))));
}

// Called from closeEvent; the next mirror then keeps the chart hidden until a calculation sets
// chartShown again.
void TIonic_StrengthFm::chartClosed() { form_.chartShown = false; }
