/*
 * Checks the peak search against hand-made curves with known answers, and the smoothing against
 * the same recurrence written out in the test. The curves cover the edge index, the maximum count,
 * inputs too short to search and plateaus.
 */
#include "library/dsp/ZPitchSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ZPitchSignal, PeaksAreHigherThanTwoNeighboursOnEachSide) {
  //                       0  1  2  3  4  5  6  7  8  9 10 11 12
  const std::vector<float> x{0, 1, 5, 1, 0, 2, 3, 9, 3, 2, 8, 2, 0};
  int32_t peaks[8], valleys[9];
  // Index n - 3 = 10 still counts.
  ASSERT_EQ(FindPitchPeaks(x.data(), 13, 8, peaks, valleys), 3);
  EXPECT_EQ(std::vector<int32_t>(peaks, peaks + 3), (std::vector<int32_t>{2, 7, 10}));
  // Between peaks 2 and 7 the lowest sample is the 0 at index 4, and between 7 and 10 it is the 2
  // at index 9.
  EXPECT_EQ(std::vector<int32_t>(valleys, valleys + 4), (std::vector<int32_t>{1, 4, 9, 13}));
  // The maximum count stops the search.
  EXPECT_EQ(FindPitchPeaks(x.data(), 13, 1, peaks, nullptr), 1);
}

TEST(ZPitchSignal, NoPeaksGiveTheLengthAsTheOnlyValley) {
  std::vector<float> rising(20);
  for (int32_t i = 0; i < 20; ++i) rising[i] = float(i);
  // The -1 fill shows that entry 0 was really written, as no valley is negative.
  int32_t peaks[4], valleys[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(FindPitchPeaks(rising.data(), 20, 4, peaks, valleys), 0);
  EXPECT_EQ(valleys[0], 20);
  // The 9 at index 1 has no second neighbour on its left, and below five samples the search is
  // skipped altogether.
  const float shortOne[4] = {0, 9, 0, 0};
  EXPECT_EQ(FindPitchPeaks(shortOne, 4, 4, peaks, valleys), 0);
  EXPECT_EQ(valleys[0], 4);
  // Adjacent peaks cannot happen (each must beat its neighbours); equal plateaus are none.
  const float flat[7] = {1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(FindPitchPeaks(flat, 7, 4, peaks, valleys), 0);
}

TEST(ZPitchSignal, SmoothingFollowsTheThreePasses) {
  const int32_t n = 64;
  std::vector<float> x(n, 0.0f), y(n), reference(n);
  x[20] = 1.0f;
  SmoothPitchCurve(x.data(), y.data(), 30.0, n);
  // The passes written out in double precision.
  std::vector<double> r(x.begin(), x.end());
  // Here c = 0.01.
  const double c = 30.0 * 0.021333333333333333 / n;
  for (double a : {std::exp2(-0.5145731728297583 * c), std::exp2(-c), std::exp2(-1.7369655941662063 * c)}) {
    double v = 0.0;
    // The running value stays in double while the samples are rounded to float between passes, as
    // in the routine; rounding elsewhere could shift the last digits.
    for (int32_t i = n - 1; i >= 0; --i) r[i] = v = a * v + (1.0 - a) * float(r[i]);
    for (int32_t i = n - 1; i >= 0; --i) r[i] = float(r[i]);
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) r[i] = s = a * (s + r[i]);
    for (int32_t i = 0; i < n; ++i) r[i] = float(r[i]);
  }
  for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(y[i], float(r[i])) << i;
  // The impulse spreads to both sides.
  EXPECT_GT(y[15], 0.0f);
  EXPECT_GT(y[25], 0.0f);
}

} // namespace
