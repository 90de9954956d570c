/*
 * Holds the plain loops that define each block kernel's result, and the pointers that choose among
 * its compiled copies. A call passes from the header's inline wrapper through a g_ pointer to the
 * SSE2, AVX2 or AVX-512 copy; the Scalar loops are not among those candidates and are called by
 * name. Tests compare the copies with these loops, so the order and grouping of the arithmetic
 * matters as much as the formula.
 */
#include "library/kernels/ZVectorValueMapping.h"

#include <cmath>

SORVELIN_KERNEL_POINTER(ZFillRampDoubleFn, FillRampDouble, FillRampDoubleSse2, FillRampDoubleAvx2,
                        FillRampDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleFn, WrapUnitDouble, WrapUnitDoubleSse2, WrapUnitDoubleAvx2, WrapUnitDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleTwoFn, ClampDouble, ClampDoubleSse2, ClampDoubleAvx2, ClampDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleTwoFn, OffsetScaleDouble, OffsetScaleDoubleSse2, OffsetScaleDoubleAvx2,
                        OffsetScaleDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleTwoFn, ScaleOffsetDouble, ScaleOffsetDoubleSse2, ScaleOffsetDoubleAvx2,
                        ScaleOffsetDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleFn, NormalizePairsDouble, NormalizePairsDoubleSse2, NormalizePairsDoubleAvx2,
                        NormalizePairsDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleFn, RotatePairsDouble, RotatePairsDoubleSse2, RotatePairsDoubleAvx2,
                        RotatePairsDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleFn, CubeDouble, CubeDoubleSse2, CubeDoubleAvx2, CubeDoubleAvx512);
SORVELIN_KERNEL_POINTER(ZMapDoubleFn, FourthPowerDouble, FourthPowerDoubleSse2, FourthPowerDoubleAvx2,
                        FourthPowerDoubleAvx512);

double FillRampDoubleScalar(double* dst, int32_t count, double start, double step) {
  if (count <= 0) return start;
  for (int32_t i = 0; i < count; ++i) dst[i] = double(i) * step + start;
  // Computed from count, not by adding step to the last element, so no error builds up: 5 values
  // from 1.0 by 0.5 return 3.5.
  return double(count) * step + start;
}

void WrapUnitDoubleScalar(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = src[i] - std::floor(src[i]);
}

void ClampDoubleScalar(double* dst, const double* src, int32_t count, double lo, double hi) {
  for (int32_t i = 0; i < count; ++i) {
    double t = src[i];
    // The operand order decides NaN: the comparison is false, so hi is taken. `t > hi ? hi : t`
    // would let NaN through.
    t = t < hi ? t : hi;
    dst[i] = t > lo ? t : lo;
  }
}

void OffsetScaleDoubleScalar(double* dst, const double* src, int32_t count, double a, double b) {
  for (int32_t i = 0; i < count; ++i) {
    const double sum = src[i] + a;
    dst[i] = sum * b;
  }
}

void ScaleOffsetDoubleScalar(double* dst, const double* src, int32_t count, double a, double b) {
  for (int32_t i = 0; i < count; ++i) {
    const double product = src[i] * a;
    dst[i] = product + b;
  }
}

void NormalizePairsDoubleScalar(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Both halves are read before either is written, because dst may be src.
    const double x = src[2 * i], y = src[2 * i + 1];
    const double xx = x * x, yy = y * y;
    double q = xx + yy;
    // Keeps (0, 0) from dividing by zero; (3e-6, 4e-6) has q = 2.5e-11, is raised to 1e-10 and
    // becomes (0.3, 0.4).
    q = q > 1e-10 ? q : 1e-10;
    const double s = 1.0 / std::sqrt(q);
    dst[2 * i] = x * s;
    dst[2 * i + 1] = y * s;
  }
}

void RotatePairsDoubleScalar(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = src[2 * i], y = src[2 * i + 1];
    dst[2 * i] = -y;
    dst[2 * i + 1] = x;
  }
}

void CubeDoubleScalar(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = src[i], square = x * x;
    dst[i] = square * x;
  }
}

void FourthPowerDoubleScalar(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Squaring the square rounds twice; multiplying by x three times would round three times and
    // could differ in the last bit.
    const double x = src[i], square = x * x;
    dst[i] = square * square;
  }
}
