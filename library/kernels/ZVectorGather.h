// ZVectorGather.h
//
// Kernels that move samples between layouts: interleaved stereo into two channels, and
// every stride-th sample of a block written to (or added to) a packed array, the
// downsampling half of oversampling. Each is called through a kernel pointer resolved on
// first use; the scalar references below define the results.
//
//   DeinterleaveStereo(left, right, interleaved, 2 * frames);
//   GatherStrided(block, block + offset, n, factor);   // compacts in place (factor >= 2)
//
// Any stride is allowed: 0 repeats in[0], a negative one reads backwards from in[0].
// Nothing past in[(count - 1) * stride] is read. With stride >= 2, `out` may lie at or
// before `in` in the same buffer (every output is written after the inputs it needs);
// otherwise `out` and `in` must not overlap (stride 1 moves, so there it may). A count
// of 0 or less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZDeinterleaveStereoFn = void (*)(float* left, float* right, const float* in, int count);
using ZGatherStridedFn = void (*)(float* out, const float* in, int count, int stride);

extern ZKernelPointer<ZDeinterleaveStereoFn> g_DeinterleaveStereo;
extern ZKernelPointer<ZGatherStridedFn> g_GatherStrided;
extern ZKernelPointer<ZGatherStridedFn> g_GatherStridedAdd;

// left[i] = in[2i], right[i] = in[2i + 1] for i < count / 2; count counts both channels'
// samples, so an odd count leaves the last one unread.
inline void DeinterleaveStereo(float* left, float* right, const float* in, int count) {
  g_DeinterleaveStereo(left, right, in, count);
}
// out[i] = in[i * stride].
inline void GatherStrided(float* out, const float* in, int count, int stride) {
  g_GatherStrided(out, in, count, stride);
}
// out[i] = out[i] + in[i * stride].
inline void GatherStridedAdd(float* out, const float* in, int count, int stride) {
  g_GatherStridedAdd(out, in, count, stride);
}

// The written-out references.
void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count);
void GatherStridedScalar(float* out, const float* in, int count, int stride);
void GatherStridedAddScalar(float* out, const float* in, int count, int stride);

// The compiled copies (ZVectorGatherSimd.h).
#define ZVECTOR_GATHER_COPIES(S)                                                                                     \
  void DeinterleaveStereo##S(float* left, float* right, const float* in, int count);                                 \
  void GatherStrided##S(float* out, const float* in, int count, int stride);                                         \
  void GatherStridedAdd##S(float* out, const float* in, int count, int stride);
ZVECTOR_GATHER_COPIES(Sse2)
ZVECTOR_GATHER_COPIES(Avx2)
ZVECTOR_GATHER_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
