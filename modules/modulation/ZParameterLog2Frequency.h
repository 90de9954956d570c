// ZParameterLog2Frequency.h
//
// A modulatable frequency parameter whose number is log2 of the frequency in hertz (the
// rotary speaker's rates and frequencies): texts and typed texts in hertz, a period sets
// it as its frequency. Everything else is the value parameter's.
//
//   ZParameterLog2Frequency rate(-3.0, 4.0);        // 0.125 Hz .. 16 Hz
//   rate.Value().SetDefault(0.0);
//   rate.Init(this, "Rate", "", "");
//   rate.Value().SetFromSeconds(0.5);               // 1 (2 Hz)
#pragma once

#include "modules/modulation/ZLog2FrequencyValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterLog2Frequency : public ZValueParameterT<ZLog2FrequencyValue> {
public:
  ZParameterLog2Frequency(double min, double max) : ZValueParameterT<ZLog2FrequencyValue>(min, max) {}
};
