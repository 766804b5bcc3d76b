// The editor's state and its mouse state machine: the structure, the pending
// addition, the undo copy, the editing mode, focus, drags, the geometry
// constants and display settings, and one function per editing operation.
//
// The window forwards its mouse events (mouseDown, mouseMove, mouseUp) and
// button presses, draws what the accessors give, and acts on the Response:
// redraw, refresh the button enabling, show the status text, show messages,
// open a picker. Questions ("Abandon current structure ?") are asked by the
// window before it calls the operation that follows a Yes.
//
// Typical window code:
//
//   void PaintBox::mousePressEvent(QMouseEvent* e) {
//     apply(editor.mouseDown({x, y}, e->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left));
//   }
//   void apply(const Response& r) {
//     if (r.status) statusBar->setText(*r.status);
//     for (auto& m : r.messages) QMessageBox::information(...);
//     if (r.enablingChanged) mirror(editor.enabling());
//     if (r.picker == Picker::Atom) { ...modal picker...; apply(editor.applyAtomSymbol(chosen)); }
//     if (r.redraw || r.overlay) update();
//   }
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "molvane/EditorStructure.h"
#include "molvane/Molfile.h"
#include "molvane/Pickers.h"
#include "molvane/Templates.h"

namespace molvane {

// The speed buttons and the ring, chain and group buttons; exactly one is down,
// or none.
enum class EditMode {
  None,
  Delete,    // SpeedButtonDel
  MoveAtom,  // SpeedButtonLasso
  Atom,      // SpeedButtonAtom
  Bond,      // SpeedButtonBond
  Charge,    // SpeedButtonCharge
  Move,      // SpeedButtonMove
  Resize,    // SpeedButtonSize
  Rotate,    // SpeedButtonRota
  Ring,      // SpeedButtonRings
  Chain,     // SpeedButtonChains
  Group,     // one of the group buttons (templateChoice() tells which)
};

enum class MouseButton { Left, Right, Middle };
struct HeldButtons {
  bool left = false;
  bool right = false;
};

enum class Picker { None, Atom, Bond };

// What the window does after an event.
struct Response {
  bool redraw = false;                // draw structure and template again
  bool overlay = false;               // only the focus mark or the rubber band changed
  bool enablingChanged = false;       // mirror enabling() (and the Confirm/Abandon visibility)
  bool modeChanged = false;           // mirror mode(): the buttons down changed
  std::optional<std::string> status;  // new text for the status bar's second panel
  std::vector<std::string> messages;  // message boxes to show, in order
  Picker picker = Picker::None;       // open this picker for the focused atom or bond

  void merge(const Response& later);
};

// Button enabling (EnablePanelsLeftRight). Brought up to date at start, on
// New, at each mouse-down in atom mode, after opening a file, after placing a
// template, after Confirm and Abandon (deletions do not refresh it; the undo
// button follows the undo copy).
struct Enabling {
  bool saveAs = false;     // "&Save As"
  bool del = false;        // SpeedButtonDel
  bool moveAtom = false;   // SpeedButtonLasso
  bool charge = false;     // SpeedButtonCharge
  bool bond = false;       // SpeedButtonBond
  bool atom = false;       // SpeedButtonAtom
  bool templates = false;  // ring, chain and group buttons and spin edits
  bool move = false;       // SpeedButtonMove
  bool resize = false;     // SpeedButtonSize
  bool rotate = false;     // SpeedButtonRota
  bool undo = false;       // SpeedButtonUndo
  bool confirm = false;    // BitBtnConfirm, BitBtnQuit, their menu items and the yellow note shown
};

struct GeometryConstants {
  int hitDistance = 6;
  int focusHalfSize = 6;
  int bondLength = 36;  // L, pixels; changed by SetBondLength after a resize
  double rotationStep = 0.01;
  double resizeStep = 0.1;
  double boxSize = 6.0;
  double diagonalMin = 92;
  double diagonalMax = 962;
};

struct DisplaySettings {
  int hydrogenMode = 1;  // 1 labels on, 2 off
  bool atomColours = true;
  bool atomNumbers = false;
  std::string fontName = "Times New Roman";
  int fontSize = 9;
  int multipleBondSpacing = 3;
  int stereoWidth = 3;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct Segment {
  Point from;
  Point to;
};

// Where a ring, chain or group is put.
struct Placement {
  enum class Kind { AtPoint, AtAtom, OnBond } kind = Kind::AtPoint;
  PointF point;  // AtPoint: the template's centre
  int atom = 0;  // AtAtom: attached to this atom by a new bond
  int bond = 0;  // OnBond: its first bond laid on this bond (fused on Confirm)
};

// The result of an operation called directly (orvale edit-script, tests).
struct EditResult {
  bool ok = false;
  std::string message;  // why it was refused
  int number = 0;       // the atom or bond made, where one is
};

// Texts of the system.
inline constexpr std::string_view kInitialCaption = "Editor for Chemical Structures";
inline constexpr std::string_view kAbandonTemplateQuestion = "Abandon unconfirmed structure ?";
inline constexpr std::string_view kAbandonStructureQuestion = "Abandon current structure ?";
inline constexpr std::string_view kUnconfirmedCloseText =
    "Unconfirmed addition to structure - you must confirm or abandon it before closing";
inline constexpr std::string_view kUnconfirmedSaveText =
    "Unconfirmed addition to structure - you must confirm or abandon it before saving";
inline constexpr std::string_view kNoStructureText = "No structure to save !";
inline constexpr std::string_view kSavedText = "Structure saved to file, also on Clipboard in .mol file format";
inline constexpr std::string_view kClipboardOnlyText = "Structure on Clipboard in .mol file format";
inline constexpr std::string_view kOverwriteQuestion = "OK to overwrite %s";
// The undo button's hint: undo gives back the structure before the last
// operation, whatever it was.
inline constexpr std::string_view kUndoHint = "Undo last operation";
inline constexpr std::string_view kNumberingNote = "Numbering, for atom identification only, has NO chemical meaning";
// The yellow note shown while a template is pending, line by line.
inline constexpr std::string_view kTemplateNote[4] = {"", "Adjust size, position etc. ", "of box (use the speed ",
                                                      "buttons) then click Confirm"};

// The hint of a speed button, and the status text shown when it is pressed
// ("" for none). templatePending selects "TEMPLATE" over "STRUCTURE".
std::string_view modeHint(EditMode m);
std::string modeStatusText(EditMode m, bool templatePending);

class Editor {
 public:
  // The program-start state, without the template file check (run
  // startAgain() once the window exists to get its messages).
  Editor();

  // ---- Setup --------------------------------------------------------------
  // The template file ("Molvanetemplates.sdf" in the program's folder); empty:
  // the built-in templates.
  void setTemplateFile(std::string path) { templateFile_ = std::move(path); }
  // The drawing area's size, for placing a loaded structure (MolScale); set it
  // before openMolText and whenever the area is resized.
  void setDrawingArea(int width, int height);

  // ---- What the window draws ----------------------------------------------
  const EditorStructure& structure() const { return structure_; }
  const EditorTemplate* pendingTemplate() const { return templatePending_ ? &template_ : nullptr; }
  bool templatePending() const { return templatePending_; }
  EditMode mode() const { return mode_; }
  const TemplateChoice& templateChoice() const { return choice_; }
  int focusedAtom() const { return focusedAtom_; }
  int focusedBond() const { return focusedBond_; }
  // The red focus mark: a square of focusHalfSize around the focused atom, or
  // around the focused bond's rounded midpoint.
  std::optional<Rect> focusRectangle() const;
  // Rubber-band lines of the drag in progress: the bond being drawn in atom
  // mode, or the lines from the dragged atom to its neighbours.
  std::vector<Segment> rubberBand() const;
  // The atom being dragged in move-atom mode (0 when none): its bonds are not
  // drawn, the rubber band stands for them.
  int draggedAtom() const { return draggedAtom_; }
  // The screen position of a template bond end: a template atom, or for ends
  // above kStructureAtomOffset the structure atom (end - 1000), so that the bond
  // joining an attached addition to its atom can be drawn.
  Point templateBondEnd(int end) const;
  bool dragging() const { return dragging_; }
  // Hydrogen labels as drawn now: off during a move-atom drag.
  int hydrogenModeForDrawing() const;
  const DisplaySettings& display() const { return display_; }
  void setHydrogenLabels(bool on) { display_.hydrogenMode = on ? 1 : 2; }
  void setAtomColours(bool on) { display_.atomColours = on; }
  void setAtomNumbers(bool on) { display_.atomNumbers = on; }
  const GeometryConstants& geometry() const { return geometry_; }
  const Enabling& enabling() const { return enabling_; }
  bool modified() const { return modified_; }
  bool canUndo() const { return undo_.has_value(); }
  // The bare name of the last file opened ("" when none): the caption at every
  // redraw and the name in line 3 of saved files.
  const std::string& lastFileName() const { return lastFileName_; }
  PickerMemory& pickers() { return pickers_; }

  // ---- Buttons --------------------------------------------------------------
  // Presses a speed button (releasing all others); status: its status text.
  Response pressMode(EditMode m);
  // clear_speedbuttons: no button down.
  Response releaseModes();
  // Ring, chain and group buttons: reload the template file and the record.
  Response pressRing(int atoms);
  Response pressChain(int atoms);
  Response pressGroup(Group g);
  // TPLRingSpinEditChange / TPLChainSpinEditChange: release Ring and Chain.
  Response ringSpinChanged(int atoms);
  Response chainSpinChanged(int atoms);
  // SpeedButtonUndoClick. The undo copy is taken before every operation that
  // changes the structure (a whole mouse gesture or drag is one operation), not
  // only before deletions, so that undo never throws away a later edit: it
  // gives back exactly the structure before the last operation, once.
  Response undo();
  Response confirmTemplate();  // BitBtnConfirmClick
  Response abandonTemplate();  // BitBtnQuit
  // "&New": the question to ask ("" = nothing drawn, do nothing); on Yes call
  // startAgain().
  std::string_view newQuestion() const;
  // start_again: checks the template file (messages), clears template, modes,
  // undo copy, structure, last file name, constants and display settings.
  Response startAgain();

  // ---- Mouse --------------------------------------------------------------
  Response mouseDown(Point p, MouseButton button);
  // MouseMoveOnForm; in ring, chain and group modes only moves with the left
  // button held act.
  Response mouseMove(Point p, HeldButtons held);
  Response mouseUp(Point p, MouseButton button);

  // ---- Pickers (for the focused atom / bond) ------------------------------
  Response applyAtomSymbol(std::string_view symbol);
  Response applyBondChoice(int index);  // index into bondPickerItems()

  // ---- Files ----------------------------------------------------------------
  // "" when the structure may be saved, else the message to show.
  std::string_view saveRefusal() const;
  std::string_view closeRefusal() const;
  // The exchange text; runs MolScaleToSave first.
  std::string exchangeText(ExchangeTarget target);
  // Loads molfile text: as the new structure (replace) or as a pending addition
  // placed at (100, 100) and switched to move mode. The window has already
  // checked openRefusal() and asked the questions (a pending template must have
  // been abandoned). Bad text: a message and nothing changes.
  enum class LoadAs { Replace, Addition };
  Response openMolText(std::string_view path, std::string_view text, LoadAs as);

  // ---- Operations called directly ------------------------------------------
  // Each takes the undo copy, sets the modified flag and recomputes.
  EditResult addAtom(PointF at, std::string_view symbol = "C");
  EditResult addBond(int first, int second, int type = 1);
  // A bond drawn in atom mode from start to pointer (snapped), creating the
  // atoms at its ends where there are none.
  EditResult drawBond(Point start, Point pointer);
  EditResult setSymbol(int atom, std::string_view symbol);
  EditResult setCharge(int atom, int code);
  // Charge mode: Left -1 (below 0 wraps to 7), Right +1 (above 7 wraps to 0).
  EditResult cycleCharge(int atom, MouseButton button);
  EditResult cycleBondType(int bond);  // + 1, 8 wraps to 1
  EditResult setBondKind(int bond, int type, int stereo);
  EditResult deleteAtom(int atom);
  EditResult deleteBond(int bond);
  EditResult moveAtom(int atom, PointF to);
  EditResult rotate(double angle);  // structure or pending template, about its centre
  EditResult translate(double dx, double dy);
  EditResult scale(double factor);
  // Loads the template and places it (pending; then confirmTemplate()).
  EditResult placeTemplate(const TemplateChoice& choice, const Placement& where);
  EditResult confirm();
  EditResult undoLast();

 private:
  void clearFocus();
  void takeUndoCopy();
  void changed();  // modified, recompute
  void refreshEnabling();
  bool loadTemplate(const TemplateChoice& choice, std::vector<std::string>& messages);
  Response hover(Point p);
  Response startTemplate(Point p);
  std::optional<std::string> helpText() const;
  EditorStructure& target();  // the template while one is pending, else the structure

  EditorStructure structure_;
  EditorTemplate template_;
  bool templatePending_ = false;
  EditorTemplate loaded_;  // the record loaded by the last ring, chain or group button
  bool loadedOk_ = false;
  bool placingDrag_ = false;  // the move drag that follows placing a template
  TemplateChoice choice_;
  std::optional<EditorStructure> undo_;
  EditMode mode_ = EditMode::None;
  int focusedAtom_ = 0;
  int focusedBond_ = 0;
  bool dragging_ = false;
  MouseButton dragButton_ = MouseButton::Left;
  Point dragStart_;
  Point dragEnd_;
  Point lastPoint_;
  int draggedAtom_ = 0;
  bool dragUndoTaken_ = false;
  PointF centre_;
  double resizeDiagonal_ = 96;
  bool modified_ = false;
  GeometryConstants geometry_;
  DisplaySettings display_;
  Enabling enabling_;
  PickerMemory pickers_;
  std::string templateFile_;
  std::string lastFileName_;
  int areaWidth_ = 640;
  int areaHeight_ = 400;
};

}  // namespace molvane
