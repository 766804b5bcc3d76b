// "Compare Constants for Chosen Metals": opened from the metal menu after its
// questions, Go waiting for two metals, a HIGHER run handing its lists to the
// main window and its text to the clipboard, the same metal twice, and
// Cancel before and during a run.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "MainWindowFixture.h"
#include "calc/Compare_Mets.h"
#include "pages/TalvexExpDet.h"
#include "talvex/spec/Specifications.h"

namespace {

namespace calc = talvex::calc;

constexpr int kGly = 1, kAha = 42;
constexpr int kNi = 18, kCu = 20;

class CompareMetsWindow : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    open(Edition::Full);
  }
  QAction* menuItem() { return child<QAction>("CompareMets1"); }
  TCompareMets* window() { return program->compareMetsWindow(); }
  template <class T>
  T* in(const char* name) {
    T* w = window()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  void pick(const char* list, int row) {
    auto* l = in<QListWidget>(list);
    QListWidgetItem* item = l->item(row);
    ASSERT_TRUE(item);
    l->scrollToItem(item);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
  }
  void listLigands(std::initializer_list<int> records) {
    for (int r : records) ASSERT_TRUE(talvex::spec::addLigandRecord(program->query, program->database, r, dialogs));
    program->query.updateAllEmpty();
  }
};

TEST_F(CompareMetsWindow, MenuAsksBeforeClearingAndOpensTheWindow) {
  auto& q = program->query;
  ASSERT_TRUE(talvex::spec::addMetalRecord(q, program->database, kCu));
  q.updateAllEmpty();
  ASSERT_TRUE(menuItem()->isEnabled());

  // No: the metal list stays and no window opens.
  dialogs.answerNo();
  menuItem()->trigger();
  EXPECT_EQ(dialogs.asked.back(), calc::kClearAllQuestion);
  EXPECT_EQ(dialogs.shown.back(), calc::kNotWhileSpecificationsText);
  EXPECT_FALSE(q.metals.empty());
  EXPECT_FALSE(window()->isVisible());

  // Yes: everything is cleared and the window opens.
  dialogs.answerYes();
  menuItem()->trigger();
  EXPECT_TRUE(q.metals.empty());
  EXPECT_TRUE(q.AllEmpty);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("Compare Constants for Chosen Metals"));
  EXPECT_TRUE(dialogs.unexpected.empty());

  // With only a ligand list nothing is asked.
  window()->close();
  listLigands({kGly});
  const auto asked = dialogs.asked.size();
  menuItem()->trigger();
  EXPECT_EQ(dialogs.asked.size(), asked);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_EQ(q.ligands.count(), 1);
}

TEST_F(CompareMetsWindow, GoWaitsForTwoMetalsAndTheChoicesShowTheirTexts) {
  window()->open();
  auto* go = in<QPushButton>("BitBtnGo");
  EXPECT_FALSE(go->isEnabled());
  EXPECT_FALSE(in<QPushButton>("BitBtnAbort")->isEnabled());
  EXPECT_TRUE(in<QPushButton>("BitBtnCancel")->isEnabled());
  EXPECT_EQ(in<QListWidget>("MetList1")->count(), program->state.MetalCount);
  EXPECT_EQ(in<QListWidget>("MetList1")->item(kCu)->text(), QStringLiteral("Cu++"));
  // The first output is chosen: the medium group is hidden.
  EXPECT_TRUE(in<QRadioButton>("SelectOutput0")->isChecked());
  EXPECT_FALSE(in<QGroupBox>("SelectMedium")->isVisible());
  EXPECT_EQ(in<QLabel>("StatusText")->text(),
            QStringLiteral("Select output, constant and two names from the metal lists, and click Go"));

  in<QRadioButton>("SelectOutput2")->click();
  EXPECT_TRUE(in<QGroupBox>("SelectMedium")->isVisible());
  EXPECT_EQ(in<QLabel>("OutputLabel")->text(),
            QStringLiteral("Outputs experiment list for ligands with higher stored constant values"));
  in<QRadioButton>("ChooseConstant2")->click();
  EXPECT_EQ(in<QLabel>("ConstantLabel")->text(), QStringLiteral("Selected Constant is B2"));
  in<QRadioButton>("SelectMedium1")->click();
  EXPECT_EQ(in<QLabel>("MediumLabel")->text(), QStringLiteral("Selected Medium is Non-Aqueous"));

  pick("MetList1", kCu);
  EXPECT_FALSE(go->isEnabled());
  pick("MetList2", kNi);
  EXPECT_TRUE(go->isEnabled());
  EXPECT_EQ(window()->choices().metal1, kCu);
  EXPECT_EQ(window()->choices().name2, "Ni++");

  // The choices stay for the next opening, and Go with them.
  window()->close();
  window()->open();
  EXPECT_TRUE(go->isEnabled());
  EXPECT_TRUE(in<QRadioButton>("SelectOutput2")->isChecked());
  EXPECT_EQ(window()->choices().constant, calc::CompareConstant::B2);
}

TEST_F(CompareMetsWindow, HigherRunHandsItsListsToTheMainWindow) {
  // Glycine: Cu++ 8.3 (1947MMa) over Ni++ 5.76 (1966CIa); acetohydroxamic acid 7.9 over 5.3, both 1965SSa.
  listLigands({kGly, kAha});
  window()->open();
  in<QRadioButton>("SelectOutput2")->click();
  in<QRadioButton>("ChooseConstant0")->click();
  in<QRadioButton>("SelectMedium0")->click();
  pick("MetList1", kCu);
  pick("MetList2", kNi);
  dialogs.answerNo();  // the text editor question
  in<QPushButton>("BitBtnGo")->click();

  EXPECT_EQ(window()->lastOutcome(), calc::CompareOutcome::Results);
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(dialogs.asked.back().rfind("Results on Clipboard - click Yes to call the text editor now", 0), 0u);
  EXPECT_TRUE(dialogs.unexpected.empty());
  const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 9);  // five header lines, an empty line, two results, the end
  EXPECT_EQ(lines[2], QStringLiteral("Found 2 lg K1 values for Cu++  >  lg K1 values for Ni++ (aqueous)"));
  EXPECT_EQ(lines[3], QString());
  // The two values in 21 columns, eight blanks or " " + the common reference, a blank, EMPFORM.
  EXPECT_TRUE(lines[6].startsWith(QStringLiteral("     8.3       5.76  ") + QString(9, QLatin1Char(' ')) +
                                  QStringLiteral("C2H5NO2 ")));
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("     7.9       5.3    1965SSa C2H5NO2 ")));

  const auto& q = program->query;
  EXPECT_EQ(q.experiments.entries, (std::vector<std::int32_t>{15, 19, 640, 641}));
  EXPECT_EQ(q.metals.entries(), (std::vector<std::int32_t>{kNi, kCu}));
  EXPECT_EQ(child<QPlainTextEdit>("MetTotal")->toPlainText(),
            QStringLiteral("List contains 2 metals (values of lg K1 for Cu++ > values of lg K1 for Ni++)"));
  EXPECT_FALSE(child<QPlainTextEdit>("LigTotal")->isHidden());
  // The details page shows the medium the run looked at ("ANY Aqueous Solution").
  EXPECT_EQ(program->mainWindow()->detailsPage()->page().mediumEntry, 13);
  EXPECT_EQ(q.details.medium, "a");
  EXPECT_EQ(program->mainWindow()->pages()->currentIndex(), static_cast<int>(MainPage::ExperimentList));
}

TEST_F(CompareMetsWindow, SameMetalTwiceAndCancel) {
  window()->open();
  pick("MetList1", kCu);
  pick("MetList2", kCu);
  in<QPushButton>("BitBtnGo")->click();
  EXPECT_EQ(dialogs.shown.back(), calc::kSameMetalsText);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_TRUE(in<QListWidget>("MetList1")->isVisible());

  // Cancel during the run: nothing is kept and the window closes.
  pick("MetList2", kNi);
  in<QRadioButton>("SelectOutput2")->click();
  dialogs.onYield = [this] {
    if (window()->running() && program->query.ligands.count() >= 1) in<QPushButton>("BitBtnCancel")->click();
  };
  in<QPushButton>("BitBtnGo")->click();
  dialogs.onYield = nullptr;
  EXPECT_EQ(window()->lastOutcome(), calc::CompareOutcome::Cancelled);
  EXPECT_FALSE(window()->isVisible());
  EXPECT_TRUE(program->query.experiments.empty());
  EXPECT_TRUE(program->query.ligands.empty());
  EXPECT_TRUE(program->query.metals.empty());
  EXPECT_FALSE(child<QPlainTextEdit>("LigTotal")->isHidden());

  // Cancel with no run closes the window.
  window()->open();
  in<QPushButton>("BitBtnCancel")->click();
  EXPECT_FALSE(window()->isVisible());
}

}  // namespace

namespace {

// A ratio run leaves the main window's pages saying which comparison filled the lists: the metals page, the
// ligand and reference summaries, and the experiment list's summary with the two metals in list order.
TEST_F(CompareMetsWindow, RatioRunNamesTheComparisonOnThePages) {
  window()->open();
  in<QRadioButton>("SelectOutput0")->click();
  in<QRadioButton>("ChooseConstant0")->click();
  pick("MetList1", kCu);
  pick("MetList2", kNi);
  dialogs.answerNo();  // the text editor question
  in<QPushButton>("BitBtnGo")->click();
  ASSERT_EQ(window()->lastOutcome(), calc::CompareOutcome::Results);
  const auto& q = program->query;
  EXPECT_EQ(q.metals.entries(), (std::vector<std::int32_t>{kNi, kCu}));
  const std::string tail = "(ratios of values of K1 for Cu++ to values of K1 for Ni++)";
  TTalvexFm1& w = *program->mainWindow();
  QTabBar* tabs = w.pages()->tabBar();
  clickThroughWindow(tabs, tabs->tabRect(static_cast<int>(MainPage::Metals)).center());
  ASSERT_EQ(w.pages()->currentIndex(), static_cast<int>(MainPage::Metals));
  EXPECT_EQ(child<QPlainTextEdit>("MetTotal")->toPlainText().toStdString(), "List contains 2 metals " + tail);
  EXPECT_EQ(child<QPlainTextEdit>("LigTotal")->toPlainText().toStdString(),
            "List contains " + std::to_string(q.ligands.count()) + " ligands " + tail);
  EXPECT_EQ(child<QPlainTextEdit>("RefTotal")->toPlainText().toStdString(),
            "List contains " + std::to_string(q.references.count()) + " references " + tail);
  clickThroughWindow(tabs, tabs->tabRect(static_cast<int>(MainPage::ExperimentList)).center());
  const std::string summary = child<QPlainTextEdit>("PrfMemo")->toPlainText().toStdString();
  EXPECT_NE(summary.find(" 2 metals : Ni++, Cu++"), std::string::npos) << summary;
  EXPECT_EQ(child<QPlainTextEdit>("MetTotal")->toPlainText().toStdString(), "List contains 2 metals " + tail);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
