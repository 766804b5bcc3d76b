// The main window driven from its buttons: matching, the summary memo and the
// list commands, the hint switch, the list operations.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWindow>
#include <QTest>
#include <algorithm>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "MainWindowFixture.h"
#include "platform/testing/RunAgain.h"
#include "main/Talvex1.h"
#include "calc/Compare_Mets.h"
#include "pages/TalvexExpDet.h"
#include "pages/TalvexLigands.h"
#include "platform/Controls.h"
#include "platform/HelpWindow.h"
#include "platform/ScriptedDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "structures/StrSrch.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"
#include "talvex/match/Prf_Code.h"
#include "talvex/spec/Specifications.h"

using talvex::db::Edition;
using talvex::spec::ListKind;

TEST_F(MainWindow, MatchingFillsTheSummaryAndEnablesTheListCommands) {
  TalvexProgram& p = open(Edition::Full);
  ASSERT_TRUE(p.mainWindow()->isVisible());
  EXPECT_TRUE(
      child<QPlainTextEdit>("PrfMemo")->toPlainText().startsWith(QStringLiteral("Current specifications are :")));
  EXPECT_FALSE(child<QPushButton>("DoExtractProfile")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("DoCancelProfile")->isEnabled());

  // Glycine and copper(II), as the ligand and metal searches would add them.
  p.mainWindow()->pages()->setCurrentIndex(0);
  ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, 1, dialogs));
  p.mainWindow()->pages()->setCurrentIndex(1);
  ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, 0));
  p.mainWindow()->pages()->setCurrentIndex(5);
  EXPECT_TRUE(child<QPushButton>("DoExtractProfile")->isEnabled());
  EXPECT_TRUE(
      child<QPlainTextEdit>("PrfMemo")->toPlainText().startsWith(QStringLiteral("Current specifications are :")));

  child<QPushButton>("DoExtractProfile")->click();
  EXPECT_TRUE(dialogs.unexpected.empty());
  ASSERT_GT(p.query.experiments.count(), 0);
  const QString memo = child<QPlainTextEdit>("PrfMemo")->toPlainText();
  EXPECT_TRUE(
      memo.startsWith(QStringLiteral("Experiment list contains %1 experiments for ").arg(p.query.experiments.count())))
      << memo.toStdString();
  EXPECT_TRUE(memo.contains(QStringLiteral(" Ligand : "))) << memo.toStdString();
  EXPECT_TRUE(child<QPushButton>("DoExtractProfile")->isEnabled());  // matching again replaces the list
  EXPECT_TRUE(child<QPushButton>("DoCancelProfile")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("DoClearSpecification")->isEnabled());
  EXPECT_FALSE(child<QWidget>("PQuit_Btn")->isVisible());

  // Cancelling the list keeps the specifications.
  dialogs.answerYes();
  child<QPushButton>("DoCancelProfile")->click();
  EXPECT_EQ(p.query.experiments.count(), 0);
  EXPECT_TRUE(child<QPushButton>("DoExtractProfile")->isEnabled());
  EXPECT_EQ(p.query.ligands.count(), 1);
}

// A match yields to the window after every record. Whatever the user reaches
// then (buttons, menu items, the handlers behind them, closing the window),
// only Stop acts; the lists the matcher walks stay as they are.
TEST_F(MainWindow, OnlyStopActsWhileAMatchRuns) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::Ligands);
  for (int r : {1, 2, 3}) ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, r, dialogs));
  w.showPage(MainPage::ExperimentList);
  ASSERT_TRUE(child<QPushButton>("DoExtractProfile")->isEnabled());
  // A control disabled before the match stays disabled after it.
  QPushButton* metalClear = child<QPushButton>("MetSpecClr");
  ASSERT_FALSE(metalClear->isEnabled());
  const int ligands = p.query.ligands.count();
  dialogs.answerYes(20);  // a refusal must not rest on a No to some question

  int yieldsSeen = 0;
  dialogs.onYield = [&] {
    if (++yieldsSeen != 2) return;
    EXPECT_TRUE(p.query.busy);
    for (const char* name : {"DoExtractProfile", "DoClearSpecification", "DoCancelProfile", "LigSpecClr", "LigListSel",
                             "LigListSelAll", "LigListInvert"}) {
      auto* b = child<QPushButton>(name);
      ASSERT_NE(b, nullptr) << name;
      EXPECT_FALSE(b->isEnabled()) << name;
      b->click();
    }
    EXPECT_FALSE(w.menuBar()->isEnabled());
    EXPECT_FALSE(child<QToolButton>("Brows")->isEnabled());
    EXPECT_FALSE(w.pages()->tabBar()->isEnabled());
    for (const char* name : {"New1", "LigSpecClr1", "ExpSpecClr1", "DoExtractProfile1"})
      child<QAction>(name)->trigger();
    w.DoExtractProfileClick();
    w.DoClearSpecificationClick();
    w.DoCancelProfileClick();
    w.listButtonClick(ListKind::Ligand, talvex::spec::ListOperation::ClearSpecification);
    EXPECT_EQ(talvex::match::matchSpecifications(p.query, dialogs), talvex::match::MatchResult::Busy);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(p.query.ligands.count(), ligands);
    auto* stop = child<QPushButton>("PQuit_Btn");
    EXPECT_TRUE(stop->isVisible() && stop->isEnabled());
    stop->click();
  };
  child<QPushButton>("DoExtractProfile")->click();
  dialogs.onYield = nullptr;

  EXPECT_GE(yieldsSeen, 2);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_FALSE(p.query.busy);
  EXPECT_EQ(p.query.ligands.count(), ligands);
  EXPECT_GT(p.query.experiments.count(), 0);  // the partial list is kept
  EXPECT_LT(yieldsSeen, 10);                  // Stop ended the match
  // Everything is given back as it was.
  EXPECT_TRUE(w.menuBar()->isEnabled());
  EXPECT_TRUE(child<QPushButton>("DoExtractProfile")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("LigSpecClr")->isEnabled());
  EXPECT_FALSE(metalClear->isEnabled());
  EXPECT_FALSE(child<QWidget>("PQuit_Btn")->isVisible());
}

// The details page: a method chosen by double-click, an approximate
// temperature rearranged on the page, the specification derived when the page
// is left, and the clear button resetting both.
TEST_F(MainWindow, DetailsPageIsDerivedWhenLeftAndCleared) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::Details);
  ExpDetPage* d = w.detailsPage();
  EXPECT_FALSE(child<QPushButton>("Clear_ExpDet")->isEnabled());
  auto* methods = child<QListWidget>("MtdListBox");
  d->MtdListBoxDblClick(methods->item(1));
  EXPECT_EQ(child<QLabel>("MtdMsg")->text(), QStringLiteral("Glass Electrode"));
  child<QLineEdit>("enter_lo_temp")->setText(QStringLiteral("20"));
  child<QLineEdit>("enter_hi_temp")->setText(QStringLiteral("30"));
  child<QAbstractButton>("Temperature_Range_2")->click();  // Approx Temp
  EXPECT_EQ(child<QLineEdit>("enter_lo_temp")->text(), QStringLiteral("25"));
  EXPECT_EQ(child<QLineEdit>("enter_hi_temp")->text(), QStringLiteral("5"));
  EXPECT_EQ(child<QLabel>("hi_temp_msg")->text(), QStringLiteral("+/-"));
  EXPECT_TRUE(child<QPushButton>("Clear_ExpDet")->isEnabled());

  // A constant range without a name: K1 is chosen and the user told.
  child<QAbstractButton>("Constant_Range_1")->click();
  EXPECT_EQ(dialogs.shown.back(), talvex::spec::kNoConstantNameText);
  EXPECT_TRUE(child<QAbstractButton>("Constant_Name_1")->isChecked());

  w.showPage(MainPage::ExperimentList);
  EXPECT_FALSE(p.query.details.empty);
  EXPECT_EQ(p.query.details.method, "A");
  EXPECT_EQ(p.query.details.tempLow, 20);
  EXPECT_EQ(p.query.details.tempHigh, 30);
  EXPECT_EQ(p.query.details.constantName, "K1");
  EXPECT_TRUE(child<QPlainTextEdit>("PrfMemo")->toPlainText().contains(
      QStringLiteral("Experimental details : Mtd=gl (A) // 20<=Tmp<=30")))
      << child<QPlainTextEdit>("PrfMemo")->toPlainText().toStdString();

  w.showPage(MainPage::Details);
  child<QPushButton>("Clear_ExpDet")->click();
  EXPECT_TRUE(p.query.details.empty);
  EXPECT_EQ(child<QLabel>("MtdMsg")->text(), QString());
  EXPECT_EQ(child<QLineEdit>("enter_lo_temp")->text(), QString());
  EXPECT_FALSE(child<QPushButton>("Clear_ExpDet")->isEnabled());
}

// The metal page typed into and searched: names matched at the start of the
// formula, a group ticked, the clear button following the name box, then a
// match over the metals found.
// "Record Own Metal Group" keeps the listed metals' codes in the settings
// file; a later program ticks the group and gets the same metals.
TEST_F(MainWindow, OwnMetalGroupIsKeptInTheSettings) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->showPage(MainPage::Metals);
  child<QCheckBox>("MetGrpHD")->click();
  ASSERT_EQ(p.query.metals.count(), 2);
  child<QPushButton>("DoOwnMetGrp")->click();
  ASSERT_FALSE(p.state.OwnMetalGroup.empty());
  std::ifstream in(start / "norwell.ini");
  const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("Metals=/" + p.state.OwnMetalGroup + "/"), std::string::npos) << settings;

  TalvexProgram& again = open(Edition::Full);
  again.mainWindow()->showPage(MainPage::Metals);
  child<QCheckBox>("MetGrpOwn")->click();
  EXPECT_TRUE(again.query.metals.contains(0) && again.query.metals.contains(1));
  EXPECT_EQ(again.query.metals.count(), 2);
}

TEST_F(MainWindow, MetalPageSearchesAndTicksGroups) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::Metals);
  auto* name = child<QLineEdit>("sMetName");
  EXPECT_FALSE(child<QPushButton>("MetSpecClr")->isEnabled());
  QTest::keyClicks(name, QStringLiteral("cu#"));  // "#" is not accepted
  EXPECT_EQ(name->text(), QStringLiteral("cu"));
  EXPECT_TRUE(child<QPushButton>("MetSpecClr")->isEnabled());
  child<QPushButton>("MetDoNew")->click();
  auto* list = child<QListWidget>("MetList");
  ASSERT_GT(list->count(), 0);
  for (int i = 0; i < list->count(); ++i) EXPECT_TRUE(list->item(i)->text().startsWith(QStringLiteral("Cu"))) << i;
  EXPECT_TRUE(child<QPlainTextEdit>("MetTotal")->toPlainText().contains(QStringLiteral(" name : cu")))
      << child<QPlainTextEdit>("MetTotal")->toPlainText().toStdString();
  const int copper = list->count();

  child<QCheckBox>("MetGrpHD")->click();
  EXPECT_EQ(list->count(), copper + 2);
  EXPECT_TRUE(p.query.metals.contains(0) && p.query.metals.contains(1));
  EXPECT_TRUE(dialogs.unexpected.empty());

  w.showPage(MainPage::ExperimentList);
  child<QPushButton>("DoExtractProfile")->click();
  EXPECT_GT(p.query.experiments.count(), 0);

  // Clearing asks, then empties the name box and unticks the groups.
  w.showPage(MainPage::Metals);
  dialogs.answerYes();
  child<QPushButton>("MetSpecClr")->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(name->text(), QString());
  EXPECT_FALSE(child<QCheckBox>("MetGrpHD")->isChecked());
}

TEST_F(MainWindow, ListBoxesMirrorTheListsAndTheirOperations) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->pages()->setCurrentIndex(0);
  for (int r : {5, 2, 9}) talvex::spec::addLigandRecord(p.query, p.database, r, dialogs);
  p.mainWindow()->refreshAll();
  auto* box = child<QListWidget>("LigList");
  ASSERT_EQ(box->count(), 3);
  EXPECT_TRUE(child<QPushButton>("LigListSel")->isEnabled());
  EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
  box->item(1)->setSelected(true);  // record 5
  EXPECT_TRUE(p.query.ligands.highlighted(2));
  child<QPushButton>("LigListSel")->click();
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(p.query.ligands.entry(1), 5);
  EXPECT_EQ(child<QPlainTextEdit>("LigTotal")->toPlainText(), QStringLiteral("List contains 1 selected ligand"));
  // Clearing asks, and No keeps the list.
  dialogs.answerNo();
  child<QPushButton>("LigSpecClr")->click();
  EXPECT_EQ(box->count(), 1);
  dialogs.answerYes();
  child<QPushButton>("LigSpecClr")->click();
  EXPECT_EQ(box->count(), 0);
  EXPECT_FALSE(child<QPushButton>("LigListSel")->isEnabled());
  // A press on the empty list says there is nothing to show.
  QTest::mouseClick(box->viewport(), Qt::RightButton);
  EXPECT_EQ(dialogs.shown.back(), "No ligands for which to show details");
}

TEST_F(MainWindow, HintSwitchHidesAndRestoresTheHelpMemos) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->pages()->setCurrentIndex(1);
  p.mainWindow()->see_hintsClick();
  for (const char* memo : TTalvexFm1::kHelpMemos) EXPECT_TRUE(child<QWidget>(memo)->isHidden()) << memo;
  EXPECT_EQ(child<QAction>("SuppressHints1")->text(), QStringLiteral("&See Hints"));
  p.mainWindow()->see_hintsClick();
  for (const char* memo : TTalvexFm1::kHelpMemos) EXPECT_FALSE(child<QWidget>(memo)->isHidden()) << memo;
  EXPECT_EQ(p.mainWindow()->pages()->currentIndex(), 1);
}

// The details page shows whole in the main window at its first size: no
// scroll bar, every control inside the view, and each list with room for
// several whole entries. At the screen's own dots per inch here; at 120 by
// the test after it, which runs this test program again with QT_FONT_DPI=120.
// The page's lists take what the page leaves them and scroll.
TEST_F(MainWindow, DetailsPageFitsTheWindowsFirstSize) {
  for (const Edition e : {Edition::Full, Edition::Mini}) {
    SCOPED_TRACE(e == Edition::Full ? "full edition" : "mini edition");
    TalvexProgram& p = open(e);
    TTalvexFm1& w = *p.mainWindow();
    const QSize first = w.size();
    w.show();
    w.showPage(MainPage::Details);
    QApplication::processEvents();
    ASSERT_EQ(w.size(), first);
    auto* scroll = child<QScrollArea>("ExpDetScroll");
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "page " << scroll->widget()->minimumSizeHint().height()
                                                           << " high in a view of " << scroll->viewport()->height();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    const QRect view = scroll->viewport()->rect();
    for (const char* name : {"ExpDetText", "ExpTabsMemo", "TalvexMdmListBox", "enter_conc", "enter_lo_temp",
                             "Constant_Name_3", "Constant_Range_4", "enter_lo_const", "enter_com", "Clear_ExpDet"}) {
      auto* c = child<QWidget>(name);
      ASSERT_TRUE(c) << name;
      const QRect r(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
      EXPECT_TRUE(view.contains(r)) << name << " at y " << r.y() << ".." << r.bottom() << " in " << view.height();
    }
    if (e == Edition::Full)
      for (const char* name : {"MtdListBox", "flg4_chk", "iup_ten_chk", "CalibrationButtons_4"}) {
        auto* c = child<QWidget>(name);
        ASSERT_TRUE(c) << name;
        const QRect r(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(view.contains(r)) << name << " at y " << r.y() << ".." << r.bottom() << " in " << view.height();
      }
    for (const char* name : {"MtdListBox", "TalvexMdmListBox"}) {
      auto* list = child<QListWidget>(name);
      if (!list->isVisibleTo(&w)) continue;
      EXPECT_GE(list->viewport()->height(), 5 * list->sizeHintForRow(0)) << name;
    }
    w.hide();
    program.reset();
  }
}

// Run by DetailsPageFitsAt120Dpi with QT_FONT_DPI=120.
TEST_F(MainWindow, DetailsPageFitsTheWindowsFirstSizeAt120Dpi) {
  if (!qEnvironmentVariableIsSet("ORVALE_DETAILS_AT_120_DPI")) GTEST_SKIP() << "run by DetailsPageFitsAt120Dpi";
  ASSERT_DOUBLE_EQ(platform::screenFactor(), 1.25);
  // The window is 1.25 times its size at 96 dots per inch.
  TalvexProgram& p = open(Edition::Full);
  EXPECT_EQ(p.mainWindow()->height(), 525);
  program.reset();
}

TEST_F(MainWindow, DetailsPageFitsAt120Dpi) {
  // Fonts at 120 dots per inch and Qt's own scaling off: the program's screen
  // factor (1.25) sizes the window, as on a desktop set to 120 dots per inch.
  const auto run = platform::testing::runTestsAgain(
      "MainWindow.DetailsPageFitsTheWindowsFirstSize:MainWindow.DetailsPageFitsTheWindowsFirstSizeAt120Dpi",
      {{"QT_FONT_DPI", "120"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"ORVALE_DETAILS_AT_120_DPI", "1"}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 2 tests")) << run.output.toStdString();
  EXPECT_FALSE(run.output.contains("SKIPPED")) << run.output.toStdString();
}

TEST_F(MainWindow, EditionsAndWidth) {
  TalvexProgram& p = open(Edition::Mini);
  EXPECT_EQ(p.mainWindow()->windowTitle(), QStringLiteral("Main Window  :  Talvex"));
  EXPECT_FALSE(p.mainWindow()->pages()->isTabVisible(2));
  EXPECT_FALSE(child<QAction>("CompareMets1")->isVisible());
  EXPECT_FALSE(child<QAction>("Protonate1")->isVisible());
  p.mainWindow()->resize(400, 420);
  EXPECT_GE(p.mainWindow()->width(), 635);
  // Matching with nothing specified is refused by the command table.
  EXPECT_FALSE(child<QPushButton>("DoExtractProfile")->isEnabled());
}

TEST_F(MainWindow, ClosingAsksAboutTheListOrTheSpecifications) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->pages()->setCurrentIndex(0);
  talvex::spec::addLigandRecord(p.query, p.database, 1, dialogs);
  p.mainWindow()->pages()->setCurrentIndex(5);
  dialogs.answerNo();
  p.mainWindow()->close();
  EXPECT_EQ(dialogs.asked.back(), "Do you really want to quit these specifications ? Confirm by clicking Yes now ...");
  EXPECT_FALSE(p.ended());
  EXPECT_TRUE(p.mainWindow()->isVisible());

  child<QPushButton>("DoExtractProfile")->click();
  ASSERT_GT(p.query.experiments.count(), 0);
  dialogs.answerYes();
  p.mainWindow()->close();
  EXPECT_EQ(dialogs.asked.back(), "Do you really want to quit this experiment list ? Confirm by clicking Yes now ...");
  EXPECT_TRUE(p.ended());
}

// The close button pressed again while the question of a close is open: Qt
// grants the second request (the window is closing already) and takes the
// native window away. Answered No, each window is still there to work in.
class ClosedAgainWhileAsking : public platform::ScriptedDialogs {
 public:
  QWidget* window = nullptr;
  bool confirm(std::string_view text) override {
    if (window && window->windowHandle()) {
      QCloseEvent again;
      QCoreApplication::sendEvent(window->windowHandle(), &again);
    }
    return ScriptedDialogs::confirm(text);
  }
};

TEST_F(MainWindow, AClosingRequestWhileTheQuestionIsOpenLeavesTheWindowThere) {
  ClosedAgainWhileAsking closing;
  TalvexProgram& p = open(Edition::Full, &closing);
  p.mainWindow()->pages()->setCurrentIndex(0);
  ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, 1, closing));
  p.mainWindow()->pages()->setCurrentIndex(5);
  for (QWidget* window : {static_cast<QWidget*>(p.mainWindow()), static_cast<QWidget*>(p.titlePage())}) {
    window->show();
    closing.window = window;
    closing.answerNo();
    window->close();
    EXPECT_FALSE(p.ended());
    EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_NE(window->windowHandle()->handle(), nullptr) << window->objectName().toStdString();
  }
  closing.window = nullptr;
  EXPECT_TRUE(closing.unexpected.empty());
}

// Every command of the main window has a control, and a command's menu items
// and buttons are enabled together (one table creates, connects and enables them).
TEST_F(MainWindow, EveryCommandHasAControlAndItsControlsAgree) {
  TalvexProgram& p = open(Edition::Full);
  MainCommands& commands = p.mainWindow()->commands();
  for (int i = 0; i < static_cast<int>(MainCommand::Count); ++i) {
    const auto command = static_cast<MainCommand>(i);
    EXPECT_TRUE(commands.item(command) || commands.button(command)) << "command " << i;
  }
  const std::pair<const char*, const char*> pairs[] = {{"Save1", "savelist"},
                                                       {"DoLoadProfile1", "loadlist"},
                                                       {"SaveData1", "savedata"},
                                                       {"ClipData1", "clipdata"},
                                                       {"PrintData1", "printdata"},
                                                       {"DoCancelProfile1", "newlist"},
                                                       {"DoExtractProfile1", "DoExtractProfile"},
                                                       {"DoClearSpecification1", "DoClearSpecification"},
                                                       {"Protonate1", "DoProtProfile"},
                                                       {"LigSpecClr1", "LigSpecClr"},
                                                       {"ExpSpecClr1", "Clear_ExpDet"}};
  const auto agree = [&](const char* when) {
    for (const auto& [item, button] : pairs)
      EXPECT_EQ(child<QAction>(item)->isEnabled(), child<QWidget>(button)->isEnabled()) << item << ' ' << when;
  };
  agree("before a match");
  EXPECT_FALSE(child<QAction>("Save1")->isEnabled());
  p.mainWindow()->pages()->setCurrentIndex(0);
  ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, 1, dialogs));
  p.mainWindow()->pages()->setCurrentIndex(1);
  ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, 0));
  p.mainWindow()->pages()->setCurrentIndex(5);
  child<QAction>("DoExtractProfile1")->trigger();
  ASSERT_GT(p.query.experiments.count(), 0);
  agree("after a match");
  EXPECT_TRUE(child<QAction>("Save1")->isEnabled());
  EXPECT_TRUE(child<QWidget>("savelist")->isEnabled());
}

// Text pasted into a search box enables its "Search" and menu item as typing
// does, and "&Search Metal File" runs the metal search.
TEST_F(MainWindow, PastingEnablesSearchAndTheMetalMenuItemSearches) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  const struct {
    MainPage page;
    const char* box;
    const char* button;
    const char* item;
    const char* text;
  } boxes[] = {{MainPage::Ligands, "sName", "LigDoNew", "LigDoNew1", "gly"},
               {MainPage::Metals, "sMetName", "MetDoNew", "MetDoNew1", "cu"},
               {MainPage::References, "sJournl", "RefDoNew", "RefDoNew1", "J. Am."}};
  for (const auto& b : boxes) {
    w.showPage(b.page);
    EXPECT_FALSE(child<QPushButton>(b.button)->isEnabled()) << b.box;
    EXPECT_FALSE(child<QAction>(b.item)->isEnabled()) << b.box;
    QApplication::clipboard()->setText(QString::fromLatin1(b.text));
    child<QLineEdit>(b.box)->paste();
    EXPECT_EQ(child<QLineEdit>(b.box)->text(), QString::fromLatin1(b.text));
    EXPECT_TRUE(child<QPushButton>(b.button)->isEnabled()) << b.box;
    EXPECT_TRUE(child<QAction>(b.item)->isEnabled()) << b.box;
  }
  w.showPage(MainPage::Metals);
  child<QAction>("MetDoNew1")->trigger();
  auto* list = child<QListWidget>("MetList");
  ASSERT_GT(list->count(), 0);
  for (int i = 0; i < list->count(); ++i) EXPECT_TRUE(list->item(i)->text().startsWith(QStringLiteral("Cu"))) << i;
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// After "Cancel List / All Specifications" (and File › New) every page shows
// what is in force: no name in the metal box, no "Any Metal Ion", empty
// reference boxes and year range, and a details page with nothing chosen.
TEST_F(MainWindow, ClearingAllSpecificationsEmptiesEveryPage) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  for (const char* command : {"DoClearSpecification1", "New1"}) {
    SCOPED_TRACE(command);
    w.showPage(MainPage::Metals);
    dialogs.answerYes();
    child<QCheckBox>("MetGrpAnyMet")->click();
    ASSERT_TRUE(p.query.AnyMetalIon);
    QTest::keyClicks(child<QLineEdit>("sMetName"), QStringLiteral("cu"));
    w.showPage(MainPage::References);
    QTest::keyClicks(child<QLineEdit>("sJournl"), QStringLiteral("J. Am."));
    QTest::keyClicks(child<QLineEdit>("sAuthor"), QStringLiteral("Smith"));
    child<QLineEdit>("sYearRng")->setFocus();
    QTest::keyClicks(child<QLineEdit>("sYearRng"), QStringLiteral("1950-1960"));
    child<QLineEdit>("sJournl")->setFocus();
    w.showPage(MainPage::Details);
    QTest::keyClicks(child<QLineEdit>("enter_com"), QStringLiteral("dioxane"));
    QTest::keyClicks(child<QLineEdit>("enter_conc"), QStringLiteral("0.1"));
    w.showPage(MainPage::ExperimentList);

    dialogs.answerYes();
    child<QAction>(command)->trigger();
    EXPECT_FALSE(p.query.AnyMetalIon);
    EXPECT_FALSE(p.query.yearRange.active);
    EXPECT_FALSE(child<QCheckBox>("MetGrpAnyMet")->isChecked());
    for (const char* box : {"sMetName", "sJournl", "sAuthor", "sShRef", "sYearRng", "enter_com", "enter_conc"})
      EXPECT_TRUE(child<QLineEdit>(box)->text().isEmpty())
          << box << ": " << child<QLineEdit>(box)->text().toStdString();
    EXPECT_FALSE(child<QPushButton>("MetSpecClr")->isEnabled());
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// The progress texts a search sets are seen in the summary memo while it runs.
TEST_F(MainWindow, ProgressTextsAreSeenWhileASearchRuns) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  const struct {
    MainPage page;
    const char* box;
    const char* text;
    const char* method;
    const char* button;
    const char* memo;
    const char* progress;
  } searches[] = {
      {MainPage::Ligands, "sName", "gly", "MatchMethodAny", "LigDoNew", "LigTotal",
       "Ligand specification is being matched"},
      {MainPage::Metals, "sMetName", "cu", nullptr, "MetDoNew", "MetTotal", "Searching for metals"},
  };
  for (const auto& s : searches) {
    SCOPED_TRACE(s.box);
    std::vector<QString> seen;
    dialogs.onYield = [&] {
      QCoreApplication::processEvents();
      seen.push_back(child<QPlainTextEdit>(s.memo)->toPlainText());
    };
    w.showPage(s.page);
    QTest::keyClicks(child<QLineEdit>(s.box), QString::fromLatin1(s.text));
    if (s.method) child<QRadioButton>(s.method)->click();
    child<QPushButton>(s.button)->click();
    dialogs.onYield = nullptr;
    ASSERT_FALSE(seen.empty()) << "the search yields to the window";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& t) {
      return t.startsWith(QString::fromLatin1(s.progress));
    })) << seen.front().toStdString();
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Help opened from a modal window is used beside it while that window stays open: its page scrolls with the
// mouse and it is never blocked (the window system drops a blocked window's wheel and close button), while the
// main window stays blocked.
TEST_F(MainWindow, HelpFromAModalWindowScrollsAndClosesBesideIt) {
  TalvexProgram& p = open(Edition::Full);
  const std::filesystem::path file = start / "Help.html";
  {
    std::ofstream html(file);
    html << "<html><body>";
    for (int i = 0; i < 400; ++i) html << "<p>Help line " << i << "</p>";
    html << "</body></html>";
  }
  p.state.HelpFile = file.string();
  platform::HelpWindow& help = platform::HelpWindow::instance();
  struct BlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::WindowBlocked) blocked = true;
      if (e->type() == QEvent::WindowUnblocked) blocked = false;
      return false;
    }
  } watch;
  help.installEventFilter(&watch);

  const struct {
    const char* window;
    std::function<QWidget*()> open;
    const char* helpButton;
  } cases[] = {
      {"Compare Constants",
       [&]() -> QWidget* {
         p.compareMetsWindow()->open();
         return p.compareMetsWindow();
       },
       "BitBtnHelp"},
      {"Specify Class/Structure",
       [&]() -> QWidget* {
         TSrch_Struc* w = p.classStructureWindow();
         w->openWindow(p.mainWindow()->ligandsPanel()->page());
         w->show();
         return w;
       },
       "StrucHelpBitBtn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    QWidget* modal = c.open();
    ASSERT_EQ(QApplication::activeModalWidget(), modal);
    clickThroughWindow(modal->findChild<QPushButton*>(QString::fromLatin1(c.helpButton)));
    ASSERT_TRUE(help.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(watch.blocked);
    QScrollBar* bar = help.browser()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int top = bar->value();
    clickThroughWindow(bar, QPoint(bar->width() / 2, bar->height() * 3 / 4));
    EXPECT_GT(bar->value(), top);
    // The modal window is still the only other window that acts.
    QTabBar* tabs = p.mainWindow()->pages()->tabBar();
    const int page = p.mainWindow()->pages()->currentIndex();
    const int other = page == static_cast<int>(MainPage::Metals) ? static_cast<int>(MainPage::References)
                                                                 : static_cast<int>(MainPage::Metals);
    clickThroughWindow(tabs, tabs->tabRect(other).center());
    EXPECT_EQ(p.mainWindow()->pages()->currentIndex(), page);
    help.close();
    modal->close();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  help.removeEventFilter(&watch);
  EXPECT_TRUE(dialogs.unexpected.empty());
}
