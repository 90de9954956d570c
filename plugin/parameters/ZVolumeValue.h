// ZVolumeValue.h
//
// A volume held as the square root of a linear gain, so a control moves evenly in
// loudness; shown as the decibels of the gain (the square) and typed in decibels.
//
//   ZVolumeValue level(ZValueStorage(1.0), 0.0, 2.0);
//   level.FromText("-6");                    // sqrt(10^(-6/20)) = 0.7079
#pragma once

#include "plugin/parameters/ZValue.h"

class ZVolumeValue : public ZValue {
public:
  using ZValue::ZValue;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};
