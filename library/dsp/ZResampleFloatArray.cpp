#include "library/dsp/ZResampleFloatArray.h"

namespace {

// The old content at position k * (old - 1) / (new - 1), in double precision.
inline float Interpolate(const float* values, int32_t k, double scale) {
  const double x = double(k) * scale;
  const int32_t i = int32_t(x);
  const double f = x - double(i);
  return float(double(values[i]) + (double(values[i + 1]) - double(values[i])) * f);
}

} // namespace

int32_t ResampleFloatArrayInPlace(float* values, int32_t oldLength, int32_t newLength) {
  if (newLength < 2 || oldLength == newLength) return newLength;
  const double scale = double(oldLength - 1) * (1.0 / double(newLength - 1));
  if (newLength > oldLength) {
    if (oldLength == 0) return newLength;
    if (oldLength == 1) {
      for (int32_t k = 1; k < newLength; ++k) values[k] = values[0];
      return newLength;
    }
    // Growing writes from the top down: every read sees a value not yet overwritten.
    values[newLength - 1] = values[oldLength - 1];
    for (int32_t k = newLength - 2; k >= 1; --k) values[k] = Interpolate(values, k, scale);
    return newLength;
  }
  // Shrinking writes from the bottom up for the same reason.
  for (int32_t k = 1; k <= newLength - 2; ++k) values[k] = Interpolate(values, k, scale);
  values[newLength - 1] = values[oldLength - 1];
  return newLength;
}
