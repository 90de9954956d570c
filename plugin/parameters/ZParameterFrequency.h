// ZParameterFrequency.h
//
// A frequency 20..20000 Hz whose positions map logarithmically, for the host and for
// automation as for the GUI: position 0.5 is the geometric mean, 632.46 Hz.
//
//   ZParameterFrequency rate;
//   rate.SetNormalized(0.5);                  // processing number 632.455...
#pragma once

#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterFrequency : public ZLogarithmicParameterT<ZFrequencyValue> {
public:
  ZParameterFrequency() : ZLogarithmicParameterT<ZFrequencyValue>(20.0, 20000.0) {}
};
