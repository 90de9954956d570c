// ZVectorSpectrum.h
//
// Kernels over spectra and impulse responses: exchanging two arrays (the half swap that
// centres a zero-phase response), a centred moving average across frequency, and a
// geometric tilt. Each is called through a kernel pointer resolved on first use; the
// scalar references below define the results.
//
//   SwapArrays(response, response + half, half);
//   CentredMovingAverage(scratch, magnitudes, bins, window, true);   // window >= 1
//   ScaleGeometric(display, display, 1024, std::exp(slope * k));      // in place
//
// The moving average's window of w elements around j covers j - w/2 .. j + (w + 1)/2 - 1;
// positions outside the array count as zero and the divisor is always w, so averages near
// the ends fall towards zero. It runs two sums in double precision at a constant cost per
// element whatever the window; `dst` must differ from `src`. ScaleGeometric carries its
// factor ratio^i in double precision, one multiplication per element at every level (so
// every copy equals the reference), and may run in place. SwapArrays needs two arrays
// that do not overlap. A count of 0 or less writes nothing. Real-time safe: no
// allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZSwapArraysFn = void (*)(float* a, float* b, int count);
using ZCentredMovingAverageFn = void (*)(float* dst, const float* src, int count, int window, bool clampNegative);
using ZScaleGeometricFn = void (*)(float* dst, const float* src, int count, double ratio);

extern ZKernelPointer<ZSwapArraysFn> g_SwapArrays;
extern ZKernelPointer<ZCentredMovingAverageFn> g_CentredMovingAverage;
extern ZKernelPointer<ZScaleGeometricFn> g_ScaleGeometric;

// Exchanges a[i] and b[i].
inline void SwapArrays(float* a, float* b, int count) { g_SwapArrays(a, b, count); }
// dst[j] = (1/window) * the sum of src over the window around j; negative results become
// 0 when clampNegative is set.
inline void CentredMovingAverage(float* dst, const float* src, int count, int window, bool clampNegative) {
  g_CentredMovingAverage(dst, src, count, window, clampNegative);
}
// dst[i] = src[i] * ratio^i.
inline void ScaleGeometric(float* dst, const float* src, int count, double ratio) {
  g_ScaleGeometric(dst, src, count, ratio);
}

// The written-out references.
void SwapArraysScalar(float* a, float* b, int count);
void CentredMovingAverageScalar(float* dst, const float* src, int count, int window, bool clampNegative);
void ScaleGeometricScalar(float* dst, const float* src, int count, double ratio);

// The compiled copies (ZVectorSpectrumSimd.h).
#define ZVECTOR_SPECTRUM_COPIES(S)                                                                                   \
  void SwapArrays##S(float* a, float* b, int count);                                                                 \
  void CentredMovingAverage##S(float* dst, const float* src, int count, int window, bool clampNegative);              \
  void ScaleGeometric##S(float* dst, const float* src, int count, double ratio);
ZVECTOR_SPECTRUM_COPIES(Sse2)
ZVECTOR_SPECTRUM_COPIES(Avx2)
ZVECTOR_SPECTRUM_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
