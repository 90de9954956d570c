#include "library/kernels/ZVectorRamp.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(ZVectorRamp, ShortFloatRampAndItsNextValue) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    std::vector<float> out(5);
    EXPECT_EQ(FillRamp(out.data(), 5, 0.0, 0.25), 1.25) << level;
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f})) << level;
  }
}

TEST(ZVectorRamp, EmptyRampReturnsStart) {
  float f = 9.0f;
  double d = 9.0;
  EXPECT_EQ(FillRamp(&f, 0, 0.5, 1.0), 0.5);
  EXPECT_EQ(FillRampDouble(&d, -3, 0.5, 1.0), 0.5);
  EXPECT_EQ(f, 9.0f);
  EXPECT_EQ(d, 9.0);
}

TEST(ZVectorRamp, LongFloatRampFollowsLanesThenTail) {
  // 13 = 8 in four lanes + 5 one at a time from 8 * step + start (the scheme of the
  // reference and the SSE2 copy).
  const ZForcedKernelLevel sse2(kInstructionSetSse2);
  const double start = 0.1, step = 0.3;
  std::vector<float> out(13);
  const double next = FillRamp(out.data(), 13, start, step);
  for (int i = 0; i < 8; ++i) {
    double lane = start + double(i % 4) * step;
    for (int k = 0; k < i / 4; ++k) lane += 4.0 * step;
    EXPECT_EQ(out[size_t(i)], float(lane)) << i;
  }
  double tail = 8.0 * step + start;
  for (int i = 8; i < 13; ++i, tail += step) EXPECT_EQ(out[size_t(i)], float(tail)) << i;
  EXPECT_EQ(next, tail);
  // A whole number of groups returns q * step + start itself.
  std::vector<float> sixteen(16);
  EXPECT_EQ(FillRamp(sixteen.data(), 16, start, step), 16.0 * step + start);
}

TEST(ZVectorRamp, DoubleRampValuesAndNextValue) {
  std::vector<double> out(5);
  EXPECT_EQ(FillRampDouble(out.data(), 5, 1.0, 0.5), 3.5);
  EXPECT_EQ(out, (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0}));
}

TEST(ZVectorRamp, InfiniteStepLeavesTheFirstElementAtStart) {
  std::vector<float> out(3);
  FillRamp(out.data(), 3, 2.0, INFINITY);
  EXPECT_EQ(out[0], 2.0f);
  EXPECT_TRUE(std::isinf(out[1]));
}

} // namespace

namespace {

// The first calls may race to resolve the kernel pointers; every thread gets the same
// results.
TEST(ZVectorKernelThreads, FirstUseFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<double> next(4);
  std::vector<std::vector<float>> blocks(4, std::vector<float>(16));
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] { next[size_t(t)] = FillRamp(blocks[size_t(t)].data(), 16, 0.0, 0.5); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(next[size_t(t)], 8.0);
    EXPECT_EQ(blocks[size_t(t)], blocks[0]);
  }
}

TEST(ZVectorRamp, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // One unit in the last place of values up to 4: the AVX copies' lanes round the double
  // ramp differently in its last bits.
  const ZKernelTolerance lastBit{4 * 0x1p-23, 0};
  RunKernelCopyTests({
      KernelCase("FillRamp", g_FillRamp, FillRampScalar, [](auto f, A& a, int n) { return f(a.F(0), n, 0.3, 0.00123); },
                 lastBit),
      KernelCase("FillRamp through zero, exact", g_FillRamp, FillRampScalar,
                 [](auto f, A& a, int n) { return f(a.F(0), n, -0.25, 1.0 / 128); }),
      KernelCase("FillRamp falling", g_FillRamp, FillRampScalar,
                 [](auto f, A& a, int n) { return f(a.F(0), n, 2.0, -1.0 / 3000); }, lastBit),
  });
}

} // namespace
