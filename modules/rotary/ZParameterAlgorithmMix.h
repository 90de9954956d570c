// ZParameterAlgorithmMix.h
//
// The rotary speaker's "Algorithm": 0 the simulator alone, 1 the mathematical model
// alone, shown as the two shares in whole percent that always add up to 100 ("70% sim,
// 30% math"; halves round to even). A typed number is read as percent.
//
//   ZParameterAlgorithmMix algorithm;
//   algorithm.Value().SetDefault(1.0);
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZAlgorithmMixValue : public ZPercentValue {
public:
  using ZPercentValue::ZPercentValue;

protected:
  ZString FormatNumber(double x) const override;
};

class ZParameterAlgorithmMix : public ZValueParameterT<ZAlgorithmMixValue> {
public:
  ZParameterAlgorithmMix() : ZValueParameterT<ZAlgorithmMixValue>(0.0, 1.0) {}
};
