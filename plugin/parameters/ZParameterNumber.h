// ZParameterNumber.h
//
// The numeric parameter in decibels: a value -24..24 with the format "{+0.2} dB", drawn
// from the middle. The gain kind also scales by linear factors and gives the block's
// gain ramp in linear amplitude.
//
//   ZParameterGain output;
//   double start, step;
//   if (output.GetGainRamp(n, start, step, 1.0)) FillRampMultiply(...);
#pragma once

#include "plugin/parameters/ZValueParameter.h"

class ZParameterNumber : public ZValueParameterT<ZValue> {
public:
  ZParameterNumber();
  // The second form, from the default value: id "value", 0..1, step 0.00025, maximum
  // step 0.0025, default 0, format "{0.2}", processing number 0. Nothing is registered.
  struct PlainValue {};
  explicit ZParameterNumber(PlainValue);
};

// The gain operations of the decibel kinds over a value parameter kind.
template <class Base>
class ZDecibelGainT : public Base {
public:
  using Base::Base;

  // Value number += 20 log10(factor), limited; it becomes the processing number too.
  bool ApplyGainFactor(double factor) override { return this->ApplyDecibelGainFactor(factor); }
  // From 10^(previous/20) to 10^(processing/20) over the block, times scale; true (and
  // previous := processing) when they differ by 1e-10 or more, else the constant gain
  // with increment 0.
  bool GetGainRamp(int32_t length, double& start, double& increment, double scale) override {
    return this->GetDecibelGainRamp(length, start, increment, scale);
  }
};

class ZParameterGain : public ZDecibelGainT<ZParameterNumber> {};
