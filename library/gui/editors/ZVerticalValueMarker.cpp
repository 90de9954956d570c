/*
 * Maps a vertical marker's value to its axis position and back, either unchanged or as the log10
 * of a frequency, and formats it as text.
 */
#include "library/gui/editors/ZVerticalValueMarker.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/ZGraphEditor.h"

#include <algorithm>
#include <cmath>

double ZVerticalValueMarker::ValueToPosition(double v) const {
  if (mapping_ == kIdentity) return v;
  // (v - log10 20) / 3; a value that is not a number sits at 20 Hz.
  const double p = v / 3.0 - 0.4336766652213271;
  return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

double ZVerticalValueMarker::PositionToValue(double p) const {
  if (mapping_ == kIdentity) return p;
  const double v = 3.0 * p + kLog20;
  // Not-a-number is caught first because std::clamp would pass it through.
  return std::isnan(v) ? kLog20 : std::clamp(v, kLog20, kLog20000);
}

ZString ZVerticalValueMarker::FormatValue(const ZGraphEditor& graph, double v) const {
  // Computes 10^v as exp(v * ln 10): 3.0 gives 1000 Hz.
  if (mapping_ == kLogFrequency) return FormatFrequency(std::exp(v * 2.302585092994046));
  ZString text;
  return graph.GetXValueText(text, v);
}
