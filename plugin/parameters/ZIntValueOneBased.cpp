/*
 * Keeps the shift between stored and shown numbers in two static helpers, TextOf and NumberOf,
 * which both the value and its parameter call. Everything else works on the stored number, so the
 * shift must not be applied a second time outside them.
 */
#include "plugin/parameters/ZIntValueOneBased.h"

#include "library/core/string/ZFormatter.h"

#include <algorithm>

ZString ZIntValueOneBased::TextOf(const ZIntValue& value, int64_t x) {
  // x is 64 bits wide, so adding 1 to the largest int32 does not overflow.
  if (value.GetFormat().IsEmpty()) return ZString::Int(x + 1);
  return Format(ZString(value.GetFormat())).ArgInt64(x + 1).GetResult();
}

bool ZIntValueOneBased::NumberOf(const ZIntValue& value, const ZString& text, int64_t& x) {
  int32_t n = 0;
  if (value.GetFormat().IsEmpty()) {
    n = ParseInteger(text);
  } else {
    ZFormatScanner scanner(ZString(value.GetFormat()), text);
    if (scanner.GetPlaceholderCount() != 1) return false;
    scanner.GetInt32(n);
  }
  // Widening before the subtraction keeps the smallest int32 from overflowing; the later write or
  // mapping limits the result.
  x = int64_t(n) - 1;
  return true;
}

ZString ZIntValueOneBased::ToText() const { return TextOf(*this, Get()); }

bool ZIntValueOneBased::FromText(const ZString& text) {
  int64_t x = 0;
  if (!NumberOf(*this, text, x)) return false;
  // False means either that the text did not match or that the number stayed the same.
  return WriteNumber(x);
}

ZString ZIntValueOneBased::NormalizedToText(double n) const { return TextOf(*this, FromNormalized(n)); }

double ZIntValueOneBased::TextToNormalized(const ZString& text) const {
  int64_t x = 0;
  // A text that does not match gives position 0, the same as the minimum.
  if (!NumberOf(*this, text, x)) return 0.0;
  return ValueToNormalized(double(x));
}

ZString ZIntValueOneBased::ItemText(int32_t i) const { return ZString::Int(int64_t(i) + min_ + 1); }

// An index outside the options selects the nearest end. With a range of 0 to 7, index 9 stores 7,
// shown as 8.
bool ZIntValueOneBased::SetItem(int32_t i) { return WriteNumber(std::clamp<int64_t>(int64_t(i) + min_, min_, max_)); }

ZString ZParameterIntOneBased::NormalizedToText(double n) const {
  return ZIntValueOneBased::TextOf(Value(), Value().FromNormalized(n));
}

double ZParameterIntOneBased::TextToNormalized(const ZString& text) const {
  int64_t x = 0;
  if (!ZIntValueOneBased::NumberOf(Value(), text, x)) return 0.0;
  return Value().ValueToNormalized(double(x));
}
