// Rectangle kernels of the bitmap drawer, one instance per blend operator: the one-pixel
// outline (through the span writers) and the solid fill at coverage 255.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"


template <class Op>
void ZBitmap::DrawRectangle(const ZRect& r, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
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
