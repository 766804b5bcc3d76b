#include "talvex/render/Thumbnail.h"

#include <QPainter>

#include "chemcore/SdfMol.h"
#include "talvex/db/LigandStructure.h"

namespace talvex::render {

bool drawLigandThumbnail(db::Database& database, int ligandRecord, const chemdraw::ViewSettings& settings, QSize size,
                         qreal devicePixelRatio, QImage& image) {
  xbase::Table& ligands = database.ligands;
  if (!ligands.isOpen() || !ligands.go(ligandRecord)) return false;
  const db::LigandTableFields fields(ligands);
  if (!fields.hasStructures()) return false;
  // The thumbnails keep a structure of their own (the viewer may have
  // rotated its copy); a damaged stored structure shows no thumbnail, the
  // viewer reports it.
  static chemcore::SdfMol mol;
  fields.LoadLigandStructure(mol, {});
  const chemcore::Structure& s = mol.CurrentStructure;
  if (s.NoStructure || s.A == 0) return false;
  image = QImage(size * devicePixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  static chemdraw::MoleculePainter painter;
  painter.settings = settings;
  painter.MoleculeDraw(p, s, chemdraw::PictureKind::SmallPicture, QRect(QPoint(0, 0), size));
  return true;
}

}  // namespace talvex::render
