// The one-axis stretch blits, one instance per blend operator: stretched across with the
// source rows repeated down (StretchBltHT), or stretched down with the source columns
// repeated across (StretchBltVT). Repetition starts at the unclipped edge, so clipping never
// shifts the pattern.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZPictureSampling.h"

#include <algorithm>

using namespace zpicture;

// Each blit walks the clipped destination row by row and blends one source sample per pixel. The
// stretched axis runs on float source positions, and clipping it moves the source and destination
// edges together. The repeated axis is a whole-number modulo counted from the caller's original
// edge. The two methods mirror each other with the axes swapped.
template <class Op>
void ZBitmap::StretchBltHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, float sx1, int32_t sy1,
                           float sx2, int32_t sy2, const Op& op) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed || src.Width < 1 || src.Height < 1) return;
  // The negated comparison also rejects a NaN source edge.
  if (x2 < x1 || y2 < y1 || !(sx1 <= sx2) || sy1 > sy2) return;
  // k is the source distance per destination pixel; q turns a source distance back into
  // destination pixels.
  const float k = Step(sx1, sx2, int64_t(x2) - x1), q = Inverse(k);
  const ZRect& c = ClipRect;
  int64_t X1 = x1, X2 = x2, Y2 = y2;
  if (X1 < c.left) {
    sx1 = sx1 + float(c.left - X1) * k;
    X1 = c.left;
  }
  // Only the loop start is clipped; y1 stays as passed because the row modulo counts from it.
  const int64_t ys = std::max<int64_t>(y1, c.top);
  // A start before the source skips destination pixels instead: sx1 = -2 with q = 2 moves X1 right
  // by 4.
  if (!(sx1 >= 0.0f)) {
    X1 = X1 - Trunc(sx1 * q);
    sx1 = 0.0f;
  }
  // Cutting the repeated axis shortens the cycle: rows -2..3 repeat as 0..3, so n is 4.
  if (sy1 < 0) sy1 = 0;
  if (X2 > c.right) {
    sx2 = sx2 - float(X2 - c.right) * k;
    X2 = c.right;
  }
  if (Y2 > c.bottom) Y2 = c.bottom;
  const float lastX = float(src.Width - 1);
  if (sx2 > lastX) {
    sx2 = lastX;
    // The end may only shrink here, so it stays inside the clip set above.
    X2 = std::min(X2, X1 + Trunc((sx2 - sx1) * q));
  }
  if (sy2 > src.Height - 1) sy2 = src.Height - 1;
  // Past this test n is at least 1, so the modulo never divides by zero.
  if (X2 < X1 || Y2 < ys || sx1 > sx2 || sy1 > sy2) return;
  const int32_t left = int32_t(X1), right = int32_t(X2);
  const int64_t n = int64_t(sy2) - sy1 + 1;
  const bool nearest = src.Width < 2 || src.Height < 2;
  for (int64_t y = ys; y <= Y2; ++y) {
    // With y1 = 10 and rows 2..4 (n = 3), a clip starting at y = 15 begins on row 2 + 5 % 3 = 4,
    // as if unclipped.
    const int32_t row = int32_t(sy1 + (y - y1) % n);
    uint32_t* out = PixelAt(0, int32_t(y));
    for (int32_t x = left; x <= right; ++x) {
      const float u = float(x - left) * k + sx1;
      const uint32_t s = nearest ? Pixel(src, Nearest(u, src.Width - 1), row)
                                 : ZSampleBilinear(src, Hold(u, src.Width - 1), float(row));
      Op::Blend(out + x, s, op.SampleWeight(s));
    }
  }
}

// Here the float position advances per row, so it is worked out once outside the column loop,
// while the source column cycles inside it.
template <class Op>
void ZBitmap::StretchBltVT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZBitmap& src, int32_t sx1, float sy1,
                           int32_t sx2, float sy2, const Op& op) {
  if (!Pixels || Indexed || !src.Pixels || src.Indexed || src.Width < 1 || src.Height < 1) return;
  if (x2 < x1 || y2 < y1 || sx1 > sx2 || !(sy1 <= sy2)) return;
  const float k = Step(sy1, sy2, int64_t(y2) - y1), q = Inverse(k);
  const ZRect& c = ClipRect;
  int64_t Y1 = y1, X2 = x2, Y2 = y2;
  const int64_t xs = std::max<int64_t>(x1, c.left);
  if (Y1 < c.top) {
    sy1 = sy1 + float(c.top - Y1) * k;
    Y1 = c.top;
  }
  if (sx1 < 0) sx1 = 0;
  if (!(sy1 >= 0.0f)) {
    // sy1 * q is negative here, so the subtraction moves Y1 down.
    Y1 = Y1 - Trunc(sy1 * q);
    sy1 = 0.0f;
  }
  if (X2 > c.right) X2 = c.right;
  if (Y2 > c.bottom) {
    sy2 = sy2 - float(Y2 - c.bottom) * k;
    Y2 = c.bottom;
  }
  if (sx2 > src.Width - 1) sx2 = src.Width - 1;
  const float lastY = float(src.Height - 1);
  if (sy2 > lastY) {
    sy2 = lastY;
    Y2 = std::min(Y2, Y1 + Trunc((sy2 - sy1) * q));
  }
  if (X2 < xs || Y2 < Y1 || sx1 > sx2 || sy1 > sy2) return;
  const int32_t top = int32_t(Y1), bottom = int32_t(Y2);
  const int64_t n = int64_t(sx2) - sx1 + 1;
  const bool nearest = src.Width < 2 || src.Height < 2;
  for (int32_t y = top; y <= bottom; ++y) {
    const float v = float(y - top) * k + sy1;
    const int32_t nearestRow = Nearest(v, src.Height - 1);
    const float heldRow = Hold(v, src.Height - 1);
    uint32_t* out = PixelAt(0, y);
    for (int64_t x = xs; x <= X2; ++x) {
      // x never lies left of x1, so the remainder is not negative: x1 = 0 and columns 4..5 give
      // column 5 at x = 7.
      const int32_t column = int32_t(sx1 + (x - x1) % n);
      const uint32_t s = nearest ? Pixel(src, column, nearestRow) : ZSampleBilinear(src, float(column), heldRow);
      Op::Blend(out + x, s, op.SampleWeight(s));
    }
  }
}

#define Z_INSTANTIATE(Op)                                                                                            \
  template void ZBitmap::StretchBltHT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, float, int32_t, float, \
                                          int32_t, const Op&);                                                       \
  template void ZBitmap::StretchBltVT<Op>(int32_t, int32_t, int32_t, int32_t, const ZBitmap&, int32_t, float, int32_t, \
                                          float, const Op&);
// The template bodies live in this .cpp, so other files can link only to the operators
// instantiated here.
Z_FOR_EACH_BLEND_OP(Z_INSTANTIATE)
#undef Z_INSTANTIATE
