/*
 * Checks the anchor layouts and the weights computed from them. Each test first fills the points
 * with ComputeXYAnchorPoints and then passes the same n and points to ComputeXYWeights. Exact
 * positions are used where the answer is known: corners, anchors and the centre.
 */
#include "library/core/math/ZXYWeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double Sum(const double* w, int32_t n) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i) s += w[i];
  return s;
}

TEST(ZXYWeights, FourCornersAreWeightedBilinearly) {
  ZPointF p[4];
  ComputeXYAnchorPoints(4, p);
  EXPECT_EQ(p[1].x, 1.0);
  EXPECT_EQ(p[2].y, 1.0);
  double w[4];
  ComputeXYWeights(4, 0.5, 0.5, 2.0, p, w);
  for (double x : w) EXPECT_DOUBLE_EQ(x, 0.25);
  struct Corner {
    double x, y;
    int32_t index;
  };
  for (const Corner& c : {Corner{0, 0, 0}, Corner{1, 0, 1}, Corner{0, 1, 2}, Corner{1, 1, 3}}) {
    ComputeXYWeights(4, c.x, c.y, 2.0, p, w);
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w[i], i == c.index ? 1.0 : 0.0) << c.index << " " << i;
  }
}

TEST(ZXYWeights, CircleLayoutsStartAtTheTopForThreeAndAtTheRightOtherwise) {
  ZPointF three[3], five[5];
  ComputeXYAnchorPoints(3, three);
  // The cosine of -pi / 2 is not exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(three[0].x, 0.5, 1e-12);
  EXPECT_NEAR(three[0].y, 0.0, 1e-12);
  EXPECT_LT(three[1].x, 0.5); // bottom-left
  EXPECT_GT(three[1].y, 0.5);
  EXPECT_GT(three[2].x, 0.5); // bottom-right
  ComputeXYAnchorPoints(5, five);
  EXPECT_NEAR(five[0].x, 1.0, 1e-12);
  EXPECT_NEAR(five[0].y, 0.5, 1e-12);
  EXPECT_GT(five[1].y, 0.5); // clockwise on screen: downwards next
}

TEST(ZXYWeights, AHandleOnAnAnchorTakesAlmostAllTheWeight) {
  for (int32_t n : {3, 5, 8}) {
    ZPointF p[8];
    double w[8];
    ComputeXYAnchorPoints(n, p);
    for (double exponent : {0.5, 1.0, 2.0, 3.0, 4.0, 1.7}) {
      // For five points and exponent 2 the other four raw weights sum to 8 against 1e10 on the
      // anchor, a share of 8e-10 and so within 1e-9.
      ComputeXYWeights(n, p[1].x, p[1].y, exponent, p, w);
      // The floor 1e-10 against the others' sum of 1 / d^p.
      EXPECT_NEAR(w[1], 1.0, n == 5 && exponent == 2.0 ? 1e-9 : 1e-7) << n << " " << exponent;
      EXPECT_NEAR(Sum(w, n), 1.0, 1e-12);
      // The centre is 0.5 from each point, so the exponent cancels out and the shares are equal.
      ComputeXYWeights(n, 0.5, 0.5, exponent, p, w);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(w[i], 1.0 / n, 1e-12);
    }
  }
}

TEST(ZXYWeights, TheSpecialExponentsMatchTheGeneralPower) {
  ZPointF p[6];
  ComputeXYAnchorPoints(6, p);
  double a[6], b[6];
  for (double exponent : {0.5, 1.0, 2.0, 3.0, 4.0}) {
    ComputeXYWeights(6, 0.3, 0.8, exponent, p, a);
    double sum = 0;
    for (int32_t i = 0; i < 6; ++i) {
      // The reference leaves out the floor, which is fine here because (0.3, 0.8) lies well away
      // from the six anchors.
      b[i] = 1.0 / std::pow(std::hypot(0.3 - p[i].x, 0.8 - p[i].y), exponent);
      sum += b[i];
    }
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i] / sum, 1e-12) << exponent;
  }
}

TEST(ZXYWeights, ANonFiniteHandleIsTakenAtTheCentre) {
  ZPointF p[5];
  double w[5];
  ComputeXYAnchorPoints(5, p);
  // Both coordinates are replaced by 0.5, which gives each of the five points a fifth.
  ComputeXYWeights(5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 2.0, p, w);
  for (double x : w) EXPECT_NEAR(x, 0.2, 1e-12);
}

} // namespace
