// Clipped horizontal and vertical span writers, one instance per blend operator: the
// rectangle outlines are drawn with them.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <algorithm>

// Both writers order their two ends, cut the run to ClipRect with its edges included, and blend
// one constant colour. The horizontal run lies contiguous in memory and goes to ZBlendSpanT whole;
// the vertical one calls Op::Blend pixel by pixel.
template <class Op>
void ZBitmap::BlendHorizontalSpanT(int32_t x1, int32_t y, int32_t x2, const Op& op) {
  if (!Pixels || Indexed || y < ClipRect.top || y > ClipRect.bottom) return;
  // Ends may come in either order: x1 = 9, x2 = 3 with ClipRect.left = 5 gives 5..9, five pixels.
  const int32_t from = std::max(std::min(x1, x2), ClipRect.left);
  const int32_t to = std::min(std::max(x1, x2), ClipRect.right);
  if (to < from) return;
  const uint32_t color = op.Color.GetValue();
  const uint32_t w = op.CoverageWeight(255);
  ZBlendSpanT<Op>(PixelAt(from, y), int64_t(to) - from + 1, color, w);
}

template <class Op>
void ZBitmap::BlendVerticalSpanT(int32_t x, int32_t y1, int32_t y2, const Op& op) {
  if (!Pixels || Indexed || x < ClipRect.left || x > ClipRect.right) return;
  const int32_t from = std::max(std::min(y1, y2), ClipRect.top);
  const int32_t to = std::min(std::max(y1, y2), ClipRect.bottom);
  if (to < from) return;
  const uint32_t color = op.Color.GetValue();
  // Full coverage makes the weight equal the colour's alpha: (255 x 129) >> 8 = 128 for alpha 128.
  const uint32_t w = op.CoverageWeight(255);
  uint32_t* p = PixelAt(x, from);
  // One row down is Width pixels further on; the 64-bit i keeps that product from overflowing 32
  // bits.
  for (int64_t i = 0, n = int64_t(to) - from + 1; i < n; ++i) Op::Blend(p + i * Width, color, w);
}

#define Z_INSTANTIATE(Op)                                                                   \
  template void ZBitmap::BlendHorizontalSpanT<Op>(int32_t, int32_t, int32_t, const Op&); \
  template void ZBitmap::BlendVerticalSpanT<Op>(int32_t, int32_t, int32_t, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
