/*
 * Turns the held base-2 logarithm into factor text and back: 1 shows as "2.00x" and "0.5" reads as
 * -1.
 */
#include "plugin/parameters/ZParameterSpeedFactor.h"

#include <algorithm>
#include <cmath>

ZString ZSpeedFactorValue::FormatNumber(double x) const {
  ZString text = ZString::Double(std::exp2(x), 2);
  text.Append("x");
  return text;
}

bool ZSpeedFactorValue::ParseNumber(const ZString& text, double& x) const {
  const double factor = text.ToDouble();
  // Zero, negative and NaN factors fail the comparison and become 1e-10.
  x = std::log2(factor >= 1e-10 ? factor : 1e-10);
  return true;
}
