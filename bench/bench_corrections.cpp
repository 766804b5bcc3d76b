// The two constant corrections as the windows and `orvale correct` run them:
// reading the edits, the calculation, the chart bounds and the table texts.
//
//   build/bench/bench_corrections
#include <benchmark/benchmark.h>

#include "platform/Dialogs.h"
#include "talvex/calc/IonicStrength.h"
#include "talvex/calc/TemperatureCorrection.h"

namespace {

namespace calc = talvex::calc;

// "Calculate" in the ionic-strength window: lg K0 by Davies, fifteen ionic strengths, the result note.
void BM_IonicStrengthRecalculation(benchmark::State& state) {
  platform::SilentDialogs dialogs;
  calc::IonicStrengthForm form;
  form.Kedit = "8.22";
  form.Tedit = "25";
  form.Iedit = "0.1";
  int type = 0;
  for (auto _ : state) {
    form.Ktype = type % 13 + 1;
    ++type;
    const bool calculated = calc::calculateIonicStrength(form, dialogs);
    benchmark::DoNotOptimize(calculated);
    benchmark::DoNotOptimize(form.Memo3.data());
  }
}
BENCHMARK(BM_IonicStrengthRecalculation);

// "Calculate" in the temperature window: five temperatures by van't Hoff, the table.
void BM_TemperatureRecalculation(benchmark::State& state) {
  platform::SilentDialogs dialogs;
  calc::TemperatureForm form;
  form.LgB1Edit = "9.78";
  form.DHEdit = "-44.2";
  form.Temp1Edit = "25";
  for (auto _ : state) {
    const calc::TemperatureFocus focus = calc::calculateTemperature(form, dialogs);
    benchmark::DoNotOptimize(focus);
    benchmark::DoNotOptimize(form.Memo1.data());
  }
}
BENCHMARK(BM_TemperatureRecalculation);

}  // namespace

BENCHMARK_MAIN();
