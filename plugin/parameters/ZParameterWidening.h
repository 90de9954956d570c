// ZParameterWidening.h
//
// A stereo widening -1..2 in percent, "Mono" at the bottom, drawn from 0.
//
//   ZParameterWidening width;
#pragma once

#include "plugin/parameters/ZValueParameter.h"
#include "plugin/parameters/ZWideningValue.h"

class ZParameterWidening : public ZValueParameterT<ZWideningValue> {
public:
  ZParameterWidening() = default;
};
