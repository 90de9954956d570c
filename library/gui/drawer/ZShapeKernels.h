// ZShapeKernels.h
//
// The shape kernels' template bodies (rounded rectangles, circles, the triangle), shared by
// their instantiation files and by tests that run them with a recording operator. Geometry
// is carried in 64 bits and every pixel is tested against the clip rectangle (or its run
// cut to it) before it reaches the operator, so no coordinate or radius can lead a write
// outside it. Coverages are computed in single precision in the documented order.
#pragma once

#include "library/gui/drawer/ZPolygonFillKernel.h"
#include "library/gui/drawer/ZShapeVisits.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZBitmapSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zshape {

// One pixel at a coverage, when it lies inside the clip rectangle.
template <class Op>
inline void Pixel(const Op& op, ZBitmap& b, int64_t x, int64_t y, uint32_t coverage) {
  const ZRect& c = b.ClipRect;
  if (x < c.left || x > c.right || y < c.top || y > c.bottom) return;
  ZVisit(op, b, int32_t(x), int32_t(y), uint8_t(coverage));
}

// Row y from x0 to x1 at full coverage, cut to the clip rectangle once.
template <class Op>
inline void Row(const Op& op, ZBitmap& b, int64_t y, int64_t x0, int64_t x1) {
  const ZRect& c = b.ClipRect;
  if (y < c.top || y > c.bottom) return;
  x0 = std::max<int64_t>(x0, c.left);
  x1 = std::min<int64_t>(x1, c.right);
  if (x1 < x0) return;
  ZVisitRun(op, b, int32_t(y), int32_t(x0), int32_t(x1));
}

// Column x from y0 to y1 at full coverage, cut to the clip rectangle once.
template <class Op>
inline void Column(const Op& op, ZBitmap& b, int64_t x, int64_t y0, int64_t y1) {
  const ZRect& c = b.ClipRect;
  if (x < c.left || x > c.right) return;
  y0 = std::max<int64_t>(y0, c.top);
  y1 = std::min<int64_t>(y1, c.bottom);
  for (int64_t y = y0; y <= y1; ++y) ZVisit(op, b, int32_t(x), int32_t(y), 255);
}

// The disc coverage of a pixel at squared distance d2 from a centre, radius r.
inline uint32_t DiscCoverage(int64_t d2, int64_t r) {
  float v = float(r) - std::sqrt(float(d2));
  v = v + 1.0f;
  v = std::min(v, 1.0f);
  if (v < 0.0f) return 0;
  return uint32_t(zsampler::RoundEven(v * 255.0f));
}

// The disc of a whole-pixel centre and radius, row by row: pixel(x, y, coverage) for each
// pixel with its own coverage, run(y, x0, x1) for the inner pixels of a rim row (coverage
// 255). Every pixel handed on lies inside the clip rectangle and is handed on once.
template <class PixelFn, class RunFn>
void Disc(const ZRect& clip, int64_t cx, int64_t cy, int64_t r, PixelFn pixel, RunFn run) {
  if (clip.IsEmpty()) return;
  // Radius 0 is the centre pixel (the rows below would have no half-width); a negative
  // radius has no rows.
  if (r == 0) {
    if (cx >= clip.left && cx <= clip.right && cy >= clip.top && cy <= clip.bottom) pixel(cx, cy, 255);
    return;
  }
  if (cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top) return;
  const int64_t yFirst = std::max<int64_t>(-r, clip.top - cy), yLast = std::min<int64_t>(r, clip.bottom - cy);
  if (yFirst > yLast) return;
  const double R2 = double(r * r);
  for (int64_t y = yFirst; y <= yLast; ++y) {
    const float ay = float(y < 0 ? -y : y);
    const double a = double(ay) - 0.5;
    const float t = float(R2 - a * a);
    if (!(t >= 0.0f)) continue;
    const int64_t h = int64_t(std::sqrt(t) + 0.5f);
    const int64_t xFirst = std::max<int64_t>(-h, clip.left - cx), xLast = std::min<int64_t>(h, clip.right - cx);
    if (xFirst > xLast) continue;
    // The last row, and a first row above the centre, take every pixel's own coverage.
    const bool full = y == yLast || (y == yFirst && yFirst < 0);
    auto cov = [&](int64_t x) { return DiscCoverage(x * x + y * y, r); };
    if (full) {
      for (int64_t x = xFirst; x <= xLast; ++x) pixel(cx + x, cy + y, cov(x));
      continue;
    }
    pixel(cx + xFirst, cy + y, cov(xFirst));
    run(cy + y, cx + xFirst + 1, cx + xLast - 1);
    if (xLast > xFirst) pixel(cx + xLast, cy + y, cov(xLast));
  }
}

} // namespace zshape

template <class Op>
void ZBitmap::RoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  const int64_t r = std::min<int64_t>({radius, (int64_t(x2) - x1) / 2, (int64_t(y2) - y1) / 2});
  const int64_t cxL = x1 + r, cxR = x2 - r, cyT = y1 + r, cyB = y2 - r;
  zshape::Row(op, *this, y1, cxL, cxR);
  zshape::Row(op, *this, y2, cxL, cxR);
  zshape::Column(op, *this, x1, cyT, cyB);
  zshape::Column(op, *this, x2, cyT, cyB);
  if (r < 1) return;
  const int64_t rr = r * r;
  auto eight = [&](int64_t f, int64_t F, uint32_t w) {
    zshape::Pixel(op, *this, cxR + f, cyB + F, w);
    zshape::Pixel(op, *this, cxR + f, cyT - F, w);
    zshape::Pixel(op, *this, cxL - f, cyB + F, w);
    zshape::Pixel(op, *this, cxL - f, cyT - F, w);
    zshape::Pixel(op, *this, cxR + F, cyB + f, w);
    zshape::Pixel(op, *this, cxR + F, cyT - f, w);
    zshape::Pixel(op, *this, cxL - F, cyB + f, w);
    zshape::Pixel(op, *this, cxL - F, cyT - f, w);
  };
  auto four = [&](int64_t f, int64_t F, uint32_t w) {
    zshape::Pixel(op, *this, cxR + f, cyB + F, w);
    zshape::Pixel(op, *this, cxR + f, cyT - F, w);
    zshape::Pixel(op, *this, cxL - f, cyB + F, w);
    zshape::Pixel(op, *this, cxL - f, cyT - F, w);
  };
  for (int64_t f = 1;; ++f) {
    const float y = std::sqrt(float(rr - f * f));
    const int64_t F = int64_t(y + 1.0f);
    const float frac = std::fabs(float(F) - y);
    const uint32_t w = uint32_t(int32_t(255.0f - frac * 255.0f)) & 255u;
    if (f + 1 < F) {
      eight(f, F, w);
      eight(f, F - 1, 255 - w);
      continue;
    }
    if (f < F) {
      eight(f, F, w);
      four(f, F - 1, 255 - w);
    } else {
      four(f, F, w);
    }
    return;
  }
}

template <class Op>
void ZBitmap::FillRoundRectangleT(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radius,
                                  const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  const ZRect& c = ClipRect;
  const int64_t r = std::min<int64_t>({radius, (int64_t(right) - left) / 2, (int64_t(bottom) - top) / 2});
  auto band = [&](int64_t y0, int64_t y1, int64_t x0, int64_t x1) {
    y0 = std::max<int64_t>(y0, c.top);
    y1 = std::min<int64_t>(y1, c.bottom);
    for (int64_t y = y0; y <= y1; ++y) zshape::Row(op, *this, y, x0, x1);
  };
  if (r < 1) {
    band(top, bottom, left, right);
    return;
  }
  const int64_t cxL = left + r, cxR = right - r, cyT = top + r, cyB = bottom - r;
  const int64_t K = r * r;
  band(top, top + r - 1, cxL, cxR - 1);
  band(cyB, bottom, cxL, cxR - 1);
  band(cyT, cyB - 1, left, right);
  auto halfWidth = [&](int64_t o) {
    const float a = std::fabs(float(o)) - 0.5f;
    return int64_t(std::sqrt(float(K) - a * a) + 0.99f);
  };
  auto rowInClip = [&](int64_t y) { return y >= c.top && y <= c.bottom; };
  auto endRow = [&](int64_t y, int64_t o) {
    if (!rowInClip(y)) return;
    const int64_t n = halfWidth(o);
    for (int64_t dx = -n; dx <= -1; ++dx) zshape::Pixel(op, *this, cxL + dx, y, zshape::DiscCoverage(dx * dx + o * o, r));
    for (int64_t dx = 0; dx <= n; ++dx) zshape::Pixel(op, *this, cxR + dx, y, zshape::DiscCoverage(dx * dx + o * o, r));
  };
  auto cornerRow = [&](int64_t y, int64_t o) {
    if (!rowInClip(y)) return;
    const int64_t t = halfWidth(o);
    const uint32_t e = zshape::DiscCoverage(t * t + o * o, r);
    zshape::Pixel(op, *this, cxL - t, y, e);
    zshape::Row(op, *this, y, cxL - t + 1, cxL - 1);
    zshape::Row(op, *this, y, cxR, cxR + t - 1);
    zshape::Pixel(op, *this, cxR + t, y, e);
  };
  endRow(top, -r);
  for (int64_t o = 1 - r; o <= -1; ++o) cornerRow(cyT + o, o);
  for (int64_t o = 0; o <= r - 1; ++o) cornerRow(cyB + o, o);
  endRow(bottom, r);
}

template <class Op>
void ZBitmap::CircleT(const ZPoint& centre, int32_t radius, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  const ZRect& clip = ClipRect;
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  // No ring for a negative radius; radius 0 is the centre pixel, once.
  if (r <= 0) {
    if (r == 0) zshape::Pixel(op, *this, cx, cy, 255);
    return;
  }
  if (cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top) return;
  const int64_t R2 = r * r;
  zshape::Pixel(op, *this, cx, cy + r, 255);
  zshape::Pixel(op, *this, cx, cy - r, 255);
  zshape::Pixel(op, *this, cx + r, cy, 255);
  zshape::Pixel(op, *this, cx - r, cy, 255);
  auto steep = [&](int64_t l, int64_t m, uint32_t c) {
    zshape::Pixel(op, *this, cx + l, cy + m, c);
    zshape::Pixel(op, *this, cx + l, cy - m, c);
    zshape::Pixel(op, *this, cx - l, cy + m, c);
    zshape::Pixel(op, *this, cx - l, cy - m, c);
  };
  auto flat = [&](int64_t l, int64_t m, uint32_t c) {
    zshape::Pixel(op, *this, cx + m, cy + l, c);
    zshape::Pixel(op, *this, cx + m, cy - l, c);
    zshape::Pixel(op, *this, cx - m, cy + l, c);
    zshape::Pixel(op, *this, cx - m, cy - l, c);
  };
  for (int64_t l = 1;; ++l) {
    const float s = std::sqrt(float(int32_t(R2 - l * l)));
    const int64_t m = int64_t(s + 1.0f);
    const float d = std::fabs(float(m) - s);
    const uint32_t c = uint32_t(int32_t(255.0f - d * 255.0f)) & 255u;
    if (l + 1 >= m) {
      if (l < m) {
        steep(l, m, c);
        flat(l, m, c);
        steep(l, m - 1, 255 - c);
      } else {
        steep(l, m, c);
      }
      return;
    }
    steep(l, m, c);
    flat(l, m, c);
    steep(l, m - 1, 255 - c);
    flat(l, m - 1, 255 - c);
  }
}

template <class Op>
void ZBitmap::FillCircleT(const ZPoint& centre, int32_t radius, const Op& op) {
  if (!Pixels || Indexed || ClipRect.IsEmpty()) return;
  zshape::Disc(
      ClipRect, centre.x, centre.y, radius,
      [&](int64_t x, int64_t y, uint32_t coverage) { ZVisit(op, *this, int32_t(x), int32_t(y), uint8_t(coverage)); },
      [&](int64_t y, int64_t x0, int64_t x1) {
        if (x1 >= x0) ZVisitRun(op, *this, int32_t(y), int32_t(x0), int32_t(x1));
      });
}

template <class Op>
void ZBitmap::FillTriangleT(const ZPoint corners[3], const Op& op) {
  ZPolygonEdgeList fill, all;
  // The steps corner 2 -> 0, 0 -> 1, 1 -> 2.
  for (int i = 0; i < 3; ++i) {
    const ZPoint& from = corners[(i + 2) % 3];
    ZPolygonEdge::AddStep(fill, from.x, from.y, corners[i].x, corners[i].y);
  }
  FillPolygonT<Op>(fill, all, op);
}
