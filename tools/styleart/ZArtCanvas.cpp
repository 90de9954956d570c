/*
 * Draws vector shapes into a grid holding one coverage value from 0 to 1 per pixel, and hands it
 * out as bytes. A shape method works out a bounding box and a point-in-shape test in pixel
 * coordinates, then passes both to Add, which samples the test and merges the result into
 * coverage_. Ring, Line, Head and Arrow get there through Arc, Polyline and Polygon. Since Add
 * reads cut at the moment of the call, order matters: a cutting shape removes only what is already
 * drawn, and later shapes can fill the hole again.
 */
#include "tools/styleart/ZArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSamples = 8;
constexpr double kPi = 3.14159265358979323846;

// Projects the point onto the segment and clamps the projection to its ends, so points past an end
// measure to that end. A zero-length segment takes t = 0 and acts as a single point.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// Nonzero winding of a closed polygon around a point.
bool InsidePolygon(const std::vector<ZArtPoint>& p, double x, double y) {
  int32_t winding = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const ZArtPoint& a = p[i];
    const ZArtPoint& b = p[(i + 1) % n];
    // The sign tells on which side of the edge the point lies, so only edges to its right count.
    // For (2,1) in the square 0..4, edge (4,0)-(4,4) gives 8 and counts; edge (0,4)-(0,0) also
    // gives 8, but needs a negative value.
    const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    // One end is compared inclusively and the other strictly, so a vertex level with the point is
    // not counted twice and horizontal edges are skipped.
    if (a.y <= y) {
      if (b.y > y && cross > 0) ++winding;
    } else if (b.y <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The angle of a point around a centre in degrees 0..360, clockwise on the screen.
double AngleOf(double x, double y) {
  double a = std::atan2(y, x) * 180.0 / kPi;
  return a < 0 ? a + 360.0 : a;
}

// A range across 0 is written with `to` above 360: for 300..420, angle 30 gives rel = -270 + 360 =
// 90, within the span of 120. A negative span matches nothing.
bool AngleWithin(double a, double from, double to) {
  const double span = to - from;
  if (span >= 360.0) return true;
  double rel = std::fmod(a - from, 360.0);
  if (rel < 0) rel += 360.0;
  return rel <= span;
}

} // namespace

ZArtCanvas::ZArtCanvas(int32_t width, int32_t height, double scale, double offsetX, double offsetY)
    : width_(width), height_(height), scale_(scale), offsetX_(offsetX), offsetY_(offsetY),
      coverage_(size_t(width) * height, 0.0f) {}

double ZArtCanvas::StrokePx(double width) const {
  const double px = width * scale_;
  // A small icon's lines stay one pixel wide.
  return scale_ < 0.75 ? std::max(px, 1.0) : px;
}

// The corners may come in either order; the box is widened by a pixel and clipped to the canvas,
// so shapes may lie partly or wholly outside.
void ZArtCanvas::Add(double x0, double y0, double x1, double y1, const Inside& inside) {
  const int32_t left = std::max(0, int32_t(std::floor(std::min(x0, x1))) - 1);
  const int32_t top = std::max(0, int32_t(std::floor(std::min(y0, y1))) - 1);
  const int32_t right = std::min(width_ - 1, int32_t(std::ceil(std::max(x0, x1))) + 1);
  const int32_t bottom = std::min(height_ - 1, int32_t(std::ceil(std::max(y0, y1))) + 1);
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      int32_t hits = 0;
      for (int32_t sy = 0; sy < kSamples; ++sy)
        for (int32_t sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
      const float c = float(hits) / float(kSamples * kSamples);
      float& v = coverage_[size_t(y) * width_ + x];
      // Overlaps take the larger coverage instead of a sum, so drawing a shape twice changes
      // nothing. When cutting, a full pixel with c = 0.25 drops to 0.75.
      v = cut ? std::min(v, 1.0f - c) : std::max(v, c);
    }
  }
}

void ZArtCanvas::Line(double x0, double y0, double x1, double y1, double width) {
  Polyline({{x0, y0}, {x1, y1}}, width);
}

void ZArtCanvas::Polyline(const std::vector<ZArtPoint>& points, double width, bool closed) {
  std::vector<ZArtPoint> p;
  for (const ZArtPoint& q : points) p.push_back({X(q.x), Y(q.y)});
  if (closed && !p.empty()) p.push_back(p.front());
  const double half = StrokePx(width) / 2;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const ZArtPoint& q : p) {
    x0 = std::min(x0, q.x - half), y0 = std::min(y0, q.y - half);
    x1 = std::max(x1, q.x + half), y1 = std::max(y1, q.y + half);
  }
  // Taking the distance to the nearest segment gives round joints and ends, and a single point
  // becomes a dot. With no points the test fails everywhere and the canvas stays as it was.
  Add(x0, y0, x1, y1, [p, half](double x, double y) {
    if (p.size() == 1) return std::hypot(x - p[0].x, y - p[0].y) <= half;
    for (size_t i = 0; i + 1 < p.size(); ++i)
      if (SegmentDistance(x, y, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y) <= half) return true;
    return false;
  });
}

void ZArtCanvas::Polygon(const std::vector<ZArtPoint>& points) {
  std::vector<ZArtPoint> p;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const ZArtPoint& q : points) {
    p.push_back({X(q.x), Y(q.y)});
    x0 = std::min(x0, p.back().x), y0 = std::min(y0, p.back().y);
    x1 = std::max(x1, p.back().x), y1 = std::max(y1, p.back().y);
  }
  Add(x0, y0, x1, y1, [p](double x, double y) { return InsidePolygon(p, x, y); });
}

void ZArtCanvas::Disc(double cx, double cy, double r) {
  const double x = X(cx), y = Y(cy), pr = L(r);
  Add(x - pr, y - pr, x + pr, y + pr, [=](double px, double py) { return std::hypot(px - x, py - y) <= pr; });
}

void ZArtCanvas::Ring(double cx, double cy, double r, double width) { Arc(cx, cy, r, width, 0, 360); }

void ZArtCanvas::Arc(double cx, double cy, double r, double width, double from, double to) {
  const double x = X(cx), y = Y(cy), pr = L(r), half = StrokePx(width) / 2;
  const double a0 = from * kPi / 180, a1 = to * kPi / 180;
  const double ex0 = x + pr * std::cos(a0), ey0 = y + pr * std::sin(a0);
  const double ex1 = x + pr * std::cos(a1), ey1 = y + pr * std::sin(a1);
  const double reach = pr + half;
  Add(x - reach, y - reach, x + reach, y + reach, [=](double px, double py) {
    const double d = std::hypot(px - x, py - y);
    if (AngleWithin(AngleOf(px - x, py - y), from, to) && std::fabs(d - pr) <= half) return true;
    // A full circle has no ends; an open arc gets a round cap of half the stroke width at each.
    if (to - from >= 360.0) return false;
    return std::hypot(px - ex0, py - ey0) <= half || std::hypot(px - ex1, py - ey1) <= half;
  });
}

void ZArtCanvas::Sector(double cx, double cy, double r, double from, double to) {
  const double x = X(cx), y = Y(cy), pr = L(r);
  Add(x - pr, y - pr, x + pr, y + pr, [=](double px, double py) {
    return std::hypot(px - x, py - y) <= pr && AngleWithin(AngleOf(px - x, py - y), from, to);
  });
}

void ZArtCanvas::Rect(double x0, double y0, double x1, double y1, double radius) {
  const double l = X(std::min(x0, x1)), t = Y(std::min(y0, y1)), r = X(std::max(x0, x1)), b = Y(std::max(y0, y1));
  // The radius is held to half the shorter side, which keeps the lower clamp bounds below from
  // passing the upper ones.
  const double rad = std::min({L(radius), (r - l) / 2, (b - t) / 2});
  Add(l, t, r, b, [=](double px, double py) {
    if (px < l || px > r || py < t || py > b) return false;
    if (rad <= 0) return true;
    const double cx = std::clamp(px, l + rad, r - rad), cy = std::clamp(py, t + rad, b - rad);
    return std::hypot(px - cx, py - cy) <= rad;
  });
}

void ZArtCanvas::RectOutline(double x0, double y0, double x1, double y1, double width, double radius) {
  const double l = X(std::min(x0, x1)), t = Y(std::min(y0, y1)), r = X(std::max(x0, x1)), b = Y(std::max(y0, y1));
  const double half = StrokePx(width) / 2;
  const double rad = std::min({L(radius), (r - l) / 2, (b - t) / 2});
  // d is negative inside the edge and positive outside, and the stroke covers half its width on
  // both sides. With a box 0..20 and rad 4, point (10,1) has cy = 4 and dy = -3, so d = -1.
  Add(l - half, t - half, r + half, b + half, [=](double px, double py) {
    // Distance to the rounded rectangle's edge.
    const double cx = std::clamp(px, l + rad, r - rad), cy = std::clamp(py, t + rad, b - rad);
    const double dx = px - cx, dy = py - cy;
    const bool inCore = px >= l + rad && px <= r - rad && py >= t + rad && py <= b - rad;
    double d;
    if (inCore) {
      d = -std::min({px - l, r - px, py - t, b - py});
    } else if (px >= l + rad && px <= r - rad) {
      d = std::fabs(dy) - rad;
    } else if (py >= t + rad && py <= b - rad) {
      d = std::fabs(dx) - rad;
    } else {
      d = std::hypot(dx, dy) - rad;
    }
    return std::fabs(d) <= half;
  });
}

// The tip is at (x, y) and the base lies `length` behind it. Tip (10,5), angle 0, length 4 and
// halfWidth 2 give base corners (6,7) and (6,3).
void ZArtCanvas::Head(double x, double y, double angle, double length, double halfWidth) {
  const double a = angle * kPi / 180;
  const double ux = std::cos(a), uy = std::sin(a);
  const double bx = x - ux * length, by = y - uy * length;
  Polygon({{x, y}, {bx - uy * halfWidth, by + ux * halfWidth}, {bx + uy * halfWidth, by - ux * halfWidth}});
}

void ZArtCanvas::Arrow(double x0, double y0, double x1, double y1, double width, double headLength, double headHalf) {
  const double a = std::atan2(y1 - y0, x1 - x0);
  // The shaft stops inside the head, short of the tip, so its round end does not blunt the point.
  // With the tip at 10 and headLength 5 it ends at 7, while the head's base is at 5.
  const double sx = x1 - std::cos(a) * headLength * 0.6, sy = y1 - std::sin(a) * headLength * 0.6;
  Line(x0, y0, sx, sy, width);
  Head(x1, y1, a * 180 / kPi, headLength, headHalf);
}

std::vector<uint8_t> ZArtCanvas::Bytes() const {
  std::vector<uint8_t> out(coverage_.size());
  // Rounds to nearest, so coverage 0.5 becomes 128; bytes run row by row from y = 0.
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(std::lround(std::clamp(coverage_[i], 0.0f, 1.0f) * 255));
  return out;
}
