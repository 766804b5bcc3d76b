// The editor's state, its operations and the mouse state machine.
#include "molvane/Editor.h"

#include <algorithm>
#include <cmath>

#include "chemcore/Elements.h"

namespace molvane {

namespace {

// The same text serves as the Delete mode's status in modeStatusText and as its hover help in
// helpText, so the two always match.
constexpr std::string_view kDeleteStatus =
    "Delete selected ATOM or BOND: select atom or bond by positioning mouse and click the right mouse button.";
constexpr std::string_view kMoveAtomStatus =
    "Move one ATOM: select atom by positioning mouse and drag with left mouse button held down";
constexpr std::string_view kAtomStatus = "Draw ATOM: move mouse over window and press the left mouse button.";
constexpr std::string_view kBondStatus =
    "BOND type: click the left mouse button. Edit BOND: click the right mouse button.";
constexpr std::string_view kChargeStatus = "Specify CHARGE: click the left or right mouse button.";
constexpr std::string_view kAtomHelpWithAtoms =
    "Draw ATOM: press the left mouse button. Edit ATOM: click the right mouse button.";
constexpr std::string_view kAtomHelpEmpty = "Draw ATOM: press the left mouse button.";

// Returned by placeTemplate while an addition is pending, because only one template can be pending
// at a time.
constexpr std::string_view kPendingText = "An addition is pending - confirm or abandon it first";

// A refusal carries number 0. done carries the new atom count, a bond index or an atom index,
// depending on the operation.
EditResult refused(std::string message) { return {false, std::move(message), 0}; }
EditResult done(int number = 0) { return {true, {}, number}; }

std::string noAtom(int atom) { return "No atom " + std::to_string(atom); }
std::string noBond(int bond) { return "No bond " + std::to_string(bond); }
// The message names the capacity, so it stays correct if kMaxEditorAtoms changes.
std::string atomsFull() { return "The structure is full: at most " + std::to_string(kMaxEditorAtoms) + " atoms"; }
std::string bondsFull() { return "The structure is full: at most " + std::to_string(kMaxEditorBonds) + " bonds"; }

Response redrawn() {
  Response r;
  r.redraw = true;
  return r;
}

// Converts an operation result into a UI response. A redraw is requested only on success. A
// refusal adds its message only when the message is non-empty, so a silent refusal shows nothing.
Response fromResult(const EditResult& e) {
  Response r;
  r.redraw = e.ok;
  if (!e.ok && !e.message.empty()) r.messages.push_back(e.message);
  return r;
}

}  // namespace

// Combines two responses. The flags are ORed, so any step that asked for a redraw or overlay keeps
// that request. status and picker are replaced only when the later response sets them. Messages
// are appended in order.
void Response::merge(const Response& later) {
  redraw = redraw || later.redraw;
  overlay = overlay || later.overlay;
  enablingChanged = enablingChanged || later.enablingChanged;
  modeChanged = modeChanged || later.modeChanged;
  if (later.status) status = later.status;
  messages.insert(messages.end(), later.messages.begin(), later.messages.end());
  if (later.picker != Picker::None) picker = later.picker;
}

// Group and None have no hint and fall to the empty default.
std::string_view modeHint(EditMode m) {
  switch (m) {
    case EditMode::Delete: return "Delete atom / bond";
    case EditMode::MoveAtom: return "Move selected atom";
    case EditMode::Atom: return "ATOM draw / edit + BOND draw";
    case EditMode::Bond: return "BOND modify/edit";
    case EditMode::Charge: return "Atom CHARGE";
    case EditMode::Move: return "Move Molecule";
    case EditMode::Resize: return "Resize Molecule";
    case EditMode::Rotate: return "Rotate Molecule";
    case EditMode::Ring: return "Ring";
    case EditMode::Chain: return "Chain";
    default: return "";
  }
}

// Move, Resize and Rotate act on target(), so their text names TEMPLATE while an addition is
// pending. Ring, Chain, Group and None return an empty string; pressRing and pressGroup set their
// own status instead.
std::string modeStatusText(EditMode m, bool templatePending) {
  const std::string object = templatePending ? "TEMPLATE" : "STRUCTURE";
  const std::string rest = " : press the left mouse button anywhere over the window and move the mouse.";
  switch (m) {
    case EditMode::Delete: return std::string(kDeleteStatus);
    case EditMode::MoveAtom: return std::string(kMoveAtomStatus);
    case EditMode::Atom: return std::string(kAtomStatus);
    case EditMode::Bond: return std::string(kBondStatus);
    case EditMode::Charge: return std::string(kChargeStatus);
    case EditMode::Move: return "Move " + object + rest;
    case EditMode::Resize: return "Resize " + object + rest;
    case EditMode::Rotate: return "Rotate " + object + rest;
    default: return "";
  }
}

// Sets the enabling flags from the initial state before any input arrives.
Editor::Editor() { refreshEnabling(); }

// The size is only stored here; openMolText uses it to fit a replaced structure to the window.
void Editor::setDrawingArea(int width, int height) {
  areaWidth_ = width;
  areaHeight_ = height;
}

// ---- Accessors ---------------------------------------------------------------

std::optional<Rect> Editor::focusRectangle() const {
  // A focused atom takes precedence over a focused bond. For example, an atom at (120, 88) with
  // half size 4 gives Rect{116, 84, 124, 92}. An out-of-range focus index gives no rectangle.
  const int h = geometry_.focusHalfSize;
  Point c;
  if (focusedAtom_ >= 1 && focusedAtom_ <= structure_.atomCount())
    c = structure_.atom(focusedAtom_).screen();
  else if (focusedBond_ >= 1 && focusedBond_ <= structure_.bondCount())
    c = bondMidpoint(structure_, focusedBond_);
  else
    return std::nullopt;
  return Rect{c.x - h, c.y - h, c.x + h, c.y + h};
}

// The lines drawn while dragging. Atom mode draws one line from the drag start to the snapped end.
// MoveAtom draws a line from the dragged atom's current screen position to each of its bonded
// neighbours.
std::vector<Segment> Editor::rubberBand() const {
  std::vector<Segment> lines;
  if (!dragging_) return lines;
  if (mode_ == EditMode::Atom) {
    lines.push_back({dragStart_, dragEnd_});
  } else if (mode_ == EditMode::MoveAtom && draggedAtom_) {
    const Point p = structure_.atom(draggedAtom_).screen();
    for (const EditorBond& b : structure_.bonds) {
      if (b.first == draggedAtom_) lines.push_back({p, structure_.atom(b.second).screen()});
      if (b.second == draggedAtom_) lines.push_back({p, structure_.atom(b.first).screen()});
    }
  }
  return lines;
}

// An end number above kStructureAtomOffset names structure atom (end - offset);
// attachTemplateToAtom uses such ends for the bond it adds. Any out-of-range end gives the origin
// Point{}.
Point Editor::templateBondEnd(int end) const {
  if (end > kStructureAtomOffset) {
    const int k = end - kStructureAtomOffset;
    return k <= structure_.atomCount() ? structure_.atom(k).screen() : Point{};
  }
  return end >= 1 && end <= template_.atomCount() ? template_.atom(end).screen() : Point{};
}

// While an atom is being dragged, mode 2 is used instead of the display setting.
int Editor::hydrogenModeForDrawing() const {
  return dragging_ && mode_ == EditMode::MoveAtom && draggedAtom_ ? 2 : display_.hydrogenMode;
}

// Move, rotate and resize operations act on the pending addition when there is one, otherwise on
// the structure.
EditorStructure& Editor::target() {
  if (templatePending_) return template_;
  return structure_;
}

// ---- State helpers -------------------------------------------------------------

void Editor::clearFocus() {
  focusedAtom_ = 0;
  focusedBond_ = 0;
}

// Undo has one level: each call overwrites the previous copy, so only the latest change can be
// undone.
void Editor::takeUndoCopy() {
  undo_ = structure_;
  enabling_.undo = true;
}

// Only structure_ goes through here. Template edits never set modified_ or recompute chemistry.
void Editor::changed() {
  modified_ = true;
  recomputeChemistry(structure_);
}

// Atom drawing and template buttons are disabled while an addition is pending. Move, rotate and
// resize stay enabled whenever there is something for target() to act on.
void Editor::refreshEnabling() {
  const bool atoms = !structure_.empty();
  enabling_.saveAs = atoms;
  enabling_.del = atoms;
  enabling_.moveAtom = atoms;
  enabling_.charge = atoms;
  enabling_.bond = !structure_.bonds.empty();
  enabling_.atom = !templatePending_;
  enabling_.templates = !templatePending_;
  enabling_.rotate = enabling_.move = enabling_.resize = templatePending_ || atoms;
  enabling_.undo = undo_.has_value();
  enabling_.confirm = templatePending_;
}

// The library is re-read on every call: from templateFile_ when it is set, otherwise from the
// built-in text. The library warning is reported even when loading succeeds. On any failure,
// loaded_ is empty and loadedOk_ is false.
bool Editor::loadTemplate(const TemplateChoice& choice, std::vector<std::string>& messages) {
  loadedOk_ = false;
  loaded_.clear();
  TemplateLibrary library;
  std::string error;
  const bool read = templateFile_.empty() ? library.loadText(builtInTemplatesText(), kTemplateFileName, error)
                                          : library.loadFile(templateFile_, error);
  if (!library.warning().empty()) messages.push_back(library.warning());
  if (!read) {
    messages.push_back(error);
    return false;
  }
  std::string name;
  // A bad record gives the reader's error, followed by the notice for the ring, chain or group the
  // button stands for.
  if (!library.loadRecord(templateRecord(choice), loaded_, name, error)) {
    messages.push_back(error);
    messages.emplace_back(whatNowNotice(choice));
    loaded_.clear();
    return false;
  }
  // The record's name becomes the structure's name only when the structure has none yet.
  if (structure_.header.name.empty()) structure_.header.name = name;
  loadedOk_ = true;
  return true;
}

// The atom count is always taken from structure_, even while a template is pending. Move and
// MoveAtom offer help from one atom upward; Rotate and Resize need two, since one atom cannot be
// turned or scaled.
std::optional<std::string> Editor::helpText() const {
  const int atoms = structure_.atomCount();
  switch (mode_) {
    case EditMode::Delete: return std::string(kDeleteStatus);
    case EditMode::Atom: return std::string(atoms ? kAtomHelpWithAtoms : kAtomHelpEmpty);
    case EditMode::Bond: return std::string(kBondStatus);
    case EditMode::Charge: return std::string(kChargeStatus);
    case EditMode::MoveAtom:
    case EditMode::Move:
      if (!dragging_ && atoms > 0) return modeStatusText(mode_, templatePending_);
      return std::nullopt;
    case EditMode::Rotate:
    case EditMode::Resize:
      if (!dragging_ && atoms >= 2) return modeStatusText(mode_, templatePending_);
      return std::nullopt;
    default: return std::nullopt;
  }
}

// ---- Buttons ----------------------------------------------------------------------

Response Editor::releaseModes() {
  // An overlay redraw is needed only if a focus mark or drag line was showing. Every press ends
  // any drag and clears focus before the new mode starts.
  Response r;
  r.modeChanged = mode_ != EditMode::None;
  r.overlay = focusedAtom_ || focusedBond_ || dragging_;
  mode_ = EditMode::None;
  dragging_ = false;
  draggedAtom_ = 0;
  placingDrag_ = false;
  clearFocus();
  return r;
}

// With an addition pending, drawing and template modes are refused. The earlier mode has already
// been released, so the mode stays None.
Response Editor::pressMode(EditMode m) {
  Response r = releaseModes();
  if (templatePending_ && (m == EditMode::Atom || m == EditMode::Ring || m == EditMode::Chain || m == EditMode::Group))
    return r;
  mode_ = m;
  r.modeChanged = true;
  r.status = modeStatusText(m, templatePending_);
  return r;
}

// The size is clamped: 2 becomes 3 and 40 becomes 30. The status is set only when the template
// loaded, so a failure leaves just the error messages.
Response Editor::pressRing(int atoms) {
  Response r = releaseModes();
  if (templatePending_) return r;
  mode_ = EditMode::Ring;
  r.modeChanged = true;
  choice_ = TemplateChoice::ring(std::clamp(atoms, 3, 30));
  if (loadTemplate(choice_, r.messages))
    r.status = "Draw ring with " + std::to_string(choice_.size) +
               " sides : move mouse over window and press the left mouse button.";
  return r;
}

// Chain sizes are clamped to 4-10. No status text is set; load errors arrive in messages.
Response Editor::pressChain(int atoms) {
  Response r = releaseModes();
  if (templatePending_) return r;
  mode_ = EditMode::Chain;
  r.modeChanged = true;
  choice_ = TemplateChoice::chain(std::clamp(atoms, 4, 10));
  loadTemplate(choice_, r.messages);
  return r;
}

Response Editor::pressGroup(Group g) {
  Response r = releaseModes();
  if (templatePending_) return r;
  mode_ = EditMode::Group;
  r.modeChanged = true;
  choice_ = TemplateChoice::of(g);
  if (loadTemplate(choice_, r.messages)) r.status = std::string(groupStatusText(g));
  return r;
}

// Changing the spin box while a ring or chain mode is active releases that mode, so the next
// button press loads the new size. The prompt text is set in either case.
Response Editor::ringSpinChanged(int atoms) {
  Response r;
  if (mode_ == EditMode::Ring || mode_ == EditMode::Chain) r = releaseModes();
  r.status = "Click 'Ring'button below to draw a ring with " + std::to_string(atoms) + " sides";
  return r;
}

Response Editor::chainSpinChanged(int) {
  Response r;
  if (mode_ == EditMode::Ring || mode_ == EditMode::Chain) r = releaseModes();
  return r;
}

// Nothing is reported when there is no undo copy. After undoing, the undo button is disabled, so
// enabling is reported as changed.
Response Editor::undo() {
  if (!undo_) return {};
  undoLast();
  Response r = redrawn();
  r.enablingChanged = true;
  return r;
}

// The mode change is reported only on success, because confirm then sets the mode to None.
Response Editor::confirmTemplate() {
  if (!templatePending_) return {};
  const EditResult e = confirm();
  Response r = fromResult(e);
  r.enablingChanged = r.modeChanged = e.ok;
  return r;
}

// Discards the pending addition without touching structure_ or the undo copy.
Response Editor::abandonTemplate() {
  if (!templatePending_) return {};
  template_.clear();
  templatePending_ = false;
  dragging_ = placingDrag_ = false;
  refreshEnabling();
  Response r = redrawn();
  r.enablingChanged = true;
  return r;
}

// The structure question takes precedence over the template question. An empty view means there is
// nothing to lose.
std::string_view Editor::newQuestion() const {
  if (!structure_.empty()) return kAbandonStructureQuestion;
  if (templatePending_) return kAbandonTemplateQuestion;
  return {};
}

// Resets the editor to a fresh start. releaseModes is merged after the resets, and status is set
// to an empty string so the status bar is cleared rather than left alone.
Response Editor::startAgain() {
  Response r;
  // The template file is checked as the ring button would.
  const TemplateChoice ring = TemplateChoice::ring(3);
  loadTemplate(ring, r.messages);
  template_.clear();
  templatePending_ = false;
  undo_.reset();
  structure_.clear();
  lastFileName_.clear();
  geometry_ = GeometryConstants{};
  display_ = DisplaySettings{};
  modified_ = false;
  // The resize diagonal is reset to its starting value, so the resize limits start afresh.
  resizeDiagonal_ = 96;
  r.merge(releaseModes());
  refreshEnabling();
  r.redraw = r.enablingChanged = r.modeChanged = true;
  r.status = std::string();
  return r;
}

// ---- Mouse --------------------------------------------------------------------------

Response Editor::hover(Point p) {
  // Only the focus kinds that the mode uses are re-tested; the others keep their previous value.
  // During a MoveAtom drag, the atom focus stays on the dragged atom. The status priority is atom
  // description, then charge, then bond, then mode help.
  Response r;
  const int oldAtom = focusedAtom_;
  const int oldBond = focusedBond_;
  const bool atoms = mode_ == EditMode::Delete || mode_ == EditMode::Atom || mode_ == EditMode::Charge ||
                     (mode_ == EditMode::MoveAtom && !dragging_);
  const bool bonds = mode_ == EditMode::Delete || mode_ == EditMode::Bond;
  if (atoms) focusedAtom_ = atomAt(structure_, p, geometry_.hitDistance);
  if (bonds) focusedBond_ = bondAt(structure_, p, geometry_.hitDistance);
  r.overlay = oldAtom != focusedAtom_ || oldBond != focusedBond_;

  if (focusedAtom_ && (mode_ == EditMode::Delete || mode_ == EditMode::Atom))
    r.status = atomDescription(structure_, focusedAtom_, p);
  else if (focusedAtom_ && mode_ == EditMode::Charge)
    r.status = chargeDescription(structure_, focusedAtom_);
  else if (focusedBond_ && bonds)
    r.status = bondDescription(structure_, focusedBond_);
  else
    r.status = helpText();
  return r;
}

// Used by ring, chain and group modes. An atom under the pointer wins; a bond is looked for only
// when there is no atom, and empty space places the template centred on the point.
Response Editor::startTemplate(Point p) {
  Response r;
  if (!loadedOk_ || loaded_.empty()) return r;
  const int atom = atomAt(structure_, p, geometry_.hitDistance);
  const int bond = atom ? 0 : bondAt(structure_, p, geometry_.hitDistance);
  Placement where;
  where.point = {static_cast<double>(p.x), static_cast<double>(p.y)};
  if (atom) {
    where.kind = Placement::Kind::AtAtom;
    where.atom = atom;
  } else if (bond) {
    where.kind = Placement::Kind::OnBond;
    where.bond = bond;
  }
  const EditResult e = placeTemplate(choice_, where);
  if (!e.ok) {
    r.messages.push_back(e.message);
    return r;
  }
  // Placing presses the move button and starts a move drag.
  dragging_ = true;
  placingDrag_ = true;
  dragButton_ = MouseButton::Left;
  lastPoint_ = p;
  r.redraw = r.enablingChanged = r.modeChanged = true;
  return r;
}

Response Editor::mouseDown(Point p, MouseButton button) {
  Response r;
  // Recorded first, so that the first Move delta is measured from the press point.
  lastPoint_ = p;
  switch (mode_) {
    case EditMode::Delete: {
      r = hover(p);
      // An atom under the pointer is deleted in preference to a bond.
      if (focusedAtom_)
        r.merge(fromResult(deleteAtom(focusedAtom_)));
      else if (focusedBond_)
        r.merge(fromResult(deleteBond(focusedBond_)));
      clearFocus();
      return r;
    }
    case EditMode::MoveAtom: {
      r = hover(p);
      if (button == MouseButton::Left && focusedAtom_) {
        dragging_ = true;
        dragButton_ = button;
        draggedAtom_ = focusedAtom_;
        dragStart_ = structure_.atom(draggedAtom_).screen();
        r.redraw = true;
      }
      return r;
    }
    case EditMode::Atom: {
      r = hover(p);
      // Enabling is refreshed on every press in this mode.
      refreshEnabling();
      r.enablingChanged = true;
      if (button == MouseButton::Right) {
        if (focusedAtom_) r.picker = Picker::Atom;
        return r;
      }
      if (button != MouseButton::Left) return r;
      // The capacity matters only when a new atom must be created; starting from an existing atom
      // is always allowed.
      if (!focusedAtom_ && structure_.atomCount() >= kMaxEditorAtoms) {
        r.messages.push_back(atomsFull());
        return r;
      }
      // One undo step for the whole gesture: start atom, end atom and bond.
      takeUndoCopy();
      if (focusedAtom_) {
        dragStart_ = structure_.atom(focusedAtom_).screen();
      } else {
        (void)AtomInit(structure_, {static_cast<double>(p.x), static_cast<double>(p.y)});
        changed();
        dragStart_ = p;
        r.redraw = true;
      }
      dragging_ = true;
      dragButton_ = button;
      dragEnd_ = dragStart_;
      return r;
    }
    case EditMode::Bond: {
      r = hover(p);
      if (!focusedBond_) return r;
      // The left button cycles the bond type; the right button opens the bond picker for the
      // focused bond.
      if (button == MouseButton::Left) r.merge(fromResult(cycleBondType(focusedBond_)));
      if (button == MouseButton::Right) r.picker = Picker::Bond;
      return r;
    }
    case EditMode::Charge: {
      r = hover(p);
      // The left button steps the charge code down and the right button steps it up (see
      // cycleCharge). The status then shows the new charge.
      if (focusedAtom_ && button != MouseButton::Middle) {
        r.merge(fromResult(cycleCharge(focusedAtom_, button)));
        r.status = chargeDescription(structure_, focusedAtom_);
      }
      return r;
    }
    case EditMode::Move:
    case EditMode::Rotate:
    case EditMode::Resize: {
      if (button != MouseButton::Left) return r;
      dragging_ = true;
      dragButton_ = button;
      // The undo copy is deferred to the first real movement. centre_ is fixed at the press, so
      // rotation and resizing pivot about the same point for the whole drag.
      dragUndoTaken_ = false;
      centre_ = MolCentre(target());
      return r;
    }
    case EditMode::Ring:
    case EditMode::Chain:
    case EditMode::Group:
      if (button == MouseButton::Left) return startTemplate(p);
      return r;
    case EditMode::None: return r;
  }
  return r;
}

Response Editor::mouseMove(Point p, HeldButtons held) {
  Response r;
  // Template modes ignore moves without the left button. After a successful placement the mode is
  // already Move.
  if ((mode_ == EditMode::Ring || mode_ == EditMode::Chain || mode_ == EditMode::Group) && !held.left) return r;
  const Point last = lastPoint_;
  lastPoint_ = p;
  // These drags start only with the left button, so releasing it mid-drag stops the changes.
  const bool drag = dragging_ && held.left;
  switch (mode_) {
    case EditMode::Atom:
      if (dragging_) {
        // Only the overlay line follows the pointer. Atoms and the bond are created on release.
        dragEnd_ = AngleBondConst(structure_, dragStart_, p, geometry_.bondLength, geometry_.hitDistance);
        r.overlay = true;
        return r;
      }
      return hover(p);
    case EditMode::MoveAtom:
      // Only the screen position follows the pointer during the drag. The work position is set on
      // release through moveAtom.
      if (dragging_ && draggedAtom_) {
        EditorAtom& a = structure_.atom(draggedAtom_);
        a.screenX = p.x;
        a.screenY = p.y;
        r.redraw = true;
        return r;
      }
      return hover(p);
    case EditMode::Delete:
    case EditMode::Bond:
    case EditMode::Charge: return hover(p);
    case EditMode::Move:
    case EditMode::Rotate:
    case EditMode::Resize: {
      if (!drag) {
        r.status = helpText();
        return r;
      }
      // Taking the copy on the first movement means that a click without movement leaves the
      // previous undo copy intact. Template changes take no undo copy.
      if (!templatePending_ && !dragUndoTaken_) {
        takeUndoCopy();
        dragUndoTaken_ = true;
      }
      EditorStructure& t = target();
      if (mode_ == EditMode::Move) {
        if (p == last) return r;
        Translate(t, p.x - last.x, p.y - last.y);
      } else if (mode_ == EditMode::Rotate) {
        // Each move event rotates by a fixed step, whatever distance or direction the pointer
        // moved.
        Rotate2D(t, centre_, geometry_.rotationStep);
      } else {
        // Each upward move enlarges by (1 + resizeStep), and each downward move shrinks by (1 -
        // resizeStep). The recorded diagonal is the one before the step, so with step 0.1
        // enlarging continues until a pre-step diagonal reaches diagonalMax.
        if (t.atomCount() < 2 || p.y == last.y) return r;
        const bool up = p.y < last.y;
        if (up && resizeDiagonal_ < geometry_.diagonalMax) {
          const double d = workDiagonal(t);
          MolSizeScale(t, centre_, 1 + geometry_.resizeStep);
          resizeDiagonal_ = d;
        } else if (!up && resizeDiagonal_ > geometry_.diagonalMin) {
          const double d = workDiagonal(t);
          MolSizeScale(t, centre_, 1 - geometry_.resizeStep);
          resizeDiagonal_ = d;
        } else {
          return r;
        }
      }
      if (!templatePending_) modified_ = true;
      r.redraw = true;
      return r;
    }
    default: return r;
  }
}

Response Editor::mouseUp(Point p, MouseButton button) {
  Response r;
  // Only the button that started the drag ends it; a stray release of another button is ignored.
  if (!dragging_ || button != dragButton_) return r;
  dragging_ = false;
  switch (mode_) {
    case EditMode::Atom: {
      // The end is snapped as during the drag. An end within hit distance of an atom reuses that
      // atom; otherwise a new atom is added there, or the capacity message is shown.
      Point end = AngleBondConst(structure_, dragStart_, p, geometry_.bondLength, geometry_.hitDistance);
      // An end within reach of an atom ends on that atom.
      if (const int near = atomAt(structure_, end, geometry_.hitDistance))
        end = structure_.atom(near).screen();
      else if (AtomInit(structure_, {static_cast<double>(end.x), static_cast<double>(end.y)}))
        changed();
      else
        r.messages.push_back(atomsFull());
      // Only a full bond table with a real length gives a message. Other failed bonds, such as a
      // click without a drag, are silent.
      if (BondInit(structure_, dragStart_, end))
        changed();
      else if (structure_.bondCount() >= kMaxEditorBonds && end != dragStart_)
        r.messages.push_back(bondsFull());
      clearFocus();
      recomputeChemistry(structure_);
      r.redraw = true;
      return r;
    }
    case EditMode::MoveAtom: {
      // The screen position is restored from the unchanged work position. moveAtom then takes the
      // undo copy and sets the new position from the release point.
      const int atom = draggedAtom_;
      draggedAtom_ = 0;
      if (!atom) return r;
      EditorAtom& a = structure_.atom(atom);
      a.screenX = roundPixel(a.workX);
      a.screenY = roundPixel(a.workY);
      r = fromResult(moveAtom(atom, {static_cast<double>(p.x), static_cast<double>(p.y)}));
      r.redraw = true;
      return r;
    }
    case EditMode::Resize:
      // The bond length is recomputed from structure_ after every resize drag, whatever target()
      // was.
      geometry_.bondLength = SetBondLength(structure_, geometry_.bondLength);
      r.redraw = true;
      return r;
    case EditMode::Move:
      // Ends the drag that followed a template placement and clears its status text.
      if (placingDrag_) {
        placingDrag_ = false;
        r.status = std::string();
      }
      r.redraw = true;
      return r;
    default: r.redraw = true; return r;
  }
}

// ---- Pickers --------------------------------------------------------------------------

Response Editor::applyAtomSymbol(std::string_view symbol) {
  // An unknown symbol sets "C" and leaves the picker memory unchanged; a known one is remembered
  // for next time.
  if (!focusedAtom_) return {};
  const int index = atomPickerIndex(symbol);
  if (index >= 0) pickers_.atomIndex = index;
  return fromResult(setSymbol(focusedAtom_, index >= 0 ? symbol : "C"));
}

Response Editor::applyBondChoice(int index) {
  const auto& items = bondPickerItems();
  // Out-of-range indices and an unfocused bond are ignored without a message.
  if (!focusedBond_ || index < 0 || index >= static_cast<int>(items.size())) return {};
  pickers_.bondIndex = index;
  const BondChoice& c = items[static_cast<std::size_t>(index)];
  return fromResult(setBondKind(focusedBond_, c.type, c.stereo));
}

// ---- Files ------------------------------------------------------------------------------

std::string_view Editor::saveRefusal() const {
  // A pending addition is reported before an empty structure.
  if (templatePending_) return kUnconfirmedSaveText;
  if (structure_.empty()) return kNoStructureText;
  return {};
}

std::string_view Editor::closeRefusal() const { return templatePending_ ? kUnconfirmedCloseText : std::string_view{}; }

std::string Editor::exchangeText(ExchangeTarget target) {
  // The save coordinates are rescaled first, so the text reflects the current positions. This
  // changes structure_, which is why the method is not const.
  MolScaleToSave(structure_, geometry_.boxSize);
  return MolfileText(structure_, {target, lastFileName_, modified_});
}

Response Editor::openMolText(std::string_view path, std::string_view text, LoadAs as) {
  // A read failure leaves the editor unchanged apart from the message.
  Response r;
  EditorStructure read;
  const MolReadResult result = ReadEditorMolfile(text, read);
  if (!result.ok) {
    r.messages.push_back(result.message);
    return r;
  }
  r.merge(releaseModes());
  if (templatePending_) {  // the window asks first; an addition still pending is abandoned
    template_.clear();
    templatePending_ = false;
  }
  lastFileName_ = bareFileName(path);
  if (as == LoadAs::Replace) {
    // An undo copy is taken only when there was something to replace. The new structure is fitted
    // to the drawing area and counts as unmodified.
    if (!structure_.empty()) takeUndoCopy();
    structure_ = std::move(read);
    MolScale(structure_, areaWidth_, areaHeight_, geometry_.bondLength);
    modified_ = false;
  } else {
    // The file as the pending addition, placed as a ring clicked at (100, 100);
    // the file's Y axis points up, the screen's down.
    template_.clear();
    for (const EditorAtom& fileAtom : read.atoms) {
      EditorAtom a = fileAtom;
      // The save Y value is negated because the file's Y axis points up and the screen's points
      // down. The addition is then scaled to the bond length and centred at (100, 100).
      a.setWork(a.saveX, -a.saveY);
      template_.atoms.push_back(a);
    }
    template_.bonds = read.bonds;
    if (structure_.header.name.empty()) structure_.header.name = read.header.name;
    TPLScale(template_, geometry_.bondLength);
    TransCentrTPL(template_, {100, 100});
    // A file without atoms leaves nothing pending and the mode unchanged.
    templatePending_ = !template_.empty();
    if (templatePending_) mode_ = EditMode::Move;
  }
  refreshEnabling();
  r.redraw = r.enablingChanged = r.modeChanged = true;
  return r;
}

// ---- Operations ----------------------------------------------------------------------

EditResult Editor::addAtom(PointF at, std::string_view symbol) {
  // Both checks come before takeUndoCopy, so a refused call keeps the previous undo copy.
  if (chemcore::elementNumber(symbol) == 0) return refused("Unknown atom symbol " + std::string(symbol));
  if (structure_.atomCount() >= kMaxEditorAtoms) return refused(atomsFull());
  takeUndoCopy();
  if (!AtomInit(structure_, at)) return refused(atomsFull());
  structure_.atoms.back().symbol = std::string(symbol);
  changed();
  return done(structure_.atomCount());
}

// Validation order: atoms, self-bond, type 1-8, existing bond, capacity. Only then is the undo
// copy taken. The bond index is returned.
EditResult Editor::addBond(int first, int second, int type) {
  const int n = structure_.atomCount();
  if (first < 1 || first > n) return refused(noAtom(first));
  if (second < 1 || second > n) return refused(noAtom(second));
  if (first == second) return refused("An atom cannot be bonded to itself");
  if (type < 1 || type > 8) return refused("Bond type " + std::to_string(type) + " is not 1 to 8");
  if (bondBetween(structure_, first, second))
    return refused("Atoms " + std::to_string(first) + " and " + std::to_string(second) + " are bonded already");
  if (structure_.bondCount() >= kMaxEditorBonds) return refused(bondsFull());
  takeUndoCopy();
  const int bond = molvane::addBond(structure_, first, second, type);
  changed();
  return done(bond);
}

// The start snaps onto an atom within hit distance, and the end is computed from that snapped
// start. For example, a start on empty space and an end near no atom need 2 new atoms, so
// atomCount + 2 must not exceed the maximum.
EditResult Editor::drawBond(Point start, Point pointer) {
  const int hit = geometry_.hitDistance;
  const int startAtom = atomAt(structure_, start, hit);
  const Point from = startAtom ? structure_.atom(startAtom).screen() : start;
  Point end = AngleBondConst(structure_, from, pointer, geometry_.bondLength, hit);
  if (const int near = atomAt(structure_, end, hit)) end = structure_.atom(near).screen();
  if (end == from) return refused("The bond has no length");
  const int newAtoms = (startAtom ? 0 : 1) + (atomAt(structure_, end, hit) ? 0 : 1);
  if (structure_.atomCount() + newAtoms > kMaxEditorAtoms) return refused(atomsFull());
  if (structure_.bondCount() >= kMaxEditorBonds) return refused(bondsFull());
  takeUndoCopy();
  if (!startAtom) (void)AtomInit(structure_, {static_cast<double>(from.x), static_cast<double>(from.y)});
  if (!atomAt(structure_, end, hit))
    (void)AtomInit(structure_, {static_cast<double>(end.x), static_cast<double>(end.y)});
  const int bond = BondInit(structure_, from, end);
  changed();
  // An existing bond is detected only by BondInit, after the undo copy and any new atoms have been
  // made.
  if (!bond) return refused("The atoms are bonded already");
  return done(bond);
}

EditResult Editor::setSymbol(int atom, std::string_view symbol) {
  if (atom < 1 || atom > structure_.atomCount()) return refused(noAtom(atom));
  if (chemcore::elementNumber(symbol) == 0) return refused("Unknown atom symbol " + std::string(symbol));
  takeUndoCopy();
  structure_.atom(atom).symbol = std::string(symbol);
  changed();
  return done(atom);
}

// Codes 0-7 are the ones that chargeStatusText and chargeLabel describe.
EditResult Editor::setCharge(int atom, int code) {
  if (atom < 1 || atom > structure_.atomCount()) return refused(noAtom(atom));
  if (code < 0 || code > 7) return refused("Charge code " + std::to_string(code) + " is not 0 to 7");
  takeUndoCopy();
  structure_.atom(atom).charge = static_cast<std::uint8_t>(code);
  changed();
  return done(atom);
}

EditResult Editor::cycleCharge(int atom, MouseButton button) {
  if (atom < 1 || atom > structure_.atomCount()) return refused(noAtom(atom));
  const int code = structure_.atom(atom).charge;
  // Left steps down and wraps 0 to 7 (3 gives 2). Right steps up and wraps 7 to 0 (3 gives 4).
  return setCharge(atom, button == MouseButton::Left ? (code == 0 ? 7 : code - 1) : (code >= 7 ? 0 : code + 1));
}

EditResult Editor::cycleBondType(int bond) {
  if (bond < 1 || bond > structure_.bondCount()) return refused(noBond(bond));
  const int type = structure_.bond(bond).type;
  // Types cycle 1 to 8 and back to 1 (8 gives 1). The current stereo value is kept.
  return setBondKind(bond, type >= 8 ? 1 : type + 1, structure_.bond(bond).stereo);
}

// Only the type range is checked; the stereo value is stored as given.
EditResult Editor::setBondKind(int bond, int type, int stereo) {
  if (bond < 1 || bond > structure_.bondCount()) return refused(noBond(bond));
  if (type < 1 || type > 8) return refused("Bond type " + std::to_string(type) + " is not 1 to 8");
  takeUndoCopy();
  structure_.bond(bond).type = static_cast<std::uint8_t>(type);
  structure_.bond(bond).stereo = static_cast<std::uint8_t>(stereo);
  changed();
  return done(bond);
}

// Focus is cleared and modified_ is set directly, without going through changed().
EditResult Editor::deleteAtom(int atom) {
  if (atom < 1 || atom > structure_.atomCount()) return refused(noAtom(atom));
  takeUndoCopy();
  DeleteAtom(structure_, atom);
  clearFocus();
  modified_ = true;
  return done();
}

EditResult Editor::deleteBond(int bond) {
  if (bond < 1 || bond > structure_.bondCount()) return refused(noBond(bond));
  takeUndoCopy();
  DeleteBond(structure_, bond);
  clearFocus();
  modified_ = true;
  return done();
}

EditResult Editor::moveAtom(int atom, PointF to) {
  if (atom < 1 || atom > structure_.atomCount()) return refused(noAtom(atom));
  takeUndoCopy();
  structure_.atom(atom).setWork(to.x, to.y);
  changed();
  return done(atom);
}

// Rotates about the current centre. A pending template takes no undo copy and does not mark the
// structure modified.
EditResult Editor::rotate(double angle) {
  EditorStructure& t = target();
  if (t.empty()) return refused("Nothing to rotate");
  if (!templatePending_) takeUndoCopy();
  Rotate2D(t, MolCentre(t), angle);
  if (!templatePending_) modified_ = true;
  return done();
}

EditResult Editor::translate(double dx, double dy) {
  EditorStructure& t = target();
  if (t.empty()) return refused("Nothing to move");
  if (!templatePending_) takeUndoCopy();
  Translate(t, dx, dy);
  if (!templatePending_) modified_ = true;
  return done();
}

EditResult Editor::scale(double factor) {
  EditorStructure& t = target();
  if (t.atomCount() < 2) return refused("Scaling needs at least 2 atoms");
  // Written as !(factor > 0) so that NaN is refused as well as zero and negative values.
  if (!(factor > 0)) return refused("The scale factor must be above 0");
  if (!templatePending_) takeUndoCopy();
  MolSizeScale(t, MolCentre(t), factor);
  if (!templatePending_) {
    modified_ = true;
    // Only a structure scale updates the stored bond length; a template keeps the old length.
    geometry_.bondLength = SetBondLength(structure_, geometry_.bondLength);
  }
  return done();
}

EditResult Editor::placeTemplate(const TemplateChoice& choice, const Placement& where) {
  if (templatePending_) return refused(std::string(kPendingText));
  if (where.kind == Placement::Kind::AtAtom && (where.atom < 1 || where.atom > structure_.atomCount()))
    return refused(noAtom(where.atom));
  if (where.kind == Placement::Kind::OnBond && (where.bond < 1 || where.bond > structure_.bondCount()))
    return refused(noBond(where.bond));
  // The loaded record is reused when kind and record match. For example, ring 6 against a stored
  // ring 6 gives record 4 for both, so there is no re-read. Any other choice reloads, and its
  // messages are joined by newlines.
  const bool reuse = loadedOk_ && choice.kind == choice_.kind && templateRecord(choice) == templateRecord(choice_);
  if (!reuse) {
    std::vector<std::string> messages;
    choice_ = choice;
    if (!loadTemplate(choice, messages)) {
      std::string text;
      for (const auto& m : messages) text += (text.empty() ? "" : "\n") + m;
      return refused(text);
    }
  }
  // A copy is placed, so loaded_ stays unscaled for the next reuse.
  template_ = loaded_;
  TPLScale(template_, geometry_.bondLength);
  switch (where.kind) {
    case Placement::Kind::AtPoint: TransCentrTPL(template_, where.point); break;
    case Placement::Kind::AtAtom: attachTemplateToAtom(template_, structure_, where.atom, geometry_.bondLength); break;
    case Placement::Kind::OnBond:
      // For a bond, the template is first scaled to that bond's length, then laid onto it.
      TPLScaleByBond(template_, structure_, where.bond);
      fuseTemplateToBond(template_, structure_, where.bond);
      break;
  }
  templatePending_ = true;
  mode_ = EditMode::Move;
  clearFocus();
  refreshEnabling();
  return done();
}

EditResult Editor::confirm() {
  if (!templatePending_) return refused("No addition is pending");
  // The copy is made before joining. It becomes the undo copy only on success; a refused join
  // leaves both the structure and the undo copy as they were.
  const std::optional<EditorStructure> before = structure_;
  const JoinResult j = JointMolTPL(structure_, template_, geometry_.hitDistance);
  if (!j.ok) return refused(j.message);
  undo_ = before;
  template_.clear();
  templatePending_ = false;
  dragging_ = placingDrag_ = false;
  mode_ = EditMode::None;
  modified_ = true;
  clearFocus();
  refreshEnabling();
  // The number returned is the count of atoms added.
  return done(j.addedAtoms);
}

EditResult Editor::undoLast() {
  // After one undo there is nothing left to undo. modified_ is left as it was.
  if (!undo_) return refused("Nothing to undo");
  structure_ = std::move(*undo_);
  undo_.reset();
  enabling_.undo = false;
  clearFocus();
  return done();
}

}  // namespace molvane
