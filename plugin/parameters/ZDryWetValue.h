// ZDryWetValue.h
//
// A dry/wet amount shown as two percentages, "{0}% wet, {1}% dry": the wet share is
// min(1, v), the dry share min(1, 2 - v), so up to 1 the wet share rises with the dry at
// 100 %, and from 1 to 2 the dry share falls.
//
//   ZDryWetValue mix(ZValueStorage(0.5), 0.0, 1.0);
//   mix.ToText();                          // "50% wet, 100% dry"
#pragma once

#include "plugin/parameters/ZValue.h"

class ZDryWetValue : public ZValue {
public:
  ZDryWetValue(const ZValueStorage& storage, double min, double max);

protected:
  ZString FormatNumber(double x) const override;
};

// The read-out of a transfer-curve point whose coordinates are square roots of linear
// levels: "In : " FormatGain(in^2) "\nOut : " FormatGain(out^2).
ZString FormatInOutText(double in, double out);
