// ZParameterRatio.h
//
// A compression ratio shown as "4.00 : 1", "1 : 1.50" or "Infinity" (at 20); the owner
// gives the range.
//
//   ZParameterRatio ratio(0.0, 20.0);
#pragma once

#include "plugin/parameters/ZRatioValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterRatio : public ZValueParameterT<ZRatioValue> {
public:
  ZParameterRatio(double min, double max) : ZValueParameterT<ZRatioValue>(min, max) {}
};
