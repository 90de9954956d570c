// ZOccupyBorderLayout.h
//
// Holds no controls: it only takes four insets (left, top, right, bottom, unscaled) off the
// area it is given. "x1", "y1" and "x2" set the left, top and right insets; the bottom inset
// is read from "y1" again, so it always equals the top one.
//
//   new ZOccupyBorderLayout(panel, 4, 6, 8, 6);
//
// GUI thread only.
#pragma once

#include "library/gui/layout/ZLayout.h"

#include <cstdint>

class ZOccupyBorderLayout : public ZLayout {
public:
  ZOccupyBorderLayout(ZControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : ZLayout(owner), insetLeft(left), insetTop(top), insetRight(right), insetBottom(bottom) {}

  void LoadAttributes(ZXMLNode& node) override;
  void Add(ZControl*) override {}
  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;

  int32_t insetLeft;
  int32_t insetTop;
  int32_t insetRight;
  int32_t insetBottom;
};
