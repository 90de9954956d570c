// ZDecibelWordValue.h
//
// A decibel value on a fourth-root scale that shows a word ("Off") at the top of its
// range; key steps move the normalised position by 0.00025.
//
//   ZDecibelWordValue gain(ZValueStorage(0.0), 0.0, 1.0, "Off");
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueCurves.h"
#include "plugin/parameters/ZWordValue.h"

class ZDecibelWordValue : public ZWordValueT<ZFourthRootCurveT<ZValue>> {
public:
  ZDecibelWordValue(const ZValueStorage& storage, double min, double max, const ZString& word);

  bool IncrementSteps(int32_t count) override;
};
