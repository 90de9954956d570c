// The wavetable kernels once per copy this machine runs (forced level, through the kernel
// pointer), beside their references: a naive lookup loop of the same formula, and for
// the oscillator a scalar loop with a double phase, fmod and a float index per sample.
// Names read "<kernel>/<copy or Loop>/<count>". Every benchmark reports the heap
// allocations its loop made ("allocs").
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Arrays {
  WaveTable table;
  std::vector<float> x = KernelTestSignal(1024, 3), out = std::vector<float>(1024);
  std::vector<float> param = KernelTestSignal(1024, 4);
  std::vector<double> wide = std::vector<double>(1024);
  Arrays() {
    for (int k = 0; k < kWaveTablePoints; ++k) table.data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints));
    table.WriteWrappedGuards();
    for (float& p : x) p = 0.5f + 0.25f * p; // positions in 0..1
    for (float& c : param) c = 0.5f + 0.2f * c;
  }
};

using Run = std::function<void(Arrays&, int)>;

double g_Increment = 0.00731; // opaque to the compiler, as to the kernels

using Kernel = ZKernelBenchmarkCase<Arrays>;

std::vector<Kernel> Kernels() {
  return {
      {"WaveTableLookupLinear", {1024},
       [](Arrays& a, int n) { WaveTableLookupLinear(a.table.data, a.out.data(), a.x.data(), n); },
       [](Arrays& a, int n) {
         const float* T = a.table.data;
         for (int i = 0; i < n; ++i) {
           const float t = a.x[size_t(i)] * 8192.0f;
           const int k = int(t);
           const float f = t - float(k);
           const float y0 = T[k & 8191], y1 = T[(k + 1) & 8191];
           a.out[size_t(i)] = (y1 - y0) * f + y0;
         }
       }},
      {"WaveTableLookupCubic", {1024},
       [](Arrays& a, int n) { WaveTableLookupCubic(a.table.data, a.out.data(), a.x.data(), n); }, nullptr},
      {"WaveTableOscillatorLinear", {256},
       [](Arrays& a, int n) {
         benchmark::DoNotOptimize(WaveTableOscillatorLinear(a.table.data, a.out.data(), 0.1, g_Increment, n));
       },
       [](Arrays& a, int n) {
         const float* T = a.table.data;
         double phase = 0.1;
         for (int i = 0; i < n; ++i) {
           const float index = float(phase * 8192.0);
           const int k = int(index);
           const float f = index - float(k);
           a.out[size_t(i)] = (T[k + 1] - T[k]) * f + T[k];
           phase = std::fmod(phase + g_Increment, 1.0);
         }
         benchmark::DoNotOptimize(phase);
       }},
      {"WaveTableOscillatorCubic", {1024},
       [](Arrays& a, int n) {
         benchmark::DoNotOptimize(WaveTableOscillatorCubic(a.table.data, a.out.data(), 0.1, g_Increment, n));
       },
       nullptr},
      {"WaveTableOscillatorLinearToDouble", {1024},
       [](Arrays& a, int n) {
         benchmark::DoNotOptimize(WaveTableOscillatorLinearToDouble(a.table.data, a.wide.data(), 0.1, g_Increment, n));
       },
       nullptr},
      {"FillPhaseRamp", {1024},
       [](Arrays& a, int n) { benchmark::DoNotOptimize(FillPhaseRamp(a.out.data(), 0.1, g_Increment, n)); }, nullptr},
      {"WaveTableSingleShotLinear", {1024},
       [](Arrays& a, int n) {
         benchmark::DoNotOptimize(WaveTableSingleShotLinear(a.table.data, a.out.data(), 0.1, 1e-4, n, 1.0));
       },
       nullptr},
  };
}

const bool kRegistered = [] {
  benchmark::DoNotOptimize(g_Increment);
  RegisterKernelCases(Kernels());
  return true;
}();

} // namespace
