/*
 * Draws a structure it copied in setStructure, so later changes to the source record do not alter
 * the picture. settings_ is a reference: the view settings must outlive the widget, and their
 * changes show at the next paint.
 */
#include "kit/StructureThumb.h"

#include <QPainter>

#include "chemcore/Structure.h"

using chemdraw::PictureKind;

StructureThumb::StructureThumb(const char* name, const chemdraw::ViewSettings& settings, QWidget* parent,
                               PictureKind kind)
    : QWidget(parent), settings_(settings), kind_(kind) {
  setObjectName(QString::fromLatin1(name));
  // The paint fills the whole rect with white itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

StructureThumb::~StructureThumb() = default;

void StructureThumb::setStructure(const chemcore::Structure& s) {
  structure_ = std::make_unique<chemcore::Structure>(s);
  update();
}

void StructureThumb::clearStructure() {
  structure_.reset();
  update();
}

void StructureThumb::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // With no structure, NoStructure set or A zero, only the white background is drawn.
  if (!structure_ || structure_->NoStructure || structure_->A == 0) return;
  // The settings are copied into the painter at every paint, and the painter keeps the last
  // drawing for painter().
  painter_.settings = settings_;
  painter_.MoleculeDraw(p, *structure_, kind_, rect());
}
