#include "MoleculeThumbnail.h"

#include <QPainter>

#include "TalvexProgram.h"
#include "chemcore/SdfMol.h"
#include "talvex/db/LigandStructure.h"
#include "talvex/render/MoleculePainter.h"

bool drawLigandThumbnail(TalvexProgram& program, int ligandRecord, QSize size, qreal devicePixelRatio, QImage& image) {
  xbase::Table& ligands = program.database.ligands;
  if (!ligands.isOpen() || !ligands.go(ligandRecord)) return false;
  const talvex::db::LigandTableFields fields(ligands);
  if (!fields.hasStructures()) return false;
  // The thumbnails keep a structure of their own: the viewer's may be rotated.
  static chemcore::SdfMol mol;
  // A damaged stored structure shows no thumbnail; the viewer reports it.
  fields.LoadLigandStructure(mol, {});
  const chemcore::Structure& s = mol.CurrentStructure;
  if (s.NoStructure || s.A == 0) return false;
  image = QImage(size * devicePixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  static talvex::render::MoleculePainter painter;
  painter.MoleculeDraw(p, s, talvex::render::PictureKind::SmallPicture, QRect(QPoint(0, 0), size));
  return true;
}
