/*
 * Converts a modulation depth between its position 0..1 and its text, where depth is 2 * position
 * - 1. With a target set, the text adds the target's own text at full depth.
 */
#include "plugin/parameters/ZModulationDepthParameter.h"

#include "library/core/string/ZFormatter.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/parameters/ZParameterBase.h"

#include <cmath>

ZString ZModulationDepthValue::NormalizedToText(double n) const {
  const double depth = 2.0 * n - 1.0;
  if (!target_) return Format("{0.2}%").Arg(depth * 100.0).GetResult();
  double m = target_->GetAutomationValue() + depth;
  // Wrapping must precede the limit: 1.8 becomes 0.8 and -0.8 becomes 0.2, where the limit alone
  // would give 1 and 0.
  if (block_ && block_->IsCircular()) m -= std::floor(m);
  m = ZLimitUnit(m);
  return Format("{0.2}% , max {1}").Arg(depth * 100.0).Arg(target_->NormalizedToText(m)).GetResult();
}

double ZModulationDepthValue::TextToNormalized(const ZString& text) const {
  const double n = text.ToDouble() * 0.005 + 0.5;
  // NaN would pass both comparisons below and be returned, so it becomes depth 0 here.
  if (std::isnan(n)) return 0.5;
  return n < 0.0 ? 0.0 : n > 1.0 ? 1.0 : n;
}

bool ZModulationDepthValue::ParseNumber(const ZString& text, double& x) const {
  x = text.ToDouble() / 100.0;
  return std::isfinite(x);
}

ZModulationDepthParameter::ZModulationDepthParameter() : ZValueParameterT<ZModulationDepthValue>(-1.0, 1.0) {
  StartPlainNumber(ZString());
  value_.SetSteps(0.0005, 0.005);
  value_.SetOrigin(0.5);
}
