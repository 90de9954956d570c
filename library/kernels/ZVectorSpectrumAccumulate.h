// ZVectorSpectrumAccumulate.h
//
// The per-bin updates of spectrum accumulators (moving and long-term averages, falling
// peaks, maximum hold). Each is called through its kernel pointer (ZKernelResolver.h):
//
//   ReplaceInRunningSum(sum, oldest, frame, bins);   // the oldest frame out, the new one in
//   AddInPlace(sum, frame, bins);
//   DecayedMaximum(curve, frame, bins, -0.1f);       // the curve falls, then meets the frame
//   MaximumInPlace(curve, frame, bins);
//
// Every copy equals its reference bit for bit (no fused products; a comparison that
// fails, NaN included, takes the second choice as written below). A count of 0 or less
// does nothing. Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZReplaceInRunningSumFn = void (*)(float* sum, float* oldest, const float* frame, int count);
using ZAddInPlaceFn = void (*)(float* acc, const float* frame, int count);
using ZDecayedMaximumFn = void (*)(float* curve, const float* frame, int count, float step);
using ZMaximumInPlaceFn = void (*)(float* curve, const float* frame, int count);

extern ZKernelPointer<ZReplaceInRunningSumFn> g_ReplaceInRunningSum;
extern ZKernelPointer<ZAddInPlaceFn> g_AddInPlace;
extern ZKernelPointer<ZDecayedMaximumFn> g_DecayedMaximum;
extern ZKernelPointer<ZMaximumInPlaceFn> g_MaximumInPlace;

// sum[i] = (sum[i] - oldest[i]) + frame[i], then oldest[i] = frame[i].
inline void ReplaceInRunningSum(float* sum, float* oldest, const float* frame, int count) {
  g_ReplaceInRunningSum(sum, oldest, frame, count);
}
// acc[i] = acc[i] + frame[i].
inline void AddInPlace(float* acc, const float* frame, int count) { g_AddInPlace(acc, frame, count); }
// f = curve[i] + step; curve[i] = f > frame[i] ? f : frame[i].
inline void DecayedMaximum(float* curve, const float* frame, int count, float step) {
  g_DecayedMaximum(curve, frame, count, step);
}
// curve[i] = curve[i] > frame[i] ? curve[i] : frame[i].
inline void MaximumInPlace(float* curve, const float* frame, int count) { g_MaximumInPlace(curve, frame, count); }

// The written-out references.
void ReplaceInRunningSumScalar(float* sum, float* oldest, const float* frame, int count);
void AddInPlaceScalar(float* acc, const float* frame, int count);
void DecayedMaximumScalar(float* curve, const float* frame, int count, float step);
void MaximumInPlaceScalar(float* curve, const float* frame, int count);

#define ZVECTOR_SPECTRUM_ACCUMULATE_COPIES(S)                                                                      \
  void ReplaceInRunningSum##S(float* sum, float* oldest, const float* frame, int count);                          \
  void AddInPlace##S(float* acc, const float* frame, int count);                                                   \
  void DecayedMaximum##S(float* curve, const float* frame, int count, float step);                                \
  void MaximumInPlace##S(float* curve, const float* frame, int count);
ZVECTOR_SPECTRUM_ACCUMULATE_COPIES(Sse2)
ZVECTOR_SPECTRUM_ACCUMULATE_COPIES(Avx2)
ZVECTOR_SPECTRUM_ACCUMULATE_COPIES(Avx512)
ZVECTOR_SPECTRUM_ACCUMULATE_COPIES(Avx512Emulated)  // test builds: the AVX-512 body on 256-bit halves
#undef ZVECTOR_SPECTRUM_ACCUMULATE_COPIES
