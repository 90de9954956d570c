#include "library/kernels/ZVectorArithmetic.h"

SORVELIN_KERNEL_POINTER(ZVectorPow4Fn, FourthPower, FourthPowerScalar);

namespace {

template <class T>
void Pow4(T* out, const T* in, int count) {
  for (int i = 0; i < count; ++i) {
    const T square = in[i] * in[i];
    out[i] = square * square;
  }
}

} // namespace

void FourthPowerScalar(float* out, const float* in, int count) { Pow4(out, in, count); }
