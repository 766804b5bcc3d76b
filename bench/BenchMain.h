// The main() of the benchmarks that set RDKit's figures beside theirs: the
// benchmarks, then the comparison in the same run unless ORVALE_BENCH_RDKIT=0.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace bench {

inline int runWithRdkitComparison(int argc, char** argv, const std::function<void()>& compareWithRdkit) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* rdkit = std::getenv("ORVALE_BENCH_RDKIT");
  if (!rdkit || std::string(rdkit) != "0") compareWithRdkit();
  return 0;
}

}  // namespace bench
