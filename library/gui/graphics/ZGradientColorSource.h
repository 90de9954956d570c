// ZGradientColorSource.h
//
// The spectrum gradient of graph fills: nine fixed stops (dark red, red, orange, yellow,
// green, cyan, blue, violet, purple) at positions 0, 1/9 .. 8/9, all at one alpha, and a
// base colour (the curve's) for drawers that fill with one colour.
//
//   ZGradientColorSource source(curveColor, 128);
//   ZColor c = source.ColorAt(0.5f);   // between stops 4 and 5
//
// A plain value, made on the stack for one paint.
#pragma once

#include "library/gui/graphics/ZColorSource.h"

class ZGradientColorSource final : public ZColorSource {
public:
  static constexpr int32_t kStops = 9;
  static const uint32_t kStopColors[kStops];  // 0xRRGGBB from position 0 on

  ZGradientColorSource(ZColor base, uint8_t alpha);

  bool IsUniform() const override { return true; }
  // t = 9 x position limited to 0 .. 8, i = its integer part (at most 7), k = the
  // fraction x 255 rounded: stop i at k 0, stop i + 1 at k 255, else per channel
  // (stop i+1 x k + stop i x (255 - k)) / 256.
  ZColor ColorAt(float position) const override;
  ZColor BaseColor() const override { return Base; }
  // The stops' alphas (the base colour keeps its own); returns the last stop's.
  uint8_t ScaleAlpha(float factor) override;

  ZColor Stops[kStops];
  ZColor Base;
};
