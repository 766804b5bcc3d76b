/*
 * Implements the modal atom picker. It is an editable combo box filled from
 * molvane::atomPickerItems(), and it records the index chosen in chosen_. chooseItem calls
 * prepare, places the window over its owner, runs exec() and returns chosen_. A click reaches
 * choose through the activated signal. Enter and Escape are caught on the combo's line edit by
 * eventFilter. choose accepts the dialog only while it is visible, so the handlers can also be
 * driven without exec().
 */
#include "AtomName.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "molvane/Pickers.h"

TFormAtom::TFormAtom(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAtom"));
  setWindowTitle(QString::fromLatin1(kCaption));
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("ComboBoxAtom"));
  combo_->setEditable(true);
  // Typed text is never added as a new item; ComboBoxAtomEnter maps it to an existing index
  // instead.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);  // a typed text is read on Enter, by the picker's own rule
  combo_->setMaxVisibleItems(20);
  for (const std::string& symbol : molvane::atomPickerItems()) combo_->addItem(QString::fromStdString(symbol));
  combo_->setMinimumContentsLength(8);
  // The filter sits on the line edit, not the combo, because that is the widget that receives the
  // keys while the user types.
  combo_->lineEdit()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(combo_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Wide enough for the caption in the title bar.
  combo_->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 60);
  connect(combo_, &QComboBox::activated, this, &TFormAtom::ComboBoxAtomClick);
}

void TFormAtom::prepare(int preselected) {
  // Clearing the previous choice means that closing without a choice returns nothing rather than
  // the last index.
  chosen_.reset();
  combo_->setCurrentIndex(std::clamp(preselected, 0, combo_->count() - 1));
  // Selecting the whole text lets the first keystroke replace the preselected symbol.
  combo_->lineEdit()->selectAll();
  combo_->setFocus();
}

std::optional<int> TFormAtom::chooseItem(int preselected) {
  prepare(preselected);
  adjustSize();
  if (const QWidget* owner = parentWidget()) {
    // Centred over the editor, then half its own height lower.
    const QRect area = owner->window()->frameGeometry();
    // The left edge centres the window horizontally on the owner's frame. The top edge is at the
    // frame's vertical centre.
    QPoint topLeft(area.center().x() - width() / 2, area.center().y());
    if (const QScreen* screen = owner->screen()) {
      const QRect free = screen->availableGeometry();
      // The max keeps the upper bound of clamp at or above the lower one when the window is wider
      // or taller than the free screen area. In that case the window sticks to the left or top
      // edge.
      topLeft.setX(std::clamp(topLeft.x(), free.left(), std::max(free.left(), free.right() - width())));
      topLeft.setY(std::clamp(topLeft.y(), free.top(), std::max(free.top(), free.bottom() - height())));
    }
    move(topLeft);
  }
  exec();
  return chosen_;
}

void TFormAtom::choose(int index) {
  // Indices outside the list are ignored, so chosen_ only ever names an existing item.
  if (index < 0 || index >= combo_->count()) return;
  chosen_ = index;
  // When not shown (when tests call the handlers directly), only the choice is recorded.
  if (isVisible()) accept();
}

void TFormAtom::ComboBoxAtomClick(int index) { choose(index); }

void TFormAtom::ComboBoxAtomEnter() {
  const std::string typed = combo_->currentText().trimmed().toStdString();
  // A symbol that is not in the list makes the atom a carbon.
  const int index = std::max(0, molvane::atomPickerIndex(molvane::normaliseTypedSymbol(typed)));
  combo_->setCurrentIndex(index);
  choose(index);
}

bool TFormAtom::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_->lineEdit() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ComboBoxAtomEnter();
      // Returning true keeps the line edit and the dialog from also handling the key.
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      // reject() leaves chosen_ as prepare reset it, so chooseItem returns nothing.
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
