/*
 * The name dialog for a structure going into the user's structure library. begin clears the last
 * answer, fills in the proposal fully selected and shows the window. askName runs it modally and
 * returns whatever Add or Abandon left in chosen_. Add checks the text with acceptLibraryName and
 * keeps the dialog open, with a message, when the name is refused.
 */
#include "structures/StrucName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtDialogs.h"
#include "talvex/spec/StructureLibrary.h"

TStruc_Name::TStruc_Name(platform::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Struc_Name"));
  setWindowTitle(QString::fromLatin1(talvex::spec::kNameDialogCaption));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Name of the structure :"), this);
  layout->addWidget(label);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("StrucNameEdit"));
  label->setBuddy(name_);
  // Room for a long name: the library keeps whole lines.
  name_->setMinimumWidth(name_->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('n'))));
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(QString::fromLatin1(talvex::spec::kAddToLibraryCaption), this);
  add->setObjectName(QStringLiteral("AddBitBtn"));
  add->setDefault(true);
  auto* abandon = new QPushButton(QString::fromLatin1(talvex::spec::kAbandonAdditionCaption), this);
  abandon->setObjectName(QStringLiteral("AbandonBitBtn"));
  abandon->setAutoDefault(false);
  buttons->addWidget(add);
  buttons->addStretch(1);
  buttons->addWidget(abandon);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &TStruc_Name::AddBitBtnClick);
  connect(abandon, &QPushButton::clicked, this, &TStruc_Name::AbandonBitBtnClick);
}

void TStruc_Name::begin(const std::string& proposal) {
  // Clearing first keeps a reused dialog from returning an earlier run's name.
  chosen_.reset();
  name_->setText(platform::fromStored(proposal));
  // Selected, so typing replaces the proposal outright.
  name_->selectAll();
  name_->setFocus();
  show();
}

std::optional<std::string> TStruc_Name::askName(const std::string& proposal) {
  begin(proposal);
  exec();
  return chosen_;
}

void TStruc_Name::AddBitBtnClick() {
  std::string name, message;
  // The name kept is the one acceptLibraryName writes back, not the raw text; on refusal it writes
  // the reason to message instead.
  if (!talvex::spec::acceptLibraryName(platform::toStored(name_->text()), name, message)) {
    dialogs_.inform(message);  // the dialog stays for a name
    name_->setFocus();
    return;
  }
  chosen_ = name;
  done(QDialog::Accepted);
}

void TStruc_Name::AbandonBitBtnClick() {
  chosen_.reset();
  done(QDialog::Rejected);
}

// Escape and the title bar go through Abandon, so askName then returns nothing.
void TStruc_Name::reject() { AbandonBitBtnClick(); }
