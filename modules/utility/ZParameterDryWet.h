// ZParameterDryWet.h
//
// A dry/wet amount -2..2 of a merge mode, shown as "{0}% wet, {1}% dry": 1 adds the
// merged signal, 2 replaces the sum by it, 0 leaves the sum, negative values subtract.
//
//   ZParameterDryWet mix;  mix.Value().SetRange(-2.0, 2.0);
#pragma once

#include "plugin/parameters/ZDryWetValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZParameterDryWet : public ZValueParameterT<ZDryWetValue> {
public:
  ZParameterDryWet() : ZValueParameterT<ZDryWetValue>(-2.0, 2.0) {}
};
