// File › Import Exports…: the window reads the exports with its progress,
// shows the report, and "Use Database" puts the main window on the imported
// database; Cancel leaves the target as it was.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "program/ImportExportsWindow.h"
#include "platform/ScriptedDialogs.h"
#include "talvex/display/TextExport.h"
#include "talvex/match/QueryState.h"
#include "textkit/ReplacementFile.h"

namespace {

namespace fs = std::filesystem;

// The text export of the demo database's first experiments, as a file a user brings.
fs::path writeExport(TalvexProgram& program, const fs::path& folder) {
  // A list of experiment records 1 to 40 is built by hand, so the export holds exactly the 40
  // experiments the import report later counts as declared, read and imported.
  talvex::match::ExperimentList list;
  for (std::int32_t r = 1; r <= 40; ++r) list.entries.push_back(r);
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(talvex::display::exportRange(program.database, list, 1, 40,
                                           {"Test User", "today", "Software version = 5.4  Data version = 26.12",
                                            "Experiment list contains 40 experiments for"},
                                           "", lines, error))
      << error;
  // Each exported line is joined with a CRLF ending to form the file's text.
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  const fs::path file = folder / "demo-export.txt";
  textkit::WriteError written;
  EXPECT_TRUE(textkit::replaceFile(file.string(), text, written));
  return file;
}

// ASSERT failures in this void helper only end the helper, and the calling test goes on, so the
// test's later checks report the failure again.
void click(QWidget* window, const char* name) {
  auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isEnabled()) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// From the main window's File menu to the imported database in use.
TEST_F(MainWindow, ImportedExportsBecomeTheDatabaseInUse) {
  TalvexProgram& p = open(Edition::Full);
  const fs::path file = writeExport(p, start);
  fs::create_directories(start / "imported");
  QString report;
  bool driven = false;
  // trigger() below blocks while the window runs modally, so this zero-delay timer fires inside
  // that modal loop and drives the window from there.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<ImportExportsWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    window->addInputs({QString::fromStdString(file.string())});
    window->setTargetFolder(QString::fromStdString((start / "imported").string()));
    window->findChild<QAbstractButton*>(QStringLiteral("NameStructures"))->setChecked(false);
    // Use Database stays disabled until an import has finished.
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("UseImported"))->isEnabled());
    click(window, "DoImport");
    // The report is read before Use Database is clicked, while the window is still there to read
    // from.
    report = window->findChild<QPlainTextEdit*>(QStringLiteral("ImportReport"))->toPlainText();
    EXPECT_EQ(
        window->findChild<QLabel*>(QStringLiteral("ImportStatus"))->text(),
        QStringLiteral("Imported into %1").arg(QString::fromStdString((start / "imported" / "OrvaleQuery").string())));
    click(window, "UseImported");
    // Set only after every step above ran, since a failed ASSERT returns from the lambda early;
    // the ASSERT after trigger() catches that case.
    driven = true;
  });
  QAction* item = p.mainWindow()->menuBar()->findChild<QAction*>(QStringLiteral("ImportExports1"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(driven);
  EXPECT_TRUE(report.contains(QStringLiteral("40 declared, 40 read, 40 imported, 0 already present")))
      << report.toStdString();
  EXPECT_FALSE(report.contains(QStringLiteral("unplaced"))) << report.toStdString();
  // The main window is on the imported database: its 40 experiments under their own numbers.
  EXPECT_EQ(p.state.DatabaseDir, (start / "imported" / "OrvaleQuery").string() + "/");
  EXPECT_TRUE(p.state.DatabaseOpened);
  EXPECT_EQ(p.state.ExperimentCount, 40);
  EXPECT_TRUE(p.mainWindow()->isVisible());
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// Cancel while the exports are read: nothing is written.
TEST_F(MainWindow, CancelledImportLeavesTheTargetAsItWas) {
  TalvexProgram& p = open(Edition::Full);
  const fs::path file = writeExport(p, start);
  fs::create_directories(start / "imported");
  // Built directly and shown without a modal loop, so the test can drive it from its own code.
  ImportExportsWindow window(p, p.mainWindow());
  window.show();
  // The second input is a copy of the same export, made on the next line before the import starts,
  // so reading has a second file to go through.
  window.addInputs({QString::fromStdString(file.string()), QString::fromStdString(file.string() + ".copy")});
  fs::copy_file(file, file.string() + ".copy");
  window.setTargetFolder(QString::fromStdString((start / "imported").string()));
  // Each time the import yields to the dialogs while Cancel is enabled, Cancel is clicked, so the
  // import stops during reading.
  dialogs.onYield = [&] {
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("CancelImport"));
    if (cancel->isEnabled()) QTest::mouseClick(cancel, Qt::LeftButton);
  };
  click(&window, "DoImport");
  // Cleared so that later yields in the test click nothing.
  dialogs.onYield = nullptr;
  EXPECT_TRUE(window.lastReport().cancelled);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("ImportStatus"))->text(),
            QStringLiteral("Cancelled: the database folder is as it was"));
  // The cancelled import leaves the target folder empty, as it was when created.
  EXPECT_TRUE(fs::is_empty(start / "imported"));
  EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("UseImported"))->isEnabled());
  EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("DoImport"))->isEnabled());
}

}  // namespace
