// ZVectorChannelPair.h
//
// Kernels over a channel pair: one signal spread onto both channels (scaled by a constant
// or a per-sample gain, written or added), and the conversion of a pair between
// left/right and mid/side. Each kernel is called through a kernel pointer resolved on
// first use; the scalar references below define the results.
//
//   ScaleToPair(left, right, rendered, n, gain);
//   LeftRightToMidSide(left, right, left, right, n);     // in place, and back with
//   MidSideToLeftRight(left, right, left, right, n);
//
// Single precision; the product is formed once per element for both channels and rounded
// before it is added (no fused multiply-add), at every level and bit for bit. Mid/side is M = (L + R) * 0.5, S = (L - R) * 0.5 and back L = M + S,
// R = M - S, so a round trip returns the input up to the rounding of the two steps. Every
// input of an element is read before either output is written, so an output may be any
// input array of the same call; the two channels of a pair are distinct arrays, and
// arrays that overlap at an offset are not supported. A count of 0 or less writes
// nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZScaleToPairFn = void (*)(float* first, float* second, const float* in, int count, float gain);
using ZProductToPairFn = void (*)(float* first, float* second, const float* in, const float* gains, int count);
using ZConvertPairFn = void (*)(float* out0, float* out1, const float* in0, const float* in1, int count);

extern ZKernelPointer<ZScaleToPairFn> g_ScaleToPair;
extern ZKernelPointer<ZScaleToPairFn> g_AddScaledToPair;
extern ZKernelPointer<ZProductToPairFn> g_ProductToPair;
extern ZKernelPointer<ZProductToPairFn> g_AddProductToPair;
extern ZKernelPointer<ZConvertPairFn> g_LeftRightToMidSide;
extern ZKernelPointer<ZConvertPairFn> g_MidSideToLeftRight;

// first[i] = second[i] = in[i] * gain.
inline void ScaleToPair(float* first, float* second, const float* in, int count, float gain) {
  g_ScaleToPair(first, second, in, count, gain);
}
// first[i] += in[i] * gain; second[i] += in[i] * gain.
inline void AddScaledToPair(float* first, float* second, const float* in, int count, float gain) {
  g_AddScaledToPair(first, second, in, count, gain);
}
// first[i] = second[i] = in[i] * gains[i].
inline void ProductToPair(float* first, float* second, const float* in, const float* gains, int count) {
  g_ProductToPair(first, second, in, gains, count);
}
// first[i] += in[i] * gains[i]; second[i] += in[i] * gains[i].
inline void AddProductToPair(float* first, float* second, const float* in, const float* gains, int count) {
  g_AddProductToPair(first, second, in, gains, count);
}
// mid[i] = (left[i] + right[i]) * 0.5; side[i] = (left[i] - right[i]) * 0.5.
inline void LeftRightToMidSide(float* mid, float* side, const float* left, const float* right, int count) {
  g_LeftRightToMidSide(mid, side, left, right, count);
}
// left[i] = mid[i] + side[i]; right[i] = mid[i] - side[i].
inline void MidSideToLeftRight(float* left, float* right, const float* mid, const float* side, int count) {
  g_MidSideToLeftRight(left, right, mid, side, count);
}

// The written-out references.
void ScaleToPairScalar(float* first, float* second, const float* in, int count, float gain);
void AddScaledToPairScalar(float* first, float* second, const float* in, int count, float gain);
void ProductToPairScalar(float* first, float* second, const float* in, const float* gains, int count);
void AddProductToPairScalar(float* first, float* second, const float* in, const float* gains, int count);
void LeftRightToMidSideScalar(float* mid, float* side, const float* left, const float* right, int count);
void MidSideToLeftRightScalar(float* left, float* right, const float* mid, const float* side, int count);

// The compiled copies (ZVectorChannelPairSimd.h).
#define ZVECTOR_CHANNEL_PAIR_COPIES(S)                                                                               \
  void ScaleToPair##S(float* first, float* second, const float* in, int count, float gain);                          \
  void AddScaledToPair##S(float* first, float* second, const float* in, int count, float gain);                      \
  void ProductToPair##S(float* first, float* second, const float* in, const float* gains, int count);                \
  void AddProductToPair##S(float* first, float* second, const float* in, const float* gains, int count);             \
  void LeftRightToMidSide##S(float* mid, float* side, const float* left, const float* right, int count);             \
  void MidSideToLeftRight##S(float* left, float* right, const float* mid, const float* side, int count);
ZVECTOR_CHANNEL_PAIR_COPIES(Sse2)
ZVECTOR_CHANNEL_PAIR_COPIES(Avx2)
ZVECTOR_CHANNEL_PAIR_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
