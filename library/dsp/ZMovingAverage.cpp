#include "library/dsp/ZMovingAverage.h"

#include "library/platform/ZVectorPrimitives.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t ZMovingAverage::WindowLength(double length) {
  // Truncated toward zero; NaN and lengths beyond 2^30 are limited.
  return int32_t(std::isnan(length) ? 1.0 : std::clamp(length, 1.0, double(1 << 30)));
}

void ZMovingAverage::SetLength(double length) {
  const int32_t n = WindowLength(length);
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
    // Four samples a step: the differences to the replaced values are summed as a prefix
    // inside the step, so the running sum waits for one addition per four samples.
    __m128d total = _mm_set1_pd(sum);
    int32_t k = 0;
    for (; k + 4 <= run; k += 4) {
      const __m128 x = _mm_loadu_ps(in + k), old = _mm_loadu_ps(ring + k);
      __m128d d01 = _mm_sub_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(old));
      __m128d d23 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_cvtps_pd(_mm_movehl_ps(old, old)));
      d01 = _mm_add_pd(d01, _mm_unpacklo_pd(_mm_setzero_pd(), d01));
      d23 = _mm_add_pd(d23, _mm_unpacklo_pd(_mm_setzero_pd(), d23));
      d23 = _mm_add_pd(d23, _mm_unpackhi_pd(d01, d01));
      _mm_storeu_ps(ring + k, x);
      const __m128d r01 = _mm_add_pd(total, d01), r23 = _mm_add_pd(total, d23);
      _mm_storeu_ps(out + k, _mm_movelh_ps(_mm_cvtpd_ps(r01), _mm_cvtpd_ps(r23)));
      total = _mm_unpackhi_pd(r23, r23);
    }
    sum = _mm_cvtsd_f64(total);
    for (; k < run; ++k) {
      const float x = in[k];
      sum += double(x) - double(ring[k]);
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
