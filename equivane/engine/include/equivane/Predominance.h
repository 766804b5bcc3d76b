// The predominance area diagram of a Spana system: over two axes (pH, lg
// total or lg activity of a component), the species of the main component
// that predominates at each point. Computed on an N x N grid, each point
// starting from a guess made of its solved neighbours, then refined: along
// every grid edge whose two ends differ the boundary is found to within the
// tolerance (where the two species' shares cross, confirmed on either side,
// else by bisection).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"

namespace equivane {

// Which species a point belongs to.
enum class PredominanceRule {
  SolidsFirst,   // Spana's: a solid is predominant wherever it is present, even holding less of the
                 // main component than a dissolved species (of several solids, the one holding most)
  LargestShare,  // the species, dissolved or solid, holding the largest share of the main component
};
const char* predominanceRuleText(PredominanceRule rule);

struct PredominanceOptions {
  int grid = 50;  // points along each axis
  PredominanceRule rule = PredominanceRule::SolidsFirst;
  double tolerance = 0.01;  // of a boundary along its grid edge, in axis units
  bool refine = true;
};

struct PredominanceBoundaryPoint {
  double x = 0.0, y = 0.0;      // shown values
  int first = -1, second = -1;  // the species on either side (-1: none)
};

struct PredominanceLabel {
  int species = -1;
  double x = 0.0, y = 0.0;  // where the label goes: the middle of the species' area
  int cells = 0;
};

struct PredominanceResult {
  std::string title;
  std::string mainComponent;
  SpanaAxis xAxis, yAxis;
  PredominanceRule rule = PredominanceRule::SolidsFirst;
  std::optional<std::string> oneArea;
  int grid = 0;
  std::vector<double> xs, ys;        // shown values of the grid lines
  std::vector<int> cells;            // [iy * grid + ix]: index into species, -1 when none
  std::vector<std::string> species;  // the main component's species, as the file writes them
  std::vector<char> speciesSolid;
  std::vector<PredominanceBoundaryPoint> boundary;
  int failedPoints = 0;
  int at(int ix, int iy) const { return cells[static_cast<std::size_t>(iy * grid + ix)]; }
  std::string name(int ix, int iy) const {
    const int s = at(ix, iy);
    return s < 0 ? std::string() : species[static_cast<std::size_t>(s)];
  }
};

// Refused with a message for a file whose plot line is not a predominance
// diagram (unless `mainComponent` and the axes are given through a file
// whose two varied components make the axes).
SpanaOutcome computePredominance(const SpanaSystem& system, const std::string& name, const PredominanceOptions& options,
                                 PredominanceResult& out);

// The area of every species that has one, with where its label goes.
std::vector<PredominanceLabel> predominanceLabels(const PredominanceResult& result);

// One line per grid point: x, y, the predominant species' name (empty for
// none), with a header line naming the axes; names with a comma or a quote
// are quoted.
std::string predominanceCsv(const PredominanceResult& result);

}  // namespace equivane
