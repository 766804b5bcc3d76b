// The main window's list operations: saving the experiment list with its
// specifications to a list file, reloading or merging one, sorting,
// protonating, and the experiment data to a text file, a CSV file or the
// clipboard.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "kit/Printing.h"
#include "main/Talvex1.h"
#include "pages/TalvexExpDet.h"
#include "pages/TalvexLigands.h"
#include "pages/TalvexMetals.h"
#include "pages/TalvexReferences.h"
#include "platform/FileDialogs.h"
#include "platform/QtDialogs.h"
#include "main/MainProgram.h"
#include "talvex/display/CsvExport.h"
#include "talvex/display/RecordTexts.h"
#include "talvex/display/TextExport.h"
#include "talvex/match/ListOperations.h"
#include "talvex/render/RecordCanvas.h"
#include "talvex/spec/ClassStructure.h"

namespace fs = std::filesystem;
using talvex::match::ListLoadMode;

namespace {

// The folder of a chosen file, with its trailing slash, as WorkPath keeps it.
std::string folderOf(const QString& file) { return fs::path(file.toStdString()).parent_path().string() + "/"; }

}  // namespace

// fileAnswer, when set, answers every question without a dialog. Otherwise the dialog opens in
// WorkPath and an empty string means cancelled.
QString TTalvexFm1::chooseFile(const FileQuestion& question) {
  if (fileAnswer) return fileAnswer(question);
  QFileDialog dialog(this, question.caption, QString::fromStdString(program_.state.WorkPath), question.filter);
  if (question.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    platform::makeOpenDialog(dialog);
  }
  if (!question.suffix.isEmpty()) dialog.setDefaultSuffix(question.suffix);
  if (!question.name.isEmpty()) dialog.selectFile(question.name);
  // Cancelled or nothing selected gives an empty string, which every caller treats as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// Example: "/data/run/a.lst" gives "/data/run/". When writing, an unwritable folder is refused
// with a message and WorkPath stays unchanged. The result of saving the setting is ignored.
bool TTalvexFm1::takeWorkPath(const QString& file, bool writing) {
  auto& s = program_.state;
  const std::string before = s.WorkPath;
  const std::string folder = folderOf(file);
  if (writing && !talvex::match::directoryWritable(folder)) {
    program_.dialogs.inform(talvex::match::kReadOnlyDirectoryText);
    return false;
  }
  // The setting is only rewritten when the folder differs from the one kept.
  if (folder != before) {
    s.WorkPath = folder;
    static_cast<void>(talvex::session::saveSetting(s, "Work Path", folder, program_.dialogs));
  }
  return true;
}

// ---- list files ---------------------------------------------------------------------

void TTalvexFm1::DoSaveProfileClick() {
  auto& q = program_.query;
  // Checked before the file question, so an empty list never opens the dialog.
  if (q.listEmpty()) {
    program_.dialogs.inform(talvex::match::kNoListToSaveText);
    return;
  }
  const QString file = chooseFile({QStringLiteral("Save experiment list"), QStringLiteral("Expt.list files (*.lst)"),
                                   QStringLiteral("default.lst"), QStringLiteral("lst"), true});
  if (file.isEmpty() || !takeWorkPath(file, true)) return;
  talvex::match::ListFilePages pages;
  const auto& ref = references_->page();
  pages.sJournl = ref.journal;
  pages.sAuthor = ref.author;
  pages.sShRef = ref.shortRef;
  pages.sYearRng = ref.yearText;
  const auto& lig = ligands_->page();
  pages.sEmpFrm = lig.sEmpFrm;
  pages.sName = lig.sName;
  pages.sCAS = lig.sCAS;
  pages.sMetName = metals_->page().sMetName;
  // Only the first character of the class codes is saved; "AB" is saved as "A".
  if (!lig.ClassCodes.empty()) {
    pages.classCode = lig.ClassCodes.substr(0, 1);
    pages.structureNumber = lig.classStructure.preDrawn;
    pages.classDescription = lig.classDescription;
    // A structure from a molfile, the editor or the own library is saved with
    // its source's number; the reload says it cannot bring it back.
  }
  talvex::match::ListFileHeader header;
  header.dateText = talvex::display::currentDateText();
  header.versionLine = program_.state.VersionLine;
  header.user = program_.state.UserName;
  // The progress text is cleared after the write whatever its result.
  showProgressText(
      QStringLiteral(" Recording %1 for %2 experiments - please wait .... ").arg(file).arg(q.experiments.count()));
  std::string error;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written =
      talvex::match::writeListFile(file.toStdString(), talvex::match::listFileLines(q, pages, header), error);
  QGuiApplication::restoreOverrideCursor();
  showProgressText({});
  // writeListFile fills error with the message shown.
  if (!written) program_.dialogs.inform(error, platform::Severity::Error);
}

void TTalvexFm1::DoLoadProfileClick() {
  // Ignored while a match or search runs.
  if (busy()) return;
  const QString file = chooseFile({QStringLiteral("Reload experiment list"), QStringLiteral("Expt.list files (*.lst)"),
                                   QString(), QString(), false});
  if (!file.isEmpty()) loadListFile(file);
}

void TTalvexFm1::loadListFile(const QString& file) {
  auto& q = program_.query;
  endFirstUse();
  // The result is ignored because a read never refuses; WorkPath follows the reloaded file's
  // folder.
  static_cast<void>(takeWorkPath(file, false));
  ListLoadMode mode = ListLoadMode::Reload;
  // Declining the replace question merges rather than cancels; an empty list is always reloaded.
  if (!q.listEmpty() && !program_.dialogs.confirm(talvex::match::kReplaceListQuestion)) mode = ListLoadMode::Merge;
  showProgressText((mode == ListLoadMode::Reload ? QStringLiteral("  Reloading ") : QStringLiteral("  Merging ")) +
                   file + QStringLiteral(" - please wait .... "));
  talvex::match::ListFileReading reading;
  const auto result = talvex::match::loadListFile(q, file.toStdString(), mode, program_.dialogs, reading);
  showProgressText({});
  // The pages keep their values unless the file loaded.
  if (result != talvex::match::ListLoadResult::Loaded) return;

  // The pages show what the file held.
  auto& ref = references_->page();
  ref.journal = reading.pages.sJournl;
  ref.author = reading.pages.sAuthor;
  ref.shortRef = reading.pages.sShRef;
  ref.yearText = reading.pages.sYearRng;
  auto& lig = ligands_->page();
  lig.sEmpFrm = reading.pages.sEmpFrm;
  lig.sName = reading.pages.sName;
  lig.sCAS = reading.pages.sCAS;
  metals_->page().sMetName = reading.pages.sMetName;
  // A merge keeps the current class code, structure, metal group setting and details controls.
  if (mode == ListLoadMode::Reload) {
    if (reading.unknownStructure) program_.dialogs.inform("Your ligand specification included an unknown structure");
    const auto& code = reading.pages.classCode;
    // "@" restores the pre-drawn structure only while structures are shown, and is otherwise
    // ignored. Any other non-empty code restores the class code and its description.
    if (code == "@" && program_.state.ShowStructures) {
      static_cast<void>(talvex::spec::restorePreDrawn(lig, program_.structureRecord(), reading.pages.structureNumber,
                                                      program_.state.TemplatesFile, program_.dialogs));
    } else if (!code.empty() && code != "@") {
      lig.ClassCodes = code;
      lig.classDescription = reading.pages.classDescription;
      lig.classStructure.label = reading.pages.classDescription;
    }
    metals_->page().MetGrpAnyMet = q.AnyMetalIon;
    metals_->listRejected();  // the group boxes follow the list
    // Every control shows the reloaded details (none when the file gives none).
    if (reading.detailsGiven)
      expDet_->setPage(reading.details);
    else
      expDet_->clearControls();
  }
  // The three pages mirror their page data before refreshAll. Only a non-empty list is shown as a
  // new list.
  ligands_->mirror();
  metals_->mirror();
  references_->mirror();
  refreshAll();
  if (!q.listEmpty()) showNewList();
}

// ---- sorting and protonating ----------------------------------------------------------

talvex::match::SortFolderChooser TTalvexFm1::sortFolderChooser() {
  // The chooser ignores its argument and returns the chosen file's folder with its slash, or an
  // empty string when cancelled.
  return [this](const std::string&) {
    const QString file = chooseFile({QStringLiteral("Folder for sorting"), QStringLiteral("dBase files (*.dbf)"),
                                     QStringLiteral("sortlist.dbf"), QStringLiteral("dbf"), true});
    return file.isEmpty() ? std::string() : folderOf(file);
  };
}

void TTalvexFm1::sortClick(int order) {
  auto& q = program_.query;
  if (busy() || q.listEmpty()) return;
  // WorkPath is saved before sorting so that it can be restored afterwards.
  const std::string workPath = program_.state.WorkPath;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto result = talvex::match::sortExperimentList(q, order, program_.dialogs, sortFolderChooser());
  QGuiApplication::restoreOverrideCursor();
  program_.state.WorkPath = workPath;  // a folder chosen for sorting is not kept
  if (result == talvex::match::SortResult::Sorted) showNewList();
}

void TTalvexFm1::DoProtProfileClick() {
  auto& q = program_.query;
  if (busy() || q.listEmpty()) return;
  const std::string workPath = program_.state.WorkPath;
  const auto result = talvex::match::protonateExperimentList(q, program_.dialogs, sortFolderChooser());
  program_.state.WorkPath = workPath;
  // refreshAll runs for every result; showNewList only when protonating succeeded and the list is
  // not empty.
  refreshAll();
  if (result == talvex::match::ProtonateResult::Protonated && !q.listEmpty()) showNewList();
}

// ---- experiment data ----------------------------------------------------------------------

bool TTalvexFm1::exportLines(std::vector<std::string>& lines, std::string& error) {
  auto& q = program_.query;
  const auto header = talvex::display::exportHeader(program_.state, q, talvex::display::currentDateText());
  // Positions 1 to count are the whole list, counted from one.
  return talvex::display::exportRange(q, 1, q.experiments.count(), header, lines, error);
}

// The experiment data to a file: the text export or the CSV table, made by
// `render` once the file is chosen and its folder can be written.
void TTalvexFm1::saveDataFile(const FileQuestion& question,
                              const std::function<bool(std::string& text, std::string& error)>& render) {
  // Checked before the file question, so no dialog opens for an empty list.
  if (program_.query.listEmpty()) {
    program_.dialogs.inform("No experiment list to record the data to disk");
    return;
  }
  const QString file = chooseFile(question);
  if (file.isEmpty() || !takeWorkPath(file, true)) return;
  std::string text, error;
  // The write happens only when render succeeded; either failure reports the error string it left.
  if (!render(text, error) || !talvex::match::writeTextFile(file.toStdString(), text, error))
    program_.dialogs.inform(error, platform::Severity::Error);
}

void TTalvexFm1::DoSaveDataClick() {
  saveDataFile({QStringLiteral("Experiment data to disk"), QStringLiteral("Text files (*.txt)"), QString(),
                QStringLiteral("txt"), true},
               [this](std::string& text, std::string& error) {
                 std::vector<std::string> lines;
                 if (!exportLines(lines, error)) return false;
                 // Lines end in CR LF.
                 text = talvex::display::terminatedLines(lines, "\r\n");
                 return true;
               });
}

void TTalvexFm1::DoSaveCsvClick() {
  saveDataFile({QStringLiteral("Experiment data to a CSV file"), QStringLiteral("CSV files (*.csv)"), QString(),
                QStringLiteral("csv"), true},
               [this](std::string& text, std::string& error) {
                 auto& q = program_.query;
                 // The CSV table covers positions 1 to count, the whole list.
                 return talvex::display::experimentListCsv(*q.database, q.experiments, 1, q.experiments.count(),
                                                           program_.state.Edition, text, error);
               });
}

void TTalvexFm1::DoClipDataClick() {
  auto& q = program_.query;
  // An empty list returns silently here, unlike the file exports, which give a message.
  if (q.listEmpty()) return;
  std::vector<std::string> lines;
  std::string error;
  if (!exportLines(lines, error)) {
    program_.dialogs.inform(error, platform::Severity::Error);
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    program_.dialogs.inform("The clipboard is not available", platform::Severity::Error);
    return;
  }
  // The notice is shown only after the text is on the clipboard.
  clipboard->setText(talvex::render::recordText(talvex::display::terminatedLines(lines, "\r\n")));
  program_.dialogs.inform(talvex::session::kClipboardNotice);
}
