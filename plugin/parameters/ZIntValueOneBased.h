// ZIntValueOneBased.h
//
// Integers counted from 1 for the user: the value and its parameter store n - 1 and show
// and read n ("Bank" 1 .. 8 of the engine's processors over 0 .. 7).
//
//   ZParameterIntOneBased bank;
//   bank.Value().SetRange(0, 7);
//   bank.NormalizedToText(0.0);              // "1"
//   bank.TextToNormalized(ZString("3"));     // the position of 2
//
// Not synchronised (see ZValueBase); texts allocate.
#pragma once

#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZParameterInt.h"

class ZIntValueOneBased : public ZIntValue {
public:
  using ZIntValue::ZIntValue;

  // value + 1, plain or through the format.
  ZString ToText() const override;
  // n - 1 from the text's integer (through the format when there is one), limited.
  bool FromText(const ZString& text) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  // Option i is the number min + i, shown as min + i + 1.
  ZString ItemText(int32_t i) const;
  bool SetItem(int32_t i) override;

  // The text of the stored number x of `value` (x + 1), and the stored number of a text
  // (its integer minus 1; false when a formatted text does not match).
  static ZString TextOf(const ZIntValue& value, int64_t x);
  static bool NumberOf(const ZIntValue& value, const ZString& text, int64_t& x);
};

class ZParameterIntOneBased : public ZParameterInt {
public:
  ZString GetText() const override { return ZIntValueOneBased::TextOf(Value(), Value().Get()); }
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
};
