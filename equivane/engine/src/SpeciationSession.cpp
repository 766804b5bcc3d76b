/*
 * calculate parses the problem's typed values again, then recalculate runs the sweep; on success
 * it marks the calculation done, fires calculated if set, and returns an empty string.
 */
#include "equivane/SpeciationSession.h"

namespace equivane {

std::string SpeciationSession::calculate() {
  if (std::string message = equivane::establishValues(problem); !message.empty()) return message;
  return recalculate();
}

std::string SpeciationSession::recalculate() {
  const equivane::SweepOutcome outcome = solver.runSweep(problem, settings);
  if (!outcome) return outcome.message;
  calculationDone = true;
  if (calculated) calculated();
  return {};
}

}  // namespace equivane
