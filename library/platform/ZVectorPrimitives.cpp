/*
 * Runs most routines in unaligned SSE steps of four or eight floats and finishes the remaining
 * elements with a scalar loop that follows the same formula, so a result does not depend on where
 * the vector part ends. With 19 elements and steps of eight, 0 to 15 go through SSE and 16 to 18
 * through the tail. Logarithm and exponential are scalar throughout.
 */
#include "library/platform/ZVectorPrimitives.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

void VectorSquare(float* out, const float* in, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Both halves are loaded before either is stored, and each result lands on its own source, so
    // `out` may equal `in`.
    const __m128 a = _mm_loadu_ps(in + i), b = _mm_loadu_ps(in + i + 4);
    _mm_storeu_ps(out + i, _mm_mul_ps(a, a));
    _mm_storeu_ps(out + i + 4, _mm_mul_ps(b, b));
  }
  for (; i < count; ++i) out[i] = in[i] * in[i];
}

void VectorAddProduct(float* acc, const float* a, const float* b, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4));
    _mm_storeu_ps(acc + i, _mm_add_ps(_mm_loadu_ps(acc + i), p0));
    _mm_storeu_ps(acc + i + 4, _mm_add_ps(_mm_loadu_ps(acc + i + 4), p1));
  }
  for (; i < count; ++i) {
    // The tail has to round twice like the vector steps; a fused multiply-add would round once and
    // could differ in the last bit.
    const float p = a[i] * b[i];
    acc[i] = acc[i] + p;
  }
}

void VectorMultiplyConstantInPlace(float* a, int count, float k) {
  // The count is tested before the memset below, where a negative one would turn into a huge
  // size_t.
  if (count <= 0 || k == 1.0f) return;
  // Also taken for k = -0. Multiplying instead would turn infinity into NaN and negative samples
  // into -0.
  if (k == 0.0f) {
    std::memset(a, 0, sizeof(float) * size_t(count));
    return;
  }
  const __m128 kk = _mm_set1_ps(k);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    _mm_storeu_ps(a + i, _mm_mul_ps(_mm_loadu_ps(a + i), kk));
    _mm_storeu_ps(a + i + 4, _mm_mul_ps(_mm_loadu_ps(a + i + 4), kk));
  }
  for (; i < count; ++i) a[i] = a[i] * k;
}

void VectorCopy(float* out, const float* in, int count) {
  if (count > 0 && out != in) std::memmove(out, in, sizeof(float) * size_t(count));
}

float VectorSumAccurate(const float* in, int count) {
  // Four double lanes; the order of the additions does not matter to the float result
  // unless the block's magnitudes span more than double's 53 bits.
  __m128d s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 x = _mm_loadu_ps(in + i);
    s0 = _mm_add_pd(s0, _mm_cvtps_pd(x));
    // _mm_cvtps_pd converts just the two low floats, so movehl first brings elements i + 2 and i +
    // 3 down.
    s1 = _mm_add_pd(s1, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
  }
  double lanes[4];
  _mm_storeu_pd(lanes, s0);
  _mm_storeu_pd(lanes + 2, s1);
  double sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  for (; i < count; ++i) sum += double(in[i]);
  // The single rounding to float: 16777216 + 1 + 1 gives 16777218 here, while a float running sum
  // would stay at 16777216.
  return float(sum);
}

void VectorThresholdLowerInPlace(float* a, int count, float level) {
  // max(level, x) is x when the comparison fails, so NaN stays.
  const __m128 l = _mm_set1_ps(level);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Equal zeros return the second operand too, so -0 survives a level of 0, as it does in the
    // tail.
    _mm_storeu_ps(a + i, _mm_max_ps(l, _mm_loadu_ps(a + i)));
    _mm_storeu_ps(a + i + 4, _mm_max_ps(l, _mm_loadu_ps(a + i + 4)));
  }
  for (; i < count; ++i) {
    if (a[i] < level) a[i] = level;
  }
}

void VectorFill(float* out, int count, float value) {
  const __m128 v = _mm_set1_ps(value);
  int i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, v);
  for (; i < count; ++i) out[i] = value;
}

void VectorMinMax(const float* in, int count, float& minimum, float& maximum) {
  int i = 0;
  while (i < count && std::isnan(in[i])) ++i;
  if (i >= count) {
    minimum = maximum = 0.0f;
    return;
  }
  // min/max take the second operand when either is NaN: the running value stays.
  __m128 lo = _mm_set1_ps(in[i]), hi = lo;
  for (; i + 4 <= count; i += 4) {
    const __m128 x = _mm_loadu_ps(in + i);
    lo = _mm_min_ps(x, lo);
    hi = _mm_max_ps(x, hi);
  }
  float l[4], h[4];
  _mm_storeu_ps(l, lo);
  _mm_storeu_ps(h, hi);
  float mn = l[0], mx = h[0];
  for (int k = 1; k < 4; ++k) {
    mn = l[k] < mn ? l[k] : mn;
    mx = h[k] > mx ? h[k] : mx;
  }
  for (; i < count; ++i) {
    if (in[i] < mn) mn = in[i];
    if (in[i] > mx) mx = in[i];
  }
  minimum = mn;
  maximum = mx;
}

void VectorSqrtInPlace(float* a, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(a + i, _mm_sqrt_ps(_mm_loadu_ps(a + i)));
  for (; i < count; ++i) a[i] = std::sqrt(a[i]);
}

void VectorLnInPlace(float* a, int count) {
  for (int i = 0; i < count; ++i) a[i] = float(std::log(double(a[i])));
}

void VectorExpInPlace(float* a, int count) {
  // Results beyond float's range become infinity: exp(100) fits a double but not a float.
  for (int i = 0; i < count; ++i) a[i] = float(std::exp(double(a[i])));
}
