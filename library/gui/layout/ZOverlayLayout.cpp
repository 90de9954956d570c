/*
 * Gives the area to one page and reports a minimal size that covers the largest height and width
 * among the pages counted.
 */
#include "library/gui/layout/ZOverlayLayout.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"

#include <algorithm>

ZRect ZOverlayLayout::Place(ZControl*, const ZRect& rect) {
  for (int32_t i = 0; i < Count(); ++i) {
    ZControl* c = At(i);
    if (!c->IsVisible()) continue;
    c->PlaceInRect(rect);
    // Later visible pages are not placed; the area is handed on only if no page is visible.
    return ZRect();
  }
  return rect;
}

void ZOverlayLayout::Measure(ZControl*, ZLayoutMeasure& m, const ZLayoutSizeGetter& g) {
  // The height comes first, over all counted pages, because plastic widths are computed from it.
  int32_t h = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (countHidden || At(i)->IsVisible()) h = std::max(h, g.Height(At(i)));
  int32_t w = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    ZControl* c = At(i);
    if (!countHidden && !c->IsVisible()) continue;
    int32_t cw = c->HasFlag(kFlagPlastic)
                     ? ZLayoutStyle::ClientToOuter(c, 0, c->ComputePlasticSize(1, ZLayoutStyle::OuterToClient(c, 1, h)))
                     : g.Width(c);
    w = std::max(w, cw);
  }
  m.minClientX = std::max(m.minClientX, w);
  m.minClientY = std::max(m.minClientY, h);
  m.leftEdge = m.topEdge = m.rightEdge = m.bottomEdge = 0;
}

void ZOverlayLayout::GetStretch(uint8_t& directions) {
  // Hidden pages count here whatever countHidden says, and ratios play no part.
  directions = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    uint8_t own = 0;
    At(i)->GetResizable(own);
    directions = uint8_t(directions | own);
  }
}
