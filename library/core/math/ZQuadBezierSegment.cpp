#include "library/core/math/ZQuadBezierSegment.h"

#include <cmath>

void ZQuadBezierSegment::Set(ZPointF p0, ZPointF p1, ZPointF p2) {
  const double x0 = p0.x, x1 = p1.x, x2 = p2.x, y0 = p0.y;
  A = y0 - 2 * p1.y + p2.y;
  B = 2 * (p1.y - y0);
  C = y0;
  const double g = x0 - 2 * x1 + x2;
  if (std::fabs(g) >= 1e-10) {
    t0 = (x0 - x1) / g;
    K = x1 * x1 - x0 * x2;
    M = g;
    S = 1 / g;
    plain = 0;
    return;
  }
  plain = 1;
  if (x2 == x0) {
    A = B = 0;
    C = p2.y;
    return;
  }
  // x is linear in t: t = (x - x0)·f. Rewrite the value as a polynomial in x.
  const double f = 1 / (x2 - x0);
  A = f * f * A;
  const double k = -x0 * A;
  const double b = B;
  C = y0 - (k + f * b) * x0;
  B = 2 * k + f * b;
}
