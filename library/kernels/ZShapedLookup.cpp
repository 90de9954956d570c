#include "library/kernels/ZShapedLookup.h"

#include <cassert>

#include "library/kernels/ZShapedRead.h"
#include "library/kernels/ZWaveTableKernels.h"

using namespace zkernels_detail;

void ShapedLookupNotBuilt(WaveTableRef, float*, const float*, const float*, int, int, bool) {}

SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupBend, ShapedLookupBendSse2, ShapedLookupBendAvx2,
                        ShapedLookupBendAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupPowerCurve, ShapedLookupPowerCurveSse2,
                        ShapedLookupPowerCurveAvx2, ShapedLookupPowerCurveAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSqueeze, ShapedLookupSqueezeSse2, ShapedLookupSqueezeAvx2,
                        ShapedLookupSqueezeAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSync, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSyncFaded, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSyncWindowed, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupRing, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSyncQuadratic, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSyncQuadraticFaded, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSyncQuadraticWindowed, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSCurve, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupPhaseOffset, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupTwoCycleSplit, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupFoldedBend, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupFoldedPowerCurve, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSplitReverse, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupReverseMix, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSplitInvert, ShapedLookupSplitInvertSse2, ShapedLookupSplitInvertAvx2,
                        ShapedLookupSplitInvertAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupFlipTop, ShapedLookupFlipTopSse2, ShapedLookupFlipTopAvx2,
                        ShapedLookupFlipTopAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupClipBottom, ShapedLookupClipBottomSse2, ShapedLookupClipBottomAvx2,
                        ShapedLookupClipBottomAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupGate, ShapedLookupGateSse2, ShapedLookupGateAvx2,
                        ShapedLookupGateAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupPower, ShapedLookupPowerSse2, ShapedLookupPowerAvx2,
                        ShapedLookupPowerAvx512);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSteps, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupShiftedProduct, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupReverseProduct, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSelfMix, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSelfMixTwice, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSelfModulate, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSelfModulateTwice, ShapedLookupNotBuilt);

ZKernelPointer<ZShapedLookupFn>* ShapedLookupPointer(int type) {
  static ZKernelPointer<ZShapedLookupFn>* const kTypes[kShapedLookupTypes] = {
      nullptr,
      &g_ShapedLookupBend,
      &g_ShapedLookupPowerCurve,
      &g_ShapedLookupSqueeze,
      &g_ShapedLookupSync,
      &g_ShapedLookupSyncFaded,
      &g_ShapedLookupSyncWindowed,
      &g_ShapedLookupRing,
      &g_ShapedLookupSyncQuadratic,
      &g_ShapedLookupSyncQuadraticFaded,
      &g_ShapedLookupSyncQuadraticWindowed,
      &g_ShapedLookupSCurve,
      &g_ShapedLookupPhaseOffset,
      &g_ShapedLookupTwoCycleSplit,
      &g_ShapedLookupFoldedBend,
      &g_ShapedLookupFoldedPowerCurve,
      &g_ShapedLookupSplitReverse,
      &g_ShapedLookupReverseMix,
      &g_ShapedLookupSplitInvert,
      &g_ShapedLookupFlipTop,
      &g_ShapedLookupClipBottom,
      &g_ShapedLookupGate,
      &g_ShapedLookupPower,
      &g_ShapedLookupSteps,
      &g_ShapedLookupShiftedProduct,
      &g_ShapedLookupReverseProduct,
      &g_ShapedLookupSelfMix,
      &g_ShapedLookupSelfMixTwice,
      &g_ShapedLookupSelfModulate,
      &g_ShapedLookupSelfModulateTwice,
  };
  return type >= 1 && type < kShapedLookupTypes ? kTypes[type] : nullptr;
}

void LookupShaped(WaveTableRef table, int type, float* out, const float* x, const float* param, int shift, int count,
                  bool cubic) {
  if (type == 0) {
    if (cubic) {
      WaveTableLookupCubic(table, out, x, count);
    } else {
      WaveTableLookupLinear(table, out, x, count);
    }
    return;
  }
  if (ZKernelPointer<ZShapedLookupFn>* kernel = ShapedLookupPointer(type)) (*kernel)(table, out, x, param, shift, count, cubic);
}

namespace {

// Warps every position (four per step, then the tail), then looks the warped positions up
// in place with the reference lookup.
template <class Warp>
void WarpThenLookUp(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                    bool cubic, Warp warp) {
  const int whole = count > 0 ? count - count % 4 : 0;
  for (int i = 0; i < count; ++i) out[i] = warp(x[i], ShapeParam(param, i, shift), i >= whole);
  if (cubic) {
    WaveTableLookupCubicScalar(table, out, out, count);
  } else {
    WaveTableLookupLinearScalar(table, out, out, count);
  }
}

} // namespace

void ShapedLookupBendScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                            bool cubic) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic,
                 [](float p, float c, bool tail) { return BendStep(p, c, tail); });
}

void ShapedLookupPowerCurveScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                  int count, bool cubic) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool tail) {
    return tail ? PowerCurveTailStep(p, c) : PowerCurveStep(p, c);
  });
}

void ShapedLookupSqueezeScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                               int count, bool cubic) {
  WarpThenLookUp(table, out, x, param, shift, count, cubic, [](float p, float c, bool) { return SqueezeStep(p, c); });
}

namespace {

// Looks the positions up into `out`, then reshapes every value in place (four per step
// where the reference splits the work, then the tail).
template <class Shape>
void LookUpThenShape(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                     bool cubic, Shape shape) {
  if (cubic) {
    WaveTableLookupCubicScalar(table, out, x, count);
  } else {
    WaveTableLookupLinearScalar(table, out, x, count);
  }
  const int whole = count > 0 ? count - count % 4 : 0;
  for (int i = 0; i < count; ++i) out[i] = shape(out[i], x, ShapeParam(param, i, shift), i, i >= whole);
}

} // namespace

void ShapedLookupSplitInvertScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                   int count, bool cubic) {
  assert(out != x);
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, const float* p, float c, int i, bool) { return SplitInvertStep(y, p[i], c); });
}

void ShapedLookupFlipTopScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                               int count, bool cubic) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, const float*, float c, int, bool tail) { return FlipTopStep(y, c, tail); });
}

void ShapedLookupClipBottomScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                  int count, bool cubic) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, const float*, float c, int, bool) { return ClipBottomStep(y, c); });
}

void ShapedLookupGateScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                            bool cubic) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, const float*, float c, int, bool) { return GateStep(y, c); });
}

void ShapedLookupPowerScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                             int count, bool cubic) {
  LookUpThenShape(table, out, x, param, shift, count, cubic,
                  [](float y, const float*, float c, int, bool tail) { return SignedPowerStep(y, c, tail); });
}
