/*
 * Splits interleaved stereo in scalar code; count / 2 drops an odd last sample, so 5 samples give
 * 2 frames.
 */
#include "library/kernels/ZVectorConvert.h"

SORVELIN_KERNEL_POINTER(ZDeinterleaveStereoFn, DeinterleaveStereo, DeinterleaveStereoScalar);

void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count) {
  const int frames = count / 2;
  for (int i = 0; i < frames; ++i) {
    left[i] = in[2 * i];
    right[i] = in[2 * i + 1];
  }
}
