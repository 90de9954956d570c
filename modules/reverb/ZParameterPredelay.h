// ZParameterPredelay.h
//
// The reverb's predelay: a time (shown in milliseconds) whose top reads "Auto", the value
// that places the predelay from the source position instead.
//
//   ZParameterPredelay predelay;              // 0 .. 1 s until the owner sets 0 .. 0.25
//   predelay.GetText();                       // "Auto" at the top
#pragma once

#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZValueParameter.h"
#include "plugin/parameters/ZWordValue.h"

class ZPredelayValue : public ZWordValueT<ZTimeValue> {
public:
  ZPredelayValue(const ZValueStorage& storage, double min, double max)
      : ZWordValueT<ZTimeValue>(storage, min, max, ZString("Auto"), true) {}
};

class ZParameterPredelay : public ZValueParameterT<ZPredelayValue> {
public:
  ZParameterPredelay() : ZValueParameterT<ZPredelayValue>(0.0, 1.0) {}
};
