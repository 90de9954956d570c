/*
 * Shows and reads a ratio by way of its normalised position, so the value's own texts and those of
 * a bare position follow the same rules.
 */
#include "plugin/parameters/ZRatioValue.h"

#include "library/core/string/ZFormatter.h"
#include <cmath>

ZString ZRatioValue::ToText() const { return NormalizedToText(GetNormalized()); }

bool ZRatioValue::FromText(const ZString& text) { return SetNormalized(TextToNormalized(text)); }

bool ZRatioValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }

ZString ZRatioValue::NormalizedToText(double n) const {
  const double x = FromNormalized(n);
  // The tolerance absorbs rounding from the trip through the curve.
  if (std::fabs(x - 20.0) < 1e-10) return ZString("Infinity");
  if (x + 1e-10 >= 1.0) return Format("{0.2} : 1").Arg(x).GetResult();
  // A ratio of 0.5 shows as "1 : 1.50".
  return Format("1 : {0.2}").Arg(2.0 - x).GetResult();
}

double ZRatioValue::TextToNormalized(const ZString& text) const {
  ZFormatScanner scanner(ZString("1 : {0}"), text);
  double x = 0.0;
  // "1 : 1.5" fits the pattern and gives 2 - 1.5 = 0.5.
  if (scanner.GetPlaceholderCount() == 1) {
    scanner.GetDouble(x);
    x = 2.0 - x;
  } else {
    x = text.ToDouble();
  }
  return ValueToNormalized(x);
}
