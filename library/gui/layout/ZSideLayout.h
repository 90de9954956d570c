// ZSideLayout.h
//
// A bar along one edge of the area it is given ("left", "right", "top", "bottom"): a column
// for the left and right bars, a row for the top and bottom ones; the rest of the area is
// left for the following layouts. Controls with the excluded flag do not count as present.
//
//   auto* bar = new ZSideLayout(panel, ZSideLayout::kLeft);
//   bar->Add(toolButton);
//
// GUI thread only. An unknown direction throws "Invalid side-layout direction.".
#pragma once

#include "library/gui/layout/ZLayout.h"

#include <cstdint>

class ZSideLayout : public ZLayout {
public:
  enum Direction : uint32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

  ZSideLayout(ZControl* owner, uint32_t direction);

  void LoadControlAttributes(ZControl* control, ZXMLNode& node) override;
  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;
  void MeasureMinimal(ZControl* owner, ZLayoutMeasure& m) override;
  void GetStretch(uint8_t& directions) override;

  bool reverse = false;
  uint32_t direction;

private:
  // The single plastic visible control, or null.
  ZControl* SinglePlastic() const;
  void Extent(const ZLayoutSizeGetter& g, bool vertical, int32_t& extent, int32_t& present) const;
};
