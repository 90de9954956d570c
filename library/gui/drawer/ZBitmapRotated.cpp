// The rotated picture blit, one instance per blend operator: the source rectangle scaled
// onto the destination rectangle and turned about its centre; only pixels whose position
// maps back into the source rectangle are drawn.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPictureSampling.h"

#include <algorithm>
#include <cmath>

using namespace zpicture;

template <class Op>
void ZBitmap::RotatedBltT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, float sy1,
                          float sx2, float sy2, float angle, const Op& op) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed || src.Width < 1 || src.Height < 1) return;
  const float s = float(std::sin(double(angle)));
  const float c = float(std::cos(double(angle)));
  ZRect r(x1, y1, x2, y2);
  if (ClipRectangle(r)) return;
  const float mx = (sx1 + sx2) * 0.5f, my = (sy1 + sy2) * 0.5f;
  const float W = sx2 - sx1, H = sy2 - sy1;
  const float ox = sx1 - mx, oy = sy1 - my;
  // A destination one pixel wide or high has no scale: that axis maps onto the source's
  // centre line (offset 0) instead of positions that are no numbers.
  const bool flatX = x2 == x1, flatY = y2 == y1;
  const float kx = flatX ? 0.0f : 1.0f / float(int64_t(x2) - x1);
  const float ky = flatY ? 0.0f : 1.0f / float(int64_t(y2) - y1);
  const bool nearest = src.Width < 2 || src.Height < 2;
  // The column terms U x c + mx and U x s + my are the same on every row: kept per chunk of
  // columns (the same operations in the same order, so the same positions). Rows stay the
  // outer loop: a source that is the destination is read in row order.
  constexpr int32_t kChunk = 512;
  float across[kChunk], down[kChunk];
  int32_t tableFrom = INT32_MIN;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    const float V = flatY ? 0.0f : float(int64_t(y) - y1) * H * ky + oy;
    const float vs = V * s, vc = V * c;
    for (int32_t from = r.left; from <= r.right; from += kChunk) {
      const int32_t count = std::min<int32_t>(kChunk, r.right - from + 1);
      if (tableFrom != from) {
        for (int32_t i = 0; i < count; ++i) {
          const float U = flatX ? 0.0f : float(int64_t(from + i) - x1) * W * kx + ox;
          across[i] = U * c + mx;
          down[i] = U * s + my;
        }
        tableFrom = from;
      }
      uint32_t* out = PixelAt(from, y);
      for (int32_t i = 0; i < count; ++i) {
        const float px = across[i] - vs;
        if (!(px >= sx1 && px <= sx2)) continue;
        const float py = down[i] + vc;
        if (!(py >= sy1 && py <= sy2)) continue;
        const uint32_t sample = nearest ? Pixel(src, Nearest(px, src.Width - 1), Nearest(py, src.Height - 1))
                                        : ZSampleBilinear(src, px, py);
        Op::Blend(out + i, sample, op.SampleWeight(sample));
      }
    }
  }
}

#define Z_INSTANTIATE(Op)                                                                                        \
  template void ZBitmap::RotatedBltT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, float, float, float, \
                                         float, float, const Op&);
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
