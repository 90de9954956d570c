// The filter kernels: one section at each level over blocks of 512 samples against a
// plain double direct-form loop, and the oversampler's ten-stage low-pass cascade in pair
// mode and as single stages at each level over blocks of 64 and 512 (the AVX copies
// against the SSE2 one; each stage and pair is one call through its kernel pointer per
// chunk). "allocs" must stay 0.
#include "library/kernels/ZBiquadKernels.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/platform/ZDenormalGuard.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames = 512;

// A resonant low-pass near a quarter of the rate, as a design would give it.
void LowPass(ZBiquadFilter& f, double q) {
  const double w = 0.3, alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
  f.B0 = (1.0 - c) / 2.0 / a0;
  f.B1 = (1.0 - c) / a0;
  f.B2 = f.B0;
  f.C1 = 2.0 * c / a0;
  f.C2 = -(1.0 - alpha) / a0;
  f.Changed = 1;
}

void BM_BiquadFloat(benchmark::State& state) {
  ZDenormalGuard guard;
  ZBiquadFilter f;
  LowPass(f, 0.9);
  BiquadState h;
  std::vector<float> in = KernelTestSignal(kFrames, 1), out(kFrames);
  RunAtLevel(state, kFrames, [&] { BiquadFloat(&f, &h, in.data(), out.data(), kFrames); });
}
BENCHMARK(BM_BiquadFloat)->Apply(KernelLevels);

void BM_BiquadDirectFormLoop(benchmark::State& state) {
  ZDenormalGuard guard;
  ZBiquadFilter f;
  LowPass(f, 0.9);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  std::vector<float> in = KernelTestSignal(kFrames, 1), out(kFrames);
  RunTimed(state, kFrames, [&] {
    for (int i = 0; i < kFrames; ++i) {
      const double x = in[size_t(i)];
      const double y = f.B0 * x + f.B1 * x1 + f.B2 * x2 + f.C1 * y1 + f.C2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      out[size_t(i)] = float(y);
    }
  });
}
BENCHMARK(BM_BiquadDirectFormLoop);

// Each level at blocks of 64 and 512 frames.
void CascadeArguments(benchmark::internal::Benchmark* b) {
  for (const int32_t level : {kInstructionSetSse2, kInstructionSetAvx2, kInstructionSetAvx512})
    for (const int32_t frames : {64, 512}) b->Args({level, frames});
}

void BM_PairModeCascade10(benchmark::State& state) {
  ZDenormalGuard guard;
  const int frames = int(state.range(1));
  ZBiquadFilter stages[10];
  for (int s = 0; s < 10; ++s) LowPass(stages[s], 0.5 + 0.3 * s);
  stages[0].PairedProcessing = 1;
  PrepareFilterPairs(stages, 10);
  BiquadState h[10] = {};
  std::vector<float> in = KernelTestSignal(frames, 2), out(static_cast<size_t>(frames));
  RunAtLevel(state, frames, [&] { ProcessFilterCascade(stages, h, 10, in.data(), out.data(), frames, true); });
}
BENCHMARK(BM_PairModeCascade10)->Apply(CascadeArguments);

void BM_SingleStageCascade10(benchmark::State& state) {
  ZDenormalGuard guard;
  const int frames = int(state.range(1));
  ZBiquadFilter stages[10];
  for (int s = 0; s < 10; ++s) LowPass(stages[s], 0.5 + 0.3 * s);
  BiquadState h[10] = {};
  std::vector<float> in = KernelTestSignal(frames, 2), out(static_cast<size_t>(frames));
  RunAtLevel(state, frames, [&] { ProcessFilterCascade(stages, h, 10, in.data(), out.data(), frames, true); });
}
BENCHMARK(BM_SingleStageCascade10)->Apply(CascadeArguments);

} // namespace
