// Speed of live editing in the percentage graphs: one step of the lg beta
// slider recalculates the whole 201-point sweep and redraws the curves, key
// and pie; "AndPaint" also paints the chart view as the screen gets it.
//   bench_results
// Target: under 16 ms per step (one frame) for the largest problem of
// bench_speciation: 10 reactants besides hydrogen, 28 constants, 3 solids.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QScrollBar>

#include "LargeSpeciationProblem.h"
#include "equivane/SpeciationSession.h"
#include "platform/Dialogs.h"
#include "results/ResultWindows.h"
#include "results/ResultsNewGraphs.h"

namespace {

using namespace equivane;

struct Graphs {
  SpeciationSession session;
  platform::SilentDialogs dialogs;
  ResultWindowSet windows{session, dialogs};
  bool ready = false;
  Graphs() {
    if (!readSpcText(session.problem, bench::kLarge).ok) return;
    buildFormulas(session.problem);
    session.settings.x0 = 2.0;
    session.settings.dx = 10.0 / 200;
    session.settings.points = 201;
    if (!session.calculate().empty()) return;
    windows.showPercentageGraph();
    windows.newGraphs().EditBetasMenuClick();
    QApplication::processEvents();
    ready = true;
  }
};

void edit(benchmark::State& state, bool paint) {
  Graphs g;
  if (!g.ready) {
    state.SkipWithError("the problem did not calculate");
    return;
  }
  TNewGraphs& w = g.windows.newGraphs();
  QScrollBar& slider = w.scrollBarBn();
  int position = 50;
  for (auto _ : state) {
    position = position == 50 ? 51 : 50;
    slider.setValue(position);  // ScrollBarBnChange: the sweep, the curves, the key, the pie
    if (paint) w.chartView().viewport()->repaint();
  }
  state.counters["series"] = static_cast<double>(w.chart().series().size());
  state.counters["failed_points"] = g.session.solver.result().failedPoints();
}

void BM_EditConstantLargest(benchmark::State& state) { edit(state, false); }
void BM_EditConstantLargestAndPaint(benchmark::State& state) { edit(state, true); }

BENCHMARK(BM_EditConstantLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditConstantLargestAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
