// ZShapedGroups.h
//
// The grouped stepping of the AVX copies' phase warps and weightings (include after
// ZShapedLookupLanes.h, in an AVX body only): the AVX-512 copy runs 16-lane groups, then at most one group of 8
// and one of 4; the AVX2 copy groups of 8, then at most one of 4; both then the last 0 to
// 3 elements one at a time by the remainder formula. In the lanes quotients come from the
// reciprocal estimate refined once (14 bits in 16 lanes, 12 in 8 and 4; zlane's
// RefinedQuotient) and sines and cosines from the lane functions, the remainder elements
// from exact division and the library in double, so the two may differ in the last bits.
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
  static ZSIMD_INLINE F Negate(F a) { return L::FromBits(L::XorI(L::Bits(a), L::SetI(int32_t(0x80000000u)))); }
  // a < b ? a : b, as the processor's minimum (b where either is NaN).
  static ZSIMD_INLINE F Min(F a, F b) { return L::Select(L::Lt(a, b), a, b); }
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

// The parameters of lanes i .. i + W - 1: one vector load for shift 0, else by the index
// rule, one gather for 16 lanes, one by one for 8 and 4.
template <class L>
ZSIMD_INLINE typename L::F GroupParams(const float* param, int i, int shift) {
  if ((shift & 31) == 0) return L::Load(param + i);
#if !defined(ZSIMD_AVX2)
  if constexpr (L::W == 16) return GatherParams16<typename L::F>(param, i, shift);
#endif
  alignas(64) float lanes[L::W];
  for (int j = 0; j < L::W; ++j) lanes[j] = zkernels_detail::ShapeParam(param, i + j, shift);
  return L::Load(lanes);
}

// group(G{}, i) over the level's groups, then remainder(i) for the last 0 to 3 elements.
template <class Group, class Remainder>
ZSIMD_INLINE void InGroups(int count, Group group, Remainder remainder) {
  int i = 0;
#if defined(ZSIMD_AVX2)
  for (; i + 8 <= count; i += 8) group(GroupKit<zlane::L8>{}, i);
#else
  for (; i + 16 <= count; i += 16) group(GroupKit<zlane::L16>{}, i);
  if (i + 8 <= count) group(GroupKit<zlane::L8>{}, i), i += 8;
#endif
  if (i + 4 <= count) group(GroupKit<zlane::L4>{}, i), i += 4;
  for (; i < count; ++i) remainder(i);
}

// out = lane(G, x, p) in groups, remainder(x, p) for the last elements. `out` may be `x`.
template <class Lane, class Remainder>
ZSIMD_INLINE void WarpInGroups(float* out, const float* x, const float* param, int shift, int count, Lane lane,
                               Remainder remainder) {
  InGroups(
      count,
      [&](auto g, int i) {
        using G = decltype(g);
        G::Store(out + i, lane(g, G::Load(x + i), GroupParams<G>(param, i, shift)));
      },
      [&](int i) { out[i] = remainder(x[i], zkernels_detail::ShapeParam(param, i, shift)); });
}

template <class Lane, class Remainder>
ZSIMD_INLINE void WarpInGroupsThenLookUp(const float* T, float* out, const float* x, const float* param, int shift,
                                         int count, bool cubic, Lane lane, Remainder remainder) {
  WarpInGroups(out, x, param, shift, count, lane, remainder);
  LookUp(T, out, out, count, cubic);
}

// out = out * factor, the factor lane(G, x, p) in groups and remainder(x, p) for the last
// elements (x the unshaped phases, so `out` must not be `x`).
template <class Lane, class Remainder>
ZSIMD_INLINE void WeighInGroups(float* out, const float* x, const float* param, int shift, int count, Lane lane,
                                Remainder remainder) {
  assert(out != x);
  InGroups(
      count,
      [&](auto g, int i) {
        using G = decltype(g);
        G::Store(out + i, G::Mul(G::Load(out + i), lane(g, G::Load(x + i), GroupParams<G>(param, i, shift))));
      },
      [&](int i) { out[i] = out[i] * remainder(x[i], zkernels_detail::ShapeParam(param, i, shift)); });
}

// out = the table read at the warped phases, then weighed by the phases' factors.
template <class WarpLane, class WarpRemainder, class WeighLane, class WeighRemainder>
ZSIMD_INLINE void WarpLookUpAndWeighInGroups(const float* T, float* out, const float* x, const float* param, int shift,
                                             int count, bool cubic, WarpLane warp, WarpRemainder warpRemainder,
                                             WeighLane weigh, WeighRemainder weighRemainder) {
  assert(out != x);
  WarpInGroupsThenLookUp(T, out, x, param, shift, count, cubic, warp, warpRemainder);
  WeighInGroups(out, x, param, shift, count, weigh, weighRemainder);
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

// Types 4 to 6: y = fused x m + x, m = 15 p, in every path.
template <class K>
ZSIMD_INLINE typename K::F ScaleLanes(K, typename K::F x, typename K::F p) {
  return K::Fma(x, K::Mul(K::Set(15.0f), p), x);
}
ZSIMD_INLINE float ScaleRemainder(float x, float p) { return __builtin_fmaf(x, 15.0f * p, x); }

// Types 8 to 10: lanes y = fused ((x 15) p) x + x; remainder y = fused (x x)(15 p) + x.
template <class G>
ZSIMD_INLINE typename G::F ScaleSquaredLanes(G, typename G::F x, typename G::F p) {
  return G::Fma(G::Mul(G::Mul(x, G::Set(15.0f)), p), x, x);
}
ZSIMD_INLINE float ScaleSquaredRemainder(float x, float p) { return __builtin_fmaf(x * x, 15.0f * p, x); }

// Types 5 and 9: the edge fade, 0.5 - 0.5 cos(4 pi x) in the outer quarters (the second
// half's angle from x - 0.5 in lanes, 4 pi x - 2 pi fused in double in the remainder), 1
// from 0.25 to 0.75 inclusive and for NaN.
template <class G>
ZSIMD_INLINE typename G::F EdgeFadeLanes(G, typename G::F x, typename G::F) {
  const typename G::F v = G::Select(G::Lt(x, G::Set(0.5f)), x, G::Sub(x, G::Set(0.5f)));
  const typename G::F c = zlane::Cos(G{}, G::Mul(v, G::Set(12.566371f)));
  const typename G::M outer = G::Lt(G::Set(0.25f), G::Abs(G::Sub(x, G::Set(0.5f))));
  return G::Select(outer, G::Fma(G::Set(-0.5f), c, G::Set(0.5f)), G::Set(1.0f));
}
ZSIMD_INLINE float EdgeFadeRemainder(float x, float) {
  double c;
  if (x < 0.25f) {
    c = cos(double(x) * 12.566370614359172);
  } else if (x > 0.75f) {
    c = cos(__builtin_fma(double(x), 12.566370614359172, -6.283185307179586));
  } else {
    return 1.0f;
  }
  return float(__builtin_fma(-c, 0.5, 0.5));
}

// Types 6 and 10: the cycle window 0.5 - 0.5 cos(2 pi x).
template <class G>
ZSIMD_INLINE typename G::F CycleWindowLanes(G, typename G::F x, typename G::F) {
  return G::Fma(G::Set(-0.5f), zlane::Cos(G{}, G::Mul(x, G::Set(6.2831855f))), G::Set(0.5f));
}
ZSIMD_INLINE float CycleWindowRemainder(float x, float) {
  return float(__builtin_fma(-cos(double(x) * 6.283185307179586), 0.5, 0.5));
}

// Type 7: sin(fused (15 p) m + m), m = 6.2831855 x; the remainder's sine in double.
template <class G>
ZSIMD_INLINE typename G::F RingLanes(G, typename G::F x, typename G::F p) {
  const typename G::F m = G::Mul(G::Set(6.2831855f), x);
  return zlane::Sin(G{}, G::Fma(G::Mul(G::Set(15.0f), p), m, m));
}
ZSIMD_INLINE float RingRemainder(float x, float p) {
  const float m = 6.2831855f * x;
  return float(sin(double(__builtin_fmaf(15.0f * p, m, m))));
}

// The AVX-512 level's choices by width. Types 2 and 11 take the AVX2 level's final sums of
// the logarithm in their 8- and 4-lane steps (the 16-lane form in 16 lanes); types 15 and
// 22 their level's form in every width.
template <class G>
inline constexpr bool kShortStepSums = kAvx2 || G::W != 16;

// Types 2 and 15: k = 2^(3b) = e^(b ln 8), b = |2p - 1| formed as (p + p) - 1 or
// 1 - (p + p). The lane exponential takes the reduction integer round(3b) at the AVX2
// level; at the AVX-512 level type 2 takes it in its 8- and 4-lane steps and finds its
// own in 16 lanes, type 15 its own in every width (ownInteger).
template <bool kOwnInteger, class G>
ZSIMD_INLINE typename G::F PowerCurveExponent(G, typename G::F p, typename G::M upper) {
  const typename G::F twice = G::Add(p, p);
  const typename G::F b = G::Select(upper, G::Sub(twice, G::Set(1.0f)), G::Sub(G::Set(1.0f), twice));
  const typename G::F a = G::Mul(b, G::Set(2.0794415f));  // ln 8 in single precision
  if constexpr (kOwnInteger) return zlane::Exp(G{}, a);
  return zlane::ExpWithInteger(G{}, a, G::RoundEven(G::Mul(b, G::Set(3.0f))));
}

// Type 2: x^k for p >= 0.5, else max(0, 1 - (1 - x)^k) (a NaN 1 - v passing).
template <class G>
ZSIMD_INLINE typename G::F PowerCurveLanes(G, typename G::F x, typename G::F p) {
  const typename G::M upper = G::Not(G::Lt(p, G::Set(0.5f)));
  const typename G::F k = PowerCurveExponent<kAvx512 && G::W == 16>(G{}, p, upper);
  const typename G::F v = zlane::PowSummed<kShortStepSums<G>>(G{}, G::Select(upper, x, G::Sub(G::Set(1.0f), x)), k);
  return G::Select(upper, v, G::Max(G::Set(0.0f), G::Sub(G::Set(1.0f), v)));
}

// Type 15: e = |fused 2x - 1|; min(1, e^k) for p >= 0.5, else max(0, 1 - (1 - e)^k).
template <class G>
ZSIMD_INLINE typename G::F MirrorPowerLanes(G, typename G::F x, typename G::F p) {
  const typename G::M upper = G::Not(G::Lt(p, G::Set(0.5f)));
  const typename G::F k = PowerCurveExponent<kAvx512>(G{}, p, upper);
  const typename G::F e = G::Abs(G::Fma(G::Set(2.0f), x, G::Set(-1.0f)));
  const typename G::F v = zlane::Pow(G{}, G::Select(upper, e, G::Sub(G::Set(1.0f), e)), k);
  return G::Select(upper, G::Min(G::Set(1.0f), v), G::Max(G::Set(0.0f), G::Sub(G::Set(1.0f), v)));
}

// Type 11: k = e^(fused 8p - 4); M = 0.5 (2x)^k up to the middle, else min(1, 1 - M) with
// M = 0.5 (2 - 2x)^k.
template <class G>
ZSIMD_INLINE typename G::F SCurveLanes(G, typename G::F x, typename G::F p) {
  const typename G::F k = zlane::Exp(G{}, G::Fma(G::Set(8.0f), p, G::Set(-4.0f)));
  const typename G::M low = G::Le(x, G::Set(0.5f));
  const typename G::F twice = G::Add(x, x);
  const typename G::F m = G::Mul(
      G::Set(0.5f), zlane::PowSummed<kShortStepSums<G>>(G{}, G::Select(low, twice, G::Sub(G::Set(2.0f), twice)), k));
  return G::Select(low, m, G::Min(G::Set(1.0f), G::Sub(G::Set(1.0f), m)));
}
ZSIMD_INLINE float SCurveRemainder(float x, float p) {
  const float k = float(exp(double(__builtin_fmaf(8.0f, p, -4.0f))));
  if (x <= 0.5f) return 0.5f * float(pow(double(2.0f * x), double(k)));
  const float r = float(pow(double(2.0f - 2.0f * x), double(k)));
  const float v = __builtin_fmaf(r, -0.5f, 1.0f);
  return v < 1.0f ? v : 1.0f;
}

// Type 22: |v|^k with the sign of v, k = 20^(2p - 1) from the lane exponential of
// ln 20 (fused 2p - 1) with the reduction integer round(log2(20) (2p - 1)), except in the
// AVX-512 level's 16 lanes, where the exponential finds its own.
template <class G>
ZSIMD_INLINE typename G::F SignedPowerLanes(G, typename G::F v, typename G::F p) {
  const typename G::F c = G::Fma(G::Set(2.0f), p, G::Set(-1.0f));
  const typename G::F a = G::Mul(c, G::Set(2.9957323f));
  typename G::F k;
  if constexpr (kAvx512 && G::W == 16) k = zlane::Exp(G{}, a);
  else k = zlane::ExpWithInteger(G{}, a, G::RoundEven(G::Mul(c, G::Set(4.321928f))));
  const typename G::F power = zlane::Pow(G{}, G::Max(v, G::Negate(v)), k);
  return G::Select(G::Le(G::Set(0.0f), v), power, G::Negate(power));
}
ZSIMD_INLINE float SignedPowerRemainder(float v, float p) {
  const double k = double(exp2f(__builtin_fmaf(8.643856f, p, -4.321928f)));
  const float b = float(pow(double(v), k)), c = float(pow(double(-v), k));
  return v < -v ? -c : b;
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
