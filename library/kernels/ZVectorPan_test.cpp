/*
 * Checks the stereo pan and width kernels against hand-worked matrices, against each other and
 * against per-level models. The first tests of values use small exact data or force the SSE2
 * level, where lanes and single elements round alike. The tests that go through the copies either
 * force a level and call through the installed pointers, or collect function pointers to the
 * copies and call those. PanKernels() feeds the aliasing and empty-count tests, PanSets() the
 * documented examples, and the last test compares with the scalar reference over many argument
 * patterns. Exact comparisons rest on values that need no rounding or on sums formed in the same
 * order; the others take a tolerance.
 */
#include "library/kernels/ZVectorPan.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZVectorPanModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorPanAvx512Emulated_test.cpp).
ZVECTOR_PAN_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;

// The samples are short binary fractions, so their products with gains such as 1.5 or 0.25, and
// the sums of those, need no rounding: fused and separate steps then give the same floats. Seven
// elements make one vector of four and three singles at SSE2, but only single elements at the AVX
// levels, whose narrowest vector has 8 lanes.
const Floats kLeft = {1.0f, 2.0f, -3.0f, 0.5f, 4.0f, -1.0f, 8.0f};
const Floats kRight = {0.25f, -2.0f, 1.0f, 3.0f, 0.0f, 6.0f, -0.5f};

// One element through StereoPan, for comparing the ramped kernels element by element.
std::pair<float, float> PanOne(float x0, float x1, float gain, float pan) {
  // May stay uninitialised: a count of 1 writes both, and without accumulation the kernel does not
  // read its outputs.
  float y0, y1;
  StereoPan(&y0, &y1, &x0, &x1, 1, gain, pan, false, nullptr);
  return {y0, y1};
}

// For gain g and pan p the rows are ((1 - p)g, 0) and (pg, g) when p >= 0, and (g, -gp) and (0, (1
// + p)g) when p < 0. Gain 2 with pan 0.25 gives 0.75 * 2 = 1.5 and 0, then 0.25 * 2 = 0.5 and 2.
// The near channel keeps the full gain, and what the far one loses is added to it.
TEST(ZVectorPan, PanMovesTheFarChannelIntoTheNearOne) {
  struct Case {
    float gain, pan;
    float a00, a01, a10, a11;
  } cases[] = {
      {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f},    // the pair passes
      {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},    // all into channel 1
      {1.0f, -0.5f, 1.0f, 0.5f, 0.0f, 0.5f},   // half of channel 1 moves left
      {2.0f, 0.25f, 1.5f, 0.0f, 0.5f, 2.0f},
      {0.5f, -1.0f, 0.5f, 0.5f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Floats out0(7), out1(7);
    StereoPan(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, c.gain, c.pan, false, nullptr);
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(out0[i], c.a00 * kLeft[i] + c.a01 * kRight[i]) << c.gain << " " << c.pan << " " << i;
      EXPECT_EQ(out1[i], c.a10 * kLeft[i] + c.a11 * kRight[i]) << c.gain << " " << c.pan << " " << i;
    }
  }
}

using PanKernel = std::function<void(float* out0, float* out1, const float* in0, const float* in1, int count,
                                     bool accumulate, const float* envelope)>;

struct NamedPan {
  const char* name;
  PanKernel run;
};

// Binds fixed gain, pan, side and width arguments, so that kernels with different parameter lists
// run through one signature and a test can vary just the arrays, the count, the accumulation and
// the envelope. The table is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const std::vector<NamedPan>& PanKernels() {
  static const std::vector<NamedPan> kernels = {
      {"StereoPan",
       [](float* o0, float* o1, const float* i0, const float* i1, int n, bool acc, const float* env) {
         StereoPan(o0, o1, i0, i1, n, 0.8f, -0.3f, acc, env);
       }},
      {"StereoPanRamp",
       [](float* o0, float* o1, const float* i0, const float* i1, int n, bool acc, const float* env) {
         // The pan crosses 0 inside a 13-element run: about -0.02 at element 4 and 0.05 at element
         // 5. Both matrix forms are thus used in one call, and within one 8-lane vector at the AVX
         // levels.
         StereoPanRamp(o0, o1, i0, i1, n, 0.8f, 0.01f, -0.3f, 0.07f, acc, env);
       }},
      {"StereoPanLaw",
       [](float* o0, float* o1, const float* i0, const float* i1, int n, bool acc, const float* env) {
         // The law factor is 0.4 * (0.708 - 1) + 1 = 0.8832, so it really scales the result; a
         // side level of 1 would hide a missing factor.
         StereoPanLaw(o0, o1, i0, i1, n, 0.8f, 0.4f, 0.708f, acc, env);
       }},
      {"StereoPanLawRamp",
       [](float* o0, float* o1, const float* i0, const float* i1, int n, bool acc, const float* env) {
         // Here the pan falls through 0, from about 0.05 at element 5 to -0.06 at element 6, the
         // opposite direction to the plain ramp above.
         StereoPanLawRamp(o0, o1, i0, i1, n, 0.8f, -0.02f, 0.6f, -0.11f, 0.708f, -0.01f, acc, env);
       }},
      {"StereoPanWidth",
       [](float* o0, float* o1, const float* i0, const float* i1, int n, bool acc, const float* env) {
         StereoPanWidth(o0, o1, i0, i1, n, 0.8f, -0.3f, 1.6f, acc, env);
       }},
  };
  return kernels;
}

// For every pan kernel: accumulate adds exactly what a store writes, an envelope acts as
// if both inputs had been multiplied by it, and in-place or crossed outputs give the
// stored values. At every level this processor runs, and with the AVX-512 body on halves
// in the pointers.
TEST(ZVectorPan, AccumulateEnvelopeAndAliasing) {
  // 13 elements are three vectors of four and one single at SSE2, and one 8-lane step and five
  // singles at AVX2. AVX-512 has too few for its 16 lanes and also takes one 8-lane step and five
  // singles.
  const int count = 13;
  const size_t n = size_t(count);
  const Floats in0 = KernelTestSignal(count, 1), in1 = KernelTestSignal(count, 2);
  const Floats base0 = KernelTestSignal(count, 3), base1 = KernelTestSignal(count, 4);
  const Floats envelope = KernelTestSignal(count, 5);
  Floats shaped0(n), shaped1(n);
  // The envelope is applied beforehand with the same rounded float product the kernels form when
  // they load a sample, so a run on these arrays without an envelope is the expected result of a
  // run with one.
  for (size_t i = 0; i < n; ++i) {
    shaped0[i] = in0[i] * envelope[i];
    shaped1[i] = in1[i] * envelope[i];
  }
  std::vector<int32_t> levels = KernelLevelsOnThisMachine();
  const bool halves = DetectInstructionSet() >= kInstructionSetAvx2;
  // -1 is no instruction level, just this test's mark for the AVX-512 body on 256-bit halves. That
  // body needs AVX2, hence the condition.
  if (halves) levels.push_back(-1);  // the body on halves
  for (const int32_t level : levels) {
  // Declared inside the loop, so each forced level lasts for one iteration and ends before the
  // next one is set.
  const ZForcedKernelLevel forced(level);
  if (level < 0) {
    // These are the five kernels that PanKernels() calls. A kernel added to that table needs its
    // emulated copy installed here too, or the -1 pass would test some other copy under the
    // AVX-512 expectations.
    g_StereoPan.InstallForTesting(StereoPanAvx512Emulated);
    g_StereoPanRamp.InstallForTesting(StereoPanRampAvx512Emulated);
    g_StereoPanLaw.InstallForTesting(StereoPanLawAvx512Emulated);
    g_StereoPanLawRamp.InstallForTesting(StereoPanLawRampAvx512Emulated);
    g_StereoPanWidth.InstallForTesting(StereoPanWidthAvx512Emulated);
  }
  // The emulated body follows the AVX-512 rules for its sums, so it is judged as that copy, not by
  // its mark of -1.
  const ZKernelCopy copy = level < 0 ? ZKernelCopy::Avx512 : KernelCopyForLevel(level);
  const bool reference = copy == ZKernelCopy::Sse2;
  // The AVX-512 level writes its last count % 8 elements without an envelope with both
  // products rounded, with one the first product rounded and the second fused: there an
  // envelope is not the same as multiplied inputs.
  const size_t envelopeLike = copy == ZKernelCopy::Avx512 ? n - n % 8 : n;
  for (const NamedPan& k : PanKernels()) {
    SCOPED_TRACE(level < 0 ? "AVX-512 body" : level == 2 ? "SSE2" : level == 8 ? "AVX2" : "AVX-512");
    // One spare element holding 42 follows each output. A vector store that ran past the count
    // would overwrite it, and the checks after the run would show that.
    Floats s0(n + 1, 42.0f), s1(n + 1, 42.0f);
    k.run(s0.data(), s1.data(), in0.data(), in1.data(), count, false, nullptr);
    EXPECT_EQ(s0[n], 42.0f) << k.name;
    EXPECT_EQ(s1[n], 42.0f) << k.name;
    Floats e0(n), e1(n);
    // The inputs already shaped by the envelope, stored plainly: the yardstick for the envelope
    // runs below.
    k.run(e0.data(), e1.data(), shaped0.data(), shaped1.data(), count, false, nullptr);

    // The accumulating runs must start from known contents, so a0 and ae0 are copies of base0, and
    // a1 and ae1 of base1. The plain envelope run overwrites its arrays and needs no start values.
    Floats a0 = base0, a1 = base1, env0(n), env1(n), ae0 = base0, ae1 = base1;
    k.run(a0.data(), a1.data(), in0.data(), in1.data(), count, true, nullptr);
    k.run(env0.data(), env1.data(), in0.data(), in1.data(), count, false, envelope.data());
    k.run(ae0.data(), ae1.data(), in0.data(), in1.data(), count, true, envelope.data());

    Floats p0 = in0, p1 = in1;
    k.run(p0.data(), p1.data(), p0.data(), p1.data(), count, false, nullptr);
    Floats c0 = in1, c1 = in0; // c0 holds channel 1, c1 channel 0
    // Output 0 lands in the array that holds input channel 1, and output 1 in the one that holds
    // channel 0. A kernel that stored output 0 of an element or vector before loading both inputs
    // would mix its own result back in; the in-place run above could not show every such mistake,
    // as there each output covers its own channel.
    k.run(c0.data(), c1.data(), c1.data(), c0.data(), count, false, nullptr);
    Floats pa0 = in0, pa1 = in1;
    // In place with accumulation, the old output is the input sample itself, so the expected value
    // is in0[i] + e0[i], with the envelope applied to the product part but not to the sample being
    // added to.
    k.run(pa0.data(), pa1.data(), pa0.data(), pa1.data(), count, true, envelope.data());

    for (size_t i = 0; i < n; ++i) {
      // With n = 13 the AVX-512 bound is 13 - 5 = 8, so elements 8 to 12 are left out there; at
      // the other levels all 13 are compared.
      if (i < envelopeLike) {
        EXPECT_TRUE(SameFloat(env0[i], e0[i]) && SameFloat(env1[i], e1[i])) << k.name << " " << i;
      }
      EXPECT_TRUE(SameFloat(p0[i], s0[i]) && SameFloat(p1[i], s1[i])) << k.name << " in place " << i;
      EXPECT_TRUE(SameFloat(c0[i], s0[i]) && SameFloat(c1[i], s1[i])) << k.name << " crossed " << i;
      // The reference adds each finished sum to the output; the AVX copies fuse the
      // products into it (their own models check that).
      if (!reference) continue;
      // Holds bit for bit since the reference rounds the sum of products first and then adds it. A
      // copy that computes fma(x1, a01, fma(x0, a00, out)) rounds at other points and may differ
      // in the last bit.
      EXPECT_TRUE(SameFloat(a0[i], base0[i] + s0[i]) && SameFloat(a1[i], base1[i] + s1[i])) << k.name << " " << i;
      EXPECT_TRUE(SameFloat(ae0[i], base0[i] + e0[i]) && SameFloat(ae1[i], base1[i] + e1[i])) << k.name << " " << i;
      EXPECT_TRUE(SameFloat(pa0[i], in0[i] + e0[i]) && SameFloat(pa1[i], in1[i] + e1[i])) << k.name << " " << i;
    }
  }
  }
}

// A negative count must behave like 0. The arrays are single floats, so one processed element
// would already show: StereoPan at gain 0.8 and pan -0.3 turns two inputs of 1 into 1.04 and 0.56,
// which would replace 42 or be added to it.
TEST(ZVectorPan, EmptyCountsWriteNothing) {
  for (const NamedPan& k : PanKernels()) {
    for (int count : {0, -2}) {
      float o0 = 42.0f, o1 = 42.0f;
      const float x = 1.0f;
      k.run(&o0, &o1, &x, &x, count, false, nullptr);
      k.run(&o0, &o1, &x, &x, count, true, &x);
      EXPECT_EQ(o0, 42.0f) << k.name;
      EXPECT_EQ(o1, 42.0f) << k.name;
    }
  }
  float o0 = 42.0f, o1 = 42.0f;
  const float x = 1.0f;
  // Width 0.5 goes through the matrix, while width 1 in the next call takes the separate copying
  // path, which has to respect an empty count by itself.
  StereoWidth(&o0, &o1, &x, &x, 0, 0.5f, true);
  StereoWidth(&o0, &o1, &x, &x, -1, 1.0f, false);
  StereoWidthRamp(&o0, &o1, &x, &x, 0, 0.5, 0.1, true);
  EXPECT_EQ(o0, 42.0f);
  EXPECT_EQ(o1, 42.0f);
}

// Exactly representable ramps make every element comparable bit for bit with StereoPan
// at that element's gain and pan; pan 0 takes the first coefficient set.
TEST(ZVectorPan, RampedPanFollowsEachElementsGainAndPan) {
  // PanOne runs single elements, and the AVX levels sum the single elements of a constant pan with
  // other roundings than the lanes of a ramp. At SSE2 both use the same formula, so bitwise
  // equality can be asked for.
  const ZForcedKernelLevel sse2(kInstructionSetSse2);  // the reference's lanes and sums
  // The rows place pan 0 at different spots of the four-wide vectors: element 2 in the first,
  // element 3 (a last lane) in the second, element 4 (the first lane of the next vector) in the
  // fourth. The third has only three elements and runs without a vector; its pans are 1, 0.5 and
  // 0.
  struct Case {
    int count;
    float gain, gainStep, pan, panStep;
  } cases[] = {
      {5, 1.0f, 0.0f, -0.5f, 0.25f},
      {7, 1.0f, 0.125f, -0.75f, 0.25f}, // one group of four, three singly
      {3, 2.0f, -0.5f, 1.0f, -0.5f},
      {9, 0.5f, 0.0625f, 1.0f, -0.25f},
  };
  for (const Case& c : cases) {
    const Floats in0 = KernelTestSignal(c.count, 1), in1 = KernelTestSignal(c.count, 2);
    Floats out0(static_cast<size_t>(c.count)), out1(out0);
    StereoPanRamp(out0.data(), out1.data(), in0.data(), in1.data(), c.count, c.gain, c.gainStep, c.pan, c.panStep, false,
                  nullptr);
    for (int i = 0; i < c.count; ++i) {
      const size_t k = size_t(i);
      // The kernel reaches these values by repeated addition, the test by one product, and they
      // agree because the steps are binary fractions. In the second case the singles start at gain
      // 1 + 4 * 0.125 = 1.5 and pan -0.75 + 4 * 0.25 = 0.25; two additions later element 6 has
      // 1.75 and 0.75, the same as 1 + 6 * 0.125 and -0.75 + 6 * 0.25.
      const auto [y0, y1] = PanOne(in0[k], in1[k], c.gain + float(i) * c.gainStep, c.pan + float(i) * c.panStep);
      EXPECT_TRUE(SameFloat(out0[k], y0) && SameFloat(out1[k], y1)) << c.count << " " << i;
    }
  }
}

TEST(ZVectorPan, PanLaw) {
  // Side level 1 is the plain pan matrix.
  for (float pan : {-1.0f, -0.3f, 0.0f, 0.6f}) {
    Floats law0(7), law1(7), pan0(7), pan1(7);
    // The factor is |pan| * (side - 1) + 1, which for side 1 is exactly 1 at any finite pan. The
    // coefficients are therefore unchanged and the results can be compared for equality.
    StereoPanLaw(law0.data(), law1.data(), kLeft.data(), kRight.data(), 7, 1.5f, pan, 1.0f, false, nullptr);
    StereoPan(pan0.data(), pan1.data(), kLeft.data(), kRight.data(), 7, 1.5f, pan, false, nullptr);
    EXPECT_EQ(law0, pan0) << pan;
    EXPECT_EQ(law1, pan1) << pan;
  }
  // A mono signal panned fully right with side level 0.5 keeps its level on one side.
  const Floats mono = {1.0f, -2.0f, 0.25f};
  Floats out0(3), out1(3);
  // The factor is 1 * (0.5 - 1) + 1 = 0.5, so both coefficients of output 1 become 0.75 * 0.5 =
  // 0.375, and two equal inputs add up to 0.75 times the sample. Without the factor the mono
  // signal would come out twice as strong.
  StereoPanLaw(out0.data(), out1.data(), mono.data(), mono.data(), 3, 0.75f, 1.0f, 0.5f, false, nullptr);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out0[i], 0.0f);
    EXPECT_EQ(out1[i], 0.75f * mono[i]);
  }
  // Halfway the level is halfway between 1 and the side level.
  StereoPanLaw(out0.data(), out1.data(), mono.data(), mono.data(), 3, 1.0f, -0.5f, 0.5f, false, nullptr);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out0[i], 0.75f * 1.5f * mono[i]);
    EXPECT_EQ(out1[i], 0.75f * 0.5f * mono[i]);
  }
}

TEST(ZVectorPan, RampedPanLawScalesEachElementsSums) {
  const int count = 7;
  const Floats in0 = KernelTestSignal(count, 6), in1 = KernelTestSignal(count, 7);
  Floats out0(static_cast<size_t>(count)), out1(out0);
  StereoPanLawRamp(out0.data(), out1.data(), in0.data(), in1.data(), count, 1.0f, 0.125f, -0.75f, 0.25f, 0.5f, 0.0625f,
                   false, nullptr);
  for (int i = 0; i < count; ++i) {
    const size_t k = size_t(i);
    const float pan = -0.75f + float(i) * 0.25f, side = 0.5f + float(i) * 0.0625f;
    const float s = (side - 1.0f) * std::fabs(pan) + 1.0f;
    const auto [y0, y1] = PanOne(in0[k], in1[k], 1.0f + float(i) * 0.125f, pan);
    EXPECT_TRUE(SameFloat(out0[k], s * y0) && SameFloat(out1[k], s * y1)) << i;
  }
}

TEST(ZVectorPan, PanWidth) {
  Floats out0(7), out1(7), pan0(7), pan1(7);
  // This kernel normalises its width matrix and has no copying path. At width 1 the normalising
  // factor is 0.5 / sqrt(1) = 0.5, but the AVX levels form it from a refined estimate, so the
  // result is compared within a tolerance.
  StereoPanWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, 0.9f, 0.35f, 1.0f, false, nullptr);
  StereoPan(pan0.data(), pan1.data(), kLeft.data(), kRight.data(), 7, 0.9f, 0.35f, false, nullptr);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(out0[i], pan0[i], 1e-5f) << i;
    EXPECT_NEAR(out1[i], pan1[i], 1e-5f) << i;
  }
  // Mono at constant power.
  StereoPanWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, 1.0f, 0.0f, 0.0f, false, nullptr);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(out0[i], 0.70710678f * (kLeft[i] + kRight[i]), 1e-5f) << i;
    EXPECT_NEAR(out1[i], 0.70710678f * (kLeft[i] + kRight[i]), 1e-5f) << i;
  }
}

TEST(ZVectorPan, WidthOne) {
  for (bool normalise : {false, true}) {
    Floats out0(7), out1(7);
    // Width 1 copies the samples without using a matrix, so equality holds with and without
    // normalisation, at any level.
    StereoWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, 1.0f, normalise);
    EXPECT_EQ(out0, kLeft);
    EXPECT_EQ(out1, kRight);
    Floats same0 = kLeft, same1 = kRight;
    StereoWidth(same0.data(), same1.data(), same0.data(), same1.data(), 7, 1.0f, normalise);
    EXPECT_EQ(same0, kLeft);
    EXPECT_EQ(same1, kRight);
    // Crossed outputs move each channel into the other's array; neither is lost.
    Floats a = kLeft, b = kRight;
    StereoWidth(b.data(), a.data(), a.data(), b.data(), 7, 1.0f, normalise);
    EXPECT_EQ(b, kLeft);
    EXPECT_EQ(a, kRight);
    // A ramp that stays at 1 reproduces the pair exactly.
    Floats r0(7), r1(7);
    // The ramp has no shortcut for width 1 and still goes through its matrix. Normalised, the
    // factor is 0.5 / sqrt(0.5 + 0.5) = 0.5 and the coefficients are 2 * 0.5 = 1 and 0 * 0.5 = 0;
    // otherwise they are 0.5 + 0.5 and 0.5 - 0.5. All of these are exact, hence the equality.
    StereoWidthRamp(r0.data(), r1.data(), kLeft.data(), kRight.data(), 7, 1.0, 0.0, normalise);
    EXPECT_EQ(r0, kLeft);
    EXPECT_EQ(r1, kRight);
  }
}

TEST(ZVectorPan, WidthMatrix) {
  Floats out0(7), out1(7);
  // Without normalisation the coefficients are (1 + w) / 2 and (1 - w) / 2. Width 0 makes both
  // 0.5, the mean of the channels; width -1 below makes them 0 and 1, which swaps the channels
  // exactly.
  StereoWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, 0.0f, false);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(out0[i], (kLeft[i] + kRight[i]) / 2.0f) << i;
    EXPECT_EQ(out1[i], (kLeft[i] + kRight[i]) / 2.0f) << i;
  }
  StereoWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, -1.0f, false);
  EXPECT_EQ(out0, kRight);
  EXPECT_EQ(out1, kLeft);
  StereoWidth(out0.data(), out1.data(), kLeft.data(), kRight.data(), 7, -1.0f, true);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(out0[i], kRight[i], 1e-5f) << i;
    EXPECT_NEAR(out1[i], kLeft[i], 1e-5f) << i;
  }
  // Normalised rows keep unit power: u^2 + v^2 = 1.
  struct Case {
    // For width 2 the factor is 0.5 / sqrt(4 * 0.5 + 0.5) = 0.316228, so u = 3 * 0.316228 =
    // 0.948683 and v = -0.316228. A width above 1 makes the cross coefficient negative. For width
    // 0.5 the factor is 0.632456, which gives 0.948683 and 0.316228.
    float width, u, v;
  } cases[] = {{2.0f, 0.948683f, -0.316228f}, {0.0f, 0.707107f, 0.707107f}, {0.5f, 0.948683f, 0.316228f}};
  for (const Case& c : cases) {
    const float one = 1.0f, zero = 0.0f;
    float u, v;
    // The input pair (1, 0) reads out the first column of the matrix: output 0 is u and output 1
    // is v.
    StereoWidth(&u, &v, &one, &zero, 1, c.width, true);
    EXPECT_NEAR(u, c.u, 1e-6f) << c.width;
    EXPECT_NEAR(v, c.v, 1e-6f) << c.width;
    EXPECT_NEAR(u * u + v * v, 1.0f, 1e-6f) << c.width;
  }
}

// A moving width matches the constant one at each element's width: exactly without
// normalisation (its factors are exact here), within rounding with it.
TEST(ZVectorPan, WidthRampFollowsEachElementsWidth) {
  const ZForcedKernelLevel sse2(kInstructionSetSse2);  // the reference's sums
  // At SSE2 these counts give singles only, one vector and three singles, and three vectors and
  // one single, so both the lanes and the remainder are covered.
  for (int count : {3, 7, 13}) {
    const Floats in0 = KernelTestSignal(count, 8), in1 = KernelTestSignal(count, 9);
    for (bool normalise : {false, true}) {
      Floats out0(static_cast<size_t>(count)), out1(out0);
      StereoWidthRamp(out0.data(), out1.data(), in0.data(), in1.data(), count, -0.5, 0.25, normalise);
      for (int i = 0; i < count; ++i) {
        const size_t k = size_t(i);
        float y0, y1;
        // The widths are binary fractions, so the ramp's double and this float agree exactly.
        // Element 6 has width -0.5 + 6 * 0.25 = 1, where the constant kernel copies the pair while
        // the ramp multiplies by 1 and 0; both must give the same sample.
        StereoWidth(&y0, &y1, &in0[k], &in1[k], 1, -0.5f + 0.25f * float(i), normalise);
        if (normalise) {
          EXPECT_NEAR(out0[k], y0, 2e-6f) << count << " " << i;
          EXPECT_NEAR(out1[k], y1, 2e-6f) << count << " " << i;
        } else {
          EXPECT_TRUE(SameFloat(out0[k], y0) && SameFloat(out1[k], y1)) << count << " " << i;
        }
      }
    }
  }
}

// Read-only data: a kernel that wrote to it, even the same values, would fault.
const float kReadOnly0[37] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
const float kReadOnly1[37] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19,
                              -20, -21, -22, -23, -24, -25, -26, -27, -28, -29, -30, -31, -32, -33, -34, -35, -36, -37};

// Outputs equal to inputs at width 1 must return before any store. The cast only satisfies the
// signature: a store through it would be undefined behaviour on const data, and the expected
// failure is a crash rather than a wrong value. The final check reads one element back after both
// calls.
TEST(ZVectorPan, WidthOneInPlaceWritesNothing) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    float* pair0 = const_cast<float*>(kReadOnly0);
    float* pair1 = const_cast<float*>(kReadOnly1);
    StereoWidth(pair0, pair1, pair0, pair1, 37, 1.0f, true);
    StereoWidth(pair0, pair1, pair0, pair1, 37, 1.0f, false);
    EXPECT_EQ(kReadOnly0[36], 37.0f);
  }
}

// The examples of the AVX documents, through every copy this machine runs, the AVX-512
// model and the AVX-512 body on 256-bit halves.
struct PanSet {
  // Names the copy in failure messages. The remaining fields are plain function pointers, so a
  // test can call several copies side by side without forcing a level or touching the installed
  // ones.
  const char* what;
  ZStereoPanFn pan;
  ZStereoPanRampFn panRamp;
  ZStereoPanLawFn law;
  ZStereoWidthFn width;
  ZStereoWidthRampFn widthRamp;
};

std::vector<PanSet> PanSets() {
  std::vector<PanSet> sets;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZKernelCopy copy = KernelCopyForLevel(level);
    sets.push_back({level == 2 ? "SSE2" : level == 8 ? "AVX2" : "AVX-512", g_StereoPan.Copy(copy),
                    g_StereoPanRamp.Copy(copy), g_StereoPanLaw.Copy(copy), g_StereoWidth.Copy(copy),
                    g_StereoWidthRamp.Copy(copy)});
  }
  // The model is listed on any machine, while the body on halves below needs AVX2.
  // StereoWidthModel takes no level argument because the constant width uses the same steps at
  // both AVX levels.
  sets.push_back({"AVX-512 model", StereoPanModel<9>, StereoPanRampModel<9>, StereoPanLawModel<9>, StereoWidthModel,
                  StereoWidthRampModel<9>});
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    sets.push_back({"AVX-512 body", StereoPanAvx512Emulated, StereoPanRampAvx512Emulated, StereoPanLawAvx512Emulated,
                    StereoWidthAvx512Emulated, StereoWidthRampAvx512Emulated});
  }
  return sets;
}

TEST(ZVectorPan, DocumentedExamplesAtEveryLevel) {
  // At AVX-512 the 23 elements are one vector of 16 and seven singles, one short of what its
  // 8-lane stage needs; AVX2 takes two vectors of 8 and the same seven singles.
  const int n = 23;  // lanes and single elements at every level
  Floats l(n), r(n);
  // Left runs over whole numbers from -4 to 4 and right over halves from -1 to 2. With the
  // coefficients used below, apart from the normalised width 0, the results are exact, so copies
  // with different roundings can be held to the same values.
  for (int i = 0; i < n; ++i) l[size_t(i)] = float(i % 9) - 4.0f, r[size_t(i)] = float((i * 5) % 7) * 0.5f - 1.0f;
  for (const PanSet& k : PanSets()) {
    Floats o0(n), o1(n);
    k.pan(o0.data(), o1.data(), l.data(), r.data(), n, 1.0f, 0.0f, false, nullptr);
    EXPECT_EQ(o0, l) << k.what;
    EXPECT_EQ(o1, r) << k.what;
    k.pan(o0.data(), o1.data(), l.data(), r.data(), n, 1.0f, -1.0f, false, nullptr);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(o0[size_t(i)], l[size_t(i)] + r[size_t(i)]) << k.what << " " << i;
      EXPECT_EQ(o1[size_t(i)], 0.0f) << k.what << " " << i;
    }
    // Fully right, the law factor is the side level itself, 0.5: output 0 vanishes and output 1 is
    // half the sum of the channels.
    k.law(o0.data(), o1.data(), l.data(), r.data(), n, 1.0f, 1.0f, 0.5f, false, nullptr);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(o0[size_t(i)], 0.0f) << k.what << " " << i;
      EXPECT_EQ(o1[size_t(i)], 0.5f * (l[size_t(i)] + r[size_t(i)])) << k.what << " " << i;
    }
    k.width(o0.data(), o1.data(), l.data(), r.data(), n, 1.0f, true);
    EXPECT_EQ(o0, l) << k.what;
    EXPECT_EQ(o1, r) << k.what;
    k.width(o0.data(), o1.data(), l.data(), r.data(), n, 0.0f, false);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(o0[size_t(i)], 0.5f * (l[size_t(i)] + r[size_t(i)])) << k.what << " " << i;
      EXPECT_EQ(o1[size_t(i)], o0[size_t(i)]) << k.what << " " << i;
    }
    k.width(o0.data(), o1.data(), l.data(), r.data(), n, 0.0f, true);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(o0[size_t(i)], 0.70710677 * (l[size_t(i)] + r[size_t(i)]), 2e-6) << k.what << " " << i;
    }
    k.widthRamp(o0.data(), o1.data(), l.data(), r.data(), n, 1.0, 0.0, true);
    EXPECT_EQ(o0, l) << k.what;
    EXPECT_EQ(o1, r) << k.what;
    // A balance ramp through 0: each element takes the side of its own balance.
    k.panRamp(o0.data(), o1.data(), l.data(), r.data(), n, 1.0f, 0.0f, -1.0f, 0.125f, false, nullptr);
    for (int i = 0; i < n; ++i) {
      const double p = -1.0 + 0.125 * i, x0 = l[size_t(i)], x1 = r[size_t(i)];
      const double y0 = p >= 0 ? (1 - p) * x0 : x0 - p * x1, y1 = p >= 0 ? p * x0 + x1 : (1 + p) * x1;
      EXPECT_EQ(o0[size_t(i)], float(y0)) << k.what << " " << i;
      EXPECT_EQ(o1[size_t(i)], float(y1)) << k.what << " " << i;
    }
  }
}

TEST(ZVectorPan, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // Arrays: 0 and 1 the outputs, 2 and 3 the inputs, 4 the envelope. Values reach 16 with
  // accumulation; ramps in single precision drift with the number of additions, which
  // differs between four lanes and one lane per vector element.
  const ZKernelTolerance fixed = Fused(16);
  // Keeps the absolute bound of the fixed cases and adds 2^-21, about 4.8e-7, as the second value.
  // The ramp with steps 1/4096 and 1/1024 uses the fixed tolerance instead, since its additions
  // are exact.
  const ZKernelTolerance ramp{Fused(16).absolute, 0x1p-21};
  const ZLevelModels<ZStereoPanFn> pan{StereoPanModel<8>, StereoPanModel<9>, StereoPanAvx512Emulated};
  // The ramps' models step their values otherwise than the reference: where a pan ramp
  // crosses 0 an element may take the other side, and an infinite sample on the silent
  // side then gives NaN on one side only. They are held to the reference in the examples.
  const ZLevelModels<ZStereoPanRampFn> panRamp{StereoPanRampModel<8>, StereoPanRampModel<9>,
                                               StereoPanRampAvx512Emulated, false};
  const ZLevelModels<ZStereoPanLawFn> law{StereoPanLawModel<8>, StereoPanLawModel<9>, StereoPanLawAvx512Emulated};
  // The law ramp passes false as well, for the reason given at the plain pan ramp: its pan can
  // change sign at a different element than in the reference.
  const ZLevelModels<ZStereoPanLawRampFn> lawRamp{StereoPanLawRampModel<8>, StereoPanLawRampModel<9>,
                                                  StereoPanLawRampAvx512Emulated, false};
  const ZLevelModels<ZStereoPanWidthFn> panWidth{StereoPanWidthModel<8>, StereoPanWidthModel<9>,
                                                 StereoPanWidthAvx512Emulated};
  // One model serves both AVX levels, as they build the constant width's matrix and sums alike;
  // the moving width below needs one for each.
  const ZLevelModels<ZStereoWidthFn> width{StereoWidthModel, StereoWidthModel, StereoWidthAvx512Emulated};
  const ZLevelModels<ZStereoWidthRampFn> widthRamp{StereoWidthRampModel<8>, StereoWidthRampModel<9>,
                                                   StereoWidthRampAvx512Emulated};
  // Inputs taken from arrays 0 and 1 make a case run in place, and the order 1, 0 makes it
  // crossed, so the lanes of each kernel are also tested while overwriting their own inputs. The
  // cases of StereoWidth at 1 pass no tolerance, since copying involves no arithmetic.
  RunKernelCopyTests({
      LevelKernelCase("StereoPan", g_StereoPan, StereoPanScalar, pan,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.8f, -0.3f, false, nullptr); },
                 fixed),
      LevelKernelCase("StereoPan accumulated through an envelope", g_StereoPan, StereoPanScalar, pan,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 1.2f, 0.45f, true, a.F(4)); }, fixed),
      LevelKernelCase("StereoPan in place", g_StereoPan, StereoPanScalar, pan,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 1.0f, 0.6f, false, nullptr); },
                 fixed),
      LevelKernelCase("StereoPan crossed", g_StereoPan, StereoPanScalar, pan,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(1), a.F(0), n, 0.9f, -1.0f, false, a.F(4)); },
                 fixed),
      LevelKernelCase("StereoPanRamp", g_StereoPanRamp, StereoPanRampScalar, panRamp,
                      [](auto f, A& a, int n) {
                   // The pan passes 0 between elements 461 and 462 if the run is that long, and
                   // rounding in the ramp could then shift the change of side.
                   f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.8f, 0.001f, -0.6f, 0.0013f, false, nullptr);
                 },
                 ramp),
      LevelKernelCase("StereoPanRamp accumulated through an envelope", g_StereoPanRamp, StereoPanRampScalar, panRamp,
                      [](auto f, A& a, int n) {
                   f(a.F(0), a.F(1), a.F(2), a.F(3), n, 1.0f, -0.0005f, 0.5f, -0.001f, true, a.F(4));
                 },
                 ramp),
      LevelKernelCase("StereoPanRamp in place, exact steps", g_StereoPanRamp, StereoPanRampScalar, panRamp,
                      [](auto f, A& a, int n) {
                   f(a.F(0), a.F(1), a.F(0), a.F(1), n, 0.5f, 1.0f / 4096, -0.5f, 1.0f / 1024, false, nullptr);
                 },
                 fixed),
      LevelKernelCase("StereoPanRamp crossed", g_StereoPanRamp, StereoPanRampScalar, panRamp,
                      [](auto f, A& a, int n) {
                   f(a.F(0), a.F(1), a.F(1), a.F(0), n, 0.7f, 0.0f, 0.25f, -0.0011f, true, nullptr);
                 },
                 ramp),
      LevelKernelCase("StereoPanLaw", g_StereoPanLaw, StereoPanLawScalar, law,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.8f, 0.4f, 0.708f, false, nullptr); },
                 fixed),
      LevelKernelCase("StereoPanLaw accumulated through an envelope, in place", g_StereoPanLaw, StereoPanLawScalar, law,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 1.1f, -0.7f, 0.501f, true, a.F(4)); },
                 fixed),
      LevelKernelCase("StereoPanLawRamp", g_StereoPanLawRamp, StereoPanLawRampScalar, lawRamp,
                      [](auto f, A& a, int n) {
                   f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.8f, -0.0002f, 0.6f, -0.0011f, 0.708f, -0.0001f, false,
                     nullptr);
                 },
                 ramp),
      LevelKernelCase("StereoPanLawRamp accumulated through an envelope, crossed", g_StereoPanLawRamp, StereoPanLawRampScalar, lawRamp,
                      [](auto f, A& a, int n) {
                   f(a.F(0), a.F(1), a.F(1), a.F(0), n, 1.0f, 0.0003f, -0.4f, 0.0009f, 0.501f, 0.0002f, true, a.F(4));
                 },
                 ramp),
      LevelKernelCase("StereoPanWidth", g_StereoPanWidth, StereoPanWidthScalar, panWidth,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.8f, -0.3f, 1.6f, false, nullptr); },
                 fixed),
      LevelKernelCase("StereoPanWidth accumulated through an envelope, in place", g_StereoPanWidth, StereoPanWidthScalar, panWidth,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 1.3f, 0.2f, 0.0f, true, a.F(4)); },
                 fixed),
      LevelKernelCase("StereoWidth 1 in place", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 1.0f, true); }),
      LevelKernelCase("StereoWidth 1 crossed", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(1), a.F(0), n, 1.0f, false); }),
      LevelKernelCase("StereoWidth 1", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 1.0f, true); }),
      LevelKernelCase("StereoWidth 2 normalised", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 2.0f, true); }, fixed),
      LevelKernelCase("StereoWidth 0 in place", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 0.0f, false); }, fixed),
      LevelKernelCase("StereoWidth -1 crossed", g_StereoWidth, StereoWidthScalar, width,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(1), a.F(0), n, -1.0f, true); }, fixed),
      LevelKernelCase("StereoWidthRamp normalised", g_StereoWidthRamp, StereoWidthRampScalar, widthRamp,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n, 0.3, 0.002, true); }, fixed),
      LevelKernelCase("StereoWidthRamp in place", g_StereoWidthRamp, StereoWidthRampScalar, widthRamp,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n, 1.7, -0.0031, false); }, fixed),
      LevelKernelCase("StereoWidthRamp crossed", g_StereoWidthRamp, StereoWidthRampScalar, widthRamp,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(1), a.F(0), n, -1.0, 0.001, true); }, fixed),
  });
}

} // namespace
