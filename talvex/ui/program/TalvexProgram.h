// The query program as one object: its start-up state, its database, its
// dialogs and its windows. The program entry makes one; tests make one per
// case with scripted dialogs.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "chemdraw/MoleculePainter.h"
#include "platform/Dialogs.h"
#include "talvex/db/Database.h"
#include "talvex/db/LigandIdentity.h"
#include "talvex/db/LigandScreen.h"
#include "talvex/match/QueryState.h"
#include "talvex/session/TalvexSubs.h"
#include "talvex/spec/LigandSearch.h"

class TTitlePage;
class TTalvexFm1;
class TPrf_FullDisp;
class TBrwseFullDisp;
class TCondDisplay;
class TFullDisplay;
class TFormLoadMol;
class TIonic_StrengthFm;
class TTemperatureFm;
class TSrch_Struc;
class TCompareMets;
class TMyCP_Dlg;

class TalvexProgram : public QObject {
  Q_OBJECT
 public:
  struct Options {
    talvex::db::Edition edition = talvex::db::Edition::Full;
    QString startDir;  // the folder that holds the database folder
    QString helpDir;
    QString settingsPath;  // norwell.ini
    bool randomMolecule = true;
    QString equivaneBuildPath;  // the speciation program as built beside the source tree
    QString molvaneBuildPath;   // the structure editor likewise
    QString listFile;           // a list file to reload after the first "Use Database" (a double-click on it)
  };

  TalvexProgram(const Options& options, platform::Dialogs& dialogs);
  ~TalvexProgram() override;

  talvex::session::StartupState state;
  talvex::db::Database database;
  talvex::QueryState query;  // the specifications and the experiment list
  platform::Dialogs& dialogs;

  TTitlePage* titlePage() const { return title_.get(); }
  TTalvexFm1* mainWindow() const { return main_.get(); }
  // The display windows, made when first used and kept for the run.
  TPrf_FullDisp* fullDisplay();
  TBrwseFullDisp* browseFullDisplay();
  TCondDisplay* condDisplay();
  // The same, or null when not made yet.
  TPrf_FullDisp* existingFullDisplay() const { return full_.get(); }
  TCondDisplay* existingCondDisplay() const { return cond_.get(); }
  // The structure viewer (it holds the program's structure record and the
  // view settings), made when first used and kept for the run.
  TFormLoadMol* structureViewer();
  // The ionic-strength and temperature corrections of the full displays'
  // experiments, made when first used and kept for the run.
  TIonic_StrengthFm* ionicStrengthWindow();
  TTemperatureFm* temperatureWindow();
  // The class/structure window of the ligand page, made when first used and
  // kept for the run.
  TSrch_Struc* classStructureWindow();
  // The metal comparison, made when first used and kept for the run (its
  // metal lists are filled once and its choices kept between openings).
  TCompareMets* compareMetsWindow();
  // The print control of "Experiment Data to Printer", made when first used
  // and kept for the run (its selection text stays for the next print).
  TMyCP_Dlg* printControl();

  // File › Import Exports…: the import window, modal over `parent`.
  void importExports(QWidget* parent);
  // Uses the database of the edition in startDir, as "Use Database" does,
  // after closing the database in use (asking first when a list or a
  // specification would be lost). False when the user keeps the one in use
  // or the database cannot be used.
  bool useDatabaseIn(const std::string& startDir);

  // Ligand details, from a line of the ligand list or a row of the browse
  // grid: with structures shown, the structure viewer (modal) when the
  // ligand's structure loads; otherwise the details box.
  void showLigandDetails(std::int32_t ligandRecord, talvex::spec::DetailsOrigin origin);

  // The view settings of every structure picture (the structure viewer's
  // controls change them).
  chemdraw::ViewSettings structureView;

  // The speciation program: the folder the user located it in (empty until
  // then), where the build put it, and a file the hand-off block also goes
  // to (tests, desktops without a shared clipboard).
  QString equivaneDir, equivaneBuildPath, handoffFile;

  // The structure editor: the folder the user located it in (empty until
  // then) and where the build put it.
  QString molvaneDir, molvaneBuildPath;

  // The ligand structure screen "Use Database" builds; the structure search
  // passes over ligands it rules out.
  talvex::db::LigandScreen ligandScreen;
  // The identity index "Use Database" builds; "Find Identical Ligands" looks
  // structures up in it.
  talvex::db::LigandIdentity ligandIdentity;

  // The list file the program was started with, reloaded (and forgotten)
  // once "Use Database" has opened the database.
  QString pendingListFile;

  // Printing goes to this PDF file without asking when set (tests, scripts).
  QString printToFile;

  // True when an experiment list or any specification exists (filled in by
  // the specification pages).
  bool hasExperimentList() const { return !query.experiments.empty(); }
  bool hasSpecifications() const { return !query.AllEmpty; }
  // Reindexing discards the list and every specification without asking.
  void clearAllSpecifications();

  // The exit sequence: the questions, then the end of the program. Returns
  // false when the user keeps the program running.
  bool exitSequence();
  bool ended() const { return ended_; }

 signals:
  void terminated(int code);

 private:
  friend class TTitlePage;
  void end(int code);
  void connectFullDisplay(TFullDisplay& display);

  std::unique_ptr<TTitlePage> title_;
  std::unique_ptr<TTalvexFm1> main_;
  std::unique_ptr<TPrf_FullDisp> full_;
  std::unique_ptr<TBrwseFullDisp> browseFull_;
  std::unique_ptr<TCondDisplay> cond_;
  std::unique_ptr<TFormLoadMol> viewer_;
  std::unique_ptr<TIonic_StrengthFm> ionic_;
  std::unique_ptr<TTemperatureFm> temperature_;
  std::unique_ptr<TSrch_Struc> classStructure_;
  std::unique_ptr<TCompareMets> compareMets_;
  std::unique_ptr<TMyCP_Dlg> printControl_;
  bool ended_ = false;
  Options options_;  // as started: a database used from another folder keeps its help and settings
};
