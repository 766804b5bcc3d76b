// What the speciation program's main window and its result windows share:
// the problem, the sweep settings, the solver with the last sweep's result,
// and the reference reactant the derived tables are based on. The main
// window owns one; the result windows read it and, when a constant is edited
// in a graph window, recalculate through it.
#pragma once

#include <functional>
#include <string>

#include "equivane/SpecSubs.h"

namespace equivane {

struct SpeciationSession {
  SpeciationProblem problem = newProblem();
  SweepSettings settings;
  int referenceReactant = 1;  // 1..n-1: percentages and actual concentrations are based on it
  EquilibriumSolver solver;
  bool calculationDone = false;

  // Establishes the problem's values (totals, lg values) and runs the sweep.
  // Returns "" or the message that stopped it (a conversion message or the
  // solver's refusal, after which the solver's result is empty).
  std::string calculate();
  // Runs the sweep on the problem's values as they stand (a live edit in a
  // graph window sets them directly: read back from the grids' texts they
  // would lose digits). Returns "" or the solver's refusal.
  std::string recalculate();

  // Called after every sweep that ran (the main window's and a live edit's):
  // the result windows refresh themselves.
  std::function<void()> calculated;
};

}  // namespace equivane
