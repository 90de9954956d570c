// ZFillColors.h
//
// The two colours of a graph fill that graph painters build on the stack and hand to the
// drawer's graph-filling operations (the same colour twice for a solid fill).
//
//   ZFillColors fill(colour, colour);
//   fill.ScaleAlpha(0.5);                       // alpha 255 becomes 127
//   drawer.PaintHorizontalGraph(points, base, &fill, 1, ZPoint());
//
// A plain value.
#pragma once

#include "library/gui/graphics/ZGraphColors.h"

class ZFillColors : public ZGraphColors {
public:
  ZFillColors(ZColor first, ZColor second) : color1(first), color2(second) {}

  virtual bool IsSolid() const { return color1 == color2; }
  virtual ZColor GetColor1() const { return color1; }
  virtual ZColor GetColor2() const { return color2; }
  // Each alpha := trunc(clamp(alpha x f, 0, 255)).
  virtual void ScaleAlpha(double f);

  ZColor GetLineColor(int32_t) override { return color1; }
  ZColor GetFillColor(int32_t) override { return color1; }

  ZColor color1;
  ZColor color2;
};
