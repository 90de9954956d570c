// The cubic readers once per copy this machine runs (forced level, through the kernel
// pointer), beside a plain scalar loop of the same interpolation: the resampler against
// a loop that steps a double position and truncates it per output, at a rate change
// (48 kHz to 44.1 kHz and back) and at a step of exactly one sample; the wavetable's
// cubic read against a loop of masked table reads. Names read
// "<kernel>/<copy or Loop>/<count>"; "allocs" counts heap allocations while timing.
#include "library/kernels/ZVectorInterpolate.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSource = 8192;

struct Arrays {
  std::vector<float> source = KernelTestSignal(kSource + 2, 11);
  std::vector<float> out = std::vector<float>(4096);
  std::vector<float> phase = KernelTestSignal(1024, 12);
  WaveTable table;
  Arrays() {
    for (float& p : phase) p = 0.5f + 0.25f * p;
    for (int k = 0; k < kWaveTablePoints; ++k) table.data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints));
    table.WriteWrappedGuards();
  }
  const float* Source() const { return source.data() + 1; }
};

float CatmullRom(float ym1, float y0, float y1, float y2, float t) {
  const float a = 3.0f * (y0 - y1) - ym1 + y2;
  const float b = ym1 + 2.0f * y1 - (5.0f * y0 + y2) * 0.5f;
  const float c = (y1 - ym1) * 0.5f;
  return ((0.5f * t * a + b) * t + c) * t + y0;
}

ZKernelBenchmarkCase<Arrays> Resample(const char* name, double step) {
  // 1024 outputs, the most a call takes without allocating; 4096 allocates its positions.
  return {name,
          {1024, 4096},
          [step](Arrays& a, int n) { ResampleCubic(a.out.data(), n, a.Source(), kSource - 2, 1.0, step); },
          [step](Arrays& a, int n) {
            const float* s = a.Source();
            const double d = Opaque(step);
            for (int i = 0; i < n; ++i) {
              const double p = 1.0 + double(i) * d;
              const int k = int(p);
              const float t = float(p - double(k));
              a.out[size_t(i)] = CatmullRom(s[k - 1], s[k], s[k + 1], s[k + 2], t);
            }
          }};
}

const bool kRegistered = [] {
  RegisterKernelCases<Arrays>({
      Resample("ResampleCubicUp", 44100.0 / 48000.0),
      Resample("ResampleCubicDown", 48000.0 / 44100.0),
      Resample("ResampleCubicUnit", 1.0),
      {"WavetableReadCubic",
       {1024},
       [](Arrays& a, int n) { WaveTableLookupCubic(a.table.data, a.out.data(), a.phase.data(), n); },
       [](Arrays& a, int n) {
         const float* T = a.table.data;
         for (int i = 0; i < n; ++i) {
           const float x = a.phase[size_t(i)] * 8192.0f;
           const int k = int(x);
           const float t = x - float(k);
           a.out[size_t(i)] = CatmullRom(T[(k - 1) & 8191], T[k & 8191], T[(k + 1) & 8191], T[(k + 2) & 8191], t);
         }
       }},
  });
  return true;
}();

} // namespace
