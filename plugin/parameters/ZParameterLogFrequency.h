// ZParameterLogFrequency.h
//
// A frequency held as its base-10 logarithm, shown and typed in hertz; the owner gives
// the range as logarithms of the frequency limits. A typed frequency of 0 or below is not
// read (its position is the bottom).
//
//   ZParameterLogFrequency cutoff(std::log10(20.0), std::log10(20000.0));
#pragma once

#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterLogFrequency : public ZValueParameterT<ZLogFrequencyValue> {
public:
  ZParameterLogFrequency(double min, double max) : ZValueParameterT<ZLogFrequencyValue>(min, max) {}
};
