// ZModulationDepthParameter.h
//
// The Depth of a parameter's modulation block: -1..1, shown as a percentage together
// with the target's value at full modulation, so the user sees where the modulation
// can take the target:
//
//   "50.00% , max 1.500 s"       (the target at normalised 0.5 + 0.5)
//
// A typed number is read as a percentage ("50" is depth 0.5, normalised 0.75).
//
//   ZModulationDepthParameter depth;
//   depth.Value().SetModulation(&attack, &block);
//   depth.NormalizedToText(0.75);
//
// Texts allocate (GUI thread); SetNormalized writes one number (host or audio thread).
#pragma once

#include "plugin/parameters/ZValueParameter.h"

class ZParameterModulation;

class ZModulationDepthValue : public ZValue {
public:
  using ZValue::ZValue;

  // The target whose texts the depth shows and the block that says whether the
  // target wraps; either may be null (then only the percentage is shown).
  void SetModulation(const ZParameterBase* target, const ZParameterModulation* block) {
    target_ = target;
    block_ = block;
  }

  ZString ToText() const override { return NormalizedToText(GetNormalized()); }
  ZString NormalizedToText(double n) const override;
  // The text's number as a percentage: "-100" gives 0, "0" 0.5, "100" 1 (limited to
  // 0..1).
  double TextToNormalized(const ZString& text) const override;

protected:
  bool ParseNumber(const ZString& text, double& x) const override;

private:
  const ZParameterBase* target_ = nullptr;
  const ZParameterModulation* block_ = nullptr;
};

class ZModulationDepthParameter : public ZValueParameterT<ZModulationDepthValue> {
public:
  // Id "value", -1..1, step 0.0005, maximum step 0.005, default 0, origin 0.5, no
  // format. Nothing is registered.
  ZModulationDepthParameter();
};
