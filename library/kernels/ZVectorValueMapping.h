// ZVectorValueMapping.h
//
// Small kernels over blocks of doubles that parameters and modulation use to turn a
// block's value into a per-sample curve: a ramp, wrapping into 0..1, a clamp, the two
// affine maps, unit length and a quarter turn of 2-D vectors, and the third and fourth
// power. Each is called through its kernel pointer (ZKernelResolver.h); the scalar
// references below define the results.
//
//   double next = FillRampDouble(block, n, from, (to - from) / n);
//   FourthPowerDouble(block, block, n);                         // the value curve
//   ScaleOffsetDouble(block, block, n, max - min, min);         // onto the value range
//   ClampDouble(block, block, n, 0.0, 1.0);
//
// Rounding: the SSE2 copies equal the references bit for bit. The AVX copies fuse the
// product and sum of `ScaleOffsetDouble` and the sum of squares of `NormalizePairsDouble`
// (y·y fused onto the rounded x·x); everything else is exact in every copy but
// `FillRampDouble`. Its SSE2 copy forms every element as i * step + start (a product,
// then a sum); the AVX copies run groups of 16 (AVX2) or 32 (AVX-512) values, four
// vectors, the first vector fused(step j + start) and each later one the one before plus
// W step (W = 4 or 8 lanes), then single values restarted at fused(step i + start) adding
// step; they return fused(step count + start) after whole groups alone, otherwise the last
// value plus step.
//
// `dst` may be `src`; arrays that overlap at an offset are not supported. A count of 0 or
// less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

using ZFillRampDoubleFn = double (*)(double* dst, int32_t count, double start, double step);
using ZMapDoubleFn = void (*)(double* dst, const double* src, int32_t count);
using ZMapDoubleTwoFn = void (*)(double* dst, const double* src, int32_t count, double a, double b);

extern ZKernelPointer<ZFillRampDoubleFn> g_FillRampDouble;
extern ZKernelPointer<ZMapDoubleFn> g_WrapUnitDouble;
extern ZKernelPointer<ZMapDoubleTwoFn> g_ClampDouble;
extern ZKernelPointer<ZMapDoubleTwoFn> g_OffsetScaleDouble;
extern ZKernelPointer<ZMapDoubleTwoFn> g_ScaleOffsetDouble;
extern ZKernelPointer<ZMapDoubleFn> g_NormalizePairsDouble;
extern ZKernelPointer<ZMapDoubleFn> g_RotatePairsDouble;
extern ZKernelPointer<ZMapDoubleFn> g_CubeDouble;
extern ZKernelPointer<ZMapDoubleFn> g_FourthPowerDouble;

// dst[i] = i * step + start; returns count * step + start, the value after the last one
// (start when count <= 0).
inline double FillRampDouble(double* dst, int32_t count, double start, double step) {
  return g_FillRampDouble(dst, count, start, step);
}

// dst[i] = src[i] - floor(src[i]): -0.25 gives 0.75, a tiny negative value exactly 1.0,
// whole numbers 0, infinities NaN.
inline void WrapUnitDouble(double* dst, const double* src, int32_t count) { g_WrapUnitDouble(dst, src, count); }

// dst[i] = max(min(src[i], hi), lo), the upper bound first: lo > hi gives lo everywhere,
// NaN gives hi (then held at lo or above).
inline void ClampDouble(double* dst, const double* src, int32_t count, double lo, double hi) {
  g_ClampDouble(dst, src, count, lo, hi);
}

// dst[i] = (src[i] + a) * b.
inline void OffsetScaleDouble(double* dst, const double* src, int32_t count, double a, double b) {
  g_OffsetScaleDouble(dst, src, count, a, b);
}

// dst[i] = src[i] * a + b.
inline void ScaleOffsetDouble(double* dst, const double* src, int32_t count, double a, double b) {
  g_ScaleOffsetDouble(dst, src, count, a, b);
}

// count pairs (x, y) scaled by 1 / sqrt(max(x·x + y·y, 1e-10)): unit vectors, except that
// (0, 0) stays and vectors shorter than 1e-5 grow by 1e5. A NaN squared length counts as
// 1e-10.
inline void NormalizePairsDouble(double* dst, const double* src, int32_t count) {
  g_NormalizePairsDouble(dst, src, count);
}

// count pairs (x, y) turned a quarter: (-y, x). (1, 0) gives (-0, 1).
inline void RotatePairsDouble(double* dst, const double* src, int32_t count) {
  g_RotatePairsDouble(dst, src, count);
}

// dst[i] = (src[i] * src[i]) * src[i].
inline void CubeDouble(double* dst, const double* src, int32_t count) { g_CubeDouble(dst, src, count); }

// dst[i] = (src[i] * src[i]) * (src[i] * src[i]).
inline void FourthPowerDouble(double* dst, const double* src, int32_t count) {
  g_FourthPowerDouble(dst, src, count);
}

// The written-out references and the compiled copies (ZVectorValueMappingSimd.h).
#define ZVECTOR_VALUE_MAPPING_KERNELS(S)                                                                           \
  double FillRampDouble##S(double* dst, int32_t count, double start, double step);                                 \
  void WrapUnitDouble##S(double* dst, const double* src, int32_t count);                                           \
  void ClampDouble##S(double* dst, const double* src, int32_t count, double lo, double hi);                         \
  void OffsetScaleDouble##S(double* dst, const double* src, int32_t count, double a, double b);                    \
  void ScaleOffsetDouble##S(double* dst, const double* src, int32_t count, double a, double b);                    \
  void NormalizePairsDouble##S(double* dst, const double* src, int32_t count);                                     \
  void RotatePairsDouble##S(double* dst, const double* src, int32_t count);                                        \
  void CubeDouble##S(double* dst, const double* src, int32_t count);                                               \
  void FourthPowerDouble##S(double* dst, const double* src, int32_t count);
ZVECTOR_VALUE_MAPPING_KERNELS(Scalar)
ZVECTOR_VALUE_MAPPING_KERNELS(Sse2)
ZVECTOR_VALUE_MAPPING_KERNELS(Avx2)
ZVECTOR_VALUE_MAPPING_KERNELS(Avx512)

