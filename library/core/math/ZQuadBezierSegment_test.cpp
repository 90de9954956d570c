#include "library/core/math/ZQuadBezierSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The point of the Bezier curve at parameter t.
ZPointF CurveAt(ZPointF p0, ZPointF p1, ZPointF p2, double t) {
  double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
  return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

TEST(ZQuadBezierSegment, EvenlySpacedControlPointsGiveAPolynomialInX) {
  ZQuadBezierSegment s;
  s.Set({0, 0}, {0.5, 0}, {1, 1});
  EXPECT_EQ(s.plain, 1);
  EXPECT_DOUBLE_EQ(s.A, 1);
  EXPECT_DOUBLE_EQ(s.B, 0);
  EXPECT_DOUBLE_EQ(s.C, 0);

  // Away from the origin the rewrite must still match the curve: B(t) at x(t).
  ZPointF p0{2, 3}, p1{4, -1}, p2{6, 5};
  s.Set(p0, p1, p2);
  ASSERT_EQ(s.plain, 1);
  for (double t = 0; t <= 1; t += 0.125) {
    ZPointF p = CurveAt(p0, p1, p2, t);
    EXPECT_NEAR((s.A * p.x + s.B) * p.x + s.C, p.y, 1e-12) << t;
  }
}

TEST(ZQuadBezierSegment, CurvedXIsSolvedForT) {
  ZPointF p0{0, 1}, p1{3, 4}, p2{4, 0};
  ZQuadBezierSegment s;
  s.Set(p0, p1, p2);
  ASSERT_EQ(s.plain, 0);
  EXPECT_DOUBLE_EQ(s.M, -2);
  EXPECT_DOUBLE_EQ(s.S, -0.5);
  EXPECT_DOUBLE_EQ(s.K, 9);
  EXPECT_DOUBLE_EQ(s.t0, 1.5);
  for (double t = 0; t <= 1; t += 0.125) {
    ZPointF p = CurveAt(p0, p1, p2, t);
    // One of the two roots is the parameter inside [0, 1].
    double r = std::sqrt(s.K + s.M * p.x) * s.S;
    double ta = s.t0 + r, tb = s.t0 - r;
    double solved = (ta >= -1e-9 && ta <= 1 + 1e-9) ? ta : tb;
    EXPECT_NEAR(solved, t, 1e-9);
    EXPECT_NEAR((s.A * solved + s.B) * solved + s.C, p.y, 1e-9);
  }
}

TEST(ZQuadBezierSegment, ZeroWidthIsConstant) {
  ZQuadBezierSegment s;
  s.Set({1, 0}, {1, 2}, {1, 7});
  EXPECT_EQ(s.plain, 1);
  EXPECT_EQ(s.A, 0);
  EXPECT_EQ(s.B, 0);
  EXPECT_EQ(s.C, 7);
}

} // namespace
