// The scaled picture blit, one instance per blend operator: nearest, bilinear or bicubic
// samples of the source rectangle over the destination rectangle.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPictureSampling.h"

#include <algorithm>

using namespace zpicture;

template <class Op>
void ZBitmap::StretchBltT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1,
                          float sx2, float sy2, const Op& op, int32_t sampling) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed || src.Width < 1 || src.Height < 1) return;
  if (x1 > x2 || y1 > y2 || !(sx1 <= sx2) || !(sy1 <= sy2)) return;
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
  if (!(sx1 >= 0.0f)) {
    X1 = X1 - Trunc(sx1 * invX);
    sx1 = 0.0f;
  }
  if (!(sy1 >= 0.0f)) {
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
  const float lastX = float(src.Width - 1), lastY = float(src.Height - 1);
  if (sx2 > lastX) {
    sx2 = lastX;
    X2 = std::min(X2, X1 + Trunc((lastX - sx1) * invX));
  }
  if (sy2 > lastY) {
    sy2 = lastY;
    Y2 = std::min(Y2, Y1 + Trunc((lastY - sy1) * invY));
  }
  if (X2 < X1 || Y2 < Y1 || sx1 > lastX || sy1 > lastY) return;
  // Inside the clip rectangle from here on.
  const int32_t left = int32_t(X1), top = int32_t(Y1), right = int32_t(X2), bottom = int32_t(Y2);
  const int32_t mode = src.Width < 2 || src.Height < 2 ? 0 : sampling == 2 ? 2 : sampling == 1 ? 1 : 0;
  // One loop per sampling, so no per-pixel branch depends on it.
  auto run = [&](auto sample) {
    for (int32_t y = top; y <= bottom; ++y) {
      const float py = float(y - top) * stepY + sy1;
      uint32_t* out = PixelAt(0, y);
      for (int32_t x = left; x <= right; ++x) {
        const float px = float(x - left) * stepX + sx1;
        const uint32_t s = sample(px, py);
        Op::Blend(out + x, s, op.SampleWeight(s));
      }
    }
  };
  if (mode == 1) {
    run([&](float px, float py) { return src.GetPixelBilinear(Hold(px, src.Width - 1), Hold(py, src.Height - 1)).GetValue(); });
  } else if (mode == 2) {
    run([&](float px, float py) { return src.GetPixelBicubic(Hold(px, src.Width - 1), Hold(py, src.Height - 1)).GetValue(); });
  } else {
    run([&](float px, float py) { return Pixel(src, Nearest(px, src.Width - 1), Nearest(py, src.Height - 1)); });
  }
}

#define Z_INSTANTIATE(Op)                                                                                        \
  template void ZBitmap::StretchBltT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, float, float, float, \
                                         float, const Op&, int32_t);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
