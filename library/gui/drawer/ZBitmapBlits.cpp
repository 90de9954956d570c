// Pattern and bitmap blit kernels of the bitmap drawer, one instance per blend operator.
// Each source pixel is the drawing colour, weighted (opacity x (alpha + 1)) >> 8.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

template <class Op>
void ZBitmap::PatBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx1, int32_t sy1,
                     int32_t sx2, int32_t sy2, const Op& op, int32_t ox, int32_t oy) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed) return;
  ZRect c(x1, y1, x2, y2);
  if (ClipRectangle(c)) return;
  // The pattern is read only inside the source: a rectangle reaching beyond it is cut.
  sx1 = std::max(sx1, 0);
  sy1 = std::max(sy1, 0);
  sx2 = std::min(sx2, src.Width - 1);
  sy2 = std::min(sy2, src.Height - 1);
  if (sx2 < sx1 || sy2 < sy1) return;
  const int64_t w = int64_t(sx2) - sx1 + 1;
  const int64_t h = int64_t(sy2) - sy1 + 1;
  // Two divisions per call; the anchor keeps the pattern in place under any clip.
  const auto wrap = [](int64_t v, int64_t n) { return ((v % n) + n) % n; };
  const int32_t cx = int32_t(sx1 + wrap(int64_t(c.left) - ox, w));
  int32_t cy = int32_t(sy1 + wrap(int64_t(c.top) - oy, h));
  for (int32_t y = c.top; y <= c.bottom; ++y, ++cy) {
    if (cy > sy2) cy = sy1;
    const uint32_t* row = src.PixelAt(0, cy);
    uint32_t* out = PixelAt(c.left, y);
    // The row in runs of whole pattern rows (the first from cx): contiguous source pixels,
    // the column wrapping back to sx1 after sx2.
    int32_t column = cx;
    for (int64_t remaining = int64_t(c.right) - c.left + 1; remaining > 0; column = sx1) {
      const int64_t run = std::min<int64_t>(remaining, int64_t(sx2) - column + 1);
      ZBlendSamplesT<Op>(out, row + column, run, op);
      out += run;
      remaining -= run;
    }
  }
}

template <class Op>
void ZBitmap::BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx, int32_t sy,
                     const Op& op) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed) return;
  ZRect c(x1, y1, x2, y2);
  ZPoint from(sx, sy);
  if (ClipBlit(c, src, from)) return;
  const int64_t n = int64_t(c.right) - c.left + 1;
  for (int32_t y = c.top; y <= c.bottom; ++y) {
    ZBlendSamplesT<Op>(PixelAt(c.left, y), src.PixelAt(from.x, from.y + (y - c.top)), n, op);
  }
}

#define Z_INSTANTIATE(Op)                                                                                           \
  template void ZBitmap::PatBlt<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, int32_t, int32_t, int32_t, \
                                    int32_t, const Op&, int32_t, int32_t);                                          \
  template void ZBitmap::BitBlt<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, int32_t, int32_t, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
