// ZParameterGainOff.h
//
// A decibel parameter 0..1 on a fourth-root scale that shows "Off" at the top, drawn
// from the middle. The gain twin adds the decibel gain operations of ZParameterGain.
//
//   ZParameterGainOffGain duck;
#pragma once

#include "plugin/parameters/ZDecibelWordValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterGainOff : public ZValueParameterT<ZDecibelWordValue> {
public:
  ZParameterGainOff();
};

class ZParameterGainOffGain : public ZParameterGainOff {
public:
  bool ApplyGainFactor(double factor) override { return ApplyDecibelGainFactor(factor); }
  bool GetGainRamp(int32_t length, double& start, double& increment, double scale) override {
    return GetDecibelGainRamp(length, start, increment, scale);
  }
};
