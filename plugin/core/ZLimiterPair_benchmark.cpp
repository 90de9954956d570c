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

// TEMP
void BM_TmpLimitLen(benchmark::State& state) {
  Block b;
  const int32_t n = int32_t(state.range(1));
  RunAtLevel(state, n, [&] {
    b.Refill();
    LimiterPairLimit(b.l.data(), b.r.data(), n, kRelease, b.envelopes);
  });
}
BENCHMARK(BM_TmpLimitLen)->Args({8, 0})->Args({8, 8})->Args({8, 128})->Args({8, 256})->Args({8, 512});
void BM_TmpRefill(benchmark::State& state) {
  Block b;
  RunTimed(state, kFrames, [&] { b.Refill(); });
}
BENCHMARK(BM_TmpRefill);

} // namespace
namespace {
void BM_TmpQuietLen(benchmark::State& state) {
  QuietBlock b;
  const int32_t n = int32_t(state.range(1));
  RunAtLevel(state, n, [&] { LimiterPairFollowQuiet(b.l.data(), b.r.data(), n, kRelease, b.envelopes); });
}
BENCHMARK(BM_TmpQuietLen)->Args({8, 0})->Args({8, 128})->Args({8, 256})->Args({8, 384})->Args({8, 512});
void BM_TmpLimitTwice(benchmark::State& state) {
  Block b;
  RunAtLevel(state, kFrames, [&] {
    b.Refill();
    LimiterPairLimit(b.l.data(), b.r.data(), 256, kRelease, b.envelopes);
    LimiterPairLimit(b.l.data() + 256, b.r.data() + 256, 256, kRelease, b.envelopes);
  });
}
BENCHMARK(BM_TmpLimitTwice)->Arg(8);
}
