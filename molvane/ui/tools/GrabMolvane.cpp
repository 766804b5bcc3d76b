// Development tool: writes PNG pictures of the structure editor and its two
// pickers, for looking at them. Usage: grab_molvane OUT_FOLDER (run it with
// QT_SCALE_FACTOR=1.25, or QT_FONT_DPI=120, for a 120 dots-per-inch screen).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <cstdio>

#include "AtomName.h"
#include "BondName.h"
#include "MainFrm.h"
#include "platform/Dialogs.h"
#include "platform/GrabTool.h"

namespace {

// Pending events are processed first, so the picture shows the window after its last change has
// been laid out and painted; the file is the name with ".png" added, inside the given folder.
void grab(QWidget& window, const QString& folder, const char* name) {
  QApplication::processEvents();
  const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  platform::savePicture(window, file);
}

// On failure the editor's message goes to stderr and false is returned, which makes main exit with
// 1; on success a redraw-only response is applied, so the window shows the placed, still
// unconfirmed template.
bool place(TMainForm& window, const molvane::TemplateChoice& choice, const molvane::Placement& where) {
  const molvane::EditResult placed = window.editor().placeTemplate(choice, where);
  if (!placed.ok) {
    std::fprintf(stderr, "placing failed: %s\n", placed.message.c_str());
    return false;
  }
  molvane::Response redraw;
  redraw.redraw = true;
  window.apply(redraw);
  return true;
}

// The confirm response is applied with a redraw forced on it; the result is true only when no
// template is left pending.
bool confirm(TMainForm& window) {
  molvane::Response r = window.editor().confirmTemplate();
  r.redraw = true;
  window.apply(r);
  return !window.editor().templatePending();
}

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  const QString out = platform::grabFolder(argc, argv);

  platform::SilentDialogs dialogs;
  TMainForm window(dialogs);
  window.show();
  QApplication::processEvents();
  grab(window, out, "molvane_empty");

  // Benzene in the middle, a carboxyl group on its first atom.
  const QSize area = window.paintBox().size();
  molvane::Placement middle;
  // The point is the centre of the paint box, so the benzene sits in the middle of the drawing
  // area.
  middle.point = {area.width() / 2.0, area.height() / 2.0};
  if (!place(window, molvane::TemplateChoice::of(molvane::Group::Phenyl), middle) || !confirm(window)) return 1;
  molvane::Placement onAtom;
  onAtom.kind = molvane::Placement::Kind::AtAtom;
  onAtom.atom = 1;
  if (!place(window, molvane::TemplateChoice::of(molvane::Group::Carboxyl), onAtom) || !confirm(window)) return 1;
  // Modes are released and Atom mode pressed before the picture is taken, so it shows the finished
  // acid rather than a template mode.
  window.editor().releaseModes();
  window.apply(window.editor().pressMode(molvane::EditMode::Atom));
  grab(window, out, "molvane_benzoic_acid");

  auto* numbers = window.findChild<QCheckBox*>(QStringLiteral("CheckBoxAtomNumeration"));
  // The box is ticked and then its handler is called directly; it is unticked again afterwards so
  // later pictures are not numbered.
  numbers->setChecked(true);
  window.CheckBoxAtomNumerationClick();
  grab(window, out, "molvane_numbered");
  numbers->setChecked(false);
  window.CheckBoxAtomNumerationClick();

  // A naphthalene being placed: the structure olive, Confirm and Abandon shown.
  molvane::Placement corner;
  corner.point = {110, 110};
  // This template is placed but deliberately not confirmed, so the picture catches the pending
  // state.
  if (!place(window, molvane::TemplateChoice::of(molvane::Group::Naphthalene), corner)) return 1;
  grab(window, out, "molvane_pending_template");

  TFormAtom& atoms = window.atomPicker();
  atoms.prepare(3);
  atoms.show();
  // The size is adjusted after showing, so the saved picture fits the picker's contents.
  atoms.adjustSize();
  grab(atoms, out, "molvane_atom_picker");
  atoms.hide();

  TFormBond& bonds = window.bondPicker();
  bonds.prepare(1);
  bonds.show();
  bonds.adjustSize();
  grab(bonds, out, "molvane_bond_picker");
  bonds.hide();
  return 0;
}
