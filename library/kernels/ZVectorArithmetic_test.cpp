/*
 * Checks the affine map and the fourth power, in float and double, against results worked out by
 * hand or by the same formula. Inputs are mostly chosen so that the results are exact, which lets
 * the tests compare for equality. One test repeats its check at each instruction-set level of the
 * machine; the others call the kernels without forcing a level.
 */
#include "library/kernels/ZVectorArithmetic.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ZVectorArithmetic, ScaleOffsetMapsPositionsIntoARangeInPlace) {
  // 13 elements: a tail beyond any vector width the processor copies use.
  std::vector<float> block(13);
  for (int i = 0; i < 13; ++i) block[size_t(i)] = float(i) / 12.0f;
  ScaleAndOffset(block.data(), block.data(), 13, 48.0f, -24.0f);
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(block[size_t(i)], float(i) / 12.0f * 48.0f - 24.0f) << i;

  std::vector<double> in = {0.0, 0.25, 1.0}, out(3, 7.0);
  // 0.25 * 19980 + 20 is exactly 5015, and the 7.0 fill would expose an unwritten element.
  ScaleAndOffset(out.data(), in.data(), 3, 19980.0, 20.0);
  EXPECT_EQ(out, (std::vector<double>{20.0, 5015.0, 20000.0}));
}

TEST(ZVectorArithmetic, ScaleOffsetRoundsTheProductBeforeTheSumInTheSse2Copy) {
  // 1 + 2^-23 squared needs more than float precision; the fused multiply-add of the AVX
  // copies keeps the 2^-46 term.
  const float x = 1.0f + std::ldexp(1.0f, -23);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    float block[9];
    for (float& b : block) b = x;
    ScaleAndOffset(block, block, 9, x, -1.0f);
    const float rounded = std::ldexp(1.0f, -22), fused = rounded + std::ldexp(1.0f, -46);
    const float expected = level < kInstructionSetAvx2 ? rounded : fused;
    for (float b : block) EXPECT_EQ(b, expected) << level;
  }
}

TEST(ZVectorArithmetic, ScaleZeroGivesTheOffsetExceptForInfiniteInput) {
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity times zero is NaN and stays NaN after the offset, so a zero scale can't be shortcut
  // to a plain fill.
  std::vector<float> in = {3.0f, -inf}, out(2);
  ScaleAndOffset(out.data(), in.data(), 2, 0.0f, 0.5f);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_TRUE(std::isnan(out[1]));
}

TEST(ZVectorArithmetic, FourthPowerOfFloatsAndDoubles) {
  std::vector<float> f = {-2.0f, 0.5f};
  FourthPower(f.data(), f.data(), 2);
  EXPECT_EQ(f, (std::vector<float>{16.0f, 0.0625f}));
  std::vector<double> d = {-2.0, 0.1}, out(2);
  FourthPower(out.data(), d.data(), 2);
  EXPECT_EQ(out[0], 16.0);
  // 0.1 is inexact in binary, so exact equality depends on this grouping of the products.
  EXPECT_EQ(out[1], (0.1 * 0.1) * (0.1 * 0.1));
}

TEST(ZVectorArithmetic, EmptyCountsWriteNothing) {
  float f = 3.0f;
  double d = 3.0;
  // Processing even one element would show: the affine map takes 3 to 7, the fourth power to 81.
  ScaleAndOffset(&f, &f, 0, 2.0f, 1.0f);
  ScaleAndOffset(&d, &d, -1, 2.0, 1.0);
  FourthPower(&f, &f, -4);
  FourthPower(&d, &d, 0);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(d, 3.0);
}

} // namespace
