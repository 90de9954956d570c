// A six-stage cascade over a stereo 512-sample block: both channels side by side through
// the stereo kernel, against the per-channel cascade kernel called once per channel.
#include "library/kernels/ZFilterCascadeStereo.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZFilterCascadeKernels.h"
#include "library/kernels/testing/ZKernelBenchmark.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 512;
constexpr int kStages = 6;

// Low-passes at rising frequencies, as a crossover chain would have them.
void LowPass(ZBiquadFilter& f, double w) {
  const double alpha = std::sin(w) / (2.0 * 0.7071), c = std::cos(w), a0 = 1.0 + alpha;
  f.B0 = (1.0 - c) / 2.0 / a0;
  f.B1 = (1.0 - c) / a0;
  f.B2 = f.B0;
  f.C1 = 2.0 * c / a0;
  f.C2 = -(1.0 - alpha) / a0;
  f.Changed = 1;
}

struct Cascade {
  Cascade() {
    for (int s = 0; s < kStages; ++s) {
      LowPass(stages[s], 0.02 * (s + 1));
      sp[s] = &stages[s], lp[s] = &left[s], rp[s] = &right[s];
    }
    for (int i = 0; i < kFrames; ++i) inL[i] = std::sin(0.01f * float(i)), inR[i] = std::cos(0.013f * float(i));
  }
  ZBiquadFilter stages[kStages];
  BiquadState left[kStages], right[kStages];
  ZBiquadFilter* sp[kStages];
  BiquadState* lp[kStages];
  BiquadState* rp[kStages];
  float inL[kFrames], inR[kFrames], outL[kFrames], outR[kFrames];
};

void BM_CascadeStereo(benchmark::State& state) {
  Cascade c;
  RunAtLevel(state, kFrames, [&] {
    ProcessFilterCascadeStereo(c.sp, c.lp, c.rp, kStages, c.inL, c.inR, c.outL, c.outR, kFrames);
  });
}
BENCHMARK(BM_CascadeStereo)->Apply(KernelLevels);

void BM_CascadePerChannel(benchmark::State& state) {
  Cascade c;
  RunAtLevel(state, kFrames, [&] {
    ProcessFilterCascadeIndirect(c.sp, c.lp, kStages, c.inL, c.outL, kFrames, false);
    ProcessFilterCascadeIndirect(c.sp, c.rp, kStages, c.inR, c.outR, kFrames, false);
  });
}
BENCHMARK(BM_CascadePerChannel)->Apply(KernelLevels);

} // namespace
