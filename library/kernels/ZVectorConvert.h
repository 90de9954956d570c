// ZVectorConvert.h
//
// Element-wise conversion kernels: splitting interleaved stereo into two channels, and
// (from ZVectorMaps.h, included here) bounding a block of samples to a range. Each is
// called through its kernel pointer (ZKernelResolver.h). Real-time safe: no allocation,
// no locks, any thread.
//
//   Clamp(samples, samples, n, -100.0f, 100.0f);          // in place
//   DeinterleaveStereo(left, right, interleaved, 2 * frames);
#pragma once

#include "library/kernels/ZVectorMaps.h"

using ZDeinterleaveStereoFn = void (*)(float* left, float* right, const float* in, int count);

extern ZKernelPointer<ZDeinterleaveStereoFn> g_DeinterleaveStereo;

// left[i] = in[2i], right[i] = in[2i + 1] for i < count / 2; count counts both channels'
// samples, so an odd count leaves the last one unread.
inline void DeinterleaveStereo(float* left, float* right, const float* in, int count) {
  g_DeinterleaveStereo(left, right, in, count);
}

// Portable reference variants.
void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count);
