// The "Browse" page: kinds and orders with their captions and columns, the
// locate box's keys, the jump buttons and the navigator keeping the grid on
// the current record, adding a browsed ligand to its list and seeing its
// constants in the condensed display.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "MainWindowFixture.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "pages/BrowsePage.h"
#include "structures/LoadMol.h"
#include "talvex/spec/Specifications.h"

namespace {

using talvex::browse::BrowseKind;
using talvex::browse::NavigatorButton;

class BrowsePageWindow : public MainWindow {
 protected:
  BrowsePage& page() {
    program->mainWindow()->showPage(MainPage::Browse);
    return *program->mainWindow()->browsePage();
  }
  QString header(int column) {
    return page().grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  QString cell(int row, int column) {
    auto* m = page().grid()->model();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
  }
  // The grid's selected row is the current record's row.
  void expectGridOnCurrent() {
    BrowsePage& p = page();
    const int row = p.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(p.grid()->currentIndex().row(), row);
    const std::string first = p.view().currentRow().at(0);
    EXPECT_EQ(cell(row, 0).toStdString(), first);
  }
  int field(const char* name) { return std::stoi(page().view().table().field(name)); }
};

TEST_F(BrowsePageWindow, KindsAndOrdersShowTheirCaptionsColumnsAndButtons) {
  open(Edition::Full);
  BrowsePage& p = page();
  // Before a kind is chosen only the kind buttons show.
  EXPECT_TRUE(child<QWidget>("Panel3")->isHidden());
  EXPECT_TRUE(child<QTableView>("BrwsExpGrid")->isHidden());
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  EXPECT_FALSE(child<QTableView>("BrwsExpGrid")->isHidden());
  EXPECT_FALSE(child<QPushButton>("BrwsExpt")->isEnabled());
  EXPECT_EQ(header(0), QStringLiteral("Ligand"));
  EXPECT_EQ(header(2), QStringLiteral("Year"));
  EXPECT_EQ(child<QPushButton>("Order1")->text(), QStringLiteral("By Ligand"));
  EXPECT_FALSE(child<QPushButton>("Order1")->isEnabled());
  EXPECT_EQ(child<QPushButton>("NextL")->text(), QStringLiteral("Next Ligand"));
  EXPECT_EQ(child<QPushButton>("NextM")->text(), QStringLiteral("Next Metal"));
  EXPECT_EQ(child<QLabel>("NextTxt")->text(), QStringLiteral("Enter Ligand No."));
  EXPECT_EQ(child<QLineEdit>("NextN")->text(), QStringLiteral("   1"));
  EXPECT_EQ(p.grid()->model()->rowCount(), p.view().rowCount());
  // The tip shows once per kind.
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().rfind("Double-click on any record in the grid to see the detailed display", 0), 0u);
  const std::size_t tips = dialogs.shown.size();

  QTest::mouseClick(child<QPushButton>("Order3"), Qt::LeftButton);
  EXPECT_EQ(header(0), QStringLiteral("Year"));
  EXPECT_EQ(child<QPushButton>("NextL")->text(), QStringLiteral("Year Up"));
  EXPECT_EQ(child<QPushButton>("NextL")->toolTip(), QStringLiteral("Click here to move up to following year"));

  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  EXPECT_EQ(header(0), QStringLiteral("Empirical Formula"));
  EXPECT_TRUE(child<QPushButton>("NextL")->isHidden());
  QTest::mouseClick(child<QPushButton>("Order2"), Qt::LeftButton);
  EXPECT_EQ(header(0), QStringLiteral("Short Name"));
  // The box follows the short name's capitals.
  EXPECT_EQ(child<QLineEdit>("NextN")->text(), cell(0, 0).left(4).toUpper().leftJustified(4));
  expectGridOnCurrent();

  QTest::mouseClick(child<QPushButton>("BrwsMet"), Qt::LeftButton);
  EXPECT_EQ(header(0), QStringLiteral("Metal Name"));
  EXPECT_EQ(header(1), QStringLiteral("Cited"));
  EXPECT_TRUE(child<QLineEdit>("NextN")->isHidden());
  EXPECT_TRUE(child<QPushButton>("Order1")->isHidden());
  // Back to experiments: no second tip.
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  EXPECT_EQ(dialogs.shown.size(), tips + 2);  // the ligand and metal tips only
}

TEST_F(BrowsePageWindow, MiniEditionHidesReferencesAuthorsAndTheYearOrder) {
  open(Edition::Mini);
  page();
  EXPECT_TRUE(child<QPushButton>("BrwsRef")->isHidden());
  EXPECT_TRUE(child<QPushButton>("BrwsAuth")->isHidden());
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  EXPECT_TRUE(child<QPushButton>("Order3")->isHidden());
  EXPECT_TRUE(child<QPushButton>("NextM")->isHidden());
  EXPECT_EQ(header(2), QStringLiteral("Medium"));
}

TEST_F(BrowsePageWindow, LocateBoxKeysAndEnterMoveTheGridToTheRecord) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  auto* box = child<QLineEdit>("NextN");
  box->clear();
  // A blank and "*" are dropped; a fifth character is refused.
  QTest::keyClicks(box, QStringLiteral("1 *2345"));
  EXPECT_EQ(box->text(), QStringLiteral("1234"));
  box->clear();
  QTest::keyClicks(box, QStringLiteral("12"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_GE(field("LIGANDID"), 12);
  EXPECT_EQ(box->text().trimmed().toInt(), field("LIGANDID"));
  expectGridOnCurrent();
  EXPECT_GT(p.currentRow(), 0);
  // A letter moves nothing; Escape restores the current record's first column.
  const auto record = p.view().recNo();
  box->clear();
  QTest::keyClicks(box, QStringLiteral("x"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(p.view().recNo(), record);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(box->text().trimmed().toInt(), field("LIGANDID"));
  // Enter on an empty box: the first record.
  box->clear();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(p.currentRow(), 0);
  EXPECT_EQ(p.grid()->currentIndex().row(), 0);
}

TEST_F(BrowsePageWindow, JumpsAndNavigatorKeepTheGridOnTheCurrentRecord) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  const int ligand = field("LIGANDID");
  QTest::mouseClick(child<QPushButton>("NextL"), Qt::LeftButton);
  EXPECT_GT(field("LIGANDID"), ligand);
  expectGridOnCurrent();

  auto* navigator = child<QWidget>("BrwsNavigator");
  const auto button = [&](const char* name) {
    QTest::mouseClick(navigator->findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  };
  button("First");
  EXPECT_EQ(p.currentRow(), 0);
  button("Next");
  // One record and then one percent of the experiments.
  EXPECT_EQ(p.currentRow(), 1 + program->state.ExperimentCount / 100);
  expectGridOnCurrent();
  button("Last");
  EXPECT_EQ(p.currentRow(), p.view().rowCount() - 1);
  expectGridOnCurrent();
  button("Prior");
  EXPECT_EQ(p.currentRow(), p.view().rowCount() - 2 - program->state.ExperimentCount / 100);
  // A click in the grid makes its row current.
  p.grid()->setCurrentIndex(p.grid()->model()->index(3, 0));
  EXPECT_EQ(p.currentRow(), 3);
}

TEST_F(BrowsePageWindow, AddALigandRowToTheLigandList) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  p.BrowsePopupMenuPopup();
  EXPECT_EQ(p.popupMenu()->findChild<QAction*>(QStringLiteral("BrowsePopupAddToList"))->text(),
            QStringLiteral("Add ligand to ligand list"));
  ASSERT_TRUE(p.view().table().go(1));  // glycine
  p.BrowsePopupAddToListClick();
  ASSERT_EQ(program->query.ligands.count(), 1);
  EXPECT_EQ(dialogs.shown.back().rfind("   Added \r\n", 0), 0u);
  EXPECT_EQ(program->mainWindow()->pages()->currentIndex(), static_cast<int>(MainPage::Browse));
  // The second add is refused with its message.
  p.BrowsePopupAddToListClick();
  EXPECT_EQ(program->query.ligands.count(), 1);
  EXPECT_NE(dialogs.shown.back().find("is already in the ligand list"), std::string::npos);
}

TEST_F(BrowsePageWindow, SeeConstantsOfALigandShowsTheCondensedDisplayAndClosingRestoresTheList) {
  open(Edition::Full);
  BrowsePage& p = page();
  auto& q = program->query;
  ASSERT_TRUE(talvex::spec::addLigandRecord(q, program->database, 25, dialogs));  // picolinate
  q.AllEmpty = false;  // as the ligand page leaves it after an add
  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  ASSERT_TRUE(p.view().table().go(1));  // glycine
  p.BrowsePopupMatchSpecClick();
  TCondDisplay* cond = program->existingCondDisplay();
  ASSERT_NE(cond, nullptr);
  EXPECT_TRUE(cond->isVisible());
  EXPECT_EQ(cond->windowTitle(),
            QStringLiteral("Condensed Display of Constants for Browsed Ligand (close window to return to Browse)"));
  // Modal the first time; no full display and no matching meanwhile.
  EXPECT_EQ(cond->windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(cond->findChild<QPushButton*>(QStringLiteral("DoSeeFull"))->isEnabled());
  EXPECT_FALSE(child<QAction>("DoExtractProfile1")->isEnabled());
  ASSERT_EQ(q.ligands.count(), 1);
  EXPECT_EQ(q.ligands.entry(1), 1);
  EXPECT_FALSE(q.experiments.empty());
  cond->close();
  // The ligand list put aside comes back; the experiment list is gone.
  ASSERT_EQ(q.ligands.count(), 1);
  EXPECT_EQ(q.ligands.entry(1), 25);
  EXPECT_TRUE(q.experiments.empty());
  EXPECT_EQ(cond->windowTitle(), QStringLiteral("Condensed Display of Data for Experiments in List"));
  EXPECT_EQ(program->mainWindow()->pages()->currentIndex(), static_cast<int>(MainPage::Browse));
  EXPECT_TRUE(cond->findChild<QPushButton*>(QStringLiteral("DoSeeFull"))->isEnabled());
  // The second time it is shown normally.
  p.BrowsePopupMatchSpecClick();
  EXPECT_TRUE(cond->isVisible());
  EXPECT_EQ(cond->windowModality(), Qt::NonModal);
  cond->close();
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(BrowsePageWindow, LigandDetailsShowTheStructureOrTheDetailsBox) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  const int row = 7;
  const QModelIndex index = p.grid()->model()->index(row, 0);
  const QPoint at = p.grid()->visualRect(index).center();
  // Structures shown: the viewer opens on the row's ligand (closed here as
  // the user would), and the program's ligand table stays on it.
  program->state.ShowStructures = true;
  bool viewerShown = false;
  QTimer::singleShot(0, [&] {
    viewerShown = program->structureViewer()->isVisible();
    program->structureViewer()->close();
  });
  dialogs.shown.clear();
  QTest::mouseClick(p.grid()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(p.grid()->viewport(), Qt::LeftButton, {}, at);
  const std::int32_t record = p.view().recNo();
  EXPECT_EQ(p.currentRow(), row);
  EXPECT_TRUE(viewerShown);
  EXPECT_EQ(program->structureViewer()->ligandRecord(), record);
  EXPECT_EQ(program->database.ligands.recNo(), record);
  EXPECT_TRUE(dialogs.shown.empty());
  // Structures suppressed: the details box.
  program->state.ShowStructures = false;
  QTest::mouseClick(p.grid()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(p.grid()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_FALSE(dialogs.shown.empty());
  const std::string box = dialogs.shown.back();
  EXPECT_EQ(box.rfind("Ligand Data :\r\n", 0), 0u) << box;
  EXPECT_NE(box.find("(ligand order number " + std::to_string(record) + " / accession number "), std::string::npos)
      << box;
  EXPECT_NE(box.find("\r\n\r\nStructures suppressed\r\n"), std::string::npos) << box;
}

// Glycine added from the grid, its constants seen and the display closed with its close button: the main
// window takes mouse clicks again, and the ligand page says what the list holds.
TEST_F(BrowsePageWindow, AfterSeeConstantsClosesTheMainWindowTakesClicksAndTheSummaryIsTheLists) {
  open(Edition::Full);
  BrowsePage& p = page();
  TTalvexFm1& w = *program->mainWindow();
  clickThroughWindow(child<QPushButton>("BrwsLig"));
  QTableView* grid = p.grid();
  const QRect glycine = grid->visualRect(grid->model()->index(0, 0));  // record order: glycine first
  clickThroughWindow(grid->viewport(), glycine.center());
  ASSERT_EQ(p.view().recNo(), 1);
  const auto menuItem = [&](const char* name) {
    emit grid->customContextMenuRequested(glycine.center());
    p.popupMenu()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    p.popupMenu()->hide();
  };
  menuItem("BrowsePopupAddToList");
  ASSERT_EQ(program->query.ligands.entries(), std::vector<std::int32_t>{1});
  menuItem("BrowsePopupMatchSpec");
  TCondDisplay* cond = program->existingCondDisplay();
  ASSERT_TRUE(cond && cond->isVisible());
  ASSERT_EQ(cond->windowModality(), Qt::ApplicationModal);
  // The close button: the window system asks the window to close.
  ASSERT_TRUE(cond->windowHandle()->close());
  ASSERT_FALSE(cond->isVisible());
  ASSERT_EQ(w.pages()->currentIndex(), static_cast<int>(MainPage::Browse));

  QTabBar* tabs = w.pages()->tabBar();
  clickThroughWindow(tabs, tabs->tabRect(static_cast<int>(MainPage::Ligands)).center());
  EXPECT_EQ(w.pages()->currentIndex(), static_cast<int>(MainPage::Ligands));
  EXPECT_EQ(program->query.ligands.entries(), std::vector<std::int32_t>{1});
  EXPECT_EQ(child<QListWidget>("LigList")->count(), 1);
  EXPECT_EQ(child<QPlainTextEdit>("LigTotal")->toPlainText().toStdString(), "List contains 1 ligand for  browse,  ");
  w.showPage(MainPage::Browse);
  clickThroughWindow(child<QPushButton>("BrwsMet"));
  EXPECT_EQ(p.view().kind(), BrowseKind::Metals);
}

TEST_F(BrowsePageWindow, ReindexingClosesTheTableAndTheNextUseDatabaseOpensItAgain) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  p.selectOrder(2);
  dialogs.answerNo();  // "Do you really want to reindex ...": No keeps the page as it was
  program->titlePage()->Reindex1Click();
  EXPECT_TRUE(p.view().isOpen());
  EXPECT_EQ(p.view().order(), 2);
  dialogs.answerYes();
  program->titlePage()->Reindex1Click();
  EXPECT_FALSE(p.view().isOpen());
  EXPECT_EQ(p.grid()->model()->rowCount(), 0);
  program->titlePage()->UseDatabaseClick();
  ASSERT_TRUE(p.view().isOpen());
  EXPECT_EQ(p.view().kind(), BrowseKind::Ligands);
  EXPECT_EQ(p.view().order(), 2);
  EXPECT_EQ(p.grid()->model()->rowCount(), program->state.LigandCount);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace

// Paste reaches the locate box; the pop-up menu opens only where it has items;
// "Add to list" and "See constants" end the new user's first use.
TEST_F(BrowsePageWindow, PasteLocatePopupAndTheNewUserHint) {
  open(Edition::Full);
  BrowsePage& p = page();
  QTest::mouseClick(child<QPushButton>("BrwsExpt"), Qt::LeftButton);
  auto* box = child<QLineEdit>("NextN");
  box->clear();
  QApplication::clipboard()->setText(QStringLiteral("12"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("12"));

  const auto popupOpensOn = [&](const char* kindButton) {
    QTest::mouseClick(child<QPushButton>(kindButton), Qt::LeftButton);
    QTableView* grid = p.grid();
    emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(0, 0)).center());
    const bool shown = p.popupMenu()->isVisible();
    p.popupMenu()->hide();
    return shown;
  };
  EXPECT_TRUE(popupOpensOn("BrwsLig"));
  EXPECT_FALSE(popupOpensOn("BrwsAuth"));

  auto* hint = child<QLabel>("first_memo");
  ASSERT_NE(hint, nullptr);
  program->mainWindow()->showPage(MainPage::ExperimentList);
  ASSERT_TRUE(hint->isVisible());
  page();
  QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
  ASSERT_TRUE(p.view().table().go(1));  // glycine
  p.BrowsePopupAddToListClick();
  program->mainWindow()->showPage(MainPage::ExperimentList);
  EXPECT_FALSE(hint->isVisible());
}

// "Cancel Display" of the browse full display forgets its experiment and ligand.
TEST_F(BrowsePageWindow, CancelDisplayForgetsTheBrowsedExperiment) {
  open(Edition::Full);
  TBrwseFullDisp* full = program->browseFullDisplay();
  full->showExperiment(1);
  ASSERT_TRUE(full->isVisible());
  ASSERT_GT(full->shownLigand(), 0);
  full->findChild<QPushButton*>(QStringLiteral("Brws_Cancel"))->click();
  EXPECT_FALSE(full->isVisible());
  EXPECT_EQ(full->shownLigand(), 0);
}
