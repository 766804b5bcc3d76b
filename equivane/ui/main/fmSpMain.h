// The speciation program's main window: the problem in three grids, the three
// calculation modes with their range panels, the sweep, the data files, the
// output commands that open the result windows, and the companion programs.
// It owns the session (problem, settings, solver) and the result windows.
//
// The handlers carry the window's names; the calculation's state lives in the
// session's SweepSettings (mode, start, step, points, fixed pH, pX reactant,
// varied reactant) and referenceReactant.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "equivane/SpecSubs.h"
#include "equivane/SpeciationSession.h"
#include "platform/Dialogs.h"

namespace equivane {
struct PyesOrigin;
struct ProblemDocument;
}  // namespace equivane

class InputGrid;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class DavcorWindow;
class HoffcorWindow;
class ResultWindowSet;
class SpanaDiagramWindow;
class TitrationDataWindow;
struct CorrectionSeed;
namespace equivane::ui {
struct Companion;
}

// The file dialogs of the window.
enum class SpFileDialog {
  Open,      // OpenDialog1: .spc and .spd files
  SaveData,  // SaveDialog1: .spc
  SaveText,  // SaveDialog2: .txt
  // "Add Hydrolysis Species": a Spana data file (its folder's files offer
  // their metals too) or a folder of them.
  Hydrolysis,
};

class TSpMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TSpMain(platform::Dialogs& dialogs, QWidget* parent = nullptr);
  ~TSpMain() override;

  static constexpr const char* kCaption = "Speciation - Calculation and Display";

  // ---- start-up ----
  // The decimal-separator check: the message when the desktop's separator is
  // not "."; the program converts with "." in any case.
  void checkDecimalSeparator(const QString& systemSeparator);
  // The hand-off: `text` as it was found on the clipboard. A block is loaded
  // and shown; a faulty block gives its message and the window stays empty;
  // any other text is ignored.
  equivane::HandoffResult startWithHandoff(std::string_view text);
  // The same from a file holding the block (equivane --handoff FILE).
  equivane::HandoffResult startWithHandoffFile(const QString& path);
  // What the three grids hold, as text: each row's cells joined by tabs, one
  // line per row, the reactant, constant and solubility grids in that order
  // with an empty line after each ("equivane --print-grids").
  QString gridsText();
  // Opens a data file as "Open" does after its dialog (equivane FILE).
  bool openDataFile(const QString& path);

  // Chooses a file for one of the window's file dialogs; empty: cancelled.
  // Tests and the grabber replace the desktop's dialogs through it.
  using FileChooser = std::function<QString(SpFileDialog)>;
  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // Chooses one of `items` under `title` (the metal whose hydrolysis is
  // added); -1: cancelled. Tests replace the desktop's list dialog through it.
  using ItemChooser = std::function<int(const QString& title, const QStringList& items, int current)>;
  void setItemChooser(ItemChooser chooser) { chooseItem_ = std::move(chooser); }

  equivane::SpeciationSession& session() { return *session_; }
  ResultWindowSet& results() { return *results_; }
  // The corrections the tool buttons open ("Run Hoffcor", "Run Davcor").
  HoffcorWindow& hoffcor() { return *hoffcor_; }
  DavcorWindow& davcor() { return *davcor_; }
  // The diagrams of the Spana data file opened last.
  SpanaDiagramWindow& spanaDiagram() { return *spanaDiagram_; }
  bool problemShown() const { return problemShown_; }
  bool calculationDone() const { return calculationDone_; }
  bool additionalPending() const { return additionalPending_; }

  // ---- handlers ----
  void FormMouseMove();
  void TabSheet1MouseMove() { FormMouseMove(); }
  void ReactGridMouseMove() { FormMouseMove(); }
  void NewButtonClick();
  void ExistingButtonClick();
  void savedataClick();
  void Save1Click();
  void E1Click();
  // "Add &Hydrolysis Species...": a metal's hydroxo complexes and solids from
  // a Spana data file, added to the problem on screen.
  void AddHydrolysisClick();
  void SpeedButton3Click() { E1Click(); }
  void AddReactantClick();
  void RemoveReactantClick();
  void ReactGridMouseUp(int row);
  void AddConstantClick();
  void RemoveConstantClick();
  void KonsGridMouseUp(int row);
  void AddSPClick();
  void RemoveSPClick();
  void SolubGridMouseUp(int row);
  void SolubilBtnClick();
  void SolHelpClick();
  // Returns false when the page may not change (a grid holds a bad number).
  bool inputdataChanging();
  void CalcpHClick();
  void pHRangeBtnClick();
  void pHRangeCancelBtnClick();
  void pXBtnClick();
  void pXacceptClick();
  void PXcancelClick();
  void CalcReactClick();
  void pXCalcBtnClick();
  void pXCancelBtnClick();
  // The titration mode: the start solution, the titrant and the volumes.
  void TitrationBtnClick();
  void TitrationCalcBtnClick();
  void TitrationCancelBtnClick();
  // "&Titration Data": the measured titrations and the refinement of the constants.
  void TitrationDataClick();
  TitrationDataWindow& titrationData() { return *titrationData_; }
  void PrecisionMenuClick();
  void PrecisionBtnClick();
  void DatapointsClick(int item);  // 0: 101 points, 1: 201 points
  void ShowOutputClick();
  void SaveOutputClick();
  void ShowGraphsClick();
  void AddndataClick();
  void T1Click();
  void T2Click() { ShowOutputClick(); }
  void t3Click();
  void t4Click();
  void t5Click();
  void t6Click();
  void PercentGraphsClick();
  void LgGraphsClick();
  void ShowInstClick();
  void HideInstClick();
  void SpeedButton5Click();
  void Contents1Click() { SpeedButton5Click(); }
  void SpeedButton7Click();
  // The temperature and the ionic-strength corrections, opened on the
  // constant selected in the constant grid (the first one when none is).
  void TempVarBtnClick();
  void SpeedButton9Click();
  void LessonsTutClick();
  void HLTitnsClick();
  void MLTitnsClick();
  void infobtnClick();
  void About1Click() { infobtnClick(); }

 signals:
  // The program ends ("E&xit", the exit button or closing the window).
  void programEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolBar();
  void buildMenus();
  QWidget* buildInputPages();
  QWidget* buildModeArea();
  QFrame* buildPhPanel();
  QFrame* buildPxPanel();
  QFrame* buildConcPanel();
  QFrame* buildPrecisionPanel();
  QFrame* buildTitrationPanel();
  // The titration panel from the problem and the pending settings, and back:
  // "" or the conversion message of the first bad box.
  void fillTitrationPanel();
  std::string readTitrationPanel(equivane::SweepSettings& settings);
  QWidget* buildStatusLine();
  void showCompanionButtons();

  // The window after a problem came into being (New, Open, the hand-off):
  // start picture hidden, page control and title box shown, grids filled,
  // mode buttons shown, saving enabled, "Reactants" page.
  void showProblem();
  void fillGrids();
  // The window's own columns (charges; standard deviations of lg beta) and
  // the ionic-strength boxes: filled from the problem, read back with ""
  // or the message of the first bad entry.
  std::vector<std::string> extraCells(equivane::GridKind kind) const;
  std::string readExtraCells(equivane::GridKind kind, const std::vector<std::string>& cells);
  QWidget* buildConditionsBox();
  void fillConditions();
  std::string readConditions();
  // Reads the three grids into the problem; shows the conversion message and
  // returns false at the first bad cell.
  bool readGrids();
  // The solubility grid, its buttons and the toggle's caption after the
  // problem's solubility flag.
  void showSolubilityState();
  void updateModeButtons();
  void hideRangePanels();
  void fillReactantList(QComboBox* box, int selected);
  // Reads the grids, builds the formulas, runs the sweep with `settings`;
  // on success the results are the session's and true is returned.
  bool calculate(const equivane::SweepSettings& settings, int referenceReactant);
  // The output commands a calculation makes available: the percentages and
  // graphs after every mode, the actual and lg values after a range too.
  enum class Outputs { PercentAndGraphs, All };
  void enableOutputs(Outputs outputs);
  bool writeLines(const std::vector<std::string>& lines, const QString& path);
  void saveText(const std::vector<std::string>& lines);
  bool saveData(const QString& path);
  // The problem files beyond the data file's own reader: the own problem
  // file and PyES projects (JSON), and saving in the format the extension
  // names. A refused file leaves the problem on screen as it was.
  static bool isProblemDocument(const QString& path);
  bool openProblemDocument(const QString& path);
  bool saveProblemDocument(const QString& path);
  void shownAfterOpening(const QString& path);
  // Spana data files (.dat): opened as a problem where the grids can hold it,
  // and always shown with their own diagrams; saved from the problem.
  static bool isSpanaPath(const QString& path);
  bool openSpanaFile(const QString& path);
  bool saveSpanaFile(const QString& path);
  // The window after a problem document was taken: grids, settings, range.
  void takeDocument(const equivane::ProblemDocument& document, const QString& path);
  equivane::ProblemDocument documentToSave(bool& ok);
  void startCompanion(const equivane::ui::Companion& companion);
  CorrectionSeed correctionSeed();
  void setRangeLabel(const QString& text);
  // Shows the range kept for the pH and pX modes in its boxes.
  void showRange();
  void showPage(int index);
  void setToolVisible(const char* name, bool visible);
  QString chooseFile(SpFileDialog which);
  void inform(const std::string& text, platform::Severity severity = platform::Severity::Information);
  template <typename T>
  T* child(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

  platform::Dialogs& dialogs_;
  std::unique_ptr<equivane::SpeciationSession> session_;
  std::unique_ptr<ResultWindowSet> results_;
  std::unique_ptr<HoffcorWindow> hoffcor_;
  std::unique_ptr<DavcorWindow> davcor_;
  std::unique_ptr<TitrationDataWindow> titrationData_;
  std::unique_ptr<SpanaDiagramWindow> spanaDiagram_;
  FileChooser chooseFile_;
  ItemChooser chooseItem_;

  // What the panels have chosen for the next calculation; the session's
  // settings are those of the last sweep.
  equivane::SweepSettings pending_;
  // The range panel's start and end (pH or pX units), kept between calculations.
  double rangeX0_ = 2.0;
  double rangeX1_ = 12.0;
  // The PyES project the problem was opened from, when it was: saving it
  // again keeps what was not changed.
  std::shared_ptr<const equivane::PyesOrigin> pyesOrigin_;
  bool calculationDone_ = false;
  bool additionalPending_ = false;
  bool problemShown_ = false;
  // A titration added the water species to the session's problem for its
  // result; the grids never show it, and reading them takes it away again.
  bool waterAdded_ = false;
  int currentPage_ = 0;
  bool changingPage_ = false;

  QWidget* startImagePanel_ = nullptr;
  QTabWidget* inputdata_ = nullptr;
  InputGrid* reactGrid_ = nullptr;
  InputGrid* konsGrid_ = nullptr;
  InputGrid* solubGrid_ = nullptr;
  QLineEdit* edit1_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  QWidget* modeArea_ = nullptr;  // the modes, their panels and the instructions; hidden with the start picture
  QWidget* modeRow_ = nullptr;
  QFrame* phPanel_ = nullptr;
  QFrame* pxPanel_ = nullptr;
  QFrame* concPanel_ = nullptr;
  QFrame* precisionPanel_ = nullptr;
  QFrame* titrationPanel_ = nullptr;
  QLabel* instructions_ = nullptr;
  QComboBox* pHibox_ = nullptr;
  QComboBox* pHfbox_ = nullptr;
  QComboBox* specListpH_ = nullptr;
  QComboBox* reactantBox_ = nullptr;
  QComboBox* specList_ = nullptr;
  QComboBox* concbox_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLineEdit* pHselected_ = nullptr;
  QLabel* pHpXlabel_ = nullptr;
  QLabel* pHpXlabelTo_ = nullptr;
  QLabel* datafilelabel_ = nullptr;
  QLabel* datainMemoryLabel_ = nullptr;
  QLabel* datapointsLabel_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* addHydrolysisAction_ = nullptr;
  QMenu* showGraphsMenu_ = nullptr;
  QMenu* percentMenu_ = nullptr;
  QMenu* actualMenu_ = nullptr;
  QMenu* lgMenu_ = nullptr;
  QHash<QString, QAction*> toolActions_;
};
