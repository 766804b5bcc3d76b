/*
 * Resets a structure's atom and bond slots, and finds the box bounding the X and Y coordinates of
 * a range of its atoms.
 */
#include "chemcore/Structure.h"

#include <algorithm>

namespace chemcore {

void Structure::clearSlots() {
  for (auto& a : atoms) a = StructureAtom{};
  for (auto& b : bonds) b = StructureBond{};
  A = 0;
  B = 0;
}

Extent CoordinateExtent(const Structure& s, int firstAtom, int lastAtom) {
  // Atoms are read from slot 1 up, so firstAtom 0 becomes 1; a lastAtom below firstAtom gives the
  // first atom's single point.
  firstAtom = std::clamp(firstAtom, 1, kMaxAtoms);
  lastAtom = std::min(lastAtom, kMaxAtoms);
  const StructureAtom& a = s.atoms[static_cast<std::size_t>(firstAtom)];
  Extent e{a.X, a.X, a.Y, a.Y};
  for (int i = firstAtom + 1; i <= lastAtom; ++i) {
    const StructureAtom& b = s.atoms[static_cast<std::size_t>(i)];
    if (b.X < e.minX) e.minX = b.X;
    if (b.X > e.maxX) e.maxX = b.X;
    if (b.Y < e.minY) e.minY = b.Y;
    if (b.Y > e.maxY) e.maxY = b.Y;
  }
  return e;
}

}  // namespace chemcore
