// ZVectorProducts.h
//
// Kernels that multiply signals with each other: scaled element products (written or
// added), the product of a complex spectrum with the conjugate of another, the fourth
// power, and the sum of squares across the channels of a bus. Each is called through a
// kernel pointer resolved on first use; the scalar references below define the results.
//
//   ScaledProduct(detector, x, x, n, gain * gain);            // squared level
//   ConjugateProduct(spectrum + 2, spectrum + 2, spectrum + 2, half - 1);   // |X|^2
//   ChannelSumOfSquaresScaled(meanSquare, channels, channelCount, n, 1.0f / channelCount);
//
// Single precision, every operation rounded (the references and the SSE2 copies). The AVX
// copies fuse the product of `AddScaledProduct` into its sum, the second square of a
// two-channel sum of squares into the first, and in the conjugate product the second
// product of each part into the rounded first (so x conj(x) keeps the rounding error of
// xi xr as its imaginary part, where the reference gives exactly 0); buses of three
// channels or more go through the platform routines at every level. Every output may be the very same array as an input (for the channel
// kernels: any of the channels); arrays that overlap at an offset are not supported. A
// count (or pair count) of 0 or less writes nothing. Real-time safe: no allocation, no
// lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZScaledProductFn = void (*)(float* out, const float* a, const float* b, int count, float k);
using ZConjugateProductFn = void (*)(float* out, const float* x, const float* y, int pairs);
using ZFourthPowerFn = void (*)(float* out, const float* in, int count);
using ZChannelSumOfSquaresFn = void (*)(float* out, const float* const* channels, int channelCount, int count);
using ZChannelSumOfSquaresScaledFn = void (*)(float* out, const float* const* channels, int channelCount, int count,
                                              float k);

extern ZKernelPointer<ZScaledProductFn> g_ScaledProduct;
extern ZKernelPointer<ZScaledProductFn> g_AddScaledProduct;
extern ZKernelPointer<ZConjugateProductFn> g_ConjugateProduct;
extern ZKernelPointer<ZFourthPowerFn> g_FourthPower;
extern ZKernelPointer<ZChannelSumOfSquaresFn> g_ChannelSumOfSquares;
extern ZKernelPointer<ZChannelSumOfSquaresScaledFn> g_ChannelSumOfSquaresScaled;

// out[i] = (a[i] * k) * b[i].
inline void ScaledProduct(float* out, const float* a, const float* b, int count, float k) {
  g_ScaledProduct(out, a, b, count, k);
}
// acc[i] = acc[i] + (a[i] * k) * b[i].
inline void AddScaledProduct(float* acc, const float* a, const float* b, int count, float k) {
  g_AddScaledProduct(acc, a, b, count, k);
}
// Over interleaved (re, im) pairs: out = x * conj(y), so out.re = x.re y.re + x.im y.im and
// out.im = x.im y.re - x.re y.im; with x = y the imaginary part is exactly 0.
inline void ConjugateProduct(float* out, const float* x, const float* y, int pairs) {
  g_ConjugateProduct(out, x, y, pairs);
}
// out[i] = (in[i] * in[i]) * (in[i] * in[i]).
inline void FourthPower(float* out, const float* in, int count) { g_FourthPower(out, in, count); }
// out[i] = the sum over the channels of channels[c][i]^2 (channelCount >= 1).
inline void ChannelSumOfSquares(float* out, const float* const* channels, int channelCount, int count) {
  g_ChannelSumOfSquares(out, channels, channelCount, count);
}
// The same times k, applied last. From three channels on, k = 0 writes zeros even where
// a sample is infinite, and k = 1 multiplies nothing.
inline void ChannelSumOfSquaresScaled(float* out, const float* const* channels, int channelCount, int count,
                                      float k) {
  g_ChannelSumOfSquaresScaled(out, channels, channelCount, count, k);
}

// The written-out references.
void ScaledProductScalar(float* out, const float* a, const float* b, int count, float k);
void AddScaledProductScalar(float* acc, const float* a, const float* b, int count, float k);
void ConjugateProductScalar(float* out, const float* x, const float* y, int pairs);
void FourthPowerScalar(float* out, const float* in, int count);
void ChannelSumOfSquaresScalar(float* out, const float* const* channels, int channelCount, int count);
void ChannelSumOfSquaresScaledScalar(float* out, const float* const* channels, int channelCount, int count, float k);

// The compiled copies (ZVectorProductsSimd.h).
#define ZVECTOR_PRODUCTS_COPIES(S)                                                                                   \
  void ScaledProduct##S(float* out, const float* a, const float* b, int count, float k);                             \
  void AddScaledProduct##S(float* acc, const float* a, const float* b, int count, float k);                          \
  void ConjugateProduct##S(float* out, const float* x, const float* y, int pairs);                                   \
  void FourthPower##S(float* out, const float* in, int count);                                                       \
  void ChannelSumOfSquares##S(float* out, const float* const* channels, int channelCount, int count);                \
  void ChannelSumOfSquaresScaled##S(float* out, const float* const* channels, int channelCount, int count, float k);
ZVECTOR_PRODUCTS_COPIES(Sse2)
ZVECTOR_PRODUCTS_COPIES(Avx2)
ZVECTOR_PRODUCTS_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
