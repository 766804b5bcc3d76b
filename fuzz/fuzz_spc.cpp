// libFuzzer target: the .spc reader of the speciation engine. Any input is
// read as file text over an open problem; whatever the read leaves must show
// in the grids and calculate or be refused. A problem that loads is also
// written back and read again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "equivane/SpecSubs.h"

using namespace equivane;

namespace {

// Written once, a problem reads back to the same image (unless its title
// holds a hand-off marker: such a file is read as a hand-off block).
void checkRoundTrip(SpeciationProblem problem) {
  writeImage(problem);
  if (problem.title.find("FullOrvale") != std::string::npos || problem.title.find("MiniOrvale") != std::string::npos)
    return;
  SpeciationProblem again;
  if (!readSpcText(again, imageText(problem.fileImage)).ok) std::abort();
  writeImage(again);
  SpeciationProblem third;
  if (!readSpcText(third, imageText(again.fileImage)).ok) std::abort();
  writeImage(third);
  // Totals are written from totalMol * 1000, so a total beyond what "%f"
  // rounds away may move by a few units in its last place; all else is equal.
  if (third.fileImage.size() != again.fileImage.size()) std::abort();
  for (std::size_t i = 0; i < third.fileImage.size(); ++i) {
    if (third.fileImage[i] == again.fileImage[i]) continue;
    const bool totalsLine = i >= 3 && i % 2 == 1 && i < 2 * static_cast<std::size_t>(again.n);
    const double a = lenientReal(again.fileImage[i]), b = lenientReal(third.fileImage[i]);
    if (!totalsLine || std::fabs(a - b) > 1e-12 * std::fabs(a)) std::abort();
  }
}

// The grids, the numbers and a short pH sweep: refused with a message, or
// run with no value that is not a number and only finite values at the
// points that converged.
void checkCalculation(SpeciationProblem problem) {
  TextGrid grid;
  for (GridKind which : {GridKind::React, GridKind::Kons, GridKind::Solub}) fillGrid(problem, grid, which);
  buildFormulas(problem);
  if (!establishValues(problem).empty()) return;
  static auto solver = std::make_unique<EquilibriumSolver>();
  SweepSettings settings;
  settings.points = 3;
  settings.x0 = 2.0;
  settings.dx = 5.0;
  const SweepOutcome sweep = solver->runSweep(problem, settings);
  if (!sweep) {
    if (sweep.message.empty()) std::abort();
    return;
  }
  const ResultTable& r = solver->result();
  for (int i = 1; i <= r.points; ++i) {
    const bool converged = r.status[i] == SolverStatus::Converged;
    auto check = [&](double v) {
      if (std::isnan(v) || (converged && !std::isfinite(v))) std::abort();
    };
    for (int k = 1; k <= r.n; ++k) check(r.free[i][k]);
    for (int j = 1; j <= r.nSpec; ++j) check(r.species[i][j]);
    for (int s = 1; s <= r.nSPuse; ++s) check(r.solid[i][s]);
  }
  DerivedTable table;
  solver->derivePercent(1, table);
  writeResultText(problem, r, table, 1, NumberFormat::Fixed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SpeciationProblem problem = newProblem();
  const ReadOutcome read = readSpcText(problem, text);
  // Loaded or not, the problem has hydrogen last and counts within the limits.
  if (problem.n < 2 || problem.n > kMaxReactants || problem.reactants[problem.n].symbol != 'H' || problem.nSpec < 0 ||
      problem.nSpec > kMaxConstants || problem.nSP < 1 || problem.nSP > kMaxSolubilityProducts)
    std::abort();
  if (read.ok) checkRoundTrip(problem);
  checkCalculation(problem);
  return 0;
}
