// libFuzzer target: the reader of Spana data files. Any input is read as a
// file; a system that loads is written back (the same text when nothing was
// changed, and text that reads back to the same system when every entry is
// written afresh), and its diagram is computed on a few points: refused
// with a message, or run with only finite values where points converged.
// Each metal it offers is added as hydrolysis to a small copper-glycine
// problem: refused with a message, or a problem whose values establish.
// Seeds: the fixtures the engine tests leave in <build>/fuzz-seeds/spana.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "equivane/HydrolysisSpecies.h"
#include "equivane/Predominance.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileDiagrams.h"
#include "equivane/SpeciationProblem.h"

using namespace equivane;

namespace {

void checkRoundTrip(const SpanaSystem& s, std::string_view original) {
  std::string text;
  if (!spanaText(s, text)) return;  // names the reader took but the writer refuses (never on a file as read)
  if (text != original) {
    // The reader keeps every line; only a missing final line end or a lone
    // CR within a line may differ.
    SpanaSystem again;
    if (!readSpanaText(text, "again", again)) std::abort();
  }
  // Every entry written afresh reads back to the same values.
  SpanaSystem fresh = s;
  fresh.header.source.clear();
  for (auto& c : fresh.components) c.source.clear();
  for (auto* list : {&fresh.complexes, &fresh.solids})
    for (auto& r : *list) r.source.clear();
  if (fresh.plot) fresh.plot->source.clear();
  for (auto& c : fresh.concentrations) c.source.clear();
  std::string freshText;
  if (!spanaText(fresh, freshText)) return;
  SpanaSystem back;
  if (!readSpanaText(freshText, "fresh", back)) std::abort();
  if (back.components.size() != s.components.size() || back.complexes.size() != s.complexes.size() ||
      back.solids.size() != s.solids.size() || back.plot.has_value() != s.plot.has_value())
    std::abort();
  for (std::size_t j = 0; j < s.complexes.size(); ++j)
    if (back.complexes[j].lgK != s.complexes[j].lgK || back.complexes[j].coefficients != s.complexes[j].coefficients)
      std::abort();
}

void checkCalculation(const SpanaSystem& s) {
  if (s.plot && s.plot->diagram == SpanaDiagram::Predominance) {
    PredominanceOptions options;
    options.grid = 4;
    options.tolerance = 0.5;
    PredominanceResult r;
    const SpanaOutcome outcome = computePredominance(s, "fuzz", options, r);
    if (!outcome) {
      if (outcome.message.empty()) std::abort();
      return;
    }
    for (int cell : r.cells)
      if (cell < -1 || cell >= static_cast<int>(r.species.size())) std::abort();
    return;
  }
  SpanaSweepOptions options;
  options.points = 3;
  SpanaSweepResult r;
  const SpanaOutcome outcome = computeSpanaSweep(s, "fuzz", options, r);
  if (!outcome) {
    if (outcome.message.empty()) std::abort();
    return;
  }
  for (std::size_t p = 0; p < r.x.size(); ++p)
    for (const SpanaSeries& series : r.series)
      if (std::isnan(series.y[p]) || (r.converged[p] && !std::isfinite(series.y[p]))) std::abort();
}

// "Cu++" and "gly" with hydrogen, CuL and HL: the problem a hand-off gives.
SpeciationProblem copperGlycine() {
  SpeciationProblem p = newProblem();
  if (!addReactant(p).empty()) std::abort();
  p.reactants[1].name = "Cu++";
  p.reactants[2].name = "gly";
  p.reactants[2].totalMmol = 2.0;
  p.constants[1].lgText = "8.15";
  p.constants[1].coefficients = Coefficients{0, 1, 1, 0};
  if (!addConstant(p).empty()) std::abort();
  p.constants[2].lgText = "9.57";
  p.constants[2].coefficients = Coefficients{0, 0, 1, 1};
  if (!establishValues(p).empty()) std::abort();
  return p;
}

void checkHydrolysis(const SpanaSystem& s) {
  for (const SpanaComponent& c : s.components) {
    SpeciationProblem p = copperGlycine();
    HydrolysisMerge merge;
    const SpanaOutcome added = addHydrolysisSpecies(p, s, "fuzz.dat", c.name, merge);
    if (!added) {
      if (added.message.empty()) std::abort();
      if (p.n != 3 || p.nSpec != 2) std::abort();  // a refusal leaves the problem as it was
      continue;
    }
    (void)establishValues(p);  // a message or values, never a crash
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SpanaSystem s;
  const SpanaOutcome read = readSpanaText(text, "fuzz.dat", s);
  if (!read) {
    if (read.message.rfind("fuzz.dat", 0) != 0) std::abort();  // every message names the file
    return 0;
  }
  checkRoundTrip(s, text);
  checkCalculation(s);
  checkHydrolysis(s);
  return 0;
}
