#include "library/core/math/ZBessel.h"

double BesselI0(double x) {
  // I0(x) = sum over k of ((x/2)^k / k!)².
  const double q = x / 2;
  double t = q;
  double sum = 1 + t * t;
  for (int k = 2; k <= 25; ++k) {
    if (t * t < 1e-8 * sum) break;
    t = t * q / k;
    sum += t * t;
  }
  return sum;
}
