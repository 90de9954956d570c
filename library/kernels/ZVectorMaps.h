// ZVectorMaps.h
//
// Element-wise maps over blocks of floats and the silence test: range maps onto 0..1
// (with or without a clamp), complements, polarity inversion, wrapping into 0..1, and
// the test whether any sample of a block reaches a level. The map into a range and the
// plain clamp live in ZVectorArithmetic.h (`ScaleAndOffset`) and ZVectorConvert.h
// (`Clamp`). Each kernel is called through a kernel pointer resolved on first use; the
// scalar references below define the results (single precision, each step rounded in the
// order given, no fused multiply-add).
//
//   if (AnyAbsAtLeast(channel, n, 1e-8f)) ...            // the block is not silent
//   OffsetScaleAndClamp(out, db, n, 80.0f, 1.0f / 80.0f, 0.0f, 1.0f);
//   FractionalPart(values, values, n);                   // wrap into 0..1, in place
//
// `out` may be `in`; arrays that overlap at an offset are not supported. A count of 0 or
// less writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include <atomic>

using ZAnyAbsAtLeastFn = bool (*)(const float* a, int count, float threshold);
using ZNegateInPlaceFn = void (*)(float* a, int count);
using ZFractionalPartFn = void (*)(float* out, const float* in, int count);
using ZSubtractFromConstantFn = void (*)(float* out, const float* in, int count, float c);
using ZOffsetAndScaleFn = void (*)(float* out, const float* in, int count, float offset, float scale);
using ZOffsetScaleAndClampFn = void (*)(float* out, const float* in, int count, float offset, float scale, float lo,
                                        float hi);

extern std::atomic<ZAnyAbsAtLeastFn> g_AnyAbsAtLeast;
extern std::atomic<ZNegateInPlaceFn> g_NegateInPlace;
extern std::atomic<ZFractionalPartFn> g_FractionalPart;
extern std::atomic<ZSubtractFromConstantFn> g_SubtractFromConstant;
extern std::atomic<ZOffsetAndScaleFn> g_OffsetAndScale;
extern std::atomic<ZOffsetScaleAndClampFn> g_OffsetScaleAndClamp;

// True when some |a[i]| >= threshold; scans from a[0] and stops at the first such
// element. The comparison is ordered: NaN elements never count and a NaN threshold gives
// false. count <= 0 gives false.
inline bool AnyAbsAtLeast(const float* a, int count, float threshold) {
  return g_AnyAbsAtLeast.load(std::memory_order_relaxed)(a, count, threshold);
}

// a[i] = -a[i] by flipping the sign bit: +0 becomes -0, a NaN keeps its payload.
inline void NegateInPlace(float* a, int count) { g_NegateInPlace.load(std::memory_order_relaxed)(a, count); }

// out[i] = in[i] - floor(in[i]) with the floor taken in double. The result lies in 0..1
// and is exactly 1 for a tiny negative input (-1e-9); whole numbers give 0, infinities
// NaN.
inline void FractionalPart(float* out, const float* in, int count) {
  g_FractionalPart.load(std::memory_order_relaxed)(out, in, count);
}

// out[i] = c - in[i].
inline void SubtractFromConstant(float* out, const float* in, int count, float c) {
  g_SubtractFromConstant.load(std::memory_order_relaxed)(out, in, count, c);
}

// out[i] = (in[i] + offset) * scale: the sum rounded, then the product.
inline void OffsetAndScale(float* out, const float* in, int count, float offset, float scale) {
  g_OffsetAndScale.load(std::memory_order_relaxed)(out, in, count, offset, scale);
}

// out[i] = max(min((in[i] + offset) * scale, hi), lo) with the rule of `Clamp`: a failed
// comparison picks the bound, so NaN gives hi (for lo <= hi) and lo > hi gives lo.
inline void OffsetScaleAndClamp(float* out, const float* in, int count, float offset, float scale, float lo,
                                float hi) {
  g_OffsetScaleAndClamp.load(std::memory_order_relaxed)(out, in, count, offset, scale, lo, hi);
}

// The portable reference variants.
bool AnyAbsAtLeastScalar(const float* a, int count, float threshold);
void NegateInPlaceScalar(float* a, int count);
void FractionalPartScalar(float* out, const float* in, int count);
void SubtractFromConstantScalar(float* out, const float* in, int count, float c);
void OffsetAndScaleScalar(float* out, const float* in, int count, float offset, float scale);
void OffsetScaleAndClampScalar(float* out, const float* in, int count, float offset, float scale, float lo,
                               float hi);
