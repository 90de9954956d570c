// The high-quality resampler (precomputed kernel table) against a plain loop that
// evaluates the windowed sinc with sin() for every tap; the cubic path for scale.
#include "library/io/audio/ZSampleBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kInput = 1 << 16;
constexpr int32_t kOutput = kInput * 147 / 160; // 48 kHz to 44.1 kHz

const std::vector<float>& Signal() {
  static const std::vector<float> v = [] {
    std::vector<float> s(kInput);
    for (int32_t i = 0; i < kInput; ++i) s[size_t(i)] = float(std::sin(i * 0.05) * 0.7);
    return s;
  }();
  return v;
}

void Resample(benchmark::State& state, bool highQuality) {
  const std::vector<float>& in = Signal();
  for (auto _ : state) {
    ZSampleBuffer b;
    b.SetSize(1, kInput);
    std::memcpy(b.GetChannel(0), in.data(), in.size() * sizeof(float));
    b.Resample(kOutput, highQuality, false);
    benchmark::DoNotOptimize(b.GetChannel(0)[kOutput / 2]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kOutput);
}

void BM_ResampleHighQuality(benchmark::State& state) { Resample(state, true); }
void BM_ResampleCubic(benchmark::State& state) { Resample(state, false); }

// The same 37-tap kernel shape computed directly: sin() for the sinc and cos() for a
// Blackman window at every tap.
void BM_NaiveSincResample(benchmark::State& state) {
  const std::vector<float>& in = Signal();
  std::vector<float> out(kOutput);
  const double ratio = double(kInput) / kOutput;
  const double fc = 0.8314723729548406;
  const double half = 19.25;
  for (auto _ : state) {
    for (int32_t k = 0; k < kOutput; ++k) {
      const double p = k * ratio;
      const int64_t i = int64_t(p);
      double acc = 0;
      for (int64_t m = i - 18; m <= i + 18; ++m) {
        if (m < 0 || m >= kInput) continue;
        const double t = double(m) - p;
        const double x = std::numbers::pi * fc * t;
        const double sinc = x == 0 ? 1.0 : std::sin(x) / x;
        const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * t / half) + 0.08 * std::cos(2 * std::numbers::pi * t / half);
        acc += in[size_t(m)] * fc * sinc * w;
      }
      out[size_t(k)] = float(acc);
    }
    benchmark::DoNotOptimize(out[kOutput / 2]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kOutput);
}

} // namespace

BENCHMARK(BM_ResampleHighQuality)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveSincResample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleCubic)->Unit(benchmark::kMillisecond);
