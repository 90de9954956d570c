// ZVectorSafety.h
//
// The block frame's guards on what enters and leaves a plug-in: the peak magnitude of a
// block (one pass tells a broken channel, a silent one and a live one apart) and the
// clamp that keeps a broken output from reaching the host. Each kernel is called through
// its kernel pointer (ZKernelResolver.h); the scalar references below define the results,
// and every copy equals them bit for bit (no rounding is involved).
//
//   const float peak = PeakMagnitude(channel, n);
//   if (!(peak <= 100000.0f)) ...                    // broken: too loud, infinite or NaN
//   if (peak > 1e-8f) ...                            // not silent (NaN counts as loud)
//   ClampToSafety(out, out, n, 100000.0f);           // NaN to 0, the rest into +-limit
//
// `out` may be `in`; arrays that overlap at an offset are not supported. A count of 0 or
// less reads and writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZPeakMagnitudeFn = float (*)(const float* a, int count);
using ZClampToSafetyFn = void (*)(float* out, const float* in, int count, float limit);

extern ZKernelPointer<ZPeakMagnitudeFn> g_PeakMagnitude;
extern ZKernelPointer<ZClampToSafetyFn> g_ClampToSafety;

// The largest |a[i]|, with a NaN element counted as +infinity; 0 for count <= 0.
inline float PeakMagnitude(const float* a, int count) { return g_PeakMagnitude(a, count); }

// out[i] = 0 for NaN, else in[i] clamped into -limit..limit (limit >= 0).
inline void ClampToSafety(float* out, const float* in, int count, float limit) {
  g_ClampToSafety(out, in, count, limit);
}

// The written-out references.
float PeakMagnitudeScalar(const float* a, int count);
void ClampToSafetyScalar(float* out, const float* in, int count, float limit);

// The compiled copies (ZVectorSafetySimd.h).
#define ZVECTOR_SAFETY_COPIES(S)                                                                                   \
  float PeakMagnitude##S(const float* a, int count);                                                               \
  void ClampToSafety##S(float* out, const float* in, int count, float limit);
ZVECTOR_SAFETY_COPIES(Sse2)
ZVECTOR_SAFETY_COPIES(Avx2)
ZVECTOR_SAFETY_COPIES(Avx512)
ZVECTOR_SAFETY_COPIES(Avx512Emulated)  // test builds: the AVX-512 body on 256-bit halves
#undef ZVECTOR_SAFETY_COPIES
