/*
 * Tests the kernels that write two channels at once: one signal scaled or multiplied onto both,
 * and left/right turned into mid/side and back. Hand-worked values and generated signals are
 * checked against the arithmetic written out per element, followed by calls with nothing to do.
 * The last test passes each kernel's pointer, scalar reference and emulated AVX-512 copy to the
 * shared copy tester.
 */
#include "library/kernels/ZVectorChannelPair.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorChannelPairAvx512Emulated_test.cpp).
ZVECTOR_CHANNEL_PAIR_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;

// The values here are exact in binary, so the sums come out the same whether or not a copy fuses
// its products, and plain equality holds.
TEST(ZVectorChannelPair, SpreadOneSignalOntoBothChannels) {
  const Floats in = {2.0f, -4.0f, 1.0f};
  Floats first(3, 9.0f), second(3, 9.0f);
  ScaleToPair(first.data(), second.data(), in.data(), 3, 0.5f);
  EXPECT_EQ(first, (Floats{1.0f, -2.0f, 0.5f}));
  EXPECT_EQ(second, first);

  // The channels start from different values, so a sum put in the wrong one would show: -4 * 0.5 =
  // -2 takes 1 to -1 and 10 to 8.
  Floats addFirst = {1.0f, 1.0f, 1.0f}, addSecond = {0.0f, 10.0f, -1.0f};
  AddScaledToPair(addFirst.data(), addSecond.data(), in.data(), 3, 0.5f);
  EXPECT_EQ(addFirst, (Floats{2.0f, -1.0f, 1.5f}));
  EXPECT_EQ(addSecond, (Floats{1.0f, 8.0f, -0.5f}));

  const Floats ramp = {1.0f, 2.0f, 3.0f}, gains = {0.0f, 0.5f, 2.0f};
  ProductToPair(first.data(), second.data(), ramp.data(), gains.data(), 3);
  EXPECT_EQ(first, (Floats{0.0f, 1.0f, 6.0f}));
  EXPECT_EQ(second, first);
  // Accumulates onto what ProductToPair left, so the order of the two calls matters: 3 * 2 = 6 is
  // added to 6 and gives 12.
  AddProductToPair(first.data(), second.data(), ramp.data(), gains.data(), 3);
  EXPECT_EQ(first, (Floats{0.0f, 2.0f, 12.0f}));
  EXPECT_EQ(second, first);
}

// Over blocks with a remainder, and with the source passed as the first channel.
TEST(ZVectorChannelPair, BlocksAndSourceAsOutput) {
  // The sums expected below round twice; a fused copy rounds once and could miss them by the last
  // bit.
  const ZForcedKernelLevel sse2(kInstructionSetSse2); // the product rounded before the sum
  // Less than one block of four, whole blocks, and blocks with three left over: 11 = 8 + 3 and 19
  // = 16 + 3.
  for (int count : {1, 4, 8, 11, 19}) {
    const size_t n = size_t(count);
    const Floats in = KernelTestSignal(count, 1), gains = KernelTestSignal(count, 2);
    const Floats base0 = KernelTestSignal(count, 3), base1 = KernelTestSignal(count, 4);
    // Only s0 and s1 have an element past the end; its 42 must survive, or the kernel wrote beyond
    // count.
    Floats s0(n + 1, 42.0f), s1(n + 1, 42.0f), a0 = base0, a1 = base1, p0(n), p1(n), q0 = base0, q1 = base1;
    ScaleToPair(s0.data(), s1.data(), in.data(), count, -0.3f);
    AddScaledToPair(a0.data(), a1.data(), in.data(), count, -0.3f);
    ProductToPair(p0.data(), p1.data(), in.data(), gains.data(), count);
    AddProductToPair(q0.data(), q1.data(), in.data(), gains.data(), count);
    // Each input has to be read before the first channel's store replaces it. Reading it again for
    // the second would scale twice, by -0.3 * -0.3 = 0.09.
    Floats own = in, other(n);
    ScaleToPair(own.data(), other.data(), own.data(), count, -0.3f);
    EXPECT_EQ(s0[n], 42.0f);
    EXPECT_EQ(s1[n], 42.0f);
    for (size_t i = 0; i < n; ++i) {
      const float scaled = in[i] * -0.3f, product = in[i] * gains[i];
      EXPECT_TRUE(SameFloat(s0[i], scaled) && SameFloat(s1[i], scaled)) << count << " " << i;
      EXPECT_TRUE(SameFloat(a0[i], base0[i] + scaled) && SameFloat(a1[i], base1[i] + scaled)) << count << " " << i;
      EXPECT_TRUE(SameFloat(p0[i], product) && SameFloat(p1[i], product)) << count << " " << i;
      EXPECT_TRUE(SameFloat(q0[i], base0[i] + product) && SameFloat(q1[i], base1[i] + product)) << count << " " << i;
      EXPECT_TRUE(SameFloat(own[i], scaled) && SameFloat(other[i], scaled)) << count << " " << i;
    }
  }
}

TEST(ZVectorChannelPair, MidSideInPlaceAndBack) {
  Floats left = {1.0f, 0.5f, -2.0f, 3.0f, 0.25f}, right = {0.0f, 0.5f, 6.0f, -1.0f, 0.75f};
  const Floats l0 = left, r0 = right;
  // Both inputs of an element must be read before either output is stored. For 1 and 0 the side is
  // (1 - 0) / 2 = 0.5; taken from a left already replaced by 0.5 it would be 0.25.
  LeftRightToMidSide(left.data(), right.data(), left.data(), right.data(), 5);
  EXPECT_EQ(left, (Floats{0.5f, 0.5f, 2.0f, 1.0f, 0.5f}));
  EXPECT_EQ(right, (Floats{0.5f, 0.0f, -4.0f, 2.0f, -0.25f})); // equal channels have no side
  // These values halve exactly, so the round trip restores them bit for bit: 2 + -4 = -2 and 2 -
  // -4 = 6.
  MidSideToLeftRight(left.data(), right.data(), left.data(), right.data(), 5);
  EXPECT_EQ(left, l0);
  EXPECT_EQ(right, r0);

  // Into separate arrays, over a block with a remainder: the sum is rounded before the
  // halving, and the way back applies no factor.
  const int count = 13;
  const Floats l = KernelTestSignal(count, 5), r = KernelTestSignal(count, 6);
  Floats mid(size_t(count) + 1, 42.0f), side(mid), back0(static_cast<size_t>(count)), back1(back0);
  LeftRightToMidSide(mid.data(), side.data(), l.data(), r.data(), count);
  MidSideToLeftRight(back0.data(), back1.data(), mid.data(), side.data(), count);
  EXPECT_EQ(mid[size_t(count)], 42.0f);
  for (size_t i = 0; i < size_t(count); ++i) {
    const float sum = l[i] + r[i], difference = l[i] - r[i];
    EXPECT_TRUE(SameFloat(mid[i], sum * 0.5f) && SameFloat(side[i], difference * 0.5f)) << i;
    // The way back is held to mid and side as stored, which are already rounded; against the
    // original channels only closeness can be asked.
    EXPECT_TRUE(SameFloat(back0[i], mid[i] + side[i]) && SameFloat(back1[i], mid[i] - side[i])) << i;
    EXPECT_NEAR(back0[i], l[i], 1e-6f) << i;
    EXPECT_NEAR(back1[i], r[i], 1e-6f) << i;
  }
}

TEST(ZVectorChannelPair, EmptyCountsWriteNothing) {
  for (int count : {0, -1}) {
    float a = 42.0f, b = 42.0f;
    const float x = 1.0f;
    // The outputs are single floats, so even one write would show: here 1 * 2 would replace 42 by
    // 2.
    ScaleToPair(&a, &b, &x, count, 2.0f);
    AddScaledToPair(&a, &b, &x, count, 2.0f);
    ProductToPair(&a, &b, &x, &x, count);
    AddProductToPair(&a, &b, &x, &x, count);
    LeftRightToMidSide(&a, &b, &x, &x, count);
    MidSideToLeftRight(&a, &b, &x, &x, count);
    EXPECT_EQ(a, 42.0f);
    EXPECT_EQ(b, 42.0f);
  }
}

TEST(ZVectorChannelPair, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  // Arrays 0 and 1 are the outputs, 2 and 3 the inputs; the aliased cases pass an output as a
  // source too. Adding from the second channel with 1 in array 1, both channels gain 1.3, but a
  // source read again after array 1 became 2.3 would add 2.99.
  RunKernelCopyTests({
      LevelKernelCase("ScaleToPair", g_ScaleToPair, ScaleToPairScalar, same(ScaleToPairScalar, ScaleToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.5f); }),
      LevelKernelCase("ScaleToPair from its first channel", g_ScaleToPair, ScaleToPairScalar, same(ScaleToPairScalar, ScaleToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), n, -0.3f); }),
      LevelKernelCase("AddScaledToPair", g_AddScaledToPair, AddScaledToPairScalar, same(AddScaledToPairScalar, AddScaledToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.7f); }),
      LevelKernelCase("AddScaledToPair from its second channel", g_AddScaledToPair, AddScaledToPairScalar, same(AddScaledToPairScalar, AddScaledToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(1), n, 1.3f); }),
      LevelKernelCase("ProductToPair", g_ProductToPair, ProductToPairScalar, same(ProductToPairScalar, ProductToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n); }),
      LevelKernelCase("AddProductToPair", g_AddProductToPair, AddProductToPairScalar, same(AddProductToPairScalar, AddProductToPairAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n); }),
      LevelKernelCase("LeftRightToMidSide", g_LeftRightToMidSide, LeftRightToMidSideScalar, same(LeftRightToMidSideScalar, LeftRightToMidSideAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n); }),
      LevelKernelCase("LeftRightToMidSide in place", g_LeftRightToMidSide, LeftRightToMidSideScalar, same(LeftRightToMidSideScalar, LeftRightToMidSideAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n); }),
      LevelKernelCase("MidSideToLeftRight", g_MidSideToLeftRight, MidSideToLeftRightScalar, same(MidSideToLeftRightScalar, MidSideToLeftRightAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), a.F(3), n); }),
      LevelKernelCase("MidSideToLeftRight in place", g_MidSideToLeftRight, MidSideToLeftRightScalar, same(MidSideToLeftRightScalar, MidSideToLeftRightAvx512Emulated),
                     [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(0), a.F(1), n); }),
  });
}

} // namespace
