/*
 * Builds the search side of the references page: four text boxes, a "Method of Matching" group,
 * "Search" and Abort, and three hint labels. It also creates the author matching window, parented
 * to the main window. Every text change reads all four boxes and the method into page_ and updates
 * the main window's list buttons. Each key press in a box goes through boxKeyPress, where
 * referenceBoxKey decides whether the key is taken, dropped or replaced. Entering or leaving the
 * year box swaps the summary memo with the year hint, and on leaving the year range is checked.
 * Search, clear and that check work on page_, and mirror() writes the result back; it must copy
 * the page first, because setting the boxes fires textChanged, which reads them back.
 */
#include "pages/TalvexReferences.h"
#include "kit/HintLabel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kit/MainLink.h"
#include "pages/AuthWind.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"

using talvex::spec::MatchMethod;
using talvex::spec::ReferenceBox;

namespace {}  // namespace

ReferencesPanel::ReferencesPanel(QueryProgram& program, MainLink& main, QWidget* parent)
    : QWidget(parent), program_(program), main_(main) {
  setObjectName(QStringLiteral("ReferencesPanel"));
  // A window of the main window, so that disabling the pages during a search
  // leaves it alone.
  authorsWindow_ = new TAuth_Wind(program_, main_.mainWidget());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QHBoxLayout;
  outer->addLayout(layout);
  auto* boxes = new QGridLayout;
  // Creates a box with its label, whose buddy it becomes, and filters its events; only the label
  // is placed, since the boxes span different numbers of columns.
  const auto box = [this, boxes](const char* name, const char* caption, int row, int column) {
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    edit->installEventFilter(this);
    boxes->addWidget(label, row, column);
    return edit;
  };
  journal_ = box("sJournl", "Journal Name", 0, 0);
  boxes->addWidget(journal_, 0, 1, 1, 4);
  author_ = box("sAuthor", "Author Name", 1, 0);
  boxes->addWidget(author_, 1, 1, 1, 4);
  shortRef_ = box("sShRef", "Short Reference", 2, 0);
  // Seven characters, the length of the format nnnnAAa shown in the hint.
  shortRef_->setMaxLength(7);
  boxes->addWidget(shortRef_, 2, 1);
  years_ = box("sYearRng", "Year Range", 2, 3);
  // Nine characters: "1990-1994" is the longest form.
  years_->setMaxLength(9);
  boxes->addWidget(years_, 2, 4);
  // Room for the longest text each box takes; the space left over goes
  // before the year range, which ends under the journal box.
  const int shortWidth = years_->fontMetrics().horizontalAdvance(QStringLiteral("1990-1994")) + 16;
  shortRef_->setFixedWidth(shortWidth);
  years_->setFixedWidth(shortWidth);
  // Column 2 lies between the short reference and the year label, so the spare width goes there.
  boxes->setColumnStretch(2, 1);
  // The short reference's format, and while typing how to start again.
  auto* hints = new QHBoxLayout;
  shrefHint_ = hintLabel(QStringLiteral("(as nnnnAAa  e.g. 1984PEa)"), "shref_txt", this);
  escHint_ = hintLabel(QStringLiteral("(use Esc to clear for retyping)"), "ShRefEscText", this);
  escHint_->hide();
  for (QLabel* l : {shrefHint_, escHint_}) {
    l->setWordWrap(false);
    hints->addWidget(l);
  }
  hints->addStretch(1);
  // The hints sit under the boxes, across columns 1 to 4.
  boxes->addLayout(hints, 3, 1, 1, 4);
  layout->addLayout(boxes, 1);

  auto* right = new QVBoxLayout;
  auto* method = new QGroupBox(QStringLiteral("Method of Matching"), this);
  method->setObjectName(QStringLiteral("RMatchMethod"));
  auto* methods = new QHBoxLayout(method);
  method_ = new QButtonGroup(this);
  for (const auto& [m, caption] : {std::pair{MatchMethod::Exact, "Exact"}, std::pair{MatchMethod::Start, "Start"},
                                   std::pair{MatchMethod::Any, "Any"}}) {
    auto* radio = new QRadioButton(QString::fromLatin1(caption), method);
    // The button id is MatchMethod's value; readPage casts checkedId back, and -1 (no button
    // checked) stands for None.
    method_->addButton(radio, static_cast<int>(m));
    methods->addWidget(radio);
  }
  right->addWidget(method);
  auto* buttons = new QHBoxLayout;
  search_ = new QPushButton(QStringLiteral("Search"), this);
  search_->setObjectName(QStringLiteral("RefDoNew"));
  search_->setEnabled(false);
  abort_ = new QPushButton(QStringLiteral("Abort"), this);
  abort_->setObjectName(QStringLiteral("RQuit_Btn"));
  abort_->hide();
  buttons->addStretch(1);
  buttons->addWidget(search_);
  buttons->addWidget(abort_);
  right->addLayout(buttons);
  // The five captions of the list buttons do not fit one row: the page's
  // "Clear Reference Specification" moves from that row to below "Search".
  if (QAbstractButton* clear = main_.commands().button(MainCommand::ClearReferences)) right->addWidget(clear);
  right->addStretch(1);
  layout->addLayout(right);

  // Shown while the year box has the focus, in the place of the summary memo.
  yearHint_ = hintLabel(QStringLiteral("(e.g. as 1990-1994, or 1990~5 for 1985-1995)"), "Yr_rng_txt", this);
  yearHint_->hide();
  outer->addWidget(yearHint_);

  connect(search_, &QPushButton::clicked, this, &ReferencesPanel::RefDoNewClick);
  connect(abort_, &QPushButton::clicked, this, &ReferencesPanel::RQuit_BtnClick);
  for (QLineEdit* e : {journal_, author_, shortRef_, years_}) {
    // Also fired by mirror()'s setText, which is why mirror copies the page first.
    connect(e, &QLineEdit::textChanged, this, [this] {
      readPage();
      main_.updateListButtons(talvex::spec::ListKind::Reference);
    });
    // Pasted text enables "Search" as typing does.
    connect(e, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (!text.isEmpty()) setSearchEnabled(true);
    });
  }
  // Only the method is new, but readPage reads every control.
  connect(method_, &QButtonGroup::idClicked, this, [this] { readPage(); });
}

void ReferencesPanel::readPage() {
  page_.journal = platform::toStored(journal_->text());
  page_.author = platform::toStored(author_->text());
  page_.shortRef = platform::toStored(shortRef_->text());
  page_.yearText = platform::toStored(years_->text());
  const int id = method_->checkedId();
  // With no button checked, checkedId is -1 and the method becomes None.
  page_.method = id < 0 ? MatchMethod::None : static_cast<MatchMethod>(id);
}

talvex::spec::ReferenceButtons ReferencesPanel::buttons() const {
  return talvex::spec::referenceButtons(program_.query, page_);
}

QPlainTextEdit* ReferencesPanel::summary() const {
  // The summary is the main window's: it is found by object name among the parent's children, each
  // time it is needed.
  return parentWidget()->findChild<QPlainTextEdit*>(QStringLiteral("RefTotal"));
}

void ReferencesPanel::setSearchEnabled(bool enabled) {
  search_->setEnabled(enabled);
  main_.commands().setEnabled(MainCommand::SearchReferences, enabled);
}

bool ReferencesPanel::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes on the year box are handled before the key presses of all four boxes.
  if (watched == years_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // Switching windows or opening a menu is not entering or leaving the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (event->type() == QEvent::FocusIn)
        sYearRngEnter();
      else
        sYearRngExit();
    }
    // Focus events are still passed on after being looked at.
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (watched == journal_) return boxKeyPress(journal_, ReferenceBox::Journal, *key);
  if (watched == author_) return boxKeyPress(author_, ReferenceBox::Author, *key);
  if (watched == shortRef_) return boxKeyPress(shortRef_, ReferenceBox::ShortRef, *key);
  if (watched == years_) return boxKeyPress(years_, ReferenceBox::YearRange, *key);
  return QWidget::eventFilter(watched, event);
}

// The key rules of the four boxes; true when the key is taken here.
bool ReferencesPanel::boxKeyPress(QLineEdit* box, ReferenceBox kind, const QKeyEvent& key) {
  using Kind = platform::TypedKey::Kind;
  const platform::TypedKey typed = platform::typedKey(key);
  // The keys the box rules see: Escape, Enter, Backspace, printable characters and Delete (0x7f).
  const bool rule = typed.kind == Kind::Escape || typed.kind == Kind::Enter || typed.kind == Kind::Backspace ||
                    typed.kind == Kind::Printable || (typed.kind == Kind::Control && typed.character == '\x7f');
  if (typed.kind == Kind::Foreign && typed.printable) return true;  // no other character goes in
  // Keys outside the rules, including foreign keys that print nothing, are left to the line edit.
  if (!rule) return false;                                          // cursor keys and the like
  const char c = typed.character;
  // Any key the rules see enables "Search", even one that is then dropped.
  setSearchEnabled(true);
  if (kind == ReferenceBox::ShortRef) {
    // Once typing starts in the short reference, the format hint gives way to the Esc hint.
    shrefHint_->hide();
    escHint_->show();
  }
  // The rules read the character's place: what stands before it.
  const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
  // For example, in "1984PE" with the cursor at the end, before is "1984PE".
  const std::string before = platform::toStored(box->text().left(at));
  const std::optional<char> taken = talvex::spec::referenceBoxKey(kind, before, c);
  // No character back: the key is dropped.
  if (!taken) return true;
  switch (*taken) {
    case talvex::spec::kEscapeKey: box->clear(); return true;
    case talvex::spec::kEnterKey: {
      // Enter cycles journal, author, short reference, year range and back to journal.
      QLineEdit* next = box == journal_ ? author_ : box == author_ ? shortRef_ : box == shortRef_ ? years_ : journal_;
      next->setFocus(Qt::TabFocusReason);
      return true;
    }
    // The line edit does the deletion itself.
    case talvex::spec::kBackspaceKey: return false;
    default:
      if (*taken == c) return false;
      // QLineEdit::insert replaces any selected text, as a typed key would.
      box->insert(QString(QLatin1Char(*taken)));  // a short reference's letter in its case
      return true;
  }
}

void ReferencesPanel::sYearRngEnter() {
  // While the year box has the focus, the hint takes the summary's place.
  summary()->hide();
  yearHint_->show();
}

void ReferencesPanel::sYearRngExit() {
  yearHint_->hide();
  summary()->show();
  auto& q = program_.query;
  // The boxes are restored even when no check can run.
  if (!q.database || q.busy) return;
  readPage();
  // The year range is checked against the oldest and newest years in the program state; mirror()
  // then shows whatever the check wrote into the page.
  talvex::spec::yearRangeLeft(q, page_, {program_.state.OldestYear, program_.state.NewestYear}, program_.dialogs);
  mirror();
}

void ReferencesPanel::RefDoNewClick() {
  auto& q = program_.query;
  if (!q.database || q.busy) return;
  readPage();
  escHint_->hide();
  yearHint_->hide();
  // The short reference's format hint comes back only when the main window's hints are on.
  shrefHint_->setVisible(main_.hintsOn());
  summary()->show();
  talvex::spec::ReferenceSearchResult result;
  main_.runSearch(abort_, [&] {
    result =
        talvex::spec::searchReferences(q, program_.database, {program_.state.OldestYear, program_.state.NewestYear},
                                       page_, authors_, *authorsWindow_, program_.dialogs);
  });
  // Every outcome has been shown to the user; a search that started leaves
  // "Search" disabled until the next key.
  if (result.outcome != talvex::spec::ReferenceSearchOutcome::NothingToMatch) setSearchEnabled(false);
  mirror();
  main_.refreshAll();
}

void ReferencesPanel::RQuit_BtnClick() {
  // The spec function handles the query; here only the button is hidden.
  talvex::spec::abortReferenceSearch(program_.query);
  abort_->hide();
}

void ReferencesPanel::RefSpecClrClick() {
  auto& q = program_.query;
  if (!q.database || q.busy) return;
  readPage();
  talvex::spec::clearReferenceSpecification(q, page_, authors_, program_.dialogs);
  mirror();
  main_.refreshAll();
}

// Only the author window's state is closed; the boxes keep their text.
void ReferencesPanel::listCleared() { authors_.close(); }

void ReferencesPanel::allSpecificationsCleared() {
  // A default ReferencePage: all boxes empty and no method chosen.
  page_ = talvex::spec::ReferencePage{};
  authors_.close();
  mirror();
}

void ReferencesPanel::mirror() {
  const auto put = [](QLineEdit* box, const std::string& text) {
    // Set only when different, so no needless textChanged fires.
    if (box->text() != platform::fromStored(text)) box->setText(platform::fromStored(text));
  };
  // Setting the boxes reads them back into the page: copy it first.
  const talvex::spec::ReferencePage page = page_;
  put(journal_, page.journal);
  put(author_, page.author);
  put(shortRef_, page.shortRef);
  put(years_, page.yearText);
  if (page.method == MatchMethod::None) {
    // An exclusive group cannot uncheck its last button.
    method_->setExclusive(false);
    if (QAbstractButton* b = method_->checkedButton()) b->setChecked(false);
    method_->setExclusive(true);
  } else {
    // The method's value is the button id given when the group was built.
    method_->button(static_cast<int>(page.method))->setChecked(true);
  }
  // Restores the copy, since each setText above ran readPage and overwrote page_ step by step.
  page_ = page;
  main_.updateListButtons(talvex::spec::ListKind::Reference);
}

void ReferencesPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The journal box gets the focus on every show.
  journal_->setFocus(Qt::OtherFocusReason);
}
