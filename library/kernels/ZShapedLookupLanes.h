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

ZSIMD_INLINE void LookUp(const float* T, float* out, const float* x, int count, bool cubic) {
  if (cubic) {
    WavetableReadCubic(T, out, x, count);
  } else {
    LookupLinear(T, out, x, count);
  }
}

// out = warp(K, x, c, tail), then looked up in place.
template <class Warp>
ZSIMD_INLINE void WarpThenLookUp(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                 bool cubic, Warp warp) {
  EachLane(count, [&](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, warp(k, K::Load(x + i), ParamsAt<K>(param, i, shift), K::W == 1));
  });
  LookUp(T, out, out, count, cubic);
}

// The same, then every value times window(x[i]) (one element at a time).
template <class Warp, class Window>
ZSIMD_INLINE void WarpLookUpAndWindow(const float* T, float* out, const float* x, const float* param, int shift,
                                      int count, bool cubic, Warp warp, Window window) {
  assert(out != x);
  WarpThenLookUp(T, out, x, param, shift, count, cubic, warp);
  EachLane(count, [&](auto k, int i) {
    using K = decltype(k);
    const typename K::F p = K::Load(x + i);
    K::Store(out + i, K::Mul(PerLane<K>(p, p, [=](float v, float) { return window(v); }), K::Load(out + i)));
  });
}

// out = L(x), then out = shape(K, y, x, c, tail) in place.
template <class Shape>
ZSIMD_INLINE void LookUpThenShape(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                  bool cubic, Shape shape) {
  LookUp(T, out, x, count, cubic);
  EachLane(count, [&](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, shape(k, K::Load(out + i), K::Load(x + i), ParamsAt<K>(param, i, shift), K::W == 1));
  });
}

} // namespace
} // namespace ZSIMD_NAMESPACE
