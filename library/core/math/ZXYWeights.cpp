/*
 * Places the anchors of an XY pad and turns a handle position into one weight per anchor. Both
 * functions need the same n, because n = 4 switches to corners and to bilinear weights that do not
 * read the points.
 */
#include "library/core/math/ZXYWeights.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Keeps 1 / q finite at distance 0, where the raw weight becomes 1e10.
constexpr double kFloor = 1e-10;

// The common exponents without the general power.
double Power(double d, double exponent) {
  if (exponent == 1.0) return d;
  if (exponent == 2.0) return d * d;
  if (exponent == 0.5) return std::sqrt(d);
  if (exponent == 3.0) return d * d * d;
  if (exponent == 4.0) return (d * d) * (d * d);
  return std::pow(d, exponent);
}
} // namespace

void ComputeXYAnchorPoints(int32_t n, ZPointF* points) {
  if (n <= 0) return;
  if (n == 4) {
    points[0] = {0, 0};
    points[1] = {1, 0};
    points[2] = {0, 1};
    points[3] = {1, 1};
    return;
  }
  const double start = n == 3 ? -kPi / 2 : 0.0;
  // The negative step puts the second of three points at -210 degrees, about (0.07, 0.75).
  const double step = (n == 3 ? -2.0 : 2.0) * kPi / n;
  for (int32_t i = 0; i < n; ++i) {
    const double a = start + i * step;
    points[i] = {0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)};
  }
}

void ComputeXYWeights(int32_t n, double x, double y, double exponent, const ZPointF* points, double* weights) {
  if (n <= 0) return;
  // A NaN would otherwise spread through the sum into every weight.
  if (!std::isfinite(x)) x = 0.5;
  if (!std::isfinite(y)) y = 0.5;
  if (n == 4) {
    weights[0] = (1 - x) * (1 - y);
    weights[1] = x * (1 - y);
    weights[2] = (1 - x) * y;
    weights[3] = x * y;
    return;
  }
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = std::hypot(x - points[i].x, y - points[i].y);
    const double q = std::max(Power(d, exponent), kFloor);
    weights[i] = 1.0 / q;
    sum += weights[i];
  }
  sum = std::max(sum, kFloor);
  for (int32_t i = 0; i < n; ++i) weights[i] /= sum;
}
