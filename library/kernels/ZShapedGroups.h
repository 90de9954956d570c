// ZShapedGroups.h
//
// The grouped stepping of the AVX copies' phase warps (include after ZShapedLookupLanes.h,
// in an AVX body only): the AVX-512 copy runs 16-lane groups, then at most one group of 8
// and one of 4; the AVX2 copy groups of 8, then at most one of 4; both then the last 0 to
// 3 elements one at a time by the remainder formula. In the lanes quotients come from the
// reciprocal estimate refined once (14 bits in 16 lanes, 12 in 8 and 4; zlane's
// RefinedQuotient), so lanes and remainder elements may differ in the last bits.
#pragma once

#include "library/kernels/ZLaneMath.h"
#include "library/kernels/ZShapedLookupLanes.h"

#if defined(ZSIMD_SSE2)
#error "ZShapedGroups.h is for the AVX copies"
#endif

namespace ZSIMD_NAMESPACE {
namespace {

// A lane kit of ZLaneMath.h with what the warps add: x <= y (false for NaN), floor and the
// refined quotient.
template <class L>
struct GroupKit : L {
  using F = typename L::F;
  using M = typename L::M;
  static ZSIMD_INLINE M Le(F a, F b) { return L::Or(L::Lt(a, b), L::Eq(a, b)); }
  static ZSIMD_INLINE F Quotient(F n, F d) { return zlane::RefinedQuotient(L{}, n, d); }
  static ZSIMD_INLINE F Floor(F a) {
    if constexpr (L::W == 4) {
      return _mm_floor_ps(a);
    } else if constexpr (L::W == 8) {
      return _mm256_floor_ps(a);
    } else {
#if defined(ZSIMD_AVX512)
      return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
#else
      return F{_mm256_floor_ps(a.lo), _mm256_floor_ps(a.hi)};
#endif
    }
  }
};

// out[i .. i + W - 1] = lane(G, x, p): parameters loaded as a vector for shift 0, else one
// by one by the index rule.
template <class L, class Lane>
ZSIMD_INLINE void WarpGroup(float* out, const float* x, const float* param, int shift, int i, Lane lane) {
  typename L::F p;
  if ((shift & 31) == 0) {
    p = L::Load(param + i);
  } else {
    alignas(64) float lanes[L::W];
    for (int j = 0; j < L::W; ++j) lanes[j] = zkernels_detail::ShapeParam(param, i + j, shift);
    p = L::Load(lanes);
  }
  L::Store(out + i, lane(GroupKit<L>{}, L::Load(x + i), p));
}

// The level's groups, then remainder(x, p) for the last 0 to 3 elements. `out` may be `x`.
template <class Lane, class Remainder>
ZSIMD_INLINE void WarpInGroups(float* out, const float* x, const float* param, int shift, int count, Lane lane,
                               Remainder remainder) {
  int i = 0;
#if defined(ZSIMD_AVX2)
  for (; i + 8 <= count; i += 8) WarpGroup<zlane::L8>(out, x, param, shift, i, lane);
#else
  for (; i + 16 <= count; i += 16) WarpGroup<zlane::L16>(out, x, param, shift, i, lane);
  if (i + 8 <= count) WarpGroup<zlane::L8>(out, x, param, shift, i, lane), i += 8;
#endif
  if (i + 4 <= count) WarpGroup<zlane::L4>(out, x, param, shift, i, lane), i += 4;
  for (; i < count; ++i) out[i] = remainder(x[i], zkernels_detail::ShapeParam(param, i, shift));
}

template <class Lane, class Remainder>
ZSIMD_INLINE void WarpInGroupsThenLookUp(const float* T, float* out, const float* x, const float* param, int shift,
                                         int count, bool cubic, Lane lane, Remainder remainder) {
  WarpInGroups(out, x, param, shift, count, lane, remainder);
  LookUp(T, out, out, count, cubic);
}

// Type 1: w = fused 0.98 p + 0.01; (0.5 x) / w up to w, else (0.5 (x - w)) / (1 - w) + 0.5.
template <class G>
ZSIMD_INLINE typename G::F SymmetryLanes(G, typename G::F x, typename G::F p) {
  const typename G::F w = G::Fma(G::Set(0.98f), p, G::Set(0.01f));
  const typename G::F below = G::Quotient(G::Mul(G::Set(0.5f), x), w);
  const typename G::F above =
      G::Add(G::Quotient(G::Mul(G::Set(0.5f), G::Sub(x, w)), G::Sub(G::Set(1.0f), w)), G::Set(0.5f));
  return G::Select(G::Le(x, w), below, above);
}

// Type 3: w = fused 0.99 p + 0.01; x / w up to w, else 0 (also for NaN).
template <class G>
ZSIMD_INLINE typename G::F CompressLanes(G, typename G::F x, typename G::F p) {
  const typename G::F w = G::Fma(G::Set(0.99f), p, G::Set(0.01f));
  return G::Select(G::Le(x, w), G::Quotient(x, w), G::Set(0.0f));
}
ZSIMD_INLINE float CompressRemainder(float x, float p) {
  const float w = __builtin_fmaf(p, 0.99f, 0.01f);
  return x <= w ? x / w : 0.0f;
}

// Type 13: k = fused 0.98 p + 0.01; x / k below k, else (x - 1) / (1 - k) + 1.
template <class G>
ZSIMD_INLINE typename G::F SplitPhaseLanes(G, typename G::F x, typename G::F p) {
  const typename G::F k = G::Fma(G::Set(0.98f), p, G::Set(0.01f));
  const typename G::F second =
      G::Add(G::Quotient(G::Sub(x, G::Set(1.0f)), G::Sub(G::Set(1.0f), k)), G::Set(1.0f));
  return G::Select(G::Lt(x, k), G::Quotient(x, k), second);
}

// Type 14: type 1's warp of e = |fused 2x - 1|.
template <class G>
ZSIMD_INLINE typename G::F MirrorSplitLanes(G, typename G::F x, typename G::F p) {
  return SymmetryLanes(G{}, G::Abs(G::Fma(G::Set(2.0f), x, G::Set(-1.0f))), p);
}

// Type 23: N = fused (p p) 100 + 2; floor(N x) / N.
template <class G>
ZSIMD_INLINE typename G::F QuantizeLanes(G, typename G::F x, typename G::F p) {
  const typename G::F n = G::Fma(G::Mul(p, p), G::Set(100.0f), G::Set(2.0f));
  return G::Quotient(G::Floor(G::Mul(n, x)), n);
}
ZSIMD_INLINE float QuantizeRemainder(float x, float p) {
  const float n = __builtin_fmaf(p * p, 100.0f, 2.0f);
  return float(__builtin_floor(double(n * x))) / n;
}

} // namespace
} // namespace ZSIMD_NAMESPACE
