/*
 * Binds four in-place, per-bin updates to their compiled copies and spells out the scalar loops
 * that define the results. Bins are independent of one another. Nothing is kept here between
 * calls: sums, old frames and curves all live in the caller's arrays.
 */
#include "library/kernels/ZVectorSpectrumAccumulate.h"

SORVELIN_KERNEL_POINTER(ZReplaceInRunningSumFn, ReplaceInRunningSum, ReplaceInRunningSumSse2, ReplaceInRunningSumAvx2,
                        ReplaceInRunningSumAvx512);
SORVELIN_KERNEL_POINTER(ZAddInPlaceFn, AddInPlace, AddInPlaceSse2, AddInPlaceAvx2, AddInPlaceAvx512);
SORVELIN_KERNEL_POINTER(ZDecayedMaximumFn, DecayedMaximum, DecayedMaximumSse2, DecayedMaximumAvx2,
                        DecayedMaximumAvx512);
SORVELIN_KERNEL_POINTER(ZMaximumInPlaceFn, MaximumInPlace, MaximumInPlaceSse2, MaximumInPlaceAvx2,
                        MaximumInPlaceAvx512);

void ReplaceInRunningSumScalar(float* sum, float* oldest, const float* frame, int count) {
  for (int i = 0; i < count; ++i) {
    // The old value must leave the sum before the next line overwrites it. With sum 10, oldest 4
    // and frame 2, the sum becomes 8 and oldest becomes 2.
    sum[i] = (sum[i] - oldest[i]) + frame[i];
    oldest[i] = frame[i];
  }
}

void AddInPlaceScalar(float* acc, const float* frame, int count) {
  for (int i = 0; i < count; ++i) acc[i] = acc[i] + frame[i];
}

void DecayedMaximumScalar(float* curve, const float* frame, int count, float step) {
  for (int i = 0; i < count; ++i) {
    const float fallen = curve[i] + step;
    // A NaN in the curve is replaced by the frame's value, while a NaN in the frame is stored.
    curve[i] = fallen > frame[i] ? fallen : frame[i];
  }
}

void MaximumInPlaceScalar(float* curve, const float* frame, int count) {
  for (int i = 0; i < count; ++i) curve[i] = curve[i] > frame[i] ? curve[i] : frame[i];
}
