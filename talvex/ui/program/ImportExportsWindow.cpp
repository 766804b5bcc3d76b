/*
 * A dialog that collects export files and folders, a target folder and a structure option, then
 * runs talvex::importer::importExports inside DoImportClick, which waits for it to return. During
 * the run, progress callbacks update the status label and gauge and call yieldToUi, so a click on
 * Cancel can set cancelRequested_, which the importer polls through its cancel callback.
 * setRunning locks every control but Cancel for the length of the run; otherwise updateButtons
 * sets the enabled states from the list, the target text and imported_. After a successful import
 * the target folder is kept in imported_, so that "Use Database" can pass it to useDatabaseIn.
 * Closing or rejecting during a run only asks for cancellation.
 */
#include "program/ImportExportsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/Controls.h"
#include "platform/FileDialogs.h"
#include "program/TalvexProgram.h"

ImportExportsWindow::ImportExportsWindow(TalvexProgram& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName(QStringLiteral("ImportExportsWindow"));
  setWindowTitle(QStringLiteral("Import Exports"));
  const double f = platform::screenFactor();
  // 640 by 520 scaled by the screen factor; with a factor of 1.5 the dialog is 960 by 780.
  resize(static_cast<int>(640 * f), static_cast<int>(520 * f));

  auto* layout = new QVBoxLayout(this);
  auto* filesLabel = new QLabel(
      QStringLiteral("Exports to import: PDF prints of the published exports, text exports, or folders of them"));
  filesLabel->setWordWrap(true);
  layout->addWidget(filesLabel);
  auto* filesRow = new QHBoxLayout;
  files_ = new QListWidget;
  files_->setObjectName(QStringLiteral("FileList"));
  // Several entries can be selected and removed at once.
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  filesRow->addWidget(files_, 1);
  auto* fileButtons = new QVBoxLayout;
  add_ = platform::namedButton(this, "AddFiles", QStringLiteral("Add &Files..."), &ImportExportsWindow::AddFilesClick);
  addFolder_ =
      platform::namedButton(this, "AddFolder", QStringLiteral("Add F&older..."), &ImportExportsWindow::AddFolderClick);
  remove_ = platform::namedButton(this, "RemoveFile", QStringLiteral("&Remove"), &ImportExportsWindow::RemoveFileClick);
  for (QPushButton* b : {add_, addFolder_, remove_}) fileButtons->addWidget(b);
  fileButtons->addStretch(1);
  filesRow->addLayout(fileButtons);
  layout->addLayout(filesRow, 2);

  auto* targetRow = new QHBoxLayout;
  const auto edition = program_.state.Edition;
  auto* targetLabel = new QLabel(QStringLiteral("Into the database folder %1 of:")
                                     .arg(QString::fromLatin1(talvex::db::editionInfo(edition).programName)));
  targetRow->addWidget(targetLabel);
  // The target starts at the program's start folder.
  target_ = new QLineEdit(QString::fromStdString(program_.state.StartDir));
  target_->setObjectName(QStringLiteral("TargetFolder"));
  targetRow->addWidget(target_, 1);
  choose_ = platform::namedButton(this, "ChooseTarget", QStringLiteral("&Choose..."),
                                  &ImportExportsWindow::ChooseTargetClick);
  targetRow->addWidget(choose_);
  layout->addLayout(targetRow);
  structures_ = new QCheckBox(QStringLiteral("Make the new ligands' structures from their names (OPSIN)"));
  structures_->setObjectName(QStringLiteral("NameStructures"));
  structures_->setChecked(true);
  layout->addWidget(structures_);

  status_ = new QLabel(QStringLiteral("Choose the exports and the folder, then click Import."));
  status_->setObjectName(QStringLiteral("ImportStatus"));
  layout->addWidget(status_);
  gauge_ = new QProgressBar;
  gauge_->setObjectName(QStringLiteral("ImportGauge"));
  // A range of 0 to 1 at 0 shows an empty gauge before any run.
  gauge_->setRange(0, 1);
  gauge_->setValue(0);
  layout->addWidget(gauge_);
  report_memo_ = new QPlainTextEdit;
  report_memo_->setObjectName(QStringLiteral("ImportReport"));
  report_memo_->setReadOnly(true);
  report_memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(report_memo_, 3);

  auto* buttons = new QHBoxLayout;
  import_ = platform::namedButton(this, "DoImport", QStringLiteral("&Import"), &ImportExportsWindow::DoImportClick);
  cancel_ =
      platform::namedButton(this, "CancelImport", QStringLiteral("Cancel"), &ImportExportsWindow::CancelImportClick);
  use_ = platform::namedButton(this, "UseImported", QStringLiteral("&Use Database"),
                               &ImportExportsWindow::UseImportedClick);
  // Close goes through the overridden reject, so during a run it only asks for cancellation.
  close_ = platform::namedButton(this, "CloseImport", QStringLiteral("Close"), &ImportExportsWindow::reject);
  buttons->addWidget(import_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  buttons->addWidget(use_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(files_, &QListWidget::itemSelectionChanged, this, &ImportExportsWindow::updateButtons);
  connect(target_, &QLineEdit::textChanged, this, &ImportExportsWindow::updateButtons);
  // Sets the first enabled states: Cancel off, the rest set by updateButtons.
  setRunning(false);
}

void ImportExportsWindow::addInputs(const QStringList& paths) {
  for (const QString& p : paths)
    if (files_->findItems(p, Qt::MatchExactly).isEmpty()) files_->addItem(p);
  updateButtons();
}

void ImportExportsWindow::setTargetFolder(const QString& folder) { target_->setText(folder); }

void ImportExportsWindow::AddFilesClick() {
  QFileDialog dialog(this, QStringLiteral("Exports to import"), QString::fromStdString(program_.state.WorkPath),
                     QStringLiteral("Exports (*.pdf *.txt);;All files (*)"));
  platform::makeOpenDialog(dialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() == QDialog::Accepted) addInputs(dialog.selectedFiles());
}

void ImportExportsWindow::AddFolderClick() {
  QFileDialog dialog(this, QStringLiteral("A folder of exports"), QString::fromStdString(program_.state.WorkPath));
  platform::makeOpenDialog(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // A folder goes in the list as one entry, not as its files.
  if (dialog.exec() == QDialog::Accepted) addInputs(dialog.selectedFiles());
}

void ImportExportsWindow::RemoveFileClick() {
  // Deleting the items also removes them from the list.
  qDeleteAll(files_->selectedItems());
  updateButtons();
}

void ImportExportsWindow::ChooseTargetClick() {
  QFileDialog dialog(this, QStringLiteral("The folder that holds (or will hold) the database folder"), target_->text());
  platform::makeOpenDialog(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // The target text changes only when a folder was returned.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    target_->setText(dialog.selectedFiles().front());
}

void ImportExportsWindow::DoImportClick() {
  // Ignored during a run or with nothing listed.
  if (running_ || files_->count() == 0) return;
  std::vector<std::string> inputs;
  // The inputs go to the importer in list order.
  for (int i = 0; i < files_->count(); ++i) inputs.push_back(files_->item(i)->text().toStdString());
  talvex::importer::ImportOptions options;
  options.edition = program_.state.Edition;
  options.structures =
      structures_->isChecked() ? talvex::importer::StructureMode::Names : talvex::importer::StructureMode::None;
  talvex::importer::ImportProgress progress;
  progress.step = [this](const std::string& what, int done, int total) {
    // With a total, the text reads e.g. "Reading 3 of 10: name"; with none, only the step's text.
    status_->setText(total > 0
                         ? QStringLiteral("Reading %1 of %2: %3").arg(done).arg(total).arg(QString::fromStdString(what))
                         : QString::fromStdString(what));
    // A total of 0 gives a range of 0 to 0, which QProgressBar shows as a busy indicator.
    gauge_->setRange(0, std::max(total, 0));
    gauge_->setValue(std::max(done, 0));
    program_.dialogs.yieldToUi();
  };
  // Called by the importer to poll; the yield lets a Cancel click set the flag first.
  progress.cancelRequested = [this] {
    program_.dialogs.yieldToUi();
    return cancelRequested_;
  };
  // Cleared before the run so that an earlier Cancel does not stop this one.
  cancelRequested_ = false;
  // Cleared so that "Use Database" stays off unless this import succeeds.
  imported_.clear();
  setRunning(true);
  report_memo_->clear();
  const std::string start = target_->text().toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = talvex::importer::importExports(inputs, start, options, progress, report_);
  QApplication::restoreOverrideCursor();
  setRunning(false);
  gauge_->setRange(0, 1);
  // The gauge ends full on success and empty otherwise.
  gauge_->setValue(ok ? 1 : 0);
  QStringList lines;
  for (const auto& l : talvex::importer::reportLines(report_)) lines << QString::fromStdString(l);
  if (ok) {
    // The folder kept is the target box's text, the folder the import started from.
    imported_ = target_->text();
    status_->setText(QStringLiteral("Imported into %1").arg(QString::fromStdString(report_.database)));
  } else if (report_.cancelled) {
    status_->setText(QStringLiteral("Cancelled: the database folder is as it was"));
  } else {
    status_->setText(QStringLiteral("Not imported: the database folder is as it was"));
    // On failure the error heads the report and is also shown as a warning.
    lines.prepend(QString::fromStdString(report_.error));
    program_.dialogs.inform(report_.error, platform::Severity::Warning);
  }
  report_memo_->setPlainText(lines.join(QLatin1Char('\n')));
  updateButtons();
}

void ImportExportsWindow::CancelImportClick() { cancelRequested_ = true; }

void ImportExportsWindow::UseImportedClick() {
  if (imported_.isEmpty()) return;
  const QString start = imported_;
  // The dialog closes only when the program takes the database; otherwise it stays open.
  if (program_.useDatabaseIn(start.toStdString())) accept();
}

void ImportExportsWindow::closeEvent(QCloseEvent* event) {
  // The import ends first (Cancel), so that nothing is left half built.
  if (running_) {
    cancelRequested_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ImportExportsWindow::reject() {
  // Esc and the Close button both arrive here; during a run they only ask for cancellation.
  if (running_) {
    cancelRequested_ = true;
    return;
  }
  QDialog::reject();
}

void ImportExportsWindow::setRunning(bool running) {
  running_ = running;
  // Every control but Cancel is off during a run, so inputs and target cannot change under the
  // importer.
  for (QWidget* w : std::initializer_list<QWidget*>{files_, target_, structures_, add_, addFolder_, remove_, choose_,
                                                    import_, use_, close_})
    w->setEnabled(!running);
  cancel_->setEnabled(running);
  // After a run, updateButtons narrows the enabled states from the list, the target and imported_.
  if (!running) updateButtons();
}

void ImportExportsWindow::updateButtons() {
  // During a run the buttons stay as setRunning left them.
  if (running_) return;
  remove_->setEnabled(!files_->selectedItems().isEmpty());
  // A target of only spaces does not enable Import.
  import_->setEnabled(files_->count() > 0 && !target_->text().trimmed().isEmpty());
  // "Use Database" is on only after a successful import.
  use_->setEnabled(!imported_.isEmpty());
}
