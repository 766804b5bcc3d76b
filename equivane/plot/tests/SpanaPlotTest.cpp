// The predominance diagram's drawing: the labels of narrow areas side by side
// never cover each other and stay in their own area.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <cmath>
#include <string>
#include <vector>

#include "equivane/plot/SpanaPlot.h"

namespace {

using namespace equivane;
using namespace equivane::plot;

// A 30 x 30 grid over 0..29 on both axes: a wide area, three bands two
// cells wide with long names, and a wide area again.
PredominanceResult bands() {
  PredominanceResult r;
  r.grid = 30;
  r.species = {"Cu 2+", "Cu(NH3)2 2+", "Cu(NH3)3 2+", "Cu(NH3)4 2+", "Cu(NH3)2(OH)2"};
  for (int i = 0; i < r.grid; ++i) {
    r.xs.push_back(i);
    r.ys.push_back(i);
  }
  for (int iy = 0; iy < r.grid; ++iy)
    for (int ix = 0; ix < r.grid; ++ix) r.cells.push_back(ix < 10 ? 0 : ix < 12 ? 1 : ix < 14 ? 2 : ix < 16 ? 3 : 4);
  return r;
}

TEST(SpanaPlot, LabelsOfNarrowAreasSideBySideCoverNoOtherLabel) {
  const PredominanceResult r = bands();
  QFont font;
  font.setPixelSize(13);
  const QRectF plot(70, 40, 580, 400);  // 20 pixels from one grid line to the next across
  const std::vector<PredominanceLabelBox> boxes = placePredominanceLabels(r, plot, QFontMetricsF(font));
  ASSERT_EQ(boxes.size(), 5u);
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    EXPECT_TRUE(plot.contains(boxes[a].box)) << r.species[static_cast<std::size_t>(boxes[a].species)];
    for (std::size_t b = a + 1; b < boxes.size(); ++b)
      EXPECT_FALSE(boxes[a].box.intersects(boxes[b].box))
          << r.species[static_cast<std::size_t>(boxes[a].species)] << " / "
          << r.species[static_cast<std::size_t>(boxes[b].species)];
  }
  // Each label is centred over a point of its own area: the bands' columns
  // are x 10-11, 12-13 and 14-15 (pixels 270-290, 310-330 and 350-370).
  const double columnLeft[5] = {0, 10, 12, 14, 16}, columnRight[5] = {9, 11, 13, 15, 29};
  for (const PredominanceLabelBox& l : boxes) {
    const double x = (l.box.center().x() - plot.left()) / 20.0;
    EXPECT_GE(x, columnLeft[l.species] - 0.01) << r.species[static_cast<std::size_t>(l.species)];
    EXPECT_LE(x, columnRight[l.species] + 0.01) << r.species[static_cast<std::size_t>(l.species)];
  }
}

}  // namespace
