// The main window's data files (open, save, save as) and the hand-off at
// start-up, from the clipboard text or from a file.
#include <QAction>
#include <QDir>
#include <QMouseEvent>

#include "SpMainFixture.h"
#include "platform/testing/FileDialogProbe.h"

namespace {

using Cells = std::vector<std::string>;

// Drives the main window through its actions, buttons and handlers and checks the grids, labels,
// enabled actions, shown messages and the exact bytes written. chosenFile is the path each file
// dialog request returns, and an empty one acts as a cancelled dialog; fileDialogs records which
// dialogs were asked for, in order. Data files use CRLF lines throughout. The hand-off tests start
// from a clipboard text or a file, and they also follow the additional-data window that a hand-off
// opens. That window is found by its title among all top-level widgets.
bool actionEnabled(const TSpMain& w, const char* name) {
  const QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
  EXPECT_NE(a, nullptr) << name;
  return a && a->isEnabled();
}

// Returns the first top-level widget whose title matches exactly, or null when none does, so
// callers must check before use.
QWidget* topLevel(const char* caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromLatin1(caption)) return w;
  return nullptr;
}

// A plain file: its title, component lines and constants fill the grids, and the file can then be
// saved back in the same text format.
TEST_F(SpMainTest, OpenShowsTheFileAndSaveWritesItBack) {
  open("copper.spc", kCopperGlycine);
  EXPECT_EQ(fileDialogs, std::vector<SpFileDialog>{SpFileDialog::Open});
  EXPECT_EQ(text("Datafilelabel"), "copper.spc");
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Cu glycine"));
  EXPECT_EQ(row("ReactGrid", 1), (Cells{"A", "Cu", "   1.000000"}));
  EXPECT_EQ(row("ReactGrid", 2), (Cells{"B", "gly", "   2.000000"}));
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "Cu", "gly", "hydrogen"}));
  EXPECT_EQ(row("KonsGrid", 3), (Cells{"c", "9.57", "0", "1", "1"}));
  EXPECT_TRUE(enabled("CalcReact"));
  EXPECT_TRUE(enabled("pXBtn"));
  EXPECT_TRUE(actionEnabled(*window, "Save1"));
  EXPECT_TRUE(find("SolubGrid")->isHidden());
  EXPECT_FALSE(visible("Addndata"));

  find<QLineEdit>("Edit1")->setText(QStringLiteral("Cu gly 2"));
  setCell("ReactGrid", 2, 2, "2.5");
  // Set before the trigger, because Save as asks the chooser for its target.
  chosenFile = dir.filePath(QStringLiteral("out.spc"));
  window->findChild<QAction*>(QStringLiteral("SaveAs1"))->trigger();
  EXPECT_EQ(fileDialogs.back(), SpFileDialog::SaveData);
  // Each amount is written with six decimals after three spaces, so 2.5 becomes "   2.500000".
  // Each constant line is the lg value followed by its coefficients, as in "8.15, 1, 1, 0".
  EXPECT_EQ(readFile(chosenFile),
            "Cu gly 2\r\n3\r\nCu\r\n   1.000000\r\ngly\r\n   2.500000\r\n4\r\n8.15, 1, 1, 0\r\n15.03, 1, 2, 0\r\n"
            "9.57, 0, 1, 1\r\n12.00, 0, 1, 2\r\n0\r\n");
  EXPECT_EQ(text("Datafilelabel"), "out.spc");

  // "Save" writes to the file last saved, without a dialog.
  setCell("KonsGrid", 1, 1, "8.20");
  window->findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  // Still two dialogs: Open and Save as. Save reused out.spc without asking again.
  EXPECT_EQ(fileDialogs.size(), 2u);
  EXPECT_EQ(readFile(chosenFile),
            "Cu gly 2\r\n3\r\nCu\r\n   1.000000\r\ngly\r\n   2.500000\r\n4\r\n8.20, 1, 1, 0\r\n15.03, 1, 2, 0\r\n"
            "9.57, 0, 1, 1\r\n12.00, 0, 1, 2\r\n0\r\n");
  // The opened file is never touched by saving under another name.
  EXPECT_EQ(readFile(dir.filePath(QStringLiteral("copper.spc"))), kCopperGlycine);
  // Nothing but the two files: the temporary file was renamed over the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("copper.spc"), QStringLiteral("out.spc")}));

  // The saved file reads back as saved.
  chosenFile = dir.filePath(QStringLiteral("out.spc"));
  // Reopening goes through the same chooser, so chosenFile picks the file just written.
  window->ExistingButtonClick();
  EXPECT_EQ(row("ReactGrid", 2), (Cells{"B", "gly", "   2.500000"}));
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "8.20", "1", "1", "0"}));
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
}

TEST_F(SpMainTest, SolubilityProductsComeAndGoWithTheFile) {
  // The line after the constants gives the count of solubility products (here 1), followed by the
  // product lines. A nonzero count switches solubility on.
  open("hydroxide.spc", "Cu hydroxide\r\n2\r\nCu\r\n   1.000000\r\n1\r\n-8.0, 1, -1\r\n1\r\n8.7, 1, -2\r\n");
  EXPECT_TRUE(window->session().problem.solubilityIncluded);
  EXPECT_EQ(find<QPushButton>("SolubilBtn")->text(), QStringLiteral("Exclude solubility"));
  EXPECT_FALSE(find("SolubGrid")->isHidden());
  EXPECT_FALSE(find("AddSP")->isHidden());
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "8.7", "1", "-2"}));

  // Solubility switched off: saved with the count 0 and no product lines.
  window->SolubilBtnClick();
  chosenFile = dir.filePath(QStringLiteral("off.spc"));
  // With solubility off, the count line is written as 0 and the product row in the grid is left
  // out of the file.
  window->savedataClick();
  EXPECT_EQ(readFile(chosenFile), "Cu hydroxide\r\n2\r\nCu\r\n   1.000000\r\n1\r\n-8.0, 1, -1\r\n0\r\n");
  window->SolubilBtnClick();
  // After switching solubility back on, Save writes to off.spc, the file last saved, and the
  // product line returns.
  window->Save1Click();
  EXPECT_EQ(readFile(chosenFile), "Cu hydroxide\r\n2\r\nCu\r\n   1.000000\r\n1\r\n-8.0, 1, -1\r\n1\r\n8.7, 1, -2\r\n");

  // A file without products: the dummy one, solubility off.
  open("plain.spc", "Plain\r\n2\r\nL\r\n   1.000000\r\n1\r\n7.0, 1, 1\r\n0\r\n");
  // A count of 0 leaves solubility off and hides the grid, yet row 1 still holds x, 1.0, 0, 0.
  EXPECT_FALSE(window->session().problem.solubilityIncluded);
  EXPECT_EQ(find<QPushButton>("SolubilBtn")->text(), QStringLiteral("Include solubility"));
  EXPECT_TRUE(find("SolubGrid")->isHidden());
  EXPECT_TRUE(find("AddSP")->isHidden());
  EXPECT_EQ(row("SolubGrid", 1), (Cells{"x", "1.0", "0", "0"}));
}

TEST_F(SpMainTest, AShortFileShowsWhatWasReadAndCannotBeSavedOverItself) {
  // The file ends after the first component name. The message appears, but what was read before
  // the break stays shown.
  open("short.spc", "Short\r\n2\r\nLigand\r\n");
  EXPECT_EQ(lastShown(), "List index out of bounds (3)");
  EXPECT_TRUE(visible("inputdata"));
  EXPECT_EQ(cell("ReactGrid", 1, 1), "Ligand");
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Short"));
  // Save is disabled so the incomplete file cannot be written over itself; Save as stays
  // available.
  EXPECT_FALSE(actionEnabled(*window, "Save1"));
  EXPECT_TRUE(actionEnabled(*window, "SaveAs1"));
}

TEST_F(SpMainTest, OpeningNothingChangesNothing) {
  window->NewButtonClick();
  setCell("ReactGrid", 1, 1, "Kept");
  // An empty chosenFile makes ExistingButtonClick return without reading anything.
  chosenFile.clear();  // the dialog cancelled
  window->ExistingButtonClick();
  EXPECT_EQ(cell("ReactGrid", 1, 1), "Kept");

  // A stored hand-off block of the wrong length: its message, and the window as it was.
  open("cut.spd", "FullOrvale\r\nGlycine\r\n");
  // A rejected hand-off block leaves the grid, and the label reading None, just as they were.
  EXPECT_EQ(lastShown(), "Clipboard error after line 2");
  EXPECT_EQ(cell("ReactGrid", 1, 1), "Kept");
  EXPECT_EQ(text("Datafilelabel"), "None");

  window->openDataFile(dir.filePath(QStringLiteral("missing.spc")));
  EXPECT_EQ(lastShown(), "Cannot open file " + dir.filePath(QStringLiteral("missing.spc")).toStdString());
  EXPECT_EQ(cell("ReactGrid", 1, 1), "Kept");
}

// The program's own open dialog is read-only: its keys can delete, rename
// or create nothing in the folder the user looks at.
TEST_F(SpMainTest, TheOpenDialogIsReadOnly) {
  // With no chooser set, the window opens its own QFileDialog, which seeFileDialog captures.
  window->setFileChooser({});
  const platform::testing::SeenFileDialog seen =
      platform::testing::seeFileDialog([this] { window->ExistingButtonClick(); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_TRUE(seen.readOnly);
}

TEST_F(SpMainTest, AStoredHandoffBlockOpensWithItsAdditionalData) {
  // A stored block opened as a file marks the problem as coming from the database. It shows the
  // additional-data window at once instead of waiting for a mouse move.
  open("glycine.spd", kMetalBlock);
  EXPECT_TRUE(window->session().problem.fromDatabase);
  EXPECT_EQ(text("Datafilelabel"), "glycine.spd");
  EXPECT_TRUE(visible("Addndata"));
  QWidget* additional = topLevel("Speciation - additional data");
  ASSERT_NE(additional, nullptr);
  EXPECT_TRUE(additional->isVisible());

  // A plain file afterwards hides them again.
  open("copper.spc", kCopperGlycine);
  // Opening a plain file hides the additional-data button and closes its window.
  EXPECT_FALSE(visible("Addndata"));
  EXPECT_FALSE(additional->isVisible());
}

TEST_F(SpMainTest, ProtonationBlockBuildsLigandAndHydrogen) {
  // A protonation block holds a ligand and hydrogen only, so the metal calculations (CalcReact and
  // pXBtn) stay disabled.
  EXPECT_EQ(window->startWithHandoff(kProtonationBlock), equivane::HandoffResult::Loaded);
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_FALSE(visible("StartImagePanel"));
  EXPECT_TRUE(visible("inputdata"));
  EXPECT_EQ(find<QLineEdit>("Edit1")->text(), QStringLiteral("Glycine"));
  ASSERT_EQ(grid("ReactGrid")->rowCount(), 2);
  EXPECT_EQ(row("ReactGrid", 1), (Cells{"A", "ligand", "   1.000000"}));
  EXPECT_EQ(row("KonsGrid", 0), (Cells{"", "Lg beta", "ligand", "hydrogen"}));
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "9.57", "1", "1"}));
  EXPECT_EQ(row("KonsGrid", 2), (Cells{"b", "12.00", "1", "2"}));
  EXPECT_EQ(text("Datafilelabel"), "from database");
  EXPECT_TRUE(visible("CalcpH"));
  EXPECT_FALSE(enabled("CalcReact"));
  EXPECT_FALSE(enabled("pXBtn"));
  EXPECT_TRUE(actionEnabled(*window, "SaveAs1"));
  // No file path exists yet, so Save is off, while Save as and savedata can still write the
  // problem out.
  EXPECT_FALSE(actionEnabled(*window, "Save1"));
  EXPECT_TRUE(enabled("savedata"));
  EXPECT_TRUE(visible("Addndata"));

  // The additional data open at the first movement of the mouse, not before.
  QWidget* additional = topLevel("Speciation - additional data");
  ASSERT_NE(additional, nullptr);
  EXPECT_FALSE(additional->isVisible());
  EXPECT_TRUE(window->additionalPending());
  // The first mouse move over SpMainClient opens the pending window and clears the pending flag. A
  // second move after hiding the window therefore leaves it hidden.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(find("SpMainClient"), &move);
  EXPECT_TRUE(additional->isVisible());
  EXPECT_FALSE(window->additionalPending());
  additional->hide();
  QApplication::sendEvent(find("SpMainClient"), &move);
  EXPECT_FALSE(additional->isVisible());

  // The problem calculates.
  window->CalcpHClick();
  // The range from 2 to 11 is expected to give 201 points.
  calculateRange(2, 11);
  EXPECT_EQ(result().points, 201);
}

// A metal block adds the metal as component A and fills four constants: two metal-ligand constants
// followed by two protonation constants.
TEST_F(SpMainTest, MetalBlockBuildsMetalLigandAndHydrogen) {
  EXPECT_EQ(window->startWithHandoff(kMetalBlock), equivane::HandoffResult::Loaded);
  ASSERT_EQ(grid("ReactGrid")->rowCount(), 3);
  EXPECT_EQ(row("ReactGrid", 1), (Cells{"A", "Cu 2+", "   1.000000"}));
  EXPECT_EQ(row("ReactGrid", 2), (Cells{"B", "ligand", "   2.000000"}));
  ASSERT_EQ(grid("KonsGrid")->rowCount(), 5);
  EXPECT_EQ(row("KonsGrid", 1), (Cells{"a", "8.15", "1", "1", "0"}));
  EXPECT_EQ(row("KonsGrid", 2), (Cells{"b", "15.03", "1", "2", "0"}));
  EXPECT_EQ(row("KonsGrid", 3), (Cells{"c", "9.57", "0", "1", "1"}));
  EXPECT_EQ(row("KonsGrid", 4), (Cells{"d", "12.00", "0", "1", "2"}));
  EXPECT_TRUE(enabled("CalcReact"));
  EXPECT_TRUE(enabled("pXBtn"));
  window->CalcReactClick();
  window->pXCalcBtnClick();
  EXPECT_TRUE(dialogs.shown.empty()) << lastShown();
  EXPECT_EQ(result().points, 201);
}

TEST_F(SpMainTest, CutBlockGivesItsMessageAndAnEmptyWindow) {
  const std::string twelve = std::string(kProtonationBlock) + "more\r\n";
  EXPECT_EQ(window->startWithHandoff(twelve), equivane::HandoffResult::Failed);
  EXPECT_EQ(lastShown(), "Clipboard error after line 12");
  // Ten lines of a block cut short.
  const std::string ten = std::string(kProtonationBlock).substr(0, std::string(kProtonationBlock).rfind(" KNO3"));
  EXPECT_EQ(window->startWithHandoff(ten), equivane::HandoffResult::Failed);
  EXPECT_EQ(lastShown(), "Clipboard error after line 10");
  // A failed hand-off leaves the start panel showing and nothing pending.
  EXPECT_TRUE(visible("StartImagePanel"));
  EXPECT_FALSE(visible("inputdata"));
  EXPECT_FALSE(window->problemShown());
  EXPECT_FALSE(window->additionalPending());

  // Any other clipboard text is no hand-off and says nothing.
  dialogs.shown.clear();
  // A first line that does not begin a block makes this no hand-off at all, even though FullOrvale
  // appears on the second line, so nothing is shown.
  EXPECT_EQ(window->startWithHandoff("Some text\r\nFullOrvale\r\n"), equivane::HandoffResult::NotHandoff);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(visible("StartImagePanel"));
}

TEST_F(SpMainTest, HandoffFromAFile) {
  // writeFile returns the path of the file it wrote in the test folder.
  EXPECT_EQ(window->startWithHandoffFile(writeFile("block.txt", kMetalBlock)), equivane::HandoffResult::Loaded);
  EXPECT_EQ(grid("ReactGrid")->rowCount(), 3);
  EXPECT_EQ(text("Datafilelabel"), "from database");
}

TEST_F(SpMainTest, HandoffFileThatHoldsNoBlockIsReported) {
  const QString notABlock = writeFile("notes.txt", "Glycine\r\n");
  // Read from a file, text that is not a block is reported, unlike clipboard text. A missing file
  // gives Failed.
  EXPECT_EQ(window->startWithHandoffFile(notABlock), equivane::HandoffResult::NotHandoff);
  EXPECT_NE(lastShown().find("does not hold a hand-off block"), std::string::npos) << lastShown();
  const QString missing = dir.filePath(QStringLiteral("missing.txt"));
  EXPECT_EQ(window->startWithHandoffFile(missing), equivane::HandoffResult::Failed);
  EXPECT_EQ(lastShown(), "Cannot open file " + missing.toStdString());
  EXPECT_FALSE(window->problemShown());
}

TEST_F(SpMainTest, DecimalSeparatorIsToldOnce) {
  // The point gives no message; a comma gives exactly one, and it begins with the text checked
  // below.
  window->checkDecimalSeparator(QStringLiteral("."));
  EXPECT_TRUE(dialogs.shown.empty());
  window->checkDecimalSeparator(QStringLiteral(","));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(
      dialogs.shown[0].rfind("Your computer uses   ','   instead of   '.'  (point)  as the decimal separator\r\n", 0),
      0u);
}

TEST_F(SpMainTest, PercentValuesGoToATextFile) {
  // A new problem calculated over 2 to 11 gives the percentages that SaveOutput writes.
  window->NewButtonClick();
  window->CalcpHClick();
  calculateRange(2, 11);
  chosenFile = dir.filePath(QStringLiteral("percent.txt"));
  find<QToolButton>("SaveOutput")->click();
  // The output goes through the text-file dialog, not the data-file one.
  EXPECT_EQ(fileDialogs.back(), SpFileDialog::SaveText);
  const std::string written = readFile(chosenFile);
  // The text starts with the title line, includes the ligand's total formation heading, and ends
  // with CRLF.
  EXPECT_EQ(written.rfind("Title\r\n", 0), 0u);
  EXPECT_NE(written.find("\r\nTotal formation % of Ligand\r\n"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
}

}  // namespace
