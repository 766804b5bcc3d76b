#include "equivane/Predominance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

#include "equivane/SpanaFileSolver.h"

namespace equivane {

const char* predominanceRuleText(PredominanceRule rule) {
  return rule == PredominanceRule::SolidsFirst ? "solids shown wherever present"
                                               : "largest share of the main component";
}

namespace {

// What a point that did not converge is classified as, until counted.
constexpr int kUnsolved = -2;
// The mass balances' relative tolerance at a point. A diagram asks only
// which species leads: a share off by a millionth moves a boundary by about
// a millionth of a log unit, far inside the boundaries' tolerance, and the
// points take a quarter fewer Newton steps than to the solver's own.
constexpr double kBalanceTolerance = 1e-6;
// The smallest grid (points in all) worth a second thread.
constexpr int kGridForThreads = 400;

// The main component's species and how a solved point is classified.
class Classifier {
 public:
  Classifier(const SpanaSystem& system, const SpanaSolver& solver, int main, PredominanceRule rule,
             std::optional<int> oneArea)
      : solver_(solver), main_(main), rule_(rule), oneArea_(oneArea) {
    if (!system.isSolidComponent(main))
      add(system.components[static_cast<std::size_t>(main)].name, false, Kind::Free, main);
    for (int j = 0; j < solver.complexes(); ++j)
      if (solver.complexCoefficient(j, main) > 0)
        add(system.complexes[static_cast<std::size_t>(solver.complexOfSystem(j))].name, false, Kind::Complex, j);
    for (int s = 0; s < solver.solids(); ++s)
      if (solver.solidCoefficient(s, main) > 0)
        add(system.solids[static_cast<std::size_t>(s)].name, true, Kind::Solid, s);
  }
  enum class Kind { Free, Complex, Solid };
  std::vector<std::string> names;
  std::vector<char> solid;

  int classify() const {
    int best = -1;
    double bestShare = 0.0;
    if (rule_ == PredominanceRule::SolidsFirst) {
      for (std::size_t k = 0; k < kinds_.size(); ++k) {
        if (kinds_[k] != Kind::Solid || !solver_.solidPresent(index_[k])) continue;
        const double share = share_(k);
        if (share > 0 && share > bestShare) best = static_cast<int>(k), bestShare = share;
      }
      if (best >= 0) return filtered(best);
    }
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
      const double share = share_(k);
      if (share > bestShare) best = static_cast<int>(k), bestShare = share;
    }
    return filtered(best);
  }
  // Each species' share of the main component.
  void shares(double* out) const {
    for (std::size_t k = 0; k < kinds_.size(); ++k) out[k] = share_(k);
  }

 private:
  void add(const std::string& name, bool isSolid, Kind kind, int index) {
    names.push_back(name);
    solid.push_back(isSolid ? 1 : 0);
    kinds_.push_back(kind);
    index_.push_back(index);
  }
  double share_(std::size_t k) const {
    switch (kinds_[k]) {
      case Kind::Free: return solver_.activity(main_);
      case Kind::Complex: return solver_.complexCoefficient(index_[k], main_) * solver_.complexConcentration(index_[k]);
      case Kind::Solid:
        return solver_.solidPresent(index_[k])
                   ? solver_.solidCoefficient(index_[k], main_) * solver_.solidAmount(index_[k])
                   : 0.0;
    }
    return 0.0;
  }
  int filtered(int k) const { return oneArea_ && k != *oneArea_ ? -1 : k; }

  const SpanaSolver& solver_;
  int main_;
  PredominanceRule rule_;
  std::optional<int> oneArea_;
  std::vector<Kind> kinds_;
  std::vector<int> index_;
};

}  // namespace

SpanaOutcome computePredominance(const SpanaSystem& system, const std::string& name, const PredominanceOptions& options,
                                 PredominanceResult& out) {
  const std::string refusal = spanaCalculationRefusal(system, name);
  if (!refusal.empty()) return {false, refusal};
  const SpanaPlot& plot = *system.plot;
  if (plot.diagram != SpanaDiagram::Predominance)
    return {false, name +
                       ": the file does not ask for a predominance area diagram (its plot line names no main "
                       "component)"};
  if (options.grid < 2 || options.grid > 2000)
    return {false, name + ": the grid must have between 2 and 2000 points along each axis"};
  if (!(options.tolerance > 0)) return {false, name + ": the boundary tolerance must be positive"};
  const int x = system.componentIndex(plot.xComponent);
  const int y = system.componentIndex(plot.yComponent);
  const int main = system.componentIndex(plot.mainComponent);

  SpanaSolver solver;
  const std::string prepared = solver.prepare(system);
  if (!prepared.empty()) return {false, name + ": " + prepared};
  applyFixedConcentrations(solver, system);
  solver.setTolerance(kBalanceTolerance);

  PredominanceResult r;
  r.title = system.title.value_or("");
  r.mainComponent = plot.mainComponent;
  r.xAxis = spanaAxis(system, x);
  r.yAxis = spanaAxis(system, y);
  r.rule = options.rule;
  r.oneArea = plot.oneArea;
  r.grid = options.grid;
  std::optional<int> oneArea;
  const Classifier probe(system, solver, main, options.rule, std::nullopt);
  if (plot.oneArea) {
    for (std::size_t k = 0; k < probe.names.size(); ++k)
      if (probe.names[k] == *plot.oneArea) oneArea = static_cast<int>(k);
    if (!oneArea)
      return {false,
              name + ": the ONE AREA species '" + *plot.oneArea + "' is not a species of '" + plot.mainComponent + "'"};
  }
  r.species = probe.names;
  r.speciesSolid = probe.solid;
  const int n = options.grid;
  auto valueAt = [&](const SpanaAxis& a, int i) { return a.low + (a.high - a.low) * i / (n - 1); };
  r.xs.resize(static_cast<std::size_t>(n));
  r.ys.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    r.xs[static_cast<std::size_t>(i)] = r.xAxis.shown(valueAt(r.xAxis, i));
    r.ys[static_cast<std::size_t>(i)] = r.yAxis.shown(valueAt(r.yAxis, i));
  }
  r.cells.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), -1);

  // The grid is computed in two halves of its rows, each with a solver of
  // its own (on two threads where the machine has them). Each row is walked
  // back and forth, each point starting from a guess made of the solved
  // points beside it, and refined at once: the boundaries along the row, then
  // those between it and the row before. The edges between the halves are
  // refined last. Each half's points follow one another in the same order
  // whether or not the halves run at once, so the result does not depend on
  // the machine.
  const int na = solver.components();
  const auto nk = probe.names.size();
  const auto nf = static_cast<std::size_t>(solver.solids());
  const int split = n / 2;
  const bool refine = options.refine;
  // A solved point of a row: the lg activities (NaN where the point did not
  // converge), the shares of the main component's species, and which solids
  // are present in what amounts.
  struct Point {
    const double* lg;
    const double* share;
    const char* present;
    const double* amount;
  };
  struct Row {
    int iy = -1;
    std::size_t na = 0, nk = 0, nf = 0;
    std::vector<double> lg, share, amount;
    std::vector<char> present;
    Point at(int ix) const {
      const auto i = static_cast<std::size_t>(ix);
      return {lg.data() + i * na, share.data() + i * nk, present.data() + i * nf, amount.data() + i * nf};
    }
    bool sameSolids(int ix, const Row& other, int otherIx) const {
      const auto i = static_cast<std::size_t>(ix) * nf, j = static_cast<std::size_t>(otherIx) * nf;
      return std::equal(present.begin() + static_cast<std::ptrdiff_t>(i),
                        present.begin() + static_cast<std::ptrdiff_t>(i + nf),
                        other.present.begin() + static_cast<std::ptrdiff_t>(j));
    }
  };
  auto emptyRow = [&] {
    Row row;
    row.na = static_cast<std::size_t>(na);
    row.nk = nk;
    row.nf = nf;
    const auto points = static_cast<std::size_t>(n);
    row.lg.assign(points * row.na, std::numeric_limits<double>::quiet_NaN());
    row.share.assign(points * nk, 0.0);
    row.present.assign(points * nf, 0);
    row.amount.assign(points * nf, 0.0);
    return row;
  };
  struct Edge {
    int ix, iy;
    PredominanceBoundaryPoint point;
  };
  struct Half {
    SpanaSolver solver;
    int failed = 0;
    std::vector<PredominanceBoundaryPoint> alongRows;
    std::vector<Edge> alongColumns;
    Row previous, current, first;  // the last two rows walked, and the half's first
    std::vector<double> edgeLg;    // the last point solved on an edge
  };
  std::array<Half, 2> halves{Half{solver, 0, {}, {}, emptyRow(), emptyRow(), {}, {}},
                             Half{solver, 0, {}, {}, emptyRow(), emptyRow(), {}, {}}};
  for (Half& h : halves) h.edgeLg.resize(static_cast<std::size_t>(na));
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // The boundary along the edge from point P (species a) to point Q
  // (species b) of the row or column: within the tolerance of the true one
  // (the middle of a bracket twice as wide). Where the ln of the ratio of
  // the shares of a and b changes sign between the two ends, where the line
  // through its two values crosses zero is tried first, confirmed a
  // tolerance to either side; else, and where that misses, bisection. Each
  // point starts from the nearest point of the edge solved so far (P, Q or
  // one on the way), its activities moved along the line from P to Q.
  auto refineEdge = [&](Half& h, const Classifier& classifier, bool alongX, double fixed, double vP, double vQ,
                        const Point& P, const Point& Q, int a, int b) {
    auto onFirstSide = [&](int cls) { return cls == a || (cls == kUnsolved && a == -1); };
    double solvedT = nan;  // the last point solved on the way, which the solver holds
    auto solveAt = [&](double t) {
      const double v = vP + (vQ - vP) * t;
      applyAxis(h.solver, r.xAxis, alongX ? v : fixed);
      applyAxis(h.solver, r.yAxis, alongX ? fixed : v);
      const double toP = t, toQ = 1.0 - t, toSolved = std::isnan(solvedT) ? 2.0 : std::fabs(t - solvedT);
      const Point* end = toSolved <= std::min(toP, toQ) ? nullptr : toP <= toQ ? &P : &Q;
      const double* from = end ? end->lg : h.edgeLg.data();
      const double fromT = end ? (end == &P ? 0.0 : 1.0) : solvedT;
      for (int i = 0; i < na; ++i) h.solver.guessLogActivity(i, from[i] + (Q.lg[i] - P.lg[i]) * (t - fromT));
      if (end) h.solver.guessSolids(end->present, end->amount);
      if (!h.solver.solve()) return kUnsolved;
      for (int i = 0; i < na; ++i) h.edgeLg[static_cast<std::size_t>(i)] = h.solver.lgActivity(i);
      solvedT = t;
      return classifier.classify();
    };
    const double tol = options.tolerance / std::fabs(vQ - vP);
    const double wanted = 2 * tol * (1 + 1e-9);
    double lo = 0.0, hi = 1.0;
    if (hi - lo > wanted && a >= 0 && b >= 0) {
      const double fP = std::log(P.share[a] / P.share[b]), fQ = std::log(Q.share[a] / Q.share[b]);
      if (std::isfinite(fP) && std::isfinite(fQ) && fP > 0 && fQ < 0) {
        const double guess = std::clamp(fP / (fP - fQ), tol, 1 - tol);
        if (onFirstSide(solveAt(guess - tol))) {
          lo = guess - tol;
          (onFirstSide(solveAt(guess + tol)) ? lo : hi) = guess + tol;
        } else {
          hi = guess - tol;
        }
      }
    }
    while (hi - lo > wanted) {
      const double mid = 0.5 * (lo + hi);
      (onFirstSide(solveAt(mid)) ? lo : hi) = mid;
    }
    return vP + (vQ - vP) * 0.5 * (lo + hi);
  };
  // The boundaries between two walked rows, below and above.
  auto refineColumns = [&](Half& h, const Classifier& classifier, const Row& below, const Row& above) {
    for (int ix = 0; ix < n; ++ix) {
      const int a = r.at(ix, below.iy), b = r.at(ix, above.iy);
      if (a == b) continue;
      const double v = refineEdge(h, classifier, false, valueAt(r.xAxis, ix), valueAt(r.yAxis, below.iy),
                                  valueAt(r.yAxis, above.iy), below.at(ix), above.at(ix), a, b);
      h.alongColumns.push_back({ix, below.iy, {r.xs[static_cast<std::size_t>(ix)], r.yAxis.shown(v), a, b}});
    }
  };
  auto work = [&](Half& h, int from, int to) {
    const Classifier classifier(system, h.solver, main, options.rule, oneArea);
    for (int iy = from; iy < to; ++iy) {
      std::swap(h.previous, h.current);
      Row& row = h.current;
      const Row& below = h.previous;
      row.iy = iy;
      const bool above = iy > from;  // a row walked below this one
      const double yv = valueAt(r.yAxis, iy);
      for (int step = 0; step < n; ++step) {
        const int ix = iy % 2 == 0 ? step : n - 1 - step;
        const int back = iy % 2 == 0 ? ix - 1 : ix + 1;
        const int back2 = iy % 2 == 0 ? ix - 2 : ix + 2;
        applyAxis(h.solver, r.xAxis, valueAt(r.xAxis, ix));
        applyAxis(h.solver, r.yAxis, yv);
        // The guess: the point below, moved as the row moved from the point
        // before; or the line through the two points before. The solids
        // those of the point below, unless the row crossed a solid's
        // boundary from the point before (then those of the point before,
        // which the solver holds).
        for (int i = 0; i < na; ++i) {
          double guess = nan;
          if (above) {
            guess = below.at(ix).lg[i];
            if (step >= 1) guess += row.at(back).lg[i] - below.at(back).lg[i];
          } else if (step >= 2) {
            guess = 2 * row.at(back).lg[i] - row.at(back2).lg[i];
          }
          h.solver.guessLogActivity(i, guess);
        }
        if (above && step >= 1 && row.sameSolids(back, below, back))
          h.solver.guessSolids(below.at(ix).present, below.at(ix).amount);
        const bool solved = h.solver.solve();
        int cls = solved ? classifier.classify() : kUnsolved;
        const auto i = static_cast<std::size_t>(ix);
        for (std::size_t c = 0; c < row.na; ++c)
          row.lg[i * row.na + c] = solved ? h.solver.lgActivity(static_cast<int>(c)) : nan;
        classifier.shares(row.share.data() + i * nk);
        for (std::size_t s = 0; s < nf; ++s) {
          row.present[i * nf + s] = h.solver.solidPresent(static_cast<int>(s)) ? 1 : 0;
          row.amount[i * nf + s] = h.solver.solidAmount(static_cast<int>(s));
        }
        if (cls == kUnsolved) ++h.failed, cls = -1;
        r.cells[static_cast<std::size_t>(iy * n + ix)] = cls;
      }
      if (!refine) continue;
      for (int ix = 0; ix + 1 < n; ++ix) {
        const int a = r.at(ix, iy), b = r.at(ix + 1, iy);
        if (a == b) continue;
        const double v = refineEdge(h, classifier, true, yv, valueAt(r.xAxis, ix), valueAt(r.xAxis, ix + 1), row.at(ix),
                                    row.at(ix + 1), a, b);
        h.alongRows.push_back({r.xAxis.shown(v), r.ys[static_cast<std::size_t>(iy)], a, b});
      }
      if (above) refineColumns(h, classifier, below, row);
      if (iy == from) h.first = row;
    }
  };
  const bool together = n * n >= kGridForThreads && std::thread::hardware_concurrency() >= 2;
  {
    std::exception_ptr failure;
    std::thread second;
    if (together) {
      try {
        second = std::thread([&] {
          try {
            work(halves[1], split, n);
          } catch (...) {
            failure = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        // no thread to be had: the second half runs after the first
      }
    }
    work(halves[0], 0, split);
    if (second.joinable())
      second.join();
    else
      work(halves[1], split, n);
    if (failure) std::rethrow_exception(failure);
  }
  if (refine) {
    const Classifier classifier(system, halves[0].solver, main, options.rule, oneArea);
    refineColumns(halves[0], classifier, halves[0].current, halves[1].first);
  }
  for (const Half& h : halves) r.failedPoints += h.failed;
  for (const Half& h : halves) r.boundary.insert(r.boundary.end(), h.alongRows.begin(), h.alongRows.end());
  // The boundaries across the rows, column by column.
  std::vector<Edge> columns;
  for (const Half& h : halves) columns.insert(columns.end(), h.alongColumns.begin(), h.alongColumns.end());
  std::sort(columns.begin(), columns.end(),
            [](const Edge& e, const Edge& f) { return e.ix != f.ix ? e.ix < f.ix : e.iy < f.iy; });
  for (const Edge& e : columns) r.boundary.push_back(e.point);
  out = std::move(r);
  return {};
}

std::vector<PredominanceLabel> predominanceLabels(const PredominanceResult& r) {
  std::vector<PredominanceLabel> labels(r.species.size());
  std::vector<double> sx(r.species.size()), sy(r.species.size());
  for (int iy = 0; iy < r.grid; ++iy)
    for (int ix = 0; ix < r.grid; ++ix) {
      const int s = r.at(ix, iy);
      if (s < 0) continue;
      auto& l = labels[static_cast<std::size_t>(s)];
      ++l.cells;
      sx[static_cast<std::size_t>(s)] += r.xs[static_cast<std::size_t>(ix)];
      sy[static_cast<std::size_t>(s)] += r.ys[static_cast<std::size_t>(iy)];
    }
  std::vector<PredominanceLabel> out;
  for (std::size_t s = 0; s < labels.size(); ++s) {
    if (labels[s].cells == 0) continue;
    PredominanceLabel l = labels[s];
    l.species = static_cast<int>(s);
    const double cx = sx[s] / l.cells, cy = sy[s] / l.cells;
    // A centroid outside the area (a bent area): the area's own cell nearest to it.
    double bestDistance = -1;
    for (int iy = 0; iy < r.grid; ++iy)
      for (int ix = 0; ix < r.grid; ++ix) {
        if (r.at(ix, iy) != static_cast<int>(s)) continue;
        const double dx = r.xs[static_cast<std::size_t>(ix)] - cx, dy = r.ys[static_cast<std::size_t>(iy)] - cy;
        const double d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
          bestDistance = d;
          l.x = r.xs[static_cast<std::size_t>(ix)];
          l.y = r.ys[static_cast<std::size_t>(iy)];
          if (d == 0) break;
        }
      }
    out.push_back(l);
  }
  return out;
}

namespace {

std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

}  // namespace

std::string spanaSweepCsv(const SpanaSweepResult& r) {
  std::string out = csvField(r.xTitle);
  for (const SpanaSeries& s : r.series) out += "," + csvField(s.name);
  out += "\n";
  for (std::size_t p = 0; p < r.x.size(); ++p) {
    out += number(r.x[p]);
    for (const SpanaSeries& s : r.series) out += "," + (r.converged[p] ? number(s.y[p]) : std::string());
    out += "\n";
  }
  return out;
}

std::string predominanceCsv(const PredominanceResult& r) {
  std::string out = csvField(r.xAxis.title) + "," + csvField(r.yAxis.title) + ",predominant\n";
  for (int iy = 0; iy < r.grid; ++iy)
    for (int ix = 0; ix < r.grid; ++ix)
      out += number(r.xs[static_cast<std::size_t>(ix)]) + "," + number(r.ys[static_cast<std::size_t>(iy)]) + "," +
             csvField(r.name(ix, iy)) + "\n";
  return out;
}

}  // namespace equivane
