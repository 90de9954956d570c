// The moving average over a window of 100 on 1024-sample blocks of power values, against
// a plain running-sum loop (double sum, float mean, clamp at 0).
#include "library/dsp/ZMovingAverage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 1024;
// Shorter than a block, so the ring wraps about ten times in 1024 samples and Process has to split
// the block into runs.
constexpr int kWindow = 100;

std::vector<float> Power() {
  // The fixed seed gives both benchmarks the same values.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  std::vector<float> v(kFrames);
  for (float& x : v) x = d(random) * d(random);
  return v;
}

void BM_MovingAverageProcess1024(benchmark::State& state) {
  ZMovingAverage m;
  m.SetLength(kWindow);
  const std::vector<float> in = Power();
  std::vector<float> out(kFrames);
  for (auto _ : state) {
    m.Process(in.data(), out.data(), kFrames);
    // Makes the output count as used, so the compiler can't drop the work.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_MovingAverageProcess1024);

// The reference keeps its ring and sum across iterations as the class does, but tests for the wrap
// at each sample and scales in double before rounding, where Process rounds the sum to float
// first.
void BM_ScalarRunningSum1024(benchmark::State& state) {
  const std::vector<float> in = Power();
  std::vector<float> ring(kWindow, 0.0f), out(kFrames);
  int position = 0;
  double sum = 0.0;
  const double inv = 1.0 / kWindow;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      const float x = in[size_t(i)];
      sum += double(x) - double(ring[size_t(position)]);
      ring[size_t(position)] = x;
      out[size_t(i)] = std::max(float(sum * inv), 0.0f);
      if (++position == kWindow) position = 0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_ScalarRunningSum1024);

} // namespace
