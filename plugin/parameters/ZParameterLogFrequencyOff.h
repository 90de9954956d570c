// ZParameterLogFrequencyOff.h
//
// The equaliser's filter frequencies: log10 of a frequency, 20 Hz .. 20 kHz (steps
// 0.00075 and 0.0075), shown in hertz, with the word "Off" at the bottom (a high-pass that
// is off) or at the top (a low-pass that is off, drawn from the top).
//
//   ZParameterLogFrequencyLowOff highPass;   // 1.3010299956639813: "Off"
//   ZParameterLogFrequencyHighOff lowPass;   // 4.301029995663981: "Off"
#pragma once

#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZValueParameter.h"
#include "plugin/parameters/ZWordValue.h"

class ZLogFrequencyValueLowOff : public ZWordValueT<ZLogFrequencyValue> {
public:
  ZLogFrequencyValueLowOff(const ZValueStorage& storage, double min, double max)
      : ZWordValueT<ZLogFrequencyValue>(storage, min, max, "Off", false) {}
};

class ZLogFrequencyValueHighOff : public ZWordValueT<ZLogFrequencyValue> {
public:
  ZLogFrequencyValueHighOff(const ZValueStorage& storage, double min, double max)
      : ZWordValueT<ZLogFrequencyValue>(storage, min, max, "Off", true) {}
};

class ZParameterLogFrequencyLowOff : public ZValueParameterT<ZLogFrequencyValueLowOff> {
public:
  static constexpr double kMinimum = 1.3010299956639813;  // log10 20
  static constexpr double kMaximum = 4.301029995663981;   // log10 20000
  ZParameterLogFrequencyLowOff();
};

class ZParameterLogFrequencyHighOff : public ZValueParameterT<ZLogFrequencyValueHighOff> {
public:
  ZParameterLogFrequencyHighOff();
};
