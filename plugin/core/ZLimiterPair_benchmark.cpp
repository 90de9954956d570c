// The limiter pair over a stereo block of 512 frames that it keeps limiting (a sine at
// 1.2 times full scale), at each instruction-set level, against the per-sample
// recurrence in double. Each call starts from a fresh copy of the block.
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
  RunAtLevel(state, kFrames, [&] {
    b.Refill();
    LimiterPairLimit(b.l.data(), b.r.data(), kFrames, kRelease, b.envelopes);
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

} // namespace
