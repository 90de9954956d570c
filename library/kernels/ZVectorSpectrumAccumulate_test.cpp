/*
 * Checks the four accumulator updates in two ways: on a few values worked out by hand, including
 * NaN on either side of a comparison, and by running the kernel pointers and the emulated AVX-512
 * copies against the scalar references through the shared copy tester.
 */
#include "library/kernels/ZVectorSpectrumAccumulate.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(ZVectorSpectrumAccumulate, OneElementEach) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> sum = {10.0f, 1.0f}, oldest = {4.0f, 1.0f};
  const std::vector<float> frame = {2.0f, 3.0f};
  // (10 - 4) + 2 = 8 and (1 - 1) + 3 = 3; the frame then takes the place of the oldest one.
  ReplaceInRunningSum(sum.data(), oldest.data(), frame.data(), 2);
  EXPECT_EQ(sum, (std::vector<float>{8.0f, 3.0f}));
  EXPECT_EQ(oldest, frame);
  // Continues from the sums left above: 8 + 2 = 10 and 3 + 3 = 6.
  AddInPlace(sum.data(), frame.data(), 2);
  EXPECT_EQ(sum, (std::vector<float>{10.0f, 6.0f}));
  // The curve falls by 0.5 and meets the frame; a NaN frame value leaves the frame's NaN.
  std::vector<float> curve = {1.0f, 1.0f, 1.0f};
  const std::vector<float> peaks = {0.25f, 0.75f, nan};
  DecayedMaximum(curve.data(), peaks.data(), 3, -0.5f);
  EXPECT_EQ(curve[0], 0.5f);
  EXPECT_EQ(curve[1], 0.75f);
  EXPECT_TRUE(std::isnan(curve[2]));
  // Here the NaN sits in the curve: NaN > 0.5 is false, so the frame's 0.5 replaces it and the
  // hold recovers.
  std::vector<float> held = {1.0f, nan};
  const std::vector<float> next = {2.0f, 0.5f};
  MaximumInPlace(held.data(), next.data(), 2);
  EXPECT_EQ(held[0], 2.0f);
  EXPECT_EQ(held[1], 0.5f);
}

TEST(ZVectorSpectrumAccumulate, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  RunKernelCopyTests({
      HalvesCase("ReplaceInRunningSum", g_ReplaceInRunningSum, ReplaceInRunningSumScalar, ReplaceInRunningSumAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n); }),
      HalvesCase("AddInPlace", g_AddInPlace, AddInPlaceScalar, AddInPlaceAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      HalvesCase("DecayedMaximum", g_DecayedMaximum, DecayedMaximumScalar, DecayedMaximumAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, -0.1f); }),
      HalvesCase("MaximumInPlace", g_MaximumInPlace, MaximumInPlaceScalar, MaximumInPlaceAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
  });
}

} // namespace
