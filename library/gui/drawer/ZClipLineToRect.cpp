/*
 * Cuts the segment against the left and right edges first, then against top and bottom, working on
 * 64-bit copies. The caller's points get the cut ends only on success, though a rejected pair may
 * have been exchanged.
 */
#include "library/gui/drawer/ZClipLineToRect.h"

#include <cstdint>
#include <utility>

namespace {

// Products of two coordinate differences (each up to 2^32) need more than 64 bits.
using Wide = __int128;

int Outcode(const ZRect& r, int64_t x, int64_t y) {
  return (x < r.left ? 1 : 0) | (x > r.right ? 2 : 0) | (y < r.top ? 4 : 0) | (y > r.bottom ? 8 : 0);
}

} // namespace

bool ClipLineToRect(const ZRect& rect, ZPoint& first, ZPoint& second) {
  if (rect.right < rect.left || rect.bottom < rect.top) return false;
  if (first.x > second.x) std::swap(first, second);
  int64_t x0 = first.x, y0 = first.y, x1 = second.x, y1 = second.y;
  int c0 = Outcode(rect, x0, y0), c1 = Outcode(rect, x1, y1);
  if (c0 & c1) return false;
  const int sides = c0 | c1;
  // After the exchange only the first point can be left of the rectangle, as two points there were
  // rejected, so x1 - x0 is not zero. From (-10, 0) to (10, 10) with left 0, y0 becomes 10 x 10 /
  // 20 = 5.
  if (sides & 1) {
    y0 += int64_t(Wide(y1 - y0) * (rect.left - x0) / (x1 - x0));
    x0 = rect.left;
  }
  if (sides & 2) {
    y1 -= int64_t(Wide(y1 - y0) * (x1 - rect.right) / (x1 - x0));
    x1 = rect.right;
  }
  // The side cuts moved y, so both ends may now lie above or below.
  c0 = Outcode(rect, x0, y0);
  c1 = Outcode(rect, x1, y1);
  if (c0 & c1) return false;
  const int rows = c0 | c1;
  if (rows & 4) {
    if (y0 < rect.top) {
      x0 += int64_t(Wide(rect.top - y0) * (x1 - x0) / (y1 - y0));
      y0 = rect.top;
    } else {
      x1 += int64_t(Wide(x1 - x0) * (rect.top - y1) / (y1 - y0));
      y1 = rect.top;
    }
  }
  if (rows & 8) {
    if (y0 > rect.bottom) {
      x0 -= int64_t(Wide(x1 - x0) * (y0 - rect.bottom) / (y1 - y0));
      y0 = rect.bottom;
    } else {
      x1 -= int64_t(Wide(x1 - x0) * (y1 - rect.bottom) / (y1 - y0));
      y1 = rect.bottom;
    }
  }
  // Inside the rectangle now, so within int32.
  first = ZPoint(int32_t(x0), int32_t(y0));
  second = ZPoint(int32_t(x1), int32_t(y1));
  return true;
}
