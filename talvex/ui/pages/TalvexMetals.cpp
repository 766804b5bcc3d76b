/*
 * Builds the search side of the metal page and routes each control's event to a talvex::spec
 * function that works on the panel's own MetalPage, page_. After most changes mirror() lets
 * updateMetalPage apply the page's rules, then copies the page back into the name box and the
 * check boxes. Each key typed in the name box is filtered through metalNameKeyPress, which accepts
 * it, rejects it, empties the box or moves the focus to "Search". readName copies the box into
 * page_ before each spec call, so those calls never work from stale text.
 */
#include "pages/TalvexMetals.h"
#include "kit/HintLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/MainLink.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/session/TalvexSubs.h"

using talvex::spec::MetalGroup;

namespace {

// Joins the lines with newlines into one hint label; the object name matters, since the
// constructor later finds "OwnMemo" by that name.
QLabel* memo(const QStringList& lines, const char* name, QWidget* parent) {
  return hintLabel(lines.join(QLatin1Char('\n')), name, parent);
}

}  // namespace

MetalsPanel::MetalsPanel(QueryProgram& program, MainLink& main, QWidget* parent)
    : QWidget(parent), program_(program), main_(main) {
  setObjectName(QStringLiteral("MetalsPanel"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* search = new QVBoxLayout;
  auto* nameRow = new QHBoxLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("sMetName"));
  name_->setToolTip(
      QStringLiteral("Enter the name/s of the metal ions to be added to the list, separating them by "
                     "commas"));
  name_->installEventFilter(this);
  search_ = new QPushButton(QStringLiteral("Search"), this);
  search_->setObjectName(QStringLiteral("MetDoNew"));
  search_->setEnabled(false);
  abort_ = new QPushButton(QStringLiteral("Abort"), this);
  abort_->setObjectName(QStringLiteral("MQuit_Btn"));
  abort_->hide();
  nameRow->addWidget(name_, 1);
  nameRow->addWidget(search_);
  nameRow->addWidget(abort_);
  search->addLayout(nameRow);
  search->addWidget(
      memo({QStringLiteral("While searching, metal names "), QStringLiteral("are matched only from the start")},
           "MetNameMemo", this));
  search->addStretch(1);
  layout->addLayout(search, 1);

  auto* groups = new QGridLayout;
  const struct {
    MetalGroup group;
    const char* name;
    const char* caption;
  } boxes[] = {{MetalGroup::HydrogenDeuterium, "MetGrpHD", "Hydrogen / Deuterium"},
               {MetalGroup::Lanthanides, "MetGrpLanth", "Lanthanides"},
               {MetalGroup::AlkaliMetals, "MetGrpAlkM", "Alkali Metals"},
               {MetalGroup::AlkalineEarths, "MetGrpAlkE", "Alkaline Earths"},
               {MetalGroup::OwnMetals, "MetGrpOwn", "Own Metal Group"}};
  // Two check boxes per grid row: the five group boxes fill row 0 and row 1, then (2,0); "Any
  // Metal Ion" takes row 5, that is cell (2,1).
  int row = 0;
  for (const auto& b : boxes) {
    auto* check = new QCheckBox(QString::fromLatin1(b.caption), this);
    check->setObjectName(QString::fromLatin1(b.name));
    // groups_ is indexed by the enum's value, so the five table entries must fill its five slots.
    groups_[static_cast<std::size_t>(b.group)] = check;
    groups->addWidget(check, row / 2, row % 2);
    ++row;
    // Copied into a local so that each lambda captures its own group by value.
    const MetalGroup group = b.group;
    connect(check, &QCheckBox::clicked, this, [this, group] { metalGroupClick(group); });
  }
  anyMetal_ = new QCheckBox(QStringLiteral("Any Metal Ion"), this);
  anyMetal_->setObjectName(QStringLiteral("MetGrpAnyMet"));
  groups->addWidget(anyMetal_, row / 2, row % 2);
  connect(anyMetal_, &QCheckBox::clicked, this, &MetalsPanel::MetGrpAnyMetClick);
  layout->addLayout(groups);

  auto* own = new QVBoxLayout;
  auto* record = new QPushButton(QStringLiteral("Record Own Metal Group"), this);
  record->setObjectName(QStringLiteral("DoOwnMetGrp"));
  own->addWidget(
      memo({QStringLiteral("Click below  to record  the list as"), QStringLiteral("your 'Own  Metal  Group'  which"),
            QStringLiteral("can then be recalled by clicking"), QStringLiteral("in the panel above.")},
           "OwnMemo", this));
  own->addWidget(record);
  layout->addLayout(own);
  // On read-only media the own group cannot be kept.
  if (program_.state.ReadOnlyMedia) {
    record->setEnabled(false);
    box(MetalGroup::OwnMetals)->setEnabled(false);
    // Found through the object name that memo gave the label.
    findChild<QLabel*>(QStringLiteral("OwnMemo"))
        ->setText(QStringLiteral("The option Own Metal Group is\nnot available in networked or\nCD-ROM versions\n"));
  }

  connect(search_, &QPushButton::clicked, this, &MetalsPanel::MetDoNewClick);
  connect(abort_, &QPushButton::clicked, this, &MetalsPanel::MQuit_BtnClick);
  connect(record, &QPushButton::clicked, this, &MetalsPanel::DoOwnMetGrpClick);
  // Pasted text enables "Search" as typing does.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Read first: mirror() writes page_.sMetName back into the box and would otherwise replace
    // what was just typed.
    readName();
    // Emptying the box leaves "Search" as it was; only non-empty text enables it.
    if (!text.isEmpty()) setSearchEnabled(true);
    mirror();
  });
}

// "Search" and "&Search Metal File" together.
void MetalsPanel::setSearchEnabled(bool enabled) {
  search_->setEnabled(enabled);
  // Keeps the menu command in step with the button.
  main_.commands().setEnabled(MainCommand::SearchMetals, enabled);
}

void MetalsPanel::readName() { page_.sMetName = platform::toStored(name_->text()); }

bool MetalsPanel::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the name box are filtered; everything else goes through.
  if (watched != name_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Tab and Backtab pass untouched, so the focus can still leave the box.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return QWidget::eventFilter(watched, event);
  const platform::TypedKey typed = platform::typedKey(*key);
  if (typed.kind == platform::TypedKey::Kind::Foreign) return true;  // no other character goes in
  if (typed.kind == platform::TypedKey::Kind::NoText)
    return QWidget::eventFilter(watched, event);  // cursor keys and the like
  const char c = typed.character;
  // The filter runs before the box inserts the key, so the page holds the text without this
  // character.
  readName();
  // Every typed character enables "Search", including one the rules then reject.
  setSearchEnabled(true);
  switch (talvex::spec::metalNameKeyPress(page_, c)) {
    // Returning false lets the line edit insert the character itself.
    case talvex::spec::MetalNameKey::Accept: return false;
    case talvex::spec::MetalNameKey::Reject: return true;
    case talvex::spec::MetalNameKey::ClearBox:
      name_->clear();
      mirror();
      return true;
    case talvex::spec::MetalNameKey::FocusSearch: search_->setFocus(); return true;
  }
  return false;
}

void MetalsPanel::MetDoNewClick() {
  auto& q = program_.query;
  // Ignored without an open database or while another search runs.
  if (!q.database || q.busy) return;
  readName();
  // Every outcome has been shown to the user.
  main_.runSearch(
      abort_, [&] { static_cast<void>(talvex::spec::metalNameSearch(q, program_.database, page_, program_.dialogs)); });
  // The search may have changed the page and the list; the controls and the main window are
  // brought up to date.
  mirror();
  main_.refreshAll();
}

void MetalsPanel::MQuit_BtnClick() {
  // Only sets the shared query's flag and hides the button.
  program_.query.AbortRequested = true;
  abort_->hide();
}

void MetalsPanel::metalGroupClick(MetalGroup group) {
  auto& q = program_.query;
  // Read after the click, so this is the box's new state.
  const bool checked = box(group)->isChecked();
  // Without a database the page is not changed, and mirror() below puts the box back to the page's
  // value, undoing the click.
  if (q.database)
    talvex::spec::metalGroupClicked(q, program_.database, page_, group, checked, program_.state.OwnMetalGroup,
                                    program_.dialogs);
  mirror();
  main_.refreshAll();
}

void MetalsPanel::MetGrpAnyMetClick() {
  auto& q = program_.query;
  // While busy the click is not applied; mirror() then shows the page's value again.
  if (!q.busy) talvex::spec::anyMetalIonClicked(q, page_, anyMetal_->isChecked(), program_.dialogs);
  mirror();
  main_.refreshAll();
}

void MetalsPanel::DoOwnMetGrpClick() {
  auto& q = program_.query;
  if (!q.database) return;
  const auto codes = talvex::spec::recordOwnMetalGroup(q, program_.database, program_.dialogs);
  // No codes: nothing is stored or saved.
  if (!codes) return;
  program_.state.OwnMetalGroup = *codes;
  // The codes are kept in the program state and also saved under "Metals".
  talvex::session::saveSetting(program_.state, "Metals", talvex::spec::ownMetalGroupSetting(*codes), program_.dialogs);
}

void MetalsPanel::MetSpecClrClick() {
  auto& q = program_.query;
  if (!q.database || q.busy) return;
  readName();
  talvex::spec::clearMetalSpecification(q, page_, program_.dialogs);
  mirror();
  main_.refreshAll();
}

void MetalsPanel::listRejected() {
  // The group boxes are set from what the list holds, and only with a database open.
  if (program_.query.database)
    talvex::spec::syncGroupBoxes(program_.query, program_.database, page_, program_.state.OwnMetalGroup);
  mirror();
}

void MetalsPanel::allSpecificationsCleared() {
  // Unlike listCleared, this also empties the name and unchecks "Any Metal Ion".
  page_.sMetName.clear();
  for (MetalGroup g : talvex::spec::kMetalGroups) page_.groupBox(g) = false;
  page_.MetGrpAnyMet = false;
  mirror();
}

void MetalsPanel::listCleared() {
  for (MetalGroup g : talvex::spec::kMetalGroups) page_.groupBox(g) = false;
  mirror();
}

void MetalsPanel::mirror() {
  // The page's rules for "Any Metal Ion"; the main window applies the same
  // button rules to the list buttons.
  talvex::spec::updateMetalPage(program_.query, page_);
  // Set only when different: setText would move the cursor. It does not emit textEdited, so no
  // loop starts.
  if (name_->text() != platform::fromStored(page_.sMetName)) name_->setText(platform::fromStored(page_.sMetName));
  // setChecked does not emit clicked, so the group handlers are not called again.
  for (MetalGroup g : talvex::spec::kMetalGroups) box(g)->setChecked(page_.groupBox(g));
  anyMetal_->setChecked(page_.MetGrpAnyMet);
  main_.updateListButtons(talvex::spec::ListKind::Metal);
}
