// ZParameterPhase.h
//
// A phase in cycles, shown in degrees and typed in degrees; the owner gives the range.
//
//   ZParameterPhase phase(0.0, 1.0);
#pragma once

#include "plugin/parameters/ZPhaseValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterPhase : public ZValueParameterT<ZPhaseValue> {
public:
  ZParameterPhase(double min, double max) : ZValueParameterT<ZPhaseValue>(min, max) {}
};
