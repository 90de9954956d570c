// The wavetable kernels once per copy this machine runs (forced level, through the kernel
// pointer), beside their references: a naive lookup loop of the same formula, and for
// the oscillator a scalar loop with a double phase, fmod and a float index per sample.
// Names read "<kernel>/<copy or Loop>/<count>". Every benchmark reports the heap
// allocations its loop made ("allocs").
#include "library/kernels/ZShapedLookup.h"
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

// The naive linear read the shaped loops end with.
float Read(const float* T, float p) {
  const float t = p * 8192.0f;
  const int k = int(t);
  const float f = t - float(k);
  const float y0 = T[k & 8191], y1 = T[(k + 1) & 8191];
  return (y1 - y0) * f + y0;
}

template <class Warp>
Run ShapedLoop(Warp warp) {
  return [warp](Arrays& a, int n) {
    for (int i = 0; i < n; ++i) a.out[size_t(i)] = Read(a.table.data, warp(a.x[size_t(i)], a.param[size_t(i)]));
  };
}

Run Shaped(int type) {
  return [type](Arrays& a, int n) { LookupShaped(a.table.data, type, a.out.data(), a.x.data(), a.param.data(), 0, n, false); };
}

std::vector<Kernel> Kernels() {
  return {
      {"ShapedLookupBend", {1024}, Shaped(1), ShapedLoop([](float x, float c) {
         const float d = c * 0.98f + 0.01f;
         return x <= d ? 0.5f * x / d : 0.5f + 0.5f * (x - d) / (1.0f - d);
       })},
      {"ShapedLookupPowerCurve", {1024}, Shaped(2), ShapedLoop([](float x, float c) {
         const double k = double(exp2f(3.0f * std::fabs(2.0f * c - 1.0f)));
         if (c >= 0.5f) return float(std::pow(double(x), k));
         const float v = 1.0f - float(std::pow(double(1.0f - x), k));
         return v > 0.0f ? v : 0.0f;
       })},
      {"ShapedLookupSqueeze", {1024}, Shaped(3), ShapedLoop([](float x, float c) {
         const float d = c * 0.99f + 0.01f;
         return x <= d ? x / d : 0.0f;
       })},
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
