/*
 * Implements the program object. The constructor copies the start options, sets the display font,
 * runs the start-up session and then makes the title and main windows. Every other window is made
 * on its first request and kept in a unique_ptr for the rest of the run. connectFullDisplay gives
 * both full displays the same hooks into the shared viewer and correction windows. Switching
 * databases (useDatabaseIn) and quitting (exitSequence, then end) ask through the dialogs before
 * they close the database. The title window takes over after a switch, and end runs only once and
 * emits terminated.
 */
#include "program/TalvexProgram.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "calc/Compare_Mets.h"
#include "calc/Ionic_St.h"
#include "calc/SpeciationHandoff.h"
#include "calc/Temperature.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "displays/PrintControl.h"
#include "program/ImportExportsWindow.h"
#include "main/Talvex1.h"
#include "pages/BrowsePage.h"
#include "pages/TalvexLigands.h"
#include "program/TitlePge.h"
#include "structures/LoadMol.h"
#include "structures/StrSrch.h"
#include "talvex/match/Prf_Code.h"

// The font is applied from state as it stands before initStartup runs. The title and main windows
// are made after both steps, so they are built with that font and with the started state.
TalvexProgram::TalvexProgram(const Options& o, platform::Dialogs& d) : MainProgram(d), options_(o) {
  equivaneBuildPath = o.equivaneBuildPath;
  molvaneBuildPath = o.molvaneBuildPath;
  pendingListFile = o.listFile;
  // The program's windows are laid out for its display font.
  QApplication::setFont(QFont(QString::fromStdString(state.DisplayFont), state.DisplayFontSize));
  talvex::session::initStartup(state, o.edition, o.startDir.toStdString(), o.helpDir.toStdString(),
                               o.settingsPath.toStdString(), dialogs);
  title_ = std::make_unique<TTitlePage>(*this, o.randomMolecule);
  main_ = std::make_unique<TTalvexFm1>(*this);
}

TalvexProgram::~TalvexProgram() { database.closeAll(); }

// The lambdas capture this, and the speciation hook also captures the display by reference. This
// holds because both displays are owned by this object for the run. Calling structureViewer() here
// makes the viewer if it does not exist yet, so the first full display made also makes the viewer.
void TalvexProgram::connectFullDisplay(TFullDisplay& display) {
  // "Enlarge" opens the structure viewer; closing it redraws the thumbnail
  // in the view settings it leaves.
  TFullDisplay::Hooks hooks;
  hooks.enlarge = [this](int ligandRecord) { structureViewer()->showStructureViewer(ligandRecord); };
  hooks.ionic = [this](const talvex::display::ExperimentRecord& e) { ionicStrengthWindow()->showExperiment(e); };
  hooks.temperature = [this](const talvex::display::ExperimentRecord& e) { temperatureWindow()->showExperiment(e); };
  hooks.speciation = [this, &display](const talvex::display::ExperimentRecord& e) {
    handOffToSpeciation(*this, e.experimentRecord, &display);
  };
  display.setHooks(std::move(hooks));
  connect(structureViewer(), &TFormLoadMol::structureViewerClosed, &display, &TFullDisplay::refreshThumbnail);
}

// The hooks are set only when the display is made, so later calls return the same wired display.
TPrf_FullDisp* TalvexProgram::fullDisplay() {
  if (!full_) {
    full_ = std::make_unique<TPrf_FullDisp>(*this);
    connectFullDisplay(*full_);
  }
  return full_.get();
}

TBrwseFullDisp* TalvexProgram::browseFullDisplay() {
  if (!browseFull_) {
    browseFull_ = std::make_unique<TBrwseFullDisp>(*this);
    connectFullDisplay(*browseFull_);
  }
  return browseFull_.get();
}

// openFullDisplay scrolls to one less than the position it shows: position 5 scrolls to 4 and
// shows 5.
TCondDisplay* TalvexProgram::condDisplay() {
  if (!cond_) {
    cond_ = std::make_unique<TCondDisplay>(*this);
    cond_->openFullDisplay = [this](int position) {
      fullDisplay()->setScrollPosition(position - 1);
      fullDisplay()->showPosition(position, true);
    };
  }
  return cond_.get();
}

MainLink* TalvexProgram::mainLink() { return main_.get(); }

chemcore::SdfMol& TalvexProgram::structureRecord() { return structureViewer()->sdfMol(); }

void TalvexProgram::showStructureData(const QString& text) { structureViewer()->showStructureData(text); }

talvex::spec::ClassStructureWindow& TalvexProgram::ligandClassStructure() { return *classStructureWindow(); }

// The callback is stored before the experiment is shown, and it replaces any callback left from an
// earlier browse.
void TalvexProgram::showBrowsedExperiment(std::int32_t record, std::function<void()> returnToBrowse) {
  TBrwseFullDisp* display = browseFullDisplay();
  display->returnToBrowse = std::move(returnToBrowse);
  display->showExperiment(record);
}

void TalvexProgram::hideBrowsedExperiment() {
  // The browse full display is made by the browse page: leaving the page hides it.
  if (browseFull_) browseFull_->hide();
}

// Likewise, the closed callback replaces the previous one before the condensed display opens for
// this list kind.
void TalvexProgram::showCondensedForBrowse(talvex::spec::ListKind kind,
                                           std::function<void(talvex::spec::ListKind)> closed) {
  TCondDisplay* cond = condDisplay();
  cond->browseClosed = std::move(closed);
  cond->showForBrowse(kind);
}

// Unlike openTitleWindow, this also brings the window to the front and restarts the rotation, if
// the image is not hidden.
void TalvexProgram::showTitleWindow() {
  title_->show();
  title_->raise();
  title_->restartRotation();
}

void TalvexProgram::openTitleWindow() { title_->show(); }

void TalvexProgram::closeTitleWindow() { title_->close(); }

const QAction* TalvexProgram::structuresAction() const { return title_->structuresAction(); }

void TalvexProgram::switchStructures() { title_->Structures1Click(); }

// Each help topic goes to the title page's handler for the same menu item, so the help files are
// opened in one place.
void TalvexProgram::help(Help topic) {
  switch (topic) {
    case Help::Contents: title_->HelpContentsClick(); break;
    case Help::Overview: title_->OverviewClick(); break;
    case Help::GettingStarted: title_->GettingStartedClick(); break;
    case Help::Background: title_->BackgroundClick(); break;
    case Help::About: title_->About1Click(); break;
    case Help::Versions: title_->Versions1Click(); break;
  }
}

// The note is chosen as follows. With structures shown, a structure found in the viewer ends the
// call with no text, and no structure gives NotAvailable. With structures off, the note is
// Suppressed when structures exist and NoStructureData when they don't.
void TalvexProgram::showLigandDetails(std::int32_t ligandRecord, talvex::spec::DetailsOrigin origin) {
  using talvex::spec::StructureNote;
  StructureNote note = state.StructuresAvailable ? StructureNote::Suppressed : StructureNote::NoStructureData;
  if (state.ShowStructures) {
    if (structureViewer()->showStructureIfAny(ligandRecord)) return;
    note = StructureNote::NotAvailable;
  }
  dialogs.inform(talvex::spec::ligandDetailsText(database, ligandRecord, note, origin));
}

TFormLoadMol* TalvexProgram::structureViewer() {
  if (!viewer_) viewer_ = std::make_unique<TFormLoadMol>(*this);
  return viewer_.get();
}

TIonic_StrengthFm* TalvexProgram::ionicStrengthWindow() {
  if (!ionic_) ionic_ = std::make_unique<TIonic_StrengthFm>(*this);
  return ionic_.get();
}

TTemperatureFm* TalvexProgram::temperatureWindow() {
  if (!temperature_) temperature_ = std::make_unique<TTemperatureFm>(*this);
  return temperature_.get();
}

TCompareMets* TalvexProgram::compareMetsWindow() {
  if (!compareMets_) compareMets_ = std::make_unique<TCompareMets>(*this);
  return compareMets_.get();
}

TSrch_Struc* TalvexProgram::classStructureWindow() {
  if (!classStructure_) {
    classStructure_ = std::make_unique<TSrch_Struc>(*this);
    // Closing hands the choice to the ligand page.
    connect(classStructure_.get(), &TSrch_Struc::classStructureClosed, main_->ligandsPanel(),
            &LigandsPanel::classStructureClosed);
  }
  return classStructure_.get();
}

TMyCP_Dlg* TalvexProgram::printControl() {
  if (!printControl_) printControl_ = std::make_unique<TMyCP_Dlg>(*this, main_.get());
  return printControl_.get();
}

// The window lives on the stack and is destroyed when exec returns, so nothing of it is kept
// between imports.
void TalvexProgram::importExports(QWidget* parent) {
  ImportExportsWindow window(*this, parent);
  window.exec();
}

// The question is asked only when a list or a specification would be lost; with neither, or with
// no database open, the switch goes ahead. Specifications are cleared before the browse page and
// the tables close. initStartup then reads the new startDir, while help and settings keep the
// paths the program started with.
bool TalvexProgram::useDatabaseIn(const std::string& startDir) {
  if (state.DatabaseOpened) {
    if ((hasSpecifications() || hasExperimentList()) &&
        !dialogs.confirm("Using another database will cancel your current list and/or specifications ? \r\n"
                         "Confirm by clicking Yes now ..."))
      return false;
    clearAllSpecifications();
    main_->browsePage()->databaseClosed();
    database.closeAll();
    main_->hide();
  }
  talvex::session::initStartup(state, options_.edition, startDir, options_.helpDir.toStdString(),
                               options_.settingsPath.toStdString(), dialogs);
  title_->show();
  title_->UseDatabaseClick();
  // UseDatabaseClick sets DatabaseOpened, so its value tells whether the new database is in use.
  return state.DatabaseOpened;
}

// This does nothing when the query is unbound. Because the last step unbinds it, a second call is
// also harmless.
void TalvexProgram::clearAllSpecifications() {
  if (!query.database) return;
  talvex::match::discardExperimentList(query);
  query.resetAll();
  // The tables close for reindexing: the next "Use Database" binds again.
  query.database = nullptr;
}

// An experiment list is asked about first, and specifications only when there is no list. Either
// "No" leaves everything running.
bool TalvexProgram::exitSequence() {
  if (hasExperimentList()) {
    if (!dialogs.confirm("Do you really want to quit this experiment list ? Confirm by clicking Yes now ..."))
      return false;
  } else if (hasSpecifications()) {
    if (!dialogs.confirm("Do you really want to quit these specifications ? Confirm by clicking Yes now ..."))
      return false;
  }
  // Setting the stop flag before end lets a running match stop.
  query.MatchStopRequested = true;
  end(0);
  return true;
}

// ended_ makes repeat calls do nothing, so the close events that follow end neither close the
// database twice nor emit terminated twice.
void TalvexProgram::end(int code) {
  if (ended_) return;
  ended_ = true;
  database.closeAll();
  if (title_) title_->stopRotation();
  emit terminated(code);
}
