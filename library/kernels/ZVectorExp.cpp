/*
 * Computes e^x for doubles in place from a table lookup and a short series, with std::exp for
 * values outside the range.
 */
#include "library/kernels/ZVectorExp.h"

#include <bit>
#include <cmath>
#include <cstdint>

SORVELIN_KERNEL_POINTER(ZExpInPlaceFn, ExpInPlace, ExpInPlaceSse2, ExpInPlaceAvx2, ExpInPlaceAvx512);

void ExpInPlaceScalar(double* x, int count) {
  using namespace zexp;
  for (int i = 0; i < count; ++i) {
    const double v = x[i];
    // Written negated so that NaN, which fails the comparison, also goes to std::exp.
    if (!(std::fabs(v) <= kLimit)) {
      x[i] = std::exp(v);
      continue;
    }
    // For v = 1, 64 / ln 2 = 92.33 rounds to n = 92 = 64 + 28: table entry 28, times 2^1.
    const double t = v * kStepsPerLn2 + kShifter;
    const double n = t - kShifter;
    const double r = (v - n * kStepHigh) - n * kStepLow;
    const double r2 = r * r;
    double h = kSeries[0];
    for (int j = 1; j < 4; ++j) h = h * r + kSeries[j];
    const double q = h * r2 + r;
    const int64_t steps = std::bit_cast<int64_t>(t) - std::bit_cast<int64_t>(kShifter);
    const double step = kPow2Steps[steps & (kSteps - 1)];
    const uint64_t biased = uint64_t(steps + kStepBias) >> 6;
    x[i] = (step * q + step) * std::bit_cast<double>(biased << 52);
  }
}
