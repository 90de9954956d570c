/*
 * Compares the vector routines with scalar formulas written out in the tests, mostly at counts
 * that exercise the SSE steps, the tail or both. Mixed supplies repeatable input with infinities,
 * NaN, -0 and subnormals, so calling it again recovers values that an in-place routine has
 * overwritten. Bits makes comparisons exact where float equality is too weak or fails.
 */
#include "library/platform/ZVectorPrimitives.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Floats = std::vector<float>;
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Float equality treats -0 and +0 as equal and NaN as unequal to itself; comparing the bits tells
// the zeros apart and lets an unchanged NaN match.
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

// Values with every special case, over a count that leaves a tail after the vector steps.
Floats Mixed(int count) {
  Floats v(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) v[size_t(i)] = float(i % 7) * 0.375f - 1.1f;
  const float special[] = {kInf, -kInf, kNaN, -0.0f, 1e-40f, -1e-40f, -3.0f};
  // Steps of three spread the specials out: for 19 elements they land on 0, 3, 6, 9, 12, 15 and
  // 18, reaching both the vector steps and the tail. A count divisible by three would make
  // positions collide, and later values would overwrite earlier ones.
  for (int i = 0; i < 7 && i < count; ++i) v[size_t(i * 3 % count)] = special[i];
  return v;
}

TEST(ZVectorPrimitives, ArithmeticMatchesTheElementFormula) {
  // 1 and 7 use the tail alone, 8 is exactly one vector step, and 19 takes two steps and a tail of
  // three.
  for (int count : {1, 7, 8, 19}) {
    // The longer `b` wraps its specials differently at some counts: -0 sits at index 1 of 8
    // elements but at 9 of 11.
    const Floats a = Mixed(count), b = Mixed(count + 3);
    Floats square(static_cast<size_t>(count)), acc = Mixed(count), inPlace = a;
    VectorSquare(square.data(), a.data(), count);
    VectorSquare(inPlace.data(), inPlace.data(), count);
    VectorAddProduct(acc.data(), a.data(), b.data(), count);
    const Floats acc0 = Mixed(count);
    for (size_t i = 0; i < size_t(count); ++i) {
      const float p = a[i] * b[i];
      const float s = a[i] * a[i];
      // For NaN results the comparison stops at being NaN, since sign and payload are not part of
      // the formula.
      EXPECT_EQ(std::isnan(square[i]), std::isnan(s)) << i;
      if (!std::isnan(s)) {
        EXPECT_EQ(Bits(square[i]), Bits(s)) << i;
        EXPECT_EQ(Bits(inPlace[i]), Bits(s)) << i;
      }
      const float sum = acc0[i] + p;
      if (!std::isnan(sum)) EXPECT_EQ(Bits(acc[i]), Bits(sum)) << count << " " << i;
      else EXPECT_TRUE(std::isnan(acc[i]));
    }
  }
}

TEST(ZVectorPrimitives, MultiplyByOneKeepsEveryBitAndByZeroWritesZeros) {
  const int count = 13;
  Floats a = Mixed(count);
  a[4] = -kNaN; // a NaN with the sign set
  const Floats before = a;
  VectorMultiplyConstantInPlace(a.data(), count, 1.0f);
  for (size_t i = 0; i < size_t(count); ++i) EXPECT_EQ(Bits(a[i]), Bits(before[i])) << i;

  VectorMultiplyConstantInPlace(a.data(), count, 0.0f);
  for (size_t i = 0; i < size_t(count); ++i) EXPECT_EQ(Bits(a[i]), 0u) << i; // +0, also for inf and NaN

  // Nine elements: eight go through the vector step and the last through the tail.
  Floats b = {1.5f, -2.0f, kInf, 3.0f, 0.25f, -1.0f, 8.0f, 2.0f, -0.5f};
  VectorMultiplyConstantInPlace(b.data(), 9, -2.0f);
  EXPECT_EQ(b, (Floats{-3.0f, 4.0f, -kInf, -6.0f, -0.5f, 2.0f, -16.0f, -4.0f, 1.0f}));

  // k = 0 selects the clearing path, where a count of -1 must return before it becomes a byte
  // size.
  float untouched = 5.0f;
  VectorMultiplyConstantInPlace(&untouched, 0, 0.0f);
  VectorMultiplyConstantInPlace(&untouched, -1, 0.0f);
  EXPECT_EQ(untouched, 5.0f);
}

TEST(ZVectorPrimitives, LowerThresholdLeavesNaNAndNegativeZero) {
  // One NaN lies in the vector step (index 2) and one in the tail (index 9).
  Floats a = {-1.0f, 2.0f, kNaN, -0.0f, -kInf, 0.5f, -1e-40f, 3.0f, -2.0f, kNaN, -0.25f};
  VectorThresholdLowerInPlace(a.data(), 11, 0.0f);
  for (size_t i : {2u, 9u}) EXPECT_TRUE(std::isnan(a[i])) << i;
  EXPECT_EQ(Bits(a[3]), Bits(-0.0f)); // not below 0
  // The entries at 2, 3 and 9 are fillers that the loop below leaves out.
  const Floats expected = {0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f};
  for (size_t i : {0u, 1u, 4u, 5u, 6u, 7u, 8u, 10u}) EXPECT_EQ(a[i], expected[i]) << i;

  Floats b = {1.0f, 5.0f, -3.0f};
  VectorThresholdLowerInPlace(b.data(), 3, 2.0f);
  EXPECT_EQ(b, (Floats{2.0f, 5.0f, 2.0f}));
}

TEST(ZVectorPrimitives, AccurateSumIsTheDoubleSumRoundedOnce) {
  for (int count : {0, 1, 3, 4, 9, 1000, 4099}) {
    Floats v(static_cast<size_t>(count));
    double exact = 0.0;
    for (int i = 0; i < count; ++i) {
      // Large and small magnitudes whose float running sum loses the small ones.
      v[size_t(i)] = (i % 3 == 0) ? 16777216.0f * float(1 - 2 * (i % 2)) : 0.3f + float(i % 5) * 1e-3f;
      exact += double(v[size_t(i)]);
    }
    EXPECT_EQ(VectorSumAccurate(v.data(), count), float(exact)) << count;
  }
  const Floats withNaN = {1.0f, kNaN, 2.0f, 3.0f, 4.0f};
  EXPECT_TRUE(std::isnan(VectorSumAccurate(withNaN.data(), 5)));
  EXPECT_EQ(VectorSumAccurate(withNaN.data(), -2), 0.0f);
}

TEST(ZVectorPrimitives, CopyMovesOverlappingBlocks) {
  Floats a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The target lies above the source: a plain ascending copy would read elements it had already
  // overwritten and repeat 1, 2 to the end.
  VectorCopy(a.data() + 2, a.data(), 8);
  EXPECT_EQ(a, (Floats{1, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
  VectorCopy(a.data(), a.data() + 3, 7);
  EXPECT_EQ(a, (Floats{2, 3, 4, 5, 6, 7, 8, 6, 7, 8}));
  VectorCopy(a.data(), a.data() + 1, 0);
  EXPECT_EQ(a[0], 2.0f);
}

TEST(ZVectorPrimitives, MinMaxSkipsNaNAndAnEmptyBlockGivesZero) {
  struct Case {
    Floats in;
    float lo, hi;
  } cases[] = {
      {{}, 0.0f, 0.0f},
      {{kNaN, kNaN}, 0.0f, 0.0f},
      {{0.5f}, 0.5f, 0.5f},
      {{kNaN, 3.0f, -2.0f, kNaN, 7.0f, 1.0f, 0.0f, -9.0f, 4.0f, kNaN, 2.0f}, -9.0f, 7.0f},
      {{1, 2, 3, 4, 5, 6, 7, 8, -kInf}, -kInf, 8.0f},
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so an output left unwritten shows up, also for the empty block.
    float lo = 99.0f, hi = 99.0f;
    VectorMinMax(c.in.data(), int(c.in.size()), lo, hi);
    EXPECT_EQ(lo, c.lo) << c.in.size();
    EXPECT_EQ(hi, c.hi) << c.in.size();
  }
}

TEST(ZVectorPrimitives, FillSqrtLnAndExpMatchTheElementFormula) {
  for (int count : {0, 3, 4, 9}) {
    // The extra element keeps its 5 unless the fill runs past `count`.
    Floats fill(size_t(count) + 1, 5.0f);
    VectorFill(fill.data(), count, -0.25f);
    for (int i = 0; i < count; ++i) EXPECT_EQ(fill[size_t(i)], -0.25f);
    EXPECT_EQ(fill[size_t(count)], 5.0f);  // nothing past the block

    Floats x(static_cast<size_t>(count)), root, ln, ex;
    // Inputs start at 0.1 and rise, so no root or logarithm is NaN and plain equality works.
    for (int i = 0; i < count; ++i) x[size_t(i)] = 0.1f + 1.7f * float(i);
    root = ln = ex = x;
    VectorSqrtInPlace(root.data(), count);
    VectorLnInPlace(ln.data(), count);
    VectorExpInPlace(ex.data(), count);
    for (size_t i = 0; i < size_t(count); ++i) {
      EXPECT_EQ(root[i], std::sqrt(x[i]));
      EXPECT_EQ(ln[i], float(std::log(double(x[i]))));
      EXPECT_EQ(ex[i], float(std::exp(double(x[i]))));
    }
  }
}

} // namespace
