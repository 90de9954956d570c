// ZGraphColors.h
//
// The colours a filled graph is painted with, handed to ZDrawer::PaintHorizontalGraph by
// the graph items. The drawers read only the fill colour (asked with 0, which providers
// ignore). ZGraphColors2 is the plain provider of a line and a fill colour; the
// equaliser's display brings a gradient provider of its own.
//
//   ZGraphColors2 colors(ZColor(255, 255, 255), ZColor(255, 255, 255, 64));
//   drawer.PaintHorizontalGraph(curve, bottom, &colors, 1, ZPoint());
//
// Plain values; no failure path.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZGraphColors {
public:
  virtual ~ZGraphColors() = default;
  virtual ZColor GetLineColor(int32_t index) = 0;
  virtual ZColor GetFillColor(int32_t index) = 0;
};

class ZGraphColors2 final : public ZGraphColors {
public:
  ZGraphColors2(ZColor line, ZColor fill) : Line(line), Fill(fill) {}
  ZColor GetLineColor(int32_t) override { return Line; }
  ZColor GetFillColor(int32_t) override { return Fill; }

  ZColor Line;
  ZColor Fill;
};
