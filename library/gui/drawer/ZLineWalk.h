// ZLineWalk.h
//
// The anti-aliased line walks of the software drawer, written once: every line routine of
// every blend operation (segments, sequences, polylines, graph curves) hands its pixels to
// a plot callable plot(x, y, coverage) through these two templates, so they all draw the
// same pixels.
//
// Integer walk: the segment is clipped (ClipLineToRect) and walked from its left end along
// the major axis; each step covers the pixel nearest the ideal line with 255 - |q| and its
// minor-axis neighbour on the line's side with |q|, q being the signed distance in 1/256
// pixel; both end pixels get 255.
// Sub-pixel walk: the segment is clipped (ClipLineToRectF) and walked in steps of one
// pixel length; each step is split bilinearly over the four pixels around it with 8-bit
// weights (zero weights are not plotted). Segments with a coordinate that is not finite
// draw nothing.
//
//   ZWalkLine(clip, 0, 0, 4, 1, [&](int32_t x, int32_t y, uint8_t c) { ... });
//
// The walks test only the second (neighbour) pixels against the clip rectangle: the walked
// pixels lie inside it. Integer arithmetic is widened where a huge clip could overflow
// 32 bits, giving the same pixels otherwise. No allocation.
#pragma once

#include "library/core/math/ZPointF.h"
#include "library/gui/drawer/ZClipLineToRect.h"
#include "library/gui/drawer/ZClipLineToRectF.h"
#include "library/gui/graphics/ZRect.h"

#include <cmath>
#include <cstdint>

template <class Plot>
void ZWalkLine(const ZRect& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) {
  ZPoint a(x0, y0), b(x1, y1);
  if (!ClipLineToRect(clip, a, b)) return;
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  const bool alongX = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
  int32_t major = alongX ? a.x : a.y, minor = alongX ? a.y : a.x;
  const int32_t end = alongX ? b.x : b.y;
  const int32_t majorDiff = alongX ? dx : dy, minorDiff = alongX ? dy : dx;
  const int64_t n = majorDiff < 0 ? -int64_t(majorDiff) : majorDiff;
  const int64_t m = minorDiff < 0 ? -int64_t(minorDiff) : minorDiff;
  const int32_t step = majorDiff < 0 ? -1 : 1;
  const int32_t s = minorDiff < 0 ? -1 : 1;
  auto at = [&](int32_t mj, int32_t mn, uint8_t coverage) {
    const int32_t x = alongX ? mj : mn, y = alongX ? mn : mj;
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    plot(x, y, coverage);
  };
  // q = trunc(256 (e + n) / 2n) for the error term e = -n, -n + 2m, ...: stepped as
  // floor(128 (e + n) / n) = f + r / n (f += 256 m / n a step, -256 when e wraps), which
  // gives the same quotients without a division per step.
  int64_t e = -n;
  int64_t f = 0, r = 0;
  const int64_t df = n > 0 ? 256 * m / n : 0, dr = n > 0 ? 256 * m % n : 0;
  while (major != end) {
    const int32_t q = int32_t(f + (f < 0 && r != 0 ? 1 : 0));
    plot(alongX ? major : minor, alongX ? minor : major, uint8_t(255 - (q < 0 ? -q : q)));
    if (q > 0) at(major, minor + s, uint8_t(q));
    else if (q < 0) at(major, minor - s, uint8_t(-q));
    e += 2 * m;
    f += df;
    r += dr;
    if (r >= n) {
      r -= n;
      ++f;
    }
    if (e >= 0) {
      e -= 2 * n;
      f -= 256;
      minor += s;
    }
    major += step;
  }
  plot(b.x, b.y, 255);
}

template <class Plot>
void ZWalkLineF(const ZRect& clip, double x1, double y1, double x2, double y2, Plot&& plot) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  ZPointF p1{x1, y1}, p2{x2, y2};
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  if (!ClipLineToRectF(left, top, right, bottom, p1, p2)) return;
  // Far-off finite ends can overflow the cut's products: what comes back must be numbers
  // on the rectangle (rounding may leave them a hair outside; the plot tests the pixels).
  auto near = [](double v, double lo, double hi) { return v >= lo - 1.0 && v <= hi + 1.0; };
  if (!near(p1.x, left, right) || !near(p2.x, left, right) || !near(p1.y, top, bottom) || !near(p2.y, top, bottom))
    return;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  double ux = 1.0, uy = 0.0;
  if (length != 0.0) {
    const double k = 1.0 / length;
    ux = dx * k;
    uy = dy * k;
  }
  // The end test runs in x unless the segment is within about 0.06 degrees of vertical.
  const bool alongX = std::fabs(ux) >= 0.001;
  double x = p1.x, y = p1.y, end = p2.x;
  if (!alongX) {
    if (p1.y <= p2.y) {
      end = p2.y;
    } else {
      x = p2.x;
      y = p2.y;
      end = p1.y;
      ux = -ux;
      uy = -uy;
    }
  }
  const double limit = end + double(1.2e-38f);
  const int32_t cl = clip.left, ct = clip.top, cr = clip.right, cb = clip.bottom;
  auto at = [&](int32_t c, int32_t r, uint32_t w) {
    if (w == 0 || c < cl || c > cr || r < ct || r > cb) return;
    plot(c, r, uint8_t(w));
  };
  // One splat per unit of length; the bound only guards against a walk that cannot end.
  for (int64_t steps = int64_t(length) + 2; steps > 0; --steps) {
    const int32_t c = int32_t(x), r = int32_t(y);
    const uint32_t fx = uint32_t(int32_t((x - c) * 255.0)) & 255u, fy = uint32_t(int32_t((y - r) * 255.0)) & 255u;
    at(c + 1, r + 1, ((fx + 1) * fy) >> 8);
    at(c + 1, r, ((fx + 1) * (255 - fy)) >> 8);
    at(c, r + 1, ((256 - fx) * fy) >> 8);
    at(c, r, ((256 - fx) * (255 - fy)) >> 8);
    x += ux;
    y += uy;
    if ((alongX ? x : y) > limit) break;
  }
}
