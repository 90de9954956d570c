// ZParameterPercent.h
//
// A ratio shown and typed in percent; the owner gives the range.
//
//   ZParameterPercent mix(0.0, 1.0);
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterPercent : public ZValueParameterT<ZPercentValue> {
public:
  ZParameterPercent(double min, double max) : ZValueParameterT<ZPercentValue>(min, max) {}
};
