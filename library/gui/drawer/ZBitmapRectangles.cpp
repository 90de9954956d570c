// Rectangle kernels of the bitmap drawer, one instance per blend operator: the one-pixel
// outline and the solid fill at coverage 255.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

namespace {

template <class Op>
inline void BlendRow(uint32_t* p, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) Op::Blend(p + i, color, w);
}

template <class Op>
inline void BlendColumn(uint32_t* p, int64_t stride, int64_t count, uint32_t color, uint32_t w) {
  for (int64_t i = 0; i < count; ++i) Op::Blend(p + i * stride, color, w);
}

} // namespace

template <class Op>
void ZBitmap::DrawRectangle(const ZRect& r, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  const uint32_t color = op.Color.GetValue();
  const uint32_t w = op.CoverageWeight(255);
  const ZRect& c = ClipRect;
  const int32_t x0 = std::max(r.left, c.left), x1 = std::min(r.right, c.right);
  if (x0 <= x1) {
    if (r.top >= c.top && r.top <= c.bottom) BlendRow<Op>(PixelAt(x0, r.top), int64_t(x1) - x0 + 1, color, w);
    if (r.bottom >= c.top && r.bottom <= c.bottom)
      BlendRow<Op>(PixelAt(x0, r.bottom), int64_t(x1) - x0 + 1, color, w);
  }
  // The sides run between the two rows (64 bits: top + 1 and bottom - 1 may leave int32).
  const int64_t y0 = std::max<int64_t>(int64_t(r.top) + 1, c.top);
  const int64_t y1 = std::min<int64_t>(int64_t(r.bottom) - 1, c.bottom);
  if (y0 > y1) return;
  if (r.left >= c.left && r.left <= c.right) BlendColumn<Op>(PixelAt(r.left, int32_t(y0)), Width, y1 - y0 + 1, color, w);
  if (r.right >= c.left && r.right <= c.right)
    BlendColumn<Op>(PixelAt(r.right, int32_t(y0)), Width, y1 - y0 + 1, color, w);
}

template <class Op>
void ZBitmap::FillRectangle(const ZRect& r, const Op& op) {
  if (!Pixels || Indexed) return;
  ZRect c = r;
  if (ClipRectangle(c)) return;
  const uint32_t color = op.Color.GetValue();
  const uint32_t w = op.CoverageWeight(255);
  const int64_t count = int64_t(c.right) - c.left + 1;
  for (int32_t y = c.top; y <= c.bottom; ++y) BlendRow<Op>(PixelAt(c.left, y), count, color, w);
}

#define Z_INSTANTIATE(Op)                                                 \
  template void ZBitmap::DrawRectangle<Op>(const ZRect&, const Op&); \
  template void ZBitmap::FillRectangle<Op>(const ZRect&, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
