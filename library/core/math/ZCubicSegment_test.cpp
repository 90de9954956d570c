/*
 * Checks the cubic that Set builds by evaluating it and its derivative at both ends, then covers
 * two points at the same x.
 */
#include "library/core/math/ZCubicSegment.h"

#include <gtest/gtest.h>

namespace {

double ValueAt(const ZCubicSegment& s, double x) { return ((s.a3 * x + s.a2) * x + s.a1) * x + s.a0; }
double SlopeAt(const ZCubicSegment& s, double x) { return (3 * s.a3 * x + 2 * s.a2) * x + s.a1; }

TEST(ZCubicSegment, SmoothStep) {
  ZCubicSegment s;
  s.Set({0, 0}, 0, {1, 1}, 0);
  EXPECT_DOUBLE_EQ(s.a3, -2);
  EXPECT_DOUBLE_EQ(s.a2, 3);
  EXPECT_DOUBLE_EQ(s.a1, 0);
  EXPECT_DOUBLE_EQ(s.a0, 0);
}

TEST(ZCubicSegment, PassesThroughBothPointsWithTheirSlopes) {
  struct Case {
    ZPointF p0;
    double s0;
    ZPointF p1;
    double s1;
  } cases[] = {
      {{2, -1}, 0.5, {5, 3}, -2},
      {{-3, 4}, 1, {-1, 4}, 1},
      {{10, 0}, 0, {10.5, 100}, 50},
      {{0.25, 1}, -3, {0.75, -1}, 7},
  };
  for (const Case& c : cases) {
    ZCubicSegment s;
    s.Set(c.p0, c.s0, c.p1, c.s1);
    // The tolerance leaves room for cancellation: in the third case b is 1100 and e is -1400, so
    // a0 is 1510000 and the terms have to cancel to 0 at x = 10.
    EXPECT_NEAR(ValueAt(s, c.p0.x), c.p0.y, 1e-9);
    EXPECT_NEAR(ValueAt(s, c.p1.x), c.p1.y, 1e-9);
    EXPECT_NEAR(SlopeAt(s, c.p0.x), c.s0, 1e-9);
    EXPECT_NEAR(SlopeAt(s, c.p1.x), c.s1, 1e-9);
  }
}

TEST(ZCubicSegment, ZeroWidthIsConstant) {
  ZCubicSegment s;
  // Without width the slopes of 2 drop out.
  s.Set({3, 1}, 2, {3, 5}, 2);
  EXPECT_EQ(ValueAt(s, 3), 5);
  EXPECT_EQ(s.a3, 0);
}

} // namespace
