// ZShapedLookupLanes.h
//
// The drivers the compiled copies of the shaped lookups share (ZShapedLookupSimd.h,
// ZShapedLookupTwiceSimd.h), for one instruction set (include after ZSimd.h). A type's
// formula is one generic step over a kit: SV for W elements at a time, ShapeOne for the
// one-at-a-time tail, so the SSE2 copies split the work as the references do and equal
// them bit for bit. The lookups are the same copy's linear lookup or cubic read.
#pragma once

#include "library/kernels/ZShapedRead.h"
#include "library/kernels/ZWaveTableSimd.h"

#include <cassert>

namespace ZSIMD_NAMESPACE {
namespace {

using zkernels_detail::kShapedBlock;
using zkernels_detail::ShapeOne;
using zkernels_detail::ShapeParam;

// The wavetable kernels' vector, with the ordered less-than of the formulas.
struct SV : WV {
#if defined(ZSIMD_SSE2)
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm_cmplt_ps(a, b); }
#else
  static ZSIMD_INLINE M Lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
#endif
};

#if defined(ZSIMD_AVX512) || defined(ZSIMD_AVX512_EMULATED)
// The AVX-512 copy's 16 parameters of elements i .. i + 15 by one gather at
// (i + lane) >> shift, the shift taken modulo 32.
template <class F>
ZSIMD_INLINE F GatherParams16(const float* param, int i, int shift) {
#if defined(ZSIMD_AVX512)
  const __m512i at = _mm512_add_epi32(_mm512_set1_epi32(i),
                                      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  return _mm512_i32gather_ps(_mm512_srlv_epi32(at, _mm512_set1_epi32(shift & 31)), param, 4);
#else
  const __m256i by = _mm256_set1_epi32(shift & 31);
  const __m256i lo = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i hi = _mm256_add_epi32(lo, _mm256_set1_epi32(8));
  return F{_mm256_i32gather_ps(param, _mm256_srlv_epi32(lo, by), 4),
           _mm256_i32gather_ps(param, _mm256_srlv_epi32(hi, by), 4)};
#endif
}
#endif

// The parameters of elements i .. i + K::W - 1 (one vector load for shift 0).
template <class K>
ZSIMD_INLINE typename K::F ParamsAt(const float* param, int i, int shift) {
  if constexpr (K::W == 1) {
    return ShapeParam(param, i, shift);
  } else {
    if ((shift & 31) == 0) return SV::Load(param + i);
    alignas(64) float lanes[SV::W];
    for (int j = 0; j < SV::W; ++j) lanes[j] = ShapeParam(param, i + j, shift);
    return SV::Load(lanes);
  }
}

// step(SV{}, i) while W elements remain, then step(ShapeOne{}, i) for each one left.
template <class Step>
ZSIMD_INLINE void EachLane(int count, Step step) {
  int i = 0;
  for (; i + SV::W <= count; i += SV::W) step(SV{}, i);
  for (; i < count; ++i) step(ShapeOne{}, i);
}

// step(K{}, i, tail) over every element: K = SV while W elements remain, then ShapeOne for
// the tail. Steps that call the library lane by lane (`perLane`) run in the SSE2 copy as a
// scalar loop instead (no vector to assemble from lanes), the first count - count % 4
// elements in the four-wide form.
template <bool perLane = false, class Step>
ZSIMD_INLINE void EachElement(int count, Step step) {
  if constexpr (perLane && kSse2) {
    const int whole = count > 0 ? count - count % 4 : 0;
    for (int i = 0; i < count; ++i) step(ShapeOne{}, i, i >= whole);
  } else {
    EachLane(count, [&](auto k, int i) { step(k, i, decltype(k)::W == 1); });
  }
}

// f(x, c) of one element applied to every lane of K (the library calls go lane by lane).
template <class K, class Step>
ZSIMD_INLINE typename K::F PerLane(typename K::F x, typename K::F c, Step f) {
  if constexpr (K::W == 1) {
    return f(x, c);
  } else {
    alignas(64) float xs[SV::W], cs[SV::W];
    SV::Store(xs, x);
    SV::Store(cs, c);
    for (int j = 0; j < SV::W; ++j) xs[j] = f(xs[j], cs[j]);
    return SV::Load(xs);
  }
}

// One out-of-line copy per translation unit: every kernel of the copy calls it once or a few
// times per array, and inlining both reads into each would multiply the compile time.
[[gnu::noinline]] void LookUp(const float* T, float* out, const float* x, int count, bool cubic) {
  if (cubic) {
    WavetableReadCubic(T, out, x, count);
  } else {
    LookupLinear(T, out, x, count);
  }
}

// out = warp(K, x, c, tail), then looked up in place.
template <bool perLane = false, class Warp>
ZSIMD_INLINE void WarpThenLookUp(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                 bool cubic, Warp warp) {
  EachElement<perLane>(count, [&](auto k, int i, bool tail) {
    using K = decltype(k);
    K::Store(out + i, warp(k, K::Load(x + i), ParamsAt<K>(param, i, shift), tail));
  });
  LookUp(T, out, out, count, cubic);
}

// The same, then every value times window(K, x[i]).
template <class Warp, class Window>
ZSIMD_INLINE void WarpLookUpAndWindow(const float* T, float* out, const float* x, const float* param, int shift,
                                      int count, bool cubic, Warp warp, Window window) {
  assert(out != x);
  WarpThenLookUp(T, out, x, param, shift, count, cubic, warp);
  EachElement<true>(count, [&](auto k, int i, bool) {
    using K = decltype(k);
    K::Store(out + i, K::Mul(window(k, K::Load(x + i)), K::Load(out + i)));
  });
}

// out = L(x), then out = shape(K, y, x, c, tail) in place.
template <bool perLane = false, class Shape>
ZSIMD_INLINE void LookUpThenShape(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                  bool cubic, Shape shape) {
  LookUp(T, out, x, count, cubic);
  EachElement<perLane>(count, [&](auto k, int i, bool tail) {
    using K = decltype(k);
    K::Store(out + i, shape(k, K::Load(out + i), K::Load(x + i), ParamsAt<K>(param, i, shift), tail));
  });
}

} // namespace
} // namespace ZSIMD_NAMESPACE
