#include "library/dsp/ZMovingAverage.h"

#include "library/platform/ZVectorPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZMovingAverage::SetLength(double length) {
  // Truncated toward zero; NaN and lengths beyond 2^30 are limited.
  const double limited = std::isnan(length) ? 1.0 : std::clamp(length, 1.0, double(1 << 30));
  const int32_t n = int32_t(limited);
  if (n == window_.Count()) return;
  int32_t capacity = n;
  if (n > 8) {
    capacity = 16;
    while (capacity < n) capacity <<= 1;
  }
  // Growing only enlarges a storage that is too small; shrinking takes the exact size.
  if (n > window_.Count() ? window_.Capacity() < capacity : window_.Capacity() != capacity) {
    window_.Free();
    window_.SetCapacity(capacity);
  }
  window_.SetCount(n);
  reciprocal_ = 1.0 / double(n);
  Reset();
}

void ZMovingAverage::Reset() {
  position_ = 0;
  sum_ = 0.0;
  if (window_.Count() > 0) std::memset(window_.Items(), 0, size_t(window_.Count()) * sizeof(float));
}

void ZMovingAverage::Push(const float* samples, int32_t count) {
  const int32_t n = window_.Count();
  if (count <= 0 || n <= 0) return;
  float* w = window_.Items();
  if (count < n) {
    int32_t p = position_;
    double sum = sum_;
    for (int32_t i = 0; i < count; ++i) {
      sum += double(samples[i]) - double(w[p]);
      w[p] = samples[i];
      if (++p == n) p = 0;
    }
    position_ = p;
    sum_ = sum;
    return;
  }
  std::memcpy(w, samples + (count - n), size_t(n) * sizeof(float));
  // Recomputed: drops the drift the running sum collected.
  sum_ = double(VectorSumAccurate(w, n));
  position_ = 0;
}

void ZMovingAverage::Process(const float* input, float* output, int32_t count) {
  const int32_t n = window_.Count();
  if (count <= 0 || n <= 0) return;
  float* w = window_.Items();
  int32_t p = position_;
  double sum = sum_;
  // Runs up to the end of the ring: no wrap test per sample.
  for (int32_t i = 0; i < count;) {
    const int32_t run = std::min(count - i, n - p);
    const float* in = input + i;
    float* out = output + i;
    float* ring = w + p;
    for (int32_t k = 0; k < run; ++k) {
      const float x = in[k];
      sum = double(x) + (sum - double(ring[k]));
      ring[k] = x;
      out[k] = float(sum);
    }
    i += run;
    p += run;
    if (p == n) p = 0;
  }
  position_ = p;
  sum_ = sum;
  // Rounding of the running sum must never give a negative mean.
  VectorMultiplyConstantInPlace(output, count, float(reciprocal_));
  VectorThresholdLowerInPlace(output, count, 0.0f);
}
