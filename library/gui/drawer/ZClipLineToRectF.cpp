/*
 * Cuts in the same order as the integer version, sides first and then top and bottom, but writes
 * straight into the caller's points. The codes are taken again between the two stages because the
 * side cuts change y.
 */
#include "library/gui/drawer/ZClipLineToRectF.h"

#include <utility>

namespace {

int Outcode(double left, double top, double right, double bottom, const ZPointF& p) {
  return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
}

} // namespace

bool ClipLineToRectF(double left, double top, double right, double bottom, ZPointF& p1, ZPointF& p2) {
  if (left + 1e-10 >= right || top + 1e-10 >= bottom) return false;
  if (p1.x > p2.x) std::swap(p1, p2);
  int c1 = Outcode(left, top, right, bottom, p1), c2 = Outcode(left, top, right, bottom, p2);
  if (c1 & c2) return false;
  // The x boundaries first; every division is between points on two sides of an edge.
  const int sides = c1 | c2;
  if (sides & 1) {
    p1.y += (p2.y - p1.y) * (left - p1.x) / (p2.x - p1.x);
    // Storing the edge itself, not a computed x, keeps rounding from leaving the point outside.
    p1.x = left;
  }
  if (sides & 2) {
    p2.y += (p1.y - p2.y) * (p2.x - right) / (p2.x - p1.x);
    p2.x = right;
  }
  c1 = Outcode(left, top, right, bottom, p1);
  c2 = Outcode(left, top, right, bottom, p2);
  if (c1 & c2) return false;
  const int rows = c1 | c2;
  if (rows & 4) {
    if (p1.y < top) {
      p1.x += (top - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
      p1.y = top;
    } else {
      // p2 is the higher end here, so the divisor is negative and p2.x moves back towards p1.x.
      p2.x += (p2.x - p1.x) * (top - p2.y) / (p2.y - p1.y);
      p2.y = top;
    }
  }
  if (rows & 8) {
    if (p1.y > bottom) {
      p1.x += (p2.x - p1.x) * (p1.y - bottom) / (p1.y - p2.y);
      p1.y = bottom;
    } else {
      p2.x += (p2.x - p1.x) * (p2.y - bottom) / (p1.y - p2.y);
      p2.y = bottom;
    }
  }
  return true;
}
