// ZLogRatioValue.h
//
// A ratio held as its base-2 logarithm, so that halving and doubling lie evenly about 0:
// shown as the ratio with two decimals and "x" ("2.00x" for 1, "0.50x" for -1); a typed
// ratio t reads log2(max(t, 1e-10)). Named apart from the compressor's ZRatioValue.
//
//   ZParameterLogRatio speed(-2.0, 2.0);
//   speed.Value().FromText(ZString("4"));     // 2
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZLogRatioValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

class ZParameterLogRatio : public ZValueParameterT<ZLogRatioValue> {
public:
  ZParameterLogRatio(double min, double max) : ZValueParameterT<ZLogRatioValue>(min, max) {}
};
