/*
 * Translates between a stored exponent and the power of two shown for it. Typed text passes
 * through ParseDigits and ExponentOf before it is stored or placed on the normalised scale;
 * exponents go out through PowerText.
 */
#include "plugin/parameters/ZPowerOfTwoValue.h"

#include <algorithm>
#include <cmath>

int64_t ZPowerOfTwoValue::ParseDigits(const ZString& text) {
  int32_t i = 0;
  bool negative = false;
  if (i < text.Length() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  int64_t n = 0;
  // Capping at each digit keeps n * 10 far from overflow however long the text is.
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i) n = std::min<int64_t>(n * 10 + (text[i] - u'0'), INT32_MAX);
  return negative ? -n : n;
}

int32_t ZPowerOfTwoValue::ExponentOf(int64_t n) {
  if (n < 2) return 0;
  int32_t count = 1;
  // 100 goes 50, 25, 12, 6, 3 in five halvings, so count ends at 6.
  while (n > 3) {
    n /= 2;
    ++count;
  }
  return count;
}

ZString ZPowerOfTwoValue::PowerText(int64_t exponent) const {
  // Exponents outside 0..62 cannot be a 64-bit power; show the nearest that is.
  return FormatNumber(int64_t(1) << std::clamp<int64_t>(exponent, 0, 62));
}

ZString ZPowerOfTwoValue::ToText() const { return PowerText(Get()); }

bool ZPowerOfTwoValue::FromText(const ZString& text) { return WriteNumber(ExponentOf(ParseDigits(text))); }

ZString ZPowerOfTwoValue::NormalizedToText(double n) const {
  const double exponent = std::nearbyint(double(min_) + (double(max_) - double(min_)) * n);
  // Only NaN differs from itself; it must not reach the integer cast below, which is undefined for
  // it.
  if (!(exponent == exponent)) return PowerText(min_);
  // Limited while still a double, because casting a number too large for int64 is undefined.
  return PowerText(int64_t(std::clamp(exponent, -1.0, 63.0)));
}

double ZPowerOfTwoValue::TextToNormalized(const ZString& text) const {
  return ValueToNormalized(ExponentOf(ParseDigits(text)));
}
