// The tanh saturator's block kernel over 512 samples, with the delay's even-harmonics
// weight, against a plain loop of std::tanh (the same curve, no mix); and the routine
// ZSaturator::Setup chooses for each type (types 7 and 8 fold) at each level.
#include "library/kernels/ZSaturatorKernels.h"

#include "library/dsp/ZSaturator.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZSaturatorModels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 512;

void BM_SaturateTanh(benchmark::State& state) {
  ZSaturator s;
  s.InputScale = 3.1415927f;
  s.CurveScale = 0.31830987f;
  s.OutputGain = 1.0f / 0.31752f;
  s.ClipLevel = 1.0f;
  s.Amount = 0.6f;
  s.EvenHarmonics = 0.7f;
  std::vector<float> in = KernelTestSignal(kFrames, 3), out(kFrames);
  RunAtLevel(state, kFrames, [&] { SaturateTanh(&s, nullptr, in.data(), out.data(), kFrames); });
}
BENCHMARK(BM_SaturateTanh)->Apply(KernelLevels);

// Arguments: type, level.
void BM_SaturatorRoutine(benchmark::State& state) {
  const int type = int(state.range(1));
  ZSaturator s = SaturatorFieldsModel(type, 0.0);
  s.Amount = 0.6f;
  s.EvenHarmonics = 0.7f;
  std::vector<float> in = KernelTestSignal(kFrames, 3), out(kFrames);
  const int32_t level = int32_t(state.range(0));
  if (DetectInstructionSet() < level) {
    state.SkipWithError("the processor lacks this level");
    return;
  }
  const ZForcedKernelLevel forced(level);
  const SaturatorKernel k = SelectSaturatorKernel(0, 0, type >= 7, uint32_t(type));
  ZSaturatorState channel;
  RunTimed(state, kFrames, [&] { k(&s, &channel, in.data(), out.data(), kFrames); });
}
BENCHMARK(BM_SaturatorRoutine)->ArgsProduct({{kInstructionSetSse2, kInstructionSetAvx2, kInstructionSetAvx512},
                                             {0, 1, 2, 3, 4, 5, 6, 7, 8}});

void BM_TanhLoop(benchmark::State& state) {
  std::vector<float> in = KernelTestSignal(kFrames, 3), out(kFrames);
  RunTimed(state, kFrames, [&] {
    for (int i = 0; i < kFrames; ++i) out[size_t(i)] = float(std::tanh(double(in[size_t(i)] * 3.1415927f)));
  });
}
BENCHMARK(BM_TanhLoop);

} // namespace
