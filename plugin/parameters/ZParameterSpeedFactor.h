// ZParameterSpeedFactor.h
//
// A speed multiplier held as its base-2 logarithm (the factor is 2^number), shown as the
// factor with two decimals and "x" ("0.83x"); a typed factor is stored as its logarithm
// (factors below 1e-10 read as 1e-10). The rotary speaker's per-speaker rates and
// acceleration times.
//
//   ZParameterSpeedFactor slow(-2.0, 2.0);    // x0.25 .. x4
//   slow.Value().FromText("2");               // 1
#pragma once

#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZSpeedFactorValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

class ZParameterSpeedFactor : public ZValueParameterT<ZSpeedFactorValue> {
public:
  ZParameterSpeedFactor(double min, double max) : ZValueParameterT<ZSpeedFactorValue>(min, max) {}
};
