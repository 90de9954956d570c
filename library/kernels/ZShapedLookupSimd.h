// ZShapedLookupSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the shaped lookups that read the
// table once per element (ZShapedLookup.h: types 1 to 16 and 18 to 23), compiled once per
// instruction set (see ZSimd.h). The warps write the positions into `out` and look them up
// in place; the output shapers look `x` up and reshape the values. Quotients are exact
// divisions in every copy (a reciprocal estimate differs between processor makes); the
// library functions (exp, exp2f, pow, cos, sin) are called lane by lane.
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZShapedLookupLanes.h"

using namespace zkernels_detail;
using namespace ZSIMD_NAMESPACE;

#define ZSHAPED_COPY(Name)                                                                                       \
  void ZSIMD_COPY(ShapedLookup##Name)(WaveTableRef table, float* out, const float* x, const float* param,        \
                                      int shift, int count, bool cubic)

ZSHAPED_COPY(Bend) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return Bend<decltype(k)>(p, c, tail);
  });
}

ZSHAPED_COPY(PowerCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return PerLane<decltype(k)>(p, c, [tail](float a, float b) { return tail ? PowerCurveTailStep(a, b) : PowerCurveStep(a, b); });
  });
}

ZSHAPED_COPY(Squeeze) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool) {
    using K = decltype(k);
    const auto d = K::Add(K::Mul(c, K::Set(0.99f)), K::Set(0.01f));
    return K::Select(K::Ge(d, p), K::Div(p, d), K::Set(0.0f));
  });
}

ZSHAPED_COPY(Sync) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); });
}

ZSHAPED_COPY(SyncFaded) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); },
      [](float v) { return TukeyWindow(v); });
}

ZSHAPED_COPY(SyncWindowed) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool) { return SyncWarp<decltype(k)>(p, c); },
      [](float v) { return HannWindow(v); });
}

ZSHAPED_COPY(Ring) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto p, auto c, bool) {
    using K = decltype(k);
    return K::Mul(PerLane<K>(p, c, [](float a, float b) { return RingSine(a, b); }), y);
  });
}

ZSHAPED_COPY(SyncQuadratic) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); });
}

ZSHAPED_COPY(SyncQuadraticFaded) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic,
      [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); }, [](float v) { return TukeyWindow(v); });
}

ZSHAPED_COPY(SyncQuadraticWindowed) {
  WarpLookUpAndWindow(
      table, out, x, param, shift, count, cubic,
      [](auto k, auto p, auto c, bool) { return QuadraticWarp<decltype(k)>(p, c); }, [](float v) { return HannWindow(v); });
}

ZSHAPED_COPY(SCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return PerLane<decltype(k)>(p, c, [](float a, float b) { return PhaseBendSymmetric(a, b); }); });
}

ZSHAPED_COPY(PhaseOffset) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return decltype(k)::Add(p, c); });
}

ZSHAPED_COPY(TwoCycleSplit) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return TwoCycleSplitWarp<decltype(k)>(p, c, tail);
  });
}

ZSHAPED_COPY(FoldedBend) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    using K = decltype(k);
    return Bend<K>(Fold<K>(p), c, tail);
  });
}

ZSHAPED_COPY(FoldedPowerCurve) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](auto k, auto p, auto c, bool tail) {
    return PerLane<decltype(k)>(p, c, [tail](float a, float b) { return PhaseBendMirrored(a, b, tail); });
  });
}

ZSHAPED_COPY(SplitReverse) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return SplitReverseWarp<decltype(k)>(p, c); });
}

ZSHAPED_COPY(Steps) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](auto k, auto p, auto c, bool) { return StepsWarp<decltype(k)>(p, c); });
}

ZSHAPED_COPY(SplitInvert) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto p, auto c, bool) {
    using K = decltype(k);
    if constexpr (K::W == 1) {
      return SplitInvertStep(y, p, c);
    } else {
      return K::Select(K::Ge(c, p), y, K::FlipSign(y));
    }
  });
}

ZSHAPED_COPY(FlipTop) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool tail) {
    using K = decltype(k);
    if constexpr (K::W == 1) {
      return FlipTopStep(y, c, tail);
    } else {
      const auto level = K::Add(K::Mul(K::Set(2.0f), c), K::Set(-1.0f));
      return K::Select(K::Ge(y, level), K::Add(K::Sub(K::Set(1.0f), y), level), y);
    }
  });
}

ZSHAPED_COPY(ClipBottom) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool) {
    using K = decltype(k);
    return K::Max(K::Add(K::Mul(K::Set(2.0f), c), K::Set(-1.0f)), y);
  });
}

ZSHAPED_COPY(Gate) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool) {
    using K = decltype(k);
    return K::Select(K::Ge(K::Abs(y), c), y, K::Set(0.0f));
  });
}

ZSHAPED_COPY(Power) {
  LookUpThenShape(table, out, x, param, shift, count, cubic, [](auto k, auto y, auto, auto c, bool tail) {
    return PerLane<decltype(k)>(y, c, [tail](float v, float b) { return SignedPowerStep(v, b, tail); });
  });
}
