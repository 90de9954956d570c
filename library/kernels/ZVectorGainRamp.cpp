#include "library/kernels/ZVectorGainRamp.h"

#include "library/kernels/ZRampLanes.h"

SORVELIN_KERNEL_POINTER(ZFillRampClampedFn, FillRampClamped, FillRampClampedSse2, FillRampClampedAvx2,
                        FillRampClampedAvx512);
SORVELIN_KERNEL_POINTER(ZMultiplyByRampFn, MultiplyByRamp, MultiplyByRampSse2, MultiplyByRampAvx2,
                        MultiplyByRampAvx512);
SORVELIN_KERNEL_POINTER(ZAddScaledByRampFn, AddScaledByRamp, AddScaledByRampSse2, AddScaledByRampAvx2,
                        AddScaledByRampAvx512);
SORVELIN_KERNEL_POINTER(ZAddScaledFn, AddScaled, AddScaledSse2, AddScaledAvx2, AddScaledAvx512);

namespace {

// The lane part covers whole groups of eight, and only from eight elements on, as in
// `FillRamp`, so a gain ramp and a filled ramp of one block agree element for element.
int WholeGroups(int count) { return count >= 8 ? count & ~7 : 0; }

} // namespace

double FillRampClampedScalar(float* out, int count, double start, double step, double limit) {
  double x = start;
  for (int i = 0; i < count; ++i) {
    out[i] = float(x);
    const double next = x + step;
    x = next < limit ? next : limit;
  }
  return x;
}

double MultiplyByRampScalar(float* out, const float* in, int count, double start, double step) {
  return WalkRamp<4>(count, WholeGroups(count), start, step, [=](int i, double r) { out[i] = float(r) * in[i]; });
}

void AddScaledByRampScalar(float* out, const float* in, int count, double start, double step) {
  WalkRamp<4>(count, WholeGroups(count), start, step, [=](int i, double r) {
    const float product = float(r) * in[i];
    out[i] = out[i] + product;
  });
}

void AddScaledScalar(float* out, const float* in, int count, float gain) {
  for (int i = 0; i < count; ++i) {
    const float product = in[i] * gain;
    out[i] = out[i] + product;
  }
}
