// The main window: the specification pages, the experiment list page, the
// browse page, the tool bar and the menus. Handlers read controls, call the
// specification and matching logic, and mirror the results.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <QTabWidget>
#include <initializer_list>

#include "kit/MainCommands.h"
#include "kit/MainLink.h"
#include "talvex/match/ListOperations.h"
#include "talvex/match/QueryState.h"

class MainProgram;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class BrowsePage;
class ExpDetPage;
class MetalsPanel;
class LigandsPanel;
class ReferencesPanel;

class TTalvexFm1 : public QMainWindow,
                   public MainLink,
                   public talvex::spec::SpecWindow,
                   public talvex::match::MatchWindow {
  Q_OBJECT
 public:
  explicit TTalvexFm1(MainProgram& program);

  // After "Use Database": the edition's layout, then the "Experiment List" page.
  void openAfterUseDatabase();
  void structuresChanged();
  QString caption() const;
  QTabWidget* pages() const { return pages_; }
  void showPage(MainPage page) override { pages_->setCurrentIndex(static_cast<int>(page)); }

  // Handlers (menu items, speed buttons and page buttons share them).
  void BackBtnClick();
  void ExitBtnClick();
  void notepadClick();
  void calculatorClick();
  void SITBtnClick();
  // "Compare Constants ForTwo Metals": the questions, then the comparison window.
  void CompareMetsClick();
  void see_hintsClick();
  void DoExtractProfileClick();
  void DoCancelProfileClick();
  void DoClearSpecificationClick();
  void DoSeeFullDisplayClick();
  void DoSeeCondDisplayClick();
  void DoPrintDataClick();
  // The list operations: list files, sorting, protonating, experiment data
  // to a text file, a CSV file or the clipboard.
  void DoSaveProfileClick();
  void DoLoadProfileClick();
  // Reloads (or, with a list present and the user's No, merges) a list file.
  void loadListFile(const QString& file);
  void sortClick(int order);  // LMR_sortClick ... K1_sortClick
  void DoProtProfileClick();
  void DoSaveDataClick();
  void DoSaveCsvClick();
  void DoClipDataClick();
  // The file dialogs of the list operations; tests and scripts answer them
  // through fileAnswer (an empty name: cancelled).
  struct FileQuestion {
    QString caption, filter, name, suffix;
    bool save = false;
  };
  std::function<QString(const FileQuestion&)> fileAnswer;
  void PQuit_BtnClick();
  void listButtonClick(talvex::spec::ListKind kind, talvex::spec::ListOperation operation);
  // While a match or search runs only its Stop/Abort (and the progress shown
  // beside it) and repainting may act: every other control of the window is
  // disabled, and given back as it was afterwards.
  void setInteractive(bool interactive, std::initializer_list<QWidget*> keep = {}) override;
  // Runs a page's search the way every page runs it: the hourglass, only its
  // Abort button shown and live, everything given back afterwards.
  void runSearch(QWidget* abort, const std::function<void()>& search) override;
  // "Clear Experimental Details Specification" (page button and menu item).
  void Clear_ExpDetClick();
  ExpDetPage* detailsPage() const { return expDet_; }
  MetalsPanel* metalsPanel() const { return metals_; }
  LigandsPanel* ligandsPanel() const { return ligands_; }
  ReferencesPanel* referencesPanel() const { return references_; }
  BrowsePage* browsePage() const { return browse_; }
  MainCommands& commands() override { return commands_; }

  bool hintsOn() const override { return hintsOn_; }
  // The new-user hint "first_memo" is hidden for good (the first list command,
  // browse's "Add to list" or "See constants").
  void endFirstUse() override;
  // Brings the list boxes, summary memos, page buttons and list commands up
  // to date with the specifications and the experiment list.
  QWidget* mainWidget() override { return this; }
  void refreshAll() override;
  void showSummaries(bool shown) override;
  void selectDetailsMedium(int entry) override;
  void focusLigandSearch() override;

  // The page help memos that the hint switch shows and hides.
  static constexpr const char* kHelpMemos[] = {"ExpTextMemo", "ExpTabsMemo", "RefTextMemo", "RefTabsMemo",
                                               "shref_txt",   "MetTextMemo", "MetTabsMemo", "MetMatchMemo",
                                               "LigTextMemo", "LigTabsMemo"};

  // SpecWindow
  void showPage(talvex::spec::ListKind kind) override;
  void updateListButtons(talvex::spec::ListKind kind) override;
  void listCleared(talvex::spec::ListKind kind) override;
  void hideFullDetailsLabel() override;
  // MatchWindow
  void matchStarted(std::int64_t gaugeMaximum) override;
  void gauge(std::int64_t position) override;
  void matchMessage(std::string_view text) override;
  void matchEnded() override;
  void experimentListDiscarded() override;
  // A new list: both displays reset and shown at its first experiment.
  void showNewList() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct HelpMemo {
    const char* name;
    const char* text;
  };
  QWidget* listPage(talvex::spec::ListKind kind, const char* name, const char* list, const char* memo,
                    const char* prefix, const char* noun, std::initializer_list<HelpMemo> helpMemos);
  QWidget* textPage(const char* name, const char* memo, const QString& text, std::initializer_list<HelpMemo> helpMemos);
  QWidget* profilePage();
  void buildToolBar();
  void buildMenus();
  QAction* commandItem(MainCommand command, QMenu* menu, const char* caption, const char* objectName,
                       MainCommands::Initially initially = MainCommands::Initially::Disabled);
  void buildFileMenu();
  void buildSpecificationMenus();
  void buildListMenu();
  void buildBrowseMenu();
  void buildWindowAndHelpMenus();
  void pageChanged(int index);
  void refreshList(talvex::spec::ListKind kind);
  void updateCommands();
  void connectCommands();
  QString chooseFile(const FileQuestion& question);
  // The chosen file's folder becomes WorkPath (kept in the settings); false
  // when it is to be written and cannot be.
  bool takeWorkPath(const QString& file, bool writing);
  talvex::match::SortFolderChooser sortFolderChooser();
  bool exportLines(std::vector<std::string>& lines, std::string& error);
  void saveDataFile(const FileQuestion& question,
                    const std::function<bool(std::string& text, std::string& error)>& render);
  void showProgressText(const QString& text);
  QListWidget* listBox(talvex::spec::ListKind kind) const;
  QPlainTextEdit* summaryMemo(talvex::spec::ListKind kind) const;  // LigTotal, MetTotal, RefTotal

  void detailsPageLeft();
  void updateDetailsClear();
  bool busy() const;

  MainProgram& program_;
  QTabWidget* pages_ = nullptr;
  MainCommands commands_;
  QMenu* sort_ = nullptr;
  // Each list page's highlight buttons (all but its clear button, which is a command).
  std::array<std::vector<QPushButton*>, 3> listButtons_;
  QAction* structures_ = nullptr;
  QAction* hints_ = nullptr;
  QPlainTextEdit* prfMemo_ = nullptr;
  QLabel* prfMsg_ = nullptr;
  QProgressBar* prfGauge_ = nullptr;
  QPushButton* pquit_ = nullptr;
  bool hintsOn_ = true;
  bool firstShow_ = true;
  bool mirroring_ = false;
  int currentPage_ = static_cast<int>(MainPage::ExperimentList);
  QList<QPointer<QWidget>> disabledWhileBusy_;
  ExpDetPage* expDet_ = nullptr;
  MetalsPanel* metals_ = nullptr;
  LigandsPanel* ligands_ = nullptr;
  ReferencesPanel* references_ = nullptr;
  BrowsePage* browse_ = nullptr;
};
