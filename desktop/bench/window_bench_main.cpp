// The benchmarks that open real windows share one virtual display for the whole run.
#include <benchmark/benchmark.h>

#include "support/display.hpp"

int main(int argc, char** argv) {
  e2e::VirtualDisplay display;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
