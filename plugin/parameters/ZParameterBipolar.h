// ZParameterBipolar.h
//
// A signed parameter -12..12 drawn from the middle, "0" at zero, "+3.50" elsewhere.
//
//   ZParameterBipolar tilt;
#pragma once

#include "plugin/parameters/ZBipolarValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterBipolar : public ZValueParameterT<ZBipolarValue> {
public:
  ZParameterBipolar() : ZValueParameterT<ZBipolarValue>(-12.0, 12.0) {}
};
