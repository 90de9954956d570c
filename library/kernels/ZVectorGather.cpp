/*
 * Defines the kernel pointers for the stereo split and the strided reads, with the plain loops
 * that set their results. The gather loops go upwards one element at a time, which lets a block be
 * compacted in place.
 */
#include "library/kernels/ZVectorGather.h"

#include <cstddef>

SORVELIN_KERNEL_POINTER(ZDeinterleaveStereoFn, DeinterleaveStereo, DeinterleaveStereoSse2, DeinterleaveStereoAvx2,
                        DeinterleaveStereoAvx512);
SORVELIN_KERNEL_POINTER(ZGatherStridedFn, GatherStrided, GatherStridedSse2, GatherStridedAvx2, GatherStridedAvx512);
SORVELIN_KERNEL_POINTER(ZGatherStridedFn, GatherStridedAdd, GatherStridedAddSse2, GatherStridedAddAvx2,
                        GatherStridedAddAvx512);

void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count) {
  const int frames = count / 2;
  for (int i = 0; i < frames; ++i) {
    left[i] = in[2 * i];
    right[i] = in[2 * i + 1];
  }
}

void GatherStridedScalar(float* out, const float* in, int count, int stride) {
  // The index is widened before multiplying: 70000 * 40000 would overflow a 32-bit int.
  for (int i = 0; i < count; ++i) out[i] = in[ptrdiff_t(i) * stride];
}

void GatherStridedAddScalar(float* out, const float* in, int count, int stride) {
  for (int i = 0; i < count; ++i) out[i] = out[i] + in[ptrdiff_t(i) * stride];
}
