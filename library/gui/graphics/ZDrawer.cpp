/*
 * Implements the drawer helpers for fitted pictures, selection rectangles, straight lines and
 * stretched masks using only the drawer's own operations. The fitted forms first work out a target
 * rectangle, then copy 1:1 if it has the source's size and stretch otherwise. A stretched mask is
 * turned into a coloured bitmap and drawn as one.
 */
#include "library/gui/graphics/ZDrawer.h"

#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

namespace {

// Steps 1 to 5 of fitting a picture of (w, h) (differences of inclusive coordinates) into
// the box; false when nothing is to be drawn.
bool FitPicture(const ZRect& box, const ZRect& source, uint8_t flags, int32_t width, int32_t height, ZRect& out) {
  // Preset to the empty result that callers hand back when the fit fails.
  out = ZRect(0, 0, -1, -1);
  // The sign of width alone decides where both sizes come from; height is ignored when width is
  // negative. Extents are pixel counts less one, so a width of 20 gives 19.
  int64_t w = width < 0 ? int64_t(source.right) - source.left : int64_t(width) - 1;
  int64_t h = width < 0 ? int64_t(source.bottom) - source.top : int64_t(height) - 1;
  if (w <= 0 || h <= 0 || box.right <= box.left || box.bottom <= box.top) return false;
  const int64_t W = int64_t(box.right) - box.left;
  const int64_t H = int64_t(box.bottom) - box.top;
  if (W < w || H < h) {
    // Cross-multiplying finds the tighter direction without fractions. With W = 49, H = 29 and w =
    // h = 99, 2871 < 4851, so the height limits and the picture becomes 29 by 29. Division rounds
    // down, which keeps the result inside the box.
    if (H * w < h * W) {
      w = (H * w) / h;
      h = H;
    } else {
      h = (h * W) / w;
      w = W;
    }
  }
  int64_t x, y;
  // Stretch wins over left, and left over right. It is applied after the aspect fit, so widening
  // the picture does not change its height.
  if (flags & 4) {
    w = W;
    x = box.left;
  } else if (flags & 1) {
    x = box.left;
  } else if (flags & 2) {
    x = box.right - w;
  } else {
    // An odd gap leaves the extra pixel on the left: W = 10 and w = 7 give 2 before the picture
    // and 1 after it.
    x = box.left + (W - w + 1) / 2;
  }
  if (flags & 0x20) {
    h = H;
    y = box.top;
  } else if (flags & 8) {
    y = box.top;
  } else if (flags & 0x10) {
    y = box.bottom - h;
  } else {
    y = box.top + (H - h + 1) / 2;
  }
  // Inside the box, so within int32.
  out = ZRect(int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h));
  return true;
}

} // namespace

void ZDrawer::DrawAlphaMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZAlphaMask& mask, ZColor color,
                            int32_t blendOp) {
  AlphaMask(x1, y1, x2, y2, &mask, 0, 0, color, blendOp);
}

void ZDrawer::PaintSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colorNumber) {
  const ZColor c = GetStdColor(colorNumber);
  const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  // A style alpha of 255 gives a fill alpha of 50, and 127 gives 25. The fill also covers the
  // border pixels, so the outline has to be drawn after it.
  FillRectangle(left, top, right, bottom, ZColor(c.red, c.green, c.blue, uint8_t(((c.alpha + 1) * 50) >> 8)), 1);
  Rectangle(left, top, right, bottom, ZColor(c.red, c.green, c.blue, 255), 1);
}

void ZDrawer::HorizontalLine(int32_t x1, int32_t y, int32_t x2, ZColor color, int32_t blendOp) {
  // Both ends are included, so equal x values still paint one pixel.
  FillRectangle(std::min(x1, x2), y, std::max(x1, x2), y, color, blendOp);
}

void ZDrawer::VerticalLine(int32_t x, int32_t y1, int32_t y2, ZColor color, int32_t blendOp) {
  FillRectangle(x, std::min(y1, y2), x, std::max(y1, y2), color, blendOp);
}

ZRect ZDrawer::DrawImageFitted(const ZRect& box, ZAlphaMask* mask, const ZRect& source, uint8_t flags, ZColor color,
                               int32_t blendOp, int32_t width, int32_t height) {
  ZRect out;
  if (!FitPicture(box, source, flags, width, height, out)) return out;
  // Compares the final size with the source rectangle, not with the width and height passed in; a
  // caller's size that differs from the source therefore leads to scaling.
  if (int64_t(out.right) - out.left == int64_t(source.right) - source.left &&
      int64_t(out.bottom) - out.top == int64_t(source.bottom) - source.top) {
    AlphaMask(out, mask, ZPoint(source.left, source.top), color, blendOp);
  } else {
    StretchAlphaMask(out.left, out.top, out.right, out.bottom, mask, source.left, source.top, source.right,
                     source.bottom, color, blendOp);
  }
  return out;
}

ZRect ZDrawer::DrawBitmapFitted(const ZRect& box, ZBitmap* bitmap, const ZRect& source, uint8_t flags,
                                uint8_t opacity, int32_t blendOp, int32_t width, int32_t height) {
  ZRect out;
  if (!FitPicture(box, source, flags, width, height, out)) return out;
  if (int64_t(out.right) - out.left == int64_t(source.right) - source.left &&
      int64_t(out.bottom) - out.top == int64_t(source.bottom) - source.top) {
    BitBlt(out, bitmap, ZPoint(source.left, source.top), opacity, blendOp);
  } else {
    StretchBlt(out.left, out.top, out.right, out.bottom, bitmap, source.left, source.top, source.right, source.bottom,
               opacity, blendOp);
  }
  return out;
}

void ZDrawer::StretchAlphaMask(int32_t left, int32_t top, int32_t right, int32_t bottom, ZAlphaMask* mask,
                               int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               ZColor color, int32_t blendOp) {
  if (!mask) return;
  // The colour is already in this bitmap, which is why the stretch below uses full opacity. The
  // bitmap is not freed here.
  ZBitmap* colored = mask->GetColoredBitmap(color);
  if (!colored) return;
  StretchBlt(left, top, right, bottom, colored, sourceLeft, sourceTop, sourceRight, sourceBottom, 255, blendOp);
}
