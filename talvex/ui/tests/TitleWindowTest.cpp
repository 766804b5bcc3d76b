// The title window driven as a user would: "Use Database", reindexing, the
// menus, with scripted dialogs on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "chemcore/SdfMol.h"
#include "main/Talvex1.h"
#include "platform/ScriptedDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "talvex/demodb/Dataset.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/demodb/WriteDatabase.h"

namespace fs = std::filesystem;
using talvex::db::Edition;

namespace {

const talvex::demodb::Dataset& demo() { return testsupport::demoData(); }

class TitleWindow : public ::testing::Test {
 protected:
  void SetUp() override { start = testsupport::freshTestFolder("orvale-title"); }
  void TearDown() override {
    program.reset();
    fs::remove_all(start);
  }

  void write(Edition e, talvex::demodb::Dataset data, bool xref = true) {
    talvex::demodb::WriteOptions o;
    o.edition = e;
    o.crossReference = xref;
    if (e == Edition::Mini) data = talvex::demodb::miniSubset(data);
    std::string error;
    ASSERT_TRUE(talvex::demodb::writeDatabase(data, dir(e).string(), o, error)) << error;
  }

  fs::path dir(Edition e) const { return start / talvex::db::editionInfo(e).programName; }

  TalvexProgram& launch(Edition e, const fs::path& from = {}) {
    program.reset();
    TalvexProgram::Options o;
    o.edition = e;
    o.startDir = QString::fromStdString((from.empty() ? start : from).string());
    o.helpDir = QStringLiteral("help");
    o.settingsPath = QString::fromStdString((start / "norwell.ini").string());
    o.randomMolecule = false;
    program = std::make_unique<TalvexProgram>(o, dialogs);
    program->titlePage()->show();
    return *program;
  }

  void clickUseDatabase() { program->titlePage()->findChild<QPushButton*>(QStringLiteral("UseDatabaseBtn"))->click(); }

  fs::file_time_type modified(const std::string& file, Edition e = Edition::Full) const {
    return fs::last_write_time(dir(e) / file);
  }

  fs::path start;
  platform::ScriptedDialogs dialogs;
  std::unique_ptr<TalvexProgram> program;
};

}  // namespace

TEST_F(TitleWindow, FreshDatabaseReachesTheMainWindow) {
  write(Edition::Full, demo());
  TalvexProgram& p = launch(Edition::Full);
  EXPECT_EQ(p.titlePage()->windowTitle(), QStringLiteral("Title Window  :  OrvaleQuery"));
  clickUseDatabase();
  EXPECT_TRUE(dialogs.unexpected.empty());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  for (const auto& f : talvex::db::indexFiles(Edition::Full, true))
    EXPECT_TRUE(fs::exists(dir(Edition::Full) / f.file)) << f.file;
  EXPECT_TRUE(p.mainWindow()->isVisible());
  EXPECT_FALSE(p.titlePage()->isVisible());
  EXPECT_EQ(p.mainWindow()->pages()->currentIndex(), 5);
  EXPECT_EQ(p.mainWindow()->windowTitle(), QStringLiteral("Main Window  :  OrvaleQuery"));
  // The progress controls are hidden again.
  EXPECT_FALSE(p.titlePage()->findChild<QProgressBar*>(QStringLiteral("Gauge1"))->isVisible());
  EXPECT_FALSE(p.titlePage()->findChild<QLabel*>(QStringLiteral("Index_msg"))->isVisibleTo(p.titlePage()));
  EXPECT_EQ(p.titlePage()->findChild<QLabel*>(QStringLiteral("Indexing"))->text(), QString());
  EXPECT_TRUE(p.state.PublicationsExist);
  // A second "Use Database" only shows the main window.
  p.mainWindow()->BackBtnClick();
  clickUseDatabase();
  EXPECT_TRUE(p.mainWindow()->isVisible());
}

// Recalling the title window ends first use: the new-user memo of the
// "Experiment List" page stays hidden for the rest of the run.
TEST_F(TitleWindow, RecallingTheTitleWindowEndsFirstUse) {
  write(Edition::Full, demo());
  TalvexProgram& p = launch(Edition::Full);
  clickUseDatabase();
  auto* memo = p.mainWindow()->findChild<QLabel*>(QStringLiteral("first_memo"));
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->isVisibleTo(p.mainWindow()));
  p.mainWindow()->BackBtnClick();
  EXPECT_TRUE(p.titlePage()->isVisible());
  clickUseDatabase();
  EXPECT_FALSE(memo->isVisibleTo(p.mainWindow()));
}

// The rotating picture's molecule: one of the three built-in molecules, read
// as a structure (the first one when the pick is fixed, as here).
TEST_F(TitleWindow, TitleMoleculeIsABuiltInMolecule) {
  TalvexProgram& p = launch(Edition::Full);
  EXPECT_EQ(&p.titlePage()->titleMolecule(), &talvex::session::titleMolecules()[0]);
  EXPECT_EQ(p.titlePage()->titleStructure().CurrentStructure.A, 14);
  EXPECT_EQ(p.titlePage()->titleStructure().CurrentStructure.B, 12);
}

// The molecule turns a degree clockwise at every tick of the title timer, and
// only the paint box is drawn again; hiding the picture stops it.
TEST_F(TitleWindow, TitleMoleculeRotates) {
  TalvexProgram& p = launch(Edition::Full);
  TTitlePage* title = p.titlePage();
  QWidget* box = title->titlePaintBox();
  ASSERT_EQ(box->objectName(), QStringLiteral("TitlePaintBox"));
  // About square and wide enough at the window's own size: in a narrow box the labels covered the bonds.
  EXPECT_GE(box->width(), 230);
  EXPECT_LE(box->height(), box->width() * 5 / 4) << box->width() << " x " << box->height();
  EXPECT_LE(box->mapTo(title, QPoint(box->width(), box->height())).x(), title->width());
  // The timer waits while the single step is checked: a loaded machine may
  // otherwise let it turn the molecule first.
  auto* timer = title->findChild<QTimer*>(QStringLiteral("TitleTimer"));
  ASSERT_NE(timer, nullptr);
  timer->stop();
  QApplication::processEvents();
  // The molecule is drawn in the paint box, centred at 45 % of it.
  const QImage drawn = box->grab().toImage();
  bool ink = false;
  for (int y = 0; y < drawn.height() && !ink; ++y)
    for (int x = 0; x < drawn.width() && !ink; ++x) {
      const QColor c = drawn.pixelColor(x, y);
      ink = c.red() < 80 && c.green() > 180 && c.blue() > 180;
    }
  EXPECT_TRUE(ink) << "the copper label is aqua";

  struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      return false;
    }
  } boxPaints, labelPaints;
  box->installEventFilter(&boxPaints);
  title->findChild<QLabel*>(QStringLiteral("ProgramLabel"))->installEventFilter(&labelPaints);
  const auto& s = title->titleStructure().CurrentStructure;
  // The copper ion, 4 below the nitrogen at the origin, moves to the left.
  const auto& cu = s.atoms[14];
  ASSERT_EQ(cu.symbol, "Cu");
  title->TitleTimerTimer();
  QApplication::processEvents();
  EXPECT_NEAR(cu.X, -4 * std::sin(M_PI / 180), 1e-9);
  EXPECT_NEAR(cu.Y, -4 * std::cos(M_PI / 180), 1e-9);
  EXPECT_GE(boxPaints.count, 1);
  EXPECT_EQ(labelPaints.count, 0);

  // The timer itself runs every 100 ms.
  timer->start();
  ASSERT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);
  const double moved = cu.X;
  // Waits for the timer's next turns; a loaded machine may delay them.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cu.X < moved; }, 5000));

  // Hidden: no more turning; shown again: it turns on.
  title->hideImageAction()->trigger();
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(title->hideImageAction()->text(), QStringLiteral("&Show rotating image"));
  const double stopped = cu.X;
  QTest::qWait(250);
  EXPECT_EQ(cu.X, stopped);
  title->hideImageAction()->trigger();
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(title->hideImageAction()->text(), QStringLiteral("&Hide rotating image"));
}

TEST_F(TitleWindow, DeletingOneIndexRebuildsExactlyThatFile) {
  write(Edition::Full, demo());
  launch(Edition::Full);
  clickUseDatabase();
  const auto before = modified("IndExpF2.nsx");
  fs::remove(dir(Edition::Full) / "IndExpF3.nsx");
  launch(Edition::Full);
  clickUseDatabase();
  EXPECT_TRUE(fs::exists(dir(Edition::Full) / "IndExpF3.nsx"));
  EXPECT_EQ(modified("IndExpF2.nsx"), before);
  EXPECT_TRUE(program->mainWindow()->isVisible());
}

TEST_F(TitleWindow, NoCrossReferenceTableNoIndex) {
  write(Edition::Mini, demo(), false);
  TalvexProgram& p = launch(Edition::Mini);
  clickUseDatabase();
  EXPECT_FALSE(fs::exists(dir(Edition::Mini) / "indxrflm.nsx"));
  EXPECT_TRUE(fs::exists(dir(Edition::Mini) / "index_lm.nsx"));
  EXPECT_FALSE(p.state.CrossReferenceExists);
  EXPECT_FALSE(p.mainWindow()->pages()->isTabVisible(2));  // no references page in the mini edition
}

TEST_F(TitleWindow, ReindexThenUseDatabaseRebuildsEverything) {
  write(Edition::Full, demo());
  TalvexProgram& p = launch(Edition::Full);
  clickUseDatabase();
  p.mainWindow()->BackBtnClick();
  ASSERT_TRUE(p.titlePage()->reindexAction()->isEnabled());
  dialogs.answerYes();
  p.titlePage()->reindexAction()->trigger();
  EXPECT_EQ(dialogs.shown.back(),
            "All index files have been deleted - they will be rewritten when you use the database");
  EXPECT_FALSE(fs::exists(dir(Edition::Full) / "index_lm.nsx"));
  EXPECT_FALSE(fs::exists(dir(Edition::Full) / "Publications.dbf"));
  EXPECT_FALSE(p.mainWindow()->isVisible());
  clickUseDatabase();
  for (const auto& f : talvex::db::indexFiles(Edition::Full, true))
    EXPECT_TRUE(fs::exists(dir(Edition::Full) / f.file)) << f.file;
  EXPECT_TRUE(fs::exists(dir(Edition::Full) / "Publications.dbf"));
  EXPECT_TRUE(p.mainWindow()->isVisible());
}

TEST_F(TitleWindow, JournalWithOneYearHasNoClosingYear) {
  write(Edition::Full, demo());
  launch(Edition::Full);
  clickUseDatabase();
  xbase::Table pub;
  ASSERT_TRUE(pub.open((dir(Edition::Full) / "Publications.dbf").string()));
  int singleYear = 0;
  for (pub.first(); !pub.eof(); pub.skip()) {
    const bool oneYear = pub.field("TO").find_first_not_of(' ') == std::string::npos;
    if (oneYear)
      ++singleYear;
    else
      EXPECT_LT(std::stoi(pub.field("FROM")), std::stoi(pub.field("TO")));
  }
  EXPECT_GT(singleYear, 0);
}

TEST_F(TitleWindow, ReadOnlyStartFolderDisablesReindexing) {
  TalvexProgram& p = launch(Edition::Full, "/proc");
  EXPECT_TRUE(p.state.ReadOnlyMedia);
  EXPECT_FALSE(p.titlePage()->reindexAction()->isEnabled());
  // Without a database the program ends with the message.
  clickUseDatabase();
  EXPECT_EQ(dialogs.shown.back(), "Can't find database files !! Terminating ....");
  EXPECT_TRUE(p.ended());
}

TEST_F(TitleWindow, MetalTableWithoutVersionRecord) {
  auto data = demo();
  data.metals.pop_back();
  write(Edition::Full, data);
  TalvexProgram& p = launch(Edition::Full);
  clickUseDatabase();
  p.titlePage()->Versions1Click();
  EXPECT_EQ(dialogs.shown.back(), "Software version = 5.4\r\n\r\nData version = ");
  p.titlePage()->About1Click();
  EXPECT_EQ(dialogs.shown.back().find("Data Version"), std::string::npos);
  EXPECT_EQ(p.titlePage()->findChild<QLabel*>(QStringLiteral("VersionLabel"))->text(), QStringLiteral("Version 5.4"));
}

TEST_F(TitleWindow, StaleIndexesKeepTheUserOnTheTitleWindow) {
  write(Edition::Full, demo());
  launch(Edition::Full);
  clickUseDatabase();
  fs::last_write_time(dir(Edition::Full) / "index_lm.nsx", modified("Expt32f.dbf") - std::chrono::hours(1));
  TalvexProgram& p = launch(Edition::Full);
  clickUseDatabase();
  EXPECT_NE(dialogs.shown.back().find("You MUST select the menu option"), std::string::npos);
  EXPECT_TRUE(p.titlePage()->isVisible());
  EXPECT_FALSE(p.mainWindow()->isVisible());
}

TEST_F(TitleWindow, ExitAsksNothingWithoutListsAndEndsTheProgram) {
  write(Edition::Mini, demo());
  TalvexProgram& p = launch(Edition::Mini);
  EXPECT_EQ(p.titlePage()->findChild<QPushButton*>(QStringLiteral("ExitBtn"))->text(), QStringLiteral("Close Talvex"));
  p.titlePage()->findChild<QPushButton*>(QStringLiteral("ExitBtn"))->click();
  EXPECT_TRUE(p.ended());
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TitleWindow, TileAndCascadeSayThereIsNothing) {
  TalvexProgram& p = launch(Edition::Mini);
  p.titlePage()->Tile1Click();
  EXPECT_EQ(dialogs.shown.back(), "Nothing to tile !");
  p.titlePage()->Cascade1Click();
  EXPECT_EQ(dialogs.shown.back(), "Nothing to cascade !");
  // Help files that are not there are named in the message.
  p.titlePage()->OverviewClick();
  EXPECT_NE(dialogs.shown.back().find("help/Talvex.html"), std::string::npos) << dialogs.shown.back();
}
