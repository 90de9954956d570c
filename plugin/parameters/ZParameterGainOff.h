// ZParameterGainOff.h
//
// A decibel parameter 0..1 on a fourth-root scale that shows "Off" at the top, drawn
// from the middle. The gain twin adds the decibel gain operations of ZParameterGain.
//
//   ZParameterGainOffGain duck;
#pragma once

#include "plugin/parameters/ZDecibelWordValue.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterGainOff : public ZValueParameterT<ZDecibelWordValue> {
public:
  ZParameterGainOff();
};

class ZParameterGainOffGain : public ZDecibelGainT<ZParameterGainOff> {};
