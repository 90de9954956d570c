/*
 * Snaps a double to a step on each clamp, with a step of 0 as the off state.
 */
#include "plugin/parameters/ZStepValue.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>

void ZStepValue::LoadAttributes(ZXMLNode& node) {
  ZValue::LoadAttributes(node);
  if (node.HasAttribute("step")) SetSnap(node.GetCachedAttribute().GetDouble());
  // The base class has already clamped, but with the previous step; this applies the new one.
  Clamp();
}

void ZStepValue::SetSnap(double step) {
  if (step > 0.0 && std::isfinite(step) && std::isfinite(1.0 / step)) {
    snap_ = step;
    reciprocal_ = 1.0 / step;
  } else {
    snap_ = 0.0;
    reciprocal_ = 0.0;
  }
}

void ZStepValue::Clamp() {
  if (snap_ > 0.0) {
    const double x = Get();
    const double snapped = std::floor(x * reciprocal_ + 0.5) * snap_;
    // Skips the write when the number already fits; NaN is left to the range limit.
    if (std::isfinite(snapped) && snapped != x) storage_.Write(snapped);
  }
  ZValue::Clamp();
}
