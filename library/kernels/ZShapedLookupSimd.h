// ZShapedLookupSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the shaped lookups of
// ZShapedLookup.h, compiled once per instruction set (see ZSimd.h). Each kernel warps
// the positions into `out` (a vector of W per step, then one at a time) and looks them up
// in place with the same copy's linear lookup or cubic read. Quotients are exact
// divisions in every copy (a reciprocal estimate differs between processor makes); the
// power curves call exp2f and pow per lane.
#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/ZShapedRead.h"
#include "library/kernels/ZWaveTableSimd.h"

#include <cassert>

using namespace zkernels_detail;

namespace ZSIMD_NAMESPACE {
namespace {

using SV = WV; // the wavetable kernels' vector width

// The parameters of elements i .. i + W - 1.
ZSIMD_INLINE SV::F Params(const float* param, int i, int shift) {
  if ((shift & 31) == 0) return SV::Load(param + i);
  alignas(64) float lanes[SV::W];
  for (int j = 0; j < SV::W; ++j) lanes[j] = ShapeParam(param, i + j, shift);
  return SV::Load(lanes);
}

// Warps every position with vector(x, c) per step of W and scalar(x, c) for the tail,
// then looks `out` up in place.
template <class VectorWarp, class ScalarWarp>
ZSIMD_INLINE void WarpThenLookUp(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                 bool cubic, VectorWarp vectorWarp, ScalarWarp scalarWarp) {
  int i = 0;
  for (; i + SV::W <= count; i += SV::W) SV::Store(out + i, vectorWarp(SV::Load(x + i), Params(param, i, shift)));
  for (; i < count; ++i) out[i] = scalarWarp(x[i], ShapeParam(param, i, shift));
  if (cubic) {
    WavetableReadCubic(T, out, out, count);
  } else {
    LookupLinear(T, out, out, count);
  }
}

// A scalar formula over the lanes of a vector.
template <class Step>
ZSIMD_INLINE SV::F Lanewise(SV::F x, SV::F c, Step step) {
  alignas(64) float xs[SV::W], cs[SV::W];
  SV::Store(xs, x);
  SV::Store(cs, c);
  for (int j = 0; j < SV::W; ++j) xs[j] = step(xs[j], cs[j]);
  return SV::Load(xs);
}

// Looks the positions up into `out`, then reshapes it in place: vector(y, x + i, c, i) per
// step of W, scalar(y, x[i], c) for the tail.
template <class VectorShape, class ScalarShape>
ZSIMD_INLINE void LookUpThenShape(const float* T, float* out, const float* x, const float* param, int shift, int count,
                                  bool cubic, VectorShape vectorShape, ScalarShape scalarShape) {
  if (cubic) {
    WavetableReadCubic(T, out, x, count);
  } else {
    LookupLinear(T, out, x, count);
  }
  int i = 0;
  for (; i + SV::W <= count; i += SV::W) SV::Store(out + i, vectorShape(SV::Load(out + i), x + i, Params(param, i, shift)));
  for (; i < count; ++i) out[i] = scalarShape(out[i], x[i], ShapeParam(param, i, shift));
}

ZSIMD_INLINE SV::F Level(SV::F c) { return SV::Add(SV::Mul(SV::Set(2.0f), c), SV::Set(-1.0f)); }

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

void ZSIMD_COPY(ShapedLookupBend)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                  int count, bool cubic) {
  WarpThenLookUp(
      table, out, x, param, shift, count, cubic,
      [](SV::F p, SV::F c) {
        const SV::F d = SV::Add(SV::Mul(c, SV::Set(0.98f)), SV::Set(0.01f));
        const SV::F below = SV::Div(SV::Mul(SV::Set(0.5f), p), d);
        const SV::F above =
            SV::Add(SV::Set(0.5f), SV::Div(SV::Mul(SV::Set(0.5f), SV::Sub(p, d)), SV::Sub(SV::Set(1.0f), d)));
        return SV::Select(SV::Ge(d, p), below, above);
      },
      [](float p, float c) { return BendStep(p, c, true); });
}

void ZSIMD_COPY(ShapedLookupPowerCurve)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                        int count, bool cubic) {
  WarpThenLookUp(
      table, out, x, param, shift, count, cubic,
      [](SV::F p, SV::F c) { return Lanewise(p, c, [](float a, float b) { return PowerCurveStep(a, b); }); },
      [](float p, float c) { return PowerCurveTailStep(p, c); });
}

void ZSIMD_COPY(ShapedLookupSqueeze)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                     int count, bool cubic) {
  WarpThenLookUp(
      table, out, x, param, shift, count, cubic,
      [](SV::F p, SV::F c) {
        const SV::F d = SV::Add(SV::Mul(c, SV::Set(0.99f)), SV::Set(0.01f));
        return SV::Select(SV::Ge(d, p), SV::Div(p, d), SV::Set(0.0f));
      },
      [](float p, float c) { return SqueezeStep(p, c); });
}

void ZSIMD_COPY(ShapedLookupSplitInvert)(WaveTableRef table, float* out, const float* x, const float* param,
                                         int shift, int count, bool cubic) {
  assert(out != x);
  LookUpThenShape(
      table, out, x, param, shift, count, cubic,
      [](SV::F y, const float* p, SV::F c) { return SV::Select(SV::Ge(c, SV::Load(p)), y, SV::FlipSign(y)); },
      [](float y, float p, float c) { return SplitInvertStep(y, p, c); });
}

void ZSIMD_COPY(ShapedLookupFlipTop)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                     int count, bool cubic) {
  LookUpThenShape(
      table, out, x, param, shift, count, cubic,
      [](SV::F y, const float*, SV::F c) {
        const SV::F level = Level(c);
        return SV::Select(SV::Ge(y, level), SV::Add(SV::Sub(SV::Set(1.0f), y), level), y);
      },
      [](float y, float, float c) { return FlipTopStep(y, c, true); });
}

void ZSIMD_COPY(ShapedLookupClipBottom)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                        int count, bool cubic) {
  LookUpThenShape(
      table, out, x, param, shift, count, cubic, [](SV::F y, const float*, SV::F c) { return SV::Max(Level(c), y); },
      [](float y, float, float c) { return ClipBottomStep(y, c); });
}

void ZSIMD_COPY(ShapedLookupGate)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                  int count, bool cubic) {
  LookUpThenShape(
      table, out, x, param, shift, count, cubic,
      [](SV::F y, const float*, SV::F c) { return SV::Select(SV::Ge(SV::Abs(y), c), y, SV::Set(0.0f)); },
      [](float y, float, float c) { return GateStep(y, c); });
}

void ZSIMD_COPY(ShapedLookupPower)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                   int count, bool cubic) {
  LookUpThenShape(
      table, out, x, param, shift, count, cubic,
      [](SV::F y, const float*, SV::F c) {
        return Lanewise(y, c, [](float v, float k) { return SignedPowerStep(v, k, false); });
      },
      [](float y, float, float c) { return SignedPowerStep(y, c, true); });
}
