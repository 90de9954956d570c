/*
 * Binds the double-precision affine and fourth-power kernels to plain loops, with the scalar
 * functions as thin entry points into templates that work one element at a time.
 */
#include "library/kernels/ZVectorArithmetic.h"

SORVELIN_KERNEL_POINTER(ZVectorScaleOffsetDoubleFn, ScaleAndOffsetDouble, ScaleOffsetDoubleScalar);
SORVELIN_KERNEL_POINTER(ZVectorPow4DoubleFn, FourthPowerDouble, FourthPowerDoubleScalar);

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
    // Squaring twice takes two multiplications and rounds twice: -2 gives 4, then 16.
    const T square = in[i] * in[i];
    out[i] = square * square;
  }
}

} // namespace

void ScaleOffsetDoubleScalar(double* out, const double* in, int count, double scale, double offset) {
  ScaleOffset(out, in, count, scale, offset);
}

void FourthPowerDoubleScalar(double* out, const double* in, int count) { Pow4(out, in, count); }
