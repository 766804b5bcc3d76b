// Turning a structure's stored coordinates in the drawing plane.
#pragma once

#include "chemcore/Structure.h"

namespace chemcore {

// Turns every atom's X/Y by one degree about the coordinate origin:
// clockwise (as drawn, Y upwards) for Right, anticlockwise for Left.
void Rotate2DRight(Structure& s);
void Rotate2DLeft(Structure& s);

}  // namespace chemcore
