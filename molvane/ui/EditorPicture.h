// The editor's drawing: the structure (olive while an addition is pending),
// the numbering note, the formula with the molecular weight, the pending
// template, and over them the focus mark and the rubber band of a drag. All
// coordinates are pixels of the drawing area.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

#include "chemcore/Structure.h"
#include "chemdraw/MoleculePainter.h"
#include "molvane/Editor.h"

class QPainter;

namespace molvane::ui {

inline constexpr QRgb kOlive = qRgb(128, 128, 0);
inline constexpr QRgb kFocusRed = qRgb(255, 0, 0);
inline constexpr QRgb kFormulaBlue = qRgb(0, 0, 255);
// The font of the formula and the numbering note.
inline constexpr const char* kNoteFont = "TimesNewRoman";
inline constexpr int kNoteFontSize = 9;

// The molecular weight as the formula line writes it: "MW " + the whole part
// + "." + three decimals, the decimals being characters 2-4 of
// rnd((w - trunc(w) + 1) * 1000).
QString molecularWeightText(double weight);

class EditorPicture {
 public:
  EditorPicture();

  // Draws everything but the overlay into image, which is first filled white
  // (image size and device pixel ratio are the caller's).
  void render(QImage& image, const molvane::Editor& editor);

  // MoleculeDraw: the structure, the numbering note and, when the structure
  // has atoms and no template is pending, the formula. tplMoleculeDraw: the
  // pending template and its formula.
  void MoleculeDraw(QPainter& painter, const QRect& area, const molvane::Editor& editor);
  void tplMoleculeDraw(QPainter& painter, const QRect& area, const molvane::Editor& editor);
  // The element list in blue at the bottom left, then the molecular weight.
  static void EmpiFormDraw(QPainter& painter, const QRect& area, const molvane::EditorStructure& s);

  // The red focus mark and the rubber-band lines of a drag.
  static void drawOverlay(QPainter& painter, const molvane::Editor& editor);

  // The painters (tests read their text logs).
  chemdraw::MoleculePainter& structurePainter() { return structure_; }
  chemdraw::MoleculePainter& templatePainter() { return template_; }

 private:
  void applySettings(chemdraw::MoleculePainter& painter, const molvane::Editor& editor) const;
  // The atoms and bonds of s in the painter's slots: each atom at its screen
  // position. Bonds of skipAtom are left out (the atom being dragged). Template
  // bonds to structure atoms end at an unlabelled point at that atom.
  chemdraw::StructureSlots fill(const molvane::EditorStructure& s, int skipAtom,
                                const molvane::EditorStructure* structure);

  chemdraw::MoleculePainter structure_, template_;
  std::vector<chemcore::StructureAtom> atoms_;
  std::vector<chemcore::StructureBond> bonds_;
  std::vector<int> ghosts_;  // structure atom -> its slot in a template's drawing
};

}  // namespace molvane::ui
