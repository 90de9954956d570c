/*
 * Binds MinimumInPlace's kernel pointer to its copies and defines the scalar loop they must match.
 */
#include "library/kernels/ZVectorMinimum.h"

SORVELIN_KERNEL_POINTER(ZMinimumInPlaceFn, MinimumInPlace, MinimumInPlaceSse2, MinimumInPlaceAvx2,
                        MinimumInPlaceAvx512);

void MinimumInPlaceScalar(float* acc, const float* src, int count) {
  for (int i = 0; i < count; ++i) acc[i] = src[i] < acc[i] ? src[i] : acc[i];
}
