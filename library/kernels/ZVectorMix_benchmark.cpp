// Representative block kernels against plain per-sample loops over a stereo block of
// 2 x 1,024 samples: a ramped gain, a balance (constant and moving pan) and a dry/wet mix.
#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorPan.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Being a power of two, it makes the step 1 / kFrames exact in float and double, so the falling
// gain is 1 - i / 1024: 0.5 at sample 512 and 1 / 1024, not 0, at the last.
constexpr int kFrames = 1024;

// Inputs and outputs are separate buffers, so no pass feeds on its own result and every iteration
// works on the same samples. Building the block before the timed loop keeps allocation and signal
// generation out of the measurement.
struct StereoBlock {
  std::vector<float> in0 = KernelTestSignal(kFrames, 1), in1 = KernelTestSignal(kFrames, 2);
  std::vector<float> out0 = std::vector<float>(kFrames), out1 = std::vector<float>(kFrames);
};

// Runs after the timed loop, when the iteration count is final. One item is one sample of one
// channel, 2,048 per pass, so a kernel and its loop compare by items per second.
void Finish(benchmark::State& state, StereoBlock& block) {
  benchmark::DoNotOptimize(block.out0.data());
  benchmark::DoNotOptimize(block.out1.data());
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}

void BM_RampedGainKernel(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    MultiplyByRamp(b.out0.data(), b.in0.data(), kFrames, 1.0, -1.0 / kFrames);
    MultiplyByRamp(b.out1.data(), b.in1.data(), kFrames, 1.0, -1.0 / kFrames);
    // Makes the compiler treat the stores as visible in each pass; otherwise it could drop passes
    // that rewrite the same values.
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_RampedGainKernel);

void BM_RampedGainLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      const float* in = c == 0 ? b.in0.data() : b.in1.data();
      float* out = c == 0 ? b.out0.data() : b.out1.data();
      // The gain comes from the index in double and is rounded to float before the product, so no
      // error builds up along the ramp.
      for (int i = 0; i < kFrames; ++i) out[i] = float(1.0 + i * (-1.0 / kFrames)) * in[i];
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_RampedGainLoop);

void BM_BalanceKernel(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    StereoPan(b.out0.data(), b.out1.data(), b.in0.data(), b.in1.data(), kFrames, 0.9f, -0.3f, false, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_BalanceKernel);

void BM_BalanceLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    const float gain = 0.9f, pan = -0.3f;
    for (int i = 0; i < kFrames; ++i) {
      const float x0 = b.in0[size_t(i)], x1 = b.in1[size_t(i)];
      if (pan >= 0.0f) {
        b.out0[size_t(i)] = (1.0f - pan) * gain * x0;
        b.out1[size_t(i)] = pan * gain * x0 + gain * x1;
      } else {
        // With pan at -0.3 this branch gives out0 = 0.9 x0 + 0.27 x1 and out1 = 0.63 x1.
        b.out0[size_t(i)] = gain * x0 - pan * gain * x1;
        b.out1[size_t(i)] = (1.0f + pan) * gain * x1;
      }
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_BalanceLoop);

void BM_MovingBalanceKernel(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    StereoPanRamp(b.out0.data(), b.out1.data(), b.in0.data(), b.in1.data(), kFrames, 1.0f, 0.0f, -0.5f,
                  1.0f / kFrames, false, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_MovingBalanceKernel);

void BM_MovingBalanceLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      // Pan rises from -0.5 and reaches 0 at i = 512, so each branch handles half the block. At
      // pan 0 both would give x0 and x1, so the output does not jump at the switch.
      const float pan = -0.5f + float(i) * (1.0f / kFrames);
      const float x0 = b.in0[size_t(i)], x1 = b.in1[size_t(i)];
      if (pan >= 0.0f) {
        b.out0[size_t(i)] = (1.0f - pan) * x0;
        b.out1[size_t(i)] = pan * x0 + x1;
      } else {
        b.out0[size_t(i)] = x0 - pan * x1;
        b.out1[size_t(i)] = (1.0f + pan) * x1;
      }
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_MovingBalanceLoop);

void BM_MixKernel(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    MixTwo(b.out0.data(), b.in0.data(), b.in1.data(), kFrames, 0.3f, 0.7f);
    // The inputs trade places, so out1 is 0.3 in1 + 0.7 in0.
    MixTwo(b.out1.data(), b.in1.data(), b.in0.data(), kFrames, 0.3f, 0.7f);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_MixKernel);

void BM_MixLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      const size_t k = size_t(i);
      b.out0[k] = b.in0[k] * 0.3f + b.in1[k] * 0.7f;
      b.out1[k] = b.in1[k] * 0.3f + b.in0[k] * 0.7f;
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_MixLoop);

} // namespace
