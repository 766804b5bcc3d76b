// Structures from other programs in the editor: a V3000 molfile or a SMILES
// file opened, a SMILES or an InChI pasted; what cannot be read or held is
// told and the drawing stays.
#include <QClipboard>
#include <QGuiApplication>

#include "EditorFixture.h"

namespace {

const char* const kGlycinateV3000 =
    "glycinate\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 5 4 0 0 0\n"
    "M  V30 BEGIN ATOM\nM  V30 1 N 0 0 0 0\nM  V30 2 C 1.3 0.75 0 0\nM  V30 3 C 2.6 0 0 0\nM  V30 4 O 3.9 0.75 0 0\n"
    "M  V30 5 O 2.6 -1.5 0 0 CHG=-1\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\n"
    "M  V30 3 2 3 4\nM  V30 4 1 3 5\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";

}  // namespace

class EditorOtherFormats : public EditorWindow {
 protected:
  void paste(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    window->mmiPasteClick();
  }
  std::string symbols() {
    std::string r;
    for (const molvane::EditorAtom& a : structure().atoms) r += a.symbol;
    return r;
  }
};

TEST_F(EditorOtherFormats, V3000AndSmilesFilesOpenAsMolfilesDo) {
  write("glycinate.mol", kGlycinateV3000);
  chosenFile = path("glycinate.mol");
  window->mmiOpenClick();
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  EXPECT_EQ(symbols(), "NCCOO");
  EXPECT_EQ(structure().atom(5).charge, 5);  // -1
  EXPECT_EQ(window->windowTitle(), "glycinate.mol");

  write("acids.smi", "OC(=O)CC(=O)O malonic acid\nOC(=O)CN\n");
  chosenFile = path("acids.smi");
  dialogs.answerYes();  // abandon the glycinate
  window->mmiOpenClick();
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  EXPECT_EQ(symbols(), "OCOCCOO");  // the first line, laid out
  EXPECT_EQ(structure().bondCount(), 6);
  for (int k = 1; k <= structure().atomCount(); ++k) EXPECT_TRUE(area().rect().contains(atomAt(k))) << k;
}

// The dialog offers SD files: the first record of one opens (it was refused
// as "Only .mol files ..." after the dialog had offered it).
TEST_F(EditorOtherFormats, AnSdFileOpensWithItsFirstRecord) {
  write("two.sdf", std::string(kGlycinateV3000) + "$$$$\n" + kGlycinateV3000 + "$$$$\n");
  chosenFile = path("two.sdf");
  window->mmiOpenClick();
  ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
  EXPECT_EQ(symbols(), "NCCOO");
}

// An empty file is told, and the drawing stays (it was blanked silently).
TEST_F(EditorOtherFormats, AnEmptyFileIsToldAndTheDrawingStays) {
  paste("OC(=O)CN glycine");
  ASSERT_EQ(symbols(), "OCOCN");
  write("empty.mol", " \r\n\r\n");
  chosenFile = path("empty.mol");
  dialogs.answerYes();  // abandon the glycine for the file
  window->mmiOpenClick();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], "empty.mol is empty: there is no structure in it");
  EXPECT_EQ(symbols(), "OCOCN");
}

TEST_F(EditorOtherFormats, PastedSmilesAndInchiReplaceOrAddToTheDrawing) {
  paste("OC(=O)CN glycine");
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(symbols(), "OCOCN");
  dialogs.answerNo();  // keep the glycine: the pasted acetate comes as an addition
  paste("InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)");
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Abandon current structure ?"}));
  ASSERT_TRUE(window->editor().templatePending());
  EXPECT_EQ(window->editor().pendingTemplate()->atomCount(), 4);
  click("BitBtnConfirm");
  EXPECT_EQ(structure().atomCount(), 9);
}

TEST_F(EditorOtherFormats, WhatCannotBeReadOrHeldIsToldAndTheDrawingStays) {
  paste("OC(=O)CN");
  ASSERT_EQ(structure().atomCount(), 5);
  const std::string before = window->editor().exchangeText(molvane::ExchangeTarget::Clipboard);
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"C1CC", "the pasted text: the SMILES does not parse (unclosed ring)"},
      {std::string(500, 'C'), "the pasted text: 500 atoms, more than the editor holds (499)"},
      {"InChIKey=DHMQDGOQFOQNFH-UHFFFAOYSA-N",
       "the pasted text: an InChIKey names a structure but does not describe it; give the InChI"},
      {"DHMQDGOQFOQNFH-UHFFFAOYSA-N",
       "the pasted text: an InChIKey names a structure but does not describe it; give the InChI"},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    dialogs.answerYes();
    paste(c.text);
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.text;
    EXPECT_EQ(dialogs.shown[0], c.message);
    EXPECT_EQ(window->editor().exchangeText(molvane::ExchangeTarget::Clipboard), before) << c.text;
  }
  dialogs.shown.clear();
  paste("  ");
  EXPECT_EQ(dialogs.shown,
            (std::vector<std::string>{"The clipboard holds no text to paste (a molfile, SMILES or InChI)"}));
}
