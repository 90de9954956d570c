#include "library/kernels/ZVectorArithmetic.h"

#include "library/kernels/ZKernelResolver.h"

std::atomic<ZVectorScaleOffsetFn> g_VectorScaleOffset{
    ZKernelResolver<ZVectorScaleOffsetFn>::Resolve<g_VectorScaleOffset, VectorScaleOffsetScalar>};
std::atomic<ZVectorScaleOffsetDoubleFn> g_VectorScaleOffsetDouble{
    ZKernelResolver<ZVectorScaleOffsetDoubleFn>::Resolve<g_VectorScaleOffsetDouble, VectorScaleOffsetDoubleScalar>};
std::atomic<ZVectorPow4Fn> g_VectorPow4{ZKernelResolver<ZVectorPow4Fn>::Resolve<g_VectorPow4, VectorPow4Scalar>};
std::atomic<ZVectorPow4DoubleFn> g_VectorPow4Double{
    ZKernelResolver<ZVectorPow4DoubleFn>::Resolve<g_VectorPow4Double, VectorPow4DoubleScalar>};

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

void VectorScaleOffsetScalar(float* out, const float* in, int count, float scale, float offset) {
  ScaleOffset(out, in, count, scale, offset);
}

void VectorScaleOffsetDoubleScalar(double* out, const double* in, int count, double scale, double offset) {
  ScaleOffset(out, in, count, scale, offset);
}

void VectorPow4Scalar(float* out, const float* in, int count) { Pow4(out, in, count); }

void VectorPow4DoubleScalar(double* out, const double* in, int count) { Pow4(out, in, count); }
