// The sector-masked scaled blit, one instance per blend operator: the scaled picture
// (nearest, truncated positions) where the direction from the destination's centre lies in
// the angle range, measured clockwise from straight down (2 pi), 3 pi / 2 at the centre.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPictureSampling.h"

#include <algorithm>
#include <cmath>

using namespace zpicture;

template <class Op>
void ZBitmap::StretchBltArcT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1,
                             float sx2, float sy2, double a1, double a2, const Op& op) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed || src.Width < 1 || src.Height < 1) return;
  if (x1 > x2 || y1 > y2 || !(sx1 <= sx2) || !(sy1 <= sy2)) return;
  const double cx = (double(x1) + double(x2)) * 0.5, cy = (double(y1) + double(y2)) * 0.5;
  const float stepX = Step(sx1, sx2, int64_t(x2) - x1), stepY = Step(sy1, sy2, int64_t(y2) - y1);
  const float invX = Inverse(stepX), invY = Inverse(stepY);
  int64_t X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  const ZRect& c = ClipRect;
  if (c.left > X1) {
    sx1 = sx1 + float(c.left - X1) * stepX;
    X1 = c.left;
  }
  if (c.top > Y1) {
    sy1 = sy1 + float(c.top - Y1) * stepY;
    Y1 = c.top;
  }
  if (sx1 < 0.0f) {
    X1 = X1 - Trunc(sx1 * invX);
    sx1 = 0.0f;
  }
  if (sy1 < 0.0f) {
    Y1 = Y1 - Trunc(sy1 * invY);
    sy1 = 0.0f;
  }
  if (X2 > c.right) {
    sx2 = sx2 - float(X2 - c.right) * stepX;
    X2 = c.right;
  }
  if (Y2 > c.bottom) {
    sy2 = sy2 - float(Y2 - c.bottom) * stepY;
    Y2 = c.bottom;
  }
  // Cut at the source's end, never past the clip's (the destination end may only shrink).
  if (sx2 >= float(src.Width)) X2 = std::min(X2, X1 + Trunc((float(src.Width - 1) - sx1) * invX));
  if (sy2 >= float(src.Height)) Y2 = std::min(Y2, Y1 + Trunc((float(src.Height - 1) - sy1) * invY));
  if (X2 < X1 || Y2 < Y1 || sx1 > float(src.Width - 1) || sy1 > float(src.Height - 1)) return;
  const double lo = std::min(a1, a2), hi = std::max(a1, a2);
  const int32_t left = int32_t(X1), top = int32_t(Y1), right = int32_t(X2), bottom = int32_t(Y2);
  // Per chunk of columns: the source column and the offset from the centre (rows stay the
  // outer loop, so a source that is the destination is read in row order).
  constexpr int32_t kChunk = 512;
  int32_t columns[kChunk];
  double offsets[kChunk];
  int32_t tableFrom = INT32_MIN;
  for (int32_t y = top; y <= bottom; ++y) {
    const double dy = double(y) - cy;
    const bool dyZero = !(std::fabs(dy) >= 1e-10);
    const uint32_t* row = src.PixelAt(0, int32_t(Hold(float(y - top) * stepY + sy1, src.Height - 1)));
    for (int32_t from = left; from <= right; from += kChunk) {
      const int32_t count = std::min<int32_t>(kChunk, right - from + 1);
      if (tableFrom != from) {
        for (int32_t i = 0; i < count; ++i) {
          columns[i] = int32_t(Hold(float(from + i - left) * stepX + sx1, src.Width - 1));
          offsets[i] = double(from + i) - cx;
        }
        tableFrom = from;
      }
      uint32_t* out = PixelAt(from, y);
      for (int32_t i = 0; i < count; ++i) {
        const double dx = offsets[i];
        const double p = dyZero && !(std::fabs(dx) >= 1e-10) ? 0.0 : std::atan2(dy, dx);
        double angle = p + 4.71238898038469;
        if (angle > 6.283185307179586) angle = p - 1.5707963267948966;
        if (!(angle >= lo && angle <= hi)) continue;
        const uint32_t s = row[columns[i]];
        Op::Blend(out + i, s, op.SampleWeight(s));
      }
    }
  }
}

#define Z_INSTANTIATE(Op)                                                                                           \
  template void ZBitmap::StretchBltArcT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, float, float, float, \
                                            float, double, double, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
