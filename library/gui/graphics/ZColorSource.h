// ZColorSource.h
//
// A colour source that graph fills read: whether it is one colour, its colour at a
// position from 0 to 1, its base colour, and scaling of its alphas. It is a ZGraphColors
// for the drawers: the bitmap drawer fills with the base colour (GetFillColor), a drawer
// that colours column by column asks ColorAt.
//
//   ZSolidColorSource source(curve, curve);
//   source.ScaleAlpha(0.4f);
//   drawer.PaintHorizontalGraph(points, baseline, &source, 1, ZPoint());
//
// Plain values, made on the stack for one paint.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZGraphColors.h"

#include <cmath>
#include <cstdint>

class ZColorSource : public ZGraphColors {
public:
  virtual bool IsUniform() const = 0;
  virtual ZColor ColorAt(float position) const = 0;
  virtual ZColor BaseColor() const = 0;
  // Multiplies the alphas by `factor` (each product limited to 0 .. 255, truncated);
  // returns the new alpha the source names (see the sources).
  virtual uint8_t ScaleAlpha(float factor) = 0;

  ZColor GetLineColor(int32_t) override { return ColorAt(0.0f); }
  ZColor GetFillColor(int32_t) override { return BaseColor(); }

  // alpha x factor limited to 0 .. 255 and truncated; NaN gives 0.
  static uint8_t ScaledAlpha(uint8_t alpha, float factor) {
    const float a = float(alpha) * factor;
    if (!(a > 0.0f)) return 0;
    return a >= 255.0f ? 255 : uint8_t(std::trunc(a));
  }
};
