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

#include "ResultWindows.h"
#include "ResultsNewGraphs.h"
#include "SpeciationSession.h"
#include "platform/Dialogs.h"

namespace {

using namespace equivane;

// Five metals (A B C D E), five ligands (F G I J K) and hydrogen: protonation,
// complexes, mixed complexes and hydroxo species; hydroxides of A and D and
// E(OH)3 as solids (the problem of bench_speciation).
constexpr const char* kLarge =
    "ten reactants\n11\n"
    "Cu\n1.0\nZn\n1.0\nNi\n0.5\nPb\n1.0\nFe\n0.2\n"
    "gly\n2.0\nen\n2.0\nox\n1.5\nac\n3.0\nida\n1.0\n"
    "28\n"
    "9.6, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1\n"
    "12.0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2\n"
    "9.9, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1\n"
    "17.0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2\n"
    "4.0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1\n"
    "5.2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2\n"
    "4.76, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1\n"
    "9.3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1\n"
    "8.1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0\n"
    "15.0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0\n"
    "10.5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0\n"
    "19.6, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0\n"
    "5.0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0\n"
    "5.4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0\n"
    "4.9, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0\n"
    "7.1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0\n"
    "7.3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0\n"
    "13.5, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0\n"
    "8.2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0\n"
    "4.5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0\n"
    "2.7, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0\n"
    "7.4, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0\n"
    "11.0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0\n"
    "-8.0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1\n"
    "-9.0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1\n"
    "-7.7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1\n"
    "-2.19, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1\n"
    "-9.86, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1\n"
    "3\n"
    "8.67, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2\n"
    "13.07, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -2\n"
    "3.96, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -3\n";

struct Graphs {
  SpeciationSession session;
  platform::SilentDialogs dialogs;
  TResultWindows windows{session, dialogs};
  bool ready = false;
  Graphs() {
    if (!readSpcText(session.problem, kLarge).ok) return;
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
