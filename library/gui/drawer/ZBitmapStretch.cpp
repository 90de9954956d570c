// The scaled picture blit, one instance per blend operator: nearest, bilinear or bicubic
// samples of the source rectangle over the destination rectangle.
#include "library/gui/drawer/ZBilinearRow.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPictureSampling.h"

#include <algorithm>
#include <cmath>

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
  const auto blendRow = [&](uint32_t* out, const uint32_t* samples, int32_t count) {
    ZBlendSamplesT<Op>(out, samples, count, op);
  };
  // Unit steps from whole positions sample whole pixels (every sampler then gives the pixel
  // itself): the source rows are blended as they lie.
  if (mode != 2 && stepX == 1.0f && stepY == 1.0f && sx1 == std::trunc(sx1) && sy1 == std::trunc(sy1)) {
    const int32_t count = right - left + 1;
    for (int32_t y = top; y <= bottom; ++y) {
      const int32_t row = int32_t(float(y - top) * stepY + sy1);
      blendRow(PixelAt(left, y), src.PixelAt(int32_t(sx1), row), count);
    }
    return;
  }
  // Each row is sampled in chunks into a buffer, then blended: two short loops instead of
  // one long dependency chain per pixel. The columns' source positions are the same on every
  // row: a chunk's table is kept while the next row uses the same chunk.
  constexpr int32_t kChunk = 1024;
  uint32_t samples[kChunk];
  int32_t columns[kChunk];
  uint8_t weights[kChunk];
  int32_t tableFrom = INT32_MIN;
  for (int32_t y = top; y <= bottom; ++y) {
    const float py = float(y - top) * stepY + sy1;
    uint32_t* out = PixelAt(0, y);
    for (int32_t from = left; from <= right; from += kChunk) {
      const int32_t count = std::min<int32_t>(kChunk, right - from + 1);
      if (mode == 1) {
        if (tableFrom != from) {
          for (int32_t i = 0; i < count; ++i) {
            const float fx = Hold(float(from + i - left) * stepX + sx1, src.Width - 1);
            int32_t x0 = int32_t(fx);
            if (x0 >= src.Width - 1) x0 = src.Width - 2;
            columns[i] = x0;
            weights[i] = uint8_t(zsampler::RoundEven(255.0f * (fx - float(x0))));
          }
          tableFrom = from;
        }
        // One source row pair for the whole row.
        const float fy = Hold(py, src.Height - 1);
        int32_t y0 = int32_t(fy);
        if (y0 >= src.Height - 1) y0 = src.Height - 2;
        const uint32_t wy = uint32_t(zsampler::RoundEven(255.0f * (fy - float(y0)))) & 255u;
        const uint32_t* r0 = src.PixelAt(0, y0);
        SampleBilinearRow(r0, r0 + src.Width, columns, weights, wy, samples, count);
      } else if (mode == 2) {
        for (int32_t i = 0; i < count; ++i)
          samples[i] = src.GetPixelBicubic(float(from + i - left) * stepX + sx1, py).GetValue();
      } else {
        if (tableFrom != from) {
          for (int32_t i = 0; i < count; ++i) columns[i] = Nearest(float(from + i - left) * stepX + sx1, src.Width - 1);
          tableFrom = from;
        }
        const uint32_t* row = src.PixelAt(0, Nearest(py, src.Height - 1));
        for (int32_t i = 0; i < count; ++i) samples[i] = row[columns[i]];
      }
      blendRow(out + from, samples, count);
    }
  }
}

#define Z_INSTANTIATE(Op)                                                                                        \
  template void ZBitmap::StretchBltT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, float, float, float, \
                                         float, const Op&, int32_t);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
