/*
 * Ties each kernel pointer to its SSE2, AVX2 and AVX-512 copies and defines the scalar loops that
 * serve as the reference for them. The loops share no state and read in[i] before writing out[i],
 * which is why in-place calls work.
 */
#include "library/kernels/ZVectorMaps.h"

#include <bit>
#include <cmath>
#include <cstdint>

SORVELIN_KERNEL_POINTER(ZAnyAbsAtLeastFn, AnyAbsAtLeast, AnyAbsAtLeastSse2, AnyAbsAtLeastAvx2, AnyAbsAtLeastAvx512);
SORVELIN_KERNEL_POINTER(ZNegateInPlaceFn, NegateInPlace, NegateInPlaceSse2, NegateInPlaceAvx2, NegateInPlaceAvx512);
SORVELIN_KERNEL_POINTER(ZFractionalPartFn, FractionalPart, FractionalPartSse2, FractionalPartAvx2,
                        FractionalPartAvx512);
SORVELIN_KERNEL_POINTER(ZSubtractFromConstantFn, SubtractFromConstant, SubtractFromConstantSse2,
                        SubtractFromConstantAvx2, SubtractFromConstantAvx512);
SORVELIN_KERNEL_POINTER(ZClampFn, Clamp, ClampSse2, ClampAvx2, ClampAvx512);
SORVELIN_KERNEL_POINTER(ZOffsetAndScaleFn, OffsetAndScale, OffsetAndScaleSse2, OffsetAndScaleAvx2,
                        OffsetAndScaleAvx512);
SORVELIN_KERNEL_POINTER(ZOffsetScaleAndClampFn, OffsetScaleAndClamp, OffsetScaleAndClampSse2,
                        OffsetScaleAndClampAvx2, OffsetScaleAndClampAvx512);
SORVELIN_KERNEL_POINTER(ZScaleAndOffsetFn, ScaleAndOffset, ScaleAndOffsetSse2, ScaleAndOffsetAvx2,
                        ScaleAndOffsetAvx512);

bool AnyAbsAtLeastScalar(const float* a, int count, float threshold) {
  for (int i = 0; i < count; ++i) {
    if (std::fabs(a[i]) >= threshold) return true;
  }
  return false;
}

void NegateInPlaceScalar(float* a, int count) {
  // Done on the bits because 0 - a[i] would leave +0 as +0.
  for (int i = 0; i < count; ++i) a[i] = std::bit_cast<float>(std::bit_cast<uint32_t>(a[i]) ^ 0x80000000u);
}

void FractionalPartScalar(float* out, const float* in, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = in[i];
    // The floor of a float always fits a float, so only the subtraction rounds: -2.75 - (-3) =
    // 0.25.
    out[i] = x - float(std::floor(double(x)));
  }
}

void SubtractFromConstantScalar(float* out, const float* in, int count, float c) {
  for (int i = 0; i < count; ++i) out[i] = c - in[i];
}

void ClampScalar(float* out, const float* in, int count, float lo, float hi) {
  for (int i = 0; i < count; ++i) {
    float t = in[i];
    // The order of the operands matters: hi < t ? hi : t would let a NaN through this step. With
    // lo = 1 and hi = -1, 0.5 becomes -1 here and 1 below.
    t = t < hi ? t : hi;
    out[i] = t > lo ? t : lo;
  }
}

void OffsetAndScaleScalar(float* out, const float* in, int count, float offset, float scale) {
  for (int i = 0; i < count; ++i) {
    const float sum = in[i] + offset;
    out[i] = sum * scale;
  }
}

void OffsetScaleAndClampScalar(float* out, const float* in, int count, float offset, float scale, float lo,
                               float hi) {
  for (int i = 0; i < count; ++i) {
    const float sum = in[i] + offset;
    float t = sum * scale;
    t = t < hi ? t : hi;
    out[i] = t > lo ? t : lo;
  }
}

void ScaleAndOffsetScalar(float* out, const float* in, int count, float scale, float offset) {
  for (int i = 0; i < count; ++i) {
    // Two roundings, here and at the sum; a fused copy rounds once and may differ in the last
    // bits.
    const float product = in[i] * scale;
    out[i] = product + offset;
  }
}
