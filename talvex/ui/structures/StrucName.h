// The name dialog "Name for Library Structure" of the own structure library:
// the structure's name (or "Unnamed Structure") to edit, "Add to Library"
// (a blank name is refused and the dialog stays) and "Abandon Library
// Addition".
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "platform/Dialogs.h"
#include "talvex/spec/ClassStructure.h"

class QLineEdit;

class TStruc_Name : public QDialog, public talvex::spec::LibraryNameDialog {
  Q_OBJECT
 public:
  explicit TStruc_Name(platform::Dialogs& dialogs, QWidget* parent = nullptr);

  // LibraryNameDialog: shows the proposal modally; the accepted name, or
  // nothing when the addition is abandoned.
  std::optional<std::string> askName(const std::string& proposal) override;
  // The same without waiting (tests, pictures): the edit holds the proposal.
  void begin(const std::string& proposal);
  // What the dialog ended with: the trimmed name, or nothing.
  const std::optional<std::string>& chosen() const { return chosen_; }

  // Handlers.
  void AddBitBtnClick();
  void AbandonBitBtnClick();
  // Closing with Escape or the title bar: as closing the window.
  void reject() override;

 private:
  platform::Dialogs& dialogs_;
  QLineEdit* name_ = nullptr;
  std::optional<std::string> chosen_;
};
