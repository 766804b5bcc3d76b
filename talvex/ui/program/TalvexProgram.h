// The query program as one object: its start-up state, its database, its
// dialogs and its windows. The program entry makes one; tests make one per
// case with scripted dialogs.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "main/MainProgram.h"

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

class TalvexProgram : public QObject, public MainProgram {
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

  TTitlePage* titlePage() const { return title_.get(); }
  TTalvexFm1* mainWindow() const { return main_.get(); }
  // The display windows, made when first used and kept for the run.
  TPrf_FullDisp* fullDisplay() override;
  TBrwseFullDisp* browseFullDisplay();
  TCondDisplay* condDisplay() override;
  // The same, or null when not made yet.
  TPrf_FullDisp* existingFullDisplay() const override { return full_.get(); }
  TCondDisplay* existingCondDisplay() const override { return cond_.get(); }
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
  TCompareMets* compareMetsWindow() override;
  // The print control of "Experiment Data to Printer", made when first used
  // and kept for the run (its selection text stays for the next print).
  TMyCP_Dlg* printControl() override;

  // File › Import Exports…: the import window, modal over `parent`.
  void importExports(QWidget* parent) override;
  // Uses the database of the edition in startDir, as "Use Database" does,
  // after closing the database in use (asking first when a list or a
  // specification would be lost). False when the user keeps the one in use
  // or the database cannot be used.
  bool useDatabaseIn(const std::string& startDir);

  // What the windows ask of the program (see QueryProgram and MainProgram).
  MainLink* mainLink() override;
  chemcore::SdfMol& structureRecord() override;
  void showStructureData(const QString& text) override;
  void showLigandDetails(std::int32_t ligandRecord, talvex::spec::DetailsOrigin origin) override;
  talvex::spec::ClassStructureWindow& ligandClassStructure() override;
  void showBrowsedExperiment(std::int32_t record, std::function<void()> returnToBrowse) override;
  void hideBrowsedExperiment() override;
  void showCondensedForBrowse(talvex::spec::ListKind kind, std::function<void(talvex::spec::ListKind)> closed) override;
  void showTitleWindow() override;
  void openTitleWindow() override;
  void closeTitleWindow() override;
  const QAction* structuresAction() const override;
  void switchStructures() override;
  void help(Help topic) override;

  // Reindexing discards the list and every specification without asking.
  void clearAllSpecifications();

  // The exit sequence: the questions, then the end of the program. Returns
  // false when the user keeps the program running.
  bool exitSequence() override;
  bool ended() const override { return ended_; }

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
