#include "library/core/math/ZCubicSegment.h"

void ZCubicSegment::Set(ZPointF p0, double s0, ZPointF p1, double s1) {
  const double x0 = p0.x, y0 = p0.y;
  const double h = p1.x - x0;
  const double d = p1.y - y0;
  if (h == 0) {
    a3 = a2 = a1 = 0;
    a0 = p1.y;
    return;
  }
  // y0 + s0·u + b·u² + e·u³ with u = x - x0, expanded in absolute x.
  const double b = (3 * d - (2 * s0 + s1) * h) / (h * h);
  const double e = (d - (b * h * h + s0 * h)) / (h * h * h);
  a3 = e;
  a2 = b - 3 * e * x0;
  a1 = 3 * e * x0 * x0 - 2 * x0 * b + s0;
  a0 = b * x0 * x0 + y0 - (e * x0 * x0 + s0) * x0;
}
