// ZVectorGainRamp.h
//
// Gain kernels over blocks of floats: a gain that moves linearly across the block,
// written or mixed into the destination, a constant gain mixed into the destination, and
// the ramp that stops at an upper limit (the phase of a sweep that plays once). The plain
// ramp is `FillRamp` in ZVectorRamp.h. Each kernel is called through a kernel pointer
// (ZKernelResolver.h); the scalar references below define the results. The SSE2 copies
// equal them bit for bit; the AVX copies step the ramp as their levels do
// (ZRampStages.h: AVX2 in steps of 16, AVX-512 in a wide stage of 32 and, for
// `AddScaledByRamp`, an 8-lane stage) and fuse the product into the sum of
// `AddScaledByRamp` and `AddScaled`.
//
//   MultiplyByRamp(block, block, n, gainFrom, (gainTo - gainFrom) / n);   // in place
//   AddScaled(mix, source, n, 0.5f);
//   double phase = FillRampClamped(phases, n, phase, increment, 1.0);
//
// The reference carries ramp values in double precision exactly as `FillRamp` does (four
// lanes over whole groups of eight, then one element at a time) and rounds them to float
// for each multiplication; its product is rounded before any addition. No gain or step is
// special-cased. `out` may be `in`; arrays that overlap at an offset are not supported. A
// count of 0 or less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZFillRampClampedFn = double (*)(float* out, int count, double start, double step, double limit);
using ZMultiplyByRampFn = double (*)(float* out, const float* in, int count, double start, double step);
using ZAddScaledByRampFn = void (*)(float* out, const float* in, int count, double start, double step);
using ZAddScaledFn = void (*)(float* out, const float* in, int count, float gain);

extern ZKernelPointer<ZFillRampClampedFn> g_FillRampClamped;
extern ZKernelPointer<ZMultiplyByRampFn> g_MultiplyByRamp;
extern ZKernelPointer<ZAddScaledByRampFn> g_AddScaledByRamp;
extern ZKernelPointer<ZAddScaledFn> g_AddScaled;

// out[i] = float(x(i)) with x(0) = start and x(i + 1) = min(x(i) + step, limit), where a
// sum that is not below the limit (or NaN) gives the limit; the first element is written
// unclamped. Returns x(count), or start for count <= 0.
inline double FillRampClamped(float* out, int count, double start, double step, double limit) {
  return g_FillRampClamped(out, count, start, step, limit);
}

// out[i] = float(r(i)) * in[i] with r the ramp of `FillRamp`; returns the ramp value that
// would follow the last element (start for count <= 0).
inline double MultiplyByRamp(float* out, const float* in, int count, double start, double step) {
  return g_MultiplyByRamp(out, in, count, start, step);
}

// out[i] = out[i] + float(r(i)) * in[i].
inline void AddScaledByRamp(float* out, const float* in, int count, double start, double step) {
  g_AddScaledByRamp(out, in, count, start, step);
}

// out[i] = out[i] + in[i] * gain.
inline void AddScaled(float* out, const float* in, int count, float gain) {
  g_AddScaled(out, in, count, gain);
}

// The written-out references.
double FillRampClampedScalar(float* out, int count, double start, double step, double limit);
double MultiplyByRampScalar(float* out, const float* in, int count, double start, double step);
void AddScaledByRampScalar(float* out, const float* in, int count, double start, double step);
void AddScaledScalar(float* out, const float* in, int count, float gain);

// The compiled copies (ZVectorGainRampSimd.h).
#define ZVECTOR_GAIN_RAMP_COPIES(S)                                                                                \
  double FillRampClamped##S(float* out, int count, double start, double step, double limit);                       \
  double MultiplyByRamp##S(float* out, const float* in, int count, double start, double step);                     \
  void AddScaledByRamp##S(float* out, const float* in, int count, double start, double step);                      \
  void AddScaled##S(float* out, const float* in, int count, float gain);
ZVECTOR_GAIN_RAMP_COPIES(Sse2)
ZVECTOR_GAIN_RAMP_COPIES(Avx2)
ZVECTOR_GAIN_RAMP_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
