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

// The block of the kernels that read the table twice per element (two such blocks of
// scratch on the stack).
inline constexpr int kShapedBlock = 256;

// Whether the parameters elements 0 .. count - 1 read lie apart from out[0 .. count - 1]
// (the kernels that write `out` before reading the parameters need this).
inline bool ParamApart(const float* out, const float* param, int shift, int count) {
  if (count <= 0) return true;
  const auto o = reinterpret_cast<uintptr_t>(out), p = reinterpret_cast<uintptr_t>(param);
  const uintptr_t params = uintptr_t((count - 1) >> (shift & 31)) + 1;
  return p + params * sizeof(float) <= o || o + uintptr_t(count) * sizeof(float) <= p;
}

// The power curve on u with k = 2^(3 |2c - 1|) (the exponent from the single-precision
// exp2, the power in double): u^k for c >= 0.5 (clamped to 1 when clampUpper, NaN giving
// 1), max(1 - (1 - u)^k, 0) below. The four-wide form passes 3 (2c - 1) (or 3 (1 - 2c)) to
// exp2, the one-at-a-time form c 6 - 3 (or 3 - c 6).
ZSHAPE_INLINE float PowerCurveOf(float u, float c, bool tail, bool clampUpper) {
  const bool upper = c >= 0.5f;
  float t;
  if (tail) {
    const float six = c * 6.0f;
    t = upper ? six - 3.0f : 3.0f - six;
  } else {
    const float twice = 2.0f * c;
    t = 3.0f * (upper ? twice - 1.0f : 1.0f - twice);
  }
  const double k = double(exp2f(t));
  if (upper) {
    const float v = float(pow(double(u), k));
    return clampUpper && !(v < 1.0f) ? 1.0f : v;
  }
  const float v = 1.0f - float(pow(double(1.0f - u), k));
  return v > 0.0f ? v : 0.0f;
}

// Type 2's warp (the power-curve phase shaper), the four-wide and the one-at-a-time form.
ZSHAPE_INLINE float PowerCurveStep(float x, float c) { return PowerCurveOf(x, c, false, false); }
ZSHAPE_INLINE float PowerCurveTailStep(float x, float c) { return PowerCurveOf(x, c, true, false); }

// Type 3's warp: x / d up to d = 0.99 c + 0.01, then 0 (also for NaN). Over a kit K
// (ShapeOne or a copy's vector, see below).
template <class K>
ZSHAPE_INLINE typename K::F Squeeze(typename K::F x, typename K::F c) {
  const typename K::F d = K::Add(K::Mul(c, K::Set(0.99f)), K::Set(0.01f));
  return K::Select(K::Ge(d, x), K::Div(x, d), K::Set(0.0f));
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
template <class K>
ZSHAPE_INLINE typename K::F ClipBottom(typename K::F y, typename K::F c) {
  return K::Max(K::Add(K::Mul(K::Set(2.0f), c), K::Set(-1.0f)), y);
}

// Type 21: y where |y| >= c, else +0 (also for NaN).
template <class K>
ZSHAPE_INLINE typename K::F Gate(typename K::F y, typename K::F c) {
  return K::Select(K::Ge(K::Abs(y), c), y, K::Set(0.0f));
}

// Type 22 (the signed power output shaper): sign(v) |v|^e, e = 2^(log2(20) (2c - 1)); the
// tail forms the exponent's argument as c * 2 log2(20) - log2(20).
ZSHAPE_INLINE float SignedPowerStep(float v, float c, bool tail) {
  const float t = tail ? c * 8.643856048583984f - 4.321928024291992f : 4.321928024291992f * (2.0f * c - 1.0f);
  const double e = double(exp2f(t));
  if (v >= 0.0f) return float(pow(double(v), e));
  return -float(pow(double(-v), e));
}

// The scalar kit of the formulas below, with the operations and comparisons of the vector
// kits (Min and Max give b when the comparison fails, so a NaN yields the bound).
struct ShapeOne {
  using F = float;
  using M = bool;
  static constexpr int W = 1;
  static ZSHAPE_INLINE F Load(const float* p) { return *p; }
  static ZSHAPE_INLINE void Store(float* p, F v) { *p = v; }
  static ZSHAPE_INLINE F Set(float v) { return v; }
  static ZSHAPE_INLINE F Add(F a, F b) { return a + b; }
  static ZSHAPE_INLINE F Sub(F a, F b) { return a - b; }
  static ZSHAPE_INLINE F Mul(F a, F b) { return a * b; }
  static ZSHAPE_INLINE F Div(F a, F b) { return a / b; }
  static ZSHAPE_INLINE F Min(F a, F b) { return a < b ? a : b; }
  static ZSHAPE_INLINE F Max(F a, F b) { return a > b ? a : b; }
  static ZSHAPE_INLINE F Abs(F a) { return __builtin_fabsf(a); }
  static ZSHAPE_INLINE F Floor(F a) { return float(__builtin_floor(double(a))); }
  static ZSHAPE_INLINE M Ge(F a, F b) { return a >= b; }
  static ZSHAPE_INLINE M Lt(F a, F b) { return a < b; }
  static ZSHAPE_INLINE F Select(M m, F a, F b) { return m ? a : b; }
};

// The formulas written once over a kit K (ShapeOne, or a copy's vector kit): every
// operation rounds as its scalar form, so the SSE2 copies equal the references bit for bit.

// Types 4 to 6: m x with m = c 15 + 1.
template <class K>
ZSHAPE_INLINE typename K::F SyncWarp(typename K::F x, typename K::F c) {
  return K::Mul(K::Add(K::Mul(c, K::Set(15.0f)), K::Set(1.0f)), x);
}

// Types 8 to 10: x + 15 c x^2, grouped ((x x) 15) c + x in every path.
template <class K>
ZSHAPE_INLINE typename K::F QuadraticWarp(typename K::F x, typename K::F c) {
  return K::Add(K::Mul(K::Mul(K::Mul(x, x), K::Set(15.0f)), c), x);
}

// The bend through (d, 0.5), d = 0.98 c + 0.01 (type 1 on x, type 14 on the folded x). The
// tail forms 1 - d as 0.99 - 0.98 c; a NaN position takes the second branch.
template <class K>
ZSHAPE_INLINE typename K::F Bend(typename K::F x, typename K::F c, bool tail) {
  const typename K::F scaled = K::Mul(c, K::Set(0.98f));
  const typename K::F d = K::Add(scaled, K::Set(0.01f));
  const typename K::F below = K::Div(K::Mul(K::Set(0.5f), x), d);
  const typename K::F rest = tail ? K::Sub(K::Set(0.99f), scaled) : K::Sub(K::Set(1.0f), d);
  const typename K::F above = K::Add(K::Set(0.5f), K::Div(K::Mul(K::Set(0.5f), K::Sub(x, d)), rest));
  return K::Select(K::Ge(d, x), below, above);
}

// The folded position |2x - 1|: 1 at both ends of the period, 0 in its middle.
template <class K>
ZSHAPE_INLINE typename K::F Fold(typename K::F x) {
  return K::Abs(K::Sub(K::Add(x, x), K::Set(1.0f)));
}

// Type 13: [0, k) and [k, 1] each play the table once, k = 0.98 c + 0.01; the tail forms
// 1 - k as 0.99 - 0.98 c. x = k and NaN take the second branch.
template <class K>
ZSHAPE_INLINE typename K::F TwoCycleSplitWarp(typename K::F x, typename K::F c, bool tail) {
  const typename K::F scaled = K::Mul(c, K::Set(0.98f));
  const typename K::F k = K::Add(scaled, K::Set(0.01f));
  const typename K::F rest = tail ? K::Sub(K::Set(0.99f), scaled) : K::Sub(K::Set(1.0f), k);
  const typename K::F second = K::Add(K::Div(K::Sub(x, K::Set(1.0f)), rest), K::Set(1.0f));
  return K::Select(K::Lt(x, k), K::Div(x, k), second);
}

// max(1 - x, 0): the mirrored position, 0 for NaN (types 16, 17 and 25).
template <class K>
ZSHAPE_INLINE typename K::F Mirror(typename K::F x) {
  return K::Max(K::Sub(K::Set(1.0f), x), K::Set(0.0f));
}

// Type 16: forward before c, then backward from 1 - c.
template <class K>
ZSHAPE_INLINE typename K::F SplitReverseWarp(typename K::F x, typename K::F c) {
  return K::Select(K::Lt(x, c), x, Mirror<K>(x));
}

// Type 23: floor(x N) / N with N = (c c) 100 + 2, divided exactly in every path.
template <class K>
ZSHAPE_INLINE typename K::F StepsWarp(typename K::F x, typename K::F c) {
  const typename K::F n = K::Add(K::Mul(K::Mul(c, c), K::Set(100.0f)), K::Set(2.0f));
  return K::Div(K::Floor(K::Mul(x, n)), n);
}

// (r - y) c + y: y blended toward r (types 17, 26 and 27).
template <class K>
ZSHAPE_INLINE typename K::F Blend(typename K::F y, typename K::F r, typename K::F c) {
  return K::Add(K::Mul(K::Sub(r, y), c), y);
}

// Type 25: ((r y) - y) c + y.
template <class K>
ZSHAPE_INLINE typename K::F ReverseProduct(typename K::F y, typename K::F r, typename K::F c) {
  return K::Add(K::Mul(K::Sub(K::Mul(r, y), y), c), y);
}

// Types 26 and 27: a reading in -1..1 as a position in 0..1 (NaN gives 1).
template <class K>
ZSHAPE_INLINE typename K::F UnitPosition(typename K::F v) {
  return K::Max(K::Min(K::Add(K::Mul(v, K::Set(0.5f)), K::Set(0.5f)), K::Set(1.0f)), K::Set(0.0f));
}

// Types 28 and 29: the reading clamped to -1..1 (NaN gives 1), as a position in 0..2k.
template <class K>
ZSHAPE_INLINE typename K::F SpanPosition(typename K::F v, typename K::F k) {
  return K::Mul(K::Add(K::Max(K::Min(v, K::Set(1.0f)), K::Set(-1.0f)), K::Set(1.0f)), k);
}

// The depths of types 28 (8 c^2 + 0.5) and 29 (2 c^2 + 0.5).
template <class K>
ZSHAPE_INLINE typename K::F SelfModulateDepth(typename K::F c) {
  return K::Add(K::Mul(K::Mul(c, c), K::Set(8.0f)), K::Set(0.5f));
}
template <class K>
ZSHAPE_INLINE typename K::F SelfModulateTwiceDepth(typename K::F c) {
  const typename K::F square = K::Mul(c, c);
  return K::Add(K::Add(square, square), K::Set(0.5f));
}

inline constexpr float kTwoPi = 6.2831854820251465f;  // 2 pi rounded to float
inline constexpr float kFourPi = 12.566370964050293f; // 4 pi rounded to float

// The standard double-precision cosine and sine of a float angle, rounded to float.
ZSHAPE_INLINE float CosOf(float angle) { return float(cos(double(angle))); }
ZSHAPE_INLINE float SinOf(float angle) { return float(sin(double(angle))); }

// Types 5 and 9: the Tukey window of taper 0.5, 0.5 - 0.5 cos(4 pi x) in the outer quarters
// (the angle of the second half taken from x - 0.5), 1 in the middle half and for NaN.
ZSHAPE_INLINE float TukeyWindow(float x) {
  if (!(__builtin_fabsf(x - 0.5f) > 0.25f)) return 1.0f;
  const float fromStart = x < 0.5f ? x : x - 0.5f;
  return 0.5f - CosOf(fromStart * kFourPi) * 0.5f;
}

// Types 6 and 10: the Hann window 0.5 - 0.5 cos(2 pi x).
ZSHAPE_INLINE float HannWindow(float x) { return 0.5f - CosOf(x * kTwoPi) * 0.5f; }

// Type 7: sin(2 pi x m), m = c 15 + 1, the angle formed in single precision.
ZSHAPE_INLINE float RingSine(float x, float c) { return SinOf((x * kTwoPi) * (c * 15.0f + 1.0f)); }

// Type 11's warp, the symmetric S-curve through (0.5, 0.5): 0.5 (2x)^k up to the middle,
// min(1 - 0.5 (2 - 2x)^k, 1) after it, k = e^(8c - 4) rounded to float.
ZSHAPE_INLINE float PhaseBendSymmetric(float x, float c) {
  const float k = float(exp(double(c * 8.0f - 4.0f)));
  const float twice = x + x;
  if (x <= 0.5f) return float(pow(double(twice), double(k))) * 0.5f;
  const float v = 1.0f - float(pow(double(2.0f - twice), double(k))) * 0.5f;
  return v < 1.0f ? v : 1.0f;
}

// Type 14's warp: the bend of type 1 on the folded position.
ZSHAPE_INLINE float PhaseWidthMirrored(float x, float c, bool tail) { return Bend<ShapeOne>(Fold<ShapeOne>(x), c, tail); }

// Type 15's warp: the power curve of type 2 on the folded position, its upper branch
// clamped to 1.
ZSHAPE_INLINE float PhaseBendMirrored(float x, float c, bool tail) { return PowerCurveOf(Fold<ShapeOne>(x), c, tail, true); }

} // namespace
} // namespace zkernels_detail
