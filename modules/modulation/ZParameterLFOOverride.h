// ZParameterLFOOverride.h
//
// "LFO override" of the modulation modules (-1.1 .. 1): at -1 and above it replaces the
// LFO's output on every channel by its value; below -1 (anything under -1.0000000001) the
// LFO runs and the text reads "Off".
//
//   ZParameterLFOOverride lfo;               // -1.1 .. 1
//   lfo.Value().Set(-1.1);
//   lfo.GetText();                           // "Off"
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZLFOOverrideValue : public ZPercentValue {
public:
  using ZPercentValue::ZPercentValue;

  // The value below which the LFO runs.
  static constexpr double kOffBelow = -1.0000000001;

protected:
  // "Off" below -1.0000000001, else the percent text.
  ZString FormatNumber(double x) const override;
};

class ZParameterLFOOverride : public ZValueParameterT<ZLFOOverrideValue> {
public:
  ZParameterLFOOverride() : ZValueParameterT<ZLFOOverrideValue>(-1.1, 1.0) {}
};
