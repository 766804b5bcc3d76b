// The main window's list operations: saving and reloading a list file
// through the menu with the pages brought back, refusing a foreign file,
// sorting from the menu, experiment data to the clipboard and a CSV file.
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "displays/CondDisplay.h"
#include "pages/TalvexExpDet.h"
#include "pages/TalvexLigands.h"
#include "pages/TalvexMetals.h"
#include "platform/testing/FileDialogProbe.h"
#include "talvex/spec/Specifications.h"

namespace {

class ListCommandsWindow : public MainWindow {
 protected:
  // Glycine and alanine with Cu++ and Ni++, matched from the main window.
  void match() {
    auto& p = *program;
    for (int r : {1, 2}) ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, r, dialogs));
    for (int m : {20, 18}) ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, m));
    p.mainWindow()->DoExtractProfileClick();
    ASSERT_GT(p.query.experiments.count(), 3);
  }
  // The file dialogs answer with this file.
  void answerFiles(const std::filesystem::path& file) {
    program->mainWindow()->fileAnswer = [file](const TTalvexFm1::FileQuestion&) {
      return QString::fromStdString(file.string());
    };
  }
  void trigger(const char* action) {
    QAction* a = child<QAction>(action);
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
};

TEST_F(ListCommandsWindow, SaveThenReloadBringsBackTheListAndThePages) {
  TalvexProgram& p = open(Edition::Full);
  EXPECT_FALSE(child<QAction>("DoSaveProfile1")->isEnabled()) << "nothing to save yet";
  EXPECT_TRUE(child<QAction>("DoLoadProfile1")->isEnabled());
  match();
  child<QLineEdit>("sMetName")->setText(QStringLiteral("Cu, Ni"));
  p.mainWindow()->metalsPanel()->page().sMetName = "Cu, Ni";
  const auto list = p.query.experiments.entries;
  const auto file = start / "work" / "copper.lst";
  std::filesystem::create_directories(file.parent_path());
  answerFiles(file);
  trigger("DoSaveProfile1");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(p.state.WorkPath, (start / "work").string() + "/") << "the file's folder becomes the work folder";

  // A fresh start: clear everything, then reload.
  p.query.NoConfirm = true;
  p.mainWindow()->DoClearSpecificationClick();
  p.query.NoConfirm = false;
  ASSERT_TRUE(p.query.experiments.empty());
  child<QLineEdit>("sMetName")->clear();
  p.mainWindow()->metalsPanel()->page().sMetName.clear();
  trigger("DoLoadProfile1");
  EXPECT_EQ(p.query.experiments.entries, list);
  EXPECT_EQ(p.query.ligands.entries(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(p.query.metals.entries(), (std::vector<std::int32_t>{18, 20}));
  EXPECT_EQ(child<QLineEdit>("sMetName")->text(), QStringLiteral("Cu, Ni"));
  EXPECT_TRUE(p.existingCondDisplay() && p.existingCondDisplay()->isVisible()) << "the displays open on the list";

  // With a list present the question decides: No merges (nothing new here,
  // and the merged list is sorted in the last chosen order).
  dialogs.answerNo();
  trigger("DoLoadProfile1");
  auto merged = p.query.experiments.entries, sorted = list;
  std::sort(merged.begin(), merged.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(merged, sorted);
  EXPECT_EQ(p.query.experiments.ListOrder, 1);
  EXPECT_EQ(dialogs.asked.back(), talvex::match::kReplaceListQuestion);
  const auto before = p.query.experiments.entries;

  // A file for another database is refused with its name; the list stays.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << "List written on x\r\nv\r\nUser identifier :\r\nOrvaleQuery contained 7 experiments\r\n";
  dialogs.answerYes();
  trigger("DoLoadProfile1");
  EXPECT_EQ(p.query.experiments.entries, before);
  EXPECT_NE(dialogs.shown.back().find("(experiment totals differ)"), std::string::npos) << dialogs.shown.back();
  EXPECT_NE(dialogs.shown.back().find(file.string()), std::string::npos);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// The reload dialog is read-only: its keys can delete, rename or create
// nothing in the folder the user looks at.
TEST_F(ListCommandsWindow, TheReloadDialogIsReadOnly) {
  open(Edition::Full);
  const platform::testing::SeenFileDialog seen =
      platform::testing::seeFileDialog([this] { program->mainWindow()->DoLoadProfileClick(); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, QStringLiteral("Reload experiment list"));
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_TRUE(seen.readOnly);
  EXPECT_TRUE(program->query.listEmpty());
}

TEST_F(ListCommandsWindow, SortFromTheMenuAndExperimentDataOut) {
  TalvexProgram& p = open(Edition::Full);
  match();
  QMenu* sort = child<QMenu>("Sort1");
  ASSERT_TRUE(sort->menuAction()->isEnabled());
  trigger("K1_sort");
  EXPECT_EQ(p.query.experiments.ListOrder, 6);
  trigger("K1_sort");
  EXPECT_EQ(dialogs.shown.back(), talvex::match::kAlreadyInOrderText);

  trigger("ClipData1");
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("START "))) << text.left(80).toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  EXPECT_EQ(dialogs.shown.back(), talvex::session::kClipboardNotice);

  const auto csv = start / "list.csv";
  answerFiles(csv);
  trigger("SaveCsv1");
  std::ifstream in(csv, std::ios::binary);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header.rfind("position,experiment,ligand,", 0), 0u) << header;
  int rows = 0;
  for (std::string line; std::getline(in, line);) ++rows;
  EXPECT_EQ(rows, p.query.experiments.count());

  const auto txt = start / "list.txt";
  answerFiles(txt);
  trigger("SaveData1");
  EXPECT_GT(std::filesystem::file_size(txt), 100u);

  // A folder that cannot be written: nothing is written, the user is told.
  const auto blocked = start / "list.txt" / "data.txt";  // below a plain file
  answerFiles(blocked);
  trigger("SaveData1");
  EXPECT_EQ(dialogs.shown.back(), talvex::match::kReadOnlyDirectoryText);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ListCommandsWindow, AListFileGivenAtStartIsReloadedAfterUseDatabase) {
  TalvexProgram& first = open(Edition::Full);
  match();
  const auto list = first.query.experiments.entries;
  const auto file = start / "opened.lst";
  answerFiles(file);
  trigger("DoSaveProfile1");
  program.reset();

  // As a double-click on the file starts the program.
  TalvexProgram::Options o;
  o.edition = Edition::Full;
  o.startDir = QString::fromStdString(start.string());
  o.helpDir = QStringLiteral("help");
  o.settingsPath = QString::fromStdString((start / "norwell.ini").string());
  o.listFile = QString::fromStdString(file.string());
  program = std::make_unique<TalvexProgram>(o, dialogs);
  program->titlePage()->UseDatabaseClick();
  EXPECT_EQ(program->query.experiments.entries, list);
  EXPECT_TRUE(program->pendingListFile.isEmpty());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ListCommandsWindow, MiniEditionHasNoSortingOrProtonating) {
  open(Edition::Mini);
  EXPECT_FALSE(child<QMenu>("Sort1")->menuAction()->isVisible());
  EXPECT_FALSE(child<QAction>("Protonate1")->isVisible());
  EXPECT_TRUE(child<QPushButton>("DoProtProfile")->isHidden());
}

}  // namespace

// A structure from a molfile (or the editor, or the own library) is saved
// with the list, and the reload says it cannot be brought back.
TEST_F(ListCommandsWindow, AStructureFromAMolfileIsSavedAndNamedUnknownOnReload) {
  TalvexProgram& p = open(Edition::Full);
  match();
  auto& lig = p.mainWindow()->ligandsPanel()->page();
  lig.ClassCodes = "@";
  lig.classStructure.preDrawn = talvex::spec::kFromMolfile;
  lig.classDescription = "pyridine (from a molfile)";
  const auto file = start / "structure.lst";
  answerFiles(file);
  trigger("DoSaveProfile1");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Class @ -1 pyridine (from a molfile)"), std::string::npos) << text;

  dialogs.answerYes();
  trigger("DoClearSpecification1");
  trigger("DoLoadProfile1");
  EXPECT_NE(std::find(dialogs.shown.begin(), dialogs.shown.end(),
                      std::string("Your ligand specification included an unknown structure")),
            dialogs.shown.end());
  EXPECT_TRUE(p.mainWindow()->ligandsPanel()->page().ClassCodes.empty());
  EXPECT_FALSE(p.query.experiments.empty());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Every control of the details page shows the reloaded details, and entering
// and leaving the page afterwards changes nothing.
TEST_F(ListCommandsWindow, AReloadedListShowsEveryDetail) {
  TalvexProgram& p = open(Edition::Full);
  TTalvexFm1& w = *p.mainWindow();
  ExpDetPage& details = *w.detailsPage();
  w.showPage(MainPage::Details);
  auto* methods = child<QListWidget>("MtdListBox");
  auto* media = child<QListWidget>("TalvexMdmListBox");
  emit methods->itemDoubleClicked(methods->item(1));
  emit media->itemDoubleClicked(media->item(3));
  child<QRadioButton>("CalibrationButtons_3")->click();
  child<QRadioButton>("Temperature_Range_2")->click();
  QTest::keyClicks(child<QLineEdit>("enter_lo_temp"), QStringLiteral("25"));
  QTest::keyClicks(child<QLineEdit>("enter_hi_temp"), QStringLiteral("5"));
  child<QRadioButton>("Constant_Name_1")->click();
  child<QRadioButton>("Constant_Range_3")->click();
  QTest::keyClicks(child<QLineEdit>("enter_lo_const"), QStringLiteral("4"));
  child<QCheckBox>("iup_rec_chk")->click();
  const auto shown = [&] {
    const talvex::spec::DetailsPage d = details.page();
    std::string flags;
    for (bool f : d.flags) flags += f ? '1' : '0';
    return std::to_string(d.methodEntry) + "|" + std::to_string(d.mediumEntry) + "|" + d.concText + "|" +
           std::to_string(d.calibration) + "|" + std::to_string(static_cast<int>(d.tempKind)) + "|" + d.loTempText +
           "|" + d.hiTempText + "|" + std::to_string(d.constantName) + "|" +
           std::to_string(static_cast<int>(d.constKind)) + "|" + d.loConstText + "|" + d.hiConstText + "|" + d.comment +
           "|" + flags + "|" + (d.iupacRecommended ? "r" : "-") + (d.iupacProvisional ? "p" : "-");
  };
  w.showPage(MainPage::ExperimentList);  // the details are derived as the page is left
  ASSERT_FALSE(p.query.details.empty);
  const std::string before = shown(), key = p.query.details.DetailsKey;
  EXPECT_EQ(before, "1|3||2|2|25|5|1|3|4.00|||0000|r-");

  // Glycine and alanine with Cu++ and Ni++ under these details: three experiments.
  for (int r : {1, 2}) ASSERT_TRUE(talvex::spec::addLigandRecord(p.query, p.database, r, dialogs));
  for (int m : {20, 18}) ASSERT_TRUE(talvex::spec::addMetalRecord(p.query, p.database, m));
  w.DoExtractProfileClick();
  ASSERT_EQ(p.query.experiments.count(), 3);
  const auto file = start / "details.lst";
  answerFiles(file);
  trigger("DoSaveProfile1");
  dialogs.answerYes();
  trigger("DoClearSpecification1");
  EXPECT_EQ(shown(), "0|0||0|0|||0|0||||0000|--");

  trigger("DoLoadProfile1");
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(p.query.details.DetailsKey, key);
  w.showPage(MainPage::Details);
  w.showPage(MainPage::ExperimentList);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(p.query.details.DetailsKey, key);
  EXPECT_TRUE(dialogs.unexpected.empty());
}
