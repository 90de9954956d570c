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
// Sin and Cos: see SineCosineParts. Pow(x, y) = Exp(y Log(x)).
//
// Every step rounds to float; the special lanes are patched only when a vector has one.
#pragma once

#if defined(ZSIMD_SSE2)
#error "ZLaneMath.h serves the AVX levels only"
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

template <class K>
ZSIMD_INLINE typename K::F Exp(K, typename K::F x) {
  using F = typename K::F;
  const F k = K::RoundEven(K::Mul(x, K::Set(1.442695f)));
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
ZSIMD_INLINE typename K::F Log(K, typename K::F v) {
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
  if constexpr (kAvx2) {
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

// x^y = e^(y ln x), the product rounded to float.
template <class K>
ZSIMD_INLINE typename K::F Pow(K, typename K::F x, typename K::F y) {
  return Exp(K{}, K::Mul(y, Log(K{}, x)));
}

} // namespace zlane
} // namespace ZSIMD_NAMESPACE
