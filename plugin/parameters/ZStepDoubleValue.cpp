/*
 * Rounds the number to whole multiples of a quantum whenever the value is clamped.
 */
#include "plugin/parameters/ZStepDoubleValue.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>

void ZStepDoubleValue::LoadAttributes(ZXMLNode& node) {
  ZValue::LoadAttributes(node);
  if (!node.HasAttribute("step")) return;
  const double step = node.GetCachedAttribute().GetDouble();
  // A zero or unreadable step would turn every number into not-a-number.
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(1.0 / step)) return;
  quantum_ = step;
  inverse_ = 1.0 / step;
}

void ZStepDoubleValue::Clamp() {
  // With the quantum 0.01, 0.376 becomes floor(37.6 + 0.5) = 38, then 0.38. The range comes last,
  // so it also holds where a bound is no multiple.
  const double snapped = std::floor(Get() * inverse_ + 0.5) * quantum_;
  storage_.Write(snapped);
  ZValue::Clamp();
}
