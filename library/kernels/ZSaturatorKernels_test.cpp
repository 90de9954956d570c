/*
 * Pins down the kernels the SSE2 selector returns, from table lookup to exact output bits. Fields
 * builds one set of saturator fields and Shaped pushes a single sample through a kernel with a new
 * state, so curve checks compare single results. The block test ties whole blocks to the
 * per-sample functions bit for bit, which lets those single results speak for longer runs. The
 * antiderivative tests manage their own state, because each output there depends on the sample
 * before it.
 */
#include "library/kernels/ZSaturatorKernels.h"

#include "library/dsp/ZSaturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fields as a set-up with threshold T would leave them (curve constants of the sine).
ZSaturator Fields(float threshold = 0.0f) {
  ZSaturator s;
  // The threshold must stay below 1. With 0.4 the drive is 1.667 and InputScale 2.618, so the
  // excess at full scale, 0.6, still reaches the argument 1.571 that threshold 0 reaches at x = 1.
  const float drive = 1.0f / (1.0f - threshold);
  s.Threshold = threshold;
  s.InputScale = 1.5707964f * drive;
  s.CurveScale = 0.63661975f * (1.0f - threshold);
  s.FoldDrive = drive;
  s.OutputGain = 1.25f;
  // The sine itself would give about 0.796 at full scale (0.637 x 1.25), so a result of 0.875 can
  // only come from the clip level.
  s.ClipLevel = 0.875f;
  s.Amount = 1.0f;
  s.EvenHarmonics = 0.0f;
  return s;
}

// A count of one takes the one-at-a-time tail, and the new state keeps calls independent of each
// other.
float Shaped(SaturatorKernel k, const ZSaturator& s, float x) {
  ZSaturatorState state;
  float y = 0.0f;
  k(&s, &state, &x, &y, 1);
  return y;
}

// Any two NaNs match whatever their bits; otherwise the bytes decide, so 0 and -0 differ here
// although == would call them equal.
bool Same(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ZSaturatorKernelsTest, Sse2TableSelectsByFamilyAndVariant) {
  EXPECT_EQ(SaturatorSelectSse2(false, false, false, 9), nullptr);
  EXPECT_EQ(SaturatorSelectSse2(true, true, true, 12), nullptr);
  EXPECT_EQ(SelectSaturatorSampleFunction(false, false, false, 9), nullptr);
  EXPECT_EQ(SaturatorSelectSse2(false, false, false, 4), &SaturateTanh);
  EXPECT_EQ(SaturatorSelectSse2(false, true, false, 0), &SaturateSineKnee);
  // Types 7 and 8 have no curves of their own: they share the families of types 1 and 6.
  EXPECT_EQ(SaturatorSelectSse2(false, false, true, 7), &SaturatePolyFold);
  EXPECT_EQ(SaturatorSelectSse2(false, true, true, 8), &SaturateAtanKneeFold);
  EXPECT_EQ(SaturatorSelectSse2(false, false, false, 5), &SaturateRationalCubic);
  for (const bool knee : {false, true}) {
    for (const bool fold : {false, true}) {
      // Antialiasing overrides knee and fold: all four flag pairs lead to the family's one
      // antiderivative kernel.
      EXPECT_EQ(SaturatorSelectSse2(true, knee, fold, 3), &SaturateRationalAntiderivative);
      EXPECT_EQ(SaturatorSelectSse2(true, knee, fold, 2), &SaturateParabolaAntiderivative);
    }
  }
}

TEST(ZSaturatorKernelsTest, FoldReflectsMagnitudesBackIntoFullScale) {
  const ZSaturator s = Fields();
  // fold(1.5) = 0.5, fold(2.5) = 0.5, fold(3.2) = 0.8, the sign kept.
  EXPECT_EQ(Shaped(SaturateSineFold, s, 1.5f), Shaped(SaturateSineFold, s, 0.5f));
  EXPECT_EQ(Shaped(SaturateSineFold, s, -2.5f), Shaped(SaturateSineFold, s, -0.5f));
  // Only near equality here: 3.2 and 0.8 are not exact in float and round differently, while the
  // halves above fold exactly.
  EXPECT_NEAR(Shaped(SaturateSineFold, s, 3.2f), Shaped(SaturateSineFold, s, 0.8f), 1e-6);
  EXPECT_EQ(Shaped(SaturateSineFold, s, 2.0f), 0.0f);
  // Up to 1 the fold variant is the plain curve.
  EXPECT_EQ(Shaped(SaturateSineFold, s, 0.75f), Shaped(SaturateSine, s, 0.75f));
}

TEST(ZSaturatorKernelsTest, PlainVariantHoldsTheClipLevelFromFullScale) {
  const ZSaturator s = Fields();
  for (const SaturatorKernel k : {SaturateSine, SaturatePoly, SaturateParabola, SaturateRational, SaturateTanh,
                                  SaturateRationalCubic, SaturateAtan}) {
    // 1.0 is in the list because the clip test includes full scale. These inputs and 0.875 are
    // exact in binary, so x + (0.875 - x) loses nothing and equality holds.
    for (const float x : {1.0f, 1.5f, 3.0f}) {
      EXPECT_EQ(Shaped(k, s, x), 0.875f) << x;
      EXPECT_EQ(Shaped(k, s, -x), -0.875f) << x;
    }
  }
}

TEST(ZSaturatorKernelsTest, MixZeroPassesAndTheKneeIsLinear) {
  ZSaturator s = Fields(0.4f);
  s.Amount = 0.0f;
  s.EvenHarmonics = 0.7f;
  std::vector<float> x = {0.1f, -0.3f, 0.5f, -0.9f, 1.7f, 0.0f, -2.5f};
  std::vector<float> y(x.size());
  // Mix 0 must return the input exactly even with an even weight set. Seven samples cover one
  // four-wide step and three tail samples, and the null state shows that this kernel needs none.
  SaturateTanhKneeFold(&s, nullptr, x.data(), y.data(), int32_t(x.size()));
  EXPECT_EQ(y, x);

  s.Amount = 1.0f;
  s.EvenHarmonics = 0.0f;
  for (const float v : {0.0f, 0.1f, -0.25f, 0.39f}) {
    EXPECT_EQ(Shaped(SaturateTanhKnee, s, v), v * 1.25f) << v;
    EXPECT_EQ(Shaped(SaturateAtanKneeFold, s, v), v * 1.25f) << v;
  }
  // At the knee the curve starts from threshold x outputGain.
  EXPECT_FLOAT_EQ(Shaped(SaturateSineKnee, s, 0.4f), 0.4f * 1.25f);
  // Below full scale knee and fold equals the knee variant; beyond it the folded excess.
  EXPECT_EQ(Shaped(SaturateSineKneeFold, s, 0.8f), Shaped(SaturateSineKnee, s, 0.8f));
  const float excess = 1.2f - 0.4f;
  float folded = excess * s.FoldDrive;  // 1.333: folds to 0.667
  // The odd whole part reflects 1.333 to 0.667, and 0.6, the span above the knee, scales it back
  // to an excess of 0.4.
  folded = (1.0f - (folded - 1.0f)) * 0.6f;
  // The argument is 2.618 x 0.4 = 1.047 with sine 0.866, so the result is (0.382 x 0.866 + 0.4) x
  // 1.25, about 0.9135.
  EXPECT_NEAR(Shaped(SaturateSineKneeFold, s, 1.2f), (0.63661975f * 0.6f * std::sin(s.InputScale * folded) + 0.4f) * 1.25f,
              1e-5);
}

TEST(ZSaturatorKernelsTest, EvenTermNeedsAWeightAbove1e8) {
  ZSaturator s = Fields();
  const float x = 0.9f;
  const float y = Shaped(SaturateSine, s, x);
  // The even term squares the smaller of |y| and |y - x|. Here y is about 0.786, so the distance
  // 0.114 is taken.
  const float d = std::min(std::fabs(y - x), std::fabs(y));
  s.EvenHarmonics = 1e-8f;
  // float(1e-8) lies above 1e-8 in double: the smallest weight that counts is the next one.
  const float exact = double(s.EvenHarmonics) > 1e-8 ? std::nextafter(1e-8f, 0.0f) : 1e-8f;
  // Whichever way 1e-8 rounds to float, exact is no greater than 1e-8 in double, so the kernel
  // must behave as with weight 0.
  s.EvenHarmonics = exact;
  EXPECT_EQ(Shaped(SaturateSine, s, x), y);
  s.EvenHarmonics = 2e-8f;
  s.Amount = 1.0f;
  EXPECT_EQ(Shaped(SaturateSine, s, x), x + (y - x + 2e-8f * (d * d)));
  // The four-wide path makes the same choice.
  std::vector<float> in(8, x), out(8);
  s.EvenHarmonics = exact;
  SaturateSine(&s, nullptr, in.data(), out.data(), 8);
  EXPECT_EQ(out[0], y);
}

// The four-wide path, the one-at-a-time tail and the per-sample function agree bit for
// bit on every kernel, for ordinary and special inputs, in place or not.
TEST(ZSaturatorKernelsTest, BlocksEqualThePerSampleFunctions) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The specials include a subnormal, a value beyond the int32 range and an odd integer too large
  // for a float fraction. Their positions matter: count 7 leaves NaN and both infinities to the
  // tail, count 13 puts them in a four-wide step.
  std::vector<float> x = {0.0f, -0.0f, 1.0f, -1.0f, nan, inf, -inf, 1e-40f, 3e9f, -8388609.0f, 0.4f, 0.39999998f};
  // Magnitudes grow to about 5, enough to pass the knee, the clip and several folds. The total of
  // 257 samples leaves one for the tail.
  for (int i = 0; i < 245; ++i) x.push_back(std::sin(0.37f * float(i)) * (0.2f + 0.02f * float(i)));
  const bool flags[2] = {false, true};
  for (unsigned type = 0; type <= 8; ++type) {
    for (const bool antialias : flags) {
      for (const bool knee : flags) {
        for (const bool fold : flags) {
          for (const float even : {0.0f, 0.6f}) {
            ZSaturator s = Fields(knee ? 0.35f : 0.0f);
            s.Amount = 0.8f;
            s.EvenHarmonics = even;
            const SaturatorKernel k = SaturatorSelectSse2(antialias, knee, fold, type);
            const SaturatorSampleFunction f = SelectSaturatorSampleFunction(antialias, knee, fold, type);
            for (const int n : {0, 1, 3, 4, 7, 13, int(x.size())}) {
              ZSaturatorState a, b;
              std::vector<float> y(x.begin(), x.begin() + n), want(static_cast<size_t>(n));
              // Runs in place; the expected values are computed from x, which stays untouched.
              k(&s, &a, y.data(), y.data(), n);
              // Must go in sample order, since b carries the history the antiderivative functions
              // use.
              for (int i = 0; i < n; ++i) want[size_t(i)] = f(&s, &b, x[size_t(i)]);
              for (int i = 0; i < n; ++i) {
                ASSERT_TRUE(Same(y[size_t(i)], want[size_t(i)]))
                    << "type " << type << " antialias " << antialias << " knee " << knee << " fold " << fold
                    << " even " << even << " count " << n << " at " << i << ": " << y[size_t(i)] << " vs "
                    << want[size_t(i)];
              }
              // Infinite inputs can leave NaN in the ratio, and NaN never equals itself, so two
              // NaNs count as agreement.
              EXPECT_EQ(a.LastRatio == b.LastRatio || (std::isnan(a.LastRatio) && std::isnan(b.LastRatio)), true);
            }
          }
        }
      }
    }
  }
}

TEST(ZSaturatorKernelsTest, TanhCurveIsDoublePrecise) {
  for (double w = -30.0; w <= 30.0; w += 0.00731) {
    // The tolerance is relative; the tiny absolute part keeps it above zero should w land on 0.
    const double want = std::tanh(w);
    EXPECT_NEAR(SaturatorTanh(w), want, 2e-15 * std::fabs(want) + 1e-300) << w;
  }
  // exp(2 w) is still finite at 354 but exp(w) overflows at 800, where the result must still be 1.
  for (const double w : {1e-300, -1e-20, 0.0499999, 0.05, 0.0500001, 1e-3, 354.0, 800.0, 1e300}) {
    EXPECT_NEAR(SaturatorTanh(w), std::tanh(w), 2e-15 * std::fabs(std::tanh(w))) << w;
    EXPECT_EQ(float(SaturatorTanh(w)), float(std::tanh(w))) << w;
  }
  EXPECT_TRUE(std::signbit(SaturatorTanh(-0.0)));
  EXPECT_TRUE(std::isnan(SaturatorTanh(std::nan(""))));
  EXPECT_EQ(SaturatorTanh(-std::numeric_limits<double>::infinity()), -1.0);
}

// ---- Antiderivative kernels

struct Antiderivative {
  SaturatorKernel kernel;
  // Scale from sample to argument: the integral is taken at d = k x.
  double k;
  double (*integral)(double d);
};

// These four are even and zero at 0, so F(d) / d takes its sign from d. They match the kernels
// only up to |x| = 1, beyond which the integral continues as a straight line.
double SineIntegral(double d) { return 1.0 - std::cos(d); }
double TanhIntegral(double d) { return std::log(std::cosh(std::fabs(d))); }
double AtanIntegral(double d) { return std::fabs(d) * std::atan(std::fabs(d)) - 0.5 * std::log(d * d + 1.0); }
double RationalIntegral(double d) { return 0.5 * std::log(d * d + 1.0); }

const Antiderivative kFamilies[] = {
    {SaturateSineAntiderivative, 1.5707963267948966, SineIntegral},
    {SaturateTanhAntiderivative, 3.141592653589793, TanhIntegral},
    {SaturateAtanAntiderivative, 6.283185307179586, AtanIntegral},
    {SaturateRationalAntiderivative, 1.0, RationalIntegral},
};

TEST(ZSaturatorKernelsTest, AntiderivativeOfAConstantRepeatsItsFirstQuotient) {
  ZSaturator s = Fields();
  s.OutputGain = 1.0f;
  for (const Antiderivative& f : kFamilies) {
    for (const float c : {0.3f, -0.7f}) {
      ZSaturatorState state;
      std::vector<float> x(6, c), y(6);
      f.kernel(&s, &state, x.data(), y.data(), 6);
      const double d = f.k * double(c);
      // A new state stands at argument 0 with integral 0, so the first quotient is F(d) / d: for
      // the sine at 0.3, 0.109 / 0.471 = 0.231. Later samples have no difference to divide by and
      // must keep it.
      const float first = float(f.integral(d) / d);
      for (const float v : y) EXPECT_EQ(v, first) << c;
      EXPECT_EQ(state.LastScaledInput, d);
      EXPECT_DOUBLE_EQ(state.LastRatio, f.integral(d) / d);
    }
    ZSaturatorState state;
    // Silence never moves the argument, so the initial ratio of 0 is kept; the 9.0 fill proves
    // that the outputs are written.
    std::vector<float> zero(5, 0.0f), y(5, 9.0f);
    f.kernel(&s, &state, zero.data(), y.data(), 5);
    for (const float v : y) EXPECT_EQ(v, 0.0f);
  }
}

TEST(ZSaturatorKernelsTest, AntiderivativeStaysContinuousAcrossFullScale) {
  ZSaturator s = Fields();
  s.OutputGain = 1.0f;
  for (const SaturatorKernel k : {SaturateSineAntiderivative, SaturatePolyAntiderivative,
                                  SaturateParabolaAntiderivative, SaturateRationalAntiderivative,
                                  SaturateTanhAntiderivative, SaturateRationalCubicAntiderivative,
                                  SaturateAtanAntiderivative}) {
    // A slow ramp through 1: successive quotients differ by little on either side.
    std::vector<float> x, y;
    // The ramp runs from 0.98 to 1.0198. Its small step magnifies any gap between curve and
    // straight line: with scale 1, a jump of 1e-5 in the integral would move one quotient by 0.05.
    for (int i = 0; i < 200; ++i) x.push_back(0.98f + 0.0002f * float(i));
    y.resize(x.size());
    ZSaturatorState state{x[0] * 1.0, 0.0, 0.0};
    k(&s, &state, x.data(), y.data(), int32_t(x.size()));
    // The starting integral of 0 does not belong to x[0], so the first quotient is off and the
    // comparison begins later.
    for (size_t i = 3; i < y.size(); ++i) EXPECT_NEAR(y[i], y[i - 1], 2e-3) << i;
  }
}

TEST(ZSaturatorKernelsTest, AntiderivativeStateAndMix) {
  ZSaturator s = Fields();
  ZSaturatorState state{0.25, 0.5, 0.75};
  float x = 0.5f, y = 3.0f;
  // A count of 0 must leave both the state and the output alone.
  SaturateTanhAntiderivative(&s, &state, &x, &y, 0);
  EXPECT_EQ(state.LastScaledInput, 0.25);
  EXPECT_EQ(state.LastIntegral, 0.5);
  EXPECT_EQ(state.LastRatio, 0.75);
  EXPECT_EQ(y, 3.0f);

  // Even weight 0: x + mix (y - x), y the quotient times the output gain.
  s.Amount = 0.25f;
  ZSaturatorState fresh;
  SaturateTanhAntiderivative(&s, &fresh, &x, &y, 1);
  const float shaped = float(fresh.LastRatio) * s.OutputGain;
  // Multiplying by 0.25 is exact, so fused and separate steps round alike and equality can be
  // asked for.
  EXPECT_EQ(y, x + 0.25f * (shaped - x));
}

} // namespace
