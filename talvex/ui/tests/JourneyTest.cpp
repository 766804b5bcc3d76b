// A chemist's session in one program run, page to page and window to window,
// checking what the user sees at each step: the README's quick start (a
// ligand and a metal found by name, matched, shown, stepped through and handed
// to the speciation program), then the displays closed and brought back, and
// the list saved, everything cleared, reloaded and matched again; a browsed
// ligand added to the list, its constants seen and matched; a class and a
// structure feeding a match; a metal comparison and its outputs; a printed
// selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "MainWindowFixture.h"
#include "calc/Compare_Mets.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "displays/PrintControl.h"
#include "pages/BrowsePage.h"
#include "pages/TalvexLigands.h"
#include "structures/StrSrch.h"
#include "talvex/display/ExperimentRecord.h"

namespace {

namespace fs = std::filesystem;

class Journey : public MainWindow {
 protected:
  QString memo(const char* name) { return child<QPlainTextEdit>(name)->toPlainText(); }
  // Types names into a page's box and clicks its "Search".
  void searchByName(MainPage page, const char* box, const char* names, const char* button) {
    program->mainWindow()->showPage(page);
    child<QLineEdit>(box)->clear();
    QTest::keyClicks(child<QLineEdit>(box), QString::fromLatin1(names));
    child<QPushButton>(button)->click();
  }
  // "Match Specifications" on the experiment list page; the list's length.
  int match() {
    program->mainWindow()->showPage(MainPage::ExperimentList);
    child<QPushButton>("DoExtractProfile")->click();
    return program->query.experiments.count();
  }
  // The ligand records of the experiments in the list.
  std::set<int> listedLigands() {
    std::set<int> ligands;
    talvex::display::ExperimentRecord e;
    for (std::int32_t r : program->query.experiments.entries)
      if (talvex::display::readExperiment(program->database, r, e)) ligands.insert(e.ligandRecord);
    return ligands;
  }
  // Acts inside a window that the next click shows modally.
  static void whenShown(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }
};

constexpr int kGly = 1, kAla = 2;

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

// Browse the ligands, add alanine to the list from the grid's menu, see its constants, close them, and
// match it with copper.
TEST_F(Journey, BrowseAddSeeConstantsReturnAndMatch) {
  for (const Edition edition : {Edition::Full, Edition::Mini}) {
    SCOPED_TRACE(edition == Edition::Full ? "full edition" : "mini edition");
    TalvexProgram& p = open(edition);
    TTalvexFm1& w = *p.mainWindow();
    w.showPage(MainPage::Browse);
    BrowsePage& browse = *w.browsePage();
    QTest::mouseClick(child<QPushButton>("BrwsLig"), Qt::LeftButton);
    // Located by its formula, as the label asks.
    EXPECT_EQ(child<QLabel>("NextTxt")->text(), QStringLiteral("Enter Emp.Fm."));
    auto* locate = child<QLineEdit>("NextN");
    locate->clear();
    QTest::keyClicks(locate, QStringLiteral("C3H7NO2"));
    QTest::keyClick(locate, Qt::Key_Return);
    QTableView* grid = browse.grid();
    const QModelIndex row = grid->currentIndex();
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(grid->model()->index(row.row(), 0).data().toString().trimmed(), QStringLiteral("C3H7NO2"));

    // The grid's menu: "Add ligand to ligand list".
    emit grid->customContextMenuRequested(grid->visualRect(row).center());
    ASSERT_TRUE(browse.popupMenu()->isVisible());
    browse.popupMenu()->findChild<QAction*>(QStringLiteral("BrowsePopupAddToList"))->trigger();
    browse.popupMenu()->hide();
    ASSERT_EQ(p.query.ligands.entries(), std::vector<std::int32_t>{kAla});
    EXPECT_EQ(child<QListWidget>("LigList")->count(), 1);

    // "See constants": the condensed display of alanine's experiments; closing it returns to Browse with
    // the list as it was.
    emit grid->customContextMenuRequested(grid->visualRect(row).center());
    browse.popupMenu()->findChild<QAction*>(QStringLiteral("BrowsePopupMatchSpec"))->trigger();
    browse.popupMenu()->hide();
    TCondDisplay* cond = p.existingCondDisplay();
    ASSERT_TRUE(cond && cond->isVisible());
    EXPECT_EQ(cond->windowTitle(),
              QStringLiteral("Condensed Display of Constants for Browsed Ligand (close window to return to Browse)"));
    EXPECT_EQ(listedLigands(), std::set<int>{kAla});
    cond->close();
    EXPECT_EQ(w.pages()->currentIndex(), static_cast<int>(MainPage::Browse));
    EXPECT_EQ(p.query.ligands.entries(), std::vector<std::int32_t>{kAla});
    EXPECT_TRUE(p.query.experiments.empty());

    // Copper, matched: the full display shows alanine with copper.
    searchByName(MainPage::Metals, "sMetName", "Cu", "MetDoNew");
    ASSERT_GT(match(), 0);
    EXPECT_EQ(listedLigands(), std::set<int>{kAla});
    TPrf_FullDisp* full = p.existingFullDisplay();
    ASSERT_TRUE(full && full->isVisible());
    EXPECT_EQ(full->shownExperiment().ligandRecord, kAla);
    EXPECT_EQ(full->shownExperiment().MFORM.rfind("Cu", 0), 0u);
    EXPECT_TRUE(dialogs.unexpected.empty());
    program.reset();
  }
}

// A class chosen in the class/structure window feeds a match; then a structure from a molfile narrows the
// ligand list on its next search, and the match follows it.
TEST_F(Journey, ClassThenStructureFeedAMatch) {
  for (const Edition edition : {Edition::Full, Edition::Mini}) {
    SCOPED_TRACE(edition == Edition::Full ? "full edition" : "mini edition");
    TalvexProgram& p = open(edition);
    TTalvexFm1& w = *p.mainWindow();
    w.showPage(MainPage::Ligands);
    bool chosen = false;
    whenShown([&] {
      TSrch_Struc* s = p.classStructureWindow();
      s->findChild<QPushButton*>(QStringLiteral("LigClassBtn"))->click();
      auto* list = s->findChild<QListWidget*>(QStringLiteral("LClListBox"));
      const auto found = list->findItems(QStringLiteral("biological amino acids"), Qt::MatchEndsWith);
      if (!found.isEmpty()) {
        const QPoint line = list->visualItemRect(found.front()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
        chosen = true;
      }
      s->findChild<QPushButton*>(QStringLiteral("ssCloseBitBtn"))->click();
      if (s->isVisible()) s->reject();
    });
    child<QPushButton>("LigClListSee")->click();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(child<QLineEdit>("LClStrEdit")->text(), QStringLiteral("biological amino acids"));
    child<QPushButton>("LigDoNew")->click();
    const auto amino = p.query.ligands.entries();
    ASSERT_FALSE(amino.empty());
    for (std::int32_t r : amino) EXPECT_LE(r, 7) << r;  // the demo's amino acids are ligands 1 .. 7

    searchByName(MainPage::Metals, "sMetName", "Cu", "MetDoNew");
    ASSERT_GT(match(), 0);
    for (int l : listedLigands()) EXPECT_LE(l, 7) << l;

    // A molfile of N-C-C(=O): the amino acids with the amine next to the carboxyl carbon's neighbour.
    const fs::path molfile = start / "aminoacid.mol";
    std::ofstream(molfile) << "amine and carbonyl\n  drawn\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    2.5981    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "    3.8971    0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                              "  1  2  1  0\n  2  3  1  0\n  3  4  2  0\nM  END\n";
    TSrch_Struc& s = *p.classStructureWindow();
    s.answers.molfile = [&](const QString&) { return QString::fromStdString(molfile.string()); };
    w.showPage(MainPage::Ligands);
    s.openWindow(w.ligandsPanel()->page());
    s.findChild<QPushButton*>(QStringLiteral("IsisDrawBitBtn"))->click();
    EXPECT_EQ(s.findChild<QLineEdit*>(QStringLiteral("LClStrEdit"))->text(), QStringLiteral("amine and carbonyl"));
    s.findChild<QPushButton*>(QStringLiteral("ssCloseBitBtn"))->click();
    EXPECT_FALSE(child<QWidget>("StructPanelClass")->isHidden());
    dialogs.answerNo(2);  // keep the list, and filter it by the structure
    child<QPushButton>("LigDoNew")->click();
    const auto filtered = p.query.ligands.entries();
    ASSERT_FALSE(filtered.empty());
    EXPECT_LE(filtered.size(), amino.size());
    for (std::int32_t r : filtered) EXPECT_NE(std::find(amino.begin(), amino.end(), r), amino.end()) << r;
    ASSERT_GT(match(), 0);
    for (int l : listedLigands()) EXPECT_NE(std::find(filtered.begin(), filtered.end(), l), filtered.end()) << l;
    EXPECT_TRUE(dialogs.unexpected.empty());
    program.reset();
  }
}

// Glycine and acetohydroxamic acid found by name; "Compare Constants ForTwo Metals": the ratios to the
// clipboard, then the higher constants handed to the main window as a list the displays show.
TEST_F(Journey, MetalComparisonAndItsOutputs) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  searchByName(MainPage::Ligands, "sName", "gly", "LigDoNew");
  ASSERT_EQ(p.query.ligands.entries(), std::vector<std::int32_t>{kGly});
  child<QAction>("CompareMets1")->trigger();  // only a ligand list: nothing to ask
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(p.query.ligands.entries(), std::vector<std::int32_t>{kGly});
  TCompareMets* compare = p.compareMetsWindow();
  ASSERT_TRUE(compare->isVisible());
  const auto in = [compare](const char* name) { return compare->findChild<QWidget*>(QString::fromLatin1(name)); };
  const auto pick = [&](const char* list, const char* metal) {
    auto* l = static_cast<QListWidget*>(in(list));
    const auto found = l->findItems(QString::fromLatin1(metal), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << metal;
    l->scrollToItem(found.front());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.front()).center());
  };
  pick("MetList1", "Cu++");
  pick("MetList2", "Ni++");

  // The first output: the values side by side, on the clipboard.
  static_cast<QRadioButton*>(in("SelectOutput0"))->click();
  static_cast<QRadioButton*>(in("ChooseConstant0"))->click();
  dialogs.answerNo();  // the text editor question
  static_cast<QPushButton*>(in("BitBtnGo"))->click();
  const QString values = QApplication::clipboard()->text();
  EXPECT_TRUE(values.contains(QStringLiteral("Cu++"))) << values.toStdString();
  EXPECT_TRUE(values.contains(QStringLiteral("Ni++"))) << values.toStdString();
  EXPECT_TRUE(values.contains(QStringLiteral("8.3"))) << values.toStdString();

  // The third output: the experiments with the higher constant become the main window's list.
  EXPECT_FALSE(compare->isVisible());
  dialogs.answerYes();  // the run left its choices in force: keep the ligand list, clear the others
  child<QAction>("CompareMets1")->trigger();
  EXPECT_EQ(dialogs.asked.back(), talvex::calc::kKeepLigandsClearOthersQuestion);
  EXPECT_EQ(p.query.ligands.entries(), std::vector<std::int32_t>{kGly});
  ASSERT_TRUE(compare->isVisible());
  static_cast<QRadioButton*>(in("SelectOutput2"))->click();
  static_cast<QRadioButton*>(in("SelectMedium0"))->click();
  dialogs.answerNo();
  static_cast<QPushButton*>(in("BitBtnGo"))->click();
  EXPECT_FALSE(compare->isVisible());
  const int length = p.query.experiments.count();
  ASSERT_GT(length, 0);
  EXPECT_EQ(w.pages()->currentIndex(), static_cast<int>(MainPage::ExperimentList));
  EXPECT_EQ(listedLigands(), std::set<int>{kGly});
  child<QToolButton>("FullDisplay")->click();
  TPrf_FullDisp* full = p.existingFullDisplay();
  ASSERT_TRUE(full && full->isVisible());
  EXPECT_EQ(full->findChild<QLabel*>(QStringLiteral("PrfNumTxt"))->text(),
            QStringLiteral("  No. 1 of %1 in list ").arg(length));
  EXPECT_EQ(full->shownExperiment().ligandRecord, kGly);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// A match printed through the tool bar's print button: a selection of the list, one page per three
// experiments at most, to a PDF file.
TEST_F(Journey, PrintedSelectionToPdf) {
  for (const Edition edition : {Edition::Full, Edition::Mini}) {
    SCOPED_TRACE(edition == Edition::Full ? "full edition" : "mini edition");
    TalvexProgram& p = open(edition);
    const fs::path pdf = start / (edition == Edition::Full ? "full.pdf" : "mini.pdf");
    p.printToFile = QString::fromStdString(pdf.string());
    searchByName(MainPage::Ligands, "sName", "gly", "LigDoNew");
    searchByName(MainPage::Metals, "sMetName", "Cu", "MetDoNew");
    ASSERT_GE(match(), 3);
    bool printed = false;
    whenShown([&] {
      TMyCP_Dlg* control = p.printControl();
      if (!control->isVisible()) return;
      auto* selection = control->findChild<QLineEdit*>(QStringLiteral("ExptFromTo"));
      selection->clear();
      QTest::keyClicks(selection, QStringLiteral("2-3"));
      control->DoCPClick();
      printed = !control->isVisible();
      if (control->isVisible()) control->reject();
    });
    child<QToolButton>("printdata")->click();
    ASSERT_TRUE(printed);
    std::ifstream in(pdf, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(data.rfind("%PDF-", 0), 0u);
    EXPECT_NE(data.find("/Type /Page\n"), std::string::npos);
    EXPECT_TRUE(dialogs.unexpected.empty());
    program.reset();
  }
}

}  // namespace
