// The speciation program's start with a hand-off block: creating the main
// window (and with it the result windows), loading the block into the
// grids, showing the window and drawing it into an image. The first start in
// a process pays for fonts, icons and styles; later ones do not.
//
//   build/bench/bench_equivane_start
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "main/fmSpMain.h"
#include "platform/Dialogs.h"

namespace {

// A metal experiment with the ligand's protonation constants (20 lines).
const char* const kBlock =
    "FullOrvale\r\nGlycine (aminoacetic acid)\r\nCu 2+\r\n8.15\r\n15.03\r\n\r\n\r\n\r\n\r\n"
    " 25.0 C, I = 0.1 M KNO3 \r\n glass electrode \r\n"
    "H+\r\n9.57\r\n12.00\r\n\r\n\r\n\r\n\r\n 25.0 C, I = 0.1 M KNO3 \r\n  \r\n";

void startOnce(benchmark::State& state, platform::Dialogs& dialogs) {
  auto window = std::make_unique<TSpMain>(dialogs);
  if (window->startWithHandoff(kBlock) != equivane::HandoffResult::Loaded)
    state.SkipWithError("the block did not load");
  window->show();
  QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
  window->render(&image);
  benchmark::DoNotOptimize(image.constBits());
  state.PauseTiming();
  window.reset();
  QCoreApplication::processEvents();
  state.ResumeTiming();
}

// The first window of the process: what a user waits for after starting the program.
void BM_FirstStart(benchmark::State& state) {
  platform::SilentDialogs dialogs;
  for (auto _ : state) startOnce(state, dialogs);
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LaterStart(benchmark::State& state) {
  platform::SilentDialogs dialogs;
  for (auto _ : state) startOnce(state, dialogs);
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond);

}  // namespace
