/*
 * Converts an integer exponent to the text of its power of two by shifting 1 left, and typed
 * digits back to an exponent and then a position.
 */
#include "plugin/modulation/ZParameterFFTSize.h"

#include "library/core/string/ZFormatter.h"
#include "plugin/parameters/ZPowerOfTwoValue.h"

#include <algorithm>
#include <cmath>

ZString ZParameterFFTSize::PowerText(int64_t exponent) const {
  // Exponents outside 0..62 have no 64-bit power: show the nearest that has one.
  const int64_t power = int64_t(1) << std::clamp<int64_t>(exponent, 0, 62);
  if (Value().GetFormat().IsEmpty()) return ZString::Int(power);
  return Format(ZString(Value().GetFormat())).ArgInt64(power).GetResult();
}

ZString ZParameterFFTSize::NormalizedToText(double n) const {
  const double min = Value().GetMin(), max = Value().GetMax();
  // With a range of 8 to 14, n = 0.5 gives 11, shown as 2048.
  const double exponent = std::nearbyint(min + (max - min) * n);
  if (std::isnan(exponent)) return PowerText(Value().GetMin());
  // Limited before the cast, since converting a double outside the integer's range is undefined.
  return PowerText(int64_t(std::clamp(exponent, -1.0, 63.0)));
}

double ZParameterFFTSize::TextToNormalized(const ZString& text) const {
  return Value().ValueToNormalized(ZPowerOfTwoValue::ExponentOf(ZPowerOfTwoValue::ParseDigits(text)));
}
