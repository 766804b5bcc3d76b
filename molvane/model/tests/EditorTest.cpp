// The editor's mouse state machine and operations: drawing atoms and bonds,
// bond, charge and symbol editing, deleting, moving, rotating, resizing, the
// undo copy after each operation, focus and status texts, capacities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "molvane/Editor.h"

using namespace molvane;

namespace {

// Passed to mouseMove to mark a drag with the left button held; the empty {} used elsewhere means
// no button, which hovering and the rotate test depend on.
constexpr HeldButtons kLeftHeld{true, false};

// A chain C1-C2-C3-C4-O5 along x from (100,100), 40 pixels apart.
Editor chain5() {
  // Atoms 1..5 sit at x = 100, 140, ..., 260 on y = 100, and bond k joins atoms k and k + 1 with
  // its midpoint at x = 120 + 40(k − 1). The click coordinates throughout the tests are taken from
  // these positions.
  Editor e;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(e.addAtom({100.0 + 40 * i, 100}, i == 4 ? "O" : "C").ok);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(e.addBond(i, i + 1).ok);
  return e;
}

std::string bondsText(const EditorStructure& s) {
  std::string t;
  // Bonds are listed in stored order, each as "first-second " with a trailing space, so the delete
  // tests also check which bond moved into a freed slot and which end comes first.
  for (const EditorBond& b : s.bonds) t += std::to_string(b.first) + "-" + std::to_string(b.second) + " ";
  return t;
}

std::string formula(const EditorStructure& s) {
  std::string t;
  for (const auto& e : s.ElementList) t += e.symbol + std::to_string(e.count);
  return t;
}

// Structures equal in everything the editor keeps.
void expectSame(const EditorStructure& a, const EditorStructure& b, const std::string& what) {
  // Atoms and bonds are compared field by field with 1-based indices, along with the formula. Save
  // coordinates and the header are not compared.
  ASSERT_EQ(a.atomCount(), b.atomCount()) << what;
  ASSERT_EQ(a.bondCount(), b.bondCount()) << what;
  for (int k = 1; k <= a.atomCount(); ++k) {
    EXPECT_EQ(a.atom(k).symbol, b.atom(k).symbol) << what << " atom " << k;
    EXPECT_EQ(a.atom(k).charge, b.atom(k).charge) << what << " atom " << k;
    EXPECT_EQ(a.atom(k).workX, b.atom(k).workX) << what << " atom " << k;
    EXPECT_EQ(a.atom(k).workY, b.atom(k).workY) << what << " atom " << k;
    EXPECT_EQ(a.atom(k).screen(), b.atom(k).screen()) << what << " atom " << k;
    EXPECT_EQ(a.atom(k).hydrogens, b.atom(k).hydrogens) << what << " atom " << k;
  }
  for (int k = 1; k <= a.bondCount(); ++k) {
    EXPECT_EQ(a.bond(k).first, b.bond(k).first) << what << " bond " << k;
    EXPECT_EQ(a.bond(k).second, b.bond(k).second) << what << " bond " << k;
    EXPECT_EQ(a.bond(k).type, b.bond(k).type) << what << " bond " << k;
    EXPECT_EQ(a.bond(k).stereo, b.bond(k).stereo) << what << " bond " << k;
  }
  EXPECT_EQ(formula(a), formula(b)) << what;
}

void drag(Editor& e, Point from, Point to) {
  // The extra move to the midpoint gives modes that act on each move, such as Rotate and Resize,
  // two steps per drag.
  e.mouseDown(from, MouseButton::Left);
  e.mouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2}, kLeftHeld);
  e.mouseMove(to, kLeftHeld);
  e.mouseUp(to, MouseButton::Left);
}

}  // namespace

TEST(EditorAtomMode, ClickWithoutMovementOnEmptySpaceMakesOneAtom) {
  Editor e;
  e.pressMode(EditMode::Atom);
  e.mouseDown({100, 100}, MouseButton::Left);
  // The button is released where it was pressed with no move between, which makes a single carbon
  // with four hydrogens.
  const Response r = e.mouseUp({100, 100}, MouseButton::Left);
  EXPECT_TRUE(r.redraw);
  ASSERT_EQ(e.structure().atomCount(), 1);
  EXPECT_EQ(e.structure().bondCount(), 0);
  EXPECT_EQ(e.structure().atom(1).symbol, "C");
  EXPECT_EQ(e.structure().atom(1).screen(), (Point{100, 100}));
  EXPECT_EQ(formula(e.structure()), "C1H4");
  EXPECT_TRUE(e.modified());
}

TEST(EditorAtomMode, DragAtFiftyDegreesEndsAtFortyFiveOneBondLengthAway) {
  Editor e;
  e.pressMode(EditMode::Atom);
  e.mouseDown({100, 100}, MouseButton::Left);
  // The pointer direction atan(119/100) ≈ 50° snaps to 45°, and the end lies one bond length (36)
  // away, rounded to (125, 125) whatever the pointer's distance.
  e.mouseMove({200, 219}, kLeftHeld);
  ASSERT_EQ(e.rubberBand().size(), 1u);
  EXPECT_EQ(e.rubberBand()[0].from, (Point{100, 100}));
  EXPECT_EQ(e.rubberBand()[0].to, (Point{125, 125}));  // 36 cos 45 = 25.5
  e.mouseUp({200, 219}, MouseButton::Left);
  ASSERT_EQ(e.structure().atomCount(), 2);
  EXPECT_EQ(e.structure().atom(2).screen(), (Point{125, 125}));
  EXPECT_EQ(bondsText(e.structure()), "1-2 ");
  EXPECT_EQ(formula(e.structure()), "C2H6");
  EXPECT_TRUE(e.rubberBand().empty());
}

TEST(EditorAtomMode, BondEndSnapsToFifteenDegreesOrToAnAtom) {
  EditorStructure s;
  ASSERT_TRUE(AtomInit(s, {40, 40}));
  struct Case {
    Point pointer;
    Point end;
  } cases[] = {
      {{10, 0}, {36, 0}},      {{-10, 0}, {-36, 0}},     {{0, 5}, {0, 36}},     {{0, -5}, {0, -36}},
      {{100, 119}, {25, 25}},  {{-100, 119}, {-25, 25}}, {{100, -10}, {36, 0}}, {{100, 30}, {35, 9}},
      {{50, -100}, {18, -31}}, {{0, 0}, {0, 0}},         {{43, 37}, {40, 40}},  // on the atom
  };
  // Each pointer offset from (0, 0) snaps to a multiple of 15° at length 36. For example, (100,
  // 30) is 16.7° and becomes 15°: 36·cos 15° = 34.8 rounds to 35 and 36·sin 15° = 9.3 rounds to 9.
  // (50, −100) is −63.4° and becomes −60°, giving (18, −31). A pointer on the atom at (40, 40)
  // ends exactly on it.
  for (const Case& c : cases) {
    const Point end = AngleBondConst(s, {0, 0}, c.pointer, 36);
    EXPECT_EQ(end, c.end) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(EditorAtomMode, DrawingOntoAnExistingAtomEndsOnItWithoutANewAtom) {
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}).ok);
  ASSERT_TRUE(e.addAtom({200, 200}).ok);
  e.pressMode(EditMode::Atom);
  // Hovering first focuses atom 1, so the drag starts from it, and ending near atom 2 ties the
  // bond to that atom.
  e.mouseMove({101, 99}, {});
  EXPECT_EQ(e.focusedAtom(), 1);
  drag(e, {101, 99}, {198, 203});
  EXPECT_EQ(e.structure().atomCount(), 2);
  EXPECT_EQ(bondsText(e.structure()), "1-2 ");
  // Drawing the same bond again adds nothing: the query program refuses a
  // bond given twice.
  drag(e, {100, 100}, {200, 200});
  EXPECT_EQ(e.structure().bondCount(), 1);
  EXPECT_EQ(e.structure().atomCount(), 2);
}

TEST(EditorAtomMode, RightClickOpensTheAtomPickerForTheFocusedAtom) {
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}).ok);
  e.pressMode(EditMode::Atom);
  // The right button opens the picker only when an atom is near the pointer: (150, 150) is far
  // from the atom at (100, 100), and (103, 104) is close enough.
  EXPECT_EQ(e.mouseDown({150, 150}, MouseButton::Right).picker, Picker::None);
  EXPECT_EQ(e.mouseDown({103, 104}, MouseButton::Right).picker, Picker::Atom);
  e.applyAtomSymbol(normaliseTypedSymbol("cl"));
  EXPECT_EQ(e.structure().atom(1).symbol, "Cl");
  // "Cl" is at index 7 of atomPickerItems, just before "Br" at 8.
  EXPECT_EQ(e.pickers().atomIndex, 7);
  e.applyAtomSymbol(normaliseTypedSymbol("Xx"));  // not in the list: "C"
  EXPECT_EQ(e.structure().atom(1).symbol, "C");
}

TEST(EditorPickers, ListsAndTypedSymbols) {
  const auto& items = atomPickerItems();
  // The first nine entries run from C to Br. From index 9 the list follows atomic number, with B
  // at 12 directly followed by Ne, so elements placed among the first nine are not repeated.
  ASSERT_EQ(items.size(), 103u);
  EXPECT_EQ(items[0], "C");
  EXPECT_EQ(items[8], "Br");
  EXPECT_EQ(items[9], "He");
  EXPECT_EQ(items[10], "Li");
  EXPECT_EQ(items[12], "B");
  EXPECT_EQ(items[13], "Ne");
  EXPECT_EQ(items[102], "Lr");
  // The first letter is upper-cased and the second lower-cased, characters beyond two are dropped,
  // and an empty text stays empty.
  for (auto [typed, normal] : {std::pair{"cl", "Cl"}, {"CL", "Cl"}, {"n", "N"}, {"brx", "Br"}, {"", ""}})
    EXPECT_EQ(normaliseTypedSymbol(typed), normal) << typed;
  EXPECT_EQ(atomPickerIndex("Xx"), -1);
  EXPECT_EQ(bondPickerItems()[5].name, "StereoDown");
}

TEST(EditorBondMode, LeftClickCyclesTheTypeRightClickOpensThePicker) {
  Editor e = chain5();
  e.pressMode(EditMode::Bond);
  // Bond 1 joins (100,100) and (140,100): midpoint (120,100).
  const int expected[] = {2, 3, 4, 5, 6, 7, 8, 1, 2};
  for (int type : expected) {
    // Hovering before each press keeps bond 1 focused, since the press acts on the focused bond.
    e.mouseMove({121, 98}, {});
    e.mouseDown({121, 98}, MouseButton::Left);
    EXPECT_EQ(e.structure().bond(1).type, type);
  }
  EXPECT_EQ(e.mouseDown({121, 98}, MouseButton::Right).picker, Picker::Bond);
  // Picker entry 5 sets a single bond (type 1) with stereo code 6.
  e.applyBondChoice(5);  // StereoDown
  EXPECT_EQ(e.structure().bond(1).type, 1);
  EXPECT_EQ(e.structure().bond(1).stereo, 6);
  EXPECT_EQ(e.pickers().bondIndex, 5);
}

TEST(EditorChargeMode, ButtonsCycleTheChargeCode) {
  Editor e = chain5();
  e.pressMode(EditMode::Charge);
  // The left button steps the charge code down and wraps from 0 to 7.
  for (int code : {7, 6, 5, 4, 3, 2, 1, 0, 7}) {
    e.mouseDown({260, 100}, MouseButton::Left);
    EXPECT_EQ(e.structure().atom(5).charge, code);
  }
  // The right button steps it up and wraps from 7 to 0.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 0}) {
    e.mouseDown({260, 100}, MouseButton::Right);
    EXPECT_EQ(e.structure().atom(5).charge, code);
  }
  for (int i = 0; i < 5; ++i) e.mouseDown({260, 100}, MouseButton::Right);  // O-: no hydrogen left
  EXPECT_EQ(e.structure().atom(5).charge, 5);
  EXPECT_EQ(e.structure().atom(5).hydrogens, 0);
  // With the O at code 5 and no hydrogens, the carbons carry 3 + 2 + 2 + 2 = 9.
  EXPECT_EQ(formula(e.structure()), "C4H9O1");
}

TEST(EditorDeleteMode, DeletingAtomThreeOfFiveMovesAtomFiveIntoItsPlace) {
  Editor e = chain5();
  e.pressMode(EditMode::Delete);
  // In Delete mode the right button also deletes the atom under the pointer, here atom 3 at (180,
  // 100).
  e.mouseDown({180, 101}, MouseButton::Right);
  ASSERT_EQ(e.structure().atomCount(), 4);
  EXPECT_EQ(e.structure().atom(3).symbol, "O");
  EXPECT_EQ(e.structure().atom(3).screen(), (Point{260, 100}));
  // Bonds 2-3 and 3-4 go with atom 3. Bond 4-5 is kept, and because atom 5 is renumbered 3 it
  // reads "4-3".
  EXPECT_EQ(bondsText(e.structure()), "1-2 4-3 ");
  // The C1 and C2 pair now has 3 + 3 hydrogens, and C4 bonded to O has 3 + 1, giving 10.
  EXPECT_EQ(formula(e.structure()), "C3H10O1");
}

TEST(EditorDeleteMode, DeletingABondMovesTheLastBondIntoItsPlace) {
  Editor e = chain5();
  e.pressMode(EditMode::Delete);
  e.mouseDown({160, 100}, MouseButton::Left);  // midpoint of bond 2 (2-3)
  EXPECT_EQ(e.structure().atomCount(), 5);
  // Bond 2 goes and the last bond, 4-5, takes its slot, which leaves bond 3-4 last.
  EXPECT_EQ(bondsText(e.structure()), "1-2 4-5 3-4 ");
}

TEST(EditorUndo, UndoAfterTwoDeletionsRestoresOnlyTheStateBeforeTheSecond) {
  Editor e = chain5();
  ASSERT_TRUE(e.deleteAtom(5).ok);
  const EditorStructure afterFirst = e.structure();
  ASSERT_TRUE(e.deleteBond(1).ok);
  e.undo();
  expectSame(e.structure(), afterFirst, "undo");
  // Only one undo copy is kept, so after one undo there is nothing left to undo and the enabling
  // shows it.
  EXPECT_FALSE(e.canUndo());
  EXPECT_FALSE(e.enabling().undo);
  e.undo();  // nothing more
  expectSame(e.structure(), afterFirst, "second undo");
}

TEST(EditorUndo, EveryOperationIsUndoneExactly) {
  struct Case {
    const char* what;
    std::function<void(Editor&)> act;
  };
  const Case cases[] = {
      {"add atom",
       [](Editor& e) {
         e.addAtom({300, 300}, "S");
       }},
      {"add bond", [](Editor& e) { e.addBond(1, 5); }},
      {"draw bond",
       [](Editor& e) {
         e.drawBond({100, 100}, {100, 20});
       }},
      {"symbol", [](Editor& e) { e.setSymbol(2, "N"); }},
      {"charge", [](Editor& e) { e.setCharge(5, 5); }},
      {"cycle charge", [](Editor& e) { e.cycleCharge(1, MouseButton::Right); }},
      {"cycle bond type", [](Editor& e) { e.cycleBondType(2); }},
      {"bond kind", [](Editor& e) { e.setBondKind(3, 1, 1); }},
      {"delete atom", [](Editor& e) { e.deleteAtom(2); }},
      {"delete bond", [](Editor& e) { e.deleteBond(4); }},
      {"move atom",
       [](Editor& e) {
         e.moveAtom(3, {180, 150});
       }},
      {"rotate", [](Editor& e) { e.rotate(0.5); }},
      {"translate", [](Editor& e) { e.translate(7, -3); }},
      {"scale", [](Editor& e) { e.scale(1.5); }},
      {"ring on a bond",
       [](Editor& e) {
         e.placeTemplate(TemplateChoice::ring(6), {Placement::Kind::OnBond, {}, 0, 2});
         e.confirm();
       }},
      {"carboxyl at an atom",
       [](Editor& e) {
         e.placeTemplate(TemplateChoice::of(Group::Carboxyl), {Placement::Kind::AtAtom, {}, 5, 0});
         e.confirm();
       }},
      {"open a file",
       [](Editor& e) {
         e.openMolText("x.mol", "x\n\n\n  1  0\n    0.0000    0.0000    0.0000 P   0  0\nM  END\n",
                       Editor::LoadAs::Replace);
       }},
      {"mouse: atom-mode drag",
       [](Editor& e) {
         e.pressMode(EditMode::Atom);
         drag(e, {100, 100}, {90, 40});
       }},
      {"mouse: move-atom drag",
       [](Editor& e) {
         e.pressMode(EditMode::MoveAtom);
         drag(e, {140, 100}, {150, 130});
       }},
      {"mouse: move drag",
       [](Editor& e) {
         e.pressMode(EditMode::Move);
         drag(e, {0, 0}, {20, 30});
       }},
      {"mouse: rotate drag",
       [](Editor& e) {
         e.pressMode(EditMode::Rotate);
         drag(e, {0, 0}, {20, 30});
       }},
      {"mouse: resize drag",
       [](Editor& e) {
         e.pressMode(EditMode::Resize);
         drag(e, {0, 50}, {0, 10});
       }},
      {"mouse: delete",
       [](Editor& e) {
         e.pressMode(EditMode::Delete);
         e.mouseDown({100, 100}, MouseButton::Left);
       }},
      {"mouse: charge",
       [](Editor& e) {
         e.pressMode(EditMode::Charge);
         e.mouseDown({100, 100}, MouseButton::Left);
       }},
      {"mouse: bond type",
       [](Editor& e) {
         e.pressMode(EditMode::Bond);
         e.mouseDown({120, 100}, MouseButton::Left);
       }},
  };
  // Each case starts from a fresh chain5, and the first undo must restore exactly the state before
  // the action. Template placements are confirmed first, so nothing is left pending.
  for (const Case& c : cases) {
    Editor e = chain5();
    const EditorStructure before = e.structure();
    c.act(e);
    ASSERT_TRUE(e.canUndo()) << c.what;
    EXPECT_FALSE(e.templatePending()) << c.what;
    e.undo();
    expectSame(e.structure(), before, c.what);
  }
}

TEST(EditorMoveAtomMode, TheAtomFollowsThePointerAndStaysWhereReleased) {
  Editor e = chain5();
  e.pressMode(EditMode::MoveAtom);
  // Hovering near (140, 100) focuses atom 2, and the press then picks it up for dragging.
  e.mouseMove({141, 102}, {});
  EXPECT_EQ(e.focusedAtom(), 2);
  e.mouseDown({141, 102}, MouseButton::Left);
  e.mouseMove({150, 160}, kLeftHeld);
  EXPECT_EQ(e.draggedAtom(), 2);
  EXPECT_EQ(e.hydrogenModeForDrawing(), 2);
  EXPECT_EQ(e.structure().atom(2).screen(), (Point{150, 160}));
  // While dragging, the rubber band draws the moved atom's two bonds out to its fixed neighbours,
  // atoms 1 and 3.
  ASSERT_EQ(e.rubberBand().size(), 2u);
  EXPECT_EQ(e.rubberBand()[0].to, (Point{100, 100}));
  EXPECT_EQ(e.rubberBand()[1].to, (Point{180, 100}));
  e.mouseUp({152, 161}, MouseButton::Left);
  EXPECT_EQ(e.draggedAtom(), 0);
  EXPECT_EQ(e.hydrogenModeForDrawing(), 1);
  // The atom is left where the button was released, (152, 161), and not at the last move's point.
  EXPECT_EQ(e.structure().atom(2).workX, 152);
  EXPECT_EQ(e.structure().atom(2).workY, 161);
}

TEST(EditorGeometry, RotateTurnsByOneHundredthRadianPerMoveWhateverTheDirection) {
  Editor e;
  ASSERT_TRUE(e.addAtom({100, 100}).ok);
  ASSERT_TRUE(e.addAtom({140, 100}).ok);
  e.pressMode(EditMode::Rotate);
  // Each move with the button held turns the structure by 0.01 rad about the midpoint (120, 100),
  // whichever way the pointer went. The two moves here give 0.02 rad.
  e.mouseDown({0, 0}, MouseButton::Left);
  e.mouseMove({5, 0}, kLeftHeld);
  e.mouseMove({0, 0}, kLeftHeld);
  e.mouseUp({0, 0}, MouseButton::Left);
  // About (120, 100) by 0.02 rad, y downwards.
  EXPECT_NEAR(e.structure().atom(2).workX, 120 + 20 * std::cos(0.02), 1e-9);
  EXPECT_NEAR(e.structure().atom(2).workY, 100 + 20 * std::sin(0.02), 1e-9);
  EXPECT_NEAR(e.structure().atom(1).workY, 100 - 20 * std::sin(0.02), 1e-9);
  // A move with no button held does not turn the structure.
  e.mouseMove({9, 9}, {});  // no button: no turn
  EXPECT_NEAR(e.structure().atom(2).workY, 100 + 20 * std::sin(0.02), 1e-9);
}

TEST(EditorGeometry, MoveAddsThePointerMovement) {
  Editor e = chain5();
  e.pressMode(EditMode::Move);
  // The whole structure shifts by the drag's total displacement (20, −5), so atom 1 goes from
  // (100, 100) to (120, 95).
  drag(e, {10, 10}, {30, 5});
  EXPECT_EQ(e.structure().atom(1).screen(), (Point{120, 95}));
  EXPECT_EQ(e.structure().atom(5).screen(), (Point{280, 95}));
}

TEST(EditorGeometry, ResizingUpwardsStopsOnceTheDiagonalMeasuredReaches962) {
  Editor e;
  ASSERT_TRUE(e.addAtom({0, 0}).ok);
  ASSERT_TRUE(e.addAtom({500, 0}).ok);
  ASSERT_TRUE(e.addBond(1, 2).ok);
  e.pressMode(EditMode::Resize);
  e.mouseDown({0, 1000}, MouseButton::Left);
  // Fourteen upward moves of one pixel each are made, and only the first eight enlarge the
  // structure by 1.1.
  for (int y = 999; y > 985; --y) e.mouseMove({0, y}, kLeftHeld);
  // Steps measured 500, 550, ..., 885.8 (all < 962) and then 974.4: eight
  // steps of 1.1, the ninth refused.
  const double length = 500 * std::pow(1.1, 8);
  EXPECT_NEAR(e.structure().atom(2).workX - e.structure().atom(1).workX, length, 1e-6);
  e.mouseUp({0, 985}, MouseButton::Left);
  // After release the bond length is 500·1.1⁸ ≈ 1071.8, rounded to 1072.
  EXPECT_EQ(e.geometry().bondLength, 1072);

  // Down again: each step 0.9 while the diagonal of the previous step is above 92.
  e.mouseDown({0, 0}, MouseButton::Left);
  // Moving the pointer down (y growing) shrinks the structure by 0.9 per step.
  e.mouseMove({0, 1}, kLeftHeld);
  EXPECT_NEAR(e.structure().atom(2).workX - e.structure().atom(1).workX, length * 0.9, 1e-6);
  e.mouseMove({0, 1}, kLeftHeld);  // no vertical movement: nothing
  EXPECT_NEAR(e.structure().atom(2).workX - e.structure().atom(1).workX, length * 0.9, 1e-6);
}

TEST(EditorGeometry, SetBondLengthTakesTheMeanWithoutTheExtremesFromThreeBonds) {
  EditorStructure s;
  for (double x : {0.0, 30.0, 70.0, 120.0, 220.0}) ASSERT_TRUE(AtomInit(s, {x, 0}));
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(addBond(s, i, i + 1));
  // Lengths 30, 40, 50, 100.
  EXPECT_EQ(SetBondLength(s, 36), 45);
  s.bonds.resize(2);
  // With only the two bonds 30 and 40, both are averaged: 35.
  EXPECT_EQ(SetBondLength(s, 36), 35);
  s.bonds.clear();
  // With no bonds, the given default of 36 comes back.
  EXPECT_EQ(SetBondLength(s, 36), 36);
}

TEST(EditorHover, FocusAndStatusTextsFollowThePointer) {
  Editor e = chain5();
  e.pressMode(EditMode::Atom);
  Response r = e.mouseMove({262, 97}, {});
  EXPECT_TRUE(r.overlay);
  // The pointer (262, 97) is near O(5) at (260, 100). The status shows the pointer's coordinates,
  // not the atom's.
  EXPECT_EQ(*r.status, "ATOM O(5):   X=262; Y=97");
  ASSERT_TRUE(e.focusRectangle());
  // The focus rectangle spans 6 pixels around the atom: 260 − 6 = 254 and 100 + 6 = 106.
  EXPECT_EQ(e.focusRectangle()->left, 254);
  EXPECT_EQ(e.focusRectangle()->bottom, 106);
  r = e.mouseMove({262, 150}, {});
  EXPECT_EQ(e.focusedAtom(), 0);
  EXPECT_EQ(*r.status, "Draw ATOM: press the left mouse button. Edit ATOM: click the right mouse button.");

  e.pressMode(EditMode::Bond);
  // Bond 4 is made double so the status names its type; the pointer at (240, 100) is that bond's
  // midpoint.
  e.cycleBondType(4);
  r = e.mouseMove({240, 100}, {});
  EXPECT_EQ(*r.status, "Double BOND(4) between atoms C(4) and O(5)");
  e.pressMode(EditMode::Charge);
  e.setCharge(5, 5);
  r = e.mouseMove({260, 100}, {});
  // Charge code 5 shows as "1-".
  EXPECT_EQ(*r.status, "CHARGE  1-  for atom O(5).");
  e.pressMode(EditMode::Delete);
  r = e.mouseMove({240, 100}, {});
  EXPECT_EQ(*r.status, "Double BOND(4) between atoms C(4) and O(5)");

  Editor empty;
  empty.pressMode(EditMode::Atom);
  // With no atoms, the atom hint leaves out the right-click editing part.
  EXPECT_EQ(*empty.mouseMove({1, 1}, {}).status, "Draw ATOM: press the left mouse button.");
  empty.pressMode(EditMode::Rotate);
  // Rotate mode gives no status text on hovering.
  EXPECT_FALSE(empty.mouseMove({1, 1}, {}).status.has_value());
}

TEST(EditorButtons, StatusTextsEnablingAndNew) {
  Editor e;
  EXPECT_EQ(*e.pressMode(EditMode::Move).status,
            "Move STRUCTURE : press the left mouse button anywhere over the window and move the mouse.");
  // An empty editor can draw atoms but cannot save or move.
  EXPECT_FALSE(e.enabling().saveAs);
  EXPECT_TRUE(e.enabling().atom);
  EXPECT_FALSE(e.enabling().move);
  EXPECT_EQ(e.newQuestion(), "");

  e.pressMode(EditMode::Atom);
  drag(e, {50, 50}, {100, 50});
  e.mouseDown({300, 300}, MouseButton::Left);  // the enabling is brought up to date at a mouse-down
  e.mouseUp({300, 300}, MouseButton::Left);
  EXPECT_TRUE(e.enabling().saveAs);
  EXPECT_TRUE(e.enabling().bond);
  EXPECT_TRUE(e.enabling().rotate);
  EXPECT_EQ(e.newQuestion(), "Abandon current structure ?");

  // Pressing Ring gives the drawing hint, while only changing the ring size gives a different hint
  // and leaves the mode at None.
  const Response r = e.pressRing(6);
  EXPECT_EQ(*r.status, "Draw ring with 6 sides : move mouse over window and press the left mouse button.");
  EXPECT_EQ(*e.ringSpinChanged(7).status, "Click 'Ring'button below to draw a ring with 7 sides");
  EXPECT_EQ(e.mode(), EditMode::None);

  // startAgain empties the structure, drops the undo copy, clears the modified flag and mode, and
  // resets the bond length to 36.
  e.startAgain();
  EXPECT_TRUE(e.structure().empty());
  EXPECT_FALSE(e.canUndo());
  EXPECT_FALSE(e.modified());
  EXPECT_EQ(e.mode(), EditMode::None);
  EXPECT_EQ(e.geometry().bondLength, 36);
}

TEST(EditorCapacity, AdditionsBeyond499AtomsOrBondsAreRefusedWithAMessage) {
  Editor e;
  // 497 atoms are placed on a grid of 20 per row, 30 pixels apart.
  for (int i = 0; i < 497; ++i) ASSERT_TRUE(e.addAtom({10.0 + (i % 20) * 30, 10.0 + (i / 20) * 30}).ok);
  // A six-ring would make 503 atoms.
  ASSERT_TRUE(e.placeTemplate(TemplateChoice::ring(6), {Placement::Kind::AtPoint, {900, 900}, 0, 0}).ok);
  // The ring is refused only at confirmation: the atom count stays 497 and the template stays
  // pending until abandoned.
  const Response refusedRing = e.confirmTemplate();
  ASSERT_EQ(refusedRing.messages.size(), 1u);
  EXPECT_EQ(refusedRing.messages[0], "The addition would exceed the editor's capacity of 499 atoms and 499 bonds");
  EXPECT_EQ(e.structure().atomCount(), 497);
  EXPECT_TRUE(e.templatePending());
  e.abandonTemplate();

  ASSERT_TRUE(e.addAtom({900, 10}).ok);
  ASSERT_TRUE(e.addAtom({900, 40}).ok);
  EXPECT_EQ(e.addAtom({900, 80}).message, "The structure is full: at most 499 atoms");
  e.pressMode(EditMode::Atom);
  // A click that would add an atom when the structure is full reports the message in the click's
  // response, and the mouse-up adds nothing.
  const Response click = e.mouseDown({950, 950}, MouseButton::Left);
  ASSERT_EQ(click.messages.size(), 1u);
  EXPECT_EQ(click.messages[0], "The structure is full: at most 499 atoms");
  e.mouseUp({950, 950}, MouseButton::Left);
  EXPECT_EQ(e.structure().atomCount(), 499);

  // Bonds: a chain through all 499 atoms has 498; one more closes it, then full.
  for (int i = 1; i < 499; ++i) ASSERT_TRUE(e.addBond(i, i + 1).ok) << i;
  ASSERT_TRUE(e.addBond(1, 499).ok);
  EXPECT_EQ(e.addBond(1, 3).message, "The structure is full: at most 499 bonds");
  EXPECT_EQ(e.structure().bondCount(), 499);
}

TEST(EditorFiles, OpeningReplacesOrAddsAndSavingNeedsAConfirmedStructure) {
  Editor e;
  e.setDrawingArea(640, 400);
  EXPECT_EQ(e.saveRefusal(), "No structure to save !");
  const std::string twoAtoms =
      "Amine\n\n\n  2  1\n    0.0000    0.0000    0.0000 N   0  0\n    1.5000    0.0000    0.0000 C   0  0\n"
      "  1  2  1  0\nM  END\n";
  e.openMolText("/data/amine.mol", twoAtoms, Editor::LoadAs::Replace);
  ASSERT_EQ(e.structure().atomCount(), 2);
  // Bond 1.5 becomes 36 pixels, centred in the area.
  EXPECT_EQ(e.structure().atom(1).screen(), (Point{302, 200}));
  EXPECT_EQ(e.structure().atom(2).screen(), (Point{338, 200}));
  // Only the name after the last path separator is kept.
  EXPECT_EQ(e.lastFileName(), "amine.mol");
  EXPECT_FALSE(e.modified());

  e.openMolText("/data/more.mol", twoAtoms, Editor::LoadAs::Addition);
  ASSERT_TRUE(e.templatePending());
  EXPECT_EQ(e.mode(), EditMode::Move);
  EXPECT_EQ(e.lastFileName(), "more.mol");
  // The addition is centred at (100, 100), 18 pixels either side, and held as a pending template
  // in Move mode.
  EXPECT_EQ(e.pendingTemplate()->atom(1).screen(), (Point{82, 100}));
  EXPECT_EQ(e.pendingTemplate()->atom(2).screen(), (Point{118, 100}));
  EXPECT_EQ(e.saveRefusal(), "Unconfirmed addition to structure - you must confirm or abandon it before saving");
  EXPECT_EQ(e.closeRefusal(), "Unconfirmed addition to structure - you must confirm or abandon it before closing");
  EXPECT_EQ(*e.pressMode(EditMode::Rotate).status,
            "Rotate TEMPLATE : press the left mouse button anywhere over the window and move the mouse.");
  e.confirmTemplate();
  EXPECT_EQ(e.structure().atomCount(), 4);
  // The confirmed atoms are appended after the existing two, so their bond becomes 3-4.
  EXPECT_EQ(bondsText(e.structure()), "1-2 3-4 ");
  EXPECT_EQ(e.saveRefusal(), "");
  EXPECT_EQ(e.closeRefusal(), "");
  EXPECT_TRUE(e.modified());
}
