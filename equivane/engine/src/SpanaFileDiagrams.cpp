/*
 * Turns a parsed Spana system into a one-axis sweep of equilibrium results for plotting. spanaAxis
 * derives the x axis from the file's concentration entry (range, title, and whether pH or pe is
 * shown negated), and applyAxis feeds an axis value to a SpanaSolver. computeSpanaSweep checks the
 * request and prepares the solver, then sets the fixed concentrations once. It picks the series
 * for the diagram kind and steps the axis over evenly spaced points, solving at each and reading
 * every series from the solver. Alongside the series it records per-point convergence and the x
 * ranges where each solid is present.
 */
#include "equivane/SpanaFileDiagrams.h"

#include <cmath>

#include "textkit/Text.h"

namespace equivane {

namespace {

// Spaces are dropped before a case-insensitive compare, so "H +" and "h+" both match "H+".
bool named(std::string_view name, std::string_view what) {
  std::string s;
  for (char c : name)
    if (c != ' ') s.push_back(c);
  return textkit::equalsIgnoringAsciiCase(s, what);
}

bool isHydrogen(std::string_view name) { return named(name, "H+"); }
bool isElectron(std::string_view name) { return named(name, "e-"); }

// A zero or negative concentration gives -99 instead of -inf or NaN, so absent species plot at a
// floor.
double lg(double v) { return v > 0 ? std::log10(v) : -99.0; }

}  // namespace

double SpanaAxis::shown(double v) const { return negated ? 0.0 - v : v; }  // never -0
// Undoes shown: with negated set, a shown pH of 7 maps back to a log activity of -7.
double SpanaAxis::value(double s) const { return negated ? -s : s; }

// The index is used unchecked in both concentrations and components. Only activity kinds are
// negated for H+ and e-; totals keep their sign and a plain title.
SpanaAxis spanaAxis(const SpanaSystem& system, int component) {
  SpanaAxis axis;
  axis.component = component;
  const SpanaConcentration& c = system.concentrations[static_cast<std::size_t>(component)];
  const std::string& name = system.components[static_cast<std::size_t>(component)].name;
  axis.kind = c.kind;
  axis.low = c.low;
  axis.high = c.high;
  switch (c.kind) {
    case SpanaConcentrationKind::LogActivityVaried:
    case SpanaConcentrationKind::LogActivity:
      if (isHydrogen(name)) {
        axis.negated = true;
        axis.title = "pH";
      } else if (isElectron(name)) {
        axis.negated = true;
        axis.title = "pe";
      } else {
        axis.title = "lg [" + name + "]";
      }
      break;
    case SpanaConcentrationKind::LogTotalVaried: axis.title = "lg [" + name + "]TOT"; break;
    case SpanaConcentrationKind::TotalVaried:
    case SpanaConcentrationKind::Total: axis.title = "[" + name + "]TOT / M"; break;
  }
  return axis;
}

// The value is in solver units (log10 or molar), not the negated shown value.
void applyAxis(SpanaSolver& solver, const SpanaAxis& axis, double value) {
  switch (axis.kind) {
    case SpanaConcentrationKind::LogActivity:
    case SpanaConcentrationKind::LogActivityVaried: solver.setLogActivity(axis.component, value); break;
    case SpanaConcentrationKind::LogTotalVaried: solver.setLogTotal(axis.component, value); break;
    case SpanaConcentrationKind::Total:
    case SpanaConcentrationKind::TotalVaried: solver.setTotal(axis.component, value); break;
  }
}

// Only the fixed kinds Total and LogActivity are set, from their low value. Varied kinds are left
// for applyAxis at each sweep point.
void applyFixedConcentrations(SpanaSolver& solver, const SpanaSystem& system) {
  for (std::size_t i = 0; i < system.concentrations.size(); ++i) {
    const SpanaConcentration& c = system.concentrations[i];
    if (c.kind == SpanaConcentrationKind::Total) solver.setTotal(static_cast<int>(i), c.low);
    if (c.kind == SpanaConcentrationKind::LogActivity) solver.setLogActivity(static_cast<int>(i), c.low);
  }
}

// No plot and an unknown enum value both fall back to Percent. Calculated pe shares the
// CalculatedPh kind.
DiagramKind spanaDiagramKind(const SpanaSystem& system) {
  if (!system.plot) return DiagramKind::Percent;
  switch (system.plot->diagram) {
    case SpanaDiagram::Fraction: return DiagramKind::Percent;
    case SpanaDiagram::Logarithmic: return DiagramKind::Lg;
    case SpanaDiagram::Solubility: return DiagramKind::LgS;
    case SpanaDiagram::CalculatedPh:
    case SpanaDiagram::CalculatedPe: return DiagramKind::CalculatedPh;
    case SpanaDiagram::Predominance: return DiagramKind::Predominance;
    case SpanaDiagram::Relative: return DiagramKind::Percent;
  }
  return DiagramKind::Percent;
}

// Counts the points whose converged flag is 0.
int SpanaSweepResult::failedPoints() const {
  int n = 0;
  for (char c : converged) n += c ? 0 : 1;
  return n;
}

// On any refusal it returns {false, message} and leaves out untouched. Out is assigned only on
// success at the end.
SpanaOutcome computeSpanaSweep(const SpanaSystem& system, const std::string& name, const SpanaSweepOptions& options,
                               SpanaSweepResult& out) {
  const std::string refusal = spanaCalculationRefusal(system, name);
  if (!refusal.empty()) return {false, refusal};
  const SpanaPlot& plot = *system.plot;
  // A kind in options overrides the file's diagram. With an override, the predominance and pe
  // refusals below are skipped and the file's y range is dropped.
  DiagramKind kind = options.kind.value_or(spanaDiagramKind(system));
  if (kind == DiagramKind::Predominance || kind == DiagramKind::TitrationCurve)
    return {false, name + ": a " + diagramKindInfo(kind).title + " is not drawn against one axis"};
  if (plot.diagram == SpanaDiagram::Predominance && !options.kind)
    return {false, name + ": the file asks for a predominance area diagram"};
  if (plot.diagram == SpanaDiagram::CalculatedPe && !options.kind)
    return {false, name + ": calculated pe diagrams are kept in the file but not calculated"};
  // At least two points are needed because the axis step divides by points - 1.
  if (options.points < 2 || options.points > kSpanaMaxPoints)
    return {false, name + ": the number of points must be between 2 and " + std::to_string(kSpanaMaxPoints)};
  const int x = system.componentIndex(plot.xComponent);
  // The default fraction component is the y component for Fraction and the main component for
  // Predominance. Otherwise it is -1, which the fallback below replaces for Percent.
  int fraction = options.fractionComponent.value_or(
      plot.diagram == SpanaDiagram::Fraction       ? system.componentIndex(plot.yComponent)
      : plot.diagram == SpanaDiagram::Predominance ? system.componentIndex(plot.mainComponent)
                                                   : -1);
  if (kind == DiagramKind::Percent && fraction < 0) {
    // Another diagram drawn as fractions: the first component that is not on
    // the axis and not hydrogen.
    for (std::size_t i = 0; i < system.components.size() && fraction < 0; ++i)
      if (static_cast<int>(i) != x && !isHydrogen(system.components[i].name)) fraction = static_cast<int>(i);
    if (fraction < 0) return {false, name + ": the file has no component to draw the fractions of"};
  }
  // If several components are named H+, the last one wins.
  int hydrogen = -1;
  for (std::size_t i = 0; i < system.components.size(); ++i)
    if (isHydrogen(system.components[i].name)) hydrogen = static_cast<int>(i);
  if (kind == DiagramKind::CalculatedPh && hydrogen < 0) return {false, name + ": the file has no component H+"};

  SpanaSolver solver;
  // An empty string means the solver is ready; anything else is reported as the refusal text.
  const std::string prepared = solver.prepare(system);
  if (!prepared.empty()) return {false, name + ": " + prepared};
  applyFixedConcentrations(solver, system);

  SpanaSweepResult r;
  r.kind = kind;
  r.title = system.title.value_or("");
  r.axis = spanaAxis(system, x);
  r.xTitle = r.axis.title;
  r.hasYRange = plot.hasYRange && !options.kind;
  r.yMin = plot.yMin;
  r.yMax = plot.yMax;
  const std::size_t na = system.components.size();
  const int nc = solver.complexes();
  const int nf = solver.solids();
  // The series and where each takes its value from.
  struct Source {
    enum class What { Component, Complex, Solid, Dissolved, Ph } what;
    int index;
  };
  std::vector<Source> sources;
  auto add = [&](std::string n, bool solid, Source s) {
    r.series.push_back({std::move(n), solid, {}});
    sources.push_back(s);
  };
  switch (kind) {
    case DiagramKind::Percent: {
      const std::string& y = system.components[static_cast<std::size_t>(fraction)].name;
      r.yTitle = "Fraction of " + y;
      // A solid fraction component gets no free-species series. Complexes and solids enter only
      // when they contain the fraction component with a positive coefficient. Complex j is a
      // solver index, mapped by complexOfSystem to the system entry for its name.
      if (!system.isSolidComponent(fraction)) add(y, false, {Source::What::Component, fraction});
      for (int j = 0; j < nc; ++j)
        if (solver.complexCoefficient(j, fraction) > 0)
          add(system.complexes[static_cast<std::size_t>(solver.complexOfSystem(j))].name, false,
              {Source::What::Complex, j});
      for (int s = 0; s < nf; ++s)
        if (solver.solidCoefficient(s, fraction) > 0)
          add(system.solids[static_cast<std::size_t>(s)].name, true, {Source::What::Solid, s});
      break;
    }
    case DiagramKind::Lg:
      r.yTitle = "lg concentration";
      for (std::size_t i = 0; i < na; ++i)
        if (!system.isSolidComponent(static_cast<int>(i)) && static_cast<int>(i) != x)
          add(system.components[i].name, false, {Source::What::Component, static_cast<int>(i)});
      for (int j = 0; j < nc; ++j)
        add(system.complexes[static_cast<std::size_t>(solver.complexOfSystem(j))].name, false,
            {Source::What::Complex, j});
      break;
    case DiagramKind::LgS:
      r.yTitle = "lg [dissolved]TOT";
      // One dissolved-total series is made for each component except the axis, H+, e- and solid
      // components.
      for (std::size_t i = 0; i < na; ++i) {
        const std::string& n = system.components[i].name;
        if (static_cast<int>(i) == x || isHydrogen(n) || isElectron(n) || system.isSolidComponent(static_cast<int>(i)))
          continue;
        add(n, false, {Source::What::Dissolved, static_cast<int>(i)});
      }
      break;
    case DiagramKind::CalculatedPh:
      r.yTitle = "pH";
      add("pH", false, {Source::What::Ph, hydrogen});
      break;
    default: break;
  }
  const int points = options.points;
  r.x.resize(static_cast<std::size_t>(points));
  r.converged.resize(static_cast<std::size_t>(points));
  for (SpanaSeries& s : r.series) s.y.resize(static_cast<std::size_t>(points));
  // bandStart[s] holds the first point of the open run where solid s is present, or -1 when no run
  // is open.
  std::vector<int> bandStart(static_cast<std::size_t>(nf), -1);
  // Records the solid's name with the shown x values at the run's first and last points, then
  // closes the run.
  auto closeBand = [&](int s, int lastPoint) {
    int& start = bandStart[static_cast<std::size_t>(s)];
    if (start < 0) return;
    r.solidBands.push_back({system.solids[static_cast<std::size_t>(s)].name, r.x[static_cast<std::size_t>(start)],
                            r.x[static_cast<std::size_t>(lastPoint)]});
    start = -1;
  };
  for (int p = 0; p < points; ++p) {
    // For example, a low of -2, a high of -12 and 201 points give v = -7 at p = 100, shown as pH
    // 7.
    const double v = r.axis.low + (r.axis.high - r.axis.low) * p / (points - 1);
    r.x[static_cast<std::size_t>(p)] = r.axis.shown(v);
    applyAxis(solver, r.axis, v);
    // Values are still read from the solver when solve fails; only the flag marks the point.
    r.converged[static_cast<std::size_t>(p)] = solver.solve() ? 1 : 0;
    // This is the denominator for fractions. It is 0 when there is no fraction component, and the
    // resulting inf or NaN is zeroed below.
    const double total = fraction >= 0 ? solver.total(fraction) : 0.0;
    for (std::size_t k = 0; k < sources.size(); ++k) {
      const Source& src = sources[k];
      double value = 0.0;
      switch (src.what) {
        case Source::What::Component:
          value = kind == DiagramKind::Percent ? solver.activity(src.index) / total : solver.lgActivity(src.index);
          break;
        case Source::What::Complex:
          // A complex holding the component twice at 0.001 M, with a total of 0.004 M, gives a
          // fraction of 0.5.
          value = kind == DiagramKind::Percent
                      ? solver.complexCoefficient(src.index, fraction) * solver.complexConcentration(src.index) / total
                      : lg(solver.complexConcentration(src.index));
          break;
        case Source::What::Solid:
          value = solver.solidCoefficient(src.index, fraction) * solver.solidAmount(src.index) / total;
          break;
        case Source::What::Dissolved: value = lg(solver.dissolved(src.index)); break;
        // pH is the negated log activity of H+.
        case Source::What::Ph: value = -solver.lgActivity(src.index); break;
      }
      // Non-finite results, such as a division by a zero total, are stored as 0.
      if (!std::isfinite(value)) value = 0.0;
      r.series[k].y[static_cast<std::size_t>(p)] = value;
    }
    // A solid counts as present only when flagged present and its amount is above zero. Otherwise
    // its run ends at the previous point. At p = 0 no run is open, so the -1 is never used.
    for (int s = 0; s < nf; ++s) {
      if (solver.solidPresent(s) && solver.solidAmount(s) > 0) {
        if (bandStart[static_cast<std::size_t>(s)] < 0) bandStart[static_cast<std::size_t>(s)] = p;
      } else {
        closeBand(s, p - 1);
      }
    }
  }
  // Runs still open at the last point end there.
  for (int s = 0; s < nf; ++s) closeBand(s, points - 1);
  out = std::move(r);
  return {};
}

}  // namespace equivane
