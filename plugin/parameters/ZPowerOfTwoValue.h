// ZPowerOfTwoValue.h
//
// An integer value that stores an exponent and shows the power of two: the oversampling
// factor (exponent 0..3 shown as 1, 2, 4, 8). Entered numbers round down to a power of
// two: 6 stores 2 and shows "4"; 0 and 1 store 0.
//
//   ZPowerOfTwoValue factor;
//   factor.SetRange(0, ZPowerOfTwoValue::ExponentOf(8));   // 0..3
//   factor.FromText(ZString("6"));                         // exponent 2
//
// Not synchronised (see ZValueBase); texts allocate.
#pragma once

#include "plugin/parameters/ZIntValue.h"

#include <cstdint>

class ZPowerOfTwoValue : public ZIntValue {
public:
  explicit ZPowerOfTwoValue(const ZIntValueStorage& storage = ZIntValueStorage(0, true)) : ZIntValue(storage) {}

  // 2 to the stored exponent, plain or through the format.
  ZString ToText() const override;
  // Reads an optional "-" and decimal digits and stores ExponentOf of the number.
  bool FromText(const ZString& text) override;
  // The exponent for n, rounded to the nearest integer (ties to even), shown as its power.
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;

  // floor(log2(n)) for n of 2 or more, else 0: halve while above 3, counting.
  static int32_t ExponentOf(int64_t n);
  // An optional "-" and the decimal digits after it, saturating at the int32 limits;
  // anything after them is ignored (0 without digits).
  static int64_t ParseDigits(const ZString& text);

private:
  ZString PowerText(int64_t exponent) const;
};
