/*
 * Works on the caller's buffer in place. The float and double overloads forward to one template
 * each, so both precisions share a formula.
 */
#include "plugin/parameters/ZValueCurves.h"

#include <cmath>

namespace {

template <class T>
void Square(T* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] = values[i] * values[i];
}

template <class T>
void Exponential(T* values, int32_t count, double a, double b) {
  // Float blocks still compute in double. Between a = ln 20 and b = ln 20000, position 0.5 gives
  // about 632.5.
  const double span = b - a;
  for (int32_t i = 0; i < count; ++i) values[i] = T(std::exp(a + double(values[i]) * span));
}

} // namespace

void SquareBlock(double* values, int32_t count) { Square(values, count); }
void SquareBlock(float* values, int32_t count) { Square(values, count); }
void ExponentialBlock(double* values, int32_t count, double a, double b) { Exponential(values, count, a, b); }
void ExponentialBlock(float* values, int32_t count, double a, double b) { Exponential(values, count, a, b); }
