#include "library/kernels/ZVectorArithmetic.h"

#include "library/kernels/ZKernelResolver.h"

std::atomic<ZVectorScaleOffsetFn> g_VectorScaleOffset{
    ZKernelResolver<ZVectorScaleOffsetFn>::Resolve<g_VectorScaleOffset, ScaleAndOffsetScalar>};
std::atomic<ZVectorScaleOffsetDoubleFn> g_VectorScaleOffsetDouble{
    ZKernelResolver<ZVectorScaleOffsetDoubleFn>::Resolve<g_VectorScaleOffsetDouble, ScaleOffsetDoubleScalar>};
std::atomic<ZVectorPow4Fn> g_VectorPow4{ZKernelResolver<ZVectorPow4Fn>::Resolve<g_VectorPow4, FourthPowerScalar>};
std::atomic<ZVectorPow4DoubleFn> g_VectorPow4Double{
    ZKernelResolver<ZVectorPow4DoubleFn>::Resolve<g_VectorPow4Double, FourthPowerDoubleScalar>};

namespace {

template <class T>
void ScaleOffset(T* out, const T* in, int count, T scale, T offset) {
  for (int i = 0; i < count; ++i) {
    const T product = in[i] * scale;
    out[i] = product + offset;
  }
}

template <class T>
void Pow4(T* out, const T* in, int count) {
  for (int i = 0; i < count; ++i) {
    const T square = in[i] * in[i];
    out[i] = square * square;
  }
}

} // namespace

void ScaleAndOffsetScalar(float* out, const float* in, int count, float scale, float offset) {
  ScaleOffset(out, in, count, scale, offset);
}

void ScaleOffsetDoubleScalar(double* out, const double* in, int count, double scale, double offset) {
  ScaleOffset(out, in, count, scale, offset);
}

void FourthPowerScalar(float* out, const float* in, int count) { Pow4(out, in, count); }

void FourthPowerDoubleScalar(double* out, const double* in, int count) { Pow4(out, in, count); }
