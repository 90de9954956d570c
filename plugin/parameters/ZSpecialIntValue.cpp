/*
 * Shows integers as text through TextOf, which swaps one chosen number for a word.
 */
#include "plugin/parameters/ZSpecialIntValue.h"

ZSpecialIntValue::ZSpecialIntValue(const Storage& storage, int32_t special, const ZString& specialText, int32_t min,
                                   int32_t max)
    : ZIntValue(storage), special_(special), specialText_(specialText) {
  // Must come before SetRange: 140 with a range of 1..32 keeps 140 as the default.
  SetDefault(Get());
  // SetRange limits the stored number (marking it changed) and derives the steps.
  SetRange(min, max);
  // Widened to 64 bits so extreme bounds cannot overflow the subtraction.
  discrete_ = int64_t(max) - int64_t(min) <= 32;
}

ZString ZSpecialIntValue::TextOf(int64_t x) const {
  if (x == special_) return specialText_;
  return FormatNumber(x);
}

ZContentRef ZSpecialIntValue::GetItemContent(int32_t i) const {
  ZContentRef content;
  content.FromText(TextOf(int64_t(GetMin()) + i), kContentFlags);
  return content;
}
