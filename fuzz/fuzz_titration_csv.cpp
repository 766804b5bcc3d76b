// libFuzzer target: the titration curve reader of the refinement ("mL,emf" or
// "mL,pH" CSV). Any input is read over a titration that holds a point; a
// refused read leaves that point and says why; a curve that is read writes
// back to text that reads to the same points, and its computed curve under a
// glycine model is either refused with a message or all numbers.
// Seeds: ORVALE_FUZZ_SEEDS=DIR equivane_engine_tests --gtest_filter=TitrationCsv.*
// writes the test's curves to DIR/titration_csv.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "equivane/Refinement.h"
#include "equivane/SpecSubs.h"

using namespace equivane;

namespace {

SpeciationProblem glycine() {
  SpeciationProblem p;
  if (!readSpcText(p, "glycine\n2\ngly\n5.0\n2\n9.6, 1, 1\n12.0, 1, 2\n0\n").ok) std::abort();
  if (!establishValues(p).empty()) std::abort();
  p.titration.startVolume = 25.0;
  p.titration.totalHydrogenMmol = 15.0;
  p.reactants[2].titrantMmol = -100.0;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const SpeciationProblem problem = glycine();
  Titration t = titrationFromProblem(problem);
  t.points = {{1.0, 2.0, false}};
  std::string error;
  if (!readTitrationCsv(text, "fuzz.csv", t, error)) {
    if (error.empty() || t.points.size() != 1 || t.points[0].volume != 1.0) std::abort();
    return 0;
  }
  Titration again = t;
  if (!readTitrationCsv(titrationCsv(t), "again.csv", again, error)) std::abort();
  if (again.points.size() != t.points.size() || again.kind != t.kind) std::abort();
  for (std::size_t i = 0; i < t.points.size(); ++i)
    if (again.points[i].volume != t.points[i].volume || again.points[i].reading != t.points[i].reading) std::abort();
  if (t.points.size() > 200) return 0;
  PotentiometryData d;
  d.titrations = {t};
  const RefinementResult r = computeTitrations(problem, d);
  if (!r.ok) {
    if (r.message.empty()) std::abort();
    return 0;
  }
  for (const FittedPoint& f : r.fits[0].points)
    if (std::isnan(f.residual) || !std::isfinite(f.weight)) std::abort();
  return 0;
}
