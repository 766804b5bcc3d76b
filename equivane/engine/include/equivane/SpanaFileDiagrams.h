// The diagrams of a Spana data file, computed from the file's own axis and
// concentrations: the fraction of a component in each species, lg of every
// concentration, lg of each component's dissolved total with the solid
// phases marked, and the calculated pH. The predominance diagram is in
// Predominance.h.
#pragma once

#include <string>
#include <vector>

#include "equivane/DiagramKinds.h"
#include "equivane/SpanaFile.h"
#include "equivane/SpanaFileSolver.h"

namespace equivane {

// Spana draws 51 points unless told otherwise.
inline constexpr int kSpanaDefaultPoints = 51;
inline constexpr int kSpanaMaxPoints = 100001;

// One axis of a diagram: a component whose concentration is varied.
struct SpanaAxis {
  int component = 0;
  SpanaConcentrationKind kind = SpanaConcentrationKind::LogActivityVaried;
  double low = 0.0, high = 0.0;  // as the file gives them
  std::string title;             // "pH", "pe", "lg [Cu 2+]", "lg [NH3]TOT", "[Cu 2+]TOT / M"
  // The value shown on the axis for a concentration value v (pH for lg
  // activity of H+, pe for that of the electron), and back.
  double shown(double value) const;
  double value(double shownValue) const;
  bool negated = false;  // pH and pe: the shown value is -lg a
};

// Sets the component's condition for value v of its axis.
void applyAxis(SpanaSolver& solver, const SpanaAxis& axis, double value);
// The fixed conditions of every component that is on no axis.
void applyFixedConcentrations(SpanaSolver& solver, const SpanaSystem& system);
// The axis of a component of the system's plot (its concentration varied).
SpanaAxis spanaAxis(const SpanaSystem& system, int component);

// Which diagram a file's plot line asks for.
DiagramKind spanaDiagramKind(const SpanaSystem& system);

struct SpanaSeries {
  std::string name;  // as the file writes it
  bool solid = false;
  std::vector<double> y;
};

// Where a solid is present along the x axis (shown values).
struct SpanaSolidBand {
  std::string name;
  double from = 0.0, to = 0.0;
};

struct SpanaSweepResult {
  DiagramKind kind = DiagramKind::Percent;
  std::string title;
  std::string xTitle, yTitle;
  SpanaAxis axis;
  std::vector<double> x;  // shown values
  std::vector<SpanaSeries> series;
  std::vector<SpanaSolidBand> solidBands;
  std::vector<char> converged;  // per point
  bool hasYRange = false;
  double yMin = 0.0, yMax = 0.0;
  int failedPoints() const;
};

struct SpanaSweepOptions {
  int points = kSpanaDefaultPoints;
  // A kind other than the file's own (a fraction file drawn as a
  // logarithmic diagram); Predominance is refused here.
  std::optional<DiagramKind> kind;
  // The component of a fraction diagram, when not the file's own.
  std::optional<int> fractionComponent;
};

// One line per point: x, then each series' value (empty where the point
// did not converge), with a header line naming the x axis and the series;
// names with a comma or a quote are quoted.
std::string spanaSweepCsv(const SpanaSweepResult& result);

// Computes the sweep diagram; `name` names the file in messages. Refused
// with a message for a file that asks for nothing it can calculate.
SpanaOutcome computeSpanaSweep(const SpanaSystem& system, const std::string& name, const SpanaSweepOptions& options,
                               SpanaSweepResult& out);

}  // namespace equivane
