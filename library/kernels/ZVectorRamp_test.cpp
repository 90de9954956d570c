#include "library/kernels/ZVectorRamp.h"

#include "library/kernels/testing/ZGainRampModels.h"
#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorGainRampAvx512Emulated_test.cpp).
double FillRampAvx512Emulated(float* out, int count, double start, double step);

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

TEST(ZVectorRamp, Avx2StepsOf16ThenSingleElements) {
  // Counts 15, 16 and 20 of the AVX2 member (and its model): below 16 the single-element
  // ramp from start; whole steps return fma(16, step, start); the rest continue from it.
  const double start = 0.1, step = 0.3;
  auto check = [&](auto fill, const char* what) {
    std::vector<float> out(20);
    double t = start;
    const double next15 = fill(out.data(), 15, start, step);
    for (int i = 0; i < 15; ++i, t += step) EXPECT_EQ(out[size_t(i)], float(t)) << what << " " << i;
    EXPECT_EQ(next15, t) << what;
    const double whole = std::fma(16.0, step, start);
    EXPECT_EQ(fill(out.data(), 16, start, step), whole) << what;
    for (int i = 0; i < 16; ++i) {
      const double lane = std::fma(double(i % 8), step, start) + (i < 8 ? 0.0 : step * 8);
      EXPECT_EQ(out[size_t(i)], float(lane)) << what << " " << i;
    }
    t = whole;
    for (int i = 16; i < 20; ++i) t += step;
    EXPECT_EQ(fill(out.data(), 20, start, step), t) << what;
    double v = whole;
    for (int i = 16; i < 20; ++i, v += step) EXPECT_EQ(out[size_t(i)], float(v)) << what << " " << i;
  };
  check(FillRampModelAvx2, "model");
  if (DetectInstructionSet() >= kInstructionSetAvx2) check(FillRampAvx2, "copy");
}

TEST(ZVectorRamp, Avx512WideStageThenSingleElements) {
  // Count 40: elements 32 to 39 from fma(32, 0.1, 0) plus added steps, the result the
  // value after element 39; count 64 returns fma(64, step, start).
  auto check = [](auto fill, const char* what) {
    std::vector<float> out(64);
    double t = std::fma(32.0, 0.1, 0.0);
    const double next = fill(out.data(), 40, 0.0, 0.1);
    for (int i = 32; i < 40; ++i, t += 0.1) EXPECT_EQ(out[size_t(i)], float(t)) << what << " " << i;
    EXPECT_EQ(next, t) << what;
    EXPECT_EQ(fill(out.data(), 64, 0.25, 0.1), std::fma(64.0, 0.1, 0.25)) << what;
  };
  check(FillRampModelAvx512, "model");
  if (DetectInstructionSet() >= kInstructionSetAvx2) check(FillRampAvx512Emulated, "body");
  if (DetectInstructionSet() >= kInstructionSetAvx512) check(FillRampAvx512, "copy");
  // The SSE2 stepping would not pass as the AVX-512 member: some count makes it differ.
  bool differs = false;
  for (int n = 1; n <= 1031 && !differs; ++n) {
    std::vector<float> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    const double ra = FillRampSse2(a.data(), n, 0.3, 0.00123), rb = FillRampModelAvx512(b.data(), n, 0.3, 0.00123);
    differs = ra != rb || a != b;
  }
  EXPECT_TRUE(differs);
}

TEST(ZVectorRamp, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // One unit in the last place of values up to 4: the AVX copies' lanes round the double
  // ramp differently in its last bits.
  const ZKernelTolerance lastBit{4 * 0x1p-23, 0};
  const ZLevelModels<ZVectorRampFn> models{FillRampModelAvx2, FillRampModelAvx512, FillRampAvx512Emulated};
  RunKernelCopyTests({
      LevelKernelCase("FillRamp", g_FillRamp, FillRampScalar, models,
                      [](auto f, A& a, int n) { return f(a.F(0), n, 0.3, 0.00123); }, lastBit),
      LevelKernelCase("FillRamp through zero, exact", g_FillRamp, FillRampScalar, models,
                      [](auto f, A& a, int n) { return f(a.F(0), n, -0.25, 1.0 / 128); }),
      LevelKernelCase("FillRamp falling", g_FillRamp, FillRampScalar, models,
                      [](auto f, A& a, int n) { return f(a.F(0), n, 2.0, -1.0 / 3000); }, lastBit),
  });
}

} // namespace
