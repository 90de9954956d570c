#include "plugin/engine/ZMeterPeak.h"

#include "library/kernels/ZVectorSafety.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

float ZMeterPeak(const float* x, int32_t count) {
  if (count <= 0) return 0.0f;
  // The guard's peak (the widest vectors the processor has) is the same maximum when it
  // is finite: it met neither a NaN nor an infinity.
  const float guarded = PeakMagnitude(x, count);
  if (guarded < std::numeric_limits<float>::infinity()) return guarded;
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  // max(value, peak) keeps the peak when the value is NaN, as the plain loop does.
  __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps(), c = _mm_setzero_ps(), d = _mm_setzero_ps();
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    a = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), a);
    b = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i + 4), magnitude), b);
    c = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i + 8), magnitude), c);
    d = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i + 12), magnitude), d);
  }
  for (; i + 4 <= count; i += 4) a = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(x + i), magnitude), a);
  a = _mm_max_ps(_mm_max_ps(a, b), _mm_max_ps(c, d));
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, a);
  float peak = lanes[0];
  for (int k = 1; k < 4; ++k)
    if (lanes[k] > peak) peak = lanes[k];
  for (; i < count; ++i) {
    const float v = std::fabs(x[i]);
    if (v > peak) peak = v;
  }
  return peak;
}

float ZMeterPeak(float* const* buffers, int32_t channels, int32_t count) {
  float peak = 0.0f;
  if (!buffers || count <= 0) return peak;
  for (int32_t k = 0; k < channels; ++k) {
    if (!buffers[k]) continue;
    const float p = ZMeterPeak(buffers[k], count);
    if (p > peak) peak = p;
  }
  return peak;
}
