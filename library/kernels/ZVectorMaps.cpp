#include "library/kernels/ZVectorMaps.h"

#include "library/kernels/ZKernelResolver.h"

#include <bit>
#include <cmath>
#include <cstdint>

std::atomic<ZAnyAbsAtLeastFn> g_AnyAbsAtLeast{
    ZKernelResolver<ZAnyAbsAtLeastFn>::Resolve<g_AnyAbsAtLeast, AnyAbsAtLeastScalar>};
std::atomic<ZNegateInPlaceFn> g_NegateInPlace{
    ZKernelResolver<ZNegateInPlaceFn>::Resolve<g_NegateInPlace, NegateInPlaceScalar>};
std::atomic<ZFractionalPartFn> g_FractionalPart{
    ZKernelResolver<ZFractionalPartFn>::Resolve<g_FractionalPart, FractionalPartScalar>};
std::atomic<ZSubtractFromConstantFn> g_SubtractFromConstant{
    ZKernelResolver<ZSubtractFromConstantFn>::Resolve<g_SubtractFromConstant, SubtractFromConstantScalar>};
std::atomic<ZOffsetAndScaleFn> g_OffsetAndScale{
    ZKernelResolver<ZOffsetAndScaleFn>::Resolve<g_OffsetAndScale, OffsetAndScaleScalar>};
std::atomic<ZOffsetScaleAndClampFn> g_OffsetScaleAndClamp{
    ZKernelResolver<ZOffsetScaleAndClampFn>::Resolve<g_OffsetScaleAndClamp, OffsetScaleAndClampScalar>};

bool AnyAbsAtLeastScalar(const float* a, int count, float threshold) {
  for (int i = 0; i < count; ++i) {
    if (std::fabs(a[i]) >= threshold) return true;
  }
  return false;
}

void NegateInPlaceScalar(float* a, int count) {
  for (int i = 0; i < count; ++i) a[i] = std::bit_cast<float>(std::bit_cast<uint32_t>(a[i]) ^ 0x80000000u);
}

void FractionalPartScalar(float* out, const float* in, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = in[i];
    out[i] = x - float(std::floor(double(x)));
  }
}

void SubtractFromConstantScalar(float* out, const float* in, int count, float c) {
  for (int i = 0; i < count; ++i) out[i] = c - in[i];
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
