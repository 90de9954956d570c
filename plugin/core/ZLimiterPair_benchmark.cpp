// The limiter pair over a stereo block of 512 frames that it keeps limiting (a sine at
// 1.2 times full scale), and its quiet follow over one below the ceiling, at each
// instruction-set level, against the per-sample recurrence in double. Each limiting call
// starts from a fresh copy of the block; the coefficients are formed once, as the plug-in
// keeps them.
#include "plugin/core/ZLimiterPair.h"

#include "library/kernels/testing/ZKernelBenchmark.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFrames = 512;
constexpr double kRelease = 0.99792;

struct Block {
  Block() : inL(kFrames), inR(kFrames), l(kFrames), r(kFrames) {
    for (int32_t i = 0; i < kFrames; ++i) inL[size_t(i)] = inR[size_t(i)] = 1.2f * float(std::sin(i * 0.05));
  }
  void Refill() {
    std::memcpy(l.data(), inL.data(), sizeof(float) * kFrames);
    std::memcpy(r.data(), inR.data(), sizeof(float) * kFrames);
    envelopes[0] = envelopes[1] = 1.0;
  }
  std::vector<float> inL, inR, l, r;
  double envelopes[2] = {1.0, 1.0};
};

void BM_LimiterPairLimit(benchmark::State& state) {
  Block b;
  ZLimiterPairRelease release;
  LimiterPairPrepare(kRelease, release);
  RunAtLevel(state, kFrames, [&] {
    b.Refill();
    LimiterPairLimit(b.l.data(), b.r.data(), kFrames, release, b.envelopes);
  });
}
BENCHMARK(BM_LimiterPairLimit)->Apply(KernelLevels);

void BM_LimiterPairLimitScalar(benchmark::State& state) {
  Block b;
  RunTimed(state, kFrames, [&] {
    b.Refill();
    LimiterPairLimitScalar(b.l.data(), b.r.data(), kFrames, kRelease, b.envelopes);
  });
}
BENCHMARK(BM_LimiterPairLimitScalar);

// The quiet follow over a block that stays below the ceiling (a sine at half scale), as
// in every block the limiter leaves untouched.
struct QuietBlock {
  QuietBlock() : l(kFrames), r(kFrames) {
    for (int32_t i = 0; i < kFrames; ++i) l[size_t(i)] = r[size_t(i)] = 0.5f * float(std::sin(i * 0.05));
  }
  std::vector<float> l, r;
  double envelopes[2] = {0.5, 0.5};
};

void BM_LimiterPairFollowQuiet(benchmark::State& state) {
  QuietBlock b;
  ZLimiterPairRelease release;
  LimiterPairPrepare(kRelease, release);
  RunAtLevel(state, kFrames, [&] { LimiterPairFollowQuiet(b.l.data(), b.r.data(), kFrames, release, b.envelopes); });
}
BENCHMARK(BM_LimiterPairFollowQuiet)->Apply(KernelLevels);

void BM_LimiterPairFollowQuietScalar(benchmark::State& state) {
  QuietBlock b;
  RunTimed(state, kFrames,
           [&] { LimiterPairFollowQuietScalar(b.l.data(), b.r.data(), kFrames, kRelease, b.envelopes); });
}
BENCHMARK(BM_LimiterPairFollowQuietScalar);

} // namespace
