// The small structure pictures of the full displays and the main window: a
// ligand's stored structure drawn on white by the small-picture rules.
#pragma once

#include <QImage>
#include <QSize>

#include "talvex/db/Database.h"
#include "chemdraw/MoleculePainter.h"

namespace talvex::render {

// Draws ligand `ligandRecord`'s stored structure; false (nothing drawn) when
// the ligand table holds no structures or the ligand has no usable one.
bool drawLigandThumbnail(db::Database& database, int ligandRecord, const chemdraw::ViewSettings& settings, QSize size,
                         qreal devicePixelRatio, QImage& image);

}  // namespace talvex::render
