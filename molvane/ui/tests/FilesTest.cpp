// Saving and opening molfiles through the window: the file and the
// clipboard, the overwrite question, a folder that cannot be written, the
// refusals, a bad molfile, loading as the new structure or as an addition.
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>

#include "EditorFixture.h"
#include "molvane/Editor.h"
#include "platform/testing/FileDialogProbe.h"

namespace {

// The lines of a text whose every line ends with CR LF.
QStringList crlfLines(const std::string& text) {
  QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.last(), "") << "the last line ends with CR LF";
  lines.removeLast();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
  return lines;
}

const char* const kEthanol =
    "Ethanol\r\n"
    "  hand made\r\n"
    "\r\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\r\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
    "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
    "    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
    "  1  2  1  0  0  0  0\r\n"
    "  2  3  1  0  0  0  0\r\n"
    "M  END\r\n";

}  // namespace

class EditorFiles : public EditorWindow {
 protected:
  void drawBenzoicAcid() {
    drawBenzene();
    addCarboxyl(1);
    ASSERT_EQ(structure().atomCount(), 9);
  }
};

TEST_F(EditorFiles, SaveWritesTheMolfileAndPutsTheSameStructureOnTheClipboard) {
  drawBenzoicAcid();
  chosenFile = path("benzoic.mol");
  window->mmiSaveAsClick();
  ASSERT_EQ(dialogsOpened.size(), 1u);
  EXPECT_EQ(dialogsOpened[0].dialog, MolFileDialog::Save);
  EXPECT_EQ(dialogsOpened[0].suggested, "");  // the caption: no file opened
  EXPECT_EQ(dialogs.shown,
            (std::vector<std::string>{"Structure saved to file, also on Clipboard in .mol file format"}));

  // The file gets the name as typed; the folder holds nothing else.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("benzoic.mol")});
  const QStringList file = crlfLines(fileText(path("benzoic.mol")));
  const QStringList clip = crlfLines(clipboardText());
  ASSERT_EQ(file.size(), 4 + 9 + 9 + 1);
  EXPECT_EQ(file[0], "Own structure");
  EXPECT_TRUE(file[1].startsWith(QStringLiteral("  -ISIS- "))) << file[1].toStdString();
  EXPECT_EQ(file[2], "File :  from Molvane");
  EXPECT_EQ(file[3], "  9  9  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(file.last(), "M  END");
  // The clipboard holds the same lines, but line 2 is empty there.
  ASSERT_EQ(clip.size(), file.size());
  EXPECT_EQ(clip[1], "");
  for (int i = 0; i < file.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(clip[i], file[i]) << "line " << i + 1;
    }
  }
  // Atom 8 is a carboxyl oxygen; hydrogens are written as 0.
  EXPECT_EQ(file[4 + 7].mid(30, 4), " O  ");
  EXPECT_EQ(file[4].mid(30), " C   0  0  0  0  0  0  0  0  0");
}

TEST_F(EditorFiles, AnExistingFileIsOverwrittenOnlyOnYes) {
  drawBenzoicAcid();
  chosenFile = path("benzoic.mol");
  window->mmiSaveAsClick();
  const std::string first = fileText(path("benzoic.mol"));

  click("SpeedButtonDel");
  clickAt(atomAt(9));
  dialogs.answerNo();
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"OK to overwrite benzoic.mol"}));
  EXPECT_EQ(dialogs.shown.back(), "Structure on Clipboard in .mol file format");
  EXPECT_EQ(fileText(path("benzoic.mol")), first);
  const QStringList clip = crlfLines(clipboardText());
  EXPECT_EQ(clip[2], "Structure from Molvane");
  EXPECT_EQ(clip[3].left(6), "  8  8");

  dialogs.answerYes();
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogs.shown.back(), "Structure saved to file, also on Clipboard in .mol file format");
  EXPECT_EQ(crlfLines(fileText(path("benzoic.mol")))[3].left(6), "  8  8");
}

// File names are matched ignoring case: saving as "x.mol" over an existing
// "x.MOL" asks and writes that file, not a second one.
TEST_F(EditorFiles, AnExistingFileInOtherCaseIsTheSameFile) {
  drawBenzoicAcid();
  write("acid.MOL", "old\r\n");
  chosenFile = path("acid.mol");
  dialogs.answerYes();
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"OK to overwrite acid.mol"}));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("acid.MOL")});
  EXPECT_EQ(crlfLines(fileText(path("acid.MOL")))[0], "Own structure");
}

// The name is kept as typed: no second file in capitals beside it, and
// ".mol" only where no extension was typed.
TEST_F(EditorFiles, TheSavedFileKeepsTheNameAsTyped) {
  drawBenzoicAcid();
  for (const char* typed : {"x.mol", "y", "z.Mol"}) {
    chosenFile = path(typed);
    window->mmiSaveAsClick();
  }
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("x.mol"), QStringLiteral("y.mol"), QStringLiteral("z.Mol")}));
}

TEST_F(EditorFiles, AFolderThatCannotBeWrittenSaysSoAndKeepsTheDrawing) {
  drawBenzoicAcid();
  // /proc takes no new files, whoever runs the test.
  chosenFile = QStringLiteral("/proc/benzoic.mol");
  window->mmiSaveAsClick();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_NE(dialogs.shown[0].find("/proc/benzoic.mol"), std::string::npos) << dialogs.shown[0];
  EXPECT_EQ(dialogs.shown[1], "Structure on Clipboard in .mol file format");
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/benzoic.mol")));
  EXPECT_EQ(structure().atomCount(), 9);
  EXPECT_EQ(crlfLines(clipboardText())[2], "Structure from Molvane");
}

TEST_F(EditorFiles, SavingIsRefusedWithoutAStructureOrWithAPendingAddition) {
  chosenFile = path("x.mol");
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogs.shown.back(), "No structure to save !");
  drawBenzene();
  click("SpeedButton_Nitro");
  clickAt({60, 60});
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogs.shown.back(), "Unconfirmed addition to structure - you must confirm or abandon it before saving");
  EXPECT_TRUE(dialogsOpened.empty());
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(EditorFiles, OpeningReplacesAnEmptyStructureAndNamesTheWindow) {
  write("ethanol.mol", kEthanol);
  chosenFile = path("ethanol.mol");
  window->mmiOpenClick();
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  ASSERT_EQ(structure().atomCount(), 3);
  EXPECT_EQ(structure().atom(3).symbol, "O");
  EXPECT_EQ(window->windowTitle(), "ethanol.mol");
  EXPECT_EQ(dialogsOpened[0].dialog, MolFileDialog::Open);
  EXPECT_EQ(dialogsOpened[0].suggested, "Molvane.mol");
  // Drawn where the area can show it: every atom inside the drawing area.
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(area().rect().contains(atomAt(k))) << k;

  // Saved unchanged it keeps its name; line 3 names the file opened.
  chosenFile = path("copy.mol");
  window->mmiSaveAsClick();
  EXPECT_EQ(dialogsOpened[1].suggested, "ethanol.mol");
  const QStringList lines = crlfLines(fileText(path("copy.mol")));
  EXPECT_EQ(lines[0], "Ethanol");
  EXPECT_EQ(lines[2], "File : ethanol.mol from Molvane");
}

// The editor's own open dialog is read-only: its keys can delete, rename or
// create nothing in the folder the user looks at.
TEST_F(EditorFiles, TheOpenDialogIsReadOnly) {
  window->setFileChooser({});
  const platform::testing::SeenFileDialog seen = platform::testing::seeFileDialog([this] { window->mmiOpenClick(); });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_TRUE(seen.readOnly);
  EXPECT_EQ(structure().atomCount(), 0);
}

TEST_F(EditorFiles, OpeningOverAStructureAsksAndNoAddsTheFileAsATemplate) {
  drawBenzene();
  write("ethanol.mol", kEthanol);
  chosenFile = path("ethanol.mol");
  dialogs.answerNo();
  window->mmiOpenClick();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Abandon current structure ?"}));
  ASSERT_TRUE(window->editor().templatePending());
  EXPECT_EQ(window->editor().pendingTemplate()->atomCount(), 3);
  EXPECT_EQ(structure().atomCount(), 6);
  EXPECT_TRUE(control<QPushButton>("BitBtnConfirm")->isVisible());
  EXPECT_TRUE(control("SpeedButtonMove")->isChecked());
  click("BitBtnConfirm");
  EXPECT_EQ(structure().atomCount(), 9);
}

TEST_F(EditorFiles, ABadMolfileGivesItsMessageAndLeavesTheDrawing) {
  drawBenzoicAcid();
  const std::string before = window->editor().exchangeText(molvane::ExchangeTarget::Clipboard);
  std::string bad = kEthanol;
  bad.replace(bad.find("    1.2990"), 10, "    1.2x90");
  write("bad.mol", bad);
  chosenFile = path("bad.mol");
  dialogs.answerYes();  // abandon the current structure for the file
  window->mmiOpenClick();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].find(": line 6"), std::string::npos) << dialogs.shown[0];
  EXPECT_EQ(window->editor().exchangeText(molvane::ExchangeTarget::Clipboard), before);
  EXPECT_FALSE(window->editor().templatePending());

  // Only structure files are opened, before any question.
  write("x.pdb", kEthanol);
  chosenFile = path("x.pdb");
  window->mmiOpenClick();
  EXPECT_EQ(dialogs.shown.back(), "Only .mol files can be loaded - try again");
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(structure().atomCount(), 9);
}

// Started with a hand-off file, the editor writes the clipboard text there
// too, each time: on saving and on closing.
TEST_F(EditorFiles, TheHandoffFileHoldsWhatTheClipboardHolds) {
  const QString handoff = path("handoff.mol");
  window->setHandoffFile(handoff);
  drawBenzoicAcid();
  chosenFile = path("benzoic.mol");
  window->mmiSaveAsClick();
  EXPECT_EQ(fileText(handoff), clipboardText());
  EXPECT_EQ(crlfLines(fileText(handoff))[2], "File :  from Molvane");

  click("SpeedButtonDel");
  clickAt(atomAt(9));
  EXPECT_TRUE(window->close());
  const std::string closed = fileText(handoff);
  EXPECT_EQ(closed, clipboardText());
  EXPECT_EQ(closed, window->editor().exchangeText(molvane::ExchangeTarget::Clipboard));
  EXPECT_EQ(crlfLines(closed)[3].left(6), "  8  8");
}

TEST_F(EditorFiles, AHandoffFileThatCannotBeWrittenIsReportedAndTheClipboardStillHoldsTheText) {
  window->setHandoffFile(QStringLiteral("/proc/handoff.mol"));
  drawBenzoicAcid();
  EXPECT_TRUE(window->FormCloseQuery());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].find("/proc/handoff.mol"), std::string::npos) << dialogs.shown[0];
  EXPECT_EQ(crlfLines(clipboardText())[2], "Structure from Molvane");
}
