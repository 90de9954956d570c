// ZShapedLookupSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the shaped lookups that read the
// table once per element (ZShapedLookup.h: types 1 to 16 and 18 to 23), compiled once per
// instruction set (see ZSimd.h). The warps write the positions into `out` and look them up
// in place; the output shapers look `x` up and reshape the values. The SSE2 copy divides
// exactly and calls the library functions (exp, exp2f, pow, cos, sin) lane by lane. The AVX
// copies run types 1 to 11, 13 to 15, 22 and 23 in groups (ZShapedGroups.h): their lanes
// divide by the refined reciprocal estimate and take powers, sines and cosines from the
// lane functions, the last 0 to 3 elements divide exactly and call the library.
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZShapedLookupLanes.h"

#if !defined(ZSIMD_SSE2)
#include "library/kernels/ZShapedGroups.h"
#endif

using namespace zkernels_detail;
using namespace ZSIMD_NAMESPACE;

namespace ZSIMD_NAMESPACE {
namespace {

// The SSE2 copy's steps that call the library, lane by lane.
template <class K, bool clampUpper>
ZSIMD_INLINE typename K::F PowerCurveAt(typename K::F p, typename K::F c, bool tail) {
  return PerLane<K>(p, c, [tail](float a, float b) { return PowerCurveOf(a, b, tail, clampUpper); });
}

template <class K>
ZSIMD_INLINE typename K::F SCurveAt(typename K::F x, typename K::F c) {
  return PerLane<K>(x, c, [](float a, float b) { return PhaseBendSymmetric(a, b); });
}

template <class K>
ZSIMD_INLINE typename K::F SignedPowerAt(typename K::F v, typename K::F c, bool tail) {
  return PerLane<K>(v, c, [tail](float a, float b) { return SignedPowerStep(a, b, tail); });
}

// The SSE2 copy's windows of types 5, 6, 9 and 10 (Tukey when `tukey`, else Hann) and
// type 7's sine, sin(2 pi x (c 15 + 1)), lane by lane.
template <class K, bool tukey>
ZSIMD_INLINE typename K::F WindowAt(typename K::F x) {
  return PerLane<K>(x, x, [](float v, float) { return tukey ? TukeyWindow(v) : HannWindow(v); });
}

template <class K>
ZSIMD_INLINE typename K::F RingSineAt(typename K::F x, typename K::F c) {
  return PerLane<K>(x, c, [](float a, float b) { return RingSine(a, b); });
}

} // namespace
} // namespace ZSIMD_NAMESPACE

#define ZSHAPED_COPY(Name)                                                                                       \
  void ZSIMD_COPY(ShapedLookup##Name)(WaveTableRef table, float* out, const float* x, const float* param,        \
                                      int shift, int count, bool cubic)

ZSHAPED_COPY(Bend) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return Bend<decltype(k)>(p, c, tail);
  });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return SymmetryLanes(g, p, c); },
      [](float p, float c) { return Bend<ShapeOne>(p, c, true); });
#endif
}

ZSHAPED_COPY(PowerCurve) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp<true>(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return PowerCurveAt<decltype(k), false>(p, c, tail);
  });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return PowerCurveLanes(g, p, c); },
      [](float p, float c) { return PowerCurveTailStep(p, c); });
#endif
}

ZSHAPED_COPY(Squeeze) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return Squeeze<decltype(k)>(p, c); });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return CompressLanes(g, p, c); },
      [](float p, float c) { return CompressRemainder(p, c); });
#endif
}

ZSHAPED_COPY(Sync) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleLanes(g, p, c); },
      [](float p, float c) { return ScaleRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SyncFaded) {
#if defined(ZSIMD_SSE2)
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); },
      [](auto k, auto p) { return WindowAt<decltype(k), true>(p); });
#else
  WarpLookUpAndWeighInGroups(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleLanes(g, p, c); },
      [](float p, float c) { return ScaleRemainder(p, c); }, [](auto g, auto p, auto c) { return EdgeFadeLanes(g, p, c); },
      [](float p, float c) { return EdgeFadeRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SyncWindowed) {
#if defined(ZSIMD_SSE2)
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); },
      [](auto k, auto p) { return WindowAt<decltype(k), false>(p); });
#else
  WarpLookUpAndWeighInGroups(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleLanes(g, p, c); },
      [](float p, float c) { return ScaleRemainder(p, c); }, [](auto g, auto p, auto c) { return CycleWindowLanes(g, p, c); },
      [](float p, float c) { return CycleWindowRemainder(p, c); });
#endif
}

ZSHAPED_COPY(Ring) {
#if defined(ZSIMD_SSE2)
  assert(out != x);
  LookUpThenShape<true>(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto p, auto c, bool) {
    using K = decltype(k);
    return K::Mul(RingSineAt<K>(p, c), y);
  });
#else
  LookUp(table, out, x, count, cubic);
  WeighInGroups(
      out, x, param, shift, count, [](auto g, auto p, auto c) { return RingLanes(g, p, c); },
      [](float p, float c) { return RingRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SyncQuadratic) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleSquaredLanes(g, p, c); },
      [](float p, float c) { return ScaleSquaredRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SyncQuadraticFaded) {
#if defined(ZSIMD_SSE2)
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic,
      [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); }, [](auto k, auto p) { return WindowAt<decltype(k), true>(p); });
#else
  WarpLookUpAndWeighInGroups(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleSquaredLanes(g, p, c); },
      [](float p, float c) { return ScaleSquaredRemainder(p, c); }, [](auto g, auto p, auto c) { return EdgeFadeLanes(g, p, c); },
      [](float p, float c) { return EdgeFadeRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SyncQuadraticWindowed) {
#if defined(ZSIMD_SSE2)
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic,
      [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); }, [](auto k, auto p) { return WindowAt<decltype(k), false>(p); });
#else
  WarpLookUpAndWeighInGroups(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return ScaleSquaredLanes(g, p, c); },
      [](float p, float c) { return ScaleSquaredRemainder(p, c); }, [](auto g, auto p, auto c) { return CycleWindowLanes(g, p, c); },
      [](float p, float c) { return CycleWindowRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SCurve) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp<true>(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return SCurveAt<decltype(k)>(p, c); });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return SCurveLanes(g, p, c); },
      [](float p, float c) { return SCurveRemainder(p, c); });
#endif
}

ZSHAPED_COPY(PhaseOffset) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return decltype(k)::Add(p, c); });
}

ZSHAPED_COPY(TwoCycleSplit) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return TwoCycleSplitWarp<decltype(k)>(p, c, tail);
  });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return SplitPhaseLanes(g, p, c); },
      [](float p, float c) { return TwoCycleSplitWarp<ShapeOne>(p, c, true); });
#endif
}

ZSHAPED_COPY(FoldedBend) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    using K = decltype(k);
    return Bend<K>(Fold<K>(p), c, tail);
  });
#else
  // Fold's (x + x) - 1 rounds once, as the fused 2x - 1 does.
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return MirrorSplitLanes(g, p, c); },
      [](float p, float c) { return Bend<ShapeOne>(Fold<ShapeOne>(p), c, true); });
#endif
}

ZSHAPED_COPY(FoldedPowerCurve) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp<true>(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    using K = decltype(k);
    return PowerCurveAt<K, true>(Fold<K>(p), c, tail);
  });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return MirrorPowerLanes(g, p, c); },
      [](float p, float c) { return PhaseBendMirrored(p, c, true); });
#endif
}

ZSHAPED_COPY(SplitReverse) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return SplitReverseWarp<decltype(k)>(p, c); });
#else
  // The lanes (up to the last count % 4 elements) mirror where c <= x, the last elements
  // keep x where x < c: the two part only for NaN.
  const int lanes = count > 0 ? count - count % 4 : 0;
  EachElement(lanes, [&](auto k, int i, bool) {
    using K = decltype(k);
    const typename K::F p = K::Load(x + i), c = ParamsAt<K>(param, i, shift);
    K::Store(out + i, K::Select(K::Ge(p, c), Mirror<K>(p), p));
  });
  for (int i = lanes; i < count; ++i) out[i] = SplitReverseWarp<ShapeOne>(x[i], ShapeParam(param, i, shift));
  LookUp(table, out, out, count, cubic);
#endif
}

ZSHAPED_COPY(Steps) {
#if defined(ZSIMD_SSE2)
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return StepsWarp<decltype(k)>(p, c); });
#else
  WarpInGroupsThenLookUp(
      table, out, x, param, shift, count, cubic, [](auto g, auto p, auto c) { return QuantizeLanes(g, p, c); },
      [](float p, float c) { return QuantizeRemainder(p, c); });
#endif
}

ZSHAPED_COPY(SplitInvert) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto p, auto c, bool) {
    using K = decltype(k);
    if constexpr (K::W == 1) {
      return SplitInvertStep(y, p, c);
    } else if constexpr (kSse2) {
      return K::Select(K::Ge(c, p), y, K::FlipSign(y));
    } else {
      // The AVX lanes flip where c < x, the last elements unless c >= x (apart for NaN).
      return K::Select(K::Lt(c, p), K::FlipSign(y), y);
    }
  });
}

// Every level takes the lanes' form (1 - y) + (2c - 1) up to the last count % 4 elements
// (the AVX levels' groups of 8 end in one of 4) and (c + c) - y for those.
ZSHAPED_COPY(FlipTop) {
  LookUp(table, out, x, count, cubic);
  const int lanes = count > 0 ? count - count % 4 : 0;
  EachElement(lanes, [&](auto k, int i, bool) {
    using K = decltype(k);
    const typename K::F c = ParamsAt<K>(param, i, shift), y = K::Load(out + i);
    if constexpr (K::W == 1) {
      K::Store(out + i, FlipTopStep(y, c, false));
    } else {
      const auto level = K::Add(K::Mul(K::Set(2.0f), c), K::Set(-1.0f));
      K::Store(out + i, K::Select(K::Ge(y, level), K::Add(K::Sub(K::Set(1.0f), y), level), y));
    }
  });
  for (int i = lanes; i < count; ++i) out[i] = FlipTopStep(out[i], ShapeParam(param, i, shift), true);
}

ZSHAPED_COPY(ClipBottom) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](auto k, auto y, auto, auto c, bool) { return ClipBottom<decltype(k)>(y, c); });
}

// At the AVX levels the lanes silence where |y| < c and the last elements keep y where
// |y| >= c (the two part only for NaN).
ZSHAPED_COPY(Gate) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool) {
    using K = decltype(k);
    if constexpr (kSse2 || K::W == 1) return Gate<K>(y, c);
    else return K::Select(K::Lt(K::Abs(y), c), K::Set(0.0f), y);
  });
}

ZSHAPED_COPY(Power) {
#if defined(ZSIMD_SSE2)
  LookUpThenShape<true>(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool tail) {
    return SignedPowerAt<decltype(k)>(y, c, tail);
  });
#else
  LookUp(table, out, x, count, cubic);
  WarpInGroups(
      out, out, param, shift, count, [](auto g, auto v, auto c) { return SignedPowerLanes(g, v, c); },
      [](float v, float c) { return SignedPowerRemainder(v, c); });
#endif
}

#undef ZSHAPED_COPY
