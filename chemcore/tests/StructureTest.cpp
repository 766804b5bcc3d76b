// The structure record's coordinate extent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chemcore/SdfMol.h"
#include "MolText.h"

using namespace chemcore;
using namespace chemcore::testing;

TEST(CoordinateExtent, ExtremesOverTheRange) {
  ReadResult r;
  auto mol =
      readMolfile(molfile("x", {atom("C", 0, 1, 1), atom("C", 0, -2, 5), atom("C", 0, 4, -3), atom("C", 0, 9, 9)},
                          {bond(1, 2), bond(2, 3), bond(3, 4)}),
                  r);
  ASSERT_TRUE(r.ok);
  // Atoms 1 to 3 inclusive: X values 1, -2, 4 and Y values 1, 5, -3 give -2..4 and -3..5; atom 4
  // at (9, 9) lies outside the range.
  const Extent e = CoordinateExtent(mol->CurrentStructure, 1, 3);
  EXPECT_DOUBLE_EQ(e.minX, -2);
  EXPECT_DOUBLE_EQ(e.maxX, 4);
  EXPECT_DOUBLE_EQ(e.minY, -3);
  EXPECT_DOUBLE_EQ(e.maxY, 5);
  // A one-atom range gives that atom's coordinates as both minimum and maximum.
  const Extent one = CoordinateExtent(mol->CurrentStructure, 4, 4);
  EXPECT_DOUBLE_EQ(one.minX, 9);
  EXPECT_DOUBLE_EQ(one.maxY, 9);
}

// ---- the ligand table's stored structures ----
