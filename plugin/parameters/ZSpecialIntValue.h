// ZSpecialIntValue.h
//
// An integer range in which one number reads as a word instead of its digits: the step
// sequence's quantization, where 1 reads "Off". Offered as a list when the range spans
// at most 32 numbers.
//
//   int32_t quantization = 1;
//   ZSpecialIntValue q(ZIntValueStorage::Bind(&quantization), 1, ZString("Off"), 1, 100);
//   q.ToText();                     // "Off"
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZIntValue.h"

class ZSpecialIntValue : public ZIntValue {
public:
  // The default is the stored number as found; the number is then limited to the range.
  ZSpecialIntValue(const Storage& storage, int32_t special, const ZString& specialText, int32_t min, int32_t max);

  ZString ToText() const override { return TextOf(Get()); }
  ZString NormalizedToText(double n) const override { return TextOf(FromNormalized(n)); }
  ZContentRef GetItemContent(int32_t i) const override;

  int32_t GetSpecial() const { return special_; }
  ZString TextOf(int64_t x) const;

private:
  int32_t special_;
  ZString specialText_;
};
