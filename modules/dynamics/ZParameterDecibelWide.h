// ZParameterDecibelWide.h
//
// A decibel parameter over a wide range whose top reads "Off" (a dynamics processor's
// Range: 96 dB is no limit).
//
//   ZParameterDecibelWide range(1.0, 96.0);
//   range.GetText();                          // "Off" at 96
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/parameters/ZValue.h"
#include "plugin/parameters/ZValueParameter.h"
#include "plugin/parameters/ZWordValue.h"

class ZParameterDecibelWide : public ZValueParameterT<ZWordValueT<ZValue>> {
public:
  ZParameterDecibelWide(double min, double max)
      : ZValueParameterT<ZWordValueT<ZValue>>(min, max, ZString("Off"), true) {}
};
