// The full and condensed displays: opened by a match, navigation kept within
// the list, the double-click from a condensed block, copying, printing, and
// discarding the list.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "platform/testing/RunAgain.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "talvex/spec/Specifications.h"

namespace {

class DisplayWindows : public MainWindow {
 protected:
  // Matches ligand records with metal numbers (or any metal) from the main window.
  void match(std::initializer_list<int> ligands, std::initializer_list<int> metals) {
    auto& p = *program;
    for (int r : ligands) ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, r, dialogs));
    for (int m : metals) ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, m));
    p.mainWindow()->DoExtractProfileClick();
    ASSERT_FALSE(p.query.experiments.empty());
  }
  template <class T>
  static T* in(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
  }
  static QString text(QWidget* w, const char* name) { return in<QLabel>(w, name)->text(); }
};

TEST_F(DisplayWindows, AMatchOpensBothAtTheFirstExperimentAndStepsStayInTheList) {
  open(Edition::Full);
  match({1}, {0});  // glycine with H+: nine experiments
  const int length = program->query.experiments.count();
  ASSERT_EQ(length, 9);
  TPrf_FullDisp* full = program->existingFullDisplay();
  TCondDisplay* cond = program->existingCondDisplay();
  ASSERT_TRUE(full && cond);
  EXPECT_TRUE(full->isVisible());
  EXPECT_TRUE(cond->isVisible());
  EXPECT_EQ(text(full, "PrfNumTxt"), QStringLiteral("  No. 1 of 9 in list "));
  EXPECT_EQ(text(full, "ExpNumTxt"), QStringLiteral("  Experiment no. %1  ").arg(program->query.experiments.entry(1)));
  EXPECT_EQ(text(cond, "PrfNumTxt"), QStringLiteral("  Nos. 1 to 9 of 9 in list  "));
  EXPECT_EQ(text(full, "MLRLabel"), QStringLiteral("Metal Ion, Reference and Ligand"));
  // More than five experiments: the scroll bar; fewer than 31: no paging of the condensed page.
  EXPECT_FALSE(in<QScrollBar>(full, "FProfScrollBar")->isHidden());
  EXPECT_TRUE(in<QPushButton>(cond, "NextBtn")->isHidden());
  // The first experiment gives the enthalpy of K1 at ionic strength 0: both previews.
  EXPECT_FALSE(in<QChartView>(full, "KvT_Chart")->isHidden());
  EXPECT_FALSE(in<QChartView>(full, "KvI_Chart")->isHidden());

  full->PrevBtnClick();
  EXPECT_EQ(full->position(), 1);
  for (int i = 0; i < length + 2; ++i) full->NextBtnClick();
  EXPECT_EQ(full->position(), length);
  EXPECT_EQ(text(full, "PrfNumTxt"), QStringLiteral("  No. 9 of 9 in list "));
  EXPECT_EQ(text(full, "MLRLabel"), QStringLiteral("Metal Ion, Reference and Ligand (continued)"));
  EXPECT_EQ(full->currentRecord(), program->query.experiments.entry(length));
  // The keys step as the buttons do.
  QTest::keyClick(full, Qt::Key_Home);
  EXPECT_EQ(full->position(), 1);
  QTest::keyClick(full, Qt::Key_Right);
  EXPECT_EQ(full->position(), 2);
  QTest::keyClick(full, Qt::Key_End);
  EXPECT_EQ(full->position(), length);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(DisplayWindows, AListOfOneHasNoStepping) {
  open(Edition::Full);
  match({25}, {18});  // picolinate with nickel: one experiment
  ASSERT_EQ(program->query.experiments.count(), 1);
  TPrf_FullDisp* full = program->existingFullDisplay();
  EXPECT_TRUE(in<QPushButton>(full, "PrevBtn")->isHidden());
  EXPECT_TRUE(in<QPushButton>(full, "NextBtn")->isHidden());
  EXPECT_TRUE(in<QScrollBar>(full, "FProfScrollBar")->isHidden());
  full->NextBtnClick();
  EXPECT_EQ(full->position(), 1);
  EXPECT_EQ(text(program->existingCondDisplay(), "PrfNumTxt"), QStringLiteral("  Nos. 1 to 1 of 1 in list  "));
}

TEST_F(DisplayWindows, ADoubleClickOpensTheFullDisplayAtTheBlockClicked) {
  open(Edition::Full);
  match({1}, {0});
  TCondDisplay* cond = program->existingCondDisplay();
  const auto& bands = cond->bands();
  ASSERT_EQ(bands.experiments.size(), 9u);
  const auto& third = bands.experiments[2];
  cond->CondDispImageDblClick((third.top + third.bottom) / 2);
  EXPECT_EQ(program->existingFullDisplay()->position(), 3);
  // Below the last block: the last experiment.
  cond->CondDispImageDblClick(bands.experiments.back().bottom + 50);
  EXPECT_EQ(program->existingFullDisplay()->position(), 9);
  // On the ligand's heading: a message, the full display stays.
  const auto& heading = bands.ligands.front();
  cond->CondDispImageDblClick((heading.top + heading.bottom) / 2);
  EXPECT_EQ(program->existingFullDisplay()->position(), 9);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back(), "You have clicked on a ligand ...");
  // "See Full Display": the page's first experiment.
  cond->DoSeeFullClick();
  EXPECT_EQ(program->existingFullDisplay()->position(), 1);
}

TEST_F(DisplayWindows, CopyButtonsPutTheTextExportOnTheClipboard) {
  open(Edition::Full);
  match({1}, {0});
  program->existingFullDisplay()->DoCopyClipClick();
  const QString single = QApplication::clipboard()->text();
  EXPECT_TRUE(single.startsWith(QString(77, '*') + "\r\n")) << single.toStdString();
  EXPECT_FALSE(single.contains(QStringLiteral("START")));
  EXPECT_EQ(dialogs.shown.back(),
            "The data for this experiment are now on the ClipBoard\r\n\r\nRemember they may be overwritten (e.g. by "
            "Speciation)");
  program->existingCondDisplay()->DoCopyClipClick();
  const QString page = QApplication::clipboard()->text();
  EXPECT_TRUE(page.startsWith(QStringLiteral("START Experiments recorded for "))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("REFERENCES")));
  EXPECT_EQ(dialogs.shown.back().substr(0, 43), "The data for the current screen are now on ");
}

TEST_F(DisplayWindows, ScreenToPrinterWritesThePageToPdf) {
  open(Edition::Mini);
  match({1}, {0});
  const QString pdf = QString::fromStdString((start / "page.pdf").string());
  program->printToFile = pdf;
  program->existingCondDisplay()->DoPrintScrClick();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  EXPECT_GT(file.size(), 2000);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(DisplayWindows, DiscardingTheListHidesBothAndTheHooksWaitForTheirWindows) {
  open(Edition::Full);
  match({1}, {0});
  TPrf_FullDisp* full = program->existingFullDisplay();
  // A display whose hand-overs have no window behind them keeps their buttons disabled.
  TPrf_FullDisp bare(*program);
  for (const char* name : {"DoSpeciation", "DoIonic", "DoTempDep"})
    EXPECT_FALSE(in<QPushButton>(&bare, name)->isEnabled()) << name;
  int enlarged = 0;
  TFullDisplay::Hooks hooks;
  hooks.enlarge = [&](int ligand) { enlarged = ligand; };
  hooks.ionic = [](const talvex::display::ExperimentRecord&) {};
  full->setHooks(hooks);
  EXPECT_TRUE(in<QPushButton>(full, "DoIonic")->isEnabled());
  full->Struct_btnClick();
  EXPECT_EQ(enlarged, 1);

  dialogs.answerYes();
  program->mainWindow()->DoCancelProfileClick();
  EXPECT_TRUE(program->query.experiments.empty());
  EXPECT_FALSE(full->isVisible());
  EXPECT_FALSE(program->existingCondDisplay()->isVisible());
  program->mainWindow()->DoSeeFullDisplayClick();
  EXPECT_EQ(dialogs.shown.back(), "No experiment list to display");
}

}  // namespace

// Closed displays come back from the tool bar and the menu, at the position
// they had; without a list the four commands are disabled.
TEST_F(DisplayWindows, ClosedDisplaysComeBackFromTheToolBarAndTheMenu) {
  open(Edition::Full);
  for (const char* name : {"FullDisplay", "CondDisplay"}) EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
  for (const char* name : {"FullDisplay1", "CondDisplay1"}) EXPECT_FALSE(child<QAction>(name)->isEnabled()) << name;
  match({1}, {0});
  TPrf_FullDisp* full = program->existingFullDisplay();
  TCondDisplay* cond = program->existingCondDisplay();
  ASSERT_TRUE(full && cond);
  full->NextBtnClick();
  full->NextBtnClick();
  full->close();
  cond->close();
  ASSERT_FALSE(full->isVisible() || cond->isVisible());

  child<QToolButton>("FullDisplay")->click();
  EXPECT_TRUE(full->isVisible());
  EXPECT_EQ(full->position(), 3);
  child<QToolButton>("CondDisplay")->click();
  EXPECT_TRUE(cond->isVisible());
  full->close();
  cond->close();
  child<QAction>("FullDisplay1")->trigger();
  child<QAction>("CondDisplay1")->trigger();
  EXPECT_TRUE(full->isVisible());
  EXPECT_TRUE(cond->isVisible());
  EXPECT_TRUE(dialogs.unexpected.empty());

  // Cancelling the list disables them again.
  dialogs.answerYes();
  child<QPushButton>("DoCancelProfile")->click();
  for (const char* name : {"FullDisplay", "CondDisplay"}) EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
  for (const char* name : {"FullDisplay1", "CondDisplay1"}) EXPECT_FALSE(child<QAction>(name)->isEnabled()) << name;
}

// The condensed display's scroll bar runs over the whole list: each position
// of the bar starts the page one experiment further on.
TEST_F(DisplayWindows, TheCondensedScrollBarStepsOneExperimentAPosition) {
  open(Edition::Full);
  match({1, 2, 3, 4, 5, 6}, {0});
  const int length = program->query.experiments.count();
  ASSERT_GE(length, 20);
  TCondDisplay* cond = program->existingCondDisplay();
  ASSERT_TRUE(cond);
  auto* bar = in<QScrollBar>(cond, "CProfScrollBar");
  EXPECT_EQ(bar->maximum(), length);
  for (int position = 0; position <= length - 4; ++position) {
    bar->setSliderPosition(position);
    cond->CProfScrollBarScroll(QAbstractSlider::SliderMove);
    EXPECT_EQ(cond->first(), position + 1) << position;
  }
}

// The ionic-strength preview's point labels stand apart: the close 0.1 and 0.3 do not overlap, the first
// keeps off the lg K axis's labels, and none leaves the chart; at the window's own size and wider. The
// axes' own labels of both previews stand apart too (0.001 and 0.01 on the lg scale).
TEST_F(DisplayWindows, TheIonicStrengthPreviewsLabelsStandApart) {
  open(Edition::Full);
  match({1}, {0});  // glycine with H+: the first experiment has both previews
  TPrf_FullDisp* full = program->existingFullDisplay();
  ASSERT_TRUE(full && full->isVisible());
  auto* view = in<QChartView>(full, "KvI_Chart");
  ASSERT_TRUE(view->isVisible());
  for (const int extra : {0, 300}) {
    SCOPED_TRACE(extra);
    full->resize(full->width() + extra, full->height());
    QApplication::processEvents();
    QChart* chart = view->chart();
    std::vector<QRectF> boxes;
    QStringList texts;
    for (QGraphicsItem* item : chart->childItems())
      if (auto* label = dynamic_cast<QGraphicsSimpleTextItem*>(item); label && label->isVisible()) {
        texts << label->text();
        boxes.push_back(label->mapRectToParent(label->boundingRect()));
      }
    EXPECT_EQ(texts, (QStringList{"0.0001", "0.001", "0.01", "0.1", "0.3"}));
    const QRectF plot = chart->plotArea(), bounds = chart->boundingRect();
    // Every text the charts draw, the axes' labels and the title among them, in the chart's place.
    for (const char* name : {"KvT_Chart", "KvI_Chart"}) {
      QChart* c = in<QChartView>(full, name)->chart();
      std::vector<std::pair<QString, QRectF>> drawn;
      for (QGraphicsItem* item : c->scene()->items()) {
        if (!item->isVisible() || !c->isAncestorOf(item)) continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && !t->toPlainText().isEmpty())
          drawn.emplace_back(t->toPlainText(), t->mapRectToItem(c, t->boundingRect()));
      }
      EXPECT_GE(drawn.size(), 6u) << name;
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& [text, box] = drawn[i];
        // A title cut to fit ends in an ellipsis.
        EXPECT_FALSE(text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1String("...")))
            << name << ": " << text.toStdString();
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
          EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(drawn[j].second))
              << name << ": " << text.toStdString() << " and " << drawn[j].first.toStdString();
      }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GT(boxes[i].left(), plot.left()) << texts[static_cast<int>(i)].toStdString();
      EXPECT_LE(boxes[i].right(), bounds.right()) << texts[static_cast<int>(i)].toStdString();
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].adjusted(-1, -1, 1, 1).intersects(boxes[j]))
            << texts[static_cast<int>(i)].toStdString() << " and " << texts[static_cast<int>(j)].toStdString();
    }
  }
}

// The same at 120 dots per inch, where the program's screen factor (1.25) sizes the display: the previews grow
// with their fonts.
TEST_F(DisplayWindows, TheIonicStrengthPreviewsLabelsStandApartAt120Dpi) {
  platform::testing::expectPassesAt120Dpi(QStringLiteral("DisplayWindows.TheIonicStrengthPreviewsLabelsStandApart"));
}
