// ZShapedRead.h
//
// The one-element formulas of the shaped lookups and their shape sub-kernels, shared by
// the references, the one-at-a-time tails and the per-lane calls of every compiled copy
// (internal linkage: nothing is merged across instruction sets). Included by the
// shaped-lookup sources only.
#pragma once

#include <math.h>

#include <cstdint>

#define ZSHAPE_INLINE inline __attribute__((always_inline))

namespace zkernels_detail {
namespace {

// The shape parameter of element i: param[i >> (shift mod 32)].
ZSHAPE_INLINE float ShapeParam(const float* param, int i, int shift) { return param[i >> (shift & 31)]; }

// Type 2's warp (the power-curve phase shaper), the four-wide form: the exponent
// 2^(3 |2c - 1|) from the single-precision exp2, the power in double.
ZSHAPE_INLINE float PowerCurveStep(float x, float c) {
  const bool upper = c >= 0.5f;
  const float twice = 2.0f * c;
  const float e = upper ? twice - 1.0f : 1.0f - twice;
  const double k = double(exp2f(3.0f * e));
  if (upper) return float(pow(double(x), k));
  const float v = 1.0f - float(pow(double(1.0f - x), k));
  return v > 0.0f ? v : 0.0f;
}

// The one-at-a-time form, which passes 6c - 3 (or 3 - 6c) to exp2 directly.
ZSHAPE_INLINE float PowerCurveTailStep(float x, float c) {
  const bool upper = c >= 0.5f;
  const float six = c * 6.0f;
  const double k = double(exp2f(upper ? six - 3.0f : 3.0f - six));
  if (upper) return float(pow(double(x), k));
  const float v = 1.0f - float(pow(double(1.0f - x), k));
  return v > 0.0f ? v : 0.0f;
}

// Type 1's warp, a bend through (d, 0.5) with d = 0.98 c + 0.01; the tail forms 1 - d as
// 0.99 - 0.98 c. A NaN position takes the second branch.
ZSHAPE_INLINE float BendStep(float x, float c, bool tail) {
  const float scaled = c * 0.98f;
  const float d = scaled + 0.01f;
  if (x <= d) {
    const float half = 0.5f * x;
    return half / d;
  }
  const float rest = tail ? 0.99f - scaled : 1.0f - d;
  const float over = x - d;
  const float half = 0.5f * over;
  const float q = half / rest;
  return 0.5f + q;
}

// Type 3's warp: x / d up to d = 0.99 c + 0.01, then 0 (also for NaN).
ZSHAPE_INLINE float SqueezeStep(float x, float c) {
  const float scaled = c * 0.99f;
  const float d = scaled + 0.01f;
  return x <= d ? x / d : 0.0f;
}

// Type 18: the value's sign flipped where the position lies beyond c (also for NaN).
ZSHAPE_INLINE float SplitInvertStep(float y, float x, float c) {
  return c >= x ? y : __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, y) ^ 0x80000000u);
}

// Type 19: the band from 2c - 1 up mirrored about c. The vector steps form the new value as
// (1 - y) + (2c - 1), the tail as (c + c) - y.
ZSHAPE_INLINE float FlipTopStep(float y, float c, bool tail) {
  const float level = 2.0f * c + -1.0f;
  if (!(y >= level)) return y;
  if (tail) return (c + c) - y;
  return (1.0f - y) + level;
}

// Type 20: max(2c - 1, y), y when they are equal or either is NaN.
ZSHAPE_INLINE float ClipBottomStep(float y, float c) {
  const float level = 2.0f * c + -1.0f;
  return level > y ? level : y;
}

// Type 21: y where |y| >= c, else +0 (also for NaN).
ZSHAPE_INLINE float GateStep(float y, float c) { return __builtin_fabsf(y) >= c ? y : 0.0f; }

// Type 22 (the signed power output shaper): sign(v) |v|^e, e = 2^(log2(20) (2c - 1)); the
// tail forms the exponent's argument as c * 2 log2(20) - log2(20).
ZSHAPE_INLINE float SignedPowerStep(float v, float c, bool tail) {
  const float t = tail ? c * 8.643856048583984f - 4.321928024291992f : 4.321928024291992f * (2.0f * c - 1.0f);
  const double e = double(exp2f(t));
  if (v >= 0.0f) return float(pow(double(v), e));
  return -float(pow(double(-v), e));
}

} // namespace
} // namespace zkernels_detail
