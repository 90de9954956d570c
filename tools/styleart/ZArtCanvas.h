// ZArtCanvas.h
//
// The generator's drawing surface: a coverage image (0..1 per pixel) that shapes given in
// design units are added to or cut out of, each pixel sampled 8 x 8 times. Icons are
// drawn on a 24-unit design square; the canvas maps it onto its pixels (26 pixels with a
// 1-pixel margin, or 13 pixels at half scale), so one drawing serves both sizes. Strokes
// keep at least one pixel at the small size.
//
//   ZArtCanvas c(26, 26, 1.0, 1.0, 1.0);
//   c.Line(4, 12, 20, 12, 2);          // a horizontal bar
//   c.cut = true;
//   c.Disc(12, 12, 2);                 // punched out again
//   std::vector<uint8_t> mask = c.Bytes();
//
// Build-time tool code: plain, single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct ZArtPoint {
  double x;
  double y;
};

class ZArtCanvas {
public:
  ZArtCanvas(int32_t width, int32_t height, double scale, double offsetX, double offsetY);

  // A shape in pixel coordinates: true inside. The box bounds where it may be true.
  using Inside = std::function<bool(double x, double y)>;
  void Add(double x0, double y0, double x1, double y1, const Inside& inside);

  // Shapes in design units (stroke widths too).
  void Line(double x0, double y0, double x1, double y1, double width);
  void Polyline(const std::vector<ZArtPoint>& points, double width, bool closed = false);
  void Polygon(const std::vector<ZArtPoint>& points);
  void Disc(double cx, double cy, double r);
  void Ring(double cx, double cy, double r, double width);
  // Angles in degrees, clockwise on the screen from the positive x axis; round ends.
  void Arc(double cx, double cy, double r, double width, double from, double to);
  // A filled sector (pie slice) between two angles.
  void Sector(double cx, double cy, double r, double from, double to);
  void Rect(double x0, double y0, double x1, double y1, double radius = 0);
  void RectOutline(double x0, double y0, double x1, double y1, double width, double radius = 0);
  // A filled triangle whose tip is at (x, y), pointing in `angle` (degrees as Arc).
  void Head(double x, double y, double angle, double length, double halfWidth);
  // A stroked arrow from (x0, y0) to (x1, y1) with a filled head at the end.
  void Arrow(double x0, double y0, double x1, double y1, double width, double headLength, double headHalf);

  // Design units to pixels.
  double X(double x) const { return offsetX_ + x * scale_; }
  double Y(double y) const { return offsetY_ + y * scale_; }
  double L(double length) const { return length * scale_; }
  double StrokePx(double width) const;

  std::vector<uint8_t> Bytes() const;
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  double Coverage(int32_t x, int32_t y) const { return coverage_[size_t(y) * width_ + x]; }

  // While set, shapes are cut out of the coverage instead of added.
  bool cut = false;

private:
  int32_t width_, height_;
  double scale_, offsetX_, offsetY_;
  std::vector<float> coverage_;
};
