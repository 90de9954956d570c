// ZParameterTimeSquare.h
//
// A time parameter on a square-law scale (the flanger's "Range"): the position n maps to
// min + (max - min) n^2 and back by the square root; shown and typed in milliseconds.
//
//   ZParameterTimeSquare range(0.0, 0.01);
//   range.SetNormalized(0.5);                // 2.5 ms
#pragma once

#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZValueCurves.h"
#include "plugin/parameters/ZValueParameter.h"

using ZSquareTimeValue = ZSquareRootCurveT<ZTimeValue>;

class ZParameterTimeSquare : public ZValueParameterT<ZSquareTimeValue> {
public:
  ZParameterTimeSquare(double min, double max) : ZValueParameterT<ZSquareTimeValue>(min, max) {}
};
