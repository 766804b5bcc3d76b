/*
 * Renders the editor's state into an image and draws the transient marks over it. render fills the
 * image white, draws the structure through one MoleculePainter, and draws a pending template
 * through a second one. Before each painter draws, fill copies the editor structure into 1-based
 * slot arrays held in atoms_ and bonds_. The StructureSlots it returns point into those vectors,
 * so they are valid only until the next call to fill. The formula line and the numbering note are
 * drawn in the note font at the bottom left of the area. drawOverlay is separate, so the widget
 * can repaint focus and rubber band without re-rendering.
 */
#include "EditorPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace molvane::ui {

using chemdraw::HydrogenMode;
using chemdraw::MoleculePainter;
using chemdraw::StructureSlots;

namespace {

QFont noteFont() {
  QFont f(QString::fromLatin1(kNoteFont));
  // The serif hint gives Qt a fallback when the named family is not installed.
  f.setStyleHint(QFont::Serif);
  f.setPointSize(kNoteFontSize);
  return f;
}

// Text with its cell's top-left corner at (x, y).
void textAt(QPainter& painter, const QFontMetrics& metrics, int x, int y, const QString& text) {
  // drawText takes the baseline, so the ascent is added to turn the top of the cell into the
  // baseline.
  painter.drawText(x, y + metrics.ascent(), text);
}

}  // namespace

QString molecularWeightText(double weight) {
  const double whole = std::trunc(weight);
  // Adding 1 before scaling keeps leading zeros in the decimals. For 12.0107, (0.0107 + 1) * 1000
  // = 1010.7, which rounds to 1011, and mid(1, 3) gives "011", so the text is "MW 12.011".
  const long decimals = std::lround(std::nearbyint((weight - whole + 1) * 1000));
  return QStringLiteral("MW ") + QString::number(static_cast<long long>(whole)) + QLatin1Char('.') +
         QString::number(decimals).mid(1, 3);
}

EditorPicture::EditorPicture() = default;

void EditorPicture::applySettings(MoleculePainter& painter, const molvane::Editor& editor) const {
  const molvane::DisplaySettings& d = editor.display();
  chemdraw::ViewSettings& v = painter.settings;
  // The drawing's hydrogen mode comes from hydrogenModeForDrawing() rather than the display
  // settings. Only the value 1 turns the labels on.
  v.hydrogenMode = editor.hydrogenModeForDrawing() == 1 ? HydrogenMode::Labels : HydrogenMode::Off;
  v.colourAtoms = d.atomColours;
  v.atomNumbering = d.atomNumbers;
  v.labelFontName = QString::fromStdString(d.fontName);
  v.labelFontSize = d.fontSize;
  v.DT = d.multipleBondSpacing;
  v.SB = d.stereoWidth;
}

StructureSlots EditorPicture::fill(const molvane::EditorStructure& s, int skipAtom,
                                   const molvane::EditorStructure* structure) {
  const int n = s.atomCount();
  // Slot 0 stays unused because atoms are numbered from 1. Resizing also drops ghost points
  // appended by the previous call.
  atoms_.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    const molvane::EditorAtom& a = s.atom(i);
    chemcore::StructureAtom& slot = atoms_[static_cast<std::size_t>(i)];
    slot.X = a.screenX;
    slot.Y = a.screenY;
    slot.symbol = a.symbol;
    slot.charge = a.charge;
    slot.hydrogens = a.hydrogens;
  }
  // Slot 0 of the bonds is an empty placeholder, matching the 1-based atom slots.
  bonds_.assign(1, chemcore::StructureBond{});
  // Ghost slots are reset only when a structure is given; the lambda reads ghosts_ only in that
  // case.
  if (structure) ghosts_.assign(static_cast<std::size_t>(structure->atomCount()) + 1, 0);
  // An end naming a structure atom: a point at that atom after the
  // template's own atoms.
  const auto end = [&](int k) -> int {
    if (k <= molvane::kStructureAtomOffset) return k;
    const int atom = k - molvane::kStructureAtomOffset;
    // A structure atom that is out of range, or given with no structure, yields 0. The bond is
    // then dropped at the check below.
    if (!structure || atom > structure->atomCount()) return 0;
    int& ghost = ghosts_[static_cast<std::size_t>(atom)];
    // The first bond to a structure atom appends a point after the template's atoms, and later
    // bonds reuse it. For example, in a 6-atom template, two bonds to structure atom 3 both end at
    // slot 7.
    if (ghost == 0) {
      chemcore::StructureAtom point;
      point.X = structure->atom(atom).screenX;
      point.Y = structure->atom(atom).screenY;
      atoms_.push_back(point);
      ghost = static_cast<int>(atoms_.size()) - 1;
    }
    return ghost;
  };
  for (const molvane::EditorBond& b : s.bonds) {
    // A non-zero skipAtom (the dragged atom) drops every bond touching it.
    if (skipAtom != 0 && (b.first == skipAtom || b.second == skipAtom)) continue;
    chemcore::StructureBond bond;
    bond.first = static_cast<std::uint16_t>(end(b.first));
    bond.second = static_cast<std::uint16_t>(end(b.second));
    bond.type = b.type;
    bond.stereo = b.stereo;
    if (bond.first != 0 && bond.second != 0) bonds_.push_back(bond);
  }
  // The slots are built only after every push_back, because appending can reallocate atoms_ and
  // move the data pointer.
  StructureSlots held{n, static_cast<int>(bonds_.size()) - 1, atoms_.data(), bonds_.data()};
  // bondEnds counts the ghost points, which are the atoms beyond the first n.
  held.bondEnds = static_cast<int>(atoms_.size()) - 1 - n;
  return held;
}

void EditorPicture::render(QImage& image, const molvane::Editor& editor) {
  image.fill(Qt::white);
  QPainter painter(&image);
  // The area is in device-independent pixels, so the drawing uses the editor's coordinates
  // whatever pixel ratio the image has.
  const QRect area(QPoint(0, 0), image.deviceIndependentSize().toSize());
  MoleculeDraw(painter, area, editor);
  if (editor.pendingTemplate()) tplMoleculeDraw(painter, area, editor);
}

void EditorPicture::MoleculeDraw(QPainter& painter, const QRect& area, const molvane::Editor& editor) {
  const molvane::EditorStructure& s = editor.structure();
  applySettings(structure_, editor);
  // The structure is drawn in olive while a template is pending, which sets the pending addition,
  // drawn in black, apart.
  structure_.bondColour = editor.templatePending() ? QColor(kOlive) : QColor(Qt::black);
  structure_.EditorDraw(painter, fill(s, editor.draggedAtom(), nullptr));

  painter.save();
  // The note shows only with numbering on and something to number: atoms in the structure or a
  // pending template.
  if (editor.display().atomNumbers && (!s.empty() || editor.templatePending())) {
    const QFont font = noteFont();
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(QColor(kFormulaBlue));
    const QString note =
        QString::fromLatin1(molvane::kNumberingNote.data(), static_cast<qsizetype>(molvane::kNumberingNote.size()));
    // area.bottom() + 1 is the first row below the area. Three line heights up places the note
    // above the two rows the formula uses.
    textAt(painter, metrics, area.left() + 4, area.bottom() + 1 - 3 * metrics.height(), note);
  }
  painter.restore();
  // While a template is pending, the structure's formula is left out, and tplMoleculeDraw writes
  // the template's formula in the same place.
  if (!s.empty() && !editor.templatePending()) EmpiFormDraw(painter, area, s);
}

void EditorPicture::tplMoleculeDraw(QPainter& painter, const QRect& area, const molvane::Editor& editor) {
  const molvane::EditorTemplate* t = editor.pendingTemplate();
  if (!t) return;
  applySettings(template_, editor);
  template_.bondColour = Qt::black;
  // Passing the structure lets template bonds to structure atoms end at ghost points placed on
  // those atoms.
  template_.EditorDraw(painter, fill(*t, 0, &editor.structure()));
  if (!t->empty()) EmpiFormDraw(painter, area, *t);
}

void EditorPicture::EmpiFormDraw(QPainter& painter, const QRect& area, const molvane::EditorStructure& s) {
  painter.save();
  const QFont font = noteFont();
  const QFontMetrics metrics(font, painter.device());
  painter.setFont(font);
  painter.setPen(QColor(kFormulaBlue));
  const int h = metrics.height();
  const int bottom = area.bottom() + 1;
  // Counts are drawn half a line lower than symbols, which makes them look like subscripts.
  const int symbolTop = bottom - h - h / 2, countTop = bottom - h;
  QString drawn = QStringLiteral(" ");
  for (const chemcore::ElementCount& e : s.ElementList) {
    const QString symbol = QString::fromStdString(e.symbol);
    // Each piece starts where the text drawn so far, led by a space, ends. For C6H6, "C" is placed
    // at the width of " ", "6" at the width of " C", and "H" at the width of " C6".
    textAt(painter, metrics, area.left() + metrics.horizontalAdvance(drawn), symbolTop, symbol);
    drawn += symbol;
    // A count of 1 is left out, as in "CH4".
    if (e.count > 1) {
      const QString count = QString::number(e.count);
      textAt(painter, metrics, area.left() + metrics.horizontalAdvance(drawn), countTop, count);
      drawn += count;
    }
  }
  drawn += QLatin1Char(' ');
  textAt(painter, metrics, area.left() + metrics.horizontalAdvance(drawn), symbolTop,
         molecularWeightText(s.MolecularWeight));
  painter.restore();
}

void EditorPicture::drawOverlay(QPainter& painter, const molvane::Editor& editor) {
  painter.save();
  // Antialiasing is off so that the 1-pixel lines stay sharp.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  for (const molvane::Segment& line : editor.rubberBand())
    painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
  if (const auto r = editor.focusRectangle()) {
    painter.setPen(QPen(QColor(kFocusRed), 1));
    painter.drawRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
  }
  painter.restore();
}

}  // namespace molvane::ui
