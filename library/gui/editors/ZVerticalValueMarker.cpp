#include "library/gui/editors/ZVerticalValueMarker.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/ZGraphEditor.h"

#include <algorithm>
#include <cmath>

double ZVerticalValueMarker::ValueToPosition(double v) const {
  if (mapping_ == kIdentity) return v;
  // (v - log10 20) / 3.
  return std::clamp(v / 3.0 - 0.4336766652213271, 0.0, 1.0);
}

double ZVerticalValueMarker::PositionToValue(double p) const {
  if (mapping_ == kIdentity) return p;
  return std::clamp(3.0 * p + kLog20, kLog20, kLog20000);
}

ZString ZVerticalValueMarker::FormatValue(const ZGraphEditor& graph, double v) const {
  if (mapping_ == kLogFrequency) return FormatFrequency(std::pow(10.0, v));
  ZString text;
  return graph.GetXValueText(text, v);
}
