// The main window's problem: the hand-off at start-up, New, Open and Save,
// the three grids with adding and removing entries, and solubility.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "equivane/InputRules.h"
#include "equivane/ProblemFiles.h"
#include "main/InputGrid.h"
#include "main/fmSpMain.h"
#include "platform/FileDialogs.h"
#include "results/ResultWindows.h"
#include "textkit/ReplacementFile.h"

namespace {

// Converts engine text to a QString; QString::fromStdString takes the bytes as UTF-8.
QString fromEngine(const std::string& text) { return QString::fromStdString(text); }
// Paths go to the engine in the file system's 8-bit encoding from QFile::encodeName.
// pathFromEngine undoes it, so a name that saveData stores in problem.fileName comes back
// unchanged in Save1Click.
std::string pathForEngine(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString pathFromEngine(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

// ---- start-up ----

void TSpMain::checkDecimalSeparator(const QString& systemSeparator) {
  // An empty message means the system separator needs no note, so nothing is shown.
  const std::string message = equivane::decimalSeparatorMessage(systemSeparator.toStdString());
  if (!message.empty()) inform(message);
}

// Reads a hand-off block from text into the session's problem and reacts by outcome. NotHandoff
// changes nothing and shows nothing, so the caller decides whether that is an error, as
// startWithHandoffFile does.
equivane::HandoffResult TSpMain::startWithHandoff(std::string_view text) {
  const equivane::HandoffOutcome outcome = equivane::readClipboardBlock(session_->problem, text);
  switch (outcome.result) {
    case equivane::HandoffResult::NotHandoff: break;
    case equivane::HandoffResult::Failed: inform(outcome.message, platform::Severity::Error); break;
    case equivane::HandoffResult::Loaded:
      // A loaded block has no PyES origin, so one kept from an earlier problem must not be saved
      // with it.
      pyesOrigin_.reset();
      showProblem();
      datafilelabel_->setText(QStringLiteral("from database"));
      // The problem has no file behind it yet, so Save stays off until Save As gives it a name.
      saveAction_->setEnabled(false);
      child<QPushButton>("Addndata")->show();
      // Set only on this path; NewButtonClick and shownAfterOpening clear it again.
      additionalPending_ = true;
      break;
  }
  return outcome.result;
}

equivane::HandoffResult TSpMain::startWithHandoffFile(const QString& path) {
  QFile file(path);
  // An unreadable file is reported here and counts as a failed hand-off, not as NotHandoff.
  if (!file.open(QIODevice::ReadOnly)) {
    inform("Cannot open file " + path.toStdString(), platform::Severity::Error);
    return equivane::HandoffResult::Failed;
  }
  const QByteArray text = file.readAll();
  // The view points into text, which lives until this function returns and so outlasts the call.
  const equivane::HandoffResult result = startWithHandoff(std::string_view(text.constData(), text.size()));
  // startWithHandoff stays silent on NotHandoff, so a file named for a hand-off that holds none is
  // reported here as an error.
  if (result == equivane::HandoffResult::NotHandoff)
    inform(path.toStdString() +
               " does not hold a hand-off block: its first line is not \"FullOrvale\" or "
               "\"MiniOrvale\"",
           platform::Severity::Error);
  return result;
}

// ---- showing a problem ----

void TSpMain::showProblem() {
  // readGrids and the save, add and titration handlers do nothing until this flag is set.
  problemShown_ = true;
  // A freshly shown problem holds no added water species, so readGrids must not take one off
  // nSpec.
  waterAdded_ = false;
  startImagePanel_->hide();
  titleLabel_->show();
  edit1_->show();
  inputdata_->show();
  modeArea_->show();
  // The grids are filled before the mode buttons are updated, and both read the problem as it now
  // stands.
  fillGrids();
  edit1_->setText(fromEngine(session_->problem.title));
  updateModeButtons();
  modeRow_->show();
  // The lists of the range panels belong to the problem they were filled for.
  hideRangePanels();
  showSolubilityState();
  // Save As, Add Hydrolysis Species and the save button come on with the first problem shown; each
  // caller sets Save itself.
  saveAsAction_->setEnabled(true);
  addHydrolysisAction_->setEnabled(true);
  child<QToolButton>("savedata")->setEnabled(true);
  showPage(0);
}

// Fills the reactant, constant and solubility grids from the problem in that order, each with the
// extra cells of its kind, then fills the conditions; readGrids is its reverse.
void TSpMain::fillGrids() {
  equivane::TextGrid grid;
  for (InputGrid* g : {reactGrid_, konsGrid_, solubGrid_}) {
    equivane::fillGrid(session_->problem, grid, g->kind());
    g->setTextGrid(grid, extraCells(g->kind()));
  }
  fillConditions();
}

// Writes the three grids and then the conditions back into the problem and returns false after
// showing the first message. Grids read before the failing one have already changed the problem,
// and grids after it are not read.
bool TSpMain::readGrids() {
  if (!problemShown_) return false;  // nothing to read before a problem exists
  // The count is taken back by one and the flag cleared together, so reading the grids twice never
  // takes it off twice.
  if (waterAdded_) {
    --session_->problem.nSpec;
    waterAdded_ = false;
  }
  for (InputGrid* g : {reactGrid_, konsGrid_, solubGrid_}) {
    std::string message = equivane::readGrid(session_->problem, g->textGrid(), g->kind());
    // The extra cells are read only when the grid itself read without a message.
    if (message.empty()) message = readExtraCells(g->kind(), g->extraColumn());
    if (!message.empty()) {
      inform(message, platform::Severity::Error);
      return false;
    }
  }
  if (const std::string message = readConditions(); !message.empty()) {
    inform(message, platform::Severity::Error);
    return false;
  }
  return true;
}

void TSpMain::updateModeButtons() {
  // Both buttons follow one answer from the problem, so they are enabled or disabled together.
  const bool more = equivane::secondReactantModes(session_->problem);
  child<QPushButton>("CalcReact")->setEnabled(more);
  child<QPushButton>("pXBtn")->setEnabled(more);
}

// The button text names what a press would do: with solubility included it reads Exclude
// solubility. The solubility grid and its three buttons show only while solubility is included.
void TSpMain::showSolubilityState() {
  const bool included = session_->problem.solubilityIncluded;
  child<QPushButton>("SolubilBtn")
      ->setText(included ? QStringLiteral("Exclude solubility") : QStringLiteral("Include solubility"));
  solubGrid_->setVisible(included);
  for (const char* name : {"AddSP", "RemoveSP", "SolHelp"}) child<QPushButton>(name)->setVisible(included);
  // Panel4 is the note that arms SolubGridMouseUp, so hiding it with the grid ends a removal that
  // was waiting for a row.
  if (!included) child<QWidget>("Panel4")->hide();
}

// ---- New, Open, Save ----

void TSpMain::NewButtonClick() {
  // The whole problem is replaced, the title and file name included.
  session_->problem = equivane::newProblem();
  pyesOrigin_.reset();
  showProblem();
  // writeImage fills the problem's fileImage, the lines that saveData writes for a plain data
  // file.
  equivane::writeImage(session_->problem);
  datafilelabel_->setText(QStringLiteral("None"));
  saveAction_->setEnabled(false);
  // A new problem is not from the database, so the additional data controls go and no additional
  // data is pending.
  results_->hideAdditionalData();
  child<QPushButton>("Addndata")->hide();
  additionalPending_ = false;
}

// Returns the chosen path, a folder only through Use This Folder, or an empty string when
// cancelled. A set chooseFile_ replaces the dialog entirely, and its answer is returned as it is.
QString TSpMain::chooseFile(SpFileDialog which) {
  if (chooseFile_) return chooseFile_(which);
  QFileDialog dialog(this);
  QString folder;  // a folder taken whole
  switch (which) {
    case SpFileDialog::Open:
      dialog.setObjectName(QStringLiteral("OpenDialog1"));
      platform::makeOpenDialog(dialog);
      // Each filter also lists the upper-case pattern, because patterns match by case on file
      // systems that tell case apart.
      dialog.setNameFilters({QStringLiteral("Species or Orvale files [*.spc, *.spd] (*.spc *.spd *.SPC *.SPD)"),
                             QStringLiteral("Equivane problem files [*.spj] (*.spj *.SPJ)"),
                             QStringLiteral("PyES project files [*.json] (*.json *.JSON)"),
                             QStringLiteral("Spana/MEDUSA/HYDRA data files [*.dat] (*.dat *.DAT)"),
                             QStringLiteral("any file [*.*] (*)")});
      break;
    case SpFileDialog::SaveData:
      dialog.setObjectName(QStringLiteral("SaveDialog1"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setNameFilters({QStringLiteral("Equivane file [*.spc] (*.spc)"),
                             QStringLiteral("Equivane problem file, keeps everything [*.spj] (*.spj)"),
                             QStringLiteral("PyES project file [*.json] (*.json)"),
                             QStringLiteral("Spana data file [*.dat] (*.dat)")});
      // spc is the first filter's extension, the filter selected when the dialog opens.
      dialog.setDefaultSuffix(QStringLiteral("spc"));
      // A name typed without extension takes the chosen filter's.
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // For example, picking "PyES project file [*.json] (*.json)" and typing run1 saves
        // run1.json; any filter without spj, json or dat gives spc.
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.spj"))    ? QStringLiteral("spj")
                                : filter.contains(QStringLiteral("*.json")) ? QStringLiteral("json")
                                : filter.contains(QStringLiteral("*.dat"))  ? QStringLiteral("dat")
                                                                            : QStringLiteral("spc"));
      });
      break;
    case SpFileDialog::Hydrolysis: {
      dialog.setObjectName(QStringLiteral("HydrolysisDialog"));
      platform::makeOpenDialog(dialog);
      // Qt's own dialog, so that the folder shown can be taken as it is.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setWindowTitle(QStringLiteral("Add Hydrolysis Species: a data file, or a folder of them"));
      dialog.setNameFilters({QStringLiteral("Spana/MEDUSA/HYDRA data files [*.dat] (*.dat *.DAT)"),
                             QStringLiteral("any file [*.*] (*)")});
      // Without a QDialogButtonBox in the dialog no folder button is added, and only files can be
      // chosen.
      if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* useFolder = buttons->addButton(QStringLiteral("Use This &Folder"), QDialogButtonBox::ActionRole);
        useFolder->setObjectName(QStringLiteral("UseFolderButton"));
        useFolder->setToolTip(QStringLiteral("Offers the metals of every data file in the folder shown"));
        // The lambda holds dialog and folder by reference; both live on this function's stack
        // until exec returns.
        QObject::connect(useFolder, &QPushButton::clicked, &dialog, [&dialog, &folder] {
          folder = dialog.directory().absolutePath();
          static_cast<QDialog&>(dialog).done(QDialog::Accepted);  // without the file dialog's own checks
        });
      }
      break;
    }
    case SpFileDialog::SaveText:
      dialog.setObjectName(QStringLiteral("SaveDialog2"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setNameFilter(QStringLiteral("Text file [*.txt] (*.txt)"));
      dialog.setDefaultSuffix(QStringLiteral("txt"));
      break;
  }
  // Cancel gives an empty string, which every caller here takes as nothing chosen.
  if (dialog.exec() != QDialog::Accepted) return {};
  // A folder taken with Use This Folder wins over any file still selected.
  if (!folder.isEmpty()) return folder;
  return dialog.selectedFiles().isEmpty() ? QString() : dialog.selectedFiles().front();
}

void TSpMain::ExistingButtonClick() {
  const QString path = chooseFile(SpFileDialog::Open);
  if (!path.isEmpty()) openDataFile(path);
}

// Opens a Spana data file or a problem document by its own route, and otherwise reads the file
// into the problem. Returns true only when the read succeeded, though a partly read file may still
// be shown.
bool TSpMain::openDataFile(const QString& path) {
  equivane::SpeciationProblem& problem = session_->problem;
  // A copy is taken before anything changes and is put back when a read fails in a way that must
  // leave the window as it was.
  const equivane::SpeciationProblem before = problem;
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    inform("Cannot open file " + path.toStdString(), platform::Severity::Error);
    return false;
  }
  if (isSpanaPath(path)) return openSpanaFile(path);
  if (isProblemDocument(path)) return openProblemDocument(path);
  // Cleared before reading, so only a read that sets it leaves the problem marked as from the
  // database; shownAfterOpening shows or hides the additional data by it.
  problem.fromDatabase = false;
  const equivane::ReadOutcome outcome = equivane::readFile(problem, pathForEngine(path));
  if (!outcome.ok) {
    inform(outcome.message, platform::Severity::Error);
    // A faulty hand-off block leaves the window and its problem as they were;
    // a .spc file that ends early or breaks a limit shows what was read.
    if (outcome.message.starts_with("Clipboard error after line ") || outcome.message.starts_with("Cannot open")) {
      problem = before;
      return false;
    }
  }
  pyesOrigin_.reset();
  shownAfterOpening(path);
  return outcome.ok;
}

// Used after every successful open: shows the problem under the file's name, and enables Save only
// when the problem carries a file name of its own.
void TSpMain::shownAfterOpening(const QString& path) {
  const equivane::SpeciationProblem& problem = session_->problem;
  // ShowGraphs stays hidden until a calculation for the opened problem shows it again.
  child<QPushButton>("ShowGraphs")->hide();
  showProblem();
  datafilelabel_->setText(QFileInfo(path).fileName());
  saveAction_->setEnabled(!problem.fileName.empty());
  // Pending additional data belongs to a hand-off, so opening a file always clears it.
  additionalPending_ = false;
  if (problem.fromDatabase) {
    results_->showAdditionalData();
    child<QPushButton>("Addndata")->show();
  } else {
    results_->hideAdditionalData();
    child<QPushButton>("Addndata")->hide();
  }
}

// Writes the lines as one text through replaceFile; any failure gives the same message, without
// the detail held in failure.
bool TSpMain::writeLines(const std::vector<std::string>& lines, const QString& path) {
  textkit::WriteError failure;
  if (!textkit::replaceFile(pathForEngine(path), equivane::imageText(lines), failure)) {
    inform("Cannot create file " + path.toStdString(), platform::Severity::Error);
    return false;
  }
  return true;
}

bool TSpMain::saveData(const QString& path) {
  // The grids are read before anything is written, so a grid error stops the save with no file
  // touched.
  if (!readGrids()) return false;
  equivane::SpeciationProblem& problem = session_->problem;
  problem.title = edit1_->text().toStdString();
  // Spana names go first. Then any extension that formatForExtension recognises goes to
  // saveProblemDocument, and only names it does not recognise take the data-file route below.
  if (isSpanaPath(path)) return saveSpanaFile(path);
  if (equivane::formatForExtension(pathForEngine(path))) return saveProblemDocument(path);
  // fileImage is rebuilt from the problem just read, so the file holds what the grids show.
  equivane::writeImage(problem);
  if (!writeLines(problem.fileImage, path)) return false;
  // The file name is stored only after the write succeeded, and Save1Click writes to it again.
  problem.fileName = pathForEngine(path);
  saveAction_->setEnabled(true);
  datafilelabel_->setText(QFileInfo(path).fileName());
  return true;
}

void TSpMain::savedataClick() {
  if (!problemShown_) return;
  const QString path = chooseFile(SpFileDialog::SaveData);
  if (!path.isEmpty()) saveData(path);
}

void TSpMain::Save1Click() {
  if (!problemShown_) return;
  // A problem with no file name, new or handed off, goes through Save As instead.
  if (session_->problem.fileName.empty()) {
    savedataClick();
    return;
  }
  saveData(pathFromEngine(session_->problem.fileName));
}

// ---- adding and removing ----

void TSpMain::AddReactantClick() {
  // Reading the grids first keeps what was typed; the added row then appears because every grid is
  // refilled from the problem.
  if (!readGrids()) return;
  // A non-empty refusal is shown as a warning, and the grids are not refilled.
  if (const std::string refusal = equivane::addReactant(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  fillGrids();
  // The reactant count decides the mode buttons, and the range panels hold lists filled for the
  // old reactants.
  updateModeButtons();
  hideRangePanels();
}

// Adding a constant leaves the reactants alone, so the mode buttons and range panels stay as they
// are.
void TSpMain::AddConstantClick() {
  if (!readGrids()) return;
  if (const std::string refusal = equivane::addConstant(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  fillGrids();
}

void TSpMain::AddSPClick() {
  if (!readGrids()) return;
  if (const std::string refusal = equivane::addSolubilityProduct(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  fillGrids();
}

// Removal takes two steps: the button only shows Panel1, and the next mouse-up on a reactant row,
// in ReactGridMouseUp, removes that reactant.
void TSpMain::RemoveReactantClick() {
  if (!readGrids()) return;
  if (const std::string refusal = equivane::removeReactantRefusal(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  child<QWidget>("Panel1")->show();
  reactGrid_->setFocus();
}

void TSpMain::RemoveConstantClick() {
  if (!readGrids()) return;
  if (const std::string refusal = equivane::removeConstantRefusal(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  child<QWidget>("Panel2")->show();
  konsGrid_->setFocus();
}

void TSpMain::RemoveSPClick() {
  if (!readGrids()) return;
  if (const std::string refusal = equivane::removeSolubilityProductRefusal(session_->problem); !refusal.empty()) {
    inform(refusal, platform::Severity::Warning);
    return;
  }
  child<QWidget>("Panel4")->show();
  solubGrid_->setFocus();
}

// Acts only while Panel1 is shown. The panel is hidden before anything else, so one click can
// never remove twice.
void TSpMain::ReactGridMouseUp(int row) {
  QWidget* note = child<QWidget>("Panel1");
  if (note->isHidden()) return;
  note->hide();
  // What was typed since the remove button was pressed is kept.
  if (!readGrids()) return;
  // When q.ask is false the text is a notice only and nothing is removed; otherwise the row goes
  // only after the user confirms.
  const equivane::RemoveQuestion q = equivane::removeReactantQuestion(session_->problem, row);
  if (!q.ask) {
    inform(q.text);
    return;
  }
  if (!dialogs_.confirm(q.text)) return;
  equivane::removeReactant(session_->problem, row);
  // The grids, mode buttons and range panels are refreshed as they are after adding a reactant.
  fillGrids();
  updateModeButtons();
  hideRangePanels();
}

// Same two steps as for reactants, armed by Panel2; removing a constant leaves the mode buttons
// and range panels alone.
void TSpMain::KonsGridMouseUp(int row) {
  QWidget* note = child<QWidget>("Panel2");
  if (note->isHidden()) return;
  note->hide();
  if (!readGrids()) return;
  const equivane::RemoveQuestion q = equivane::removeConstantQuestion(session_->problem, row);
  if (!q.ask) {
    inform(q.text);
    return;
  }
  if (!dialogs_.confirm(q.text)) return;
  equivane::removeConstant(session_->problem, row);
  fillGrids();
}

// Same two steps, armed by Panel4, which showSolubilityState also hides when solubility is
// excluded.
void TSpMain::SolubGridMouseUp(int row) {
  QWidget* note = child<QWidget>("Panel4");
  if (note->isHidden()) return;
  note->hide();
  if (!readGrids()) return;
  const equivane::RemoveQuestion q = equivane::removeSolubilityProductQuestion(session_->problem, row);
  if (!q.ask) {
    inform(q.text);
    return;
  }
  if (!dialogs_.confirm(q.text)) return;
  equivane::removeSolubilityProduct(session_->problem, row);
  fillGrids();
}

// ---- pages and solubility ----

bool TSpMain::inputdataChanging() {
  if (!problemShown_) return true;
  if (!readGrids()) return false;
  // The constant grid's headers follow the reactant names.
  equivane::TextGrid grid;
  equivane::fillGrid(session_->problem, grid, equivane::GridKind::Kons);
  // Only the constant grid is refilled, and without the extra cells that fillGrids passes.
  konsGrid_->setTextGrid(grid);
  return true;
}

// Excluding only clears the flag and does not read the grids. Including reads them first, and a
// grid error leaves solubility excluded.
void TSpMain::SolubilBtnClick() {
  equivane::SpeciationProblem& problem = session_->problem;
  if (problem.solubilityIncluded) {
    problem.solubilityIncluded = false;
  } else {
    if (!readGrids()) return;
    equivane::TextGrid grid;
    // The solubility grid is refilled from the problem before it becomes visible, so it shows what
    // the problem holds.
    equivane::fillGrid(problem, grid, equivane::GridKind::Solub);
    solubGrid_->setTextGrid(grid);
    problem.solubilityIncluded = true;
  }
  showSolubilityState();
}

void TSpMain::SolHelpClick() {
  inform(
      "For hydroxides use *Kso; e.g. for Cu(OH)2\r\n*Kso=Cu(OH)2(s)+2H=Cu+2H2O = Kso - 2Kw\r\nRemember that "
      "coefficients for H+ should be negative");
}

// Copies all three grids, the hidden solubility grid included, as tab-separated rows with a blank
// line after each grid. A grid of 2 rows and 3 columns gives two lines of three cells and two tabs
// each, then an empty line.
QString TSpMain::gridsText() {
  QString text;
  for (InputGrid* grid : {reactGrid_, konsGrid_, solubGrid_}) {
    const equivane::TextGrid g = grid->textGrid();
    for (int r = 0; r < g.rowCount; ++r) {
      QStringList cells;
      for (int c = 0; c < g.colCount; ++c) cells << QString::fromStdString(g.at(r, c));
      text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
  }
  return text;
}
