#include "library/kernels/ZVectorRamp.h"

#include "library/kernels/ZRampLanes.h"

SORVELIN_KERNEL_POINTER(ZVectorRampFn, FillRamp, FillRampSse2, FillRampAvx2, FillRampAvx512);

double FillRampScalar(float* out, int count, double start, double step) {
  // Lanes only over whole groups of eight, and only from eight elements on.
  const int whole = count >= 8 ? count & ~7 : 0;
  return WalkRamp<4>(count, whole, start, step, [out](int i, double r) { out[i] = float(r); });
}
