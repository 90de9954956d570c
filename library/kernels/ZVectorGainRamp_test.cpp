/*
 * Checks the gain kernels against worked values, against the ramp of `FillRamp` and against their
 * scalar references. Most calls go through the kernel pointers, so the `ZForcedKernelLevel` object
 * in scope decides which copy runs. Tests that recompute a sum from a separately rounded product
 * hold the SSE2 level, because the AVX copies fuse the two. The last test hands the kernels to the
 * copy tester, with models for the AVX levels, whose ramp steps and fused sums may round
 * differently from the reference.
 */
#include "library/kernels/ZVectorGainRamp.h"

#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/testing/ZGainRampModels.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorGainRampAvx512Emulated_test.cpp).
ZVECTOR_GAIN_RAMP_COPIES(Avx512Emulated)

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// No level is forced here: the clamped ramp is sequential in every copy, so the expected values
// hold exactly whichever one is resolved.
TEST(ZVectorGainRamp, ClampedRamp) {
  struct Case {
    double start, step, limit;
    std::vector<float> expected;
    // The returned value, from which a following block would continue: three elements from 0 in
    // steps of 0.25 end at 0.5 and return 0.75.
    double next;
  } cases[] = {
      {0.5, 0.25, 1.0, {0.5f, 0.75f, 1.0f, 1.0f}, 1.0},
      {0.0, 0.25, 2.0, {0.0f, 0.25f, 0.5f}, 0.75},
      // The first element is written unclamped; the limit takes over after it.
      {2.0, 0.25, 1.0, {2.0f, 1.0f, 1.0f}, 1.0},
      // A NaN sum is not below the limit either.
      {0.25, kNaN, 1.0, {0.25f, 1.0f, 1.0f}, 1.0},
      {-1.0, -0.5, 1.0, {-1.0f, -1.5f}, -2.0},
      {0.5, 0.25, 1.0, {}, 0.5},
  };
  for (const Case& c : cases) {
    const int count = int(c.expected.size());
    // The extra element catches a write past the end, and gives the case of count 0 an element to
    // check as well.
    std::vector<float> out(size_t(count) + 1, 42.0f);
    EXPECT_EQ(FillRampClamped(out.data(), count, c.start, c.step, c.limit), c.next) << c.start << " " << c.step;
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + count), c.expected) << c.start << " " << c.step;
    EXPECT_EQ(out[size_t(count)], 42.0f);
  }
  float untouched = 42.0f;
  EXPECT_EQ(FillRampClamped(&untouched, -2, 0.5, 0.1, 1.0), 0.5);
  EXPECT_EQ(untouched, 42.0f);
}

// The gain ramps carry exactly the values of FillRamp (lanes, then tail), so a gain
// ramp and a filled curve of the same block agree element for element.
TEST(ZVectorGainRamp, GainRampsUseTheValuesOfFillRamp) {
  const ZForcedKernelLevel sse2(kInstructionSetSse2); // rounding as the reference
  // The ramp changes sign between elements 24 and 25 (0.0096, then -0.0275), which only the count
  // of 29 reaches, in its one-at-a-time tail.
  const double start = 0.9, step = -0.0371;
  // Counts 1 and 5 take single elements only, 8 and 16 whole groups of eight only, and 13 and 29
  // whole groups followed by a tail of five.
  for (int count : {1, 5, 8, 13, 16, 29}) {
    const std::vector<float> in = KernelTestSignal(count, 7);
    const std::vector<float> base = KernelTestSignal(count, 8);
    const size_t n = size_t(count);
    std::vector<float> ramp(n);
    const double rampNext = FillRamp(ramp.data(), count, start, step);

    std::vector<float> product(n), inPlace = in, sum = base;
    EXPECT_EQ(MultiplyByRamp(product.data(), in.data(), count, start, step), rampNext) << count;
    EXPECT_EQ(MultiplyByRamp(inPlace.data(), inPlace.data(), count, start, step), rampNext) << count;
    AddScaledByRamp(sum.data(), in.data(), count, start, step);
    for (int i = 0; i < count; ++i) {
      const size_t k = size_t(i);
      // Stored as a float, so the product is rounded once here and a second time in the sum below,
      // as at the SSE2 level.
      const float p = ramp[k] * in[k];
      EXPECT_TRUE(SameFloat(product[k], p)) << count << " " << i;
      EXPECT_TRUE(SameFloat(inPlace[k], p)) << count << " " << i;
      EXPECT_TRUE(SameFloat(sum[k], base[k] + p)) << count << " " << i;
    }
  }
}

TEST(ZVectorGainRamp, AddScaledMixesUnderOneGain) {
  const ZForcedKernelLevel sse2(kInstructionSetSse2); // product rounded before the sum
  const float gains[] = {0.5f, 0.70710677f, -0.70710677f, 1.0f, 0.0f};
  for (float gain : gains) {
    const std::vector<float> in = KernelTestSignal(13, 1);
    const std::vector<float> base = KernelTestSignal(13, 2);
    std::vector<float> out = base;
    AddScaled(out.data(), in.data(), 13, gain);
    for (size_t i = 0; i < 13; ++i) {
      const float product = in[i] * gain;
      EXPECT_TRUE(SameFloat(out[i], base[i] + product)) << gain << " " << i;
    }
  }
  // In place the block adds its own scaled copy.
  std::vector<float> self = {1.0f, -2.0f, 4.0f};
  // The values are exact in binary, so no rounding enters: -2 + -2 * 0.5 = -3.
  AddScaled(self.data(), self.data(), 3, 0.5f);
  EXPECT_EQ(self, (std::vector<float>{1.5f, -3.0f, 6.0f}));
}

TEST(ZVectorGainRamp, NoGainIsSpecialCased) {
  const float inf = std::numeric_limits<float>::infinity();
  float out[2] = {1.0f, 1.0f};
  const float in[2] = {inf, 2.0f};
  // A shortcut that skipped a zero gain would leave out[0] at 1 instead of NaN.
  AddScaled(out, in, 2, 0.0f);
  EXPECT_TRUE(std::isnan(out[0])); // inf * 0
  EXPECT_EQ(out[1], 1.0f);
  float product[2];
  MultiplyByRamp(product, in, 2, 0.0, 0.0);
  EXPECT_TRUE(std::isnan(product[0]));
  EXPECT_EQ(product[1], 0.0f);
}

TEST(ZVectorGainRamp, EmptyCountsWriteNothing) {
  float out = 42.0f;
  const float in = 3.0f;
  for (int count : {0, -3}) {
    // The step of 1 differs from the start, so a ramp that advanced despite the empty count would
    // not return 0.25.
    EXPECT_EQ(MultiplyByRamp(&out, &in, count, 0.25, 1.0), 0.25);
    AddScaledByRamp(&out, &in, count, 0.25, 1.0);
    AddScaled(&out, &in, count, 2.0f);
  }
  EXPECT_EQ(out, 42.0f);
}

TEST(ZVectorGainRamp, ClampedRampExamplesAtEveryLevel) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    std::vector<float> out(4);
    EXPECT_EQ(FillRampClamped(out.data(), 4, 0.5, 0.25, 1.0), 1.0) << level;
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.75f, 1.0f, 1.0f})) << level;
    EXPECT_EQ(FillRampClamped(out.data(), 4, 2.0, 0.25, 1.0), 1.0) << level;
    EXPECT_EQ(out, (std::vector<float>{2.0f, 1.0f, 1.0f, 1.0f})) << level;
    std::vector<float> five(5);
    // 0.5 + 0.25 = 0.75 is not below 0.6, so the fourth element is the limit, and so is the fifth.
    // The limit is returned as the double 0.6, while the elements hold it rounded to float.
    EXPECT_EQ(FillRampClamped(five.data(), 5, 0.0, 0.25, 0.6), 0.6) << level;
    EXPECT_EQ(five, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.6f, 0.6f})) << level;
  }
}

TEST(ZVectorGainRamp, Avx512StagesRestartTheRamp) {
  // 20 elements of a multiply-add: two 8-lane steps from start, then single elements from
  // fma(16, step, start) (the model, its body on 256-bit halves, and the copy itself when
  // the processor has it).
  const double start = 0.3, step = 0.01;
  // Inputs of 1 added to zeros leave each output equal to float(r(i)), which exposes the ramp
  // values themselves.
  std::vector<float> in(20, 1.0f);
  auto expect = [&](const std::vector<float>& out, const char* what) {
    for (int i = 0; i < 16; ++i) {
      // Element 10 is lane 2 of the second step: fma(2, step, fma(8, step, start)), about 0.38 +
      // 0.02 = 0.4.
      const double lane = std::fma(double(i % 8), step, i < 8 ? start : std::fma(8.0, step, start));
      EXPECT_EQ(out[size_t(i)], float(lane)) << what << " " << i;
    }
    double single = std::fma(16.0, step, start);
    for (int i = 16; i < 20; ++i, single += step) EXPECT_EQ(out[size_t(i)], float(single)) << what << " " << i;
  };
  std::vector<float> model(20, 0.0f);
  AddScaledByRampModelAvx512(model.data(), in.data(), 20, start, step);
  expect(model, "model");
  // The copies below are called directly, not through a kernel pointer, so the processor's level
  // must be checked before each call.
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    std::vector<float> body(20, 0.0f);
    AddScaledByRampAvx512Emulated(body.data(), in.data(), 20, start, step);
    expect(body, "body");
  }
  if (DetectInstructionSet() >= kInstructionSetAvx512) {
    std::vector<float> copy(20, 0.0f);
    AddScaledByRampAvx512(copy.data(), in.data(), 20, start, step);
    expect(copy, "copy");
  }
}

TEST(ZVectorGainRamp, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // 4 * 2^-23 is four float steps at 1.0. It is for the ramp by 0.00123, which has no exact binary
  // form, so stepping it in another order can round differently.
  const ZKernelTolerance lastBit{4 * 0x1p-23, 0};
  // Serves the clamped ramp, which has no separate AVX model because each copy runs the
  // reference's loop.
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  const ZLevelModels<ZMultiplyByRampFn> multiply{MultiplyByRampModelAvx2, MultiplyByRampModelAvx512,
                                                 MultiplyByRampAvx512Emulated};
  const ZLevelModels<ZAddScaledByRampFn> multiplyAdd{AddScaledByRampModelAvx2, AddScaledByRampModelAvx512,
                                                     AddScaledByRampAvx512Emulated};
  // One model serves both AVX levels: without a ramp, an element's result does not depend on how
  // many are stepped together.
  const ZLevelModels<ZAddScaledFn> addScaled{AddScaledModel, AddScaledModel, AddScaledAvx512Emulated};
  // From 2.0 in steps of -0.01, the second clamped element is 1.0 and the third 0.99: the limit
  // holds only until the ramp falls below it. The in-place ramps from -0.25 by 1/128 are exact in
  // binary, so every way of stepping gives the same gains.
  RunKernelCopyTests({
      LevelKernelCase("FillRampClamped", g_FillRampClamped, FillRampClampedScalar,
                      same(FillRampClampedScalar, FillRampClampedAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, 0.1, 0.0173, 0.8); }),
      LevelKernelCase("FillRampClamped from above the limit", g_FillRampClamped, FillRampClampedScalar,
                      same(FillRampClampedScalar, FillRampClampedAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, 2.0, -0.01, 1.0); }),
      LevelKernelCase("MultiplyByRamp", g_MultiplyByRamp, MultiplyByRampScalar, multiply,
                      [](auto f, A& a, int n) { return f(a.F(0), a.F(1), n, 0.3, 0.00123); }, lastBit),
      LevelKernelCase("MultiplyByRamp in place through zero", g_MultiplyByRamp, MultiplyByRampScalar, multiply,
                      [](auto f, A& a, int n) { return f(a.F(0), a.F(0), n, -0.25, 1.0 / 128); }),
      LevelKernelCase("AddScaledByRamp", g_AddScaledByRamp, AddScaledByRampScalar, multiplyAdd,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.1, -0.00071); }, Fused(8)),
      LevelKernelCase("AddScaledByRamp in place", g_AddScaledByRamp, AddScaledByRampScalar, multiplyAdd,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, -0.25, 1.0 / 128); }, Fused(16)),
      LevelKernelCase("AddScaled", g_AddScaled, AddScaledScalar, addScaled,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 0.70710677f); }, Fused(4)),
      LevelKernelCase("AddScaled in place", g_AddScaled, AddScaledScalar, addScaled,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, -1.5f); }, Fused(8)),
  });
}

} // namespace
