/*
 * Shrinks the area by four scaled insets and passes the rest on. Place returns that inner
 * rectangle, and Measure books the same insets as consumed size, so both have to scale them alike.
 */
#include "library/gui/layout/ZOccupyBorderLayout.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// Missing "x1", "y1" or "x2" keep the constructor's values, but the bottom is always rewritten:
// insets 4, 6, 8, 10 loaded without "y1" end with a bottom of 6.
void ZOccupyBorderLayout::LoadAttributes(ZXMLNode& node) {
  ZLayout::LoadAttributes(node);
  if (node.HasAttribute("x1")) insetLeft = node.GetCachedAttribute().GetInt32();
  if (node.HasAttribute("y1")) insetTop = node.GetCachedAttribute().GetInt32();
  if (node.HasAttribute("x2")) insetRight = node.GetCachedAttribute().GetInt32();
  // The bottom inset comes from "y1" as well, the top inset its default.
  insetBottom = node.HasAttribute("y1") ? node.GetCachedAttribute().GetInt32() : insetTop;
}

ZRect ZOccupyBorderLayout::Place(ZControl* owner, const ZRect& r) {
  int64_t l = ZLayoutStyle::ScaleX(owner, insetLeft), t = ZLayoutStyle::ScaleY(owner, insetTop);
  int64_t rr = ZLayoutStyle::ScaleX(owner, insetRight), b = ZLayoutStyle::ScaleY(owner, insetBottom);
  int32_t x1 = Clamp32(r.left + l), y1 = Clamp32(r.top + t);
  // Insets larger than the area never turn the rectangle inside out: for 0 to 9 with scaled insets
  // 6 and 6, the right edge is max(6, 3) = 6.
  return ZRect(x1, y1, std::max(x1, Clamp32(r.right - rr)), std::max(y1, Clamp32(r.bottom - b)));
}

void ZOccupyBorderLayout::Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter&) {
  int64_t s = Spacing();
  int64_t x = int64_t(ZLayoutStyle::ScaleX(owner, insetLeft)) + ZLayoutStyle::ScaleX(owner, insetRight);
  int64_t y = int64_t(ZLayoutStyle::ScaleY(owner, insetTop)) + ZLayoutStyle::ScaleY(owner, insetBottom);
  m.consumedY = Clamp32(m.consumedY + y + s);
  m.minClientY = Clamp32(std::max<int64_t>(0, m.minClientY - y - s));
  m.consumedX = Clamp32(m.consumedX + x + s);
  m.minClientX = Clamp32(std::max<int64_t>(0, m.minClientX - x - s));
  // The minimal height is kept at no less than the two vertical insets.
  m.minClientY = Clamp32(std::max<int64_t>(m.minClientY, y));
  m.leftEdge = m.topEdge = m.rightEdge = m.bottomEdge = 0;
}
