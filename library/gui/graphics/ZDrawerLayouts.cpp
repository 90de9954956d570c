// Skin layouts on the drawing interface: nine-part bitmaps, symmetric and typed gradients,
// and styled rectangles with their border kinds. Written once against ZDrawer's own
// operations, so every drawer draws them alike.
#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPointList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Coordinate sums are made in 64 bits and pinned here to the int32 range, so a rectangle near its
// limits saturates instead of wrapping: INT32_MAX + 5 gives INT32_MAX.
int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

ZPointList Points(std::initializer_list<ZPoint> points) {
  ZPointList list;
  for (const ZPoint& p : points) list.Append(p);
  return list;
}

} // namespace

// Bit 2 of layout (value 4) skips the part whatever the other bits say, so 5 draws nothing.
// Otherwise 0 to 3 pick the operation, and higher values such as 8 throw. A null or empty bitmap
// returns before the flags are examined, so no exception comes then.
void ZDrawer::DrawLayoutArea(const ZRect& dst, ZBitmap* bitmap, const ZRect& src, uint8_t layout, uint8_t opacity,
                             int32_t blendOp) {
  if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0 || (layout & 4)) return;
  switch (layout) {
  case 0:
    StretchBlt(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, src.right, src.bottom, opacity,
               blendOp);
    return;
  case 1:
    StretchBltV(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, src.right, src.bottom, opacity,
                blendOp);
    return;
  case 2:
    StretchBltH(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, src.right, src.bottom, opacity,
                blendOp);
    return;
  case 3:
    PatBlt(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, src.right, src.bottom, opacity, blendOp);
    return;
  default:
    throw ZException("Invalid bitmap layout flags specified for processing.");
  }
}

// Cuts source and target into four corners, four edges and a centre and draws them one by one.
// Right and bottom are inclusive, so dw and dh are one less than the size in pixels. The result is
// the scale left after fitting the corners, or 1.0 from the early returns.
double ZDrawer::DrawBitmapLayout(const ZRect& dst, ZBitmap* bitmap, const ZRect& src, int32_t cornerWidth,
                                 int32_t cornerHeight, uint8_t centreLayout, uint8_t topBottomLayout,
                                 uint8_t leftRightLayout, uint8_t opacity, int32_t blendOp, double scale) {
  // 1.
  if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0) return 1.0;
  // 2.
  const int64_t dw = int64_t(dst.right) - dst.left, dh = int64_t(dst.bottom) - dst.top;
  // At equal sizes and with unscaled corners, each part would land pixel for pixel, so a single
  // copy replaces them.
  if (dw == int64_t(src.right) - src.left && dh == int64_t(src.bottom) - src.top &&
      ((cornerWidth == 0 && cornerHeight == 0) || std::fabs(scale - 1.0) < 1e-10)) {
    BitBlt(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, opacity, blendOp);
    return 1.0;
  }
  // 3.
  const int32_t R = std::min((bitmap->Width - 1) / 2, cornerWidth);
  // Half of the size less one keeps at least one middle row between the corners: 30 rows allow 14,
  // leaving 2, and 31 allow 15, leaving 1. R does the same for columns.
  const int32_t Q = std::min((bitmap->Height - 1) / 2, cornerHeight);
  // Both must be below 1 to end here. With just one of them positive, the bitmap is still cut
  // along that axis.
  if (R < 1 && Q < 1) {
    DrawLayoutArea(dst, bitmap, src, centreLayout, opacity, blendOp);
    return 1.0;
  }
  // 4.
  int32_t V = std::max(R, 0), U = std::max(Q, 0);
  bool scaled = false;
  // The size tests ask whether the target lacks room for both corners plus one middle pixel. A
  // target 15 wide with R = 10 fails, as 15 < 21.
  if (dw + 1 < 2 * int64_t(R) + 1 || dh + 1 < 2 * int64_t(Q) + 1 || std::fabs(scale - 1.0) >= 1e-10) {
    // Both axes share one scale, so the tighter one decides and corners keep their proportions up
    // to truncation. Dividing dw, not the full width, saves a middle pixel: 14 / 20 gives 0.7, V
    // becomes 7, and 7 + 7 leaves 1 of 15.
    if (R > 0) scale = std::min(scale, double(dw) / (2.0 * R));
    if (Q > 0) scale = std::min(scale, double(dh) / (2.0 * Q));
    // The clamp keeps a corner between nothing and its source size, so a scale above 1 does not
    // enlarge it.
    V = R > 0 ? int32_t(std::clamp(std::trunc(scale * R), 0.0, double(R))) : 0;
    U = Q > 0 ? int32_t(std::clamp(std::trunc(scale * Q), 0.0, double(Q))) : 0;
    scaled = true;
  }
  // Source corners keep their full size sr by sq, while V and U are their possibly smaller size on
  // the target.
  const int32_t sr = std::max(R, 0), sq = std::max(Q, 0);
  // 5.
  if (U > 0) {
    // Top and bottom edges span the columns between the corners: for a target from 0 to 99 and V =
    // 10, that is 10 to 89.
    DrawLayoutArea(ZRect(Sat(int64_t(dst.left) + V), dst.top, Sat(int64_t(dst.right) - V), Sat(int64_t(dst.top) + U - 1)),
                   bitmap, ZRect(src.left + sr, src.top, src.right - sr, src.top + sq - 1), topBottomLayout, opacity,
                   blendOp);
    DrawLayoutArea(
        ZRect(Sat(int64_t(dst.left) + V), Sat(int64_t(dst.bottom) - U + 1), Sat(int64_t(dst.right) - V), dst.bottom),
        bitmap, ZRect(src.left + sr, src.bottom - sq + 1, src.right - sr, src.bottom), topBottomLayout, opacity,
        blendOp);
    if (V >= 1) {
      // Pairs of target and source rectangles. The - 1 and + 1 come from inclusive bounds: with
      // right = 99 and V = 10 the right corners cover 90 to 99.
      const ZRect corners[4][2] = {
          {ZRect(dst.left, dst.top, dst.left + V - 1, dst.top + U - 1),
           ZRect(src.left, src.top, src.left + sr - 1, src.top + sq - 1)},
          {ZRect(dst.left, dst.bottom - U + 1, dst.left + V - 1, dst.bottom),
           ZRect(src.left, src.bottom - sq + 1, src.left + sr - 1, src.bottom)},
          {ZRect(dst.right - V + 1, dst.top, dst.right, dst.top + U - 1),
           ZRect(src.right - sr + 1, src.top, src.right, src.top + sq - 1)},
          {ZRect(dst.right - V + 1, dst.bottom - U + 1, dst.right, dst.bottom),
           ZRect(src.right - sr + 1, src.bottom - sq + 1, src.right, src.bottom)},
      };
      for (const auto& c : corners) {
        if (scaled)
          StretchBlt(c[0].left, c[0].top, c[0].right, c[0].bottom, bitmap, c[1].left, c[1].top, c[1].right, c[1].bottom,
                     opacity, blendOp);
        else
          BitBlt(c[0].left, c[0].top, c[0].right, c[0].bottom, bitmap, c[1].left, c[1].top, opacity, blendOp);
      }
    }
  }
  // 6.
  if (V >= 1) {
    // The side edges fill the rows between the corners. If U is 0 there are no corner rows, and
    // they run the full height.
    DrawLayoutArea(ZRect(dst.left, Sat(int64_t(dst.top) + U), Sat(int64_t(dst.left) + V - 1), Sat(int64_t(dst.bottom) - U)),
                   bitmap, ZRect(src.left, src.top + sq, src.left + sr - 1, src.bottom - sq), leftRightLayout, opacity,
                   blendOp);
    DrawLayoutArea(
        ZRect(Sat(int64_t(dst.right) - V + 1), Sat(int64_t(dst.top) + U), dst.right, Sat(int64_t(dst.bottom) - U)),
        bitmap, ZRect(src.right - sr + 1, src.top + sq, src.right, src.bottom - sq), leftRightLayout, opacity, blendOp);
  }
  // 7.
  DrawLayoutArea(ZRect(Sat(int64_t(dst.left) + V), Sat(int64_t(dst.top) + U), Sat(int64_t(dst.right) - V),
                       Sat(int64_t(dst.bottom) - U)),
                 bitmap, ZRect(src.left + sr, src.top + sq, src.right - sr, src.bottom - sq), centreLayout, opacity,
                 blendOp);
  return scale;
}

// The second half gets the two colours exchanged, so it mirrors the first. Direction 2 splits the
// rows; other values split the columns and are passed on unchanged.
void ZDrawer::FillRectangleGradientSymmetric(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from,
                                             ZColor to, int32_t direction, int32_t blendOp) {
  if (direction == 2) {
    // The sum is taken in 64 bits so that it can't overflow. The first half includes row m: rows 0
    // to 8 split into 0 to 4 and 5 to 8.
    const int32_t m = int32_t((int64_t(top) + bottom) / 2);
    FillRectangleGradient(left, top, right, m, from, to, 2, blendOp);
    FillRectangleGradient(left, m + 1, right, bottom, to, from, 2, blendOp);
    return;
  }
  const int32_t m = int32_t((int64_t(left) + right) / 2);
  FillRectangleGradient(left, top, m, bottom, from, to, direction, blendOp);
  FillRectangleGradient(m + 1, top, right, bottom, to, from, direction, blendOp);
}

// The type is a set of bits: 1 exchanges the colours, 2 makes the gradient symmetric, and 4
// selects direction 1 instead of 2. Type 6 is thus symmetric in direction 1 with the colours as
// given. Types outside 0 to 7 draw nothing.
void ZDrawer::FillGradientByType(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor first,
                                 ZColor second, int32_t type, int32_t blendOp) {
  if (type < 0 || type > 7) return;
  const bool swapped = type & 1;
  const ZColor a = swapped ? second : first, b = swapped ? first : second;
  const int32_t direction = type >= 4 ? 1 : 2;
  if (type & 2)
    FillRectangleGradientSymmetric(left, top, right, bottom, a, b, direction, blendOp);
  else
    FillRectangleGradient(left, top, right, bottom, a, b, direction, blendOp);
}

// Bars lie inside the rectangle, LineWidth thick. The inset shortens them at both ends, leaving
// the corners to whoever paints those.
void ZDrawer::PaintVerticalBorders(const ZStyledRect& r, int32_t inset, bool left, bool right) {
  const int64_t w = r.LineWidth;
  const ZRect& q = r.Rect;
  if (left)
    FillRectangle(q.left, Sat(int64_t(q.top) + inset), Sat(q.left + w - 1), Sat(int64_t(q.bottom) - inset),
                  r.BorderColor, r.BorderBlendOp);
  if (right)
    FillRectangle(Sat(q.right - w + 1), Sat(int64_t(q.top) + inset), q.right, Sat(int64_t(q.bottom) - inset),
                  r.BorderColor, r.BorderBlendOp);
}

void ZDrawer::PaintHorizontalBorders(const ZStyledRect& r, int32_t inset, bool top, bool bottom) {
  const int64_t w = r.LineWidth;
  const ZRect& q = r.Rect;
  if (top)
    FillRectangle(Sat(int64_t(q.left) + inset), q.top, Sat(int64_t(q.right) - inset), Sat(q.top + w - 1),
                  r.BorderColor, r.BorderBlendOp);
  if (bottom)
    FillRectangle(Sat(int64_t(q.left) + inset), Sat(q.bottom - w + 1), Sat(int64_t(q.right) - inset), q.bottom,
                  r.BorderColor, r.BorderBlendOp);
}

// Works on a bounded copy, never on the caller's style. Plain kinds are finished first, then
// rounded (1) and cut (9) corners, and the remaining kinds share plainFill before their own
// borders.
void ZDrawer::PaintStyledRectangle(const ZStyledRect& given) {
  // Bounded so that every corner point below stays inside int32 (style values are read
  // from definition files).
  ZStyledRect r = given;
  // Corner points add at most a few sizes to a coordinate, and 2^28 plus a few times 2^20 stays
  // far below 2^31.
  constexpr int32_t kReach = 1 << 28, kSize = 1 << 20;
  r.Rect = ZRect(std::clamp(r.Rect.left, -kReach, kReach), std::clamp(r.Rect.top, -kReach, kReach),
                 std::clamp(r.Rect.right, -kReach, kReach), std::clamp(r.Rect.bottom, -kReach, kReach));
  r.LineWidth = std::clamp(r.LineWidth, -kSize, kSize);
  r.CornerSize = std::clamp(r.CornerSize, -kSize, kSize);
  const int32_t b = r.LineWidth, e = r.CornerSize, kind = r.Kind;
  const bool border = r.BorderColor.alpha != 0, fill = r.FillColor.alpha != 0;
  // 1.
  if (!border && !fill) return;
  const ZRect& q = r.Rect;
  // 3.
  auto plainFill = [&] {
    // With a border, the fill is pulled in by the line width on all four sides, so a translucent
    // border does not blend over it. Rect 10 to 49 with a line of 3 is filled from 13 to 46.
    if (!fill) return;
    ZRect f = q;
    if (border) f = ZRect(Sat(int64_t(q.left) + b), Sat(int64_t(q.top) + b), Sat(int64_t(q.right) - b),
                          Sat(int64_t(q.bottom) - b));
    if (r.FillColor2 == r.FillColor)
      FillRectangle(f.left, f.top, f.right, f.bottom, r.FillColor, r.FillBlendOp);
    else
      FillGradientByType(f.left, f.top, f.right, f.bottom, r.FillColor, r.FillColor2, r.GradientType, r.FillBlendOp);
  };
  // 4.
  auto sides = [&]() -> bool {
    // Kind 3 paints the left bar, 4 the right one and 5 both. The inset of b leaves the corner
    // squares unpainted.
    if (kind >= 3 && kind <= 5) {
      PaintVerticalBorders(r, b, kind != 4, kind != 3);
      return true;
    }
    // The same scheme for rows: 6 is top, 7 is bottom, 8 is both.
    if (kind >= 6 && kind <= 8) {
      PaintHorizontalBorders(r, b, kind != 7, kind != 6);
      return true;
    }
    return false;
  };
  // 2.
  const bool plain = kind == 0 || ((kind == 1 || kind == 9) && e < 1) || (kind != 1 && kind != 9 && b < 2);
  // Plain also takes in kinds whose special shape would vanish: rounded or cut corners of size
  // below 1, and the other kinds with a line thinner than 2.
  if (plain) {
    plainFill();
    if (!border || sides()) return;
    if (b > 1) {
      // The vertical bars take the corners and the horizontal ones start b further in, so corner
      // pixels are not blended twice when the border is translucent.
      PaintVerticalBorders(r, 0, true, true);
      PaintHorizontalBorders(r, b, true, true);
    } else {
      Rectangle(q.left, q.top, q.right, q.bottom, r.BorderColor, r.BorderBlendOp);
    }
    return;
  }
  // 5.
  if (kind == 1) {
    // CornerSize is at least 1 here, since smaller ones were handled as plain. The outline goes
    // over the fill, which is not pulled in.
    if (fill) FillRoundRectangle(q.left, q.top, q.right, q.bottom, e, r.FillColor, r.FillBlendOp);
    if (border) RoundRectangle(q.left, q.top, q.right, q.bottom, e, r.BorderColor, r.BorderBlendOp);
    return;
  }
  // 6. Cut corners wider than the line; narrower ones are filled only.
  if (kind == 9) {
    if (b >= e) {
      plainFill();
      return;
    }
    if (b <= 1) {
      // The points run down the left side, along the bottom, up the right side and back along the
      // top. For 10 to 40 by 10 to 30 and e = 5 they start (10, 15), (10, 25), (15, 30).
      ZPointList octagon = Points({{q.left, q.top + e},
                                   {q.left, q.bottom - e},
                                   {q.left + e, q.bottom},
                                   {q.right - e, q.bottom},
                                   {q.right, q.bottom - e},
                                   {q.right, q.top + e},
                                   {q.right - e, q.top},
                                   {q.left + e, q.top}});
      if (fill) FillPolygon(octagon, r.FillColor, r.FillBlendOp, ZPoint());
      if (border) {
        // PolyLine needs the first point again at the end to draw the last diagonal, from the top
        // side to the left one. It is appended after the fill, which uses the eight points alone.
        octagon.Append(octagon[0]);
        PolyLine(octagon, ZPen(r.BorderColor, 1, r.BorderBlendOp), ZPoint());
      }
      return;
    }
    if (fill)
      FillPolygon(Points({{q.left + b, q.top + e},
                          {q.left + b, q.bottom - e},
                          {q.left + e, q.bottom - b},
                          {q.right - e, q.bottom - b},
                          {q.right - b + 1, q.bottom - e},
                          {q.right - b + 1, q.top + e},
                          {q.right - e, q.top + b - 1},
                          {q.left + e, q.top + b - 1}}),
                  r.FillColor, r.FillBlendOp, ZPoint());
    // A thick border is built from four slanted bands across the corners and four straight bars
    // between them.
    if (border) {
      const ZColor c = r.BorderColor;
      const int32_t op = r.BorderBlendOp;
      FillPolygon(Points({{q.left, q.top + e}, {q.left + b, q.top + e}, {q.left + e + 1, q.top + b}, {q.left + e + 1, q.top}}),
                  c, op, ZPoint());
      FillPolygon(Points({{q.left, q.bottom - e - 1},
                          {q.left + b, q.bottom - e - 1},
                          {q.left + e + 1, q.bottom - b},
                          {q.left + e + 1, q.bottom}}),
                  c, op, ZPoint());
      FillPolygon(Points({{q.right, q.bottom - e - 1},
                          {q.right - b, q.bottom - e - 1},
                          {q.right - e, q.bottom - b},
                          {q.right - e, q.bottom}}),
                  c, op, ZPoint());
      FillPolygon(Points({{q.right, q.top + e}, {q.right - b, q.top + e}, {q.right - e, q.top + b}, {q.right - e, q.top}}),
                  c, op, ZPoint());
      // The inset of e + 1 makes the bars meet the bands. With left = 10, right = 40 and e = 5,
      // the top bar covers 16 to 34, between band edges at 16 and 35.
      PaintVerticalBorders(r, e + 1, true, true);
      PaintHorizontalBorders(r, e + 1, true, true);
    }
    return;
  }
  // 7.
  plainFill();
  if (!border) return;
  if (kind == 2) {
    // Each corner is a quarter of a circle of radius b, centred b pixels in from both sides, so
    // its curve joins the outer edges of the bars.
    const ZPoint centres[4] = {{q.left + b, q.top + b}, {q.left + b, q.bottom - b}, {q.right - b, q.bottom - b},
                               {q.right - b, q.top + b}};
    const ZRect squares[4] = {ZRect(q.left, q.top, q.left + b - 1, q.top + b - 1),
                              ZRect(q.left, q.bottom - b + 1, q.left + b - 1, q.bottom),
                              ZRect(q.right - b + 1, q.bottom - b + 1, q.right, q.bottom),
                              ZRect(q.right - b + 1, q.top, q.right, q.top + b - 1)};
    for (int32_t i = 0; i < 4; ++i) {
      // The clip cuts the full circle down to its corner square. Without it the other three
      // quarters would paint over the bars and the fill.
      ZClipRectGuard clip(this, squares[i], true);
      if (!clip.Empty) FillCircle(centres[i].x, centres[i].y, b, r.BorderColor, r.BorderBlendOp);
    }
    PaintVerticalBorders(r, b, true, true);
    PaintHorizontalBorders(r, b, true, true);
    return;
  }
  if (sides()) return;
  if (kind == 10) {
    // The outermost rows are the shortest, and each row inward reaches one pixel further at both
    // ends. With left = 10, right = 49 and b = 3 the first row is called with 12 to 46, the second
    // with 11 to 47.
    for (int32_t i = 0; i < b; ++i) {
      HorizontalLine(q.left + b - 1 - i, q.top + i, q.right - b + i, r.BorderColor, r.BorderBlendOp);
      HorizontalLine(q.left + b - 1 - i, q.bottom - i, q.right - b + i, r.BorderColor, r.BorderBlendOp);
    }
    PaintVerticalBorders(r, b, true, true);
  }
}
