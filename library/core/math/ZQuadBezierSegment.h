// ZQuadBezierSegment.h
//
// The set-up of a quadratic Bezier segment through the control points P0, P1, P2. The
// value is a polynomial in the curve parameter t, and x is solved for t:
//   t = t0 ± sqrt(K + M·x)·S, value = (A·t + B)·t + C.
// When x runs linearly with t (|M| < 1e-10) the value is stored directly as a polynomial
// in x, value = (A·x + B)·x + C, and `plain` is 1; the solve fields are then unused.
//
//   ZQuadBezierSegment s;
//   s.Set({0, 0}, {0.5, 0}, {1, 1});   // plain: A = 1, B = 0, C = 0, the value is x²
#pragma once

#include "library/core/math/ZPointF.h"

#include <cstdint>

struct ZQuadBezierSegment {
  double A = 0;         // value coefficients, in t (plain 0) or in x (plain 1)
  double B = 0;
  double C = 0;
  int32_t plain = 1;
  double t0 = 0;        // (x0 - x1) / M
  double K = 0;         // x1² - x0·x2
  double M = 0;         // x0 - 2·x1 + x2
  double S = 0;         // 1 / M

  // Control points in order. Three points at the same x give the constant p2.y.
  void Set(ZPointF p0, ZPointF p1, ZPointF p2);
};
