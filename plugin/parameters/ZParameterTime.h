// ZParameterTime.h
//
// Times in seconds, shown and typed in milliseconds, on a fourth-root scale. The peak
// kind (0..1 s, square-root scale) shows "Peak" at the bottom, the auto kind "Auto".
//
//   ZParameterTime release(0.001, 5.0);
//   ZParameterTimePeak attack;                 // 0 is "Peak"
#pragma once

#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterTime : public ZValueParameterT<ZTimeValue> {
public:
  ZParameterTime(double min, double max) : ZValueParameterT<ZTimeValue>(min, max) {}
};

class ZParameterTimePeak : public ZValueParameterT<ZTimePeakValue> {
public:
  // 0..1 s, step 0.00025, maximum step 0.0025.
  ZParameterTimePeak();
};

class ZParameterTimeAuto : public ZValueParameterT<ZTimeAutoValue> {
public:
  ZParameterTimeAuto(double min, double max) : ZValueParameterT<ZTimeAutoValue>(min, max) {}
};
