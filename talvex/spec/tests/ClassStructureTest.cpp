// The class/structure window's logic: choosing a class, the pre-drawn
// structures, a molfile, the editor's clipboard text and library entries,
// clearing, closing (the query read again), the library actions through the
// window's dialogs, and "&Omit Structures" / "&Show Structures".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "talvex/demodb/TestSupport.h"
#include "talvex/spec/ClassStructure.h"

namespace fs = std::filesystem;
using namespace talvex::spec;

namespace {

// Ethylenediamine without a name, as the editor or a drawing program leaves it.
constexpr const char* kNamelessMolfile =
    "\n  editor\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n    3.8971    0.7500    0.0000 N   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\nM  END\n";

// Stands in for the structure editor. `there` decides whether the editor is found, `started`
// records a launch, and `clipboard` is the text handed back: a nameless molfile unless a test
// replaces it.
struct FakeEditor : StructureEditor {
  bool there = true, started = false;
  std::string clipboard = kNamelessMolfile;
  bool present() override { return there; }
  // The assignment both records the launch and reports it as successful.
  bool start() override { return started = true; }
  std::string clipboardText() override { return clipboard; }
};

// Records every open or save question, with its folder, in `asked`. Both questions get the same
// scripted `chosen` value, so one setting serves opening and saving alike.
struct FakeFiles : LibraryFileDialogs {
  std::optional<std::string> chosen;
  std::vector<std::string> asked;
  std::optional<std::string> chooseLibraryToSave(const std::string& folder) override {
    asked.push_back("save in " + folder);
    return chosen;
  }
  std::optional<std::string> chooseLibraryToOpen(const std::string& folder) override {
    asked.push_back("open in " + folder);
    return chosen;
  }
};

// Keeps the name the window proposes so a test can check it, and returns the scripted `answer`.
// When `answer` is reset, no name is returned.
struct FakeNames : LibraryNameDialog {
  std::optional<std::string> answer;
  std::string proposal;
  std::optional<std::string> askName(const std::string& p) override {
    proposal = p;
    return answer;
  }
};

class ClassStructureTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder with the templates file written into it. The trailing slash lets
  // later paths be built by plain concatenation, as `folder + "bad.mol"` does. The ASSERT stops
  // the test if the templates cannot be written.
  void SetUp() override {
    folder = testsupport::freshTestFolder("orvale-classstruc").string() + "/";
    templates = folder + "templates.sdf";
    std::string error;
    ASSERT_TRUE(writeTemplatesFile(templates, error)) << error;
  }
  // Removing the folder keeps libraries and molfiles written by one test out of the next.
  void TearDown() override { fs::remove_all(folder); }

  // Closing the window reads the current query into `mol` again, so tests call this helper to
  // check what a close leaves behind.
  void close() { classStructureFormClose(page, *mol, true, dialogs); }

  std::string folder, templates;
  LigandPage page;
  std::unique_ptr<chemcore::SdfMol> mol = std::make_unique<chemcore::SdfMol>();
  // Scripted dialogs record each message in `shown` and each question in `asked`. Questions are
  // answered by whatever answerYes or answerNo queued before the call.
  platform::ScriptedDialogs dialogs;
};

}  // namespace

// For a class, the key in ClassCodes and the label come from that class's list line. Clearing with
// item 0 gives an empty key and the "no ligand class/structure chosen" label.
TEST_F(ClassStructureTest, ChoosingAClass) {
  struct Case {
    int item;
    const char* key;
    const char* label;
  } cases[] = {
      {0, "", " no ligand class/structure chosen"},
      {2, "4", "phenols"},
      {8, "A", "primary amines"},           // from the 13th character of "N donors    primary amines"
      {14, "G", "biological amino acids"},  // "N-O donors  biological amino acids"
      {29, "V", "indicators"},
  };
  for (const Case& c : cases) {
    // Each case first presses pre-drawn button 3, so every double click is checked to replace a
    // structure choice, release its button and hide both pictures.
    ASSERT_TRUE(SearchButtonClick(page, *mol, 3, templates, dialogs));
    ASSERT_TRUE(LClListBoxDblClick(page, c.item));
    EXPECT_EQ(page.ClassCodes, c.key) << c.item;
    EXPECT_EQ(page.classStructure.label, c.label) << c.item;
    EXPECT_EQ(page.classStructure.preDrawn, 0);
    EXPECT_EQ(page.classStructure.pressedButton, 0) << "the class buttons are released";
    EXPECT_FALSE(page.classStructure.pictureVisible);
    EXPECT_FALSE(page.classStructure.mainPictureVisible);
  }
  // Double-clicking item 33 is refused.
  EXPECT_FALSE(LClListBoxDblClick(page, 33));
  // Choosing classes and structures here shows no message and asks no question.
  EXPECT_TRUE(dialogs.shown.empty());
}

// Buttons 1 to 10 read their templates from the templates file, in the order of `names`.
TEST_F(ClassStructureTest, TheTenPreDrawnStructures) {
  const char* names[] = {"2,4-Diketone", "1,2-Dicarboxylic acid", "Salicylic", "Amino acid", "Iminodiethanoic acid",
                         "Peptide",      "Diphosphoric",          "Imidazole", "Pyrimidine", "Purine"};
  // The value CurrentStructure.A must take after each button is read, in button order.
  const int atoms[] = {7, 8, 10, 5, 9, 9, 9, 5, 6, 9};
  for (int n = 1; n <= 10; ++n) {
    // The name list is zero-based while the buttons are numbered from 1, hence the n - 1.
    EXPECT_STREQ(preDrawnStructureNames()[static_cast<std::size_t>(n - 1)], names[n - 1]);
    ASSERT_TRUE(SearchButtonClick(page, *mol, n, templates, dialogs)) << n;
    // A structure choice puts "@" in ClassCodes instead of a class key, and it records the button
    // both as preDrawn and as the pressed button.
    EXPECT_EQ(page.ClassCodes, "@");
    EXPECT_EQ(page.classStructure.label, names[n - 1]);
    EXPECT_EQ(page.classDescription, names[n - 1]);
    EXPECT_EQ(mol->CurrentStructure.A, atoms[n - 1]) << names[n - 1];
    EXPECT_TRUE(mol->searchRefusal.empty());
    EXPECT_EQ(page.classStructure.preDrawn, n);
    EXPECT_EQ(page.classStructure.pressedButton, n);
    EXPECT_TRUE(page.classStructure.pictureVisible && page.classStructure.addToLibraryEnabled &&
                page.classStructure.clearEnabled);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ClassStructureTest, APressedButtonPressedAgainAsksBeforeClearing) {
  ASSERT_TRUE(SearchButtonClick(page, *mol, 4, templates, dialogs));
  // Declining keeps everything as it was: the click returns false, ClassCodes stays "@" and button
  // 4 stays down.
  dialogs.answerNo();
  EXPECT_FALSE(SearchButtonClick(page, *mol, 4, templates, dialogs));
  EXPECT_EQ(dialogs.asked,
            std::vector<std::string>{"Do you really want to cancel this structure ? Confirm by clicking Yes now ..."});
  EXPECT_EQ(page.ClassCodes, "@");
  EXPECT_EQ(page.classStructure.pressedButton, 4) << "the structure is kept and its button stays down";
  dialogs.answerYes();
  // Confirming clears the choice and disables both the clear button and the add-to-library button.
  EXPECT_TRUE(SearchButtonClick(page, *mol, 4, templates, dialogs));
  EXPECT_EQ(page.ClassCodes, "");
  EXPECT_EQ(page.classStructure.label, " no ligand class/structure chosen");
  EXPECT_EQ(page.classStructure.pressedButton, 0);
  EXPECT_FALSE(page.classStructure.clearEnabled || page.classStructure.addToLibraryEnabled);

  // Clearing: nothing chosen, then a class (no question).
  EXPECT_FALSE(ssAbortBitBtnClick(page, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "No class/structure selected");
  ASSERT_TRUE(LClListBoxDblClick(page, 2));
  EXPECT_TRUE(ssAbortBitBtnClick(page, dialogs));
  // The count is still 2 (the No and the Yes from above), so clearing a class asked no question.
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(page.ClassCodes, "");
}

TEST_F(ClassStructureTest, StructuresThatCannotBeReadLeaveTheEarlierChoice) {
  // Imidazole from button 8 is the earlier choice that the unreadable molfile must not replace.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 8, templates, dialogs));
  // A molfile with a bad counts line.
  const std::string bad = folder + "bad.mol";
  std::ofstream(bad) << "bad\n\n\n  x  1\n";
  EXPECT_FALSE(chooseMolfile(page, *mol, bad, dialogs));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_NE(dialogs.shown[0].find("line 4"), std::string::npos) << dialogs.shown[0];
  EXPECT_EQ(dialogs.shown[1], "Structure data not found for this template");
  EXPECT_EQ(page.ClassCodes, "@");
  EXPECT_EQ(page.classStructure.label, "Imidazole");
  // The label and ClassCodes keep the earlier choice, but its button is released and its picture
  // is hidden.
  EXPECT_EQ(page.classStructure.pressedButton, 0);
  EXPECT_FALSE(page.classStructure.pictureVisible);
  // Closing reads the earlier structure again.
  close();
  // Closing reads Imidazole back from the templates, giving A = 5, as button 8 gave in the test of
  // the ten structures.
  EXPECT_EQ(mol->CurrentStructure.StructureName, "Imidazole");
  EXPECT_EQ(mol->CurrentStructure.A, 5);

  // Without templates.sdf.
  dialogs.shown.clear();
  // A missing templates file leads to the same message, and no button is left pressed.
  EXPECT_FALSE(SearchButtonClick(page, *mol, 1, folder + "none.sdf", dialogs));
  EXPECT_EQ(dialogs.shown.back(), "Structure data not found for this template");
  EXPECT_EQ(page.classStructure.pressedButton, 0);
}

TEST_F(ClassStructureTest, MolfilesAndTheEditorsClipboard) {
  const std::string file = folder + "IsisDraw.mol";
  std::ofstream(file) << kNamelessMolfile;
  ASSERT_TRUE(chooseMolfile(page, *mol, file, dialogs));
  // The label depends on the file name: IsisDraw.mol gives "IsisDraw struc", while any other name
  // gives "own structure". Both are marked with preDrawn -1.
  EXPECT_EQ(page.classStructure.label, "IsisDraw struc") << "the reader names a nameless IsisDraw file";
  EXPECT_EQ(page.classStructure.preDrawn, -1);
  const std::string other = folder + "en.mol";
  std::ofstream(other) << kNamelessMolfile;
  ASSERT_TRUE(chooseMolfile(page, *mol, other, dialogs));
  EXPECT_EQ(page.classStructure.label, "own structure");

  FakeEditor editor;
  editor.there = false;
  // With the editor absent, the click shows one message and never starts the editor.
  EXPECT_FALSE(DrawEditorBitBtnClick(page, *mol, editor, dialogs));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Molvane.exe not present"});
  EXPECT_FALSE(editor.started);

  editor.there = true;
  dialogs.shown.clear();
  // Structures taken from the clipboard are marked with preDrawn -3, and their source path is
  // "ClipBoard".
  ASSERT_TRUE(DrawEditorBitBtnClick(page, *mol, editor, dialogs));
  EXPECT_TRUE(editor.started);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Your structure is ready"});
  EXPECT_EQ(page.classStructure.label, "Molvane struc");
  EXPECT_EQ(page.classStructure.preDrawn, -3);
  EXPECT_EQ(page.classStructure.source.path, "ClipBoard");

  // The clipboard outlives the structure record: closing reads it again.
  mol->CurrentStructure.clearSlots();
  close();  // read in this visit: nothing read
  // The first close comes in the same visit that read the clipboard, so the cleared record stays
  // at 0. After classStructureFormShow opens a new visit, closing reads the clipboard again and A
  // becomes 4.
  EXPECT_EQ(mol->CurrentStructure.A, 0);
  classStructureFormShow(page, true);
  close();
  EXPECT_EQ(mol->CurrentStructure.A, 4);

  // The editor closed without saving: the clipboard holds no molfile.
  editor.clipboard = "some text";
  dialogs.shown.clear();
  EXPECT_FALSE(DrawEditorBitBtnClick(page, *mol, editor, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "Structure data not found for this template");
}

TEST_F(ClassStructureTest, ShowingAndClosingTheWindow) {
  // Shown with false, the window opens in class mode, with the mode buttons hidden and clearing
  // disabled.
  classStructureFormShow(page, false);
  EXPECT_TRUE(page.classStructure.classMode);
  EXPECT_FALSE(page.classStructure.modeButtonsVisible);
  EXPECT_FALSE(page.classStructure.clearEnabled);

  classStructureFormShow(page, true);
  EXPECT_FALSE(page.classStructure.classMode);
  ASSERT_TRUE(SearchButtonClick(page, *mol, 5, templates, dialogs));
  // Closing turns the bond-type radio choice into bondTypeMatching, shows the structure on the
  // main window and enables searching.
  page.classStructure.exactBondTypeChosen = true;
  close();
  EXPECT_EQ(page.classStructure.bondTypeMatching, chemcore::BondTypeMatching::Exact);
  EXPECT_TRUE(page.classStructure.mainPictureVisible);
  EXPECT_TRUE(page.searchEnabled);

  // Shown again: the bond group is back at "Any bond type".
  classStructureFormShow(page, true);
  EXPECT_FALSE(page.classStructure.exactBondTypeChosen);
  EXPECT_TRUE(page.classStructure.addToLibraryEnabled && page.classStructure.clearEnabled);
  close();
  EXPECT_EQ(page.classStructure.bondTypeMatching, chemcore::BondTypeMatching::Any);

  // A class: no structure picture on the main window.
  ASSERT_TRUE(LClListBoxDblClick(page, 10));
  page.searchEnabled = false;
  classStructureFormClose(page, *mol, true, dialogs);
  EXPECT_FALSE(page.classStructure.mainPictureVisible);
  EXPECT_TRUE(page.searchEnabled);
}

TEST_F(ClassStructureTest, TheLibraryThroughTheWindow) {
  const std::string work = folder + "work";
  const std::string elsewhere = folder + "elsewhere/";
  fs::create_directories(work);
  fs::create_directories(elsewhere);
  FakeFiles files;
  FakeNames names;

  // No library anywhere yet.
  files.chosen = elsewhere + "StrucLibrary.sdf";
  // Opening asks in the work folder, and the chosen path in `elsewhere` has no library file yet.
  // The click fails, shows a message and leaves libraryFolder empty.
  EXPECT_FALSE(OwnStrucBitBtnClick(page, work, files, dialogs));
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"No file containing own structures in this directory"});
  EXPECT_EQ(files.asked, std::vector<std::string>{"open in " + work + "/"});
  EXPECT_EQ(page.classStructure.libraryFolder, "") << "the folder is forgotten";

  // Saving asks where (the work folder has none), then for a name.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 4, templates, dialogs));
  // The leading and trailing blanks are trimmed, as the "Added my amino acid" message shows. The
  // proposal offered was the template label "Amino acid".
  names.answer = "  my amino acid ";
  dialogs.shown.clear();
  ASSERT_TRUE(StrucSaveBitBtnClick(page, *mol, work, files, names, dialogs));
  EXPECT_EQ(names.proposal, "Amino acid");
  EXPECT_EQ(files.asked.back(), "save in " + work + "/");
  // The folder of the chosen save path is remembered as libraryFolder, and the library file is
  // created there.
  EXPECT_EQ(page.classStructure.libraryFolder, elsewhere);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Added my amino acid to library"});
  EXPECT_TRUE(fs::exists(elsewhere + "StrucLibrary.sdf"));
  // The same name again is refused; an abandoned name dialog does nothing.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 8, templates, dialogs));
  names.answer = "amino acid";
  EXPECT_FALSE(StrucSaveBitBtnClick(page, *mol, work, files, names, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "Library already contains amino acid");
  // With no name returned, the save fails. An answer of a single blank fails as well, with a
  // message asking for a name.
  names.answer.reset();
  EXPECT_FALSE(StrucSaveBitBtnClick(page, *mol, work, files, names, dialogs));
  names.answer = " ";
  EXPECT_FALSE(StrucSaveBitBtnClick(page, *mol, work, files, names, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "You must have a name for your structure !");

  // Listed from the remembered folder; a double click chooses the entry.
  ASSERT_TRUE(OwnStrucBitBtnClick(page, work, files, dialogs));
  ASSERT_EQ(page.classStructure.libraryEntries.size(), 1u);
  EXPECT_TRUE(page.classStructure.libraryPanelVisible);
  // A library entry is marked with preDrawn -2. It yields A = 5, the same value as the Amino acid
  // template it was saved from.
  ASSERT_TRUE(StrucListBoxDblClick(page, *mol, 0, dialogs));
  EXPECT_EQ(page.ClassCodes, "@");
  EXPECT_EQ(page.classStructure.label, "my amino acid");
  EXPECT_EQ(page.classStructure.preDrawn, -2);
  EXPECT_EQ(mol->CurrentStructure.A, 5);

  // With the panel showing, an addition lists the library again.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 9, templates, dialogs));
  names.answer = "pyrimidine";
  dialogs.shown.clear();
  // With the panel showing, the addition shows no "Added" message. Instead the list is read again,
  // with the new entry appended at index 1.
  ASSERT_TRUE(StrucSaveBitBtnClick(page, *mol, work, files, names, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  ASSERT_EQ(page.classStructure.libraryEntries.size(), 2u);
  EXPECT_EQ(page.classStructure.libraryEntries[1].name, "pyrimidine");

  // Erasing.
  EXPECT_FALSE(LibDelBitBtnClick(page, -1, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "No structure has been highlighted for removal from the library");
  dialogs.answerNo();
  EXPECT_FALSE(LibDelBitBtnClick(page, 0, dialogs));
  EXPECT_EQ(dialogs.asked.back(), "Erase highlighted structure from library ? Confirm by clicking Yes now ...");
  // Two Yes answers are queued, one for each of the two erasures that follow.
  dialogs.answerYes(2);
  EXPECT_TRUE(LibDelBitBtnClick(page, 0, dialogs));
  ASSERT_EQ(page.classStructure.libraryEntries.size(), 1u);
  // Erasing the last entry deletes the library file, hides the panel and disables the library
  // button.
  EXPECT_TRUE(LibDelBitBtnClick(page, 0, dialogs));
  EXPECT_EQ(dialogs.shown.back(), "Your library file is empty and will be deleted");
  EXPECT_FALSE(fs::exists(elsewhere + "StrucLibrary.sdf"));
  EXPECT_FALSE(page.classStructure.libraryPanelVisible);
  EXPECT_FALSE(page.classStructure.libraryButtonEnabled);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ClassStructureTest, OmittingStructuresPutsADrawnStructureAside) {
  // Purine from button 10 is the structure put aside, and showStructures must bring it back.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 10, templates, dialogs));
  omitStructures(page);
  EXPECT_EQ(page.ClassCodes, "");
  EXPECT_EQ(page.classStructure.label, " no ligand class/structure chosen");
  EXPECT_FALSE(page.classStructure.mainPictureVisible);
  mol->CurrentStructure.clearSlots();  // a ligand shown meanwhile
  // Showing structures again restores the label, the pressed button 10 and A = 9, even though the
  // slots were cleared meanwhile.
  ASSERT_TRUE(showStructures(page, *mol, dialogs));
  EXPECT_EQ(page.ClassCodes, "@");
  EXPECT_EQ(page.classStructure.label, "Purine");
  EXPECT_EQ(page.classStructure.pressedButton, 10);
  EXPECT_EQ(mol->CurrentStructure.A, 9);
  // Once the structure is restored nothing is left aside, so a second call returns false.
  EXPECT_FALSE(showStructures(page, *mol, dialogs)) << "nothing left aside";

  // A class chosen while structures were off stays.
  omitStructures(page);
  ASSERT_TRUE(LClListBoxDblClick(page, 4));
  // A class chosen while structures were off is kept, and nothing is restored over it.
  EXPECT_FALSE(showStructures(page, *mol, dialogs));
  EXPECT_EQ(page.ClassCodes, "6");

  // Clearing the ligand specification forgets what was put aside.
  ASSERT_TRUE(SearchButtonClick(page, *mol, 10, templates, dialogs));
  omitStructures(page);
  talvex::spec::Specifications s;
  (void)LigSpecClrClick(s, page, dialogs);
  EXPECT_FALSE(showStructures(page, *mol, dialogs));
  EXPECT_EQ(page.ClassCodes, "");

  // A saved list's pre-drawn number.
  EXPECT_TRUE(restorePreDrawn(page, *mol, 6, templates, dialogs));
  EXPECT_EQ(page.classStructure.label, "Peptide");
  EXPECT_FALSE(restorePreDrawn(page, *mol, -2, templates, dialogs));
}
