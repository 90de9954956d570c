// ZVectorSpectrumLevels.h
//
// The level kernels of a spectrum analyser: magnitudes of a packed spectrum, and the
// floored natural logarithm. Each is called through its kernel pointer
// (ZKernelResolver.h):
//
//   PackedMagnitudes(fft, spectrum, bins, normalisation);  // |re + i im| x scale per pair
//   LogFloored(spectrum, bins, 1e-10f);                    // ln(max(x, floor)) in place
//
// PackedMagnitudes reads `pairs` pairs (re, im) and writes sqrt(re re + im im) x scale,
// rounded as written (no fused products). LogFloored takes a NaN as the floor, splits
// the value into mantissa and exponent and evaluates a polynomial in float: within a
// few units in the last place of the exact logarithm for positive normal values
// (infinity gives about 88.7, the logarithm of the largest float); `floor` must be a
// positive normal number. The SSE2 copies equal their references bit for bit, and so do
// the AVX copies of PackedMagnitudes; the AVX copies of LogFloored fuse the polynomial's
// products (within a unit or two of the reference). `x` and `out`
// may not overlap `packed`. A count of 0 or less writes nothing. Real-time safe.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZPackedMagnitudesFn = void (*)(const float* packed, float* out, int pairs, float scale);
using ZLogFlooredFn = void (*)(float* x, int count, float floor);

extern ZKernelPointer<ZPackedMagnitudesFn> g_PackedMagnitudes;
extern ZKernelPointer<ZLogFlooredFn> g_LogFloored;

inline void PackedMagnitudes(const float* packed, float* out, int pairs, float scale) {
  g_PackedMagnitudes(packed, out, pairs, scale);
}
inline void LogFloored(float* x, int count, float floor) { g_LogFloored(x, count, floor); }

// The written-out references.
void PackedMagnitudesScalar(const float* packed, float* out, int pairs, float scale);
void LogFlooredScalar(float* x, int count, float floor);

#define ZVECTOR_SPECTRUM_LEVEL_COPIES(S)                                                                           \
  void PackedMagnitudes##S(const float* packed, float* out, int pairs, float scale);                              \
  void LogFloored##S(float* x, int count, float floor);
ZVECTOR_SPECTRUM_LEVEL_COPIES(Sse2)
ZVECTOR_SPECTRUM_LEVEL_COPIES(Avx2)
ZVECTOR_SPECTRUM_LEVEL_COPIES(Avx512)
ZVECTOR_SPECTRUM_LEVEL_COPIES(Avx512Emulated)  // test builds: the AVX-512 body on 256-bit halves
#undef ZVECTOR_SPECTRUM_LEVEL_COPIES
