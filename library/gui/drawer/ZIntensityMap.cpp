#include "library/gui/drawer/ZIntensityMap.h"

#include <cmath>
#include <utility>

bool ZIntensityMap::ClipLine(const ZRect& clip, double& x1, double& y1, double& x2, double& y2) {
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return false;
  if (clip.right < clip.left || clip.bottom < clip.top) return false;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Liang-Barsky against the inclusive rectangle.
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - clip.left, clip.right - x1, y1 - clip.top, clip.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}

void ZIntensityMap::AddLine(double x1, double y1, double x2, double y2, uint8_t v) {
  if (!Bytes || Width <= 0) return;
  if (!ClipLine(Clip, x1, y1, x2, y2)) return;
  const double length = std::hypot(x2 - x1, y2 - y1);
  const double cx = length > 0.0 ? (x2 - x1) / length : 1.0;
  const double cy = length > 0.0 ? (y2 - y1) / length : 0.0;
  auto add = [&](int64_t x, int64_t y, uint32_t weight) {
    if (weight < 256 || x < Clip.left || x > Clip.right || y < Clip.top || y > Clip.bottom) return;
    uint8_t& p = Bytes[y * Width + x];
    const uint32_t sum = p + (((uint32_t(v) + 1) * (weight >> 8)) >> 8);
    p = uint8_t(sum > 255 ? 255 : sum);
  };
  auto plot = [&](double x, double y) {
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const int64_t ix = int64_t(fx0), iy = int64_t(fy0);
    const uint32_t fx = uint32_t(255.0 * (x - fx0)), fy = uint32_t(255.0 * (y - fy0));
    add(ix + 1, iy + 1, uint16_t((fx + 1) * fy));
    add(ix + 1, iy, uint16_t((fx + 1) * (255 - fy)));
    add(ix, iy + 1, uint16_t((256 - fx) * fy));
    add(ix, iy, uint16_t((256 - fx) * (255 - fy)));
  };
  constexpr double kTiny = 1.2e-38;
  if (std::fabs(cx) >= 0.001) {
    // Along x from the start (the ends are ordered by x).
    double x = x1, y = y1;
    for (int64_t guard = 0; x <= x2 + kTiny && guard < (int64_t(1) << 24); ++guard) {
      plot(x, y);
      x += cx;
      y += cy;
    }
  } else {
    // Nearly vertical: from the end with the smaller y, staying on the segment.
    double x = y1 <= y2 ? x1 : x2, y = std::fmin(y1, y2);
    const double top = std::fmax(y1, y2);
    const double sx = y1 <= y2 ? cx : -cx, sy = std::fabs(cy);
    for (int64_t guard = 0; y <= top + kTiny && guard < (int64_t(1) << 24); ++guard) {
      plot(x, y);
      x += sx;
      y += sy;
    }
  }
}
