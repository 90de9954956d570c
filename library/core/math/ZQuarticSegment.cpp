/*
 * Stretches a normalised quartic over a box by rescaling its coefficients in place, once per
 * shape.
 */
#include "library/core/math/ZQuarticSegment.h"

#include <algorithm>

void ZQuarticSegment::Place(double x0, double y0, double x1, double y1) {
  offset = -x0;
  const double r = 1 / std::max(x1 - x0, 1e-5);
  const double d = y1 - y0;
  c4 = c4 * d * r * r * r * r;
  c3 = c3 * d * r * r * r;
  c2 = c2 * d * r * r;
  c1 = c1 * d * r;
  c0 = c0 * d + y0;
}
