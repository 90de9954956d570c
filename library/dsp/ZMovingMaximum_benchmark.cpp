// The moving maximum over 1000 samples on 512-sample blocks of noise, against a naive
// scan of the window for every sample.
#include "library/dsp/ZMovingMaximum.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The window spans 1000 samples against blocks of 512, so the maximum has to be carried from one
// Process call into the next.
constexpr int kFrames = 512;
constexpr int kWindow = 1000;

std::vector<float> Noise() {
  // The fixed seed gives both benchmarks the same samples.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  std::vector<float> v(kFrames);
  for (float& x : v) x = d(random);
  return v;
}

void BM_MovingMaximum1000(benchmark::State& state) {
  ZMovingMaximum m(kWindow);
  const std::vector<float> in = Noise();
  std::vector<float> block(kFrames);
  for (auto _ : state) {
    // Process overwrites its block, so the noise is copied back first; without this, later
    // iterations would run on maxima instead of noise.
    std::copy(in.begin(), in.end(), block.begin());
    m.Process(block.data(), kFrames);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_MovingMaximum1000);

void BM_NaiveWindowScan1000(benchmark::State& state) {
  const std::vector<float> in = Noise();
  // Holds 999 earlier samples plus the block, 1511 in all, so the window for sample i ends at
  // index i + 999.
  std::vector<float> history(kWindow - 1 + kFrames, 0.0f), out(kFrames);
  for (auto _ : state) {
    std::copy(in.begin(), in.end(), history.begin() + kWindow - 1);
    for (int i = 0; i < kFrames; ++i) {
      const float* w = history.data() + i;
      float m = w[0];
      for (int k = 1; k < kWindow; ++k) m = std::max(m, w[k]);
      out[size_t(i)] = m;
    }
    // The ranges overlap, but copying forward to a lower address is well defined.
    std::copy(history.end() - (kWindow - 1), history.end(), history.begin());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_NaiveWindowScan1000);

} // namespace
