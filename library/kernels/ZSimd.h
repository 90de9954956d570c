// ZSimd.h
//
// The vector kit the kernel copies are written with. A family's copies live in one body
// (ZVectorFooSimd.h) that three translation units compile, each after defining exactly
// one of ZSIMD_SSE2, ZSIMD_AVX2 or ZSIMD_AVX512:
//
//   // ZVectorFoo_avx2.cpp
//   #define ZSIMD_AVX2 1
//   #include "library/kernels/ZSimd.h"
//   #include "library/kernels/ZVectorFooSimd.h"
//
// In the body, ZSIMD_COPY(Foo) names the copy (FooSse2, FooAvx2, FooAvx512), and a step
// is written once as a generic lambda over a kit K: `Vec` handles W floats at a time
// (`Stream`, the kit of ForEach, is Vec except in the AVX-512 copies, which stream in
// 256-bit vectors), `One` a single float with the same operations and the same rounding:
//
//   void ZSIMD_COPY(Foo)(float* out, const float* in, int count, float scale) {
//     ForEach<2>(count, [=](auto k, int i) {
//       using K = decltype(k);
//       K::Store(out + i, K::Mul(K::Load(in + i), K::Set(scale)));
//     });
//   }
//
// Rounding: `MulAdd(a, b, c)` is a * b + c, rounded twice in the SSE2 kit and fused in
// the AVX kits; every other operation rounds as its scalar form. `Min(a, b)` is a < b ?
// a : b and `Max(a, b)` a > b ? a : b, so a failed comparison (NaN) gives b, as the
// processor's own minimum and maximum do. Comparisons are ordered (NaN compares false).
//
// Everything here lives in a namespace of its own per instruction set and is always
// inlined, so no AVX code can be merged into a function the SSE2 path calls. For the same
// reason a body includes no standard-library template it might instantiate; <cmath>
// builtins (floor, sqrt, fabs) are fine.
#pragma once

// g++ 12 reports the deliberately undefined start value of a few AVX-512 intrinsics
// (_mm512_min_ps, _mm512_srli_epi32 and others pass `_mm512_undefined_ps()` as the source
// of lanes their full mask never keeps) as maybe, or at -O1 as plainly, uninitialised once
// they are inlined. The warnings are located in the header, so they are silenced for its
// text alone: a variable of ours never set still warns where we pass it (clang has no
// such warning and would report the unknown name).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>

// ZSIMD_AVX512_EMULATED (test binaries only) compiles the AVX-512 bodies with a 16-lane
// kit made of two 256-bit halves, named name##Avx512Emulated, so that a processor with
// AVX2 alone runs the AVX-512 stepping and compares it with its level model. Every
// operation of that kit rounds as its AVX-512 instruction does.
#if defined(ZSIMD_SSE2) + defined(ZSIMD_AVX2) + defined(ZSIMD_AVX512) + defined(ZSIMD_AVX512_EMULATED) != 1
#error "Define exactly one of ZSIMD_SSE2, ZSIMD_AVX2, ZSIMD_AVX512 and ZSIMD_AVX512_EMULATED before including ZSimd.h"
#endif

#if defined(ZSIMD_SSE2)
#define ZSIMD_NAMESPACE zsimd_sse2
#define ZSIMD_COPY(name) name##Sse2
#elif defined(ZSIMD_AVX2)
#define ZSIMD_NAMESPACE zsimd_avx2
#define ZSIMD_COPY(name) name##Avx2
#elif defined(ZSIMD_AVX512)
#define ZSIMD_NAMESPACE zsimd_avx512
#define ZSIMD_COPY(name) name##Avx512
#else
#define ZSIMD_NAMESPACE zsimd_avx512_emulated
#define ZSIMD_COPY(name) name##Avx512Emulated
#endif

#define ZSIMD_INLINE inline __attribute__((always_inline))

namespace ZSIMD_NAMESPACE {

// Which level this copy is: each level has its own stepping where its documents fix one.
#if defined(ZSIMD_SSE2)
inline constexpr bool kSse2 = true;
#else
inline constexpr bool kSse2 = false;
#endif
#if defined(ZSIMD_AVX2)
inline constexpr bool kAvx2 = true;
#else
inline constexpr bool kAvx2 = false;
#endif
inline constexpr bool kAvx512 = !kSse2 && !kAvx2;

// One float at a time, with the operations of Vec.
struct One {
  using F = float;
  using D = double;
  using M = bool;
  static constexpr int W = 1;

  static ZSIMD_INLINE F Load(const float* p) { return *p; }
  static ZSIMD_INLINE void Store(float* p, F v) { *p = v; }
  static ZSIMD_INLINE F Set(float x) { return x; }
  static ZSIMD_INLINE F Add(F a, F b) { return a + b; }
  static ZSIMD_INLINE F Sub(F a, F b) { return a - b; }
  static ZSIMD_INLINE F Mul(F a, F b) { return a * b; }
  static ZSIMD_INLINE F Div(F a, F b) { return a / b; }
#if defined(ZSIMD_SSE2)
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return a * b + c; }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) { return c - a * b; }
#else
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return __builtin_fmaf(a, b, c); }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) { return __builtin_fmaf(-a, b, c); }
#endif
  static ZSIMD_INLINE F Min(F a, F b) { return a < b ? a : b; }
  static ZSIMD_INLINE F Max(F a, F b) { return a > b ? a : b; }
  static ZSIMD_INLINE F Abs(F a) { return __builtin_fabsf(a); }
  static ZSIMD_INLINE F FlipSign(F a) {
    return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, a) ^ 0x80000000u);
  }
  static ZSIMD_INLINE F Floor(F a) { return float(__builtin_floor(double(a))); }
  static ZSIMD_INLINE M Ge(F a, F b) { return a >= b; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return m ? a : b; }
  static ZSIMD_INLINE bool Any(M m) { return m; }
};

#if defined(ZSIMD_SSE2)

struct Vec {
  using F = __m128;
  using D = __m128d;
  using M = __m128;
  static constexpr int W = 4;

  static ZSIMD_INLINE F Load(const float* p) { return _mm_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm_set1_ps(x); }
  static ZSIMD_INLINE F Iota(float first) { return _mm_setr_ps(first, first + 1, first + 2, first + 3); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm_div_ps(a, b); }
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) { return _mm_sub_ps(c, _mm_mul_ps(a, b)); }
  static ZSIMD_INLINE F Min(F a, F b) { return _mm_min_ps(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm_max_ps(a, b); }
  static ZSIMD_INLINE F Abs(F a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }
  static ZSIMD_INLINE F FlipSign(F a) {
    return _mm_xor_ps(a, _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u))));
  }
  // No rounding instruction before SSE4.1: truncate where the value has a fraction
  // (|a| < 2^23), step down where truncation went up, and keep the sign so that -0 and
  // -0.5 floor to -0 and -1; whole numbers, infinities and NaN are their own floor.
  static ZSIMD_INLINE F Floor(F a) {
    const F sign = _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u))));
    F t = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(a)), sign);
    t = _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, a), _mm_set1_ps(1.0f)));
    const M small = _mm_cmplt_ps(Abs(a), _mm_set1_ps(8388608.0f));
    return Select(small, t, a);
  }
  static ZSIMD_INLINE M Ge(F a, F b) { return _mm_cmpge_ps(a, b); }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
  static ZSIMD_INLINE bool Any(M m) { return _mm_movemask_ps(m) != 0; }
  // evens = a0 a2 b0 b2, odds = a1 a3 b1 b3 (elements of a, then of b, in order).
  static ZSIMD_INLINE void EvensOdds(F a, F b, F& evens, F& odds) {
    evens = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    odds = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // p[0], p[s], p[2s], p[3s].
  static ZSIMD_INLINE F LoadStrided(const float* p, ptrdiff_t s) { return _mm_setr_ps(p[0], p[s], p[2 * s], p[3 * s]); }
  // The inverse: lo = e0 o0 e1 o1, hi = e2 o2 e3 o3.
  static ZSIMD_INLINE void Zip(F e, F o, F& lo, F& hi) {
    lo = _mm_unpacklo_ps(e, o);
    hi = _mm_unpackhi_ps(e, o);
  }
  // Real and imaginary parts of the pairs in a, b, in an order of their own that
  // JoinPairs undoes (here the plain order).
  static ZSIMD_INLINE void SplitPairs(F a, F b, F& re, F& im) { EvensOdds(a, b, re, im); }
  static ZSIMD_INLINE void JoinPairs(F re, F im, F& lo, F& hi) { Zip(re, im, lo, hi); }

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm_storeu_pd(p, v); }
  static ZSIMD_INLINE D SetD(double x) { return _mm_set1_pd(x); }
  static ZSIMD_INLINE D IotaD(double first) { return _mm_setr_pd(first, first + 1); }
  static ZSIMD_INLINE D AddD(D a, D b) { return _mm_add_pd(a, b); }
  static ZSIMD_INLINE D SubD(D a, D b) { return _mm_sub_pd(a, b); }
  static ZSIMD_INLINE D MulD(D a, D b) { return _mm_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAddD(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static ZSIMD_INLINE D DivD(D a, D b) { return _mm_div_pd(a, b); }
  static ZSIMD_INLINE D SqrtD(D a) { return _mm_sqrt_pd(a); }
  // The W / 2 doubles of lo, then those of hi, rounded to float.
  static ZSIMD_INLINE F ToFloat(D lo, D hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
  static ZSIMD_INLINE D LowToDouble(F a) { return _mm_cvtps_pd(a); }
  static ZSIMD_INLINE D HighToDouble(F a) { return _mm_cvtps_pd(_mm_movehl_ps(a, a)); }
};

#else

struct Vec256 {
  using F = __m256;
  using D = __m256d;
  using M = __m256;
  static constexpr int W = 8;

  static ZSIMD_INLINE F Load(const float* p) { return _mm256_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm256_set1_ps(x); }
  static ZSIMD_INLINE F Iota(float first) {
    return _mm256_add_ps(_mm256_set1_ps(first), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) { return _mm256_fnmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Min(F a, F b) { return _mm256_min_ps(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static ZSIMD_INLINE F Abs(F a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
  static ZSIMD_INLINE F FlipSign(F a) {
    return _mm256_xor_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(0x80000000u))));
  }
  static ZSIMD_INLINE F Floor(F a) { return _mm256_floor_ps(a); }
  static ZSIMD_INLINE M Ge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
  static ZSIMD_INLINE bool Any(M m) { return _mm256_movemask_ps(m) != 0; }
  // evens = a0 a2 a4 a6 b0 b2 b4 b6, odds the same of the odd elements (in order: the
  // in-lane shuffle, then the 64-bit blocks put back in order).
  static ZSIMD_INLINE void EvensOdds(F a, F b, F& evens, F& odds) {
    const F e = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const F o = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    evens = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(e), _MM_SHUFFLE(3, 1, 2, 0)));
    odds = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(o), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  // p[0], p[s], .. p[7s].
  static ZSIMD_INLINE F LoadStrided(const float* p, ptrdiff_t s) {
    return _mm256_setr_ps(p[0], p[s], p[2 * s], p[3 * s], p[4 * s], p[5 * s], p[6 * s], p[7 * s]);
  }
  // The inverse: lo = e0 o0 .. e3 o3, hi = e4 o4 .. e7 o7.
  static ZSIMD_INLINE void Zip(F e, F o, F& lo, F& hi) {
    const F l = _mm256_unpacklo_ps(e, o), h = _mm256_unpackhi_ps(e, o);
    lo = _mm256_permute2f128_ps(l, h, 0x20);
    hi = _mm256_permute2f128_ps(l, h, 0x31);
  }
  // Real and imaginary parts of the pairs in a, b in the order of the in-lane shuffles
  // (pairs 0 1 4 5 | 2 3 6 7), which JoinPairs undoes: for element-wise work on pairs.
  static ZSIMD_INLINE void SplitPairs(F a, F b, F& re, F& im) {
    re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static ZSIMD_INLINE void JoinPairs(F re, F im, F& lo, F& hi) {
    lo = _mm256_unpacklo_ps(re, im);
    hi = _mm256_unpackhi_ps(re, im);
  }

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm256_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm256_storeu_pd(p, v); }
  static ZSIMD_INLINE D SetD(double x) { return _mm256_set1_pd(x); }
  static ZSIMD_INLINE D IotaD(double first) { return _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(0, 1, 2, 3)); }
  static ZSIMD_INLINE D AddD(D a, D b) { return _mm256_add_pd(a, b); }
  static ZSIMD_INLINE D SubD(D a, D b) { return _mm256_sub_pd(a, b); }
  static ZSIMD_INLINE D MulD(D a, D b) { return _mm256_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAddD(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D DivD(D a, D b) { return _mm256_div_pd(a, b); }
  static ZSIMD_INLINE D SqrtD(D a) { return _mm256_sqrt_pd(a); }
  static ZSIMD_INLINE F ToFloat(D lo, D hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
  }
  static ZSIMD_INLINE D LowToDouble(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
  static ZSIMD_INLINE D HighToDouble(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
};

#endif

// Four lanes with fused multiply-adds, for the 4-lane steps some AVX kernels take last.
struct Vec128 {
  using F = __m128;
  static constexpr int W = 4;
  static ZSIMD_INLINE F Load(const float* p) { return _mm_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm_set1_ps(x); }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm_fmadd_ps(a, b, c); }
};

#if defined(ZSIMD_AVX2)

using Vec = Vec256;

#elif defined(ZSIMD_AVX512_EMULATED)

// Sixteen lanes as two 256-bit halves (lanes 0-7, then 8-15), for test builds.
struct Vec {
  struct F {
    __m256 lo, hi;
  };
  struct D {
    __m256d lo, hi;
  };
  using M = F;
  static constexpr int W = 16;
  using H = Vec256;

  static ZSIMD_INLINE F Load(const float* p) { return {H::Load(p), H::Load(p + 8)}; }
  static ZSIMD_INLINE void Store(float* p, F v) {
    H::Store(p, v.lo);
    H::Store(p + 8, v.hi);
  }
  static ZSIMD_INLINE F Set(float x) { return {H::Set(x), H::Set(x)}; }
  static ZSIMD_INLINE F Iota(float first) { return {H::Iota(first), H::Iota(first + 8)}; }
  static ZSIMD_INLINE F Add(F a, F b) { return {H::Add(a.lo, b.lo), H::Add(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Sub(F a, F b) { return {H::Sub(a.lo, b.lo), H::Sub(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Mul(F a, F b) { return {H::Mul(a.lo, b.lo), H::Mul(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Div(F a, F b) { return {H::Div(a.lo, b.lo), H::Div(a.hi, b.hi)}; }
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return {H::MulAdd(a.lo, b.lo, c.lo), H::MulAdd(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) {
    return {H::NegMulAdd(a.lo, b.lo, c.lo), H::NegMulAdd(a.hi, b.hi, c.hi)};
  }
  static ZSIMD_INLINE F Min(F a, F b) { return {H::Min(a.lo, b.lo), H::Min(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Max(F a, F b) { return {H::Max(a.lo, b.lo), H::Max(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Abs(F a) { return {H::Abs(a.lo), H::Abs(a.hi)}; }
  static ZSIMD_INLINE F FlipSign(F a) { return {H::FlipSign(a.lo), H::FlipSign(a.hi)}; }
  static ZSIMD_INLINE F Floor(F a) { return {H::Floor(a.lo), H::Floor(a.hi)}; }
  static ZSIMD_INLINE M Ge(F a, F b) { return {H::Ge(a.lo, b.lo), H::Ge(a.hi, b.hi)}; }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return {H::Select(m.lo, a.lo, b.lo), H::Select(m.hi, a.hi, b.hi)}; }
  static ZSIMD_INLINE bool Any(M m) { return H::Any(m.lo) || H::Any(m.hi); }
  static ZSIMD_INLINE void EvensOdds(F a, F b, F& evens, F& odds) {
    H::EvensOdds(a.lo, a.hi, evens.lo, odds.lo);
    H::EvensOdds(b.lo, b.hi, evens.hi, odds.hi);
  }
  static ZSIMD_INLINE void Zip(F e, F o, F& lo, F& hi) {
    H::Zip(e.lo, o.lo, lo.lo, lo.hi);
    H::Zip(e.hi, o.hi, hi.lo, hi.hi);
  }
  // As the 512-bit in-lane shuffles: each 256-bit half of a with the same half of b.
  static ZSIMD_INLINE void SplitPairs(F a, F b, F& re, F& im) {
    H::SplitPairs(a.lo, b.lo, re.lo, im.lo);
    H::SplitPairs(a.hi, b.hi, re.hi, im.hi);
  }
  static ZSIMD_INLINE void JoinPairs(F re, F im, F& lo, F& hi) {
    H::JoinPairs(re.lo, im.lo, lo.lo, hi.lo);
    H::JoinPairs(re.hi, im.hi, lo.hi, hi.hi);
  }

  static ZSIMD_INLINE D LoadD(const double* p) { return {H::LoadD(p), H::LoadD(p + 4)}; }
  static ZSIMD_INLINE void StoreD(double* p, D v) {
    H::StoreD(p, v.lo);
    H::StoreD(p + 4, v.hi);
  }
  static ZSIMD_INLINE D SetD(double x) { return {H::SetD(x), H::SetD(x)}; }
  static ZSIMD_INLINE D IotaD(double first) { return {H::IotaD(first), H::IotaD(first + 4)}; }
  static ZSIMD_INLINE D AddD(D a, D b) { return {H::AddD(a.lo, b.lo), H::AddD(a.hi, b.hi)}; }
  static ZSIMD_INLINE D SubD(D a, D b) { return {H::SubD(a.lo, b.lo), H::SubD(a.hi, b.hi)}; }
  static ZSIMD_INLINE D MulD(D a, D b) { return {H::MulD(a.lo, b.lo), H::MulD(a.hi, b.hi)}; }
  static ZSIMD_INLINE D MulAddD(D a, D b, D c) { return {H::MulAddD(a.lo, b.lo, c.lo), H::MulAddD(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE D DivD(D a, D b) { return {H::DivD(a.lo, b.lo), H::DivD(a.hi, b.hi)}; }
  static ZSIMD_INLINE D SqrtD(D a) { return {H::SqrtD(a.lo), H::SqrtD(a.hi)}; }
  static ZSIMD_INLINE F ToFloat(D lo, D hi) { return {H::ToFloat(lo.lo, lo.hi), H::ToFloat(hi.lo, hi.hi)}; }
  static ZSIMD_INLINE D LowToDouble(F a) { return {H::LowToDouble(a.lo), H::HighToDouble(a.lo)}; }
  static ZSIMD_INLINE D HighToDouble(F a) { return {H::LowToDouble(a.hi), H::HighToDouble(a.hi)}; }
};

#elif defined(ZSIMD_AVX512)

struct Vec {
  using F = __m512;
  using D = __m512d;
  using M = __mmask16;
  static constexpr int W = 16;

  static ZSIMD_INLINE F Load(const float* p) { return _mm512_loadu_ps(p); }
  static ZSIMD_INLINE void Store(float* p, F v) { _mm512_storeu_ps(p, v); }
  static ZSIMD_INLINE F Set(float x) { return _mm512_set1_ps(x); }
  static ZSIMD_INLINE F Iota(float first) {
    return _mm512_add_ps(_mm512_set1_ps(first),
                         _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  }
  static ZSIMD_INLINE F Add(F a, F b) { return _mm512_add_ps(a, b); }
  static ZSIMD_INLINE F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
  static ZSIMD_INLINE F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
  static ZSIMD_INLINE F Div(F a, F b) { return _mm512_div_ps(a, b); }
  static ZSIMD_INLINE F MulAdd(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }
  static ZSIMD_INLINE F NegMulAdd(F a, F b, F c) { return _mm512_fnmadd_ps(a, b, c); }
  static ZSIMD_INLINE F Min(F a, F b) { return _mm512_min_ps(a, b); }
  static ZSIMD_INLINE F Max(F a, F b) { return _mm512_max_ps(a, b); }
  static ZSIMD_INLINE F Abs(F a) { return _mm512_abs_ps(a); }
  static ZSIMD_INLINE F FlipSign(F a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
  static ZSIMD_INLINE F Floor(F a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static ZSIMD_INLINE M Ge(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  static ZSIMD_INLINE F Select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
  static ZSIMD_INLINE bool Any(M m) { return m != 0; }
  // evens = a0 a2 .. a14 b0 b2 .. b14, odds the same of the odd elements.
  static ZSIMD_INLINE void EvensOdds(F a, F b, F& evens, F& odds) {
    const __m512i e = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i o = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    evens = _mm512_permutex2var_ps(a, e, b);
    odds = _mm512_permutex2var_ps(a, o, b);
  }
  // The inverse: lo = e0 o0 .. e7 o7, hi = e8 o8 .. e15 o15.
  static ZSIMD_INLINE void Zip(F e, F o, F& lo, F& hi) {
    const __m512i l = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i h = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    lo = _mm512_permutex2var_ps(e, l, o);
    hi = _mm512_permutex2var_ps(e, h, o);
  }
  // Real and imaginary parts in the order of the in-lane shuffles, undone by JoinPairs.
  static ZSIMD_INLINE void SplitPairs(F a, F b, F& re, F& im) {
    re = _mm512_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static ZSIMD_INLINE void JoinPairs(F re, F im, F& lo, F& hi) {
    lo = _mm512_unpacklo_ps(re, im);
    hi = _mm512_unpackhi_ps(re, im);
  }

  static ZSIMD_INLINE D LoadD(const double* p) { return _mm512_loadu_pd(p); }
  static ZSIMD_INLINE void StoreD(double* p, D v) { _mm512_storeu_pd(p, v); }
  static ZSIMD_INLINE D SetD(double x) { return _mm512_set1_pd(x); }
  static ZSIMD_INLINE D IotaD(double first) {
    return _mm512_add_pd(_mm512_set1_pd(first), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static ZSIMD_INLINE D AddD(D a, D b) { return _mm512_add_pd(a, b); }
  static ZSIMD_INLINE D SubD(D a, D b) { return _mm512_sub_pd(a, b); }
  static ZSIMD_INLINE D MulD(D a, D b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE D MulAddD(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D DivD(D a, D b) { return _mm512_div_pd(a, b); }
  static ZSIMD_INLINE D SqrtD(D a) { return _mm512_sqrt_pd(a); }
  static ZSIMD_INLINE F ToFloat(D lo, D hi) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)), _mm512_cvtpd_ps(hi), 1);
  }
  static ZSIMD_INLINE D LowToDouble(F a) { return _mm512_cvtps_pd(_mm512_castps512_ps256(a)); }
  static ZSIMD_INLINE D HighToDouble(F a) { return _mm512_cvtps_pd(_mm512_extractf32x8_ps(a, 1)); }
};

#endif

// The kit of the element-wise loops. The AVX-512 copies stream through memory in 256-bit
// vectors: a loop that loads, adds and stores gains nothing from 512-bit ones, which
// split across cache lines on every unaligned access (and run at half width on some
// processors); their ramps and pans, which compute more per element, use Vec.
#if defined(ZSIMD_AVX512) || defined(ZSIMD_AVX512_EMULATED)
using Stream = Vec256;
#else
using Stream = Vec;
#endif

// step(Stream{}, i) over groups of Unroll vectors, then over single vectors while W
// elements remain, then step(One{}, i) for each element left.
template <int Unroll, class Step>
ZSIMD_INLINE void ForEach(int count, Step&& step) {
  constexpr int W = Stream::W;
  int i = 0;
  for (; i + Unroll * W <= count; i += Unroll * W) {
    for (int u = 0; u < Unroll; ++u) step(Stream{}, i + u * W);
  }
  for (; i + W <= count; i += W) step(Stream{}, i);
  for (; i < count; ++i) step(One{}, i);
}

// The element-wise stepping of each level: SSE2 as ForEach<2>; AVX2 steps of Avx2Step
// elements in 8-lane vectors while that many remain, then single elements; AVX-512 steps
// of Avx512Step elements in 16-lane vectors, then 8-lane steps while 8 remain, then
// single elements. step(K{}, i) must round the same way for every kit.
template <int Avx2Step, int Avx512Step, class Step>
ZSIMD_INLINE void ForEachLevel(int count, Step&& step) {
#if defined(ZSIMD_SSE2)
  ForEach<2>(count, step);
#else
  constexpr int Main = kAvx2 ? Avx2Step : Avx512Step;
  constexpr int Lanes = Vec::W;
  static_assert(Main % Lanes == 0, "a main step is whole vectors");
  int i = 0;
  for (; i + Main <= count; i += Main) {
    for (int u = 0; u < Main; u += Lanes) step(Vec{}, i + u);
  }
  if constexpr (kAvx512) {
    for (; i + Vec256::W <= count; i += Vec256::W) step(Vec256{}, i);
  }
  for (; i < count; ++i) step(One{}, i);
#endif
}

// Lanes running ramp values in double precision: lane j starts at start + j * step (a
// product, then a sum) and every Advance adds Lanes * step (formed once). Floats(k) rounds
// lanes k * W .. k * W + W - 1 to float. Lanes is a multiple of W.
template <int Lanes>
struct DoubleLanes {
  static constexpr int kVectors = Lanes / (Vec::W / 2);
  typename Vec::D lane[kVectors];
  typename Vec::D advance;

  ZSIMD_INLINE DoubleLanes(double start, double step) {
    const typename Vec::D s = Vec::SetD(start), d = Vec::SetD(step);
    for (int v = 0; v < kVectors; ++v) lane[v] = Vec::AddD(Vec::MulD(Vec::IotaD(double(v * (Vec::W / 2))), d), s);
    advance = Vec::SetD(double(Lanes) * step);
  }
  ZSIMD_INLINE typename Vec::F Floats(int k) const { return Vec::ToFloat(lane[2 * k], lane[2 * k + 1]); }
  ZSIMD_INLINE void Advance() {
    for (int v = 0; v < kVectors; ++v) lane[v] = Vec::AddD(lane[v], advance);
  }
};

// The same in single precision: lane j starts at start + float(j) * step, and every
// Advance adds float(Lanes) * step.
struct FloatLanes {
  typename Vec::F lane;
  typename Vec::F advance;

  ZSIMD_INLINE FloatLanes(float start, float step)
      : lane(Vec::Add(Vec::Mul(Vec::Iota(0.0f), Vec::Set(step)), Vec::Set(start))),
        advance(Vec::Set(float(Vec::W) * step)) {}
  ZSIMD_INLINE void Advance() { lane = Vec::Add(lane, advance); }
};

} // namespace ZSIMD_NAMESPACE
