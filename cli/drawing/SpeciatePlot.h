// "orvale speciate --plot": the result graph of a sweep drawn as the graph
// windows draw it, into a PNG, SVG or PDF file.
#pragma once

#include <string>

#include "equivane/DiagramKinds.h"
#include "equivane/SpecSubs.h"

namespace orvale {

struct SpeciatePlot {
  std::string file;                                              // .png, .svg or .pdf
  equivane::DiagramKind graph = equivane::DiagramKind::Percent;  // Percent, Lg, LgS or TitrationCurve
  int width = 800, height = 600;                                 // 96-dpi pixels
};

// Draws the graph of the solver's last sweep. Returns "" or the message.
std::string drawSpeciatePlot(const SpeciatePlot& plot, const equivane::SpeciationProblem& problem,
                             const equivane::SweepSettings& settings, const equivane::EquilibriumSolver& solver,
                             int referenceReactant);

}  // namespace orvale
