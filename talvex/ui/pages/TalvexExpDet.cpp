/*
 * Builds the experimental-details page: method and medium lists, ionic strength, calibration,
 * temperature and constant ranges, data flags, recommendation checks and comment. The layout is
 * three columns for the full edition and two for the mini edition, which hides the controls it
 * does not offer. page() reads the controls into a DetailsPage, setPage writes one back, and
 * clearControls empties them. Both ranges share RangeControls, and rearrangeRangeBoxes decides
 * which of their boxes and labels show for the chosen kind. User edits emit inputChanged.
 */
#include "pages/TalvexExpDet.h"
#include "kit/HintLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/QtDialogs.h"

using talvex::db::Edition;
using talvex::spec::RangeKind;
using talvex::spec::RangeValues;

namespace {

// A null name leaves the object name unset so the caller can name the label itself.
QLabel* label(const QString& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A list that asks for room for five entries and takes what the page has
// left (the scroll area lays the page out at its wished-for size).
class DetailsList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // The height asks for five rows plus the frame: 16-pixel rows and a 1-pixel frame ask for 82
  // pixels.
  QSize sizeHint() const override {
    return {QListWidget::sizeHint().width(), 5 * sizeHintForRow(0) + 2 * frameWidth()};
  }
};

QListWidget* detailsList(const std::array<std::string, talvex::spec::kDetailsListLines>& lines, const char* name,
                         QWidget* parent) {
  auto* list = new DetailsList(parent);
  list->setObjectName(QString::fromLatin1(name));
  for (const std::string& line : lines) list->addItem(platform::fromStored(line));
  // The minimum width is set by the text "MeOH/EtOH/Mixed Solvents" plus 40 pixels of room.
  list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QStringLiteral("MeOH/EtOH/Mixed Solvents")) + 40);
  return list;
}

// A layout close to its frame: `margin` around, `spacing` between.
template <class Layout>
Layout* tight(Layout* layout, int margin = -1, int spacing = 2) {
  // A negative margin picks the default 6, 2, 6, 4 (left, top, right, bottom).
  if (margin < 0)
    layout->setContentsMargins(6, 2, 6, 4);
  else
    layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(spacing);
  return layout;
}

// A radio group's buttons in rows of `columns`; ids from 1 in the order given.
QButtonGroup* radioRows(const std::vector<const char*>& captions, const char* name, QGroupBox* box, QBoxLayout* layout,
                        int columns) {
  // Buttons fill the grid row by row: with 4 captions in 2 columns, ids 1 and 2 sit in row 0 and
  // ids 3 and 4 in row 1. The stretch in the column after the last one keeps the buttons to the
  // left. Each button is named after the group and its id, such as "Constant_Name_2".
  auto* group = new QButtonGroup(box);
  group->setObjectName(QString::fromLatin1(name));
  group->setExclusive(true);
  auto* grid = tight(new QGridLayout, 0, 2);
  int id = 1;
  for (const char* caption : captions) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), box);
    b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(id));
    group->addButton(b, id);
    grid->addWidget(b, (id - 1) / columns, (id - 1) % columns);
    ++id;
  }
  grid->setColumnStretch(columns, 1);
  layout->addLayout(grid);
  return group;
}

void uncheckAll(QButtonGroup* group) {
  // An exclusive group cannot leave every button unchecked, so exclusivity is lifted while the
  // buttons are cleared.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

ExpDetPage::ExpDetPage(Edition edition, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), edition_(edition), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TalvexExpDet"));
  const bool full = edition == Edition::Full;
  // The page fits the main window at its first size (420 pixels high at the
  // screen factor): the texts close together, then three columns (the lists,
  // and the values in two), the groups close to their frames. The mini
  // edition, narrower and with fewer values, has the ionic strength and the
  // comment under its medium list and the other values in one column.
  auto* outer = tight(new QVBoxLayout(this), 6, 4);
  auto* intro = tight(new QVBoxLayout, 0, 0);
  outer->addLayout(intro);
  intro->addWidget(label(QStringLiteral("Select experimental details below for matching the specifications in the "
                                        "database"),
                         "ExpDetText", this));
  intro->addWidget(label(QStringLiteral("   (any entry which is not to be used in matching should be left blank) "),
                         "Extra_Label", this));
  for (const auto& [name, text] :
       {std::pair{"ExpTextMemo", full ? "Double-click a method or a medium; type the values to be matched; leave "
                                        "blank what is not to be matched."
                                      : "Double-click a medium; type the values to be matched; leave blank what is "
                                        "not to be matched."},
        std::pair{"ExpTabsMemo", "Details narrow the experiments found for the ligands, metals and references."}}) {
    intro->addWidget(hintLabel(QString::fromLatin1(text), name, this));
  }

  auto* columns = tight(new QHBoxLayout, 0, 6);
  outer->addLayout(columns, 1);

  // Left: the method and medium lists, each with its choice above it.
  auto* lists = tight(new QVBoxLayout, 0, 4);
  auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
  methodBox->setObjectName(QStringLiteral("MethodGroup"));
  auto* methodLayout = tight(new QVBoxLayout(methodBox));
  methodLabel_ = label(QString(), "MtdMsg", methodBox);
  methods_ = detailsList(talvex::spec::methodListLines(), "MtdListBox", methodBox);
  methodLayout->addWidget(methodLabel_);
  methodLayout->addWidget(methods_, 1);
  auto* mediumBox = new QGroupBox(QStringLiteral("Medium"), this);
  mediumBox->setObjectName(QStringLiteral("MediumGroup"));
  auto* mediumLayout = tight(new QVBoxLayout(mediumBox));
  auto* mdmLabel = label(full ? QStringLiteral("Double click on required medium")
                              : QStringLiteral("Double click on required medium - your chosen medium will be shown "
                                               "above the list"),
                         "Mdm_Label", mediumBox);
  mdmLabel->setWordWrap(true);
  mediumLabel_ = label(QString(), "TalvexMdm_msg", mediumBox);
  media_ = detailsList(talvex::spec::mediumListLines(), "TalvexMdmListBox", mediumBox);
  mediumLayout->addWidget(mdmLabel);
  mediumLayout->addWidget(mediumLabel_);
  mediumLayout->addWidget(media_, 1);
  lists->addWidget(methodBox, 1);
  lists->addWidget(mediumBox, 1);
  columns->addLayout(lists, 0);
  connect(methods_, &QListWidget::itemDoubleClicked, this, &ExpDetPage::MtdListBoxDblClick);
  connect(media_, &QListWidget::itemDoubleClicked, this, &ExpDetPage::TalvexMdmListBoxDblClick);

  // The values: ionic strength, calibration, temperature and recommendation;
  // constant, data flags, comment and the clear button.
  auto* first = tight(new QVBoxLayout, 0, 4);
  // In the mini edition second is the same layout as first, so all the values fall into one
  // column.
  auto* second = full ? tight(new QVBoxLayout, 0, 4) : first;
  columns->addLayout(first, 1);
  if (full) columns->addLayout(second, 1);

  auto* concRow = tight(new QHBoxLayout, 0, 4);
  concRow->addWidget(label(QStringLiteral("Ionic Strength"), "conc_msg", this));
  conc_ = new QLineEdit(this);
  conc_->setObjectName(QStringLiteral("enter_conc"));
  conc_->setToolTip(QStringLiteral("Enter value to be matched"));
  concRow->addWidget(conc_, 1);
  (full ? first : lists)->addLayout(concRow);

  calibrationBox_ = new QGroupBox(QStringLiteral("Calibration"), this);
  calibrationBox_->setObjectName(QStringLiteral("Calibration"));
  auto* calibrationLayout = tight(new QVBoxLayout(calibrationBox_));
  calibration_ =
      radioRows({"Any", "Unkn.", "Conc.", "Activ."}, "CalibrationButtons", calibrationBox_, calibrationLayout, 2);
  first->addWidget(calibrationBox_);

  auto* temperatureBox = new QGroupBox(QStringLiteral("Temperature"), this);
  temperatureBox->setObjectName(QStringLiteral("TemperatureGroup"));
  auto* temperatureLayout = tight(new QVBoxLayout(temperatureBox));
  rangeRows(temperatureBox, temperatureLayout, "Temperature_Range",
            {"Exact Temp", "Approx Temp", "Low Temp", "High Temp"}, "enter_lo_temp", "enter_hi_temp", temperature_);
  first->addWidget(temperatureBox);

  auto* commentRow = tight(new QHBoxLayout, 0, 4);
  commentRow->addWidget(label(QStringLiteral("Comment"), "com_msg", this));
  comment_ = new QLineEdit(this);
  comment_->setObjectName(QStringLiteral("enter_com"));
  comment_->setToolTip(QStringLiteral("Enter phrase to be matched in comment"));
  commentRow->addWidget(comment_, 1);

  constantBox_ = new QGroupBox(QStringLiteral("Constant Values"), this);
  constantBox_->setObjectName(QStringLiteral("Constant_Values"));
  auto* constantLayout = tight(new QVBoxLayout(constantBox_));
  constantName_ = radioRows({"K1", "K2", "B2"}, "Constant_Name", constantBox_, constantLayout, 3);
  rangeRows(constantBox_, constantLayout, "Constant_Range", {"Exact Const", "Approx Const", "Low Const", "High Const"},
            "enter_lo_const", "enter_hi_const", constant_);
  second->addWidget(constantBox_);

  auto* flagBox = new QGroupBox(QStringLiteral("Data Flags"), this);
  flagBox->setObjectName(QStringLiteral("DataFlags"));
  auto* flagLayout = tight(new QGridLayout(flagBox));
  const char* const flagCaptions[] = {"Other Temps", "Other Backgnds", "Thermochemical", "Ternary data"};
  for (int k = 0; k < 4; ++k) {
    flags_[k] = new QCheckBox(QString::fromLatin1(flagCaptions[k]), flagBox);
    flags_[k]->setObjectName(QStringLiteral("flg%1_chk").arg(k + 1));
    flagLayout->addWidget(flags_[k], k / 2, k % 2);
  }
  second->addWidget(flagBox);
  (full ? second : lists)->addLayout(commentRow);
  if (full) second->addStretch(1);

  auto* recommendationBox = new QGroupBox(QStringLiteral("Recommendation"), this);
  recommendationBox->setObjectName(QStringLiteral("Recommendation"));
  auto* recommendationLayout = tight(new QVBoxLayout(recommendationBox));
  recommended_ = new QCheckBox(QStringLiteral("IUPAC Recommended"), recommendationBox);
  recommended_->setObjectName(QStringLiteral("iup_rec_chk"));
  provisional_ = new QCheckBox(QStringLiteral("IUPAC Provisional"), recommendationBox);
  provisional_->setObjectName(QStringLiteral("iup_ten_chk"));
  recommendationLayout->addWidget(recommended_);
  recommendationLayout->addWidget(provisional_);
  first->addWidget(recommendationBox);
  first->addStretch(1);
  clear_ = new QPushButton(QStringLiteral("Clear Experimental Details Specification"), this);
  clear_->setObjectName(QStringLiteral("Clear_ExpDet"));
  second->addWidget(clear_, 0, Qt::AlignRight);

  // The mini edition offers medium, ionic strength, temperature, comment and
  // constant only.
  if (!full) {
    // The extra label is found by its object name; the others are hidden through the pointers kept
    // for them.
    for (QWidget* w : std::initializer_list<QWidget*>{findChild<QLabel*>(QStringLiteral("Extra_Label")),
                                                      calibrationBox_, methodBox, flagBox, recommendationBox})
      w->hide();
  }

  // Choosing a range kind reshapes that range's boxes through rearrange().
  connect(temperature_.kinds, &QButtonGroup::idClicked, this, [this] { Temperature_RangeClick(); });
  connect(constant_.kinds, &QButtonGroup::idClicked, this, [this] { Constant_RangeClick(); });
  connect(constantName_, &QButtonGroup::idClicked, this, [this] { emit inputChanged(); });
  // A click on the constant values or either of their boxes checks that a
  // constant is named.
  for (QWidget* w : std::initializer_list<QWidget*>{constantBox_, constant_.lo, constant_.hi})
    w->installEventFilter(this);
  // textEdited fires only on user edits, not on setText. toggled, used for the check boxes below,
  // also fires when setPage or clearControls set them.
  for (QLineEdit* box : {conc_, temperature_.lo, temperature_.hi, constant_.lo, constant_.hi, comment_})
    connect(box, &QLineEdit::textEdited, this, &ExpDetPage::inputChanged);
  for (QCheckBox* box : {flags_[0], flags_[1], flags_[2], flags_[3], recommended_, provisional_})
    connect(box, &QCheckBox::toggled, this, &ExpDetPage::inputChanged);
  connect(calibration_, &QButtonGroup::idClicked, this, [this] { emit inputChanged(); });
  // The page starts empty, with both range rows in their "lo"/"hi" look.
  clearControls();
}

// The four kind captions become radio ids 1 to 4 in the order given, which kindOf and showRange
// rely on.
void ExpDetPage::rangeRows(QGroupBox* box, QVBoxLayout* layout, const char* kindName,
                           const std::array<const char*, 4>& kinds, const char* loName, const char* hiName,
                           RangeControls& controls) {
  // Two by two, so that the page stays narrow enough at 120 dots per inch.
  controls.kinds = radioRows({kinds[0], kinds[1], kinds[2], kinds[3]}, kindName, box, layout, 2);
  const QString lo = QString::fromLatin1(loName), hi = QString::fromLatin1(hiName);
  // enter_lo_temp's label is lo_temp_msg, and so on.
  controls.loLabel = label(QStringLiteral("lo"), nullptr, box);
  // The label's name is the box name from its first underscore on, plus "_msg": "enter_lo_temp"
  // gives "lo_temp_msg".
  controls.loLabel->setObjectName(lo.section(QLatin1Char('_'), 1) + QStringLiteral("_msg"));
  controls.lo = new QLineEdit(box);
  controls.lo->setObjectName(lo);
  controls.hiLabel = label(QStringLiteral("hi"), nullptr, box);
  controls.hiLabel->setObjectName(hi.section(QLatin1Char('_'), 1) + QStringLiteral("_msg"));
  controls.hi = new QLineEdit(box);
  controls.hi->setObjectName(hi);
  auto* row = tight(new QHBoxLayout, 0, 4);
  for (QLineEdit* e : {controls.lo, controls.hi})
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999.99")) * 2);
  row->addWidget(controls.loLabel);
  row->addWidget(controls.lo);
  row->addWidget(controls.hiLabel);
  row->addWidget(controls.hi);
  row->addStretch(1);
  layout->addLayout(row);
}

// Ids 1 to 4 are the captions in order; no checked button (id -1) gives None. showRange goes the
// other way, using the enum's value as the button id.
RangeKind ExpDetPage::kindOf(const QButtonGroup* group) {
  switch (group->checkedId()) {
    case 1: return RangeKind::Exact;
    case 2: return RangeKind::Approximate;
    case 3: return RangeKind::Low;
    case 4: return RangeKind::High;
    default: return RangeKind::None;
  }
}

// The current texts and hi label go to rearrangeRangeBoxes, which may rewrite lo and hi; those
// results go back into the boxes. Focus goes to the lo box when it shows, otherwise to the hi box.
void ExpDetPage::rearrange(RangeControls& c, RangeValues values) {
  std::string lo = platform::toStored(c.lo->text()), hi = platform::toStored(c.hi->text());
  const auto view =
      talvex::spec::rearrangeRangeBoxes(kindOf(c.kinds), values, lo, hi, platform::toStored(c.hiLabel->text()));
  c.lo->setText(platform::fromStored(lo));
  c.hi->setText(platform::fromStored(hi));
  showView(c, view);
  QLineEdit* focus = view.loShown ? c.lo : c.hi;
  focus->setFocus();
  emit inputChanged();
}

void ExpDetPage::showView(RangeControls& c, const talvex::spec::RangeBoxesView& view) {
  c.lo->setVisible(view.loShown);
  c.hi->setVisible(view.hiShown);
  // The lo label shows only when its box does and the view asks for it, while the hi label follows
  // its box.
  c.loLabel->setVisible(view.loShown && view.loLabelShown);
  c.loLabel->setText(QString::fromStdString(view.loLabel));
  c.hiLabel->setVisible(view.hiShown);
  c.hiLabel->setText(QString::fromStdString(view.hiLabel));
}

void ExpDetPage::showRange(RangeControls& c, RangeKind kind, RangeValues values, const std::string& lo,
                           const std::string& hi) {
  // Unchecking first leaves no kind checked when the kind is None.
  uncheckAll(c.kinds);
  if (kind != RangeKind::None) c.kinds->button(static_cast<int>(kind))->setChecked(true);
  c.lo->setText(platform::fromStored(lo));
  c.hi->setText(platform::fromStored(hi));
  // The boxes keep the values as given (an approximate range as centre and
  // half-width); only their look follows the kind.
  std::string loShown = lo, hiShown = hi;
  // For an approximate range the hi label passed in is "+/-", the label an approximate range's
  // half-width box uses.
  const std::string hiLabel = kind == RangeKind::Approximate ? "+/-" : "hi";
  // The rearranged copies are dropped, so only the boxes' visibility and labels change.
  showView(c, talvex::spec::rearrangeRangeBoxes(kind, values, loShown, hiShown, hiLabel));
}

void ExpDetPage::Temperature_RangeClick() { rearrange(temperature_, RangeValues::Temperature); }

void ExpDetPage::Constant_RangeClick() {
  // A constant range needs a constant name, which is checked before the boxes are reshaped.
  constantNameCheck();
  rearrange(constant_, RangeValues::Constant);
}

// An unchecked group (id -1) counts as 0. When ensureConstantName returns true, the name it set in
// p is checked in the group with a beep.
void ExpDetPage::constantNameCheck() {
  talvex::spec::DetailsPage p;
  p.constantName = constantName_->checkedId() > 0 ? constantName_->checkedId() : 0;
  if (!talvex::spec::ensureConstantName(p, dialogs_)) return;
  QApplication::beep();
  constantName_->button(p.constantName)->setChecked(true);
}

void ExpDetPage::MtdListBoxDblClick(QListWidgetItem* item) {
  talvex::spec::DetailsPage p;
  std::string text;
  // The list row goes to chooseMethodLine. On success the entry it chose is kept, and its text
  // shows above the list.
  if (!talvex::spec::chooseMethodLine(p, methods_->row(item), text)) return;
  methodEntry_ = p.methodEntry;
  methodLabel_->setText(platform::fromStored(text));
  emit inputChanged();
}

void ExpDetPage::TalvexMdmListBoxDblClick(QListWidgetItem* item) {
  talvex::spec::DetailsPage p;
  std::string text;
  if (!talvex::spec::chooseMediumLine(p, media_->row(item), text)) return;
  mediumEntry_ = p.mediumEntry;
  mediumLabel_->setText(platform::fromStored(text));
  emit inputChanged();
}

// entry is a list row; a row with no item does nothing. Otherwise it acts as a double-click on
// that row, including emitting inputChanged.
void ExpDetPage::selectMedium(int entry) {
  if (QListWidgetItem* item = media_->item(entry)) {
    media_->setCurrentItem(item);
    TalvexMdmListBoxDblClick(item);
  }
}

talvex::spec::DetailsPage ExpDetPage::page() const {
  talvex::spec::DetailsPage p;
  p.methodEntry = methodEntry_;
  p.mediumEntry = mediumEntry_;
  p.concText = platform::toStored(conc_->text());
  // Radio ids count from 1 and id 1 is "Any", so calibration is id - 1: "Conc." (id 3) gives 2,
  // and "Any" or no choice gives 0. The mini edition always gives 0.
  p.calibration = edition_ == Edition::Full ? std::max(0, calibration_->checkedId() - 1) : 0;
  p.tempKind = kindOf(temperature_.kinds);
  p.loTempText = platform::toStored(temperature_.lo->text());
  p.hiTempText = platform::toStored(temperature_.hi->text());
  p.constantName = std::max(0, constantName_->checkedId());
  p.constKind = kindOf(constant_.kinds);
  p.loConstText = platform::toStored(constant_.lo->text());
  p.hiConstText = platform::toStored(constant_.hi->text());
  p.comment = platform::toStored(comment_->text());
  // Flags and IUPAC checks read as false in the mini edition, where their boxes are hidden.
  for (int k = 0; k < 4; ++k) p.flags[k] = edition_ == Edition::Full && flags_[k]->isChecked();
  p.iupacRecommended = edition_ == Edition::Full && recommended_->isChecked();
  p.iupacProvisional = edition_ == Edition::Full && provisional_->isChecked();
  return p;
}

// Method and medium start at 0 and are set again only through a successful choose call. The
// calibration id is p.calibration + 1, the inverse of page(). The mini edition leaves its hidden
// controls as they are.
void ExpDetPage::setPage(const talvex::spec::DetailsPage& p) {
  talvex::spec::DetailsPage chosen;
  std::string label;
  methodEntry_ = mediumEntry_ = 0;
  methodLabel_->clear();
  mediumLabel_->clear();
  for (QButtonGroup* g : {calibration_, constantName_}) uncheckAll(g);
  if (p.methodEntry > 0 && talvex::spec::chooseMethodLine(chosen, p.methodEntry, label)) {
    methodEntry_ = chosen.methodEntry;
    methodLabel_->setText(platform::fromStored(label));
  }
  if (p.mediumEntry > 0 && talvex::spec::chooseMediumLine(chosen, p.mediumEntry, label)) {
    mediumEntry_ = chosen.mediumEntry;
    mediumLabel_->setText(platform::fromStored(label));
  }
  conc_->setText(platform::fromStored(p.concText));
  showRange(temperature_, p.tempKind, RangeValues::Temperature, p.loTempText, p.hiTempText);
  // Constant names are radio ids 1 to 3, and 0 means none.
  if (p.constantName > 0) constantName_->button(p.constantName)->setChecked(true);
  showRange(constant_, p.constKind, RangeValues::Constant, p.loConstText, p.hiConstText);
  comment_->setText(platform::fromStored(p.comment));
  if (edition_ == Edition::Full) {
    if (p.calibration > 0) calibration_->button(p.calibration + 1)->setChecked(true);
    for (int k = 0; k < 4; ++k) flags_[k]->setChecked(p.flags[k]);
    recommended_->setChecked(p.iupacRecommended);
    provisional_->setChecked(p.iupacProvisional);
  }
}

// Besides emptying every control, both range rows go back to all boxes shown and labelled
// "lo"/"hi", the look that goes with no kind chosen.
void ExpDetPage::clearControls() {
  methodEntry_ = mediumEntry_ = 0;
  methodLabel_->clear();
  mediumLabel_->clear();
  methods_->clearSelection();
  media_->clearSelection();
  for (QButtonGroup* g : {calibration_, temperature_.kinds, constant_.kinds, constantName_}) uncheckAll(g);
  for (QLineEdit* e : {conc_, temperature_.lo, temperature_.hi, constant_.lo, constant_.hi, comment_}) e->clear();
  for (QCheckBox* c : {flags_[0], flags_[1], flags_[2], flags_[3], recommended_, provisional_}) c->setChecked(false);
  for (RangeControls* c : {&temperature_, &constant_}) {
    c->lo->show();
    c->hi->show();
    c->loLabel->show();
    c->hiLabel->show();
    c->loLabel->setText(QStringLiteral("lo"));
    c->hiLabel->setText(QStringLiteral("hi"));
  }
}

// A press on the constant box or either of its boxes checks the constant name, and the event still
// goes on to the widget.
bool ExpDetPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == constantBox_ || watched == constant_.lo || watched == constant_.hi))
    constantNameCheck();
  return QWidget::eventFilter(watched, event);
}

// Reads through page(), so the mini edition's hidden controls never count as input.
bool ExpDetPage::anyInput() const {
  const talvex::spec::DetailsPage p = page();
  bool flags = false;
  for (bool f : p.flags) flags = flags || f;
  return p.methodEntry || p.mediumEntry || !p.concText.empty() || p.calibration || p.tempKind != RangeKind::None ||
         !p.loTempText.empty() || !p.hiTempText.empty() || p.constantName || p.constKind != RangeKind::None ||
         !p.loConstText.empty() || !p.hiConstText.empty() || !p.comment.empty() || flags || p.iupacRecommended ||
         p.iupacProvisional;
}
