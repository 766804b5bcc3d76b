/*
 * Implements the modal bond picker. It is a read-only combo box of the names from
 * molvane::bondPickerItems(), and it returns the chosen index from chooseItem. A click arrives
 * through activated, and Enter on the combo is caught by eventFilter. Both end in
 * ComboBoxBondClick, which records the index and accepts only while the dialog is visible. Unlike
 * the atom picker, it opens wherever the dialog system places it.
 */
#include "BondName.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "molvane/Pickers.h"

TFormBond::TFormBond(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormBond"));
  setWindowTitle(QString::fromLatin1(kCaption));
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("ComboBoxBond"));
  combo_->setToolTip(QStringLiteral("To select bond"));
  for (const molvane::BondChoice& choice : molvane::bondPickerItems())
    combo_->addItem(QString::fromLatin1(choice.name.data(), static_cast<qsizetype>(choice.name.size())));
  combo_->setMinimumContentsLength(12);
  // The combo is not editable, so the keys arrive at the combo itself rather than at a line edit.
  combo_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(combo_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Wide enough for the caption in the title bar.
  combo_->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 60);
  connect(combo_, &QComboBox::activated, this, &TFormBond::ComboBoxBondClick);
}

void TFormBond::prepare(int preselected) {
  chosen_.reset();
  // An out-of-range preselection is clamped to the first or last item.
  combo_->setCurrentIndex(std::clamp(preselected, 0, combo_->count() - 1));
  combo_->setFocus();
}

std::optional<int> TFormBond::chooseItem(int preselected) {
  prepare(preselected);
  exec();
  return chosen_;
}

void TFormBond::ComboBoxBondClick(int index) {
  if (index < 0 || index >= combo_->count()) return;
  chosen_ = index;
  if (isVisible()) accept();
}

// Enter takes whatever item is currently selected, including one reached with the arrow keys.
void TFormBond::ComboBoxBondEnter() { ComboBoxBondClick(combo_->currentIndex()); }

bool TFormBond::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ComboBoxBondEnter();
      return true;
    }
  }
  // Escape is not filtered here; it passes on to the dialog's own key handling.
  return QDialog::eventFilter(watched, event);
}
