// The page "Specify Ligands" in the main window: typing into the boxes, the
// search with its method and messages, the details of a listed ligand, the
// clear, and the mini edition's highlighting.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "structures/LoadMol.h"
#include "talvex/spec/LigandSearch.h"

namespace {

std::string lastShown(const platform::ScriptedDialogs& d) { return d.shown.empty() ? std::string() : d.shown.back(); }

}  // namespace

TEST_F(MainWindow, LigandPageSearchesByFormulaAndShowsDetails) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::Ligands);
  auto* formula = child<QLineEdit>("sEmpFrm");
  auto* search = child<QPushButton>("LigDoNew");
  auto* clear = child<QPushButton>("LigSpecClr");
  EXPECT_FALSE(search->isEnabled());
  EXPECT_FALSE(child<QAction>("LigDoNew1")->isEnabled());
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_FALSE(child<QLabel>("CAS_msg")->isHidden());

  QTest::keyClicks(formula, QStringLiteral("c2h5#NO2 "));  // "#" and the blank are not formula characters
  EXPECT_EQ(formula->text(), QStringLiteral("c2h5NO2"));
  EXPECT_TRUE(search->isEnabled());
  EXPECT_TRUE(child<QAction>("LigDoNew1")->isEnabled());
  EXPECT_TRUE(clear->isEnabled());
  child<QRadioButton>("MatchMethodExact")->click();
  search->click();

  // The box shows the formula as searched (capitals after the digits), the summary names it; no CAS
  // number was given, so the CAS note goes; the details hint appears.
  EXPECT_EQ(formula->text(), QStringLiteral("C2H5NO2"));
  auto* list = child<QListWidget>("LigList");
  ASSERT_GT(list->count(), 0);
  const QString summary = child<QPlainTextEdit>("LigTotal")->toPlainText();
  EXPECT_TRUE(summary.contains(QStringLiteral("empfrm : C2H5NO2"))) << summary.toStdString();
  EXPECT_TRUE(child<QLabel>("CAS_msg")->isHidden());
  EXPECT_FALSE(child<QLabel>("FullDetailsLabel")->isHidden());
  EXPECT_TRUE(child<QRadioButton>("MatchMethodExact")->isChecked());
  EXPECT_TRUE(dialogs.unexpected.empty());

  // With structures shown, a double-click opens the structure viewer on the
  // line's ligand (closed here as the user would).
  const QPoint line = list->visualItemRect(list->item(0)).center();
  if (p.state.ShowStructures) {
    dialogs.shown.clear();
    bool viewerShown = false;
    QTimer::singleShot(0, [&] {
      viewerShown = p.structureViewer()->isVisible();
      p.structureViewer()->close();
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
    EXPECT_TRUE(viewerShown);
    EXPECT_EQ(p.structureViewer()->ligandRecord(), p.query.ligands.entry(1));
    EXPECT_TRUE(dialogs.shown.empty());
  }

  // Without, a right click and a double-click on a line show its ligand's
  // details box and leave its highlight as it was.
  p.state.ShowStructures = false;
  for (const bool doubleClick : {false, true}) {
    dialogs.shown.clear();
    if (doubleClick) {  // the press and release of the first click, then the double-click
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
    } else {
      QTest::mouseClick(list->viewport(), Qt::RightButton, {}, line);
    }
    const std::string details = lastShown(dialogs);
    EXPECT_EQ(details.rfind("Ligand Data :", 0), 0u) << details;
    EXPECT_NE(details.find("Empirical Formula  : C2H5NO2"), std::string::npos) << details;
    EXPECT_FALSE(list->item(0)->isSelected()) << doubleClick;
    EXPECT_FALSE(p.query.ligands.highlighted(1)) << doubleClick;
  }

  w.showPage(MainPage::ExperimentList);
  child<QPushButton>("DoExtractProfile")->click();
  EXPECT_GT(p.query.experiments.count(), 0);

  // Clearing asks; Yes empties the boxes, the method and the list.
  w.showPage(MainPage::Ligands);
  dialogs.answerYes();
  clear->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(formula->text(), QString());
  for (const char* radio : {"MatchMethodExact", "MatchMethodStart", "MatchMethodAny"})
    EXPECT_FALSE(child<QRadioButton>(radio)->isChecked()) << radio;
  EXPECT_TRUE(child<QLabel>("FullDetailsLabel")->isHidden());
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MainWindow, LigandPageMenuSearchWithoutMethodFallsBackToAnywhere) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->showPage(MainPage::Ligands);
  auto* name = child<QLineEdit>("sName");
  QTest::keyClicks(name, QStringLiteral("glycine"));
  child<QAction>("LigDoNew1")->trigger();
  // No method chosen: Exact is set and said so; no name equals or starts with
  // "glycine", so the search ends matching anywhere, and the page shows it.
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.front(), talvex::spec::kNoLigandMethodText);
  EXPECT_TRUE(child<QRadioButton>("MatchMethodAny")->isChecked());
  EXPECT_EQ(name->text(), QStringLiteral("*glycine*"));
  EXPECT_GT(child<QListWidget>("LigList")->count(), 0);
  EXPECT_TRUE(child<QPlainTextEdit>("LigTotal")->toPlainText().contains(QStringLiteral("glycine")));

  // "Cancel List/All Specifications" empties the page as well as the list.
  dialogs.answerYes();
  child<QAction>("DoClearSpecification1")->trigger();
  EXPECT_EQ(p.query.ligands.count(), 0);
  EXPECT_EQ(name->text(), QString());
  EXPECT_FALSE(child<QRadioButton>("MatchMethodAny")->isChecked());
  EXPECT_FALSE(child<QPushButton>("LigSpecClr")->isEnabled());
}

TEST_F(MainWindow, LigandSearchLeavesOnlyAbortLiveAndStopsOnIt) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->showPage(MainPage::Ligands);
  QTest::keyClicks(child<QLineEdit>("sName"), QStringLiteral("a"));
  child<QRadioButton>("MatchMethodAny")->click();
  auto* abort = child<QPushButton>("LQuit_Btn");
  auto* search = child<QPushButton>("LigDoNew");
  EXPECT_TRUE(abort->isHidden());
  bool checked = false;
  dialogs.onYield = [&] {
    if (checked) return;
    checked = true;
    EXPECT_FALSE(abort->isHidden());
    EXPECT_TRUE(abort->isEnabled());
    EXPECT_FALSE(search->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("sName")->isEnabled());
    EXPECT_FALSE(p.mainWindow()->pages()->tabBar()->isEnabled());
    abort->click();
  };
  search->click();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(abort->isHidden());
  EXPECT_TRUE(search->isEnabled());
  EXPECT_TRUE(p.mainWindow()->pages()->tabBar()->isEnabled());
  const int aborted = p.query.ligands.count();

  // The same search run to its end finds more.
  dialogs.onYield = nullptr;
  dialogs.answerYes();  // clear the list first
  search->click();
  EXPECT_GT(p.query.ligands.count(), aborted);
}

TEST_F(MainWindow, LigandBoxesKeysEnterOrderAndPaste) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  w.showPage(MainPage::Ligands);
  auto* formula = child<QLineEdit>("sEmpFrm");
  auto* name = child<QLineEdit>("sName");
  auto* cas = child<QLineEdit>("sCAS");
  EXPECT_EQ(formula->maxLength(), 20);
  EXPECT_EQ(name->maxLength(), 25);
  EXPECT_EQ(cas->maxLength(), 11);

  // Enter walks formula -> name -> CAS -> "Search".
  formula->setFocus();
  QTest::keyClick(formula, Qt::Key_Return);
  EXPECT_EQ(w.focusWidget(), name);
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(w.focusWidget(), cas);
  QTest::keyClick(cas, Qt::Key_Enter);
  EXPECT_EQ(w.focusWidget(), child<QPushButton>("LigDoNew"));

  // Tab still moves on, and Escape empties the box.
  QTest::keyClicks(name, QStringLiteral("(S)-ala"));
  EXPECT_EQ(name->text(), QStringLiteral("(S)-ala"));
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Tab);
  EXPECT_EQ(w.focusWidget(), cas);
  QTest::keyClick(name, Qt::Key_Escape);
  EXPECT_EQ(name->text(), QString());

  // Pasted text keeps only what typing would have kept.
  QTest::keyClicks(cas, QStringLiteral("56-x40"));
  EXPECT_EQ(cas->text(), QStringLiteral("56-40"));
  cas->clear();
  QApplication::clipboard()->setText(QStringLiteral("56 40-6/ab"));
  cas->setFocus();
  QTest::keyClick(cas, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cas->text(), QStringLiteral("5640-6"));
}

TEST_F(MainWindow, MiniLigandSearchSaysSoAndHighlightsCitedLigands) {
  TalvexProgram& p = open(Edition::Mini);
  p.mainWindow()->showPage(MainPage::Ligands);
  QTest::keyClicks(child<QLineEdit>("sEmpFrm"), QStringLiteral("C2"));
  child<QRadioButton>("MatchMethodStart")->click();
  child<QPushButton>("LigDoNew")->click();
  bool said = false;
  for (const std::string& text : dialogs.shown)
    said = said || text.rfind("Not all the ligands in Orvale are cited in Mini-Orvale", 0) == 0;
  EXPECT_TRUE(said);
  auto* list = child<QListWidget>("LigList");
  ASSERT_EQ(list->count(), p.query.ligands.count());
  int highlighted = 0;
  for (int i = 0; i < list->count(); ++i) {
    EXPECT_EQ(list->item(i)->isSelected(), p.query.ligands.highlighted(i + 1)) << i;
    highlighted += list->item(i)->isSelected();
  }
  EXPECT_GT(highlighted, 0);
}

// The CAS note stands on one line beside its box, whole, in the window's own size.
TEST_F(MainWindow, TheCasNoteIsOneLineBesideItsBox) {
  TalvexProgram& p = open(Edition::Full);
  p.mainWindow()->showPage(MainPage::Ligands);
  QApplication::processEvents();
  auto* note = child<QLabel>("CAS_msg");
  auto* box = child<QLineEdit>("sCAS");
  ASSERT_TRUE(note->isVisible());
  const QFontMetrics m = note->fontMetrics();
  EXPECT_GE(note->width(), m.horizontalAdvance(note->text()));
  EXPECT_LT(note->height(), 2 * m.lineSpacing());
  EXPECT_LE(note->height(), box->height());
  EXPECT_GE(note->geometry().left(), box->geometry().right());
}
