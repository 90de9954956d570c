// ZParameterFFTSize.h
//
// An analysis size chosen as a power of two: the integer value holds the exponent, texts
// show 2 to it ("4096") and a typed size rounds down to a power of two (1000 selects 9,
// shown "512"; below 2, or without digits, 0).
//
//   ZParameterFFTSize size;
//   size.Value().SetRange(8, 14);
//   size.NormalizedToText(0.0);              // "256"
#pragma once

#include "plugin/parameters/ZParameterInt.h"

class ZParameterFFTSize : public ZParameterInt {
public:
  ZString GetText() const override { return PowerText(Value().Get()); }
  // 2^rint(min + (max - min) * n), through the value's format when it has one.
  ZString NormalizedToText(double n) const override;
  // An optional "-" and the digits up to the first other character (saturating), then
  // floor(log2) of a number of 2 or more, else 0, as a position.
  double TextToNormalized(const ZString& text) const override;

private:
  ZString PowerText(int64_t exponent) const;
};
