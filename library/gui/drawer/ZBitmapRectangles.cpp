// Rectangle kernels of the bitmap drawer, one instance per blend operator: the one-pixel
// outline (through the span writers) and the solid fill at coverage 255.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>
#include <type_traits>


template <class Op>
void ZBitmap::DrawRectangle(const ZRect& r, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  if constexpr (std::is_same_v<Op, ZBlendStoreCopy>) {
    // Copy: top, bottom, left, right, each edge tested against the clip once, every pixel
    // one store of the colour with its alpha, nothing read.
    const uint32_t color = op.Color.GetValue();
    const ZRect& c = ClipRect;
    const int32_t from = std::max(std::min(r.left, r.right), c.left), to = std::min(std::max(r.left, r.right), c.right);
    for (int32_t edge = 0; edge < (r.top == r.bottom ? 1 : 2); ++edge) {
      const int32_t y = edge == 0 ? r.top : r.bottom;
      if (y >= c.top && y <= c.bottom && from <= to) std::fill_n(PixelAt(from, y), int64_t(to) - from + 1, color);
    }
    if (int64_t(r.top) + 1 > int64_t(r.bottom) - 1) return;
    const int32_t top = std::max(r.top + 1, c.top), bottom = std::min(r.bottom - 1, c.bottom);
    if (top > bottom) return;
    const bool left = r.left >= c.left && r.left <= c.right;
    const bool right = r.right != r.left && r.right >= c.left && r.right <= c.right;
    if (left && right) {
      // Both sides row by row: one pass down the bitmap.
      uint32_t* p = PixelAt(r.left, top);
      const ptrdiff_t gap = ptrdiff_t(r.right) - r.left;
      for (int32_t y = top; y <= bottom; ++y, p += Width) {
        p[0] = color;
        p[gap] = color;
      }
    } else if (left || right) {
      uint32_t* p = PixelAt(left ? r.left : r.right, top);
      for (int32_t y = top; y <= bottom; ++y, p += Width) *p = color;
    }
    return;
  }
  BlendHorizontalSpanT<Op>(r.left, r.top, r.right, op);
  BlendHorizontalSpanT<Op>(r.left, r.bottom, r.right, op);
  // The sides run between the two rows; a rectangle of one or two rows has none (64 bits:
  // top + 1 and bottom - 1 may leave int32).
  if (int64_t(r.top) + 1 > int64_t(r.bottom) - 1) return;
  BlendVerticalSpanT<Op>(r.left, r.top + 1, r.bottom - 1, op);
  BlendVerticalSpanT<Op>(r.right, r.top + 1, r.bottom - 1, op);
}

template <class Op>
void ZBitmap::FillRectangle(const ZRect& r, const Op& op) {
  if (!Pixels || Indexed) return;
  ZRect c = r;
  if (ClipRectangle(c)) return;
  const uint32_t color = op.Color.GetValue();
  const uint32_t w = op.CoverageWeight(255);
  const int64_t count = int64_t(c.right) - c.left + 1;
  for (int32_t y = c.top; y <= c.bottom; ++y) ZBlendSpanT<Op>(PixelAt(c.left, y), count, color, w);
}

#define Z_INSTANTIATE(Op)                                                 \
  template void ZBitmap::DrawRectangle<Op>(const ZRect&, const Op&); \
  template void ZBitmap::FillRectangle<Op>(const ZRect&, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
