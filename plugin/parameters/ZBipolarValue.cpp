/*
 * Shows numbers within 1e-10 of zero as a bare "0" before the signed format applies; ZValue
 * formats the rest.
 */
#include "plugin/parameters/ZBipolarValue.h"

#include <cmath>

ZBipolarValue::ZBipolarValue(const ZValueStorage& storage, double min, double max) : ZValue(storage, min, max) {
  format_ = ZString("{0;+.02}");
  origin_ = 0.5;
}

ZString ZBipolarValue::FormatNumber(double x) const {
  if (std::fabs(x) < 1e-10) return ZString("0");
  return ZValue::FormatNumber(x);
}
