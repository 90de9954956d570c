// ZValueCurves.h
//
// The curves between a value's linear position p and its normalised position n that
// several kinds share, as mix-ins over a value class, and the block forms that have no
// vector kernel of their own.
//
//   class ZTimeValue : public ZFourthRootCurveT<ZValue> { ... };   // n = p^(1/4)
//
// Real-time safe: the block forms never allocate.
#pragma once

#include "library/kernels/ZVectorArithmetic.h"

#include <cmath>
#include <cstdint>

// x = x * x.
void SquareBlock(double* values, int32_t count);
void SquareBlock(float* values, int32_t count);
// x = exp(a + x * (b - a)): positions to numbers on a logarithmic scale from e^a to e^b.
void ExponentialBlock(double* values, int32_t count, double a, double b);
void ExponentialBlock(float* values, int32_t count, double a, double b);

// n = p^(1/4), p = n^4.
template <class Base>
class ZFourthRootCurveT : public Base {
public:
  using Base::Base;

  double CurveToNormalized(double p) const override { return std::sqrt(std::sqrt(p)); }
  double CurveFromNormalized(double n) const override {
    const double square = n * n;
    return square * square;
  }
  void CurveFromNormalizedBlock(double* values, int32_t count) const override { FourthPower(values, values, count); }
  void CurveFromNormalizedBlockFloat(float* values, int32_t count) const override {
    FourthPower(values, values, count);
  }
};

// n = sqrt(p) (negative p read as 0), p = n^2.
template <class Base>
class ZSquareRootCurveT : public Base {
public:
  using Base::Base;

  double CurveToNormalized(double p) const override { return std::sqrt(p > 0.0 ? p : 0.0); }
  double CurveFromNormalized(double n) const override { return n * n; }
  void CurveFromNormalizedBlock(double* values, int32_t count) const override { SquareBlock(values, count); }
  void CurveFromNormalizedBlockFloat(float* values, int32_t count) const override { SquareBlock(values, count); }
};
