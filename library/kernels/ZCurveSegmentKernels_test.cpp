/*
 * Checks the curve segment kernels at the processor levels this machine can run, in two ways.
 * Small tests force each level in turn and compare single values with numbers worked out by hand:
 * edges, clamps, NaN, held ramps and positions beyond the int range. The copy tests instead
 * collect cases, each joining a kernel pointer, its scalar reference, a model of what the AVX
 * levels compute and the AVX-512 body run on halves, and hand them to RunKernelCopyTests. The last
 * test runs all kernels under an allocation counter.
 */
#include "library/kernels/ZCurveSegmentKernels.h"

#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/ZVectorValueMapping.h"
#include "library/kernels/testing/ZCurveModels.h"
#include "library/kernels/testing/ZGainRampModels.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZLaneMathModels.h"
#include "library/kernels/testing/ZRampModels.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

// The affine maps' bodies on halves (ZVectorMapsAvx512Emulated_test.cpp,
// ZVectorValueMappingAvx512Emulated_test.cpp).
ZVECTOR_MAPS_COPIES(Avx512Emulated)
ZVECTOR_VALUE_MAPPING_KERNELS(Avx512Emulated)
// The ramp kernel's body on halves (ZVectorRampAvx512Emulated_test.cpp).
double FillRampAvx512Emulated(float* out, int count, double start, double step);

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Passed as calleesOnHalves for the linear maps. Their own code only forwards to these two
// pointers, so without the swap a run on halves would not reach the affine maps' emulated bodies.
void InstallAffineMapsOnHalves() {
  g_ScaleAndOffset.InstallForTesting(ScaleAndOffsetAvx512Emulated);
  g_ScaleOffsetDouble.InstallForTesting(ScaleOffsetDoubleAvx512Emulated);
}
// The power, stairs and sine ramps fill their positions through the ramp kernels' pointers.
void InstallRampsOnHalves() {
  // Both pointers are swapped together because the float ramps take their positions from FillRamp
  // and the double ramps from FillRampDouble.
  g_FillRamp.InstallForTesting(FillRampAvx512Emulated);
  g_FillRampDouble.InstallForTesting(FillRampDoubleAvx512Emulated);
}
const double kPi = 3.141592653589793;

// Runs check once per level with that level forced. A check that depends on the copy in use has to
// ask KernelDispatchLevel() inside its own body, since the answer changes from one pass to the
// next.
template <class Check>
void AtEveryLevel(Check&& check) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    // Lives for one pass of the loop, so the forcing of one level ends before the next begins. The
    // trace below adds the level to every failure message, without which a failing value could not
    // be tied to a copy.
    const ZForcedKernelLevel forced(level);
    SCOPED_TRACE(testing::Message() << "level " << level);
    check();
  }
}

// A few units in the last place of a double of magnitude m (the AVX copies fuse).
ZKernelTolerance FusedDouble(double magnitude) { return {magnitude * 0x1p-48, 0}; }

// The block of the quadratic Bezier from (x0, y0) over (xc, yc) to (x1, y1), solved for t.
ZQuadBezierSegment BezierBlock(double x0, double y0, double xc, double yc, double x1, double y1) {
  // x(t) = M·t² + 2·(xc - x0)·t + x0 solved for t gives t = t0 + S·sqrt(M·x + K). S carries the
  // sign of M, which selects the root that yields t = 0 at x0 for both blocks built this way with
  // a positive or a negative M. M must not be zero, as S and t0 divide by it; a curve whose x is
  // linear in t uses the plain form instead.
  ZQuadBezierSegment b;
  b.M = x0 - 2 * xc + x1;
  b.K = xc * xc - x0 * x1;
  b.S = 1 / b.M;
  b.t0 = (x0 - xc) / b.M;
  // A, B and C are the coefficients of y(t) = A·t² + B·t + C, so t = 0 gives y0 and t = 1 gives A
  // + B + C = y1.
  b.A = y0 - 2 * yc + y1;
  b.B = 2 * (yc - y0);
  b.C = y0;
  b.plain = 0;
  return b;
}

// Evaluates a block at single positions through the At forms of both precisions.
template <class Block>
double AtDouble(void (*kernel)(const Block*, double*, const double*, int32_t), const Block& b, double x) {
  // Calls with a count of 1, so the value comes from the kernel's handling of a lone element and
  // not from a full group of lanes. The copy tests further down cover the longer arrays.
  double out = 0;
  kernel(&b, &out, &x, 1);
  return out;
}
template <class Block>
float AtFloat(void (*kernel)(const Block*, float*, const float*, int32_t), const Block& b, float x) {
  // The position is already a float here: a caller's double is rounded before the kernel sees it,
  // which can move it across an edge.
  float out = 0;
  kernel(&b, &out, &x, 1);
  return out;
}

TEST(ZCurveSegmentKernels, LinearRampIsExactOnRepresentableSteps) {
  AtEveryLevel([] {
    // Intercept first, then slope: y = 2x + 1. Positions 0, 0.5, ... 2.5 and their values 1 to 6
    // are exact in binary, so every level must give the same bits whether it fuses or sums.
    const ZLinearSegment line{1.0, 2.0};
    // One element more than the count passed below; the 42 must survive, which shows that the
    // kernel does not write past its count.
    std::vector<float> out(7, 42.0f);
    SegmentLinearRampFloat(&line, out.data(), 0.0, 0.5, 6);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6, 42}));
    std::vector<double> d(6);
    SegmentLinearRampDouble(&line, d.data(), 0.0, 0.5, 6);
    EXPECT_EQ(d, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  });
}

TEST(ZCurveSegmentKernels, SingleArithmeticFormsUseFloatCoefficients) {
  AtEveryLevel([] {
    // Slope 0.1 multiplies by float(0.1), not by 0.1.
    const ZLinearSegment line{0.0, 0.1};
    // Thirteen elements leave a remainder behind groups of 4 and of 8, so both the lanes and the
    // last elements are compared.
    std::vector<float> x = KernelTestSignal(13, 4), out(13);
    SegmentLinearAtFloat(&line, out.data(), x.data(), 13);
    // With an intercept of zero a fused multiply-add rounds just once, to the same float as the
    // plain product, so this check can ask for identical bits at all levels.
    for (size_t i = 0; i < 13; ++i) EXPECT_TRUE(SameFloat(out[i], x[i] * 0.1f)) << i;

    const ZQuadraticSegment quad{0.1, 0.2, 0.3};
    SegmentQuadraticAtFloat(&quad, out.data(), x.data(), 13);
    // The SSE2 copy rounds after each product and each sum, as the expression for single does, and
    // must match it bit for bit. The other copies fuse and may differ in the last bits.
    const bool fused = KernelCopyForLevel(KernelDispatchLevel()) != ZKernelCopy::Sse2;
    int differFromDouble = 0;
    for (size_t i = 0; i < 13; ++i) {
      const float single = (0.1f * x[i] + 0.2f) * x[i] + 0.3f;
      if (fused) {
        EXPECT_NEAR(out[i], single, 1e-6) << i;
      } else {
        EXPECT_TRUE(SameFloat(out[i], single)) << i;
      }
      differFromDouble += out[i] != float((0.1 * double(x[i]) + 0.2) * double(x[i]) + 0.3);
    }
    // At least one element has to differ from the evaluation in double. Otherwise a kernel working
    // in double and rounding at the end would pass the checks above as well.
    EXPECT_GT(differFromDouble, 0);
  });
}

// The SSE2 copy forms every position as i·step + start; the AVX copies run the sums of
// their levels. The quadratic y = x shows the positions themselves: a float ramp of 11 at
// AVX2 takes elements 0-7 from its lanes, 8-10 from fma(step, 8, start) plus steps; one of
// 40 at AVX-512 runs 0-15 and 16-31 in lanes (the second group 16 steps on), 32-39 in an
// 8-lane group restarted at fma(step, 32, start).
TEST(ZCurveSegmentKernels, RampPositionsFollowEachLevelsRule) {
  // y = 0·x² + 1·x + 0 hands each position through unchanged, so the output can be compared
  // directly with the positions.
  const ZQuadraticSegment identity{0.0, 1.0, 0.0};
  const double start = 0.1, step = 0.7;
  // The AVX2 rule written out by hand. The tail is a running sum and not a fresh product per
  // element: x += step rounds each time, and those roundings are part of what is compared.
  const std::vector<float> worked11 = [&] {
    std::vector<float> w;
    for (int k = 0; k < 8; ++k) w.push_back(float(std::fma(step, double(k), start)));
    double x = std::fma(step, 8.0, start);
    for (int k = 8; k < 11; ++k, x += step) w.push_back(float(x));
    return w;
  }();
  // Tests the model before it is used: FloatRamp serves below as the expected value for every AVX
  // level, so an error in it would otherwise hide an equal error in the kernels.
  EXPECT_EQ(worked11, [&] {
    const auto r = zcurve_models::FloatRamp(false, 11, start, step);
    return std::vector<float>(r.x.begin(), r.x.end());
  }());
  // Forty elements are 16 + 16 + 8, which leaves no single elements, hence lanes == 40. Element 20
  // is lane 4 of the second group and element 35 is lane 3 of the group restarted at 32; their
  // values are near 14.1 and 24.6.
  const auto r40 = zcurve_models::FloatRamp(true, 40, start, step);
  EXPECT_EQ(r40.lanes, 40);
  EXPECT_EQ(r40.x[20], std::fma(step, 4.0, start) + 16 * step);
  EXPECT_EQ(r40.x[35], std::fma(step, 3.0, std::fma(step, 32.0, start)));
  AtEveryLevel([&] {
    const ZKernelCopy copy = KernelCopyForLevel(KernelDispatchLevel());
    // The counts hit the different endings: 1 and 3 stay below one group of four, 9 and 11 go just
    // past eight, 40 fills 32 + 8 and 47 adds seven elements after that.
    for (int count : {1, 3, 5, 9, 11, 37, 40, 47}) {
      std::vector<float> f(static_cast<size_t>(count));
      std::vector<double> d(static_cast<size_t>(count));
      SegmentQuadraticRampFloat(&identity, f.data(), start, step, count);
      SegmentQuadraticRampDouble(&identity, d.data(), start, step, count);
      const bool avx512 = copy == ZKernelCopy::Avx512;
      const auto rf = zcurve_models::FloatRamp(avx512, count, start, step);
      // 16 and 32 are the same pair that CopiesMatchTheReference passes to PlainRamps for the
      // quadratic family; a change to the kernel's grouping has to be made in both places.
      const auto rd = zcurve_models::DoubleRamp(avx512, 16, 32, count, start, step);
      for (int i = 0; i < count; ++i) {
        const size_t at = size_t(i);
        if (copy == ZKernelCopy::Sse2) {
          // Product and sum are each rounded in double, and the result is narrowed to float once
          // at the end. Adding in float would give other last bits.
          EXPECT_EQ(f[at], float(double(i) * step + start)) << count << " " << i;
          EXPECT_EQ(d[at], double(i) * step + start) << count << " " << i;
        } else {
          EXPECT_EQ(f[at], float(rf.x[at])) << count << " " << i;
          EXPECT_EQ(d[at], rd.x[at]) << count << " " << i;
        }
      }
    }
  });
}

// Worked values: the quadratic's float forms square the float nearest 0.1, the cubic's
// double forms the double.
TEST(ZCurveSegmentKernels, FloatRampsOfSingleAndDoubleFamilies) {
  // A ramp of one element is just its start, 0.1. Rounded to float first it is 0.10000000149,
  // whose square lands on 0.0100000007; squared in double it lands on 0.0099999998. The two
  // results are neighbouring floats, so only an exact comparison tells the two ways of computing
  // apart.
  AtEveryLevel([] {
    const ZQuadraticSegment square{1.0, 0.0, 0.0};
    const ZCubicSegment cubicSquare{0.0, 1.0, 0.0, 0.0};
    float q = 0, c = 0;
    SegmentQuadraticRampFloat(&square, &q, 0.1, 0.5, 1);
    SegmentCubicRampFloat(&cubicSquare, &c, 0.1, 0.5, 1);
    EXPECT_EQ(double(q), 0.010000000707805157);
    EXPECT_EQ(double(c), 0.009999999776482582);
  });
}

TEST(ZCurveSegmentKernels, BezierRadicandBelowZeroGivesTheStartOfTheCurve) {
  // Here M = 0.1 - 1.8 + 0.6 = -1.1 and K = 0.81 - 0.06 = 0.75, so the curve turns back at x =
  // 0.75 / 1.1, about 0.682, beyond its end point at 0.6. There t = t0, about 0.727.
  const ZQuadBezierSegment b = BezierBlock(0.1, 0.2, 0.9, 0.7, 0.6, 1.0);
  // The radicand M·x + K is zero where x(t) turns back, at x = -K / M; just past it the
  // rounding leaves a tiny negative value, and far past it a large one. Both give t0.
  const double turn = -b.K / b.M;
  const double atT0 = (b.A * b.t0 + b.B) * b.t0 + b.C;
  // Moves on from turn one double at a time until the computed radicand is below zero. With M
  // negative that happens at larger x, hence the direction toward 10.
  double beyond = turn;
  while (!(b.M * beyond + b.K < 0.0)) beyond = std::nextafter(beyond, b.M > 0 ? -10.0 : 10.0);
  // Makes sure the position found has a radicand of rounding size only; a larger one would test
  // the far case twice and leave the tiny negative one untested.
  ASSERT_GT(b.M * beyond + b.K, -1e-15);
  // A radicand of even 1e-17 would move t by 3e-9 and y by far more than these bounds.
  AtEveryLevel([&] {
    // The second position has the radicand -5·M², about -6.05. For NaN the radicand is NaN too,
    // and the result must still be the finite value at t0.
    for (double x : {beyond, turn - 5 * b.M, kNaN}) {
      EXPECT_NEAR(AtDouble(SegmentQuadBezierAtDouble, b, x), atT0, 1e-15) << x;
      // beyond is left out for float because rounding moves it, possibly to the side where the
      // radicand is positive. NaN is also skipped here and gets its own check after the loop.
      if (!std::isnan(x) && x != beyond) {
        EXPECT_NEAR(AtFloat(SegmentQuadBezierAtFloat, b, float(x)), atT0, 1e-7) << x;
      }
    }
    EXPECT_NEAR(AtFloat(SegmentQuadBezierAtFloat, b, float(kNaN)), atT0, 1e-7);
  });
}

TEST(ZCurveSegmentKernels, BezierFollowsItsControlPoints) {
  // M = 0.5, K = 0.0625, t0 = -0.5 and S = 2. At x = 0.375 the radicand is 0.25, so t = -0.5 +
  // 2·0.5 = 0.5 and y = -2·0.25 + 2·0.5 = 0.5.
  const ZQuadBezierSegment b = BezierBlock(0.0, 0.0, 0.25, 1.0, 1.0, 0.0);
  AtEveryLevel([&] {
    // t = 0.5 lies at x = 0.375 with y = 0.5; the ends at their points.
    EXPECT_NEAR(AtDouble(SegmentQuadBezierAtDouble, b, 0.375), 0.5, 1e-12);
    EXPECT_NEAR(AtDouble(SegmentQuadBezierAtDouble, b, 0.0), 0.0, 1e-12);
    // At x = 1 the radicand is 0.5625 with root 0.75, so t = 1 and y = -2 + 2 = 0. The tolerance
    // allows for the rounding of the root.
    EXPECT_NEAR(AtDouble(SegmentQuadBezierAtDouble, b, 1.0), 0.0, 1e-12);
  });
}

TEST(ZCurveSegmentKernels, PlainBezierRunsThroughTheQuadraticKernels) {
  // A Bezier whose x runs linearly in t holds y = x² as a plain quadratic.
  ZQuadBezierSegment b;
  // Only A is set; the expected values depend on B and C being zero by default.
  b.A = 1.0;
  b.plain = 1;
  // Filled with NaN on purpose: if PlainQuadratic took any of these into the quadratic, the NaN
  // would spread to the results below and the test would fail.
  b.M = b.S = b.K = b.t0 = kNaN; // not read
  const ZQuadraticSegment q = PlainQuadratic(b);
  AtEveryLevel([&] {
    std::vector<double> out(5);
    SegmentQuadraticRampDouble(&q, out.data(), 0.0, 0.25, 5);
    EXPECT_EQ(out, (std::vector<double>{0.0, 0.0625, 0.25, 0.5625, 1.0}));
  });
}

TEST(ZCurveSegmentKernels, PairFamiliesTakeTheSecondBlockFromSplitOn) {
  // Only the constant terms are set, so each half is a flat line, and the value alone, 1 or 2,
  // tells which block was used.
  ZQuarticPairSegment quartics;
  quartics.first.c0 = 1.0;
  quartics.second.c0 = 2.0;
  quartics.split = 0.5;
  ZPowerPairSegment powers;
  // A range of 0 leaves just the base, so these halves are flat at 10 and 20 whatever the power
  // terms give.
  powers.first = {0.0, 1.0, 10.0, 0.0, 1.0, 1.0};
  powers.second = {0.0, 1.0, 20.0, 0.0, 1.0, 1.0};
  powers.split = 0.5;
  const double below = std::nextafter(0.5, 0.0);
  AtEveryLevel([&] {
    EXPECT_EQ(AtDouble(SegmentQuarticPairAtDouble, quartics, 0.5), 2.0);
    EXPECT_EQ(AtDouble(SegmentQuarticPairAtDouble, quartics, below), 1.0);
    EXPECT_EQ(AtFloat(SegmentQuarticPairAtFloat, quartics, 0.5f), 2.0f);
    // Needs the float just below 0.5. The double in below would round up to 0.5f and select the
    // second block.
    EXPECT_EQ(AtFloat(SegmentQuarticPairAtFloat, quartics, std::nextafter(0.5f, 0.0f)), 1.0f);
    EXPECT_EQ(AtDouble(SegmentPowerPairAtDouble, powers, 0.5), 20.0);
    EXPECT_EQ(AtDouble(SegmentPowerPairAtDouble, powers, below), 10.0);
    EXPECT_EQ(AtFloat(SegmentPowerPairAtFloat, powers, 0.5f), 20.0f);
  });
}

TEST(ZCurveSegmentKernels, PowerCurve) {
  // From x0 = 2 to x1 = 6, from 1 to 5.
  const ZPowerSegment line{-2.0, 0.25, 1.0, 4.0, 1.0, 1.0};
  const ZPowerSegment curved{-2.0, 0.25, 1.0, 4.0, 2.7, 1 / 2.7};
  AtEveryLevel([&] {
    for (double x : {2.0, 3.0, 4.0, 5.5, 6.0}) {
      EXPECT_NEAR(AtDouble(SegmentPowerAtDouble, line, x), x - 1.0, 1e-15) << x;
      EXPECT_NEAR(AtFloat(SegmentPowerAtFloat, line, float(x)), float(x - 1.0), 1e-6) << x;
    }
    for (const ZPowerSegment& p : {line, curved}) {
      // The start is exact for any exponents: t = 0 makes the inner term 1, whose power is 1, so
      // the range is multiplied by zero.
      EXPECT_EQ(AtDouble(SegmentPowerAtDouble, p, 2.0), 1.0);
      EXPECT_EQ(AtFloat(SegmentPowerAtFloat, p, 2.0f), 1.0f);
      // From t = 1 on, 1 - t^p is zero or negative and is held at 0, so y is exactly base + range
      // = 5. At x = 7, for example, t = 1.25. NaN ends at the same value because it fails the
      // comparison with zero.
      for (double x : {6.0, 7.0, 1e9, kNaN}) {
        EXPECT_EQ(AtDouble(SegmentPowerAtDouble, p, x), 5.0) << x;
        EXPECT_EQ(AtFloat(SegmentPowerAtFloat, p, float(x)), 5.0f) << x;
      }
    }
  });
}

TEST(ZCurveSegmentKernels, HeldRampsStayAtStartWhileOthersAdvance) {
  const ZPowerSegment power{-2.0, 0.25, 1.0, 4.0, 2.0, 0.5};
  // The blocks are steep enough to show any movement: with a step of 1e-11 an advancing position
  // would climb ten stairs per element or turn the sine by ten radians.
  const ZStairsSegment stairs{3.0, 0.0, 1e-12, 1e12, 1.0};
  const ZSineSegment sine{0.0, 0.0, 1.0, 1e12};
  const ZSawSegment saw{0.0, 0.0, 1.0, 1e10};
  const ZTriangleSegment triangle{0.0, 0.0, 1.0, 1e10};
  const ZPulseSegment pulse{-5e-12, 1.0, 2.0, 1e-11, 1e11}; // half a period early
  // Twenty-one elements leave a single one over after groups of four, so lanes and last elements
  // both occur.
  constexpr int n = 21;
  // The step lies below 1e-10, the limit under which the power, stairs and sine ramps keep to
  // their start.
  const double start = 3.0, step = 1e-11;
  AtEveryLevel([&] {
    auto held = [](const std::vector<double>& v) {
      for (double x : v) {
        // Written as a negated equality so that NaN counts as not held: NaN differs even from
        // itself, and a ramp full of NaN must not pass.
        if (!(x == v[0])) return false;
      }
      return true;
    };
    // Held ramps map start at every element: at the AVX levels through the same map
    // forms as an array of starts (lanes and last elements), at SSE2 one value.
    std::vector<double> d(n), starts(n, start), mapped(n);
    std::vector<float> f(n), startsF(n, float(start)), mappedF(n);
    // Equal values in all elements are demanded of the power ramps at SSE2 only. At the AVX levels
    // the lanes and the last elements use different pow functions and may differ in their last
    // bits, so there the ramp is compared with the mapped array of starts.
    const bool sse2 = KernelCopyForLevel(KernelDispatchLevel()) == ZKernelCopy::Sse2;
    SegmentPowerRampDouble(&power, d.data(), start, step, n);
    SegmentPowerAtDouble(&power, mapped.data(), starts.data(), n);
    EXPECT_EQ(d, mapped);
    if (sse2) {
      EXPECT_TRUE(held(d));
    }
    EXPECT_NEAR(d[0], AtDouble(SegmentPowerAtDouble, power, start), 1e-12);
    SegmentStairsRampDouble(&stairs, d.data(), start, step, n);
    // Holds at every level, unlike the check for the power ramp: truncating the same position
    // gives the same integer in the lanes and in the last elements.
    EXPECT_TRUE(held(d));
    SegmentSineRampDouble(&sine, d.data(), start, step, n);
    SegmentSineAtDouble(&sine, mapped.data(), starts.data(), n);
    EXPECT_EQ(d, mapped);
    SegmentStairsRampFloat(&stairs, f.data(), start, step, n);
    EXPECT_TRUE(held(std::vector<double>(f.begin(), f.end())));
    EXPECT_EQ(f[0], AtFloat(SegmentStairsAtFloat, stairs, 3.0f));
    SegmentPowerRampFloat(&power, f.data(), start, step, n);
    SegmentPowerAtFloat(&power, mappedF.data(), startsF.data(), n);
    EXPECT_EQ(f, mappedF);
    if (sse2) {
      EXPECT_TRUE(held(std::vector<double>(f.begin(), f.end())));
    }
    SegmentSineRampFloat(&sine, f.data(), start, step, n);
    SegmentSineAtFloat(&sine, mappedF.data(), startsF.data(), n);
    EXPECT_EQ(f, mappedF);

    // Saw and triangle advance by 0.1 of a cycle per step, the pulse by a whole half.
    SegmentSawRampDouble(&saw, d.data(), start, step, n);
    EXPECT_FALSE(held(d));
    // Doubles near 3 are about 4.4e-16 apart, and the rate of 1e10 turns that into some 4e-6 of a
    // cycle, hence the wide tolerance of 1e-4.
    EXPECT_NEAR(d[1] - d[0], 0.1, 1e-4);
    SegmentTriangleRampDouble(&triangle, d.data(), start, step, n);
    EXPECT_FALSE(held(d));
    // Starts at 0 and not at 3, so the index before truncation runs 0.5, 1.5, 2.5. Each value lies
    // midway between two edges, where rounding cannot flip the parity.
    SegmentPulseRampDouble(&pulse, d.data(), 0.0, step, n);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 2.0);
    EXPECT_EQ(d[2], 1.0);
  });
}

TEST(ZCurveSegmentKernels, StairsTruncateTowardZero) {
  // Steps of 0.25 starting at x0 = 1, each 0.5 high, from y0 = 3.
  const ZStairsSegment stairs{1.0, 3.0, 0.25, 4.0, 0.5};
  struct Case {
    double x;
    double y;
    // False for positions that sit right beside an edge: the double just below 1.5 becomes 1.5f
    // and would already give 4.0, and 0.75 + 1e-12 becomes 0.75f with 2.5.
    bool alsoFloat; // the position survives rounding to float
  } cases[] = {
      {1.0, 3.0, true}, {1.2, 3.0, true}, {0.8, 3.0, true}, {0.75 + 1e-12, 3.0, false}, // (x - x0)·4 in (-1, 1)
      {1.25, 3.5, true}, {1.5, 4.0, true}, {std::nextafter(1.5, 0.0), 3.5, false}, // changes exactly at a step
      {0.75, 2.5, true}, {0.5, 2.0, true},
  };
  AtEveryLevel([&] {
    for (const Case& c : cases) {
      EXPECT_EQ(AtDouble(SegmentStairsAtDouble, stairs, c.x), c.y) << c.x;
      if (c.alsoFloat) {
        EXPECT_EQ(AtFloat(SegmentStairsAtFloat, stairs, float(c.x)), float(c.y)) << c.x;
      }
    }
  });
}

TEST(ZCurveSegmentKernels, PulseParityFollowsTheTruncatedIndex) {
  // An even index gives 10 and an odd one 20. Negative indices count by their parity as well: -1.5
  // truncates to -1, which is odd, so it gives 20, while -0.5 truncates to 0 and gives 10.
  const ZPulseSegment pulse{0.0, 10.0, 20.0, 1.0, 1.0};
  struct Case {
    double x;
    double y;
  } cases[] = {{0.0, 10}, {0.5, 10}, {1.0, 20}, {1.5, 20}, {2.0, 10}, {-0.5, 10}, {-1.0, 20}, {-1.5, 20}, {-2.0, 10}};
  AtEveryLevel([&] {
    for (const Case& c : cases) {
      EXPECT_EQ(AtDouble(SegmentPulseAtDouble, pulse, c.x), c.y) << c.x;
      EXPECT_EQ(AtFloat(SegmentPulseAtFloat, pulse, float(c.x)), float(c.y)) << c.x;
    }
  });
}

TEST(ZCurveSegmentKernels, PositionsBeyondTheIntRangeTruncateToTheProcessorsValue) {
  // 0x80000000 (-2^31, even) in every copy: the stairs step down 2^31 steps, the pulse
  // gives value A; NaN positions alike.
  const ZStairsSegment stairs{0.0, 1.0, 1.0, 1.0, 0.5};
  const ZPulseSegment pulse{0.0, 10.0, 20.0, 1.0, 1.0};
  AtEveryLevel([&] {
    for (double x : {3e9, -3e9, 1e300, kNaN}) {
      // -2^31 steps of 0.5 are -1073741824, and y0 adds 1. The float check below has no + 1
      // because floats of this size are 64 apart and the 1 is lost in rounding.
      EXPECT_EQ(AtDouble(SegmentStairsAtDouble, stairs, x), -1073741824.0 + 1.0) << x;
      EXPECT_EQ(AtFloat(SegmentStairsAtFloat, stairs, float(x)), -1073741824.0f) << x;
      EXPECT_EQ(AtDouble(SegmentPulseAtDouble, pulse, x), 10.0) << x;
      EXPECT_EQ(AtFloat(SegmentPulseAtFloat, pulse, float(x)), 10.0f) << x;
    }
    // The largest odd index still in range.
    EXPECT_EQ(AtDouble(SegmentPulseAtDouble, pulse, 2147483647.5), 20.0);
  });
}

TEST(ZCurveSegmentKernels, SawTriangleAndSineShapes) {
  // x0, base, range and rate in cycles per unit: x = 1.25 is half a cycle on, so the saw gives 2 +
  // 3·0.5 = 3.5. Below x0 the fraction still counts upwards from the cycle before, unlike the
  // truncation in stairs and pulse.
  const ZSawSegment saw{1.0, 2.0, 3.0, 2.0};
  const ZTriangleSegment triangle{1.0, 2.0, 3.0, 2.0};
  // The wave starts at its lowest point, with the angle (x - x0)·rate - π/2. At x0 the sine is -1
  // and the value 2 - 3 = -1; at x = 1.5 it is 2 + 3 = 5.
  const ZSineSegment sine{1.0, 2.0, 3.0, 2 * kPi};
  AtEveryLevel([&] {
    // Just below x0 the fraction is close to 1.
    EXPECT_NEAR(AtDouble(SegmentSawAtDouble, saw, 1.0 - 1e-9), 5.0, 1e-8);
    // The float below 1 lies 6e-8 away, which is a fraction of about 1 - 1.2e-7 and a value some
    // 3.6e-7 below 5, within the tolerance.
    EXPECT_NEAR(AtFloat(SegmentSawAtFloat, saw, std::nextafter(1.0f, 0.0f)), 5.0f, 1e-6);
    EXPECT_EQ(AtDouble(SegmentSawAtDouble, saw, 1.25), 3.5);
    // r = 0 gives base, r = 0.5 base + range.
    EXPECT_EQ(AtDouble(SegmentTriangleAtDouble, triangle, 1.0), 2.0);
    EXPECT_EQ(AtDouble(SegmentTriangleAtDouble, triangle, 1.25), 5.0);
    EXPECT_EQ(AtFloat(SegmentTriangleAtFloat, triangle, 1.25f), 5.0f);
    // A quarter of a cycle is halfway up the rising side: 2 + 3·0.5 = 3.5.
    EXPECT_EQ(AtDouble(SegmentTriangleAtDouble, triangle, 1.125), 3.5);
    // x0 gives centre - amplitude in both precisions; half a cycle on, centre + amplitude.
    EXPECT_EQ(AtDouble(SegmentSineAtDouble, sine, 1.0), -1.0);
    EXPECT_EQ(AtFloat(SegmentSineAtFloat, sine, 1.0f), -1.0f);
    EXPECT_NEAR(AtDouble(SegmentSineAtDouble, sine, 1.5), 5.0, 1e-14);
  });
}

// Every kernel pointer of the 48 is registered under its own name.
TEST(ZCurveSegmentKernels, AllFortyEightKernelsAreRegistered) {
  // A set drops repeats, so a kernel registered under another one's name adds nothing and its own
  // name is missing from the comparison at the end.
  std::set<std::string> names;
  for (ZKernelPointerBase* p = ZKernelPointerBase::First(); p != nullptr; p = p->Next()) {
    const std::string name = p->Name();
    // rfind with position 0 matches at the start only, a prefix test that skips the kernels of
    // other groups in the same list.
    if (name.rfind("Segment", 0) == 0) names.insert(name);
  }
  std::set<std::string> expected;
  const char* families[] = {"Linear", "Quadratic", "QuadBezier", "Cubic", "Quartic",
                            "Power", "Stairs", "Pulse", "Saw", "Triangle", "Sine"};
  for (const char* f : families) {
    for (const char* form : {"RampFloat", "RampDouble", "AtFloat", "AtDouble"})
      expected.insert(std::string("Segment") + f + form);
  }
  // The pair families exist as maps only, so the count is 11·4 + 2·2 = 48.
  for (const char* f : {"QuarticPair", "PowerPair"}) {
    expected.insert(std::string("Segment") + f + "AtFloat");
    expected.insert(std::string("Segment") + f + "AtDouble");
  }
  EXPECT_EQ(expected.size(), 48u);
  // Equality works in both directions: a missing kernel fails, and so does a new one whose name
  // begins with Segment until it is added to the lists above.
  EXPECT_EQ(names, expected);
}

// Blocks for the copy comparison: coefficients of order 1, so that values stay below 100
// over the test positions (-2..2) and the ramps (-1.3 + i·0.0037, up to about 2.5).
const ZLinearSegment kLinear{0.3, -1.7};
const ZQuadraticSegment kQuadratic{1.3, -0.7, 0.4};
// The radicand -0.3·x + 3.16 stays between 2.56 and 3.76 for positions from -2 to 2, so the
// comparison runs on the curve itself; the case below zero has its own test above.
const ZQuadBezierSegment kBezier = BezierBlock(-1.5, 0.2, 0.4, 1.9, 2.0, -0.8);
const ZCubicSegment kCubic{0.7, -1.1, 0.3, 0.9};
const ZQuarticSegment kQuartic{0.5, 0.9, -0.4, 1.2, -0.3, 0.1};
// The split at 0.25 lies inside the test positions and the ramps' range, so both blocks are used
// within one array.
const ZQuarticPairSegment kQuarticPair{{0.5, 0.9, -0.4, 1.2, -0.3, 0.1}, {-0.2, -0.6, 0.3, 0.2, 1.1, -0.5}, 0.25};
// t = (x + 1.5)·0.3 goes from -0.15 at x = -2 to 1.05 at x = 2, so the positions reach past both
// ends of the curve and not only its middle.
const ZPowerSegment kPower{1.5, 0.3, -0.5, 2.0, 2.3, 1 / 2.3};
// The halves meet at the split: the first has t = 1.05 there and is held at -0.5 + 1 = 0.5, the
// second starts at t = 0 with its base of 0.5. Rounding near 0.25 thus causes no jump.
const ZPowerPairSegment kPowerPair{{1.5, 0.6, -0.5, 1.0, 2.3, 1 / 2.3}, {-0.25, 0.6, 0.5, 1.0, 0.4, 2.5}, 0.25};
const ZStairsSegment kStairs{-0.3, 0.5, 0.15, 1 / 0.15, 0.35};
const ZPulseSegment kPulse{-0.3, 0.25, -1.5, 0.1, 10.0};
const ZSawSegment kSaw{0.2, -1.0, 2.5, 3.3};
const ZTriangleSegment kTriangle{0.2, -1.0, 2.5, 3.3};
const ZSineSegment kSine{0.2, 0.5, 1.5, 7.1};
const ZStairsSegment kStairsHuge{0.0, 0.5, 5e-10, 2e9, 0.25}; // truncations beyond the int32 range
// The factor 2e9 passes 2^31 once x is beyond about 1.07 in either direction, so the arrays mix
// indices inside and outside the int32 range.
const ZPulseSegment kPulseHuge{0.0, 0.25, -1.5, 5e-10, 2e9};

constexpr double kStart = -1.3, kStep = 0.0037;

// The power, stairs and sine ramps at the AVX levels: the positions of the level's
// FillRamp (FillRampDouble is the same in every copy), or start everywhere for a step
// below 1e-10, then the map in place.
template <bool kAvx512>
void FilledPositions(float* out, double start, double step, int32_t count) {
  // fabs makes slow falling ramps hold as well. The comparison is strict, so a step of exactly
  // 1e-10 still advances.
  if (std::fabs(step) < 1e-10) {
    for (int32_t i = 0; i < count; ++i) out[i] = float(start);
  } else if (kAvx512) {
    FillRampModelAvx512(out, count, start, step);
  } else {
    FillRampModelAvx2(out, count, start, step);
  }
}
template <bool kAvx512>
void FilledPositionsDouble(double* out, double start, double step, int32_t count) {
  if (std::fabs(step) < 1e-10) {
    for (int32_t i = 0; i < count; ++i) out[i] = start;
  } else {
    FillRampDoubleModel<kAvx512>(out, count, start, step);
  }
}
template <bool kAvx512>
void StairsRampFloatModel(const ZStairsSegment* b, float* out, double start, double step, int32_t count) {
  // Positions go into out first and are then mapped in place. The model must take this detour
  // because stairs react to the last bit of a position lying at an edge.
  FilledPositions<kAvx512>(out, start, step, count);
  zcurve_models::AtFloat<zcurve_models::Stairs, 1, true>(b, out, out, count);
}
template <bool kAvx512>
void StairsRampDoubleModel(const ZStairsSegment* b, double* out, double start, double step, int32_t count) {
  FilledPositionsDouble<kAvx512>(out, start, step, count);
  zcurve_models::AtDouble<zcurve_models::Stairs, 1>(b, out, out, count);
}

template <class Block>
struct RampModels {
  // The models for AVX2 and AVX-512 come first in the braces. The callers in
  // CopiesMatchTheReference leave the remaining members to AddRampCases.
  ZLevelModels<ZSegmentRampFloatFn<Block>> rampFloat;
  ZLevelModels<ZSegmentRampDoubleFn<Block>> rampDouble;
};
template <class Block>
struct AtModels {
  ZLevelModels<ZSegmentAtFloatFn<Block>> atFloat;
  ZLevelModels<ZSegmentAtDoubleFn<Block>> atDouble;
};

// The ramps run in sums whose last bits drift from i·step + start: a few units of the
// float positions (ramps rounded to float), or of the double ones.
const ZKernelTolerance kFloatRampDrift{2e-5, 0}, kDoubleRampDrift{1e-11, 0};

// Adds three cases for a family: float, double, and double with a step of 1e-11, which takes the
// holding path in families that have one. models is a copy, so the members filled in here do not
// reach the caller's object.
template <class Block>
void AddRampCases(std::vector<ZKernelCase>& cases, const std::string& name, const Block& block,
                  ZKernelPointer<ZSegmentRampFloatFn<Block>>& rampFloat, ZSegmentRampFloatFn<Block> rampFloatRef,
                  ZKernelPointer<ZSegmentRampDoubleFn<Block>>& rampDouble, ZSegmentRampDoubleFn<Block> rampDoubleRef,
                  ZSegmentRampFloatFn<Block> rampFloatHalves, ZSegmentRampDoubleFn<Block> rampDoubleHalves,
                  RampModels<Block> models, ZKernelTolerance floatTolerance = kFloatRampDrift,
                  ZKernelTolerance doubleTolerance = kDoubleRampDrift) {
  // The lambdas keep this pointer, and the cases run only later in RunKernelCopyTests, so block
  // must outlive the list. The blocks passed in are constants at namespace scope.
  const Block* b = &block;
  models.rampFloat.avx512Emulated = rampFloatHalves;
  models.rampDouble.avx512Emulated = rampDoubleHalves;
  // Set for every family, whether or not its ramps go through the fill kernels, so callers need
  // not know which ones do.
  models.rampFloat.calleesOnHalves = models.rampDouble.calleesOnHalves = InstallRampsOnHalves;
  cases.push_back(LevelKernelCase(name + " ramp float", rampFloat, rampFloatRef, models.rampFloat,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.F(0), kStart, kStep, n); },
                                  floatTolerance));
  cases.push_back(LevelKernelCase(name + " ramp double", rampDouble, rampDoubleRef, models.rampDouble,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.D(0), kStart, kStep, n); },
                                  doubleTolerance));
  cases.push_back(LevelKernelCase(name + " ramp double, tiny step", rampDouble, rampDoubleRef, models.rampDouble,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.D(1), 0.3, 1e-11, n); },
                                  doubleTolerance));
}

// Adds four cases: each precision once from a separate input array and once in place.
// calleesOnHalves is left as the caller set it, since here only the linear maps call other kernels
// through pointers that need swapping.
template <class Block>
void AddAtCases(std::vector<ZKernelCase>& cases, const std::string& name, const Block& block,
                ZKernelPointer<ZSegmentAtFloatFn<Block>>& atFloat, ZSegmentAtFloatFn<Block> atFloatRef,
                ZKernelPointer<ZSegmentAtDoubleFn<Block>>& atDouble, ZSegmentAtDoubleFn<Block> atDoubleRef,
                ZSegmentAtFloatFn<Block> atFloatHalves, ZSegmentAtDoubleFn<Block> atDoubleHalves,
                AtModels<Block> models, ZKernelTolerance floatTolerance, ZKernelTolerance doubleTolerance,
                ZKernelData data = ZKernelData::Signal) {
  const Block* b = &block;
  models.atFloat.avx512Emulated = atFloatHalves;
  models.atDouble.avx512Emulated = atDoubleHalves;
  cases.push_back(LevelKernelCase(name + " at float", atFloat, atFloatRef, models.atFloat,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.F(0), a.F(1), n); }, floatTolerance,
                                  data));
  // Output and input are the same array, so a kernel that stored a group before loading everything
  // it needs from it would give wrong values here and nowhere else.
  cases.push_back(LevelKernelCase(name + " at float, in place", atFloat, atFloatRef, models.atFloat,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.F(2), a.F(2), n); }, floatTolerance,
                                  data));
  cases.push_back(LevelKernelCase(name + " at double", atDouble, atDoubleRef, models.atDouble,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.D(0), a.D(1), n); }, doubleTolerance,
                                  data));
  cases.push_back(LevelKernelCase(name + " at double, in place", atDouble, atDoubleRef, models.atDouble,
                                  [b](auto f, ZKernelArrays& a, int n) { f(b, a.D(1), a.D(1), n); },
                                  doubleTolerance, data));
}

// Expects a vector named cases in the calling scope. Family is pasted into six kernel names, and
// ##__VA_ARGS__ drops the comma before it when no tolerances are given, so that the defaults of
// AddRampCases apply.
#define ZCURVE_RAMPS(Family, block, models, ...)                                                                   \
  AddRampCases(cases, #Family, block, g_Segment##Family##RampFloat, Segment##Family##RampFloatScalar,             \
               g_Segment##Family##RampDouble, Segment##Family##RampDoubleScalar,                                  \
               Segment##Family##RampFloatAvx512Emulated, Segment##Family##RampDoubleAvx512Emulated, models,       \
               ##__VA_ARGS__)
// Unlike the ramps, both tolerances must be given, as the maps have no default; only the kind of
// test data is optional.
#define ZCURVE_ATS(Family, block, models, ft, dt, ...)                                                             \
  AddAtCases(cases, #Family, block, g_Segment##Family##AtFloat, Segment##Family##AtFloatScalar,                   \
             g_Segment##Family##AtDouble, Segment##Family##AtDoubleScalar, Segment##Family##AtFloatAvx512Emulated, \
             Segment##Family##AtDoubleAvx512Emulated, models, ft, dt, ##__VA_ARGS__)

namespace cm = zcurve_models;

// The level models of a family whose lanes and single elements compute alike: ramps by
// the level's rule, maps element by element.
template <class F, bool kSingle, int kDoubleA2, int kDoubleA512, bool kSquare = false>
RampModels<typename F::Block> PlainRamps() {
  // In each pair false stands for AVX2 and true for AVX-512. kSingle chooses between float and
  // double arithmetic in the float forms, and kDoubleA2 and kDoubleA512 go to the double model of
  // their own level only.
  return {{cm::RampFloat<F, false, kSingle, kSquare>, cm::RampFloat<F, true, kSingle, kSquare>},
          {cm::RampDouble<F, false, kDoubleA2, kDoubleA512, kSquare>,
           cm::RampDouble<F, true, kDoubleA2, kDoubleA512, kSquare>}};
}
template <class F, bool kSingle>
AtModels<typename F::Block> PlainAts() {
  // Both levels share one model with a lane count of 1: if lanes and single elements compute
  // alike, the width of a group cannot change a value.
  return {{cm::AtFloat<F, 1, kSingle>, cm::AtFloat<F, 1, kSingle>}, {cm::AtDouble<F, 1>, cm::AtDouble<F, 1>}};
}

TEST(ZCurveSegmentKernels, CopiesMatchTheReference) {
  // The tolerance in double is 100·2^-48, about 3.6e-13, sized for values that stay below 100.
  const ZKernelTolerance f100 = Fused(100), d100 = FusedDouble(100);
  std::vector<ZKernelCase> cases;
  const RampModels<ZLinearSegment> linearRamps{{cm::LinearRampFloat<false>, cm::LinearRampFloat<true>},
                                               {cm::LinearRampDouble<false>, cm::LinearRampDouble<true>}};
  ZCURVE_RAMPS(Linear, kLinear, linearRamps);
  // The linear maps' AVX member (no AVX-512 code of its own) reaches the affine maps
  // through their pointers: on halves it calls their bodies on halves.
  AtModels<ZLinearSegment> linearAts{{}, {cm::LinearAtDouble, cm::LinearAtDouble}};
  // The float models are left empty at this point;
  // SinglePrecisionLinearPowerAndSineEqualTheirLevelModels supplies one for the linear map.
  linearAts.atFloat.calleesOnHalves = linearAts.atDouble.calleesOnHalves = InstallAffineMapsOnHalves;
  // Called without the macro because the linear maps' bodies end in Forward, while ZCURVE_ATS
  // pastes names ending in Avx512Emulated.
  AddAtCases(cases, "Linear", kLinear, g_SegmentLinearAtFloat, SegmentLinearAtFloatScalar, g_SegmentLinearAtDouble,
             SegmentLinearAtDoubleScalar, SegmentLinearAtFloatForward, SegmentLinearAtDoubleForward, linearAts,
             Fused(10), FusedDouble(10));
  // The extra parentheses keep the commas between the template arguments from splitting the macro
  // argument.
  ZCURVE_RAMPS(Quadratic, kQuadratic, (PlainRamps<cm::Quadratic, true, 16, 32>()));
  ZCURVE_ATS(Quadratic, kQuadratic, (PlainAts<cm::Quadratic, true>()), f100, d100);
  ZCURVE_RAMPS(QuadBezier, kBezier, (PlainRamps<cm::Bezier, false, 4, 8>()));
  ZCURVE_ATS(QuadBezier, kBezier, (PlainAts<cm::Bezier, false>()), f100, d100);
  ZCURVE_RAMPS(Cubic, kCubic, (PlainRamps<cm::Cubic, false, 8, 16>()));
  ZCURVE_ATS(Cubic, kCubic, (PlainAts<cm::Cubic, false>()), f100, d100);
  // The quartic does not use the Plain helpers: its models are given the lane counts of each
  // level, 8 and 16 floats or 4 and 8 doubles, which decide where the lanes end and the single
  // elements begin.
  const RampModels<ZQuarticSegment> quarticRamps{{cm::QuarticRampFloat<false>, cm::QuarticRampFloat<true>},
                                                 {cm::QuarticRampDouble<false>, cm::QuarticRampDouble<true>}};
  ZCURVE_RAMPS(Quartic, kQuartic, quarticRamps);
  ZCURVE_ATS(Quartic, kQuartic,
             (AtModels<ZQuarticSegment>{{cm::AtFloat<cm::Quartic, 8, false>, cm::AtFloat<cm::Quartic, 16, false>},
                                        {cm::AtDouble<cm::Quartic, 4>, cm::AtDouble<cm::Quartic, 8>}}),
             f100, d100);
  ZCURVE_ATS(QuarticPair, kQuarticPair,
             (AtModels<ZQuarticPairSegment>{
                 {cm::AtFloat<cm::QuarticPair, 8, false>, cm::AtFloat<cm::QuarticPair, 16, false>},
                 {cm::AtDouble<cm::QuarticPair, 4>, cm::AtDouble<cm::QuarticPair, 8>}}),
             f100, d100);
  ZCURVE_ATS(PowerPair, kPowerPair, AtModels<ZPowerPairSegment>{}, Fused(10), FusedDouble(10));
  // Stairs and pulse ramps: a position that drifts across a step changes the value, so
  // their models are held to their rules only.
  auto discrete = [](auto models) {
    // With kStairs, for instance, a drift across an edge changes the value by 0.35, far beyond the
    // ramp tolerance of 2e-5, although the kernel follows its rule exactly.
    models.rampFloat.nearReference = models.rampDouble.nearReference = false;
    return models;
  };
  const RampModels<ZStairsSegment> stairsRamps{{StairsRampFloatModel<false>, StairsRampFloatModel<true>},
                                               {StairsRampDoubleModel<false>, StairsRampDoubleModel<true>}};
  ZCURVE_RAMPS(Stairs, kStairs, discrete(stairsRamps));
  // Wide positions reach values of 10^7, where fusing the last step moves a unit.
  ZCURVE_ATS(Stairs, kStairs, (PlainAts<cm::Stairs, true>()), Fused(1e8), FusedDouble(1e8), ZKernelData::Wide);
  ZCURVE_ATS(Stairs, kStairsHuge, (PlainAts<cm::Stairs, true>()), Fused(10), FusedDouble(10));
  ZCURVE_RAMPS(Pulse, kPulse, discrete(PlainRamps<cm::Pulse, true, 4, 32, true>()));
  // The pulse writes one of its two values without calculating with it, so the copies have no
  // rounding to differ in and the tolerances stay empty.
  ZCURVE_ATS(Pulse, kPulse, (PlainAts<cm::Pulse, true>()), {}, {}, ZKernelData::Wide);
  ZCURVE_ATS(Pulse, kPulseHuge, (PlainAts<cm::Pulse, true>()), {}, {});
  ZCURVE_RAMPS(Saw, kSaw, (PlainRamps<cm::Saw, true, 4, 8>()));
  ZCURVE_ATS(Saw, kSaw, (PlainAts<cm::Saw, true>()), Fused(10), FusedDouble(10), ZKernelData::Wide);
  ZCURVE_RAMPS(Triangle, kTriangle, (PlainRamps<cm::Triangle, true, 4, 8>()));
  ZCURVE_ATS(Triangle, kTriangle, (PlainAts<cm::Triangle, true>()), Fused(10), FusedDouble(10), ZKernelData::Wide);
  RunKernelCopyTests(cases);
}

// The AVX levels' single-precision power and sine forms: the first count - count mod 4
// elements through the lane functions, the rest through the library in double; ramps
// write float(i step + start) first (a held step: the library's value at float(start)).
template <bool kAvx512>
float PowerLaneModel(const ZPowerSegment* s, float x, bool lane) {
  // The coefficients are narrowed to float one by one before use. Working in double and narrowing
  // the result would give different last bits.
  const float t = (x + float(s->offset)) * float(s->scale);
  auto power = [lane](float b, float e) { return lane ? LanePowModel(b, e, kAvx512) : float(std::pow(double(b), double(e))); };
  float g = 1.0f - power(t, float(s->p));
  // Also turns NaN into 0, since a comparison with NaN is false. A negative t, whose power is NaN
  // in the library, therefore ends at base + range. std::max(g, 0.0f) would let the NaN through.
  g = g > 0.0f ? g : 0.0f;
  return std::fma(1.0f - power(g, float(s->q)), float(s->range), float(s->base));
}
float SineLaneModel(const ZSineSegment* s, float x, bool lane) {
  // The difference x - x0 is rounded first, and only the multiplication and the shift by -π/2 are
  // fused. This order decides the last bits and must stay the same as in the kernels.
  const float angle = std::fma(x - float(s->x0), float(s->angularRate), -1.5707964f);
  const float sine = lane ? LaneSinModel(angle) : float(std::sin(double(angle)));
  return std::fma(sine, float(s->amplitude), float(s->centre));
}
template <class Block, float (*Model)(const Block*, float, bool)>
void AtLaneModel(const Block* b, float* out, const float* x, int32_t count) {
  // count & ~3 rounds down to a multiple of four: of 11 elements, 0-7 use the lane function and
  // 8-10 the library.
  for (int32_t i = 0; i < count; ++i) out[i] = Model(b, x[i], i < (count & ~3));
}
template <class Block, float (*Model)(const Block*, float, bool), bool kAvx512>
void RampLaneModel(const Block* b, float* out, double start, double step, int32_t count) {
  // The filled positions are already floats, so the map sees rounded positions. Each element is
  // read before it is overwritten, which makes working in place sound.
  FilledPositions<kAvx512>(out, start, step, count);
  AtLaneModel<Block, Model>(b, out, out, count);
}

TEST(ZCurveSegmentKernels, SinglePrecisionLinearPowerAndSineEqualTheirLevelModels) {
  using PowerAt = ZSegmentAtFloatFn<ZPowerSegment>;
  using PowerRamp = ZSegmentRampFloatFn<ZPowerSegment>;
  using SineAt = ZSegmentAtFloatFn<ZSineSegment>;
  using SineRamp = ZSegmentRampFloatFn<ZSineSegment>;
  const ZLevelModels<PowerAt> powerAt{AtLaneModel<ZPowerSegment, PowerLaneModel<false>>,
                                      AtLaneModel<ZPowerSegment, PowerLaneModel<true>>,
                                      SegmentPowerAtFloatAvx512Emulated};
  // The final two values are nearReference and the swap of the fill kernels. Only the ramps need
  // the swap; the At forms above and below call no fill kernel.
  const ZLevelModels<PowerRamp> powerRamp{RampLaneModel<ZPowerSegment, PowerLaneModel<false>, false>,
                                          RampLaneModel<ZPowerSegment, PowerLaneModel<true>, true>,
                                          SegmentPowerRampFloatAvx512Emulated, true, InstallRampsOnHalves};
  const ZLevelModels<SineAt> sineAt{AtLaneModel<ZSineSegment, SineLaneModel>,
                                    AtLaneModel<ZSineSegment, SineLaneModel>, SegmentSineAtFloatAvx512Emulated};
  const ZLevelModels<SineRamp> sineRamp{RampLaneModel<ZSineSegment, SineLaneModel, false>,
                                        RampLaneModel<ZSineSegment, SineLaneModel, true>,
                                        SegmentSineRampFloatAvx512Emulated, true, InstallRampsOnHalves};
  const ZPowerSegment* power = &kPower;
  const ZSineSegment* sine = &kSine;
  // The linear map at both AVX levels: scale and offset narrowed to float, one fused step.
  using LinearAt = ZSegmentAtFloatFn<ZLinearSegment>;
  // Has no captures and so converts to the plain function pointer that ZLevelModels holds. One
  // model serves both levels, because a single fused step per element does not depend on the lane
  // width.
  auto linearModel = [](const ZLinearSegment* b, float* out, const float* x, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = std::fma(x[i], float(b->slope), float(b->intercept));
  };
  const ZLevelModels<LinearAt> linearAt{linearModel, linearModel, SegmentLinearAtFloatForward, true,
                                        InstallAffineMapsOnHalves};
  const ZLinearSegment* linear = &kLinear;
  // These cases run the pointers against models that follow the lane functions bit by bit. The
  // held power ramp uses a step of 1e-11, so all its positions are float(0.7) and only lanes and
  // last elements can differ.
  RunKernelCopyTests({
      LevelKernelCase("Linear at float", g_SegmentLinearAtFloat, SegmentLinearAtFloatScalar, linearAt,
                      [linear](auto f, ZKernelArrays& a, int n) { f(linear, a.F(0), a.F(1), n); }, Fused(10)),
      LevelKernelCase("Power at float", g_SegmentPowerAtFloat, SegmentPowerAtFloatScalar, powerAt,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.F(0), a.F(1), n); }, Fused(10)),
      LevelKernelCase("Power at float, in place", g_SegmentPowerAtFloat, SegmentPowerAtFloatScalar, powerAt,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.F(2), a.F(2), n); }, Fused(10)),
      LevelKernelCase("Power ramp float", g_SegmentPowerRampFloat, SegmentPowerRampFloatScalar, powerRamp,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.F(0), kStart, kStep, n); }, Fused(10)),
      LevelKernelCase("Power ramp float, held", g_SegmentPowerRampFloat, SegmentPowerRampFloatScalar, powerRamp,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.F(0), 0.7, 1e-11, n); }, Fused(10)),
      LevelKernelCase("Sine at float", g_SegmentSineAtFloat, SegmentSineAtFloatScalar, sineAt,
                      [sine](auto f, ZKernelArrays& a, int n) { f(sine, a.F(0), a.F(1), n); }, Fused(10)),
      LevelKernelCase("Sine ramp float", g_SegmentSineRampFloat, SegmentSineRampFloatScalar, sineRamp,
                      [sine](auto f, ZKernelArrays& a, int n) { f(sine, a.F(0), kStart, kStep, n); }, Fused(10)),
  });
}

// The double power and sine forms at the AVX levels: lanes of four (AVX2) or of eight,
// four and two (AVX-512) through the double lane functions, the rest through the library.
template <bool kAvx512>
double PowerDoubleLaneModel(const ZPowerSegment* s, double x, bool lane) {
  const double t = (x + s->offset) * s->scale;
  // The lanes form a power as exp(e·log(b)) while the library's pow rounds just once at the end.
  // The two differ in their last bits, so the model must know for each element which of them
  // applies.
  auto power = [lane](double b, double e) {
    return lane ? LaneExpDoubleModel(e * LaneLogDoubleModel(b)) : std::pow(b, e);
  };
  double g = 1.0 - power(t, s->p);
  // Same rule as in the float model: a negative value and NaN both become 0, which puts the result
  // at base + range.
  g = g > 0.0 ? g : 0.0;
  return std::fma(1.0 - power(g, s->q), s->range, s->base);
}
template <bool kAvx512>
double SineDoubleLaneModel(const ZSineSegment* s, double x, bool lane) {
  const double angle = std::fma(x - s->x0, s->angularRate, -1.5707963267948966);
  return std::fma(lane ? LaneSinDoubleModel(angle) : std::sin(angle), s->amplitude, s->centre);
}
template <class Block, double (*Model)(const Block*, double, bool), bool kAvx512>
void AtDoubleLaneModel(const Block* b, double* out, const double* x, int32_t count) {
  // At AVX-512 groups of two still run in lanes, so at most one element is left for the library;
  // AVX2 leaves up to three. For 7 elements the lanes cover 6 at AVX-512 and 4 at AVX2.
  const int32_t lanes = kAvx512 ? count & ~1 : count & ~3;
  for (int32_t i = 0; i < count; ++i) out[i] = Model(b, x[i], i < lanes);
}
template <class Block, double (*Model)(const Block*, double, bool), bool kAvx512>
void RampDoubleLaneModel(const Block* b, double* out, double start, double step, int32_t count) {
  // The positions stay in double here and use the same limit of 1e-10 for holding as the float
  // ramps.
  FilledPositionsDouble<kAvx512>(out, start, step, count);
  AtDoubleLaneModel<Block, Model, kAvx512>(b, out, out, count);
}

TEST(ZCurveSegmentKernels, DoublePowerAndSineEqualTheirLevelModels) {
  using PowerAt = ZSegmentAtDoubleFn<ZPowerSegment>;
  using PowerRamp = ZSegmentRampDoubleFn<ZPowerSegment>;
  using SineAt = ZSegmentAtDoubleFn<ZSineSegment>;
  using SineRamp = ZSegmentRampDoubleFn<ZSineSegment>;
  const ZLevelModels<PowerAt> powerAt{AtDoubleLaneModel<ZPowerSegment, PowerDoubleLaneModel<false>, false>,
                                      AtDoubleLaneModel<ZPowerSegment, PowerDoubleLaneModel<true>, true>,
                                      SegmentPowerAtDoubleAvx512Emulated};
  const ZLevelModels<PowerRamp> powerRamp{RampDoubleLaneModel<ZPowerSegment, PowerDoubleLaneModel<false>, false>,
                                          RampDoubleLaneModel<ZPowerSegment, PowerDoubleLaneModel<true>, true>,
                                          SegmentPowerRampDoubleAvx512Emulated, true, InstallRampsOnHalves};
  const ZLevelModels<SineAt> sineAt{AtDoubleLaneModel<ZSineSegment, SineDoubleLaneModel<false>, false>,
                                    AtDoubleLaneModel<ZSineSegment, SineDoubleLaneModel<true>, true>,
                                    SegmentSineAtDoubleAvx512Emulated};
  const ZLevelModels<SineRamp> sineRamp{RampDoubleLaneModel<ZSineSegment, SineDoubleLaneModel<false>, false>,
                                        RampDoubleLaneModel<ZSineSegment, SineDoubleLaneModel<true>, true>,
                                        SegmentSineRampDoubleAvx512Emulated, true, InstallRampsOnHalves};
  const ZPowerSegment* power = &kPower;
  const ZSineSegment* sine = &kSine;
  // The maps may differ from the reference by 10·2^-48, about 3.6e-14. The ramps get 1e-11 because
  // their error comes from summed positions and not from the curve.
  RunKernelCopyTests({
      LevelKernelCase("Power at double", g_SegmentPowerAtDouble, SegmentPowerAtDoubleScalar, powerAt,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.D(0), a.D(1), n); }, FusedDouble(10)),
      // The ramps' positions are running sums at the AVX levels (as the other ramps').
      LevelKernelCase("Power ramp double", g_SegmentPowerRampDouble, SegmentPowerRampDoubleScalar, powerRamp,
                      [power](auto f, ZKernelArrays& a, int n) { f(power, a.D(0), kStart, kStep, n); },
                      kDoubleRampDrift),
      LevelKernelCase("Sine at double, in place", g_SegmentSineAtDouble, SegmentSineAtDoubleScalar, sineAt,
                      [sine](auto f, ZKernelArrays& a, int n) { f(sine, a.D(1), a.D(1), n); }, FusedDouble(10)),
      LevelKernelCase("Sine ramp double", g_SegmentSineRampDouble, SegmentSineRampDoubleScalar, sineRamp,
                      [sine](auto f, ZKernelArrays& a, int n) { f(sine, a.D(0), kStart, kStep, n); },
                      kDoubleRampDrift),
  });
}

// No kernel allocates, also not the ones that call pow or sin lane by lane, and the
// first call through a pointer (the resolver) allocates nothing either.
TEST(ZCurveSegmentKernels, KernelsNeverAllocate) {
  // 1031 leaves 3 over groups of four and 7 over groups of 8, 16 or 32, so the code for the last
  // elements runs too.
  constexpr int n = 1031;
  const std::vector<float> fp = KernelTestSignal(n, 9);
  const std::vector<double> dp(fp.begin(), fp.end());
  std::vector<float> f(n);
  std::vector<double> d(n);
// The macros omit the last semicolon, so each use below reads as a statement. They rely on the
// local names f, d, fp, dp and n and are undefined right after the lambda.
#define ZCURVE_CALL_RAMPS(Family, block)                                                                           \
  Segment##Family##RampFloat(&block, f.data(), kStart, kStep, n);                                                  \
  Segment##Family##RampDouble(&block, d.data(), kStart, kStep, n)
#define ZCURVE_CALL_ATS(Family, block)                                                                             \
  Segment##Family##AtFloat(&block, f.data(), fp.data(), n);                                                        \
  Segment##Family##AtDouble(&block, d.data(), dp.data(), n)
  // Must name every kernel: one left out would not be checked for allocation. The 11 ramp lines
  // and 13 At lines come to 48 kernels.
  auto all = [&] {
    ZCURVE_CALL_RAMPS(Linear, kLinear);
    ZCURVE_CALL_ATS(Linear, kLinear);
    ZCURVE_CALL_RAMPS(Quadratic, kQuadratic);
    ZCURVE_CALL_ATS(Quadratic, kQuadratic);
    ZCURVE_CALL_RAMPS(QuadBezier, kBezier);
    ZCURVE_CALL_ATS(QuadBezier, kBezier);
    ZCURVE_CALL_RAMPS(Cubic, kCubic);
    ZCURVE_CALL_ATS(Cubic, kCubic);
    ZCURVE_CALL_RAMPS(Quartic, kQuartic);
    ZCURVE_CALL_ATS(Quartic, kQuartic);
    ZCURVE_CALL_ATS(QuarticPair, kQuarticPair);
    ZCURVE_CALL_RAMPS(Power, kPower);
    ZCURVE_CALL_ATS(Power, kPower);
    ZCURVE_CALL_ATS(PowerPair, kPowerPair);
    ZCURVE_CALL_RAMPS(Stairs, kStairs);
    ZCURVE_CALL_ATS(Stairs, kStairs);
    ZCURVE_CALL_RAMPS(Pulse, kPulse);
    ZCURVE_CALL_ATS(Pulse, kPulse);
    ZCURVE_CALL_RAMPS(Saw, kSaw);
    ZCURVE_CALL_ATS(Saw, kSaw);
    ZCURVE_CALL_RAMPS(Triangle, kTriangle);
    ZCURVE_CALL_ATS(Triangle, kTriangle);
    ZCURVE_CALL_RAMPS(Sine, kSine);
    ZCURVE_CALL_ATS(Sine, kSine);
  };
#undef ZCURVE_CALL_ATS
#undef ZCURVE_CALL_RAMPS
  AtEveryLevel([&] {
    // Created after the buffers and after the level's trace message, both of which may allocate,
    // so that only the kernel calls fall within its lifetime.
    ZAllocationCounter counter;
    // Called twice, so that calls through a pointer that is already resolved are counted as well
    // as the first ones.
    all();
    all();
    EXPECT_EQ(counter.Count(), 0);
  });
}

} // namespace
