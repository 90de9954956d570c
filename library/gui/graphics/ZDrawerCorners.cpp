// ZDrawer::DrawBitmapWithCorners: a picture in nine pieces, the corners kept at their
// size (or one common scale), the edges and the centre stretched or tiled between them.
#include "library/gui/graphics/ZDrawer.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>
#include <cmath>

namespace {

void DrawPiece(ZDrawer& d, uint8_t mode, const ZRect& to, ZBitmap* b, const ZRect& from, uint8_t alpha,
               int32_t blendOp) {
  // Tested before the range check, so a mode such as 0x13 skips its piece instead of throwing.
  if (mode & 0x10) return;
  // Comes before the empty check, so an invalid mode throws even when its piece has no area.
  if (mode > 3) throw ZException(ZString("Invalid bitmap layout flags specified for processing."));
  if (to.IsEmpty() || from.IsEmpty()) return;
  switch (mode) {
  case 0:
    d.StretchBlt(to.left, to.top, to.right, to.bottom, b, from.left, from.top, from.right, from.bottom, alpha, blendOp);
    break;
  case 1:
    d.StretchBltV(to.left, to.top, to.right, to.bottom, b, from.left, from.top, from.right, from.bottom, alpha, blendOp);
    break;
  case 2:
    d.StretchBltH(to.left, to.top, to.right, to.bottom, b, from.left, from.top, from.right, from.bottom, alpha, blendOp);
    break;
  default:
    d.PatBlt(to.left, to.top, to.right, to.bottom, b, from.left, from.top, from.right, from.bottom, alpha, blendOp);
    break;
  }
}

// Under the default rounding mode ties go to the even number: 9.5 becomes 10 and 8.5 becomes 8.
int32_t RoundEven(double x) { return int32_t(std::nearbyint(x)); }

} // namespace

double ZDrawer::DrawBitmapWithCorners(const ZRect& to, ZBitmap* bitmap, const ZRect& from, int32_t cornerWidth,
                                      int32_t cornerHeight, uint8_t centreMode, uint8_t edgeModeTopBottom,
                                      uint8_t edgeModeLeftRight, uint8_t alpha, int32_t blendOp, double scale) {
  if (!bitmap || bitmap->Width < 1 || bitmap->Height < 1) return 1.0;
  const int64_t sw = from.Width(), sh = from.Height();
  const int64_t dw = to.Width(), dh = to.Height();
  const bool noCorners = cornerWidth <= 0 && cornerHeight <= 0;
  // At equal sizes and unscaled corners each piece would land 1:1, so one copy does the work.
  // Without corners the scale has no meaning and is not compared.
  if (dw == sw && dh == sh && (noCorners || std::fabs(scale - 1.0) < 1e-10)) {
    BitBlt(to.left, to.top, to.right, to.bottom, bitmap, from.left, from.top, alpha, blendOp);
    return 1.0;
  }
  // The limit keeps at least one source column between the two corners: a source 9 wide allows
  // corners of 4, leaving 1. Negative sizes become 0.
  const int32_t cw = int32_t(std::clamp<int64_t>(cornerWidth, 0, std::max<int64_t>(0, (sw - 1) / 2)));
  const int32_t ch = int32_t(std::clamp<int64_t>(cornerHeight, 0, std::max<int64_t>(0, (sh - 1) / 2)));
  // Only when both sizes are 0 is the picture one piece. With just one of them 0, the loop below
  // runs and the outer slices in that direction are empty.
  if (cw < 1 && ch < 1) {
    DrawPiece(*this, centreMode, to, bitmap, from, alpha, blendOp);
    return 1.0;
  }
  // The negated comparison also catches NaN, which would pass a plain scale <= 0 test.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const double spanX = double(to.right) - double(to.left), spanY = double(to.bottom) - double(to.top);
  const bool tooSmall = (cw > 0 && dw < 2 * int64_t(cw)) || (ch > 0 && dh < 2 * int64_t(ch));
  const bool scaled = tooSmall || std::fabs(scale - 1.0) >= 1e-10;
  if (scaled) {
    // Both directions lower the same scale, so corners keep their aspect. For a destination 0..19
    // and corners of 16, the scale is 19 / 32 and each corner becomes 9.5, rounded to 10; the two
    // then meet with no middle column.
    if (cw > 0) scale = std::min(scale, spanX / (2.0 * cw));
    if (ch > 0) scale = std::min(scale, spanY / (2.0 * ch));
    // A reversed destination has a negative span; the scale then stops at 0 and the corners
    // vanish.
    scale = std::max(scale, 0.0);
  } else {
    scale = 1.0;
  }
  const int32_t dcw = scaled ? RoundEven(cw * scale) : cw;
  const int32_t dch = scaled ? RoundEven(ch * scale) : ch;

  // Columns and rows: source and destination ranges of the three slices each way.
  const int32_t sx[4] = {from.left, from.left + cw, from.right - cw + 1, from.right + 1};
  const int32_t sy[4] = {from.top, from.top + ch, from.bottom - ch + 1, from.bottom + 1};
  const int32_t dx[4] = {to.left, to.left + dcw, to.right - dcw + 1, to.right + 1};
  const int32_t dy[4] = {to.top, to.top + dch, to.bottom - dch + 1, to.bottom + 1};
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t col = 0; col < 3; ++col) {
      // Each slice ends one before the next begins. A source 0..9 with corners of 3 has bounds 0,
      // 3, 7, 10, hence columns 0..2, 3..6 and 7..9.
      const ZRect src(sx[col], sy[row], sx[col + 1] - 1, sy[row + 1] - 1);
      const ZRect dst(dx[col], dy[row], dx[col + 1] - 1, dy[row + 1] - 1);
      const bool corner = row != 1 && col != 1;
      if (corner) {
        // Corners do not go through DrawPiece, so they need their own check for empty pieces.
        if (dst.IsEmpty() || src.IsEmpty()) continue;
        if (scaled)
          StretchBlt(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, src.right, src.bottom, alpha,
                     blendOp);
        else
          BitBlt(dst.left, dst.top, dst.right, dst.bottom, bitmap, src.left, src.top, alpha, blendOp);
      } else if (row == 1 && col == 1) {
        DrawPiece(*this, centreMode, dst, bitmap, src, alpha, blendOp);
      } else if (row == 1) {
        DrawPiece(*this, edgeModeLeftRight, dst, bitmap, src, alpha, blendOp);
      } else {
        // What remains is the middle column of the top and bottom rows.
        DrawPiece(*this, edgeModeTopBottom, dst, bitmap, src, alpha, blendOp);
      }
    }
  // The scale after any lowering, which can be less than the caller asked for.
  return scale;
}
