// ZOverlayLayout.h
//
// Pages on top of each other: the first visible control takes the whole area it is given.
// With count-hidden (the "overlay" element sets it) the minimal size covers hidden pages
// too, so switching pages never changes the size.
//
//   auto* pages = new ZOverlayLayout(panel);
//   pages->countHidden = true;
//
// GUI thread only.
#pragma once

#include "library/gui/layout/ZLayout.h"

class ZOverlayLayout : public ZLayout {
public:
  explicit ZOverlayLayout(ZControl* owner) : ZLayout(owner) {}

  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;
  void GetStretch(uint8_t& directions) override;

  bool countHidden = false;
};
