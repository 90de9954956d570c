// "Ring modulation" merging a stereo 1024-sample block into the accumulated signal (m 2:
// the product replaces it), against a plain multiply loop doing the same. Both copy the
// accumulated signal in first, so the values stay the same from block to block.
#include "library/dsp/ZSignalMerger.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 1024;

std::vector<float> Signal(float f) {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[size_t(i)] = std::sin(f * float(i));
  return v;
}

void BM_MergerRingModulation(benchmark::State& state) {
  ZSignalMerger merger;
  merger.Setup(2, 48000.0, 3, 480, false);
  std::vector<float> x[2] = {Signal(0.01f), Signal(0.02f)}, y[2] = {Signal(0.03f), Signal(0.04f)};
  float* in[2] = {x[0].data(), x[1].data()};
  float* out[2] = {y[0].data(), y[1].data()};
  ZAllocationCounter counter;
  const std::vector<float> fresh[2] = {y[0], y[1]};
  for (auto _ : state) {
    // The accumulated signal as it arrives each block (both sides copy it).
    for (int c = 0; c < 2; ++c) std::copy(fresh[c].begin(), fresh[c].end(), y[c].begin());
    merger.Process(in, 2.0, 0.0, 1.0, 0.0, out, kFrames, false, false);
    benchmark::DoNotOptimize(y[0].data());
    benchmark::DoNotOptimize(y[1].data());
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_MergerRingModulation);

void BM_PlainMultiplyLoop(benchmark::State& state) {
  std::vector<float> x[2] = {Signal(0.01f), Signal(0.02f)}, y[2] = {Signal(0.03f), Signal(0.04f)};
  const std::vector<float> fresh[2] = {y[0], y[1]};
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) std::copy(fresh[c].begin(), fresh[c].end(), y[c].begin());
    for (int c = 0; c < 2; ++c) {
      const float* a = x[c].data();
      float* b = y[c].data();
      for (int i = 0; i < kFrames; ++i) b[i] = a[i] * b[i];
    }
    benchmark::DoNotOptimize(y[0].data());
    benchmark::DoNotOptimize(y[1].data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_PlainMultiplyLoop);

} // namespace
