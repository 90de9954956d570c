// The type-4 (tanh) saturator as the delay's feedback runs it, one call per sample through
// its function pointer, and as a block, against a plain std::tanh loop.
#include "library/dsp/ZSaturator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 1024;

// The peaks of 1.2 go beyond full scale, so the runs include clipped inputs as well as the curve.
// One period is about 483 samples.
std::vector<float> Signal() {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[size_t(i)] = 1.2f * std::sin(0.013f * float(i));
  return v;
}

void BM_SaturatorTanhPerSample(benchmark::State& state) {
  ZSaturator s;
  s.Setup(4);
  s.EvenHarmonics = 0.7f;
  // Set once outside the loop, so the timing covers the calls through the pointer without a ramp's
  // writes to Amount.
  s.Amount = 0.6f;
  ZSaturatorState channel;
  std::vector<float> in = Signal(), out(kFrames);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) out[size_t(i)] = s.SampleFunction(&s, &channel, in[size_t(i)]);
    // Makes the compiler treat the output as read, so the stores are not dropped.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SaturatorTanhPerSample);

void BM_SaturatorTanhBlock(benchmark::State& state) {
  ZSaturator s;
  s.Setup(4);
  s.EvenHarmonics = 0.7f;
  ZSaturatorState channel;
  std::vector<float> in = Signal(), out(kFrames);
  for (auto _ : state) {
    // A step of 0 selects the block kernel; the amount matches the per-sample run.
    s.Process(&channel, 0.6, 0.0, in.data(), out.data(), kFrames);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SaturatorTanhBlock);

void BM_PlainTanhLoop(benchmark::State& state) {
  std::vector<float> in = Signal(), out(kFrames);
  for (auto _ : state) {
    // Uses the input constant of type 4 but no output scale, dry mix or even-order term.
    for (int i = 0; i < kFrames; ++i) out[size_t(i)] = float(std::tanh(double(in[size_t(i)] * 3.1415927f)));
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_PlainTanhLoop);

} // namespace
