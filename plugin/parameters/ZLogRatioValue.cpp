/*
 * Shows the stored base-2 logarithm as a ratio and turns a typed ratio back.
 */
#include "plugin/parameters/ZLogRatioValue.h"

#include <algorithm>
#include <cmath>

ZString ZLogRatioValue::FormatNumber(double x) const {
  ZString text = ZString::Double(std::exp2(x), 2);
  text.Append(ZString("x"));
  return text;
}

bool ZLogRatioValue::ParseNumber(const ZString& text, double& x) const {
  const double t = text.ToDouble();
  // No number at all keeps the value.
  if (std::isnan(t)) return false;
  // The floor keeps the logarithm finite: 0 or a negative ratio reads as about -33.2.
  x = std::log2(std::max(t, 1e-10));
  return true;
}
