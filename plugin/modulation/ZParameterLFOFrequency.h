// ZParameterLFOFrequency.h
//
// The modulator's rate in hertz on a fourth-root scale, shown and typed as a frequency
// ("1.00 Hz", "1 kHz" reads 1000).
//
//   ZParameterLFOFrequency rate;             // the owner sets 0.001 .. 100 Hz
//   rate.Value().SetRange(0.001, 100.0);
#pragma once

#include "plugin/parameters/ZNormalizedStepValue.h"
#include "plugin/parameters/ZValueCurves.h"
#include "plugin/parameters/ZValueParameter.h"

class ZLFOFrequencyValue : public ZFourthRootCurveT<ZNormalizedStepValue> {
public:
  using ZFourthRootCurveT<ZNormalizedStepValue>::ZFourthRootCurveT;

protected:
  ZString FormatNumber(double x) const override;
  bool ParseNumber(const ZString& text, double& x) const override;
};

class ZParameterLFOFrequency : public ZValueParameterT<ZLFOFrequencyValue> {
public:
  ZParameterLFOFrequency(double min = 0.001, double max = 100.0) : ZValueParameterT<ZLFOFrequencyValue>(min, max) {}
};
