// ZVectorMaps.h
//
// Element-wise maps over blocks of floats and the silence test: linear maps into and out
// of a range (with or without a clamp), the clamp itself, complements, polarity
// inversion, wrapping into 0..1, and the test whether any sample of a block reaches a
// level. Each kernel is called through its kernel pointer (ZKernelResolver.h); the
// scalar references below define the results (single precision, each step rounded in
// the order given). Every copy equals them bit for bit, except that the AVX copies fuse
// the product and sum of `ScaleAndOffset`. The AVX2 copies step 32 elements (four 8-lane
// vectors) and then single elements, the AVX-512 copies 64 (four 16-lane vectors), then
// 8-lane steps, then single elements; the results do not depend on the stepping.
//
//   if (AnyAbsAtLeast(channel, n, 1e-8f)) ...            // the block is not silent
//   Clamp(samples, samples, n, -100000.0f, 100000.0f);   // in place
//   OffsetScaleAndClamp(out, db, n, 80.0f, 1.0f / 80.0f, 0.0f, 1.0f);
//   FractionalPart(values, values, n);                   // wrap into 0..1, in place
//
// Minimum and maximum: min(t, b) is t when t < b, else b; max(t, b) is t when t > b,
// else b. So the bound wins whenever the comparison fails: NaN clamps to hi (for
// lo <= hi), lo > hi gives lo everywhere.
//
// `out` may be `in`; arrays that overlap at an offset are not supported. A count of 0 or
// less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZAnyAbsAtLeastFn = bool (*)(const float* a, int count, float threshold);
using ZNegateInPlaceFn = void (*)(float* a, int count);
using ZFractionalPartFn = void (*)(float* out, const float* in, int count);
using ZSubtractFromConstantFn = void (*)(float* out, const float* in, int count, float c);
using ZClampFn = void (*)(float* out, const float* in, int count, float lo, float hi);
using ZOffsetAndScaleFn = void (*)(float* out, const float* in, int count, float offset, float scale);
using ZOffsetScaleAndClampFn = void (*)(float* out, const float* in, int count, float offset, float scale, float lo,
                                        float hi);
using ZScaleAndOffsetFn = void (*)(float* out, const float* in, int count, float scale, float offset);

extern ZKernelPointer<ZAnyAbsAtLeastFn> g_AnyAbsAtLeast;
extern ZKernelPointer<ZNegateInPlaceFn> g_NegateInPlace;
extern ZKernelPointer<ZFractionalPartFn> g_FractionalPart;
extern ZKernelPointer<ZSubtractFromConstantFn> g_SubtractFromConstant;
extern ZKernelPointer<ZClampFn> g_Clamp;
extern ZKernelPointer<ZOffsetAndScaleFn> g_OffsetAndScale;
extern ZKernelPointer<ZOffsetScaleAndClampFn> g_OffsetScaleAndClamp;
extern ZKernelPointer<ZScaleAndOffsetFn> g_ScaleAndOffset;

// True when some |a[i]| >= threshold. The comparison is ordered: NaN elements never
// count and a NaN threshold gives false. count <= 0 gives false.
inline bool AnyAbsAtLeast(const float* a, int count, float threshold) { return g_AnyAbsAtLeast(a, count, threshold); }

// a[i] = -a[i] by flipping the sign bit: +0 becomes -0, a NaN keeps its payload.
inline void NegateInPlace(float* a, int count) { g_NegateInPlace(a, count); }

// out[i] = in[i] - floor(in[i]) with the floor taken in double. The result lies in 0..1
// and is exactly 1 for a tiny negative input (-1e-9); whole numbers give 0, infinities
// NaN.
inline void FractionalPart(float* out, const float* in, int count) { g_FractionalPart(out, in, count); }

// out[i] = c - in[i].
inline void SubtractFromConstant(float* out, const float* in, int count, float c) {
  g_SubtractFromConstant(out, in, count, c);
}

// out[i] = max(min(in[i], hi), lo).
inline void Clamp(float* out, const float* in, int count, float lo, float hi) { g_Clamp(out, in, count, lo, hi); }

// out[i] = (in[i] + offset) * scale: the sum rounded, then the product.
inline void OffsetAndScale(float* out, const float* in, int count, float offset, float scale) {
  g_OffsetAndScale(out, in, count, offset, scale);
}

// out[i] = max(min((in[i] + offset) * scale, hi), lo).
inline void OffsetScaleAndClamp(float* out, const float* in, int count, float offset, float scale, float lo,
                                float hi) {
  g_OffsetScaleAndClamp(out, in, count, offset, scale, lo, hi);
}

// out[i] = in[i] * scale + offset (the double overload is in ZVectorArithmetic.h).
inline void ScaleAndOffset(float* out, const float* in, int count, float scale, float offset) {
  g_ScaleAndOffset(out, in, count, scale, offset);
}

// The written-out references.
bool AnyAbsAtLeastScalar(const float* a, int count, float threshold);
void NegateInPlaceScalar(float* a, int count);
void FractionalPartScalar(float* out, const float* in, int count);
void SubtractFromConstantScalar(float* out, const float* in, int count, float c);
void ClampScalar(float* out, const float* in, int count, float lo, float hi);
void OffsetAndScaleScalar(float* out, const float* in, int count, float offset, float scale);
void OffsetScaleAndClampScalar(float* out, const float* in, int count, float offset, float scale, float lo,
                               float hi);
void ScaleAndOffsetScalar(float* out, const float* in, int count, float scale, float offset);

// The compiled copies (ZVectorMapsSimd.h).
#define ZVECTOR_MAPS_COPIES(S)                                                                                     \
  bool AnyAbsAtLeast##S(const float* a, int count, float threshold);                                              \
  void NegateInPlace##S(float* a, int count);                                                                      \
  void FractionalPart##S(float* out, const float* in, int count);                                                  \
  void SubtractFromConstant##S(float* out, const float* in, int count, float c);                                   \
  void Clamp##S(float* out, const float* in, int count, float lo, float hi);                                       \
  void OffsetAndScale##S(float* out, const float* in, int count, float offset, float scale);                       \
  void OffsetScaleAndClamp##S(float* out, const float* in, int count, float offset, float scale, float lo,         \
                              float hi);                                                                           \
  void ScaleAndOffset##S(float* out, const float* in, int count, float scale, float offset);
ZVECTOR_MAPS_COPIES(Sse2)
ZVECTOR_MAPS_COPIES(Avx2)
ZVECTOR_MAPS_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
