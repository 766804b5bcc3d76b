#pragma once

#include <QWidget>
#include <memory>

#include "chemdraw/MoleculePainter.h"

namespace chemcore {
struct Structure;
}

// A small structure picture (the small-picture rules of the renderer) that
// keeps its own copy of the structure it shows, so that it stays as drawn
// while the program's structure record holds other ligands.
class StructureThumb : public QWidget {
 public:
  // A small picture; `kind` FittedPicture for one whose labels and bond
  // spacings grow with the drawing.
  StructureThumb(const char* name, const chemdraw::ViewSettings& settings, QWidget* parent = nullptr,
                 chemdraw::PictureKind kind = chemdraw::PictureKind::SmallPicture);
  ~StructureThumb() override;

  void setStructure(const chemcore::Structure& s);
  void clearStructure();
  bool hasStructure() const { return structure_ != nullptr; }
  const chemcore::Structure* structure() const { return structure_.get(); }
  // The painter of the last drawing (its positions and drawn settings).
  const chemdraw::MoleculePainter& painter() const { return painter_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const chemdraw::ViewSettings& settings_;
  chemdraw::PictureKind kind_;
  std::unique_ptr<chemcore::Structure> structure_;
  chemdraw::MoleculePainter painter_;
};
