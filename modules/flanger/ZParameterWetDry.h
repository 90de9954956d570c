// ZParameterWetDry.h
//
// The flanger's "Depth" (-2 .. 2): the wet share clamp(v, -1, 1) and the dry share
// min(2 - |v|, 1), shown as "{0}% wet, {1}% dry" with both rounded to whole percents, so
// 1 is 100 and 100, 2 is 100 and 0, -1.5 is -100 and 50. Typed as a percent.
//
//   ZParameterWetDry depth;                  // the set-up gives -2 .. 2
//   depth.Value().SetRange(-2.0, 2.0);
#pragma once

#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZWetDryValue : public ZPercentValue {
public:
  ZWetDryValue(const ZValueStorage& storage, double min, double max);

protected:
  ZString FormatNumber(double x) const override;
};

class ZParameterWetDry : public ZValueParameterT<ZWetDryValue> {
public:
  ZParameterWetDry() : ZValueParameterT<ZWetDryValue>(0.0, 1.0) {}
};
