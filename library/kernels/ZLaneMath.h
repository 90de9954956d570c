// ZLaneMath.h
//
// The single-precision lane functions of the AVX copies: the natural exponential and
// logarithm, the power, the sine and the cosine of every lane of a 4-, 8- or 16-lane vector, for the kernels' grouped steps
// (their last elements call the standard library instead). Include after ZSimd.h in an
// AVX body (not SSE2: those copies call the library for every element).
//
//   const __m256 e = zlane::Exp(L8{}, x);     // e^x per lane
//   const __m256 l = zlane::Log(L8{}, x);     // ln x per lane
//
// Exp: k = x log2(e) rounded to even; r = x - k ln 2 in two fused steps (ln 2 as
// 0.693359375 - 0.000212194442); e^r - 1 to r^7 in fused steps; 2^k from k + 2^23 + 127
// shifted into the exponent; e^x = fused(p 2^k + 2^k). Lanes with |x| >= 87.3 (or not
// finite) give +infinity, 0 for negative x, and a NaN x itself.
// Log: v = 2^n (1 + x) with m in [0.5, 1) split at sqrt(1/2); x - x^2/2 + x^3 P(x), P of
// degree 8 in fused steps; n ln 2 added in two parts. The AVX2 level adds the parts as
// fused(n 0.6933594 - (fused(x^2 0.5 - x) + fused(n 0.00021219444 - x^3 P))); the AVX-512
// level as fused(x^2 x, P, fused(-0.5 x^2 + x)), then n -0.000212194442, then n
// 0.693359375, each fused. Lanes below the smallest normal give the quiet NaN 0x7FC00101,
// zero and subnormals -infinity, +infinity and NaN themselves.
//
// Sin and Cos: see SineCosineParts. Pow(x, y) = Exp(y Log(x)). Tanh and Atan divide by
// the reciprocal estimate (12-bit in 4 and 8 lanes, 14-bit in 16) refined once.
//
// Every step rounds to float; the special lanes are patched only when a vector has one.
#pragma once

#if defined(ZSIMD_SSE2)
#error "ZLaneMath.h serves the AVX levels only"
#endif

#if defined(ZSIMD_AVX512_EMULATED)
#include "library/kernels/testing/ZSixteenLaneEstimate.h"
#endif

namespace ZSIMD_NAMESPACE {
namespace zlane {

// The operations the functions need, per lane width.
struct L4 {
  using F = __m128;
  using I = __m128i;
  using M = __m128;
  static constexpr int W = 4;
  static ZSIMD_INLINE F Load(const float* p) { return _mm_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm_max_ps(a, b); }
  static ZSIMD_INLINE F Set(float x) { return _mm_set1_ps(x); }
  // The processor's 12-bit reciprocal estimate.
  static ZSIMD_INLINE F Reciprocal(F a) { return _mm_rcp_ps(a); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Fms(F a, F b, F c) { return _mm_fmsub_ps(a, b, c); }
  static ZSIMD_INLINE F Fnma(F a, F b, F c) { return _mm_fnmadd_ps(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) { return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE F Abs(F a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }
  static ZSIMD_INLINE I Bits(F a) { return _mm_castps_si128(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm_castsi128_ps(a); }
  static ZSIMD_INLINE I SetI(int32_t x) { return _mm_set1_epi32(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm_and_si128(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm_or_si128(a, b); }
  static ZSIMD_INLINE I SubI(I a, I b) { return _mm_sub_epi32(a, b); }
  static ZSIMD_INLINE I ShiftLeft23(I a) { return _mm_slli_epi32(a, 23); }
  static ZSIMD_INLINE I ShiftLeft29(I a) { return _mm_slli_epi32(a, 29); }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm_add_epi32(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm_xor_si128(a, b); }
  static ZSIMD_INLINE I Truncate(F a) { return _mm_cvttps_epi32(a); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_setzero_si128(), a)); }
  static ZSIMD_INLINE M Finite(F a) { return _mm_cmp_ps(Abs(a), _mm_set1_ps(__builtin_inff()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M And(M a, M b) { return _mm_and_ps(a, b); }
  static ZSIMD_INLINE I ShiftRight23(I a) { return _mm_srli_epi32(a, 23); }
  static ZSIMD_INLINE F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm_cmp_ps(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm_cmp_ps(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm_cmp_ps(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm_cmp_ps(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm_castsi128_ps(_mm_cmpeq_epi32(a, b)); }
  static ZSIMD_INLINE M Or(M a, M b) { return _mm_or_ps(a, b); }
  static ZSIMD_INLINE M Not(M a) { return _mm_xor_ps(a, _mm_castsi128_ps(_mm_set1_epi32(-1))); }
  static ZSIMD_INLINE bool Any(M m) { return _mm_movemask_ps(m) != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm_blendv_ps(b, a, m); }
};

struct L8 {
  using F = __m256;
  using I = __m256i;
  using M = __m256;
  static constexpr int W = 8;
  static ZSIMD_INLINE F Load(const float* p) { return _mm256_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static ZSIMD_INLINE F Set(float x) { return _mm256_set1_ps(x); }
  static ZSIMD_INLINE F Reciprocal(F a) { return _mm256_rcp_ps(a); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Fms(F a, F b, F c) { return _mm256_fmsub_ps(a, b, c); }
  static ZSIMD_INLINE F Fnma(F a, F b, F c) { return _mm256_fnmadd_ps(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE F Abs(F a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
  static ZSIMD_INLINE I Bits(F a) { return _mm256_castps_si256(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm256_castsi256_ps(a); }
  static ZSIMD_INLINE I SetI(int32_t x) { return _mm256_set1_epi32(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm256_and_si256(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm256_or_si256(a, b); }
  static ZSIMD_INLINE I SubI(I a, I b) { return _mm256_sub_epi32(a, b); }
  static ZSIMD_INLINE I ShiftLeft23(I a) { return _mm256_slli_epi32(a, 23); }
  static ZSIMD_INLINE I ShiftLeft29(I a) { return _mm256_slli_epi32(a, 29); }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm256_xor_si256(a, b); }
  static ZSIMD_INLINE I Truncate(F a) { return _mm256_cvttps_epi32(a); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_setzero_si256(), a)); }
  static ZSIMD_INLINE M Finite(F a) { return _mm256_cmp_ps(Abs(a), _mm256_set1_ps(__builtin_inff()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M And(M a, M b) { return _mm256_and_ps(a, b); }
  static ZSIMD_INLINE I ShiftRight23(I a) { return _mm256_srli_epi32(a, 23); }
  static ZSIMD_INLINE F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b)); }
  static ZSIMD_INLINE M Or(M a, M b) { return _mm256_or_ps(a, b); }
  static ZSIMD_INLINE M Not(M a) { return _mm256_xor_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(-1))); }
  static ZSIMD_INLINE bool Any(M m) { return _mm256_movemask_ps(m) != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
};

#if defined(ZSIMD_AVX512)
struct L16 {
  using F = __m512;
  using I = __m512i;
  using M = __mmask16;
  static constexpr int W = 16;
  static ZSIMD_INLINE F Load(const float* p) { return _mm512_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm512_storeu_ps(p, v); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm512_max_ps(a, b); }
  static ZSIMD_INLINE F Set(float x) { return _mm512_set1_ps(x); }
  // The processor's 14-bit reciprocal estimate.
  static ZSIMD_INLINE F Reciprocal(F a) { return _mm512_rcp14_ps(a); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm512_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Fms(F a, F b, F c) { return _mm512_fmsub_ps(a, b, c); }
  static ZSIMD_INLINE F Fnma(F a, F b, F c) { return _mm512_fnmadd_ps(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) {
    return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static ZSIMD_INLINE F Abs(F a) { return _mm512_abs_ps(a); }
  static ZSIMD_INLINE I Bits(F a) { return _mm512_castps_si512(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm512_castsi512_ps(a); }
  static ZSIMD_INLINE I SetI(int32_t x) { return _mm512_set1_epi32(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm512_and_si512(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm512_or_si512(a, b); }
  static ZSIMD_INLINE I SubI(I a, I b) { return _mm512_sub_epi32(a, b); }
  static ZSIMD_INLINE I ShiftLeft23(I a) { return _mm512_slli_epi32(a, 23); }
  static ZSIMD_INLINE I ShiftLeft29(I a) { return _mm512_slli_epi32(a, 29); }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm512_add_epi32(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm512_xor_si512(a, b); }
  static ZSIMD_INLINE I Truncate(F a) { return _mm512_cvttps_epi32(a); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm512_cmplt_epi32_mask(a, _mm512_setzero_si512()); }
  static ZSIMD_INLINE M Finite(F a) { return _mm512_cmp_ps_mask(Abs(a), _mm512_set1_ps(__builtin_inff()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M And(M a, M b) { return M(a & b); }
  static ZSIMD_INLINE I ShiftRight23(I a) { return _mm512_srli_epi32(a, 23); }
  static ZSIMD_INLINE F ToFloat(I a) { return _mm512_cvtepi32_ps(a); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
  static ZSIMD_INLINE M Or(M a, M b) { return M(a | b); }
  static ZSIMD_INLINE M Not(M a) { return M(~a); }
  static ZSIMD_INLINE bool Any(M m) { return m != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
};
#elif defined(ZSIMD_AVX512_EMULATED)
// Sixteen lanes as two 8-lane halves (test builds): every operation is lane-wise, so each
// half rounds as the 16-lane instruction does.
struct L16 {
  struct F {
    __m256 lo, hi;
  };
  struct I {
    __m256i lo, hi;
  };
  using M = F;
  using H = L8;
  static constexpr int W = 16;
  static ZSIMD_INLINE F Load(const float* p) { return {H::Load(p), H::Load(p + 8)}; }
  static ZSIMD_INLINE void Store(float* p, F v) { H::Store(p, v.lo), H::Store(p + 8, v.hi); }
  static ZSIMD_INLINE F Max(F a, F b) { return {H::Max(a.lo, b.lo), H::Max(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Set(float x) { return {H::Set(x), H::Set(x)}; }
  // The 14-bit estimate has no 256-bit form with AVX2: the halves take the 12-bit one (or a
  // test's stand-in, ZSixteenLaneEstimate.h), so only this step differs from the
  // processor's 16-lane result (within the refined quotient's bound).
  static ZSIMD_INLINE F Reciprocal(F a) {
    ++g_SixteenLaneEstimatesOnHalves;
    F r{H::Reciprocal(a.lo), H::Reciprocal(a.hi)};
    if (g_SixteenLanes == ZSixteenLanes::StandIn) {
      const __m256 keep = _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(kStandInEstimateMask)));
      r = {_mm256_and_ps(r.lo, keep), _mm256_and_ps(r.hi, keep)};
    }
    return r;
  }
  static ZSIMD_INLINE F Add(F a, F b) { return {H::Add(a.lo, b.lo), H::Add(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Sub(F a, F b) { return {H::Sub(a.lo, b.lo), H::Sub(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Mul(F a, F b) { return {H::Mul(a.lo, b.lo), H::Mul(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return {H::Fma(a.lo, b.lo, c.lo), H::Fma(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE F Fms(F a, F b, F c) { return {H::Fms(a.lo, b.lo, c.lo), H::Fms(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE F Fnma(F a, F b, F c) { return {H::Fnma(a.lo, b.lo, c.lo), H::Fnma(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE F RoundEven(F a) { return {H::RoundEven(a.lo), H::RoundEven(a.hi)}; }
  static ZSIMD_INLINE F Abs(F a) { return {H::Abs(a.lo), H::Abs(a.hi)}; }
  static ZSIMD_INLINE I Bits(F a) { return {H::Bits(a.lo), H::Bits(a.hi)}; }
  static ZSIMD_INLINE F FromBits(I a) { return {H::FromBits(a.lo), H::FromBits(a.hi)}; }
  static ZSIMD_INLINE I SetI(int32_t x) { return {H::SetI(x), H::SetI(x)}; }
  static ZSIMD_INLINE I AndI(I a, I b) { return {H::AndI(a.lo, b.lo), H::AndI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I OrI(I a, I b) { return {H::OrI(a.lo, b.lo), H::OrI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I SubI(I a, I b) { return {H::SubI(a.lo, b.lo), H::SubI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I ShiftLeft23(I a) { return {H::ShiftLeft23(a.lo), H::ShiftLeft23(a.hi)}; }
  static ZSIMD_INLINE I ShiftLeft29(I a) { return {H::ShiftLeft29(a.lo), H::ShiftLeft29(a.hi)}; }
  static ZSIMD_INLINE I AddI(I a, I b) { return {H::AddI(a.lo, b.lo), H::AddI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I XorI(I a, I b) { return {H::XorI(a.lo, b.lo), H::XorI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I Truncate(F a) { return {H::Truncate(a.lo), H::Truncate(a.hi)}; }
  static ZSIMD_INLINE M NegativeI(I a) { return {H::NegativeI(a.lo), H::NegativeI(a.hi)}; }
  static ZSIMD_INLINE M Finite(F a) { return {H::Finite(a.lo), H::Finite(a.hi)}; }
  static ZSIMD_INLINE M And(M a, M b) { return {H::And(a.lo, b.lo), H::And(a.hi, b.hi)}; }
  static ZSIMD_INLINE I ShiftRight23(I a) { return {H::ShiftRight23(a.lo), H::ShiftRight23(a.hi)}; }
  static ZSIMD_INLINE F ToFloat(I a) { return {H::ToFloat(a.lo), H::ToFloat(a.hi)}; }
  static ZSIMD_INLINE M Lt(F a, F b) { return {H::Lt(a.lo, b.lo), H::Lt(a.hi, b.hi)}; }
  static ZSIMD_INLINE M Gt(F a, F b) { return {H::Gt(a.lo, b.lo), H::Gt(a.hi, b.hi)}; }
  static ZSIMD_INLINE M Eq(F a, F b) { return {H::Eq(a.lo, b.lo), H::Eq(a.hi, b.hi)}; }
  static ZSIMD_INLINE M IsNaN(F a) { return {H::IsNaN(a.lo), H::IsNaN(a.hi)}; }
  static ZSIMD_INLINE M EqI(I a, I b) { return {H::EqI(a.lo, b.lo), H::EqI(a.hi, b.hi)}; }
  static ZSIMD_INLINE M Or(M a, M b) { return {H::Or(a.lo, b.lo), H::Or(a.hi, b.hi)}; }
  static ZSIMD_INLINE M Not(M a) { return {H::Not(a.lo), H::Not(a.hi)}; }
  static ZSIMD_INLINE bool Any(M m) { return H::Any(m.lo) || H::Any(m.hi); }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return {H::Select(m.lo, a.lo, b.lo), H::Select(m.hi, a.hi, b.hi)}; }
};
#endif

// e^x with the reduction integer k given (an integer-valued float; Exp passes x log2(e)
// rounded to even): kernels whose x is a multiple of ln 2 pass their own rounded multiple.
template <class K>
ZSIMD_INLINE typename K::F ExpWithInteger(K, typename K::F x, typename K::F k) {
  using F = typename K::F;
  const F t = K::Fms(k, K::Set(0.693359375f), x);  // k ln2a - x
  const F r = K::Fms(k, K::Set(0.000212194442f), t);  // k ln2b - t = x - k ln 2
  const F r2 = K::Mul(r, r), r4 = K::Mul(r2, r2);
  const F a = K::Fma(r, K::Set(0.16666667f), K::Set(0.5f));
  F b = K::Fma(r, K::Set(0.0001984127f), K::Set(0.0013888889f));
  b = K::Fma(b, r4, a);
  F c = K::Fma(r, K::Set(0.008333334f), K::Set(0.041666668f));
  c = K::Fma(c, r2, b);
  const F p = K::Fma(c, r2, r);
  const F s = K::FromBits(K::ShiftLeft23(K::Bits(K::Add(k, K::Set(8388735.0f)))));
  F e = K::Fma(p, s, s);
  const typename K::M inside = K::Lt(K::Abs(x), K::Set(87.3f));
  if (K::Any(K::Not(inside))) [[unlikely]] {
    const F edge = K::Select(K::Lt(x, K::Set(0.0f)), K::Set(0.0f), K::Set(__builtin_inff()));
    e = K::Select(inside, e, K::Select(K::IsNaN(x), x, edge));
  }
  return e;
}

template <class K>
ZSIMD_INLINE typename K::F Exp(K, typename K::F x) {
  return ExpWithInteger(K{}, x, K::RoundEven(K::Mul(x, K::Set(1.442695f))));
}

// kAvx2Sums: the final sums of the AVX2 level (see the top of this file), else the
// AVX-512 level's. Log takes its level's; a few AVX-512 kernels take the AVX2 sums in
// their 8- and 4-lane steps.
template <bool kAvx2Sums, class K>
ZSIMD_INLINE typename K::F LogSummed(K, typename K::F v) {
  using F = typename K::F;
  using I = typename K::I;
  const I bits = K::Bits(v);
  const F m = K::FromBits(K::OrI(K::AndI(bits, K::SetI(0x007FFFFF)), K::SetI(0x3F000000)));
  const I biased = K::AndI(K::ShiftRight23(bits), K::SetI(0xFF));
  const typename K::M upper = K::Gt(m, K::Set(0.70710677f));
  const F less = K::Sub(m, K::Set(1.0f));
  const F x = K::Select(upper, less, K::Add(less, m));
  const F n = K::Add(K::ToFloat(K::SubI(biased, K::SetI(127))), K::Select(upper, K::Set(1.0f), K::Set(0.0f)));
  const F x2 = K::Mul(x, x), x4 = K::Mul(x2, x2), x8 = K::Mul(x4, x4);
  F a = K::Fma(x, K::Set(-0.24999994f), K::Set(0.3333333f));
  a = K::Fma(x8, K::Set(0.070376836f), a);
  F b = K::Fma(x, K::Set(-0.16668057f), K::Set(0.20000714f));
  b = K::Fma(b, x2, a);
  const F c = K::Fma(x, K::Set(-0.12420141f), K::Set(0.14249323f));
  F d = K::Fma(x, K::Set(-0.1151461f), K::Set(0.116769984f));
  d = K::Fma(d, x2, c);
  const F p = K::Fma(d, x4, b);
  F ln;
  if constexpr (kAvx2Sums) {
    const F r = K::Mul(K::Mul(x2, x), p);
    const F lo = K::Fms(n, K::Set(0.000212194442f), r);
    const F h = K::Fms(x2, K::Set(0.5f), x);
    ln = K::Fms(n, K::Set(0.693359375f), K::Add(h, lo));
  } else {
    const F u = K::Fnma(x2, K::Set(0.5f), x);
    ln = K::Fma(K::Mul(x2, x), p, u);
    ln = K::Fma(n, K::Set(-0.000212194442f), ln);
    ln = K::Fma(n, K::Set(0.693359375f), ln);
  }
  const typename K::M low = K::Lt(v, K::Set(1.1754944e-38f));
  const typename K::M top = K::Or(K::Eq(v, K::Set(__builtin_inff())), K::IsNaN(v));
  if (K::Any(K::Or(low, top))) [[unlikely]] {
    ln = K::Select(low, K::FromBits(K::SetI(0x7FC00101)), ln);
    ln = K::Select(K::EqI(K::AndI(bits, K::SetI(0x7F800000)), K::SetI(0)), K::Set(-__builtin_inff()), ln);
    ln = K::Select(top, v, ln);
  }
  return ln;
}

template <class K>
ZSIMD_INLINE typename K::F Log(K, typename K::F v) {
  return LogSummed<kAvx2>(K{}, v);
}

// ---- Double lanes: 2, 4 or 8 doubles (the AVX-512 form on two 4-lane halves in test
// builds). Integer work on the 64-bit patterns; the sine's quadrant count is int32, held
// widened to 64 bits.

struct D2 {
  using F = __m128d;
  using I = __m128i;
  using M = __m128d;
  static constexpr int W = 2;
  static ZSIMD_INLINE F Load(const double* p) { return _mm_loadu_pd(p); }
  static ZSIMD_INLINE void Store(double* p, F v) { _mm_storeu_pd(p, v); }
  static ZSIMD_INLINE F Set(double x) { return _mm_set1_pd(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm_add_pd(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_pd(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_pd(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm_div_pd(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm_max_pd(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) { return _mm_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE F Abs(F a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static ZSIMD_INLINE I Bits(F a) { return _mm_castpd_si128(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm_castsi128_pd(a); }
  static ZSIMD_INLINE I SetI(int64_t x) { return _mm_set1_epi64x(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm_and_si128(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm_or_si128(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm_xor_si128(a, b); }
  static ZSIMD_INLINE I ShiftLeft52(I a) { return _mm_slli_epi64(a, 52); }
  static ZSIMD_INLINE I ShiftLeft61(I a) { return _mm_slli_epi64(a, 61); }
  static ZSIMD_INLINE I ShiftRight52(I a) { return _mm_srli_epi64(a, 52); }
  // The even octant count (trunc(a) + 1) with bit 0 cleared, in int32 (an overflow wraps
  // negative), widened to 64 bits; and back to double.
  static ZSIMD_INLINE I OctantCount(F a) {
    const __m128i j = _mm_add_epi32(_mm_cvttpd_epi32(a), _mm_set1_epi32(1));
    return _mm_cvtepi32_epi64(_mm_and_si128(j, _mm_set1_epi32(~1)));
  }
  static ZSIMD_INLINE F CountToDouble(I q) {
    return _mm_cvtepi32_pd(_mm_shuffle_epi32(q, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm_add_epi64(a, b); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm_castsi128_pd(_mm_cmpgt_epi64(_mm_setzero_si128(), a)); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm_castsi128_pd(_mm_cmpeq_epi64(a, b)); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm_cmp_pd(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm_cmp_pd(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm_cmp_pd(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm_cmp_pd(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M Finite(F a) { return _mm_cmp_pd(Abs(a), _mm_set1_pd(__builtin_inf()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M Or(M a, M b) { return _mm_or_pd(a, b); }
  static ZSIMD_INLINE M And(M a, M b) { return _mm_and_pd(a, b); }
  static ZSIMD_INLINE M Not(M a) { return _mm_xor_pd(a, _mm_castsi128_pd(_mm_set1_epi32(-1))); }
  static ZSIMD_INLINE bool Any(M m) { return _mm_movemask_pd(m) != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm_blendv_pd(b, a, m); }
};

struct D4 {
  using F = __m256d;
  using I = __m256i;
  using M = __m256d;
  static constexpr int W = 4;
  static ZSIMD_INLINE F Load(const double* p) { return _mm256_loadu_pd(p); }
  static ZSIMD_INLINE void Store(double* p, F v) { _mm256_storeu_pd(p, v); }
  static ZSIMD_INLINE F Set(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm256_add_pd(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm256_div_pd(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm256_max_pd(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE F Abs(F a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static ZSIMD_INLINE I Bits(F a) { return _mm256_castpd_si256(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm256_castsi256_pd(a); }
  static ZSIMD_INLINE I SetI(int64_t x) { return _mm256_set1_epi64x(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm256_and_si256(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm256_or_si256(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm256_xor_si256(a, b); }
  static ZSIMD_INLINE I ShiftLeft52(I a) { return _mm256_slli_epi64(a, 52); }
  static ZSIMD_INLINE I ShiftLeft61(I a) { return _mm256_slli_epi64(a, 61); }
  static ZSIMD_INLINE I ShiftRight52(I a) { return _mm256_srli_epi64(a, 52); }
  static ZSIMD_INLINE I OctantCount(F a) {
    const __m128i j = _mm_add_epi32(_mm256_cvttpd_epi32(a), _mm_set1_epi32(1));
    return _mm256_cvtepi32_epi64(_mm_and_si128(j, _mm_set1_epi32(~1)));
  }
  static ZSIMD_INLINE F CountToDouble(I q) {
    const __m256i packed = _mm256_permutevar8x32_epi32(q, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(packed));
  }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm256_add_epi64(a, b); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), a)); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm256_castsi256_pd(_mm256_cmpeq_epi64(a, b)); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm256_cmp_pd(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M Finite(F a) { return _mm256_cmp_pd(Abs(a), _mm256_set1_pd(__builtin_inf()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M Or(M a, M b) { return _mm256_or_pd(a, b); }
  static ZSIMD_INLINE M And(M a, M b) { return _mm256_and_pd(a, b); }
  static ZSIMD_INLINE M Not(M a) { return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi32(-1))); }
  static ZSIMD_INLINE bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm256_blendv_pd(b, a, m); }
};

#if defined(ZSIMD_AVX512)
struct D8 {
  using F = __m512d;
  using I = __m512i;
  using M = __mmask8;
  static constexpr int W = 8;
  static ZSIMD_INLINE F Load(const double* p) { return _mm512_loadu_pd(p); }
  static ZSIMD_INLINE void Store(double* p, F v) { _mm512_storeu_pd(p, v); }
  static ZSIMD_INLINE F Set(double x) { return _mm512_set1_pd(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm512_add_pd(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm512_sub_pd(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm512_div_pd(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm512_max_pd(a, b); }
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE F RoundEven(F a) {
    return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static ZSIMD_INLINE F Abs(F a) { return _mm512_abs_pd(a); }
  static ZSIMD_INLINE I Bits(F a) { return _mm512_castpd_si512(a); }
  static ZSIMD_INLINE F FromBits(I a) { return _mm512_castsi512_pd(a); }
  static ZSIMD_INLINE I SetI(int64_t x) { return _mm512_set1_epi64(x); }
  static ZSIMD_INLINE I AndI(I a, I b) { return _mm512_and_si512(a, b); }
  static ZSIMD_INLINE I OrI(I a, I b) { return _mm512_or_si512(a, b); }
  static ZSIMD_INLINE I XorI(I a, I b) { return _mm512_xor_si512(a, b); }
  static ZSIMD_INLINE I ShiftLeft52(I a) { return _mm512_slli_epi64(a, 52); }
  static ZSIMD_INLINE I ShiftLeft61(I a) { return _mm512_slli_epi64(a, 61); }
  static ZSIMD_INLINE I ShiftRight52(I a) { return _mm512_srli_epi64(a, 52); }
  static ZSIMD_INLINE I OctantCount(F a) {
    const __m256i j = _mm256_add_epi32(_mm512_cvttpd_epi32(a), _mm256_set1_epi32(1));
    return _mm512_cvtepi32_epi64(_mm256_and_si256(j, _mm256_set1_epi32(~1)));
  }
  static ZSIMD_INLINE F CountToDouble(I q) { return _mm512_cvtepi32_pd(_mm512_cvtepi64_epi32(q)); }
  static ZSIMD_INLINE I AddI(I a, I b) { return _mm512_add_epi64(a, b); }
  static ZSIMD_INLINE M NegativeI(I a) { return _mm512_cmplt_epi64_mask(a, _mm512_setzero_si512()); }
  static ZSIMD_INLINE M EqI(I a, I b) { return _mm512_cmpeq_epi64_mask(a, b); }
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE M Gt(F a, F b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  static ZSIMD_INLINE M Eq(F a, F b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static ZSIMD_INLINE M IsNaN(F a) { return _mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q); }
  static ZSIMD_INLINE M Finite(F a) { return _mm512_cmp_pd_mask(Abs(a), _mm512_set1_pd(__builtin_inf()), _CMP_LT_OQ); }
  static ZSIMD_INLINE M Or(M a, M b) { return M(a | b); }
  static ZSIMD_INLINE M And(M a, M b) { return M(a & b); }
  static ZSIMD_INLINE M Not(M a) { return M(~a); }
  static ZSIMD_INLINE bool Any(M m) { return m != 0; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm512_mask_blend_pd(m, b, a); }
};
#elif defined(ZSIMD_AVX512_EMULATED)
struct D8 {
  struct F {
    __m256d lo, hi;
  };
  struct I {
    __m256i lo, hi;
  };
  using M = F;
  using H = D4;
  static constexpr int W = 8;
  static ZSIMD_INLINE F Load(const double* p) { return {H::Load(p), H::Load(p + 4)}; }
  static ZSIMD_INLINE void Store(double* p, F v) { H::Store(p, v.lo), H::Store(p + 4, v.hi); }
  static ZSIMD_INLINE F Set(double x) { return {H::Set(x), H::Set(x)}; }
#define ZLANE_HALVES2(Name) \
  static ZSIMD_INLINE auto Name(F a, F b) { return F{H::Name(a.lo, b.lo), H::Name(a.hi, b.hi)}; }
  ZLANE_HALVES2(Add)
  ZLANE_HALVES2(Sub)
  ZLANE_HALVES2(Mul)
  ZLANE_HALVES2(Div)
  ZLANE_HALVES2(Max)
  ZLANE_HALVES2(Lt)
  ZLANE_HALVES2(Gt)
  ZLANE_HALVES2(Eq)
  ZLANE_HALVES2(Or)
  ZLANE_HALVES2(And)
#undef ZLANE_HALVES2
  static ZSIMD_INLINE F Fma(F a, F b, F c) { return {H::Fma(a.lo, b.lo, c.lo), H::Fma(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE F RoundEven(F a) { return {H::RoundEven(a.lo), H::RoundEven(a.hi)}; }
  static ZSIMD_INLINE F Abs(F a) { return {H::Abs(a.lo), H::Abs(a.hi)}; }
  static ZSIMD_INLINE I Bits(F a) { return {H::Bits(a.lo), H::Bits(a.hi)}; }
  static ZSIMD_INLINE F FromBits(I a) { return {H::FromBits(a.lo), H::FromBits(a.hi)}; }
  static ZSIMD_INLINE I SetI(int64_t x) { return {H::SetI(x), H::SetI(x)}; }
  static ZSIMD_INLINE I AndI(I a, I b) { return {H::AndI(a.lo, b.lo), H::AndI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I OrI(I a, I b) { return {H::OrI(a.lo, b.lo), H::OrI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I XorI(I a, I b) { return {H::XorI(a.lo, b.lo), H::XorI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I AddI(I a, I b) { return {H::AddI(a.lo, b.lo), H::AddI(a.hi, b.hi)}; }
  static ZSIMD_INLINE I ShiftLeft52(I a) { return {H::ShiftLeft52(a.lo), H::ShiftLeft52(a.hi)}; }
  static ZSIMD_INLINE I ShiftLeft61(I a) { return {H::ShiftLeft61(a.lo), H::ShiftLeft61(a.hi)}; }
  static ZSIMD_INLINE I ShiftRight52(I a) { return {H::ShiftRight52(a.lo), H::ShiftRight52(a.hi)}; }
  static ZSIMD_INLINE I OctantCount(F a) { return {H::OctantCount(a.lo), H::OctantCount(a.hi)}; }
  static ZSIMD_INLINE F CountToDouble(I q) { return {H::CountToDouble(q.lo), H::CountToDouble(q.hi)}; }
  static ZSIMD_INLINE M NegativeI(I a) { return {H::NegativeI(a.lo), H::NegativeI(a.hi)}; }
  static ZSIMD_INLINE M EqI(I a, I b) { return {H::EqI(a.lo, b.lo), H::EqI(a.hi, b.hi)}; }
  static ZSIMD_INLINE M IsNaN(F a) { return {H::IsNaN(a.lo), H::IsNaN(a.hi)}; }
  static ZSIMD_INLINE M Finite(F a) { return {H::Finite(a.lo), H::Finite(a.hi)}; }
  static ZSIMD_INLINE M Not(M a) { return {H::Not(a.lo), H::Not(a.hi)}; }
  static ZSIMD_INLINE bool Any(M m) { return H::Any(m.lo) || H::Any(m.hi); }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return {H::Select(m.lo, a.lo, b.lo), H::Select(m.hi, a.hi, b.hi)}; }
};
#endif

// e^t: n = t log2(e) rounded to even; r = t - n ln 2 in two fused parts; e^r - 1 to r^13
// in fused steps; 2^n from n + 2^52 + 1023 shifted into the exponent; fused(z 2^n + 2^n).
// |t| >= 708.39 or not finite: +infinity, 0 for a set sign bit, a NaN t itself.
template <class K>
ZSIMD_INLINE typename K::F ExpDouble(K, typename K::F t) {
  using F = typename K::F;
  const F n = K::RoundEven(K::Mul(t, K::Set(1.4426950408889634)));
  F r = K::Fma(n, K::Set(-0.693145751953125), t);
  r = K::Fma(n, K::Set(-0.0000014286068203094173), r);
  const F r2 = K::Mul(r, r), r4 = K::Mul(r2, r2), r8 = K::Mul(r4, r4);
  const F a = K::Fma(K::Set(0.008333333333333333), r, K::Set(0.041666666666666664));
  F b = K::Fma(K::Set(0.0001984126984126984), r, K::Set(0.001388888888888889));
  b = K::Fma(b, r2, a);
  const F c = K::Fma(K::Set(0.0000027557319223985893), r, K::Set(0.0000248015873015873));
  F d = K::Fma(K::Set(2.505210838544172e-8), r, K::Set(2.755731922398589e-7));
  d = K::Fma(d, r2, c);
  F e = K::Fma(K::Set(0.16666666666666666), r, K::Set(0.5));
  e = K::Fma(e, r2, r);
  b = K::Fma(b, r4, e);
  F f = K::Fma(K::Set(1.6059043836821613e-10), r, K::Set(2.08767569878681e-9));
  f = K::Fma(f, r4, d);
  const F z = K::Fma(f, r8, b);
  const F s = K::FromBits(K::ShiftLeft52(K::Bits(K::Add(n, K::Set(4503599627371519.0)))));
  F out = K::Fma(z, s, s);
  const typename K::M inside = K::Lt(K::Abs(t), K::Set(708.39));
  if (K::Any(K::Not(inside))) [[unlikely]] {
    const typename K::M positive = K::EqI(K::AndI(K::Bits(t), K::SetI(int64_t(0x8000000000000000ull))), K::SetI(0));
    const F edge = K::Select(positive, K::Set(__builtin_inf()), K::Set(0.0));
    out = K::Select(inside, out, K::Select(K::IsNaN(t), t, edge));
  }
  return out;
}

// ln v: v = 2^e m with m around [sqrt(1/2), sqrt(2)); x = m - 1; R = x^3 P(x) / Q(x) (a
// rational form, exact division); ln v = ((R + e (-0.00021219444005469057)) + (x - x^2/2))
// + e 0.693359375. Below the smallest normal: NaN 0x7FF8000000000101, zero and
// subnormals -infinity; +infinity and NaN themselves.
template <class K>
ZSIMD_INLINE typename K::F LogDouble(K, typename K::F v) {
  using F = typename K::F;
  using I = typename K::I;
  const I bits = K::Bits(v);
  F m = K::FromBits(K::OrI(K::AndI(bits, K::SetI(0x000FFFFFFFFFFFFFll)), K::SetI(0x3FE0000000000000ll)));
  // The biased exponent as a double, exactly: its bits below 2^52's, minus 2^52.
  const F biased = K::Sub(K::FromBits(K::OrI(K::AndI(K::ShiftRight52(bits), K::SetI(0x7FF)),
                                              K::SetI(0x4330000000000000ll))),
                          K::Set(4503599627370496.0));
  F e = K::Sub(biased, K::Set(1023.0));
  const typename K::M upper = K::Gt(m, K::Set(0.7071067811865476));
  e = K::Add(e, K::Select(upper, K::Set(1.0), K::Set(0.0)));
  m = K::Select(upper, m, K::Add(m, m));
  const F x = K::Sub(m, K::Set(1.0));
  const F x2 = K::Mul(x, x), x4 = K::Mul(x2, x2);
  const F a = K::Fma(K::Set(17.936867850781983), x, K::Set(7.708387337558854));
  F b = K::Fma(K::Set(0.00010187566380458093), x, K::Set(0.497494994976747));
  b = K::Fma(b, x4, a);
  const F c = K::Fma(K::Set(4.705791198788817), x, K::Set(14.498922534161093));
  const F p = K::Fma(c, x2, b);
  const F d = K::Fma(K::Set(71.15447506185639), x, K::Set(23.125162012676533));
  F s = K::Add(m, K::Set(10.287358718916746));
  s = K::Fma(s, x4, d);
  const F g = K::Fma(K::Set(45.227914583753225), x, K::Set(82.98752669127767));
  const F q = K::Fma(g, x2, s);
  const F r = K::Div(K::Mul(K::Mul(x2, x), p), q);
  const F l = K::Fma(K::Set(-0.5), x2, x);
  F ln = K::Add(K::Fma(e, K::Set(-0.00021219444005469057), r), l);
  ln = K::Fma(e, K::Set(0.693359375), ln);
  const typename K::M low = K::Lt(v, K::Set(2.2250738585072014e-308));
  const typename K::M top = K::Or(K::Eq(v, K::Set(__builtin_inf())), K::IsNaN(v));
  if (K::Any(K::Or(low, top))) [[unlikely]] {
    ln = K::Select(low, K::FromBits(K::SetI(0x7FF8000000000101ll)), ln);
    ln = K::Select(K::EqI(K::AndI(bits, K::SetI(0x7FF0000000000000ll)), K::SetI(0)), K::Set(-__builtin_inf()), ln);
    ln = K::Select(top, v, ln);
  }
  return ln;
}

// sin w: q the even octant count next to |w| 4/pi (int32), x = |w| - q pi/4 in three
// fused parts, sine and cosine polynomials in x^2; the quadrant picks one, the sign of w
// and bit 2 of q its sign. An overflowed count with a finite w: sine 0, cosine 1; an
// infinite or NaN w: NaN.
template <class K>
ZSIMD_INLINE typename K::F SinDouble(K, typename K::F w) {
  using F = typename K::F;
  using I = typename K::I;
  const F a = K::Abs(w);
  const I q = K::OctantCount(K::Mul(a, K::Set(1.2732395447351628)));
  const F g = K::CountToDouble(q);
  F x = K::Fma(g, K::Set(-0.7853981554508209), a);
  x = K::Fma(g, K::Set(-7.946627356147928e-9), x);
  x = K::Fma(g, K::Set(-3.061616997868383e-17), x);
  const F x2 = K::Mul(x, x), x4 = K::Mul(x2, x2), x8 = K::Mul(x4, x4);
  const F t1 = K::Fma(K::Set(0.008333333333322118), x2, K::Set(-0.1666666666666663));
  F t2 = K::Fma(K::Set(1.5896230157654656e-10), x2, K::Set(-2.5050747762857807e-8));
  t2 = K::Fma(t2, x8, t1);
  const F t3 = K::Fma(K::Set(0.0000027557313621385722), x2, K::Set(-0.0001984126982958954));
  const F ps = K::Fma(t3, x4, t2);
  F s = K::Fma(K::Mul(x2, x), ps, x);
  const F u1 = K::Fma(K::Set(-0.0013888888888873056), x2, K::Set(0.041666666666666595));
  F u2 = K::Fma(K::Set(-1.1358536521387682e-11), x2, K::Set(2.087570084197473e-9));
  u2 = K::Fma(u2, x8, u1);
  const F u3 = K::Fma(K::Set(-2.755731417929674e-7), x2, K::Set(0.000024801587288851704));
  const F pc = K::Fma(u3, x4, u2);
  F c = K::Fma(x4, pc, K::Fma(x2, K::Set(-0.5), K::Set(1.0)));
  const typename K::M finite = K::Finite(w);
  const typename K::M overflow = K::And(K::NegativeI(q), finite);
  const bool special = K::Any(K::Or(overflow, K::Not(finite)));
  if (special) [[unlikely]] {
    s = K::Select(overflow, K::Set(0.0), s);
    c = K::Select(overflow, K::Set(1.0), c);
  }
  const F p = K::Select(K::EqI(K::AndI(q, K::SetI(2)), K::SetI(0)), s, c);
  const I sign = K::AndI(K::XorI(K::ShiftLeft61(q), K::Bits(w)), K::SetI(int64_t(0x8000000000000000ull)));
  F out = K::FromBits(K::XorI(K::Bits(p), sign));
  // An infinite w would run the polynomials to infinity: it gives NaN, as a NaN w does.
  if (special) [[unlikely]] out = K::Select(finite, out, K::Sub(w, w));
  return out;
}

// The sine and cosine share one reduction: q = the even quadrant count next to |y| 4/pi,
// r = |y| - q pi/4 in three fused parts; both polynomials; the quadrant picks one and
// the sign. A lane whose count overflowed (|y| 4/pi >= 2^31) takes sine 0 and cosine 1,
// patched only when some finite lane needs it.
template <class K>
ZSIMD_INLINE void SineCosineParts(K, typename K::F y, typename K::I& q, typename K::F& s, typename K::F& c) {
  using F = typename K::F;
  const F xa = K::Abs(y);
  const typename K::I j = K::Truncate(K::Mul(xa, K::Set(1.27323949f)));
  q = K::AndI(K::AddI(j, K::SetI(1)), K::SetI(~1));
  const F g = K::ToFloat(q);
  F r = K::Fnma(g, K::Set(0.78515625f), xa);
  r = K::Fnma(g, K::Set(2.41875648e-4f), r);
  r = K::Fnma(g, K::Set(3.77489506e-8f), r);
  const F r2 = K::Mul(r, r), r4 = K::Mul(r2, r2);
  s = K::Fma(r2, K::Set(0.00833216123f), K::Set(-0.166666552f));
  s = K::Fma(r4, K::Set(-1.95152956e-4f), s);
  s = K::Fma(s, K::Mul(r2, r), r);
  const F c0 = K::Fnma(r2, K::Set(0.5f), K::Set(1.0f));
  c = K::Fma(r2, K::Set(-0.00138873165f), K::Set(0.0416666456f));
  c = K::Fma(r4, K::Set(2.44331568e-5f), c);
  c = K::Fma(c, r4, c0);
  const typename K::M overflow = K::NegativeI(q);
  if (K::Any(K::And(overflow, K::Finite(y)))) [[unlikely]] {
    s = K::Select(overflow, K::Set(0.0f), s);
    c = K::Select(overflow, K::Set(1.0f), c);
  }
}

// sin y: the quadrant's polynomial, its sign from bit 2 of q and the sign of y.
template <class K>
ZSIMD_INLINE typename K::F Sin(K, typename K::F y) {
  typename K::I q;
  typename K::F s, c;
  SineCosineParts(K{}, y, q, s, c);
  const typename K::F p = K::Select(K::EqI(K::AndI(q, K::SetI(2)), K::SetI(0)), s, c);
  const typename K::I sign = K::AndI(K::XorI(K::ShiftLeft29(q), K::Bits(y)), K::SetI(int32_t(0x80000000u)));
  return K::FromBits(K::XorI(K::Bits(p), sign));
}

// cos y: the other polynomial, its sign from bit 31 of (q << 29) + 2^30.
template <class K>
ZSIMD_INLINE typename K::F Cos(K, typename K::F y) {
  typename K::I q;
  typename K::F s, c;
  SineCosineParts(K{}, y, q, s, c);
  const typename K::F p = K::Select(K::EqI(K::AndI(q, K::SetI(2)), K::SetI(0)), c, s);
  const typename K::I sign =
      K::AndI(K::AddI(K::ShiftLeft29(q), K::SetI(int32_t(0x40000000))), K::SetI(int32_t(0x80000000u)));
  return K::FromBits(K::XorI(K::Bits(p), sign));
}

// n / d by the reciprocal estimate r of d and one refinement: q0 = n r, q = q0 - r (d q0 - n),
// the bracket and the whole each one fused step.
template <class K>
ZSIMD_INLINE typename K::F RefinedQuotient(K, typename K::F n, typename K::F d) {
  const typename K::F r = K::Reciprocal(d);
  const typename K::F q0 = K::Mul(n, r);
  return K::Fnma(r, K::Fms(d, q0, n), q0);
}

// tanh u, b = |u|: up to 0.625 the odd polynomial b + b^3 P(b^2); above, 1 - 2 / (e^(2b)
// + 1) with the quotient refined from the reciprocal estimate (an infinite e^(2b) gives
// 1); above 44.4 exactly 1. The sign of u is put back.
template <class K>
ZSIMD_INLINE typename K::F Tanh(K, typename K::F u) {
  using F = typename K::F;
  const F b = K::Abs(u);
  const F z = K::Mul(b, b), z2 = K::Mul(z, z), z4 = K::Mul(z2, z2);
  F p1 = K::Fma(K::Set(0.13331442f), z, K::Set(-0.3333328f));
  p1 = K::Fma(z4, K::Set(-0.0057049887f), p1);
  const F p2 = K::Fma(K::Set(0.020639088f), z, K::Set(-0.053739715f));
  const F small = K::Fma(K::Mul(z, b), K::Fma(p2, z2, p1), b);
  const F e = Exp(K{}, K::Add(b, b));
  const F d = K::Add(e, K::Set(1.0f));
  const F r = K::Reciprocal(d);
  const F y0 = K::Mul(K::Set(-2.0f), r);
  const F y1 = K::Fnma(r, K::Fma(y0, d, K::Set(2.0f)), y0);
  F t = K::Select(K::Eq(e, K::Set(__builtin_inff())), K::Set(1.0f), K::Add(K::Set(1.0f), y1));
  t = K::Select(K::Gt(b, K::Set(0.625f)), t, small);
  t = K::Select(K::Gt(b, K::Set(44.4f)), K::Set(1.0f), t);
  const typename K::I sign = K::AndI(K::Bits(u), K::SetI(int32_t(0x80000000u)));
  return K::FromBits(K::XorI(K::Bits(t), sign));
}

// atan v, z = |v|: reduced to (z, 1), (z - 1, z + 1) from 0.41421357 and (-1, z) above
// 2.4142137 (both ends in the middle range), the quotient refined from the reciprocal
// estimate, an odd polynomial, the range's offset (0, pi/4, pi/2) added, the sign of v put
// back. An infinite or NaN v gives NaN.
template <class K>
ZSIMD_INLINE typename K::F Atan(K, typename K::F v) {
  using F = typename K::F;
  const F z = K::Abs(v);
  const typename K::M big = K::Not(K::Lt(z, K::Set(0.41421357f)));
  const typename K::M mid = K::Not(K::Gt(z, K::Set(2.4142137f)));
  const F zero = K::Set(0.0f);
  const F num = K::Add(K::Select(big, K::Set(-1.0f), zero), K::Select(mid, z, zero));
  const F den = K::Add(K::Select(mid, K::Set(1.0f), zero), K::Select(big, z, zero));
  const F q = RefinedQuotient(K{}, num, den);
  const F w = K::Mul(q, q);
  const F p1 = K::Fma(K::Set(0.19977711f), w, K::Set(-0.3333295f));
  const F p2 = K::Fma(K::Set(0.080537446f), w, K::Set(-0.13877685f));
  F t = K::Fma(K::Mul(w, q), K::Fma(p2, K::Mul(w, w), p1), q);
  const F offset = K::Select(big, K::Select(mid, K::Set(0.7853982f), K::Set(1.5707964f)), zero);
  t = K::Add(t, offset);
  const typename K::I sign = K::AndI(K::Bits(v), K::SetI(int32_t(0x80000000u)));
  return K::FromBits(K::XorI(K::Bits(t), sign));
}

// x^y = e^(y ln x), the product rounded to float; PowSummed with the logarithm's sums
// chosen as in LogSummed.
template <bool kAvx2Sums, class K>
ZSIMD_INLINE typename K::F PowSummed(K, typename K::F x, typename K::F y) {
  return Exp(K{}, K::Mul(y, LogSummed<kAvx2Sums>(K{}, x)));
}
template <class K>
ZSIMD_INLINE typename K::F Pow(K, typename K::F x, typename K::F y) {
  return PowSummed<kAvx2>(K{}, x, y);
}

} // namespace zlane
} // namespace ZSIMD_NAMESPACE
