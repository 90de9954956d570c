// ZGainValue.h
//
// Linear gains shown and typed in decibels: the value kind, its parameter and the ramping
// parameter that modulator sections use for thresholds and envelope levels. A change of
// a ramping gain between two blocks becomes a linear ramp over exactly one block.
//
//   ZParameterGainRamp threshold;            // 0..1, shown "-6.02 dB" for 0.5
//   threshold.Value().FromText("-6");        // 0.501187
//   double start, step;
//   if (threshold.GetGainRamp(n, start, step, 1.0)) { /* start + i * step */ }
//
// Texts allocate (GUI and storage paths); GetGainRamp and ApplyGainFactor run on the
// audio thread and never allocate.
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

// A linear gain: "silence" below 1e-10, else decibels ("-6.02 dB", "-20.0 dB"); a typed
// number is read as decibels. Range 0..1, step 0.00025, maximum step 0.0025 as built.
class ZGainValue : public ZPercentValue {
public:
  ZGainValue(const ZValueStorage& storage, double min = 0.0, double max = 1.0) : ZPercentValue(storage, min, max) {}

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

// The linear-gain parameter (0..1 as built, shown in decibels). Named apart from the
// decibel-number kind ZParameterGain.
class ZParameterLinearGain : public ZValueParameterT<ZGainValue> {
public:
  ZParameterLinearGain() : ZValueParameterT<ZGainValue>(0.0, 1.0) {}
};

class ZParameterGainRamp : public ZParameterLinearGain {
public:
  // v = value number * factor limited to the range becomes the value and processing
  // number; true.
  bool ApplyGainFactor(double factor) override;
  // With p the previous and c the processing number: when they differ by 1e-10 or more,
  // start p * scale, increment (c - p) * scale / length, previous := c, true; otherwise
  // start c * scale, increment 0, false (previous untouched).
  bool GetGainRamp(int32_t length, double& start, double& increment, double scale) override;
};
