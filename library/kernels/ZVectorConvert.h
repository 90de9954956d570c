// ZVectorConvert.h
//
// Element-wise conversion kernels: bounding a block of samples to a range, and splitting
// interleaved stereo into two channels. Each is called through a kernel pointer that
// resolves the processor variant on its first call (ZByteScrambler.h shows the pattern).
// Real-time safe: no allocation, no locks, any thread.
//
//   Clamp(samples, samples, n, -100.0f, 100.0f);          // in place
//   DeinterleaveStereo(left, right, interleaved, 2 * frames);
#pragma once

#include <atomic>

using ZClampFn = void (*)(float* out, const float* in, int count, float lo, float hi);
using ZDeinterleaveStereoFn = void (*)(float* left, float* right, const float* in, int count);

extern std::atomic<ZClampFn> g_Clamp;
extern std::atomic<ZDeinterleaveStereoFn> g_DeinterleaveStereo;

// out[i] = max(min(in[i], hi), lo) where a failed comparison picks the bound: NaN becomes
// hi (for lo <= hi), and lo > hi gives lo everywhere. out may be in; count <= 0 does nothing.
inline void Clamp(float* out, const float* in, int count, float lo, float hi) {
  g_Clamp.load(std::memory_order_relaxed)(out, in, count, lo, hi);
}

// left[i] = in[2i], right[i] = in[2i + 1] for i < count / 2; count counts both channels'
// samples, so an odd count leaves the last one unread.
inline void DeinterleaveStereo(float* left, float* right, const float* in, int count) {
  g_DeinterleaveStereo.load(std::memory_order_relaxed)(left, right, in, count);
}

// Portable reference variants.
void ClampScalar(float* out, const float* in, int count, float lo, float hi);
void DeinterleaveStereoScalar(float* left, float* right, const float* in, int count);
