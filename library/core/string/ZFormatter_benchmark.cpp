// Formatting one integer and one double against snprintf.
#include "library/core/string/ZFormatter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_FormatInteger(benchmark::State& state) {
  int64_t v = 0;
  for (auto _ : state) {
    // The formatter is made inside the loop because an argument uses up its slot, so the measured
    // time covers parsing the format as well as inserting the number.
    ZFormatter f = Format("{0}");
    f.Arg(++v);
    benchmark::DoNotOptimize(f.GetResult().Length());
  }
}
BENCHMARK(BM_FormatInteger);

void BM_SnprintfInteger(benchmark::State& state) {
  long long v = 0;
  char buffer[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "%lld", ++v));
  }
}
BENCHMARK(BM_SnprintfInteger);

void BM_FormatDouble(benchmark::State& state) {
  double v = 0.125;
  for (auto _ : state) {
    ZFormatter f = Format("{0}");
    f.Arg(v += 1.0);
    benchmark::DoNotOptimize(f.GetResult().Length());
  }
}
BENCHMARK(BM_FormatDouble);

void BM_SnprintfDouble(benchmark::State& state) {
  double v = 0.125;
  char buffer[64];
  for (auto _ : state) {
    // Four decimals match what "{0}" gives a double by default, so both sides write the same
    // digits, 1.1250 in the first pass.
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "%.4f", v += 1.0));
  }
}
BENCHMARK(BM_SnprintfDouble);

} // namespace
