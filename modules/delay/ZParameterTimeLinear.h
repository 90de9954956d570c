// ZParameterTimeLinear.h
//
// A time in seconds shown and typed in milliseconds like ZParameterTime, but with a
// normalised position linear in the value, so that ranges around 0 (offsets of -0.1 ..
// 0.1 s) spread evenly over a control's travel.
//
//   ZParameterTimeLinear offset(-0.1, 0.1);
#pragma once

#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZLinearTimeValue : public ZTimeValue {
public:
  using ZTimeValue::ZTimeValue;

  double CurveToNormalized(double p) const override { return p; }
  double CurveFromNormalized(double n) const override { return n; }
  void CurveFromNormalizedBlock(double*, int32_t) const override {}
  void CurveFromNormalizedBlockFloat(float*, int32_t) const override {}
};

class ZParameterTimeLinear : public ZValueParameterT<ZLinearTimeValue> {
public:
  ZParameterTimeLinear(double min, double max) : ZValueParameterT<ZLinearTimeValue>(min, max) {}
};
