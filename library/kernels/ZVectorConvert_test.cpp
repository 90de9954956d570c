/*
 * Checks which bound Clamp gives for values outside the range and for NaN, and that splitting
 * stereo ignores a sample without a partner.
 */
#include "library/kernels/ZVectorConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ZVectorConvert, ClampPicksTheBoundWhenTheComparisonFails) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float in[] = {1.5f, -3.0f, nan, 0.25f, 1.0f, -1.0f, 7.0f, -7.0f, 0.5f};
  float out[9];
  Clamp(out, in, 9, -1.0f, 1.0f);
  // NaN, the third input, comes out as the high bound.
  const float expected[] = {1.0f, -1.0f, 1.0f, 0.25f, 1.0f, -1.0f, 1.0f, -1.0f, 0.5f};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  // Inverted bounds give the low bound everywhere; in place is allowed.
  Clamp(in, in, 9, 1.0f, -1.0f);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(in[i], 1.0f) << i;
  Clamp(out, in, 0, 0.0f, 0.0f);
  // Still 1 from the first call; a write would have left 0.
  EXPECT_EQ(out[0], 1.0f);
}

TEST(ZVectorConvert, DeinterleaveStereoLeavesAnOddLastSampleUnread) {
  const float in[] = {1, -1, 2, -2, 99};
  float left[3] = {0, 0, 7}, right[3] = {0, 0, 7};
  DeinterleaveStereo(left, right, in, 5);
  EXPECT_EQ(left[0], 1.0f);
  EXPECT_EQ(left[1], 2.0f);
  EXPECT_EQ(right[1], -2.0f);
  EXPECT_EQ(left[2], 7.0f);
  EXPECT_EQ(right[2], 7.0f);
  // One sample is no whole frame, so left[0] keeps 1 instead of taking 99.
  DeinterleaveStereo(left, right, in + 4, 1);
  EXPECT_EQ(left[0], 1.0f);
}
