// ZModulationAmountParameter.h
//
// The amount of one source of a modulation slot. Its knob follows a bipolar square law
// around the middle of the range, so small amounts (and, for a slot's first source,
// small inversions) get most of the travel:
//
//   fraction f = 0.5 + 0.5 s|s|,  s = 2p - 1   (knob position p to fraction of the range)
//   position p = 0.5 + 0.5 sign(t) sqrt|t|,  t = 2f - 1
//
//   ZModulationAmountParameter amount;          // 0..1, default 0
//   amount.Value().SetRange(-1.0, 1.0);
//   amount.Value().FromNormalized(0.75);        // 0.25: fraction 0.625 of -1..1
//
// The curve and its block forms never allocate (audio thread); set-up and texts do.
#pragma once

#include "plugin/parameters/ZValueParameter.h"

class ZModulationAmountValue : public ZValue {
public:
  using ZValue::ZValue;

  double CurveFromNormalized(double p) const override;
  double CurveToNormalized(double f) const override;
  void CurveFromNormalizedBlock(double* values, int32_t count) const override;
  void CurveFromNormalizedBlockFloat(float* values, int32_t count) const override;
};

class ZModulationAmountParameter : public ZValueParameterT<ZModulationAmountValue> {
public:
  // Id "value", 0..1, step 0.00025, maximum step 0.0025, default 0, format "{0.2}".
  // Nothing is registered.
  ZModulationAmountParameter();
};
