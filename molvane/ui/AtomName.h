// The atom picker "Select Atom Name": a small modal window with one combo box
// of element symbols, opened for the focused atom with the right mouse button
// in atom mode. Choosing an item (a click, or a typed symbol and Enter) closes
// it with that item; Escape closes it without a choice.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

class TFormAtom : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Select Atom Name";

  explicit TFormAtom(QWidget* parent = nullptr);

  // Shows the window modally, half its height below where it would open,
  // with the item `preselected` selected; gives the index of the item chosen
  // in molvane::atomPickerItems(), nothing when it was closed without one.
  std::optional<int> chooseItem(int preselected);

  // What showing does (the item selected, the text ready for typing), and the
  // choice made since; tests drive the window through these without exec().
  void prepare(int preselected);
  const std::optional<int>& chosen() const { return chosen_; }

  // Handlers: an item clicked, Enter after typing.
  void ComboBoxAtomClick(int index);
  void ComboBoxAtomEnter();

  QComboBox* ComboBoxAtom() const { return combo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(int index);

  QComboBox* combo_ = nullptr;
  std::optional<int> chosen_;
};
