// The main() of the benchmarks that open windows: a QApplication on the
// offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/GrabTool.h"

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
