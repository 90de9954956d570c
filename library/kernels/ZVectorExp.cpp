#include "library/kernels/ZVectorExp.h"

#include <bit>
#include <cmath>
#include <cstdint>

SORVELIN_KERNEL_POINTER(ZExpInPlaceFn, ExpInPlace, ExpInPlaceSse2, ExpInPlaceAvx2, ExpInPlaceAvx512);

void ExpInPlaceScalar(double* x, int count) {
  using namespace zexp;
  for (int i = 0; i < count; ++i) {
    const double v = x[i];
    if (!(std::fabs(v) <= kLimit)) {
      x[i] = std::exp(v);
      continue;
    }
    const double t = v * kLog2e + kShifter;
    const double k = t - kShifter;
    const double r = (v - k * kLn2High) - k * kLn2Low;
    const double r2 = r * r;
    double even = kEven[0], odd = kOdd[0];
    for (int j = 1; j < 7; ++j) {
      even = even * r2 + kEven[j];
      odd = odd * r2 + kOdd[j];
    }
    const double p = odd * r + even;
    const int64_t exponent = std::bit_cast<int64_t>(t) - std::bit_cast<int64_t>(kShifter);
    x[i] = p * std::bit_cast<double>(uint64_t(exponent + 1023) << 52);
  }
}
