/*
 * Ties each of the three kernel pointers to its SSE2, AVX2 and AVX-512 copies and defines the
 * plain scalar loops that fix what those copies must produce.
 */
#include "library/kernels/ZVectorSpectrum.h"

#include "library/kernels/ZVectorMovingAverage.h"

SORVELIN_KERNEL_POINTER(ZSwapArraysFn, SwapArrays, SwapArraysSse2, SwapArraysAvx2, SwapArraysAvx512);
SORVELIN_KERNEL_POINTER(ZCentredMovingAverageFn, CentredMovingAverage, CentredMovingAverageSse2,
                        CentredMovingAverageAvx2, CentredMovingAverageAvx512);
SORVELIN_KERNEL_POINTER(ZScaleGeometricFn, ScaleGeometric, ScaleGeometricSse2, ScaleGeometricAvx2,
                        ScaleGeometricAvx512);

void SwapArraysScalar(float* a, float* b, int count) {
  for (int i = 0; i < count; ++i) {
    const float t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

void CentredMovingAverageScalar(float* dst, const float* src, int count, int window, bool clampNegative) {
  // The compiled copies call this same routine, so a change to its arithmetic moves the reference
  // along with them.
  zkernels_detail::MovingAverageSums(dst, src, count, window, clampNegative);
}

void ScaleGeometricScalar(float* dst, const float* src, int count, double ratio) {
  double g = 1.0;
  for (int i = 0; i < count; ++i) {
    dst[i] = float(double(src[i]) * g);
    // The factor advances after the write, so element 0 is scaled by exactly 1; a ratio of 2 gives
    // 1, 2, 4, 8.
    g *= ratio;
  }
}
