/*
 * Runs the modal "Print Control" dialog, where the user chooses either all experiments of the list
 * or typed ranges. Each opening resets the choice to All, refreshes the All caption with the list
 * length and then re-reads the typed text. Typing switches the radio choice, and that choice shows
 * or hides the hint. OK builds a PrintRequest from the dialog and the program state, lets
 * planPrintJob decide the outcome and prints the planned ranges with headers.
 */
#include "displays/PrintControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "kit/Printing.h"
#include "kit/HintLabel.h"
#include "platform/Controls.h"
#include "platform/QtDialogs.h"
#include "kit/QueryProgram.h"
#include "talvex/display/PrintSelection.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"

namespace display = talvex::display;

TMyCP_Dlg::TMyCP_Dlg(QueryProgram& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName(QStringLiteral("MyCP_Dlg"));
  setWindowTitle(QStringLiteral("Print Control"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  selection_ = new QGroupBox(QStringLiteral("Print Selection"), this);
  selection_->setObjectName(QStringLiteral("Print_Selection"));
  auto* choices = new QGridLayout(selection_);
  all_ = new QRadioButton(QString::fromStdString(display::allExperimentsCaption(0)), selection_);
  all_->setObjectName(QStringLiteral("AllExperiments"));
  selected_ = new QRadioButton(QStringLiteral("Selected Experiments"), selection_);
  selected_->setObjectName(QStringLiteral("SelectedExperiments"));
  exptFromTo_ = new QLineEdit(selection_);
  exptFromTo_->setObjectName(QStringLiteral("ExptFromTo"));
  // The field is made wide enough for a typical selection, measured in its own font.
  exptFromTo_->setMinimumWidth(exptFromTo_->fontMetrics().horizontalAdvance(QStringLiteral("-5, 6-8, 11, 15 -  ")));
  // Folded before the example, never inside it ("6-8" kept whole): its blanks
  // do not break and a word joiner follows each "-".
  const QString hint = QString::fromLatin1(display::kPrintSelectionHint);
  // The split point lies 5 characters past "e.g.", skipping the marker and one blank, so the text
  // may still fold right before the example.
  const qsizetype example = hint.indexOf(QStringLiteral("e.g.")) + 5;
  QString shown = hint.mid(example);
  shown.replace(QLatin1Char(' '), QChar(0x00A0)).replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
  printSelText_ = hintLabel(hint.left(example) + shown, "PrintSelText", selection_);
  choices->addWidget(all_, 0, 0, 1, 2);
  choices->addWidget(selected_, 1, 0);
  choices->addWidget(exptFromTo_, 1, 1);
  choices->addWidget(printSelText_, 2, 0, 1, 2);
  choices->setColumnStretch(1, 1);
  choices->setRowStretch(3, 1);
  layout->addWidget(selection_, 1);

  // The print size follows the display settings; the choice is never shown.
  printSize_ = new QGroupBox(QStringLiteral("Print Size"), this);
  printSize_->setObjectName(QStringLiteral("Print_Size"));
  auto* sizes = new QHBoxLayout(printSize_);
  for (const char* size : {"8", "9", "10"}) {
    auto* b = new QRadioButton(QString::fromLatin1(size), printSize_);
    // A button is checked only if it matches PrintFontSize; with any other size, none is checked.
    // The buttons are never read here.
    b->setChecked(program_.state.PrintFontSize == std::atoi(size));
    sizes->addWidget(b);
  }
  printSize_->hide();
  layout->addWidget(printSize_);

  auto* buttons = new QHBoxLayout;
  // Creates a named button wired to its handler and appends it to the row. The stretch puts Cancel
  // at the far right.
  const auto button = [&](const char* name, const char* caption, void (TMyCP_Dlg::*handler)()) {
    auto* b = platform::namedButton(this, name, QString::fromLatin1(caption), handler);
    buttons->addWidget(b);
    return b;
  };
  button("DoCP", "OK", &TMyCP_Dlg::DoCPClick)->setDefault(true);
  button("DoCPSetup", "Printer Setup", &TMyCP_Dlg::DoCPSetupClick);
  button("DoCPHelp", "Help", &TMyCP_Dlg::DoCPHelpClick);
  buttons->addStretch(1);
  button("DoCancelCP", "Cancel", &TMyCP_Dlg::DoCancelCPClick);
  layout->addLayout(buttons);

  connect(exptFromTo_, &QLineEdit::textChanged, this, &TMyCP_Dlg::ExptFromToChange);
  connect(selected_, &QRadioButton::toggled, this, &TMyCP_Dlg::Print_SelectionClick);
  // Neither radio button is checked yet, so checking All does not toggle Selected. The hint is
  // hidden by calling Print_SelectionClick directly.
  all_->setChecked(true);
  Print_SelectionClick();

  const double f = platform::screenFactor();
  resize(static_cast<int>(400 * f) + (f > 1 ? 4 : 0), static_cast<int>(250 * f));
}

bool TMyCP_Dlg::selectedChosen() const { return selected_->isChecked(); }

void TMyCP_Dlg::chooseAll() { all_->setChecked(true); }

int TMyCP_Dlg::openModal() {
  // Resets to All first; FormActivate's ExptFromToChange then switches back to Selected if the
  // text left in the field still holds a selection.
  chooseAll();
  FormActivate();
  return exec();
}

void TMyCP_Dlg::openModeless() {
  chooseAll();
  FormActivate();
  show();
}

void TMyCP_Dlg::FormActivate() {
  printSize_->hide();
  all_->setText(QString::fromStdString(display::allExperimentsCaption(program_.query.experiments.count())));
  ExptFromToChange();
  exptFromTo_->setFocus();
}

void TMyCP_Dlg::ExptFromToChange() {
  // The radio choice follows the text: Selected when selectionTyped accepts it, All otherwise,
  // including when the field is empty.
  if (display::selectionTyped(platform::toStored(exptFromTo_->text())))
    selected_->setChecked(true);
  else
    all_->setChecked(true);
}

void TMyCP_Dlg::Print_SelectionClick() { printSelText_->setVisible(selected_->isChecked()); }

void TMyCP_Dlg::DoCPClick() {
  const auto& s = program_.state;
  display::PrintRequest request;
  request.selectedChosen = selectedChosen();
  request.typed = platform::toStored(exptFromTo_->text());
  request.length = program_.query.experiments.count();
  request.capacity = s.DisplayCapacity;
  request.edition = s.Edition;
  request.userName = s.UserName;
  request.dateText = display::currentDateText();
  const display::PrintPlan plan = display::planPrintJob(request, program_.dialogs);
  // The dialog stays open with the text selected, ready for a selection that names experiments of
  // the list.
  if (plan.outcome == display::PrintOutcome::NothingSelected) {
    // The dialog stays for a selection that names experiments of the list.
    exptFromTo_->setFocus();
    exptFromTo_->selectAll();
    return;
  }
  if (plan.outcome == display::PrintOutcome::Print) {
    talvex::render::PrintHeaders headers;
    headers.first = plan.headers.first;
    headers.second = plan.headers.second;
    headers.third = display::versionLine(s);
    headers.summary = summaryLines(program_.query.SpecSummary);
    printExperiments(program_, this, plan.ranges, headers);
  }
  // Every outcome other than NothingSelected closes the dialog as Accepted, whether or not
  // anything was printed.
  done(QDialog::Accepted);
}

void TMyCP_Dlg::DoCPSetupClick() { printerSetup(program_, this); }

void TMyCP_Dlg::DoCPHelpClick() {
  program_.dialogs.inform("Eventually this will display help on printing, selection etc.");
}

void TMyCP_Dlg::DoCancelCPClick() { done(QDialog::Rejected); }
