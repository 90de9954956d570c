// A 2049-tap linear-phase low-pass on 512-sample blocks by FFT convolution, against the
// direct convolution of the same kernel (a plain -O3 multiply-add loop over a history
// buffer). "allocations" counts heap allocations per block after warm-up.
#include "library/dsp/ZFIRFilter.h"
#include "library/dsp/ZFIRFilterState.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 512;
constexpr int kTaps = 2049;

std::vector<float> Signal() {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[size_t(i)] = std::sin(0.037f * float(i + 1));
  return v;
}

void Design(ZFIRFilter& f) {
  f.DesignLowPass(4000.0, 48000.0, kTaps - 1, 0.0, true);
  f.UpdateSpectrum();
}

void BM_FIRFilterProcess2049(benchmark::State& state) {
  ZFIRFilter f;
  Design(f);
  ZFIRFilterState channel;
  const std::vector<float> in = Signal();
  std::vector<float> out(kFrames);
  for (int i = 0; i < 16; ++i) f.Process(channel, in.data(), out.data(), kFrames);
  ZAllocationCounter counter;
  for (auto _ : state) {
    f.Process(channel, in.data(), out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_FIRFilterProcess2049);

void BM_DirectConvolution2049(benchmark::State& state) {
  ZFIRFilter f;
  Design(f);
  const float* k = f.Kernel.Items();
  const std::vector<float> in = Signal();
  std::vector<float> out(kFrames);
  // The last kTaps - 1 inputs, then the block: history[kTaps - 1 + i] is input i.
  std::vector<float> history(size_t(kTaps - 1 + kFrames), 0.0f);
  for (auto _ : state) {
    std::memcpy(history.data() + kTaps - 1, in.data(), kFrames * sizeof(float));
    for (int i = 0; i < kFrames; ++i) {
      const float* x = history.data() + i + kTaps - 1;
      float sum = 0.0f;
      for (int t = 0; t < kTaps; ++t) sum += k[t] * x[-t];
      out[size_t(i)] = sum;
    }
    std::memmove(history.data(), history.data() + kFrames, (kTaps - 1) * sizeof(float));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_DirectConvolution2049);

} // namespace
