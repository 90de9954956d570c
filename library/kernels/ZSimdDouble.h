// ZSimdDouble.h
//
// Additions to the vector kit of ZSimd.h for kernels that compute in double precision
// or need integer truncation: `DVec` handles W doubles at a time (2 for SSE2, 4 for AVX2,
// 8 for AVX-512), `DOne` a single double with the same operations and rounding, and
// `FVec`/`FOne` extend the float kits `Vec`/`One` with ordered less-than, truncation and
// per-lane library calls (the test builds' AVX-512 body on halves has them as two 4-lane
// or 8-lane halves). Include it after ZSimd.h in a family's body:
//
//   ForEachD<2>(count, [=](auto k, int i) {
//     using K = decltype(k);
//     K::StoreD(out + i, K::MulAdd(K::LoadD(in + i), K::SetD(a), K::SetD(b)));
//   });
//
// Rounding as in ZSimd.h: `MulAdd` rounds twice in the SSE2 copy and once (fused) in the
// AVX copies; `Min`/`Max` give the second operand when the comparison fails (NaN).
// Truncation to int32 gives the processor's "integer indefinite" value 0x80000000 for
// NaN and for values outside the int32 range, in every copy and in the scalar kits
// (which use the same instructions), so no conversion is undefined.
//
// Like ZSimd.h, everything is always inlined inside the per-instruction-set namespace.
#pragma once

#if !defined(ZSIMD_NAMESPACE)
#error "Include library/kernels/ZSimd.h first"
#endif

namespace ZSIMD_NAMESPACE {

// Truncation toward zero with the processor's out-of-range result.
ZSIMD_INLINE int32_t TruncateToInt(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }
ZSIMD_INLINE int32_t TruncateToInt(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }

// One double at a time, with the operations of DVec.
struct DOne {
  using D = double;
  using M = bool;
  static constexpr int W = 1;

  static ZSIMD_INLINE D LoadD(const double* p) { return *p; }
  static ZSIMD_INLINE void StoreD(double* p, D v) { *p = v; }
  static ZSIMD_INLINE D LoadF(const float* p) { return double(*p); }
  static ZSIMD_INLINE void StoreF(float* p, D v) { *p = float(v); }
  static ZSIMD_INLINE D SetD(double x) { return x; }
  // i as a double: the position index of the element at i.
  static ZSIMD_INLINE D Index(int i) { return double(i); }
  static ZSIMD_INLINE D Add(D a, D b) { return a + b; }
  static ZSIMD_INLINE D Sub(D a, D b) { return a - b; }
  static ZSIMD_INLINE D Mul(D a, D b) { return a * b; }
  static ZSIMD_INLINE D Div(D a, D b) { return a / b; }
#if defined(ZSIMD_SSE2)
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return a * b + c; }
#else
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return __builtin_fma(a, b, c); }
#endif
  static ZSIMD_INLINE D Sqrt(D a) { return __builtin_sqrt(a); }
  static ZSIMD_INLINE D Min(D a, D b) { return a < b ? a : b; }
  static ZSIMD_INLINE D Max(D a, D b) { return a > b ? a : b; }
  static ZSIMD_INLINE D Abs(D a) { return __builtin_fabs(a); }
  static ZSIMD_INLINE D FlipSign(D a) {
    return __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, a) ^ 0x8000000000000000ull);
  }
  static ZSIMD_INLINE D Floor(D a) { return __builtin_floor(a); }
  static ZSIMD_INLINE M Lt(D a, D b) { return a < b; }
  static ZSIMD_INLINE D Select(M m, D a, D b) { return m ? a : b; }
  // double(trunc(a)) through int32, 0x80000000 outside the range.
  static ZSIMD_INLINE D TruncInt(D a) { return double(TruncateToInt(a)); }
  // Whether the int32 truncation of a is odd.
  static ZSIMD_INLINE M OddInt(D a) { return (TruncateToInt(a) & 1) != 0; }
  static ZSIMD_INLINE D Pow(D a, D b) { return __builtin_pow(a, b); }
  static ZSIMD_INLINE D Sin(D a) { return __builtin_sin(a); }
};

#if defined(ZSIMD_SSE2)

struct DVecBase {
  using D = __m128d;
  using M = __m128d;
  static constexpr int W = 2;

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm_storeu_pd(p, v); }
  static ZSIMD_INLINE D LoadF(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  static ZSIMD_INLINE void StoreF(float* p, D v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
  }
  static ZSIMD_INLINE D SetD(double x) { return _mm_set1_pd(x); }
  static ZSIMD_INLINE D Index(int i) { return _mm_add_pd(_mm_set1_pd(double(i)), _mm_setr_pd(0, 1)); }
  static ZSIMD_INLINE D Add(D a, D b) { return _mm_add_pd(a, b); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm_mul_pd(a, b); }
  static ZSIMD_INLINE D Div(D a, D b) { return _mm_div_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static ZSIMD_INLINE D Sqrt(D a) { return _mm_sqrt_pd(a); }
  static ZSIMD_INLINE D Min(D a, D b) { return _mm_min_pd(a, b); }
  static ZSIMD_INLINE D Max(D a, D b) { return _mm_max_pd(a, b); }
  static ZSIMD_INLINE D SignBits() { return _mm_castsi128_pd(_mm_set1_epi64x(int64_t(0x8000000000000000ull))); }
  static ZSIMD_INLINE D Abs(D a) { return _mm_andnot_pd(SignBits(), a); }
  static ZSIMD_INLINE D FlipSign(D a) { return _mm_xor_pd(a, SignBits()); }
  // No rounding instruction before SSE4.1. Below 2^52 in magnitude, adding and removing
  // 2^52 (with a's sign) rounds to a whole number; where that went up, step down by one.
  // The sign is put back so that -0 stays -0 and -0.5 gives -1. Larger values,
  // infinities and NaN are their own floor.
  static ZSIMD_INLINE D Floor(D a) {
    const D sign = _mm_and_pd(a, SignBits());
    const D magic = _mm_or_pd(_mm_set1_pd(4503599627370496.0), sign);
    D t = _mm_sub_pd(_mm_add_pd(a, magic), magic);
    t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, a), _mm_set1_pd(1.0)));
    t = _mm_or_pd(t, sign);
    const M small = _mm_cmplt_pd(Abs(a), _mm_set1_pd(4503599627370496.0));
    return Select(small, t, a);
  }
  static ZSIMD_INLINE M Lt(D a, D b) { return _mm_cmplt_pd(a, b); }
  static ZSIMD_INLINE D Select(M m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  static ZSIMD_INLINE D TruncInt(D a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  static ZSIMD_INLINE M OddInt(D a) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(_mm_cvttpd_epi32(a), one), one);
    return _mm_castsi128_pd(_mm_unpacklo_epi32(odd, odd));
  }
};

#elif defined(ZSIMD_AVX2) || defined(ZSIMD_AVX512_EMULATED)

struct DVec256 {
  using D = __m256d;
  using M = __m256d;
  static constexpr int W = 4;

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm256_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm256_storeu_pd(p, v); }
  static ZSIMD_INLINE D LoadF(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static ZSIMD_INLINE void StoreF(float* p, D v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  static ZSIMD_INLINE D SetD(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE D Index(int i) { return _mm256_add_pd(_mm256_set1_pd(double(i)), _mm256_setr_pd(0, 1, 2, 3)); }
  static ZSIMD_INLINE D Add(D a, D b) { return _mm256_add_pd(a, b); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE D Div(D a, D b) { return _mm256_div_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Sqrt(D a) { return _mm256_sqrt_pd(a); }
  static ZSIMD_INLINE D Min(D a, D b) { return _mm256_min_pd(a, b); }
  static ZSIMD_INLINE D Max(D a, D b) { return _mm256_max_pd(a, b); }
  static ZSIMD_INLINE D SignBits() { return _mm256_set1_pd(-0.0); }
  static ZSIMD_INLINE D Abs(D a) { return _mm256_andnot_pd(SignBits(), a); }
  static ZSIMD_INLINE D FlipSign(D a) { return _mm256_xor_pd(a, SignBits()); }
  static ZSIMD_INLINE D Floor(D a) { return _mm256_floor_pd(a); }
  static ZSIMD_INLINE M Lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE D Select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }
  static ZSIMD_INLINE D TruncInt(D a) { return _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(a)); }
  static ZSIMD_INLINE M OddInt(D a) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(_mm256_cvttpd_epi32(a), one), one);
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(odd));
  }
};

#if defined(ZSIMD_AVX2)

using DVecBase = DVec256;

#else

// Eight doubles as two 4-lane halves (test builds), the type of Vec::D; each operation
// rounds as its 512-bit instruction does.
struct DVecBase {
  using D = Vec::D;
  struct M {
    __m256d lo, hi;
  };
  using H = DVec256;
  static constexpr int W = 8;

  static ZSIMD_INLINE D LoadD(const double* p) { return {H::LoadD(p), H::LoadD(p + 4)}; }
  static ZSIMD_INLINE void StoreD(double* p, D v) {
    H::StoreD(p, v.lo);
    H::StoreD(p + 4, v.hi);
  }
  static ZSIMD_INLINE D LoadF(const float* p) { return {H::LoadF(p), H::LoadF(p + 4)}; }
  static ZSIMD_INLINE void StoreF(float* p, D v) {
    H::StoreF(p, v.lo);
    H::StoreF(p + 4, v.hi);
  }
  static ZSIMD_INLINE D SetD(double x) { return {H::SetD(x), H::SetD(x)}; }
  static ZSIMD_INLINE D Index(int i) { return {H::Index(i), H::Index(i + 4)}; }
  static ZSIMD_INLINE D Add(D a, D b) { return {H::Add(a.lo, b.lo), H::Add(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Sub(D a, D b) { return {H::Sub(a.lo, b.lo), H::Sub(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Mul(D a, D b) { return {H::Mul(a.lo, b.lo), H::Mul(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Div(D a, D b) { return {H::Div(a.lo, b.lo), H::Div(a.hi, b.hi)}; }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return {H::MulAdd(a.lo, b.lo, c.lo), H::MulAdd(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE D Sqrt(D a) { return {H::Sqrt(a.lo), H::Sqrt(a.hi)}; }
  static ZSIMD_INLINE D Min(D a, D b) { return {H::Min(a.lo, b.lo), H::Min(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Max(D a, D b) { return {H::Max(a.lo, b.lo), H::Max(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Abs(D a) { return {H::Abs(a.lo), H::Abs(a.hi)}; }
  static ZSIMD_INLINE D FlipSign(D a) { return {H::FlipSign(a.lo), H::FlipSign(a.hi)}; }
  static ZSIMD_INLINE D Floor(D a) { return {H::Floor(a.lo), H::Floor(a.hi)}; }
  static ZSIMD_INLINE M Lt(D a, D b) { return {H::Lt(a.lo, b.lo), H::Lt(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Select(M m, D a, D b) { return {H::Select(m.lo, a.lo, b.lo), H::Select(m.hi, a.hi, b.hi)}; }
  static ZSIMD_INLINE D TruncInt(D a) { return {H::TruncInt(a.lo), H::TruncInt(a.hi)}; }
  static ZSIMD_INLINE M OddInt(D a) { return {H::OddInt(a.lo), H::OddInt(a.hi)}; }
};

#endif

#else

struct DVecBase {
  using D = __m512d;
  using M = __mmask8;
  static constexpr int W = 8;

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm512_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm512_storeu_pd(p, v); }
  static ZSIMD_INLINE D LoadF(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static ZSIMD_INLINE void StoreF(float* p, D v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  static ZSIMD_INLINE D SetD(double x) { return _mm512_set1_pd(x); }
  static ZSIMD_INLINE D Index(int i) {
    return _mm512_add_pd(_mm512_set1_pd(double(i)), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static ZSIMD_INLINE D Add(D a, D b) { return _mm512_add_pd(a, b); }
  static ZSIMD_INLINE D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE D Div(D a, D b) { return _mm512_div_pd(a, b); }
  static ZSIMD_INLINE D MulAdd(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Sqrt(D a) { return _mm512_sqrt_pd(a); }
  static ZSIMD_INLINE D Min(D a, D b) { return _mm512_min_pd(a, b); }
  static ZSIMD_INLINE D Max(D a, D b) { return _mm512_max_pd(a, b); }
  static ZSIMD_INLINE D Abs(D a) { return _mm512_abs_pd(a); }
  static ZSIMD_INLINE D FlipSign(D a) { return _mm512_xor_pd(a, _mm512_set1_pd(-0.0)); }
  static ZSIMD_INLINE D Floor(D a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE M Lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE D Select(M m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }
  static ZSIMD_INLINE D TruncInt(D a) { return _mm512_cvtepi32_pd(_mm512_cvttpd_epi32(a)); }
  static ZSIMD_INLINE M OddInt(D a) { return _mm256_test_epi32_mask(_mm512_cvttpd_epi32(a), _mm256_set1_epi32(1)); }
};

#endif

// The library calls one lane at a time (no vector form reproduces their results).
struct DVec : DVecBase {
  static ZSIMD_INLINE D Pow(D a, D b) {
    alignas(64) double x[W], y[W];
    StoreD(x, a);
    StoreD(y, b);
    for (int j = 0; j < W; ++j) x[j] = __builtin_pow(x[j], y[j]);
    return LoadD(x);
  }
  static ZSIMD_INLINE D Sin(D a) {
    alignas(64) double x[W];
    StoreD(x, a);
    for (int j = 0; j < W; ++j) x[j] = __builtin_sin(x[j]);
    return LoadD(x);
  }
};

// The float kits with ordered less-than, int32 truncation and the library calls in double
// precision per lane (each result rounded to float).
struct FOne : One {
  static ZSIMD_INLINE bool Lt(F a, F b) { return a < b; }
  static ZSIMD_INLINE F TruncInt(F a) { return float(TruncateToInt(a)); }
  static ZSIMD_INLINE bool OddInt(F a) { return (TruncateToInt(a) & 1) != 0; }
  static ZSIMD_INLINE F PowD(F a, F b) { return float(__builtin_pow(double(a), double(b))); }
  static ZSIMD_INLINE F SinD(F a) { return float(__builtin_sin(double(a))); }
};

struct FVec : Vec {
#if defined(ZSIMD_SSE2)
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static ZSIMD_INLINE F TruncInt(F a) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(a)); }
  static ZSIMD_INLINE M OddInt(F a) {
    const __m128i one = _mm_set1_epi32(1);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_cvttps_epi32(a), one), one));
  }
#elif defined(ZSIMD_AVX2)
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE F TruncInt(F a) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(a)); }
  static ZSIMD_INLINE M OddInt(F a) {
    const __m256i one = _mm256_set1_epi32(1);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_cvttps_epi32(a), one), one));
  }
#elif defined(ZSIMD_AVX512_EMULATED)
  static ZSIMD_INLINE __m256 Lt8(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE __m256 TruncInt8(__m256 a) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(a)); }
  static ZSIMD_INLINE __m256 OddInt8(__m256 a) {
    const __m256i one = _mm256_set1_epi32(1);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_cvttps_epi32(a), one), one));
  }
  static ZSIMD_INLINE M Lt(F a, F b) { return {Lt8(a.lo, b.lo), Lt8(a.hi, b.hi)}; }
  static ZSIMD_INLINE F TruncInt(F a) { return {TruncInt8(a.lo), TruncInt8(a.hi)}; }
  static ZSIMD_INLINE M OddInt(F a) { return {OddInt8(a.lo), OddInt8(a.hi)}; }
#else
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static ZSIMD_INLINE F TruncInt(F a) { return _mm512_cvtepi32_ps(_mm512_cvttps_epi32(a)); }
  static ZSIMD_INLINE M OddInt(F a) { return _mm512_test_epi32_mask(_mm512_cvttps_epi32(a), _mm512_set1_epi32(1)); }
#endif
  static ZSIMD_INLINE F PowD(F a, F b) {
    alignas(64) float x[W], y[W];
    Store(x, a);
    Store(y, b);
    for (int j = 0; j < W; ++j) x[j] = float(__builtin_pow(double(x[j]), double(y[j])));
    return Load(x);
  }
  static ZSIMD_INLINE F SinD(F a) {
    alignas(64) float x[W];
    Store(x, a);
    for (int j = 0; j < W; ++j) x[j] = float(__builtin_sin(double(x[j])));
    return Load(x);
  }
};

// step(DVec{}, i) over groups of Unroll vectors, then single vectors, then step(DOne{}, i)
// for each element left.
template <int Unroll, class Step>
ZSIMD_INLINE void ForEachD(int count, Step&& step) {
  constexpr int W = DVec::W;
  int i = 0;
  for (; i + Unroll * W <= count; i += Unroll * W) {
    for (int u = 0; u < Unroll; ++u) step(DVec{}, i + u * W);
  }
  for (; i + W <= count; i += W) step(DVec{}, i);
  for (; i < count; ++i) step(DOne{}, i);
}

// ForEach of ZSimd.h over the extended float kits.
template <int Unroll, class Step>
ZSIMD_INLINE void ForEachF(int count, Step&& step) {
  constexpr int W = FVec::W;
  int i = 0;
  for (; i + Unroll * W <= count; i += Unroll * W) {
    for (int u = 0; u < Unroll; ++u) step(FVec{}, i + u * W);
  }
  for (; i + W <= count; i += W) step(FVec{}, i);
  for (; i < count; ++i) step(FOne{}, i);
}

// Walks ramp positions i·step + start (the product rounded, then the sum, never fused):
// step(kit, i, x) gets the positions of the elements the kit handles at i, as doubles
// (ForEachRampD: DVec, then DOne) or rounded to float (ForEachRampF: FVec, then FOne).
// The vector paths carry the element indices as doubles (exact), one running index per
// vector of a group so that no vector waits for the previous one's sum.
template <int Unroll, class Step>
ZSIMD_INLINE void ForEachRampD(int count, double start, double step, Step&& fn) {
  constexpr int W = DVec::W;
  const DVec::D s = DVec::SetD(start), d = DVec::SetD(step), advance = DVec::SetD(double(Unroll * W));
  DVec::D index[Unroll];
  for (int u = 0; u < Unroll; ++u) index[u] = DVec::Index(u * W);
  int i = 0;
  for (; i + Unroll * W <= count; i += Unroll * W) {
    for (int u = 0; u < Unroll; ++u) {
      fn(DVec{}, i + u * W, DVec::Add(DVec::Mul(index[u], d), s));
      index[u] = DVec::Add(index[u], advance);
    }
  }
  for (; i + W <= count; i += W) fn(DVec{}, i, DVec::Add(DVec::Mul(DVec::Index(i), d), s));
  for (; i < count; ++i) fn(DOne{}, i, double(i) * step + start);
}

template <int Unroll, class Step>
ZSIMD_INLINE void ForEachRampF(int count, double start, double step, Step&& fn) {
  constexpr int W = FVec::W, H = DVec::W;
  const DVec::D s = DVec::SetD(start), d = DVec::SetD(step), advance = DVec::SetD(double(Unroll * W));
  const auto at = [&](DVec::D index) { return DVec::Add(DVec::Mul(index, d), s); };
  DVec::D low[Unroll], high[Unroll];
  for (int u = 0; u < Unroll; ++u) {
    low[u] = DVec::Index(u * W);
    high[u] = DVec::Index(u * W + H);
  }
  int i = 0;
  for (; i + Unroll * W <= count; i += Unroll * W) {
    for (int u = 0; u < Unroll; ++u) {
      fn(FVec{}, i + u * W, FVec::ToFloat(at(low[u]), at(high[u])));
      low[u] = DVec::Add(low[u], advance);
      high[u] = DVec::Add(high[u], advance);
    }
  }
  for (; i + W <= count; i += W) fn(FVec{}, i, FVec::ToFloat(at(DVec::Index(i)), at(DVec::Index(i + H))));
  for (; i < count; ++i) fn(FOne{}, i, float(double(i) * step + start));
}

#if !defined(ZSIMD_SSE2)
// The AVX copies' running ramps. Whole groups of G positions come from running sums: S
// chains start at fma(step, j, start) for j = 0 .. S - 1, and each position is the one S
// earlier plus S·step (square: each group's lanes are fma(step, i, start) + j·step
// instead). group(i, x) gets the group's G / W vectors; with stage8, one 8-lane group
// restarted at base = fma(step, i, start) (lanes fma(step, j, base)) follows while 8
// remain; the last elements restart at fma(step, i, start) and add step once per element
// (single(i, x)).
constexpr int kDW = DVec::W;

template <int G, int S, bool kSquare, class Group, class Stage8, class Single>
ZSIMD_INLINE void WalkRunningRamp(int count, double start, double step, bool stage8, const Group& group,
                                  const Stage8& eight, const Single& single) {
  static_assert(G % S == 0 && S % kDW == 0, "groups hold whole chains of whole vectors");
  constexpr int NV = G / kDW, NC = S / kDW;
  const DVec::D st = DVec::SetD(step);
  int i = 0;
  if (count >= G) {
    DVec::D x[NV];
    if constexpr (kSquare) {
      DVec::D offsets[NV];
      for (int v = 0; v < NV; ++v) offsets[v] = DVec::Mul(DVec::Index(v * kDW), st);
      for (; i + G <= count; i += G) {
        const DVec::D first = DVec::SetD(__builtin_fma(step, double(i), start));
        for (int v = 0; v < NV; ++v) x[v] = DVec::Add(first, offsets[v]);
        group(i, x);
      }
    } else {
      DVec::D chain[NC];
      for (int c = 0; c < NC; ++c) chain[c] = DVec::MulAdd(st, DVec::Index(c * kDW), DVec::SetD(start));
      const DVec::D advance = DVec::SetD(double(S) * step);
      for (; i + G <= count; i += G) {
        for (int v = 0; v < NV; ++v) {
          x[v] = chain[v % NC];
          chain[v % NC] = DVec::Add(chain[v % NC], advance);
        }
        group(i, x);
      }
    }
  }
  if (stage8 && count - i >= 8) {
    const DVec::D base = DVec::SetD(__builtin_fma(step, double(i), start));
    eight(i, DVec::MulAdd(st, DVec::Index(0), base));
    i += 8;
  }
  double x = __builtin_fma(step, double(i), start);
  for (; i < count; ++i, x += step) single(i, x);
}
#endif

} // namespace ZSIMD_NAMESPACE
