/*
 * Limits the value's position to 0..1 before the base update; without a value it is 0.
 */
#include "plugin/editor/ZEditorMeterLevel.h"

#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>

void ZEditorMeterLevel::Update() {
  double v = value_ ? value_->GetNormalized() : 0.0;
  v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
  from.Write(down_ ? v : 0.0);
  to.Write(down_ ? 1.0 : v);
  ZMeterIndicator2::Update();
}
