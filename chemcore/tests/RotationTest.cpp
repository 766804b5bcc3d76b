// Turning a structure's coordinates by one degree.
#include <gtest/gtest.h>

#include <cmath>

#include "chemcore/Rotation.h"

using namespace chemcore;

namespace {

Structure twoAtoms() {
  Structure s;
  s.A = 2;
  s.atoms[1].X = 1;
  s.atoms[1].Y = 0;
  s.atoms[2].X = 0;
  s.atoms[2].Y = 2;
  s.atoms[3].X = 7;  // a slot beyond A stays as it is
  return s;
}

}  // namespace

TEST(Rotate2D, RightTurnsClockwiseByOneDegree) {
  Structure s = twoAtoms();
  Rotate2DRight(s);
  // (1, 0) goes below the X axis, (0, 2) to the right of the Y axis.
  EXPECT_NEAR(s.atoms[1].X, 0.9998476952, 1e-9);
  EXPECT_NEAR(s.atoms[1].Y, -0.0174524064, 1e-9);
  EXPECT_NEAR(s.atoms[2].X, 0.0349048128, 1e-9);
  EXPECT_NEAR(s.atoms[2].Y, 1.9996953903, 1e-9);
  EXPECT_EQ(s.atoms[3].X, 7);
}

TEST(Rotate2D, LeftUndoesRightAndNinetyStepsMakeAQuarterTurn) {
  Structure s = twoAtoms();
  Rotate2DRight(s);
  Rotate2DLeft(s);
  EXPECT_NEAR(s.atoms[1].X, 1, 1e-12);
  EXPECT_NEAR(s.atoms[1].Y, 0, 1e-12);
  for (int i = 0; i < 90; ++i) Rotate2DLeft(s);
  EXPECT_NEAR(s.atoms[1].X, 0, 1e-9);
  EXPECT_NEAR(s.atoms[1].Y, 1, 1e-9);
  EXPECT_NEAR(s.atoms[2].X, -2, 1e-9);
  EXPECT_NEAR(s.atoms[2].Y, 0, 1e-9);
}

TEST(Rotate2D, EmptyStructureIsLeftAlone) {
  Structure s;
  s.atoms[1].X = 3;
  Rotate2DRight(s);
  EXPECT_EQ(s.atoms[1].X, 3);
}
