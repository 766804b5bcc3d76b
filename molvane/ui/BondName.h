// The bond picker "Select Bond Type": a small modal window with one combo box
// of bond kinds, opened for the focused bond with the right mouse button in
// bond mode. A click or Enter closes it with the selected item; Escape closes
// it without a choice.
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

class TFormBond : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Select Bond Type";

  explicit TFormBond(QWidget* parent = nullptr);

  // Shows the window modally with `preselected` selected; gives the index of
  // the item chosen in molvane::bondPickerItems(), nothing after Escape.
  std::optional<int> chooseItem(int preselected);

  void prepare(int preselected);
  const std::optional<int>& chosen() const { return chosen_; }

  // Handlers: an item clicked, Enter on the selected item.
  void ComboBoxBondClick(int index);
  void ComboBoxBondEnter();

  QComboBox* ComboBoxBond() const { return combo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* combo_ = nullptr;
  std::optional<int> chosen_;
};
