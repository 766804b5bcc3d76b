/*
 * Shows the authors a reference search offered, held in an AuthorsWindowState, as a
 * multi-selection list whose selection mirrors the state's highlight flags. Highlight buttons
 * change the state and then rebuild the list with mirror(). Clicks on the list write the selection
 * back into the state. showAuthors binds the state and pushes an arrow override cursor. done()
 * closes the state, unbinds it, empties the list and pops the cursor, so each show is paired with
 * one done.
 */
#include "pages/AuthWind.h"
#include "kit/HintLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"

TAuth_Wind::TAuth_Wind(QueryProgram& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName(QStringLiteral("Auth_Wind"));
  setWindowTitle(QStringLiteral("Author Matching"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* memo = hintLabel(
      QStringLiteral("Use buttons below author list to select the author(s) whose references you want in the "
                     "specification..\nClick Accept to enter those authors' references in the reference list and to "
                     "close the author window.\nTo exit without any references, click Cancel or close the window."),
      "AuthMemo", this);
  layout->addWidget(memo);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("AuthList"));
  // A click toggles one line: the line's selection is the author's highlight.
  list_->setSelectionMode(QAbstractItemView::MultiSelection);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  list_->setFont(fixed);
  layout->addWidget(list_, 1);
  // Copies the selection into the highlight flags, bounded by both counts. The mirroring_ guard
  // keeps mirror()'s own clear and setSelected calls from being written back, so only user clicks
  // update the state.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (mirroring_ || !state_) return;
    for (int i = 0; i < list_->count() && i < state_->count(); ++i)
      state_->highlighted[static_cast<std::size_t>(i)] = list_->item(i)->isSelected() ? 1 : 0;
  });

  auto* picks = new QHBoxLayout;
  reject_ = platform::namedButton(this, "AuthListSel", QStringLiteral("Reject non-Highlighted Authors"),
                                  &TAuth_Wind::RejectClick);
  all_ = platform::namedButton(this, "AuthListSelAll", QStringLiteral("Highlight All"), &TAuth_Wind::HighlightAllClick);
  none_ =
      platform::namedButton(this, "AuthListSelNone", QStringLiteral("Highlight None"), &TAuth_Wind::HighlightNoneClick);
  invert_ =
      platform::namedButton(this, "AuthListInvert", QStringLiteral("Invert Highlights"), &TAuth_Wind::InvertClick);
  for (QPushButton* b : {reject_, all_, none_, invert_}) picks->addWidget(b);
  picks->addStretch(1);
  layout->addLayout(picks);
  auto* ends = new QHBoxLayout;
  ends->addStretch(1);
  ends->addWidget(platform::namedButton(this, "AuthCancel", QStringLiteral("Cancel "), &TAuth_Wind::CancelClick));
  ends->addWidget(platform::namedButton(this, "AuthAccept", QStringLiteral("Accept"), &TAuth_Wind::AcceptClick));
  layout->addLayout(ends);

  // The design size is scaled to the screen: a factor of 1.25 gives 700 by 425 pixels.
  const double f = platform::screenFactor();
  resize(static_cast<int>(560 * f), static_cast<int>(340 * f));
}

void TAuth_Wind::showAuthors(talvex::spec::AuthorsWindowState& state) {
  state_ = &state;
  // The search shows the hourglass; the window is for the user to work in.
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    cursorSet_ = true;
  }
  mirror();
  show();
  raise();
}

// exec() blocks until done() runs, which only happens through Reject, Cancel, Accept or closing
// the window.
void TAuth_Wind::showModal(talvex::spec::AuthorsWindowState& state) {
  showAuthors(state);
  exec();
}

// With no state bound, n is 0: the list empties and every pick button hides. With one author only
// Reject shows; with two or more all four buttons show.
void TAuth_Wind::mirror() {
  mirroring_ = true;
  list_->clear();
  const int n = state_ ? state_->count() : 0;
  for (int i = 0; i < n; ++i) {
    auto* item = new QListWidgetItem(platform::fromStored(state_->lines[static_cast<std::size_t>(i)]), list_);
    item->setSelected(state_->highlighted[static_cast<std::size_t>(i)] != 0);
  }
  mirroring_ = false;
  // One author offered shows the list and its reject button, two or more
  // also the highlight buttons.
  reject_->setVisible(n >= 1);
  for (QPushButton* b : {all_, none_, invert_}) b->setVisible(n >= 2);
}

// A true result ends the window as rejected. Otherwise the list is rebuilt from the state, which
// the call may have changed.
void TAuth_Wind::RejectClick() {
  if (!state_) return;
  if (talvex::spec::rejectNonHighlightedAuthors(program_.query, *state_, program_.dialogs))
    done(QDialog::Rejected);
  else
    mirror();
}

void TAuth_Wind::HighlightAllClick() {
  if (!state_) return;
  state_->highlightAll();
  mirror();
}

void TAuth_Wind::HighlightNoneClick() {
  if (!state_) return;
  state_->highlightNone();
  mirror();
}

void TAuth_Wind::InvertClick() {
  if (!state_) return;
  state_->invertHighlights();
  mirror();
}

void TAuth_Wind::CancelClick() { done(QDialog::Rejected); }

// The picked authors' references are entered before the window closes, while state_ is still
// bound.
void TAuth_Wind::AcceptClick() {
  if (!state_) return;
  talvex::spec::acceptAuthors(program_.query, program_.database, *state_, program_.dialogs);
  done(QDialog::Accepted);
}

// The state is closed before it is unbound. mirror() then runs with no state and empties the list,
// and the cursor is restored before QDialog::done ends any exec() loop.
void TAuth_Wind::done(int result) {
  if (state_) state_->close();
  state_ = nullptr;
  mirror();
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
  QDialog::done(result);
}
