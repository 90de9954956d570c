/*
 * Bends knob travel around the middle of the range with one shared square law, so single numbers
 * and both block forms follow the same curve, and supplies its inverse.
 */
#include "plugin/parameters/ZModulationAmountParameter.h"

#include <cmath>

namespace {

template <class T>
T SquareLaw(T p) {
  // s * |s| squares but keeps the sign: p = 0.25 gives s = -0.5 and the fraction 0.375.
  const T s = T(2) * p - T(1);
  return T(0.5) + T(0.5) * s * std::fabs(s);
}

} // namespace

double ZModulationAmountValue::CurveFromNormalized(double p) const { return SquareLaw(p); }

double ZModulationAmountValue::CurveToNormalized(double f) const {
  const double t = 2.0 * f - 1.0;
  // The root is taken of the magnitude and the sign put back afterwards, since a negative argument
  // would give NaN.
  const double root = std::sqrt(std::fabs(t));
  return 0.5 + 0.5 * (t < 0.0 ? -root : root);
}

void ZModulationAmountValue::CurveFromNormalizedBlock(double* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = SquareLaw(values[i]);
}

void ZModulationAmountValue::CurveFromNormalizedBlockFloat(float* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = SquareLaw(values[i]);
}

ZModulationAmountParameter::ZModulationAmountParameter() : ZValueParameterT<ZModulationAmountValue>(0.0, 1.0) {
  StartPlainNumber(ZString("{0.2}"));
}
