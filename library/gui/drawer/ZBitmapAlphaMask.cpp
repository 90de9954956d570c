// Alpha-mask blit kernels of the bitmap drawer, one instance per blend operator: the
// colour at the coverage of each mask byte, or of the span pixels only when the mask has a
// span list.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

template <class Op>
void ZBitmap::AlphaMaskBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZAlphaMask& mask, int32_t mx,
                           int32_t my, const Op& op) {
  if (!Pixels || Indexed || !mask.Mask) return;
  ZRect c(x1, y1, x2, y2);
  ZPoint from(mx, my);
  if (ClipBlit(c, mask, from)) return;
  const uint32_t color = op.Color.GetValue();
  if (!mask.Spans) {
    const int64_t n = int64_t(c.right) - c.left + 1;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
      const uint8_t* in = mask.MaskAt(from.x, from.y + (y - c.top));
      uint32_t* out = PixelAt(c.left, y);
      for (int64_t i = 0; i < n; ++i) Op::Blend(out + i, color, op.CoverageWeight(in[i]));
    }
    return;
  }
  const int32_t dx = c.left - from.x, dy = c.top - from.y;
  const int32_t lastRow = from.y + (c.bottom - c.top);
  const int32_t lastColumn = from.x + (c.right - c.left);
  const ZMaskSpan* span = mask.Spans->begin();
  const ZMaskSpan* end = mask.Spans->end();
  while (span != end && span->Row < from.y) ++span;
  for (; span != end; ++span) {
    if (span->Row > lastRow) break;
    // A list out of order must not lead above the clipped rows.
    if (span->Row < from.y) continue;
    const int32_t first = std::max(span->FirstX, from.x), last = std::min(span->LastX, lastColumn);
    if (first > last) continue;
    const uint8_t* in = mask.MaskAt(0, span->Row);
    uint32_t* out = PixelAt(0, span->Row + dy);
    for (int32_t col = first; col <= last; ++col) Op::Blend(out + col + dx, color, op.CoverageWeight(in[col]));
  }
}

#define Z_INSTANTIATE(Op)                                                                                     \
  template void ZBitmap::AlphaMaskBlt<Op>(int32_t, int32_t, int32_t, int32_t, const ZAlphaMask&, int32_t, int32_t, \
                                          const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
