// ZParameterSignedPercent.h
//
// A ratio shown in signed percent ("+25.0%", "-0.50%"), typed in percent: the rotary
// speaker's per-speaker offsets and its radius increase.
//
//   ZParameterSignedPercent offset(-1.0, 1.0);
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZSignedPercentValue : public ZPercentValue {
public:
  using ZPercentValue::ZPercentValue;

protected:
  ZString FormatNumber(double x) const override;
};

class ZParameterSignedPercent : public ZValueParameterT<ZSignedPercentValue> {
public:
  ZParameterSignedPercent(double min, double max) : ZValueParameterT<ZSignedPercentValue>(min, max) {}
};
