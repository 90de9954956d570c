// ZParameterVolume.h
//
// A volume held as the square root of a linear gain, shown in decibels of the gain. The
// gain twin scales by linear factors and ramps the squared value over a block.
//
//   ZParameterVolumeGain threshold(0.0, 1.0);
#pragma once

#include "plugin/parameters/ZValueParameter.h"
#include "plugin/parameters/ZVolumeValue.h"

class ZParameterVolume : public ZValueParameterT<ZVolumeValue> {
public:
  ZParameterVolume(double min, double max) : ZValueParameterT<ZVolumeValue>(min, max) {}
};

class ZParameterVolumeGain : public ZParameterVolume {
public:
  using ZParameterVolume::ZParameterVolume;

  // Value number := sqrt(factor) * |value number|, limited; also the processing number.
  bool ApplyGainFactor(double factor) override { return ApplySquareRootGainFactor(factor); }
  // From previous^2 to processing^2 over the block, times scale.
  bool GetGainRamp(int32_t length, double& start, double& increment, double scale) override {
    return GetSquareRootGainRamp(length, start, increment, scale);
  }
};
