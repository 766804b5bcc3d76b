// The small structure pictures of the full displays and the main window: a
// ligand's stored structure drawn by the molecule painter's small-picture
// rules on white.
#pragma once

#include <QImage>
#include <QSize>

class TalvexProgram;

// Draws ligand `ligandRecord`'s structure; false (nothing drawn) when the
// ligand has no usable structure or the table has none.
bool drawLigandThumbnail(TalvexProgram& program, int ligandRecord, QSize size, qreal devicePixelRatio, QImage& image);
