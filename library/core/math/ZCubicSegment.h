// ZCubicSegment.h
//
// The coefficients of the cubic through two points with given slopes (a Hermite segment),
// y = a3·x³ + a2·x² + a1·x + a0 in absolute x. Envelopes and shapes evaluate it.
//
//   ZCubicSegment s;
//   s.Set({0, 0}, 0, {1, 1}, 0);   // a3 = -2, a2 = 3: the smooth step
#pragma once

#include "library/core/math/ZPointF.h"

struct ZCubicSegment {
  double a3 = 0;
  double a2 = 0;
  double a1 = 0;
  double a0 = 0;

  // The cubic through p0 with slope s0 and p1 with slope s1. Two points at the same x give
  // the constant p1.y (the segment has no width to curve over).
  void Set(ZPointF p0, double s0, ZPointF p1, double s1);
};
