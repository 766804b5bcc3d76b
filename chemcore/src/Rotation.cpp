/*
 * Turns the structure by one degree in the X-Y plane about the origin, rewriting each atom's
 * coordinates in place; Rotate2DRight turns by minus one degree (clockwise with Y pointing up),
 * Rotate2DLeft by plus one.
 */
#include "chemcore/Rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace chemcore {

namespace {

// sin and cos of one degree.
const double kSin1 = std::sin(std::numbers::pi / 180.0);
const double kCos1 = std::cos(std::numbers::pi / 180.0);

void rotate(Structure& s, double sine) {
  const int atoms = std::min<int>(s.A, kMaxAtoms);
  for (int i = 1; i <= atoms; ++i) {
    StructureAtom& a = s.atoms[static_cast<std::size_t>(i)];
    // Both old values are copied first so that the new Y uses the old X.
    const double x = a.X, y = a.Y;
    a.X = kCos1 * x + sine * y;
    a.Y = -sine * x + kCos1 * y;
  }
}

}  // namespace

void Rotate2DRight(Structure& s) { rotate(s, kSin1); }
void Rotate2DLeft(Structure& s) { rotate(s, -kSin1); }

}  // namespace chemcore
