// ZVectorConvolve.h
//
// Direct-form FIR accumulation: the head of a partitioned convolution, added to the output
// that the transform partitions have already written. Called through a kernel pointer
// resolved on first use; the scalar reference below defines the SSE2 copy's results.
//
//   ConvolveAccumulate(history + 256, out, n, head, headTaps);   // reads 255 samples back
//
// out[i] += sum over k < taps of h[k] * x[i - k], for i < count: x must have taps - 1
// valid samples before x[0]. taps is a multiple of 4 (the convolution pads its head with
// zero taps to a multiple of 16); taps or count of 0 or less changes nothing. `out` must not overlap the part of
// `x` that is read. Single precision: the SSE2 copy takes the taps four at a time in a
// fixed grouping; the AVX copies chain groups of 8 or 16 taps (the last one shorter when
// the taps leave a rest) in two fused chains per
// output (ZVectorConvolveSimd.h), so copies differ in the last bits. Real-time safe: no allocation, no
// lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZConvolveAccumulateFn = void (*)(const float* x, float* out, int count, const float* h, int taps);

extern ZKernelPointer<ZConvolveAccumulateFn> g_ConvolveAccumulate;

inline void ConvolveAccumulate(const float* x, float* out, int count, const float* h, int taps) {
  g_ConvolveAccumulate(x, out, count, h, taps);
}

// The written-out reference: outputs in blocks of four, each rewritten once per group of
// four taps as ((h2 x2 + h1 x1) + (out + h0 x0)) + h3 x3, the last count mod 4 outputs tap
// by tap.
void ConvolveAccumulateScalar(const float* x, float* out, int count, const float* h, int taps);

// The compiled copies (ZVectorConvolveSimd.h).
void ConvolveAccumulateSse2(const float* x, float* out, int count, const float* h, int taps);
void ConvolveAccumulateAvx2(const float* x, float* out, int count, const float* h, int taps);
void ConvolveAccumulateAvx512(const float* x, float* out, int count, const float* h, int taps);
