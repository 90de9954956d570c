// ZRatioValue.h
//
// A compression ratio x on a square-root scale: "x : 1" from 1 up, "1 : (2 - x)" below 1
// (an expander), and "Infinity" at 20. Texts go through the normalised position, and key
// steps move the position by 0.00025.
//
//   ZRatioValue ratio(ZValueStorage(4.0), 0.0, 20.0);
//   ratio.ToText();                          // "4.00 : 1"
//   ratio.FromText("1 : 1.5");               // 0.5
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueCurves.h"

class ZRatioValue : public ZSquareRootCurveT<ZValue> {
public:
  using ZSquareRootCurveT<ZValue>::ZSquareRootCurveT;

  ZString ToText() const override;
  bool FromText(const ZString& text) override;
  bool IncrementSteps(int32_t count) override;
  ZString NormalizedToText(double n) const override;
  // "1 : y" reads 2 - y; any other text its leading number ("4.00 : 1" is 4,
  // "Infinity" the top).
  double TextToNormalized(const ZString& text) const override;
};
