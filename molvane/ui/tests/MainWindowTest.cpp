// The editor window driven with the mouse: the start state, drawing with the
// ring template, bonds and groups, the rubber band and the status line,
// deleting and undo, the pickers, New and closing.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "AboutMolvane.h"
#include "AtomName.h"
#include "BondName.h"
#include "EditorFixture.h"
#include "molvane/Editor.h"

namespace {

// Element symbols in the order of s.atoms, so a test checks both which atoms exist and their
// order.
std::vector<std::string> symbols(const molvane::EditorStructure& s) {
  std::vector<std::string> out;
  for (const molvane::EditorAtom& a : s.atoms) out.push_back(a.symbol);
  return out;
}

// Joins each ElementList entry as symbol then count, in list order. A count of 1 still gets its
// digit: one oxygen gives "O1".
std::string formula(const molvane::EditorStructure& s) {
  std::string out;
  for (const chemcore::ElementCount& e : s.ElementList) out += e.symbol + std::to_string(e.count);
  return out;
}

}  // namespace

// In the start state, the tools that act on drawn atoms and Undo are disabled. Confirm and Quit
// are hidden because nothing is pending. The hydrogen and colour checkboxes start on and numbering
// starts off.
TEST_F(EditorWindow, StartsEmptyWithOnlyDrawingEnabled) {
  EXPECT_EQ(window->size(), QSize(640, 480));  // the offscreen screen has 96 dots per inch
  EXPECT_TRUE(control("SpeedButtonAtom")->isEnabled());
  EXPECT_TRUE(control("SpeedButtonRings")->isEnabled());
  EXPECT_TRUE(control("SpeedButton_Carboxyl")->isEnabled());
  for (const char* off : {"SpeedButtonDel", "SpeedButtonLasso", "SpeedButtonBond", "SpeedButtonCharge",
                          "SpeedButtonMove", "SpeedButtonSize", "SpeedButtonRota", "SpeedButtonUndo"})
    EXPECT_FALSE(control(off)->isEnabled()) << off;
  // Save As is a menu action, not a tool button, so it is looked up as a QAction instead of
  // through control().
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mmiSaveAs"))->isEnabled());
  EXPECT_FALSE(control<QPushButton>("BitBtnConfirm")->isVisible());
  EXPECT_FALSE(control<QPushButton>("BitBtnQuit")->isVisible());
  EXPECT_TRUE(control<QCheckBox>("CheckBoxHydrogenLabels")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("CheckBoxAtomColour")->isChecked());
  EXPECT_FALSE(control<QCheckBox>("CheckBoxAtomNumeration")->isChecked());
  EXPECT_EQ(control("SpeedButtonDel")->toolTip(), "Delete atom / bond");
  EXPECT_EQ(control("SpeedButtonUndo")->toolTip(), "Undo last operation");
  EXPECT_EQ(control("SpeedButton_Nitro")->toolTip(), "Click here to select nitro - click on window to draw it");
  EXPECT_EQ(window->atomPicker().windowTitle(), "Select Atom Name");
  EXPECT_EQ(window->bondPicker().windowTitle(), "Select Bond Type");
  EXPECT_EQ(window->paintBox().cursor().shape(), Qt::CrossCursor);
}

// A window built directly and never shown starts with the program title as its caption. The first
// redraw replaces it with the opened file's name, which is empty here.
TEST(EditorCaption, IsTheProgramsUntilTheFirstRedraw) {
  platform::ScriptedDialogs dialogs;
  TMainForm window(dialogs);
  EXPECT_EQ(window.windowTitle(), "Editor for Chemical Structures");
  window.BitBtnRedrawClick();
  EXPECT_EQ(window.windowTitle(), "");  // no file opened
}

// The full drawing path: a ring placed by dragging and then confirmed, three bonds raised to
// double in bond mode, and a carboxyl group added at atom 1, giving nine atoms and nine bonds.
TEST_F(EditorWindow, DrawsBenzeneFromTheRingAndAddsACarboxylGroup) {
  control<QSpinBox>("TPLRingSpinEdit")->setValue(6);
  click("SpeedButtonRings");
  EXPECT_TRUE(control("SpeedButtonRings")->isChecked());
  EXPECT_EQ(window->statusText().toStdString(),
            "Draw ring with 6 sides : move mouse over window and press the left mouse button.");
  // A short drag ending at (220, 200); the pending ring's centre is expected at the release point,
  // within one pixel.
  drag({210, 190}, {220, 200});
  // The ring follows the mouse until the button is released, then waits for
  // Confirm; the ring button is up again, the move button down.
  ASSERT_TRUE(window->editor().templatePending());
  EXPECT_EQ(window->editor().pendingTemplate()->atomCount(), 6);
  const molvane::PointF centre = molvane::MolCentre(*window->editor().pendingTemplate());
  EXPECT_NEAR(centre.x, 220, 1);
  EXPECT_NEAR(centre.y, 200, 1);
  EXPECT_FALSE(control("SpeedButtonRings")->isChecked());
  EXPECT_TRUE(control("SpeedButtonMove")->isChecked());
  EXPECT_TRUE(control<QPushButton>("BitBtnConfirm")->isVisible());
  EXPECT_FALSE(control("SpeedButtonAtom")->isEnabled());
  EXPECT_FALSE(control("SpeedButton_Phenyl")->isEnabled());

  click("BitBtnConfirm");
  EXPECT_FALSE(control<QPushButton>("BitBtnConfirm")->isVisible());
  ASSERT_EQ(structure().atomCount(), 6);
  ASSERT_EQ(structure().bondCount(), 6);
  click("SpeedButtonBond");
  for (int b : {1, 3, 5}) clickAt(bondMiddle(b));
  std::vector<int> types;
  for (const molvane::EditorBond& b : structure().bonds) types.push_back(b.type);
  // Bond types are listed by bond index, so {2,1,2,1,2,1} means bonds 1, 3 and 5 became double
  // while 2, 4 and 6 stayed single.
  EXPECT_EQ(types, (std::vector<int>{2, 1, 2, 1, 2, 1}));
  // Hydrogens are counted rather than drawn: six carbon atoms in the structure give C6H6.
  EXPECT_EQ(formula(structure()), "C6H6");

  addCarboxyl(1);
  ASSERT_EQ(structure().atomCount(), 9);
  EXPECT_EQ(structure().bondCount(), 9);
  // The group's carbon and two oxygens come after the six ring atoms, as atoms 7 to 9.
  EXPECT_EQ(symbols(structure()), (std::vector<std::string>{"C", "C", "C", "C", "C", "C", "C", "O", "O"}));
  // A return of 0 means no bond joins the two atoms.
  EXPECT_NE(molvane::bondBetween(structure(), 1, 7), 0);  // the group hangs on the atom clicked
  // The group replaces one ring hydrogen and brings the acid hydrogen, so H stays at 6.
  EXPECT_EQ(formula(structure()), "C7H6O2");
  // Save As becomes available once a confirmed structure exists.
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("mmiSaveAs"))->isEnabled());
}

TEST_F(EditorWindow, AtomModeDrawsARubberBandAndSnapsTheBond) {
  click("SpeedButtonAtom");
  EXPECT_EQ(window->statusText(), "Draw ATOM: move mouse over window and press the left mouse button.");
  hover({300, 300});
  EXPECT_EQ(window->statusText(), "Draw ATOM: press the left mouse button.");

  // 50 degrees below the horizontal, to the right: the bond ends at 45
  // degrees, one bond length (36) from the start.
  QTest::mousePress(&area(), Qt::LeftButton, {}, {100, 100});
  // Offset (64, 76) from the press point, which is about 50 degrees below the horizontal.
  QTest::mouseMove(&area(), {164, 176});
  const QImage during = shown();
  // (112, 112) lies on the 45-degree line from (100, 100), so the rubber band is already drawn
  // along the snapped direction while the button is held.
  EXPECT_EQ(pixel(during, 112, 112), qRgb(0, 0, 0)) << "the rubber band";
  // (130, 140) is close to the straight line towards the pointer at (164, 176), and that line must
  // stay empty.
  EXPECT_EQ(pixel(during, 130, 140), qRgb(255, 255, 255)) << "nothing towards the pointer";
  QTest::mouseRelease(&area(), Qt::LeftButton, {}, {164, 176});
  ASSERT_EQ(structure().atomCount(), 2);
  ASSERT_EQ(structure().bondCount(), 1);
  // At 45 degrees a bond length of 36 moves 36 × 0.707 ≈ 25.5 on each axis. Rounded to 25, this
  // puts the new atom at (125, 125).
  EXPECT_EQ(atomAt(2), QPoint(125, 125));

  // Over an atom the status line describes it; elsewhere it says what a click does.
  hover({100, 100});
  // The X and Y in the status line are the atom's screen position.
  EXPECT_EQ(window->statusText(), "ATOM C(1):   X=100; Y=100");
  hover({300, 300});
  // Once an atom exists, the idle status text adds a right-click edit hint that the empty
  // drawing's text lacked.
  EXPECT_EQ(window->statusText(), "Draw ATOM: press the left mouse button. Edit ATOM: click the right mouse button.");
}

// In delete mode, hovering an atom draws a red mark that reaches 6 pixels left of its centre and 6
// below. Moving the pointer away removes the mark.
TEST_F(EditorWindow, TheFocusMarkFollowsThePointer) {
  drawBenzene();
  click("SpeedButtonDel");
  const QPoint atom = atomAt(2);
  hover(atom);
  const QImage on = shown();
  EXPECT_EQ(pixel(on, atom.x() - 6, atom.y()), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(on, atom.x(), atom.y() + 6), qRgb(255, 0, 0));
  hover({20, 20});
  // Checked as "not red" rather than white, since a bond may pass under that pixel.
  EXPECT_NE(pixel(shown(), atom.x() - 6, atom.y()), qRgb(255, 0, 0));
}

// Undo keeps one step: after two deletions it restores only the second, then the button turns off.
TEST_F(EditorWindow, UndoRestoresTheLastDeletionOnly) {
  drawBenzene();
  addCarboxyl(1);
  // The clipboard text serves as a snapshot of the whole structure, so states can be compared as
  // strings.
  const std::string before = window->editor().exchangeText(molvane::ExchangeTarget::Clipboard);
  click("SpeedButtonDel");
  clickAt(atomAt(9));
  ASSERT_EQ(structure().atomCount(), 8);
  const std::string afterFirst = window->editor().exchangeText(molvane::ExchangeTarget::Clipboard);
  EXPECT_TRUE(control("SpeedButtonUndo")->isEnabled());
  // A second deletion, this time of a bond, which Undo should bring back.
  clickAt(bondMiddle(1));
  ASSERT_EQ(structure().bondCount(), 7);

  click("SpeedButtonUndo");
  EXPECT_EQ(window->editor().exchangeText(molvane::ExchangeTarget::Clipboard), afterFirst);
  EXPECT_FALSE(control("SpeedButtonUndo")->isEnabled());

  // Ctrl+Z does the same.
  clickAt(atomAt(8));
  ASSERT_EQ(structure().atomCount(), 7);
  // A third deletion, undone by Ctrl+Z sent to the window, returns to the same state as after the
  // first deletion.
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->editor().exchangeText(molvane::ExchangeTarget::Clipboard), afterFirst);
  // Shows that the first deletion really changed the text, so the equalities above are not
  // trivially true.
  EXPECT_NE(afterFirst, before);
}

// Delete acts on whatever lies under the last hover point, with no click. Removing ring atom 3
// also removes its two bonds, leaving five atoms and four bonds.
TEST_F(EditorWindow, TheDeleteKeyDeletesWhatIsUnderThePointer) {
  drawBenzene();
  click("SpeedButtonDel");
  hover(atomAt(3));
  QTest::keyClick(window.get(), Qt::Key_Delete);
  EXPECT_EQ(structure().atomCount(), 5);
  EXPECT_EQ(structure().bondCount(), 4);
}

// Charge codes wrap between 0 and 7: a left click steps down (0 to 7) and a right click steps up
// (7 to 0, then 0 to 1). Code 7 reads as 3- and code 1 as 3+.
TEST_F(EditorWindow, ChargeModeCyclesTheCodes) {
  drawBenzene();
  click("SpeedButtonCharge");
  clickAt(atomAt(1));  // left: 0 -> 7 (3-)
  EXPECT_EQ(structure().atom(1).charge, 7);
  EXPECT_EQ(window->statusText(), "CHARGE  3-  for atom C(1).");
  clickAt(atomAt(1), Qt::RightButton);  // right: 7 -> 0
  clickAt(atomAt(1), Qt::RightButton);  // 0 -> 1 (3+)
  EXPECT_EQ(structure().atom(1).charge, 1);
}

// A right click in atom mode opens the modal atom picker. clickAt blocks until that picker closes,
// so each answer is scripted in a zero-delay timer that runs inside the picker's own loop.
TEST_F(EditorWindow, TheAtomPickerSetsTheSymbolOfTheAtomClicked) {
  drawBenzene();
  click("SpeedButtonAtom");
  // The picker is modal: type into it once it shows.
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormAtom*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    caption = picker->windowTitle();
    picker->ComboBoxAtom()->lineEdit()->clear();
    // Typed in lower case, yet the atom ends up as "Cl", so the capitalisation is normalised.
    QTest::keyClicks(picker->ComboBoxAtom()->lineEdit(), QStringLiteral("cl"));
    QTest::keyClick(picker->ComboBoxAtom()->lineEdit(), Qt::Key_Return);
  });
  clickAt(atomAt(2), Qt::RightButton);
  EXPECT_EQ(caption, "Select Atom Name");
  EXPECT_EQ(structure().atom(2).symbol, "Cl");

  // Next time the last choice is preselected; an unknown symbol gives carbon.
  QString preselected;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormAtom*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    preselected = picker->ComboBoxAtom()->currentText();
    // "Xx" is not an element symbol, so the atom becomes carbon. Enter accepts just as Return did.
    picker->ComboBoxAtom()->lineEdit()->setText(QStringLiteral("Xx"));
    QTest::keyClick(picker->ComboBoxAtom()->lineEdit(), Qt::Key_Enter);
  });
  clickAt(atomAt(3), Qt::RightButton);
  EXPECT_EQ(preselected, "Cl");
  EXPECT_EQ(structure().atom(3).symbol, "C");

  // Escape changes nothing.
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormAtom*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker->ComboBoxAtom()->lineEdit(), Qt::Key_Escape);
  });
  clickAt(atomAt(2), Qt::RightButton);
  EXPECT_EQ(structure().atom(2).symbol, "Cl");
}

// drawBenzene leaves bond mode on, so a right click on a bond opens the modal bond picker.
TEST_F(EditorWindow, TheBondPickerSetsTypeAndStereo) {
  drawBenzene();
  ASSERT_TRUE(control("SpeedButtonBond")->isChecked());
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormBond*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->ComboBoxBond()->toolTip(), "To select bond");
    // StereoDown keeps the bond single (type 1) and sets its stereo code to 6.
    picker->ComboBoxBond()->setCurrentIndex(picker->ComboBoxBond()->findText(QStringLiteral("StereoDown")));
    QTest::keyClick(picker->ComboBoxBond(), Qt::Key_Return);
  });
  clickAt(bondMiddle(2), Qt::RightButton);
  EXPECT_EQ(structure().bond(2).type, 1);
  EXPECT_EQ(structure().bond(2).stereo, 6);

  QString preselected;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<TFormBond*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    preselected = picker->ComboBoxBond()->currentText();
    // Chooses by list index: index 2 is Triple, which gives bond type 3.
    picker->ComboBoxBondClick(2);  // "Triple"
  });
  clickAt(bondMiddle(4), Qt::RightButton);
  EXPECT_EQ(preselected, "StereoDown");
  EXPECT_EQ(structure().bond(4).type, 3);
}

// New asks only when there is something to lose. No keeps the structure; Yes clears it and
// disables the editing tools again.
TEST_F(EditorWindow, NewAsksBeforeClearing) {
  window->mmiNewClick();  // nothing drawn: no question
  EXPECT_TRUE(dialogs.asked.empty());
  drawBenzene();
  dialogs.answerNo();
  window->mmiNewClick();
  EXPECT_EQ(structure().atomCount(), 6);
  dialogs.answerYes();
  window->mmiNewClick();
  EXPECT_TRUE(structure().empty());
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Abandon current structure ?", "Abandon current structure ?"}));
  EXPECT_FALSE(control("SpeedButtonDel")->isEnabled());

  // A phenyl placed by a click stays pending. New then asks about the unconfirmed structure
  // instead, and Yes discards it and hides Confirm.
  click("SpeedButton_Phenyl");
  clickAt({200, 200});
  dialogs.answerYes();
  window->mmiNewClick();
  EXPECT_EQ(dialogs.asked.back(), "Abandon unconfirmed structure ?");
  EXPECT_FALSE(window->editor().templatePending());
  EXPECT_FALSE(control<QPushButton>("BitBtnConfirm")->isVisible());
}

// Closing is refused with a message while an addition is pending, even if a second close request
// arrives during that message. Once the addition is abandoned, closing succeeds and writes the
// structure to the clipboard.
TEST_F(EditorWindow, ClosingRefusesWhileAnAdditionIsPendingAndElseLeavesTheStructureOnTheClipboard) {
  drawBenzene();
  click("SpeedButton_Nitro");
  clickAt({80, 80});
  ASSERT_TRUE(window->editor().templatePending());
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialogs.shown.back(), "Unconfirmed addition to structure - you must confirm or abandon it before closing");

  // The close button pressed again while the refusal is up: Qt grants that
  // request, the window being already closing; the window stays to work in.
  dialogs.onInform = [&](std::string_view) {
    QCloseEvent again;
    QCoreApplication::sendEvent(window->windowHandle(), &again);
  };
  EXPECT_FALSE(window->close());
  dialogs.onInform = nullptr;
  EXPECT_TRUE(window->isVisible());
  ASSERT_NE(window->windowHandle(), nullptr);
  // The native window must still exist, which shows that the nested close did not tear down the
  // platform window behind the visible widget.
  EXPECT_NE(window->windowHandle()->handle(), nullptr);

  // Quit abandons the pending nitro group and keeps the six confirmed ring atoms.
  click("BitBtnQuit");
  EXPECT_FALSE(window->editor().templatePending());
  EXPECT_EQ(structure().atomCount(), 6);
  // The clipboard is overwritten first, so finding the molfile afterwards shows that closing
  // itself wrote it.
  QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
  EXPECT_TRUE(window->close());
  const std::string text = clipboardText();
  // rfind with start 0 checks that the text begins with this header: the title, an empty second
  // line, the source line and the counts line for six atoms and six bonds.
  EXPECT_EQ(text.rfind("Own structure\r\n\r\nStructure from Molvane\r\n  6  6  0  0  0  0  0  0  0  0  0\r\n", 0), 0u)
      << text;
  // The last 8 characters are "M  END" followed by CR LF.
  EXPECT_EQ(text.substr(text.size() - 8), "M  END\r\n");
}

TEST(AboutMolvane, WritesThousandsWithCommas) {
  struct Case {
    std::uint64_t value;
    const char* text;
  };
  // Commas separate groups of three digits counted from the right, so values below 1000 get none.
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{16318464, "16,318,464"}})
    EXPECT_EQ(molvane::ui::thousands(c.value).toStdString(), c.text);
}
