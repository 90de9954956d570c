// ZDrawer's whole-bitmap placements, built on the drawer's own operations.
#include "library/gui/graphics/ZDrawer.h"

#include "library/gui/graphics/ZBitmap.h"

void ZDrawer::StretchBltCentered(int32_t cx, int32_t cy, int32_t width, int32_t height, ZBitmap& bitmap,
                                 uint8_t opacity, int32_t blendOp) {
  // Halves are truncated and the end is start + size - 1, so width 21 around 50 covers 40 to 60.
  int32_t x1 = cx - width / 2;
  int32_t y1 = cy - height / 2;
  StretchBlt(x1, y1, x1 + width - 1, y1 + height - 1, &bitmap, 0, 0, bitmap.Width - 1, bitmap.Height - 1, opacity,
             blendOp);
}

// Scales the image to the rectangle's width, keeping its proportions, then covers what is left
// below with the stretched tail rows or the fill colour. An empty bitmap returns y1 - 1, the row
// above the start.
int32_t ZDrawer::DrawImageFitWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZBitmap& bitmap, int32_t tailRows,
                                   ZColor fillColor, uint8_t opacity, int32_t blendOp) {
  const int32_t w = bitmap.Width, h = bitmap.Height;
  if (w <= 0 || h <= 0) return y1 - 1;
  const int32_t scaled = int32_t(int64_t(x2 - x1 + 1) * h / w);
  int32_t bottom = y1 + scaled - 1;
  int32_t sourceBottom = h - 1;
  if (tailRows > 0) {
    // The tail gives up its scaled share: 10 of 50 rows, scaled to 100, take 20 off.
    bottom -= int32_t(int64_t(tailRows) * scaled / h);
    sourceBottom -= tailRows;
  }
  StretchBlt(x1, y1, x2, bottom, &bitmap, 0, 0, w - 1, sourceBottom, opacity, blendOp);
  if (x2 < x1) return bottom;
  if (y2 <= bottom) return y2;
  if (tailRows > 0) {
    StretchBlt(x1, bottom + 1, x2, y2, &bitmap, 0, sourceBottom + 1, w - 1, h - 1, opacity, blendOp);
    return y2;
  }
  if (fillColor.alpha != 0) {
    ZColor fill = fillColor;
    // Adding 1 before the shift keeps the alpha unchanged at opacity 255.
    fill.alpha = uint8_t(((int32_t(fillColor.alpha) + 1) * opacity) >> 8);
    FillRectangle(x1, bottom + 1, x2, y2, fill, blendOp);
  }
  return y2;
}
