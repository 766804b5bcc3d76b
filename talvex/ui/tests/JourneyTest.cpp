// A chemist's session in one program run, page to page and window to window,
// checking what the user sees at each step: the README's quick start (a
// ligand and a metal found by name, matched, shown, stepped through and handed
// to the speciation program), then the displays closed and brought back, and
// the list saved, everything cleared, reloaded and matched again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"

namespace {

namespace fs = std::filesystem;

class Journey : public MainWindow {
 protected:
  QString memo(const char* name) { return child<QPlainTextEdit>(name)->toPlainText(); }
};

TEST_F(Journey, QuickStartThenDisplaysBackThenSaveClearReload) {
  for (const Edition edition : {Edition::Full, Edition::Mini}) {
    SCOPED_TRACE(edition == Edition::Full ? "full edition" : "mini edition");
    TalvexProgram& p = open(edition);
    TTalvexFm1& w = *p.mainWindow();
    p.equivaneDir = QString::fromStdString(fakeSpeciationProgram().string());
    p.handoffFile = QString::fromStdString((start / "block.txt").string());
    fs::remove(start / "received.txt");

    // Specify Ligands: "Gly", Exact, Search.
    w.showPage(MainPage::Ligands);
    QTest::keyClicks(child<QLineEdit>("sName"), QStringLiteral("Gly"));
    child<QRadioButton>("MatchMethodExact")->click();
    ASSERT_TRUE(child<QPushButton>("LigDoNew")->isEnabled());
    child<QPushButton>("LigDoNew")->click();
    ASSERT_EQ(p.query.ligands.count(), 1);
    EXPECT_EQ(child<QListWidget>("LigList")->count(), 1);
    // The name box keeps names in lower case.
    EXPECT_EQ(child<QLineEdit>("sName")->text(), QStringLiteral("gly"));
    EXPECT_TRUE(memo("LigTotal").contains(QStringLiteral("name : gly"))) << memo("LigTotal").toStdString();

    // Specify Metals: "Cu", Search.
    w.showPage(MainPage::Metals);
    QTest::keyClicks(child<QLineEdit>("sMetName"), QStringLiteral("Cu"));
    child<QPushButton>("MetDoNew")->click();
    ASSERT_GT(p.query.metals.count(), 0);
    auto* metals = child<QListWidget>("MetList");
    for (int i = 0; i < metals->count(); ++i) EXPECT_TRUE(metals->item(i)->text().startsWith(QStringLiteral("Cu")));

    // Experiment List: Match Specifications; both displays open on the list.
    w.showPage(MainPage::ExperimentList);
    child<QPushButton>("DoExtractProfile")->click();
    const int length = p.query.experiments.count();
    ASSERT_GT(length, 1);
    EXPECT_TRUE(memo("PrfMemo").startsWith(QStringLiteral("Experiment list contains %1 experiments").arg(length)))
        << memo("PrfMemo").toStdString();
    TPrf_FullDisp* full = p.existingFullDisplay();
    TCondDisplay* cond = p.existingCondDisplay();
    ASSERT_TRUE(full && cond);
    EXPECT_TRUE(full->isVisible() && cond->isVisible());
    EXPECT_EQ(full->findChild<QLabel*>(QStringLiteral("PrfNumTxt"))->text(),
              QStringLiteral("  No. 1 of %1 in list ").arg(length));

    // Step on and hand the experiment to the speciation program.
    full->NextBtnClick();
    EXPECT_EQ(full->position(), 2);
    EXPECT_TRUE(full->shownExperiment().MFORM.rfind("Cu", 0) == 0) << full->shownExperiment().MFORM;
    full->findChild<QPushButton*>(QStringLiteral("DoSpeciation"))->click();
    ASSERT_TRUE(waitForFile(start / "received.txt"));
    const QStringList block = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_GT(block.size(), 3);
    EXPECT_TRUE(block[2].trimmed().startsWith(QStringLiteral("Cu"))) << block[2].toStdString();

    // Both displays closed, then back from the tool bar and the menu.
    full->close();
    cond->close();
    child<QToolButton>("FullDisplay")->click();
    child<QAction>("CondDisplay1")->trigger();
    EXPECT_TRUE(full->isVisible() && cond->isVisible());
    EXPECT_EQ(full->position(), 2);

    // Saved, everything cleared, reloaded and matched again.
    const auto list = p.query.experiments.entries;
    const fs::path file = start / (edition == Edition::Full ? "full.lst" : "mini.lst");
    w.fileAnswer = [file](const TTalvexFm1::FileQuestion&) { return QString::fromStdString(file.string()); };
    child<QAction>("DoSaveProfile1")->trigger();
    ASSERT_TRUE(fs::exists(file));
    dialogs.answerYes();
    child<QAction>("DoClearSpecification1")->trigger();
    EXPECT_TRUE(p.query.experiments.empty());
    EXPECT_EQ(child<QListWidget>("LigList")->count(), 0);
    EXPECT_EQ(child<QListWidget>("MetList")->count(), 0);
    for (const char* box : {"sName", "sMetName"}) EXPECT_TRUE(child<QLineEdit>(box)->text().isEmpty()) << box;
    EXPECT_FALSE(full->isVisible() || cond->isVisible());

    child<QAction>("DoLoadProfile1")->trigger();
    EXPECT_EQ(p.query.experiments.entries, list);
    EXPECT_EQ(child<QListWidget>("LigList")->count(), 1);
    EXPECT_EQ(child<QListWidget>("MetList")->count(), metals->count());
    EXPECT_EQ(child<QLineEdit>("sName")->text(), QStringLiteral("gly"));
    EXPECT_EQ(child<QLineEdit>("sMetName")->text(), QStringLiteral("Cu"));
    EXPECT_TRUE(full->isVisible() && cond->isVisible());
    dialogs.answerYes();  // matching again replaces the reloaded list
    child<QPushButton>("DoExtractProfile")->click();
    EXPECT_EQ(p.query.experiments.entries, list);
    EXPECT_TRUE(dialogs.unexpected.empty());
    program.reset();
  }
}

}  // namespace
