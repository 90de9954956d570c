// ZShapedLookupVectorMath.h
//
// The AVX copies' vector forms of the library functions the shaped lookups call (include
// after ZShapedLookupLanes.h, in an AVX2 or AVX-512 copy only): log2 and exp2 in double
// precision, four lanes at a time, and from them pow, exp and exp2f for eight float lanes
// (types 2, 11, 15 and 22).
//
// Error bound: log2 within 1e-15 absolute on [sqrt(1/2), sqrt(2)] (the atanh series to
// s^21), exp2 within 4e-16 relative (Taylor to the 13th power on |r| <= 1/2), so pow(x, k)
// = exp2(k log2 x) is within 1e-13 relative for |k log2 x| < 150 (beyond that a float result
// is 0 or infinite). Rounded to float, the results equal the library's unless the exact
// value lies within 1e-13 relative of a rounding boundary (then they differ in the last
// bit). Lanes the series do not cover (a base of 0, a negative or non-finite base or
// exponent) make the whole step take the library calls.
#pragma once

#include "library/kernels/ZShapedLookupLanes.h"

#if defined(ZSIMD_SSE2)
#error "ZShapedLookupVectorMath.h is for the AVX copies"
#endif

namespace ZSIMD_NAMESPACE {
namespace {

using VD = __m256d;

ZSIMD_INLINE VD SetD(double v) { return _mm256_set1_pd(v); }

// log2 x for positive, finite, normal x.
ZSIMD_INLINE VD Log2D(VD x) {
  const __m256i bits = _mm256_castpd_si256(x);
  __m256i e = _mm256_sub_epi64(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(1023));
  VD m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFLL)),
                                             _mm256_set1_epi64x(0x3FF0000000000000LL)));
  const VD big = _mm256_cmp_pd(m, SetD(1.4142135623730951), _CMP_GT_OQ);
  m = _mm256_blendv_pd(m, _mm256_mul_pd(m, SetD(0.5)), big);
  e = _mm256_sub_epi64(e, _mm256_castpd_si256(big)); // the mask is -1 where halved
  const __m128i e32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(e, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
  const VD s = _mm256_div_pd(_mm256_sub_pd(m, SetD(1.0)), _mm256_add_pd(m, SetD(1.0)));
  const VD s2 = _mm256_mul_pd(s, s);
  // 2 atanh(s) / ln 2 = (2 / ln 2)(s + s^3 / 3 + ... + s^21 / 21), |s| <= 0.1716.
  VD p = SetD(1.0 / 21);
  for (int j = 9; j >= 0; --j) p = _mm256_fmadd_pd(p, s2, SetD(1.0 / (2 * j + 1)));
  return _mm256_fmadd_pd(_mm256_mul_pd(s, p), SetD(2.8853900817779268), _mm256_cvtepi32_pd(e32));
}

// 2^y (y clamped to -1022 .. 1023, which only moves results a float cannot hold anyway).
ZSIMD_INLINE VD Exp2D(VD y) {
  y = _mm256_min_pd(_mm256_max_pd(y, SetD(-1022.0)), SetD(1023.0));
  const VD shifter = SetD(6755399441055744.0); // 1.5 x 2^52: adding it rounds to an integer
  const VD t = _mm256_add_pd(y, shifter);
  const VD n = _mm256_sub_pd(t, shifter);
  const VD a = _mm256_mul_pd(_mm256_sub_pd(y, n), SetD(0.6931471805599453));
  constexpr double kInverseFactorials[14] = {1.0,          1.0,           1.0 / 2,       1.0 / 6,        1.0 / 24,
                                             1.0 / 120,    1.0 / 720,     1.0 / 5040,    1.0 / 40320,    1.0 / 362880,
                                             1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800};
  VD p = SetD(kInverseFactorials[13]);
  for (int j = 12; j >= 0; --j) p = _mm256_fmadd_pd(p, a, SetD(kInverseFactorials[j]));
  const __m256i k = _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(shifter));
  return _mm256_mul_pd(p, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(k, _mm256_set1_epi64x(1023)), 52)));
}

// The eight float lanes as two halves of doubles, and back (rounded to float).
ZSIMD_INLINE VD Low(SV::F v) { return _mm256_cvtps_pd(_mm256_castps256_ps128(v)); }
ZSIMD_INLINE VD High(SV::F v) { return _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)); }
ZSIMD_INLINE SV::F Floats(VD lo, VD hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
}

// Whether every lane lies strictly between lo and hi (false for NaN).
ZSIMD_INLINE bool AllBetween(SV::F v, float lo, float hi) {
  const SV::F inside = _mm256_and_ps(_mm256_cmp_ps(v, SV::Set(lo), _CMP_GT_OQ), _mm256_cmp_ps(v, SV::Set(hi), _CMP_LT_OQ));
  return _mm256_movemask_ps(inside) == 0xFF;
}

// exp2f(t) widened to double (both halves), t within +-126.
ZSIMD_INLINE void Exp2Float(SV::F t, VD& lo, VD& hi) {
  const SV::F k = Floats(Exp2D(Low(t)), Exp2D(High(t)));
  lo = Low(k);
  hi = High(k);
}

// float(pow(base, k)) for bases in (0, inf) and finite k (both halves of k in double).
ZSIMD_INLINE SV::F PowFloat(SV::F base, VD kLo, VD kHi) {
  return Floats(Exp2D(_mm256_mul_pd(kLo, Log2D(Low(base)))), Exp2D(_mm256_mul_pd(kHi, Log2D(High(base)))));
}

constexpr float kHuge = 3.4028234663852886e38f; // the largest float: finite means below it or equal

// Types 2 and 15: the power curve on p (x, or the folded x), the upper branch clamped to 1
// when `clampUpper`. The body form: k = exp2f(3 |2c - 1|).
template <bool clampUpper>
ZSIMD_INLINE SV::F PowerCurveVector(SV::F p, SV::F c) {
  const SV::M upper = SV::Ge(c, SV::Set(0.5f));
  const SV::F twice = SV::Mul(SV::Set(2.0f), c);
  const SV::F e = SV::Select(upper, SV::Sub(twice, SV::Set(1.0f)), SV::Sub(SV::Set(1.0f), twice));
  const SV::F t = SV::Mul(SV::Set(3.0f), e);
  const SV::F base = SV::Select(upper, p, SV::Sub(SV::Set(1.0f), p));
  if (!AllBetween(base, 0.0f, kHuge) || !AllBetween(t, -126.0f, 126.0f)) {
    return PerLane<SV>(p, c, [](float a, float b) { return zkernels_detail::PowerCurveOf(a, b, false, clampUpper); });
  }
  VD kLo, kHi;
  Exp2Float(t, kLo, kHi);
  const SV::F power = PowFloat(base, kLo, kHi);
  const SV::F high = clampUpper ? SV::Min(power, SV::Set(1.0f)) : power;
  return SV::Select(upper, high, SV::Max(SV::Sub(SV::Set(1.0f), power), SV::Set(0.0f)));
}

// Type 11's S-curve (body form): k = float(exp(c 8 - 4)), 0.5 (2x)^k up to the middle,
// min(1 - 0.5 (2 - 2x)^k, 1) after it.
ZSIMD_INLINE SV::F SCurveVector(SV::F x, SV::F c) {
  const SV::F v = SV::Sub(SV::Mul(c, SV::Set(8.0f)), SV::Set(4.0f));
  const SV::F twice = SV::Add(x, x);
  const SV::M low = SV::Ge(SV::Set(0.5f), x);
  const SV::F base = SV::Select(low, twice, SV::Sub(SV::Set(2.0f), twice));
  if (!AllBetween(base, 0.0f, kHuge) || !AllBetween(v, -80.0f, 80.0f)) {
    return PerLane<SV>(x, c, [](float a, float b) { return zkernels_detail::PhaseBendSymmetric(a, b); });
  }
  const VD log2e = SetD(1.4426950408889634);
  const SV::F k = Floats(Exp2D(_mm256_mul_pd(Low(v), log2e)), Exp2D(_mm256_mul_pd(High(v), log2e)));
  const SV::F half = SV::Mul(PowFloat(base, Low(k), High(k)), SV::Set(0.5f));
  return SV::Select(low, half, SV::Min(SV::Sub(SV::Set(1.0f), half), SV::Set(1.0f)));
}

// Type 22's signed power (body form): sign(v) |v|^e, e = exp2f(log2(20) (2c - 1)).
ZSIMD_INLINE SV::F SignedPowerVector(SV::F v, SV::F c) {
  const SV::F t = SV::Mul(SV::Set(4.321928024291992f), SV::Sub(SV::Mul(SV::Set(2.0f), c), SV::Set(1.0f)));
  const SV::F base = SV::Abs(v);
  if (!AllBetween(base, 0.0f, kHuge) || !AllBetween(t, -126.0f, 126.0f)) {
    return PerLane<SV>(v, c, [](float a, float b) { return zkernels_detail::SignedPowerStep(a, b, false); });
  }
  VD eLo, eHi;
  Exp2Float(t, eLo, eHi);
  const SV::F power = PowFloat(base, eLo, eHi);
  return SV::Select(SV::Ge(v, SV::Set(0.0f)), power, SV::FlipSign(power));
}

} // namespace
} // namespace ZSIMD_NAMESPACE
