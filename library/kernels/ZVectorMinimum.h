// ZVectorMinimum.h
//
// The element-wise minimum of a running buffer and a source, in place (gain curves
// merged band by band). Called through its kernel pointer (ZKernelResolver.h):
//
//   MinimumInPlace(merged, curve, frames);   // merged[i] = min(curve[i], merged[i])
//
// The source wins only when it is smaller: ties and a NaN on either side keep the
// running value. Every copy equals the reference bit for bit. A count of 0 or less does
// nothing. Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZMinimumInPlaceFn = void (*)(float* acc, const float* src, int count);

extern ZKernelPointer<ZMinimumInPlaceFn> g_MinimumInPlace;

// acc[i] = src[i] < acc[i] ? src[i] : acc[i].
inline void MinimumInPlace(float* acc, const float* src, int count) { g_MinimumInPlace(acc, src, count); }

void MinimumInPlaceScalar(float* acc, const float* src, int count);
void MinimumInPlaceSse2(float* acc, const float* src, int count);
void MinimumInPlaceAvx2(float* acc, const float* src, int count);
void MinimumInPlaceAvx512(float* acc, const float* src, int count);
void MinimumInPlaceAvx512Emulated(float* acc, const float* src, int count); // test builds: the AVX-512 body on halves
