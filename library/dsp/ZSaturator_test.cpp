/*
 * Checks the saturator's per-sample function and its block path against curves worked out here
 * from their formulas. Setup turns a type, a threshold and two switches into the record's gains
 * and its BlockKernel; SampleFunction then shapes one sample from that record and Process a whole
 * block. Amount and EvenHarmonics sit in the record and are read at the call, while a
 * ZSaturatorState carries the history that the anti-aliased mode needs between calls. The
 * anti-aliasing option is process-wide and a kernel level is forced for a scope; both have to be
 * in place before Setup, which chooses by them.
 */
#include "library/dsp/ZSaturator.h"

#include "library/io/xml/ZGlobalOptions.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// The shaped value alone: amount 1, no even term.
float Shaped(ZSaturator& s, float x) {
  // Both values stay in the record after the call, so a test that wants another mix or an even
  // term has to set them again afterwards.
  s.Amount = 1.0f;
  s.EvenHarmonics = 0.0f;
  ZSaturatorState state;
  return s.SampleFunction(&s, &state, x);
}

ZSaturator Made(int type, double threshold = 0.0, bool normalize = true, bool antialias = false) {
  ZSaturator s;
  s.Setup(type, threshold, normalize, antialias);
  return s;
}

// Unscaled curves g(u), u >= 0, with their input constants: independent of the record.
double Curve(int type, double u) {
  // Types 1 and 7 share one curve, as do 6 and 8. They part only beyond full scale, where 1 and 6
  // hold their level and 7 and 8 fold back.
  switch (type) {
    case 0: return std::sin(u);
    case 1: case 7: return u - 0.15 * u * u * u - 0.15 * u * u;
    case 2: return 1 - (u - 1) * (u - 1);
    case 4: return std::tanh(u);
    case 5: return u * (u * u + 27) / (9 * u * u + 27);
    case 6: case 8: return std::atan(u);
  }
  return u / (1 + u * u);  // type 3
}
double InputConstant(int type) {
  // For types 0 to 3 the constant is the u at which the curve peaks; the cubic's slope 1 - 0.3u -
  // 0.45u^2, for instance, is zero at 1.1941919. The curve therefore meets the held level without
  // a corner. Type 5 reaches exactly 1 at u = 3, as 3 * 36 / 108.
  const double k[9] = {kPi / 2, 1.1941919, 1, 1, kPi, 3, 2 * kPi, 1.1941919, 2 * kPi};
  return k[type];
}
// The normalised shape of a holding type at magnitude a < 1.
double Normalised(int type, double a) {
  // Dividing by the curve's value at k puts full scale at 1. Type 3 at a = 0.5 gives 0.5 / 1.25 =
  // 0.4, and divided by 0.5 that is 0.8.
  const double k = InputConstant(type);
  return Curve(type, k * a) / Curve(type, k);
}

TEST(ZSaturatorTest, ConstructedRecordPassesThrough) {
  ZSaturator s;
  EXPECT_EQ(s.Type, -1);
  EXPECT_EQ(s.Amount, 1.0f);
  EXPECT_EQ(s.Antialiased, 1);
  EXPECT_EQ(s.Normalized, 1);
  EXPECT_EQ(Shaped(s, 0.75f), 0.75f);
}

TEST(ZSaturatorTest, SineShapesHalfToItsSine) {
  ZSaturator s = Made(0);
  // The drive of pi / 2 turns 0.5 into pi / 4, whose sine is 0.7071.
  EXPECT_NEAR(Shaped(s, 0.5f), 0.70710678f, 1e-6);
  EXPECT_NEAR(Shaped(s, 1.0f), 1.0f, 1e-6);
  s.Amount = 0.0f;
  ZSaturatorState state;
  EXPECT_EQ(s.SampleFunction(&s, &state, 0.5f), 0.5f);
}

TEST(ZSaturatorTest, HoldingTypesFollowTheirNormalisedCurvesAndHoldFullScale) {
  for (int type : {0, 1, 2, 3, 4, 5, 6}) {
    ZSaturator s = Made(type);
    for (float x : {0.05f, 0.3f, 0.62f, 0.97f}) {
      EXPECT_NEAR(Shaped(s, x), Normalised(type, x), 2e-6) << type << " " << x;
      EXPECT_NEAR(Shaped(s, -x), -Normalised(type, x), 2e-6) << type << " " << x;
    }
    for (float x : {1.0f, 1.5f, 40.0f}) {
      // Compared exactly, because from full scale on the output is a fixed level and no longer a
      // computed curve value.
      EXPECT_EQ(Shaped(s, x), 1.0f) << type;
      EXPECT_EQ(Shaped(s, -x), -1.0f) << type;
    }
  }
}

TEST(ZSaturatorTest, FoldingTypesReflectBeyondFullScale) {
  ZSaturator poly = Made(7);
  const float half = float(Normalised(7, 0.5));
  EXPECT_NEAR(half, 0.7059f, 1e-4);
  struct Case {
    float x, folded;
  };
  // The fold maps a magnitude to its distance from the nearest even number: 1.5 and 2.5 are both
  // 0.5 away from 2, and 3.25 is 0.75 away from 4. The sign is put back afterwards, so the
  // negative inputs mirror the positive ones.
  for (Case c : {Case{1.5f, 0.5f}, Case{2.5f, 0.5f}, Case{2.0f, 0.0f}, Case{3.25f, 0.75f}, Case{1.0f, 1.0f}}) {
    EXPECT_NEAR(Shaped(poly, c.x), Normalised(7, c.folded), 2e-6) << c.x;
    EXPECT_NEAR(Shaped(poly, -c.x), -Normalised(7, c.folded), 2e-6) << c.x;
  }
  EXPECT_NEAR(Shaped(poly, 3.25f), 0.9210f, 1e-4);
  ZSaturator atan = Made(8);
  EXPECT_NEAR(Shaped(atan, 1.8f), Normalised(8, 0.2), 2e-6);
  // A float this large is a multiple of 2, so its distance from the nearest even number is exactly
  // 0.
  EXPECT_EQ(Shaped(atan, 1e30f), 0.0f);
}

TEST(ZSaturatorTest, TanhWithEvenHarmonicsAsTheDelayUsesIt) {
  ZSaturator s = Made(4);
  s.EvenHarmonics = 0.7f;
  s.Amount = 1.0f;
  ZSaturatorState state;
  struct Case {
    float x, y;
  };
  // The expected values follow y + EvenHarmonics * (y - x)^2, with y the normalised tanh. At x =
  // 2, y is held at 1 and the result is 1 + 0.7 * 1 = 1.7. At x = -0.5 it is -0.9206 + 0.7 *
  // 0.1769 = -0.7968; the added term is positive for either sign of x.
  for (Case c : {Case{-0.5f, -0.7967604f}, Case{0.25f, 0.7749146f}, Case{2.0f, 1.7f}, Case{0.5f, 1.0444078f}}) {
    EXPECT_NEAR(s.SampleFunction(&s, &state, c.x), c.y, 2e-6) << c.x;
  }
  s.Amount = 0.0f;
  EXPECT_EQ(s.SampleFunction(&s, &state, -0.3f), -0.3f);
  EXPECT_EQ(state.LastRatio, 0.0);  // the plain curves leave the state alone
}

TEST(ZSaturatorTest, OtherTypesPassThrough) {
  for (int type : {9, -1, 100}) {
    ZSaturator s = Made(type);
    EXPECT_EQ(s.Type, type);
    EXPECT_EQ(Shaped(s, 0.7f), 0.7f);
    EXPECT_EQ(Shaped(s, -3.0f), -3.0f);
    float in[3] = {0.1f, 2.0f, -5.0f}, out[3] = {};
    // A pass-through type must not touch the state, so a null one is allowed here. The bytes have
    // to match although the amount is 1.
    s.Process(nullptr, 1.0, 0.0, in, out, 3);
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  }
}

TEST(ZSaturatorTest, RepeatedSetupLeavesTheRecordAlone) {
  ZSaturator s = Made(4);
  // A marker that Setup would overwrite if it computed the gains again. It survives a call with
  // the same arguments and is gone once one of them differs.
  s.OutputGain = 123.0f;
  s.Setup(4, 0.0, true, false);
  EXPECT_EQ(s.OutputGain, 123.0f);
  s.Setup(4, 0.0, false, false);
  EXPECT_NE(s.OutputGain, 123.0f);
}

TEST(ZSaturatorTest, WithoutNormalisationFullScaleGivesTheCurvesOwnValue) {
  ZSaturator s = Made(4, 0.0, false);
  // Without normalisation the curve is divided by its drive, which gives slope 1 at the origin:
  // full scale ends at tanh(pi) / pi = 0.3171, and an input of 0.2 gives 0.1773.
  const float r = float(std::tanh(kPi) / kPi);
  EXPECT_NEAR(s.ClipLevel, r, 1e-7);
  EXPECT_EQ(s.OutputGain, 1.0f);
  EXPECT_NEAR(Shaped(s, 3.0f), s.ClipLevel, 1e-6);
  EXPECT_NEAR(Shaped(s, 0.2f), std::tanh(kPi * 0.2) / kPi, 1e-7);
}

TEST(ZSaturatorTest, ThresholdKeepsSmallSignalsLinearAndTheCurveContinuous) {
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    ZSaturator s = Made(type, 0.5);
    EXPECT_EQ(s.Antialiased, 0);
    const float gain = s.OutputGain;
    // Below the threshold the output is a plain multiple of the input, so this comparison can be
    // exact.
    EXPECT_EQ(Shaped(s, 0.25f), gain * 0.25f);
    // Continuous where the curve starts and, for the holding types, at full scale.
    EXPECT_NEAR(Shaped(s, 0.5f), gain * 0.5f, 1e-6) << type;
    if (type < 7) {
      EXPECT_NEAR(Shaped(s, 0.999999f), 1.0f, 1e-5) << type;
      EXPECT_EQ(Shaped(s, 1.5f), 1.0f) << type;
    } else {
      // The excess beyond full scale, stretched by the drive, folds back below it.
      const float y = Shaped(s, 1.3f);
      EXPECT_GE(y, 0.5f * gain - 1e-6f);
      EXPECT_LE(y, 1.0f + 1e-6f);
    }
  }
}

// Anti-aliased: consecutive samples give the mean of the curve between them.
TEST(ZSaturatorTest, AntialiasedCurvesAreTheMeansOfThePlainOnes) {
  ZGlobalOptions::SetSaturationAntialiasing(true);
  for (int type : {0, 1, 2, 3, 4, 5, 6}) {
    for (bool normalize : {true, false}) {
      ZSaturator aa = Made(type, 0.0, normalize, true), plain = Made(type, 0.0, normalize, false);
      ASSERT_EQ(aa.Antialiased, 1);
      aa.Amount = plain.Amount = 1.0f;
      ZSaturatorState state, unused;
      float previous = -1.6f;
      // Primes the state with the ramp's start. Otherwise the first compared value would be the
      // mean over the long way from the zeroed state's 0 to -1.599.
      aa.SampleFunction(&aa, &state, previous);
      // A slow ramp through silence and both full-scale edges.
      for (float x = -1.6f + 0.001f; x < 1.6f; x += 0.001f) {
        const float y = aa.SampleFunction(&aa, &state, x);
        // Over a step of 0.001 the mean of the curve and its value at the midpoint differ by far
        // less than the tolerance.
        const float middle = plain.SampleFunction(&plain, &unused, 0.5f * (x + previous));
        ASSERT_NEAR(y, middle, 2e-4) << "type " << type << " x " << x << " normalised " << normalize;
        previous = x;
      }
    }
  }
}

TEST(ZSaturatorTest, AntialiasedConstantInputRepeatsTheFirstQuotient) {
  ZSaturator s = Made(4, 0.0, true, true);
  ZSaturatorState state;
  const double u = kPi * 0.5;
  // The antiderivative of tanh is ln cosh, which is 0 at 0. The mean from 0 to u = pi / 2 is
  // therefore 0.9200 / 1.5708 = 0.5857, before the output gain.
  const double first = std::log(std::cosh(u)) / u;  // from a zeroed state
  const float expected = float(first) * s.OutputGain;
  EXPECT_NEAR(Shaped(s, 0.5f), expected, 1e-6);
  s.Amount = 1.0f;
  EXPECT_NEAR(s.SampleFunction(&s, &state, 0.5f), expected, 1e-6);
  // The input has not moved, so a new quotient would be 0 / 0 and the last one stands. The result
  // stays at the first mean rather than rising to the curve's own value there.
  EXPECT_NEAR(s.SampleFunction(&s, &state, 0.5f), expected, 1e-6);
  EXPECT_NEAR(state.LastScaledInput, u, 1e-7);
  ZSaturatorState silent;
  EXPECT_EQ(s.SampleFunction(&s, &silent, 0.0f), 0.0f);
}

TEST(ZSaturatorTest, AntialiasingNeedsTheGlobalOptionAThresholdOfZeroAndAType) {
  ZGlobalOptions::SetSaturationAntialiasing(false);
  ZSaturator s = Made(4, 0.0, true, true);
  EXPECT_EQ(s.Antialiased, 0);
  ZGlobalOptions::SetSaturationAntialiasing(true);
  // The arguments are the same as before, so Setup may skip its work only when the global option
  // is unchanged too.
  s.Setup(4, 0.0, true, true);  // the option changed: set up again
  EXPECT_EQ(s.Antialiased, 1);
  EXPECT_EQ(Made(7, 0.0, true, true).Antialiased, 0);
  EXPECT_EQ(Made(4, 0.2, true, true).Antialiased, 0);
  EXPECT_EQ(Made(4, 0.0, true, false).Antialiased, 0);
}

// The block kernel is a plain function pointer and can't capture anything, so the spy reports
// through globals.
float g_kernelAmount = -1;
int g_kernelCalls = 0;
void SpyKernel(const ZSaturator* s, ZSaturatorState*, const float*, float*, int32_t) {
  g_kernelAmount = s->Amount;
  ++g_kernelCalls;
}

TEST(ZSaturatorTest, ProcessRampsTheAmountOrRunsTheBlockKernel) {
  ZSaturator s = Made(4);
  s.EvenHarmonics = 0.7f;
  std::vector<float> in(64), out(64);
  for (int i = 0; i < 64; ++i) in[i] = std::sin(0.3f * i);
  ZSaturatorState state;
  s.Process(&state, 0.2, 0.01, in.data(), out.data(), 64);
  // The record keeps the amount of the last sample, 0.83, not the one that would follow it.
  EXPECT_EQ(s.Amount, float(0.2 + 63 * 0.01));
  ZSaturator probe = Made(4);
  probe.EvenHarmonics = 0.7f;
  for (int i = 0; i < 64; ++i) {
    double amount = 0.2;
    // Adds the step again and again instead of multiplying, so that the rounding is that of a
    // running sum; the outputs are compared exactly.
    for (int k = 0; k < i; ++k) amount += 0.01;
    probe.Amount = float(amount);
    ASSERT_EQ(out[i], probe.SampleFunction(&probe, &state, in[i])) << i;
  }
  // A negligible step runs the block kernel once at the start amount.
  s.BlockKernel = SpyKernel;
  g_kernelCalls = 0;  // a repeated run of the test starts afresh
  g_kernelAmount = -1;
  s.Process(&state, 0.4, 1e-11, in.data(), out.data(), 64);
  EXPECT_EQ(g_kernelCalls, 1);
  EXPECT_EQ(g_kernelAmount, 0.4f);
  // The SSE2 block kernel equals the per-sample function, also in place.
  const ZForcedKernelLevel sse2(kInstructionSetSse2);
  ZSaturator t = Made(1);
  t.EvenHarmonics = 0.3f;
  std::vector<float> io = in;
  t.Process(&state, 0.8, 0.0, io.data(), io.data(), 64);
  t.Amount = 0.8f;
  for (int i = 0; i < 64; ++i) ASSERT_EQ(io[i], t.SampleFunction(&t, &state, in[i]));
}

// Setup stores the routine the selector of the running level returns, and a block with a
// steady mix follows the per-sample function (at the AVX levels within their lane
// functions' and quotients' bounds).
TEST(ZSaturatorTest, SetupStoresTheRoutineOfTheLevelAndProcessFollowsTheSampleFunction) {
  ZGlobalOptions::SetSaturationAntialiasing(true);
  // 203 is 50 * 4 + 3 and 25 * 8 + 3, so vectors of four or eight floats leave a tail of three.
  // The peaks near 1.4 also reach past full scale.
  std::vector<float> in(203);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 1.4f * std::sin(0.173f * float(i)) * std::cos(0.011f * float(i));
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    const auto select = g_SaturatorSelect.Copy(KernelCopyForLevel(level));
    for (int type = -1; type <= 9; ++type) {
      for (const double knee : {0.0, 0.3}) {
        for (const bool antialias : {false, true}) {
          ZSaturator s = Made(type, knee, true, antialias);
          const bool valid = type >= 0 && type <= 8;
          // Uses s.Antialiased and not the requested flag, because Setup turns the request down
          // for a threshold above zero and for the folding types.
          const SaturatorKernel want = valid ? select(s.Antialiased, knee > 1e-8, type >= 7, uint32_t(type))
                                             : SaturatePassThrough;
          ASSERT_NE(want, nullptr);
          EXPECT_EQ(s.BlockKernel, want) << level << " type " << type << " knee " << knee;
          s.EvenHarmonics = 0.4f;
          std::vector<float> out(in.size());
          // Two states, because the anti-aliased curves depend on the previous sample and each
          // path has to start from its own zeroed history.
          ZSaturatorState blockState, sampleState;
          s.Process(&blockState, 0.9, 0.0, in.data(), out.data(), int32_t(in.size()));
          for (size_t i = 0; i < in.size(); ++i) {
            const float y = s.SampleFunction(&s, &sampleState, in[i]);
            ASSERT_NEAR(out[i], y, 1e-6f) << level << " type " << type << " knee " << knee << " at " << i;
          }
        }
      }
    }
  }
}

} // namespace
