/*
 * Tests the minimum kernel through its pointer on hand-picked values, then its copies against the
 * scalar reference.
 */
#include "library/kernels/ZVectorMinimum.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Ties, NaN on either side and signed zeros keep the running value.
TEST(ZVectorMinimum, SmallerSourceWinsOthersKeepTheRunningValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> acc = {1.0f, 0.5f, nan, 0.25f, 0.0f, 2.0f};
  const std::vector<float> src = {0.5f, 0.5f, 0.1f, nan, -0.0f, 3.0f};
  MinimumInPlace(acc.data(), src.data(), 6);
  EXPECT_EQ(acc[0], 0.5f);
  EXPECT_EQ(acc[1], 0.5f);
  // A NaN never compares equal, even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(acc[2]));
  EXPECT_EQ(acc[3], 0.25f);
  // 0.0f == -0.0f holds, so only the sign bit shows that the running +0 was kept.
  EXPECT_FALSE(std::signbit(acc[4]));
  EXPECT_EQ(acc[5], 2.0f);
}

TEST(ZVectorMinimum, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // The second case passes one array as both arguments: no element is smaller than itself, so
  // nothing may change.
  RunKernelCopyTests({
      HalvesCase("MinimumInPlace", g_MinimumInPlace, MinimumInPlaceScalar, MinimumInPlaceAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      HalvesCase("MinimumInPlace with itself", g_MinimumInPlace, MinimumInPlaceScalar, MinimumInPlaceAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), n); }),
  });
}

} // namespace
