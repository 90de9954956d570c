#include "library/kernels/ZShapedLookup.h"

#include "library/kernels/ZWaveTableKernels.h"

void ShapedLookupNotBuilt(WaveTableRef, float*, const float*, const float*, int, int, bool) {}

SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupBend, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupPowerCurve, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSqueeze, ShapedLookupNotBuilt);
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
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupSplitInvert, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupFlipTop, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupClipBottom, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupGate, ShapedLookupNotBuilt);
SORVELIN_KERNEL_POINTER(ZShapedLookupFn, ShapedLookupPower, ShapedLookupNotBuilt);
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
