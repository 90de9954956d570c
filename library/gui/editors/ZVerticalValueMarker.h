// ZVerticalValueMarker.h
//
// A value marker on the X axis: a vertical line. Its value is either the position itself
// (kIdentity, the text from the graph's X value text) or the log10 of a frequency in Hz
// over 20 Hz .. 20 kHz (kLogFrequency, the equaliser's pass-filter frequency markers:
// position (v - log10 20) / 3, shown as a frequency text).
//
//   double band = 1.3010299956639813;     // 20 Hz: position 0
//   ZVerticalValueMarker marker(ZVerticalValueMarker::kLogFrequency);
//   marker.value = &band;
//
// GUI thread only.
#pragma once

#include "library/gui/editors/ZValueMarker.h"

class ZVerticalValueMarker : public ZValueMarker {
public:
  enum Mapping : int32_t { kIdentity = 0, kLogFrequency = 1 };
  static constexpr double kLog20 = 1.3010299956639813;
  static constexpr double kLog20000 = 4.301029995663981;

  explicit ZVerticalValueMarker(Mapping mapping = kIdentity) : ZValueMarker(true), mapping_(mapping) {}

  double ValueToPosition(double v) const override;
  double PositionToValue(double p) const override;
  ZString FormatValue(const ZGraphEditor& graph, double v) const override;

private:
  Mapping mapping_;
};
