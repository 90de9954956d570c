/*
 * Checks the two-signal, per-sample, ramped, four-row cubic and accumulating kernels against
 * hand-worked values, written-out formulas and scalar references. Several tests force the SSE2
 * level before comparing exactly, because the AVX copies fuse products into their sums and so
 * round differently. The last test runs the copies of each kernel over shared test arrays, with
 * models of the fused arithmetic standing in for the reference where products are involved. An
 * AVX-512 body built on 256-bit halves takes part too, so that code can be exercised on a machine
 * that has only AVX2.
 */
#include "library/kernels/ZVectorMix.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZVectorMixModels.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorMixAvx512Emulated_test.cpp).
ZVECTOR_MIX_COPIES(Avx512Emulated)

namespace {

// The output may be the same array as either input, which needs each element read before it is
// written. The numbers are exact in binary, 1 * 0.25 + 3 * 0.75 = 2.5 and 2 * 0.25 + 4 * 0.75 =
// 3.5, so equality holds for fused and unfused copies alike.
TEST(ZVectorMix, MixTwoIntoAnyOfItsInputs) {
  const std::vector<float> a = {1.0f, 2.0f}, b = {3.0f, 4.0f};
  std::vector<float> out(2), intoA = a, intoB = b;
  MixTwo(out.data(), a.data(), b.data(), 2, 0.25f, 0.75f);
  MixTwo(intoA.data(), intoA.data(), b.data(), 2, 0.25f, 0.75f);
  MixTwo(intoB.data(), a.data(), intoB.data(), 2, 0.25f, 0.75f);
  const std::vector<float> expected = {2.5f, 3.5f};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(intoA, expected);
  EXPECT_EQ(intoB, expected);
}

// Each two-signal mix over blocks whose length leaves a remainder, element by element
// against its formula with every product rounded before the sum.
TEST(ZVectorMix, TwoSignalMixesElementByElement) {
  const ZForcedKernelLevel sse2(kInstructionSetSse2); // products rounded before the sum
  // With four floats to an SSE2 register, 5, 13 and 21 leave one element over, 1 never fills a
  // register and 8 leaves nothing.
  for (int count : {1, 5, 8, 13, 21}) {
    const size_t n = size_t(count);
    const std::vector<float> a = KernelTestSignal(count, 1), b = KernelTestSignal(count, 2);
    const std::vector<float> acc = KernelTestSignal(count, 3);
    const std::vector<float> wa = KernelTestSignal(count, 4), wb = KernelTestSignal(count, 5);
    const float ka = 0.3f, kb = -0.7f;
    // The extra element of mix holds 42 and shows a write past the end. The in-place outputs start
    // as copies of a, and added starts as a copy of acc, so the original inputs stay available for
    // the formulas below.
    std::vector<float> mix(n + 1, 42.0f), inPlace = a, added = acc, perSample = a;
    MixTwo(mix.data(), a.data(), b.data(), count, ka, kb);
    MixTwoInPlace(inPlace.data(), b.data(), count, ka, kb);
    AddMixTwo(added.data(), a.data(), b.data(), count, ka, kb);
    MixTwoPerSampleInPlace(perSample.data(), b.data(), count, wa.data(), wb.data());
    EXPECT_EQ(mix[n], 42.0f);
    for (size_t i = 0; i < n; ++i) {
      const float pa = a[i] * ka, pb = b[i] * kb;
      // The pair is summed before the accumulator joins in; adding pa and pb to acc[i] one after
      // the other could round differently.
      const float pair = pa + pb;
      EXPECT_TRUE(SameFloat(mix[i], pair)) << count << " " << i;
      EXPECT_TRUE(SameFloat(inPlace[i], pair)) << count << " " << i;
      EXPECT_TRUE(SameFloat(added[i], acc[i] + pair)) << count << " " << i;
      const float qa = a[i] * wa[i], qb = b[i] * wb[i];
      EXPECT_TRUE(SameFloat(perSample[i], qa + qb)) << count << " " << i;
    }
  }
}

TEST(ZVectorMix, AddMixTwoAddsThePairAsOneSum) {
  // Added one at a time, each 2^-24 would round away against 1; as one sum they count (the
  // reference; the AVX copies fuse the two products into the accumulator in turn).
  const ZForcedKernelLevel sse2(kInstructionSetSse2);
  // 1 + 2^-24 lies halfway between 1 and the next float, 1 + 2^-23, and the tie goes to the even
  // neighbour, 1. The pair adds up to 2^-23, a full step above 1, so it survives.
  const float tiny = std::ldexp(1.0f, -24);
  float acc = 1.0f;
  AddMixTwo(&acc, &tiny, &tiny, 1, 1.0f, 1.0f);
  EXPECT_EQ(acc, 1.0f + std::ldexp(1.0f, -23));
}

TEST(ZVectorMix, PerSampleWeightsAndIdentityWeights) {
  std::vector<float> io = {1.0f, 2.0f, 3.0f};
  const std::vector<float> b = {10.0f, 20.0f, 30.0f}, wa = {1.0f, 0.5f, 0.0f}, wb = {0.0f, 0.5f, 1.0f};
  // Weights 1 and 0 keep the first element, 0 and 1 replace the last, and the middle one is 2 *
  // 0.5 + 20 * 0.5 = 11.
  MixTwoPerSampleInPlace(io.data(), b.data(), 3, wa.data(), wb.data());
  EXPECT_EQ(io, (std::vector<float>{1.0f, 11.0f, 30.0f}));

  std::vector<float> kept = KernelTestSignal(13, 9);
  const std::vector<float> before = kept;
  // Only 3 of the 13 elements are mixed, as b holds no more. Comparing the whole vector checks
  // both that weights 1 and 0 change nothing and that elements 3 to 12 are not touched.
  MixTwoInPlace(kept.data(), b.data(), 3, 1.0f, 0.0f);
  EXPECT_EQ(kept, before);
}

TEST(ZVectorMix, RampedMix) {
  const std::vector<float> ones(5, 1.0f), zeros(5, 0.0f);
  std::vector<float> out(5);
  // With a at 1 and b at 0 the output is the first gain itself. Steps of a quarter are exact, so
  // the ramp lands on 0 at the fifth sample without any tolerance.
  MixTwoRamped(out.data(), ones.data(), zeros.data(), 5, 1.0, -0.25, 0.0, 0.25);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));

  // Flat gains equal the constant mix with the gains rounded to float, written into b.
  for (int count : {3, 4, 13}) {
    const std::vector<float> a = KernelTestSignal(count, 1), b = KernelTestSignal(count, 2);
    std::vector<float> ramped = b, flat(static_cast<size_t>(count));
    // The array ramped is both the second input and the output, while b keeps the original values
    // for the constant mix.
    MixTwoRamped(ramped.data(), a.data(), ramped.data(), count, 0.1, 0.0, 0.9, 0.0);
    MixTwo(flat.data(), a.data(), b.data(), count, float(0.1), float(0.9));
    EXPECT_EQ(ramped, flat) << count;
  }

  // Moving gains stay within a float rounding of ga0 + i * dga.
  const int count = 29;
  const std::vector<float> one(static_cast<size_t>(count), 1.0f), none(static_cast<size_t>(count), 0.0f);
  std::vector<float> ga(static_cast<size_t>(count)), gb(static_cast<size_t>(count));
  // An input of ones beside one of zeros lets a single gain through: this call shows the first
  // ramp, from 0.3 to 0.6444, and the next one the second, from 2.0 down to 0.012.
  MixTwoRamped(ga.data(), one.data(), none.data(), count, 0.3, 0.0123, 0.0, 0.0);
  MixTwoRamped(gb.data(), none.data(), one.data(), count, 0.0, 0.0, 2.0, -0.071);
  for (int i = 0; i < count; ++i) {
    EXPECT_NEAR(ga[size_t(i)], 0.3 + i * 0.0123, 1e-7) << i;
    // The tolerance is wider than for the other ramp because floats between 1 and 2 lie about
    // 1.2e-7 apart, twice the spacing just below 1.
    EXPECT_NEAR(gb[size_t(i)], 2.0 - i * 0.071, 2e-7) << i;
  }
}

TEST(ZVectorMix, FourRowCubicMix) {
  const std::vector<float> p0 = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, p1 = {-1.0f, 0.5f, 7.0f, 0.0f, 3.0f};
  const std::vector<float> p2 = {4.0f, -2.0f, 1.0f, 8.0f, 0.25f}, p3 = {9.0f, 9.0f, -9.0f, 9.0f, 9.0f};
  struct Case {
    float t;
    int row;     // the only row that contributes
    float gain;  // its gain
  } ends[] = {{0.0f, 1, 3.0f}, {1.0f, 2, 0.5f}};
  // At t = 0 only row 1 counts and at t = 1 only row 2. The other rows get gains of 2, 7 and 5, so
  // any leak from them would show. For example, the third element at t = 0 is 1 + 3 * 7 = 22.
  for (const Case& c : ends) {
    std::vector<float> acc(5, 1.0f);
    AddMixFourCubic(acc.data(), p0.data(), p1.data(), p2.data(), p3.data(), 5, c.t, 2.0f, c.row == 1 ? c.gain : 7.0f,
                    c.row == 2 ? c.gain : 7.0f, 5.0f);
    const std::vector<float>& row = c.row == 1 ? p1 : p2;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(acc[i], 1.0f + c.gain * row[i]) << c.t << " " << i;
  }

  // Halfway with rows 0, 1, 1, 0: weights -1/8, 5/8, 5/8, -1/8 add 1.25.
  const std::vector<float> zero(7, 0.0f), one(7, 1.0f);
  std::vector<float> acc(7, 0.5f);
  // The outer rows are zero, so their -1/8 weights add nothing and the result is 0.5 + 5/8 + 5/8 =
  // 1.75, exact in float.
  AddMixFourCubic(acc.data(), zero.data(), one.data(), one.data(), zero.data(), 7, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
  for (float x : acc) EXPECT_EQ(x, 1.75f);

  // The weights sum to one at any position: equal rows come through unchanged.
  for (float t : {0.1f, 0.37f, 0.9f}) {
    const std::vector<float> same = KernelTestSignal(9, 4);
    std::vector<float> sum(9, 0.0f);
    // Here the weights are rounded, so the sum is only close to the input. Starting from zeros
    // leaves just the mix in the output.
    AddMixFourCubic(sum.data(), same.data(), same.data(), same.data(), same.data(), 9, t, 1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(sum[i], same[i], 2e-6f) << t << " " << i;
  }
}

TEST(ZVectorMix, Accumulate) {
  std::vector<float> acc = KernelTestSignal(13, 1);
  const std::vector<float> in = KernelTestSignal(13, 2), before = acc;
  Accumulate(acc.data(), in.data(), 13);
  // A single addition is rounded once at every level, so this comparison can be exact without
  // forcing SSE2.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(acc[i], before[i] + in[i]) << i;

  // Widened exactly, added in double, never rounded to float.
  std::vector<double> values = {0.0, 1.0, 1e-12};
  const std::vector<float> modulation = {0.1f, 0.1f, 1.0f};
  AccumulateToDouble(values.data(), modulation.data(), 3);
  // This is the exact value of 0.1f, about 1.5e-9 above the double 0.1, so it also shows that the
  // float was widened as it stood.
  EXPECT_EQ(values[0], 0.100000001490116119384765625);
  EXPECT_EQ(values[1], 1.0 + double(0.1f));
  // The 1e-12 would vanish next to 1 in float, where the spacing is about 1.2e-7, but doubles near
  // 1 are about 2.2e-16 apart.
  EXPECT_EQ(values[2], 1.0 + 1e-12);
}

TEST(ZVectorMix, EmptyCountsWriteNothing) {
  // The negative count matters as well as zero: converted to an unsigned length, -1 would become a
  // huge one. The arguments are single variables, so even one processed element would disturb the
  // 42.
  for (int count : {0, -1}) {
    float f = 42.0f;
    double d = 42.0;
    const float in = 1.0f;
    MixTwo(&f, &in, &in, count, 1.0f, 1.0f);
    MixTwoInPlace(&f, &in, count, 1.0f, 1.0f);
    AddMixTwo(&f, &in, &in, count, 1.0f, 1.0f);
    MixTwoPerSampleInPlace(&f, &in, count, &in, &in);
    MixTwoRamped(&f, &in, &in, count, 1.0, 0.0, 1.0, 0.0);
    AddMixFourCubic(&f, &in, &in, &in, &in, count, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    Accumulate(&f, &in, count);
    AccumulateToDouble(&d, &in, count);
    EXPECT_EQ(f, 42.0f);
    EXPECT_EQ(d, 42.0);
  }
}

TEST(ZVectorMix, AvxWeightedSumsRoundTheFirstProductOnly) {
  // a * ka = -1 exactly and b * kb = 1 + 2^-11 + 2^-24: with b's product fused into the sum
  // the 2^-24 survives the cancellation; rounded first (the reference) it is lost.
  const float a = -1.0f, b = 1.0f + 0x1p-12f;
  const float fused = 0x1p-11f + 0x1p-24f;
  float out = 0;
  // b serves as both sample and weight, so the product is (1 + 2^-12)^2. The model is run without
  // a check of the instruction set; the compiled copy below needs AVX2.
  MixTwoModel(&out, &a, &b, 1, 1.0f, b);
  EXPECT_EQ(out, fused);
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    // The guard lives only inside this block, so it is gone before the SSE2 level is forced below.
    const ZForcedKernelLevel avx2(kInstructionSetAvx2);
    MixTwo(&out, &a, &b, 1, 1.0f, b);
    EXPECT_EQ(out, fused);
  }
  const ZForcedKernelLevel sse2(kInstructionSetSse2);
  MixTwo(&out, &a, &b, 1, 1.0f, b);
  EXPECT_EQ(out, 0x1p-11f);
}

// Ramps with opposite steps whose starts sum to 1 cross-fade linearly from a to b, at
// every level (each ramp value within a rounding of its exact value).
TEST(ZVectorMix, OppositeRampsCrossFadeLinearly) {
  // 1 / 45 has no exact binary form, so this ramp exercises rounding, and 45 is no multiple of 4,
  // 8 or 16. As a is 1 and b is 0, the output is the first gain: 0.8 at i = 9 and 1 / 45 at the
  // last sample.
  const int n = 45;
  const std::vector<float> a(size_t(n), 1.0f), b(size_t(n), 0.0f);
  std::vector<ZMixTwoRampedFn> fns{MixTwoRampedModelAvx2, MixTwoRampedModelAvx512};
  // The emulated body uses 256-bit registers, so it joins the list only where AVX2 exists. The
  // models go in unconditionally, and the loop after this adds the copies for the levels this
  // machine has.
  if (DetectInstructionSet() >= kInstructionSetAvx2) fns.push_back(MixTwoRampedAvx512Emulated);
  for (const int32_t level : KernelLevelsOnThisMachine()) fns.push_back(g_MixTwoRamped.Copy(KernelCopyForLevel(level)));
  for (ZMixTwoRampedFn f : fns) {
    std::vector<float> out(static_cast<size_t>(n));
    f(out.data(), a.data(), b.data(), n, 1.0, -1.0 / n, 0.0, 1.0 / n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out[size_t(i)], 1.0 - double(i) / n, 1e-7) << i;
  }
}

TEST(ZVectorMix, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // For kernels without products there is nothing to fuse, so the scalar reference itself is the
  // expected result at every level.
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  // The entries are the AVX2 model, the AVX-512 model and the emulated AVX-512 body. The constant
  // and per-sample mixes share one model between the two levels; the ramp and the cubic have one
  // for each.
  const ZLevelModels<ZMixTwoFn> mix{MixTwoModel, MixTwoModel, MixTwoAvx512Emulated};
  const ZLevelModels<ZMixTwoInPlaceFn> inPlace{MixTwoInPlaceModel, MixTwoInPlaceModel, MixTwoInPlaceAvx512Emulated};
  const ZLevelModels<ZAddMixTwoFn> addMix{AddMixTwoModel, AddMixTwoModel, AddMixTwoAvx512Emulated};
  const ZLevelModels<ZMixTwoPerSampleInPlaceFn> perSample{MixTwoPerSampleInPlaceModel, MixTwoPerSampleInPlaceModel,
                                                          MixTwoPerSampleInPlaceAvx512Emulated};
  const ZLevelModels<ZMixTwoRampedFn> ramped{MixTwoRampedModelAvx2, MixTwoRampedModelAvx512, MixTwoRampedAvx512Emulated};
  const ZLevelModels<ZAddMixFourCubicFn> cubic{AddMixFourCubicModelAvx2, AddMixFourCubicModelAvx512,
                                               AddMixFourCubicAvx512Emulated};
  // Each lambda fixes the arguments of a case and takes the function as a parameter, so the same
  // call serves every implementation with that signature. Repeating an array index makes the
  // output overlap an input completely.
  RunKernelCopyTests({
      LevelKernelCase("MixTwo", g_MixTwo, MixTwoScalar, mix,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.25f, 0.75f); }, Fused(4)),
      LevelKernelCase("MixTwo into b", g_MixTwo, MixTwoScalar, mix,
                      [](auto f, A& a, int n) { f(a.F(2), a.F(1), a.F(2), n, 0.3f, -1.1f); }, Fused(4)),
      LevelKernelCase("MixTwo into a", g_MixTwo, MixTwoScalar, mix,
                      [](auto f, A& a, int n) { f(a.F(1), a.F(1), a.F(2), n, 0.70710677f, 0.70710677f); }, Fused(4)),
      LevelKernelCase("MixTwoInPlace", g_MixTwoInPlace, MixTwoInPlaceScalar, inPlace,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 0.6f, 0.4f); }, Fused(4)),
      LevelKernelCase("AddMixTwo", g_AddMixTwo, AddMixTwoScalar, addMix,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.8f, -0.45f); }, Fused(8)),
      LevelKernelCase("MixTwoPerSampleInPlace", g_MixTwoPerSampleInPlace, MixTwoPerSampleInPlaceScalar, perSample,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, a.F(2), a.F(3)); }, Fused(8)),
      LevelKernelCase("MixTwoRamped", g_MixTwoRamped, MixTwoRampedScalar, ramped,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.9, -0.0007, 0.1, 0.0007); },
                      Fused(4)),
      LevelKernelCase("MixTwoRamped into a, exact steps", g_MixTwoRamped, MixTwoRampedScalar, ramped,
                      [](auto f, A& a, int n) { f(a.F(1), a.F(1), a.F(2), n, 1.0, -1.0 / 1024, 0.0, 1.0 / 1024); },
                      Fused(4)),
      LevelKernelCase("AddMixFourCubic", g_AddMixFourCubic, AddMixFourCubicScalar, cubic,
                      [](auto f, A& a, int n) {
                        // Position 0.37 lies between the rows, and the gains differ in size and
                        // sign, so swapped rows or gains would change the result.
                        f(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), n, 0.37f, 0.9f, 1.1f, -0.8f, 0.5f);
                      },
                      Fused(16)),
      LevelKernelCase("AddMixFourCubic at the rows", g_AddMixFourCubic, AddMixFourCubicScalar, cubic,
                      [](auto f, A& a, int n) {
                        // At position 0 with unit gains only the second row, array 2, contributes,
                        // and the other three products must add nothing.
                        f(a.F(0), a.F(1), a.F(2), a.F(3), a.F(4), n, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
                      },
                      Fused(16)),
      LevelKernelCase("Accumulate", g_Accumulate, AccumulateScalar, same(AccumulateScalar, AccumulateAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      LevelKernelCase("Accumulate onto itself", g_Accumulate, AccumulateScalar,
                      same(AccumulateScalar, AccumulateAvx512Emulated), [](auto f, A& a, int n) { f(a.F(0), a.F(0), n); }),
      LevelKernelCase("AccumulateToDouble", g_AccumulateToDouble, AccumulateToDoubleScalar,
                      same(AccumulateToDoubleScalar, AccumulateToDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.F(1), n); }, {}, ZKernelData::Wide),
  });
}

} // namespace
