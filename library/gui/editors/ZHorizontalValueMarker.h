// ZHorizontalValueMarker.h
//
// A value marker on the Y axis: a horizontal line. Its value is the position itself
// (kIdentity) or a modulation level in dB from -80 (position 0) to 0 (position 1)
// (kDecibel); both are shown through the graph's Y value text.
//
//   double level = -12.0;
//   ZHorizontalValueMarker marker(ZHorizontalValueMarker::kDecibel);
//   marker.value = &level;
//
// GUI thread only.
#pragma once

#include "library/gui/editors/ZValueMarker.h"

class ZHorizontalValueMarker : public ZValueMarker {
public:
  enum Mapping : int32_t { kIdentity = 0, kDecibel = 1 };

  explicit ZHorizontalValueMarker(Mapping mapping = kIdentity) : ZValueMarker(false), mapping_(mapping) {}

  double ValueToPosition(double v) const override { return mapping_ == kDecibel ? v * 0.0125 + 1.0 : v; }
  double PositionToValue(double p) const override { return mapping_ == kDecibel ? 80.0 * p - 80.0 : p; }
  ZString FormatValue(const ZGraphEditor& graph, double v) const override;

private:
  Mapping mapping_;
};
