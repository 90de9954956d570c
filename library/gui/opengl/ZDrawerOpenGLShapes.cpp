// Rounded rectangles, circles and the triangle of the OpenGL drawer. Outlines are line
// loops with one point per pixel of radius and quarter; fills of radius up to 64 come
// from cached anti-aliased masks drawn through the drawer's own AlphaMask, larger ones
// are tessellated (the disc with a one-pixel fringe fading to alpha 0).
#include "library/core/string/ZGuardReport.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

// Sets the colour used by the draws below that pass no colour array.
void Colour(ZColor c) { glColor4ub(c.red, c.green, c.blue, c.alpha); }

// Radii beyond this would make tessellations of billions of points.
constexpr int32_t kLargestRadius = 1 << 16;

} // namespace

// Writes n points strictly between the ends of a quarter circle, so callers add the end points
// themselves. Plain values are offsets from the centre; mirrored ones are distances from the
// corner of the enclosing square. For radius 10 and n = 1 the angle is 45 degrees, giving 7.07 for
// both plain values and 2.93 for both mirrored ones. The results live in shared buffers until the
// next call.
void ZDrawerOpenGL::GetQuarterCircle(double radius, int32_t n, bool mirrored) {
  Grow(circleX_, size_t(n));
  Grow(circleY_, size_t(n));
  const double step = (M_PI / 2.0) / (n + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const double s = std::sin(i * step), c = std::cos(i * step);
    circleX_[size_t(i - 1)] = mirrored ? radius - radius * c : radius * s;
    circleY_[size_t(i - 1)] = mirrored ? radius - radius * s : radius * c;
  }
}

void ZDrawerOpenGL::RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                                   ZColor color, int32_t blendOp) {
  if (cornerSize < 1) {
    Rectangle(left, top, right, bottom, color, blendOp);
    return;
  }
  ZGuardReportVoid("ZDrawerOpenGL::RoundRectangle", [&] {
    // The corner size is not fitted to the rectangle here, so callers should pass ordered edges
    // and a corner that fits between them.
    const int32_t n = std::min(cornerSize, kLargestRadius);
    const double r = n, l = left, t = top, rt = right, b = bottom;
    GetQuarterCircle(r, n, true);
    // Four arcs of n points plus the two ends of each of the four straight sides.
    Grow(vertices_, size_t(4 * n + 8));
    int32_t k = 0;
    auto put = [&](double x, double y) { vertices_[size_t(k++)] = Vertex{float(x), float(y)}; };
    const double* X = circleX_.data();
    const double* Y = circleY_.data();
    // The outline runs clockwise from the left end of the top side. Swapping X and Y from one
    // corner to the next reverses the direction in which the arc is walked, which keeps the loop
    // from crossing itself.
    put(l + r, t);
    put(rt - r, t);
    for (int32_t i = 0; i < n; ++i) put(rt - Y[i], t + X[i]);
    put(rt, t + r);
    put(rt, b - r);
    for (int32_t i = 0; i < n; ++i) put(rt - X[i], b - Y[i]);
    put(rt - r, b);
    put(l + r, b);
    for (int32_t i = 0; i < n; ++i) put(l + Y[i], b - X[i]);
    put(l, b - r);
    put(l, t + r);
    for (int32_t i = 0; i < n; ++i) put(l + X[i], t + Y[i]);
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glLineWidth(1.0f);
    DrawVertices(GL_LINE_LOOP, vertices_, k, nullptr);
  });
}

void ZDrawerOpenGL::FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerSize,
                                       ZColor color, int32_t blendOp) {
  const ZRect o = ZRect(left, top, right, bottom).Ordered();
  const int64_t width = o.Width(), height = o.Height();
  // Limits the radius so that l + k never passes r - k, nor t + k passes b - k; FillRectangle
  // would swap such ends and paint a stray band. A shorter side of 6 allows a radius of at most 2.
  const int32_t radius = int32_t(std::min<int64_t>(cornerSize, (std::min(width, height) - 1) / 2));
  if (radius < 1) {
    FillRectangle(o.left, o.top, o.right, o.bottom, color, blendOp);
    return;
  }
  const int32_t l = o.left, t = o.top, r = o.right, b = o.bottom;
  if (radius <= kMaskCacheSize) {
    // One mask per radius, at index radius - 1, serves all colours, because it holds coverage and
    // the colour is supplied when it is drawn.
    ZAlphaMask& mask = cornerMasks_[radius - 1];
    const bool made = ZGuardReportVoid("ZDrawerOpenGL::FillRoundRectangle", [&] {
      // A width above zero marks a mask built by an earlier call.
      if (mask.Width > 0) return;
      mask.SetSize(ZPoint(2 * radius, 2 * radius));
      mask.Fill(0);
      mask.FillRoundRectangle(0, 0, 2 * radius - 1, 2 * radius - 1, radius, 255);
    });
    if (!made) return;
    const int32_t k = radius;
    // The mask is a rounded square of 2k by 2k pixels whose quadrants are the four corners, so the
    // source offset is 0 or k in either direction.
    AlphaMask(l, t, l + k - 1, t + k - 1, &mask, 0, 0, color, blendOp);
    AlphaMask(l, b - k + 1, l + k - 1, b, &mask, 0, k, color, blendOp);
    AlphaMask(r - k + 1, t, r, t + k - 1, &mask, k, 0, color, blendOp);
    AlphaMask(r - k + 1, b - k + 1, r, b, &mask, k, k, color, blendOp);
    // The three rectangles and four corners meet without overlapping, since a translucent colour
    // would show twice where they did. With radius 4 on columns 0 to 19, the corners take 0 to 3
    // and 16 to 19 and this strip 4 to 15.
    FillRectangle(l + k, t, r - k, t + k - 1, color, blendOp);
    FillRectangle(l + k, b - k + 1, r - k, b, color, blendOp);
    FillRectangle(l, t + k, r, b - k, color, blendOp);
    return;
  }
  ZGuardReportVoid("ZDrawerOpenGL::FillRoundRectangle", [&] {
    const int32_t n = std::min(radius, kLargestRadius);
    const double R = n;
    // Moves the edges half a pixel outwards, as FillRectangle does, so the outermost pixels are
    // fully covered.
    const double L = l - 0.5, T = t - 0.5, Rt = r + 0.5, B = b + 0.5;
    GetQuarterCircle(R, n, true);
    Grow(vertices_, size_t(4 * n + 4));
    int32_t k = 0;
    auto put = [&](double x, double y) { vertices_[size_t(k++)] = Vertex{float(x), float(y)}; };
    const double* X = circleX_.data();
    const double* Y = circleY_.data();
    // The strip advances from left to right in pairs of a top and a bottom vertex with equal x.
    // The jump from the left arcs to the right ones forms the straight middle part.
    put(L, T + R);
    put(L, B - R);
    for (int32_t i = 0; i < n; ++i) {
      put(L + X[i], T + Y[i]);
      put(L + X[i], B - Y[i]);
    }
    for (int32_t i = 0; i < n; ++i) {
      put(Rt - Y[i], T + X[i]);
      put(Rt - Y[i], B - X[i]);
    }
    put(Rt, T + R);
    put(Rt, B - R);
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, k, nullptr);
  });
}

void ZDrawerOpenGL::Circle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) {
  if (radius < 1) {
    SetPixel(ZPoint(cx, cy), color);
    return;
  }
  ZGuardReportVoid("ZDrawerOpenGL::Circle", [&] {
    const int32_t n = std::min(radius, kLargestRadius);
    const double R = n, x = cx, y = cy;
    GetQuarterCircle(R, n, false);
    Grow(vertices_, size_t(4 * n + 4));
    int32_t k = 0;
    auto put = [&](double px, double py) { vertices_[size_t(k++)] = Vertex{float(px), float(py)}; };
    const double* X = circleX_.data();
    const double* Y = circleY_.data();
    // Goes clockwise from the topmost point, adding the four axis points that GetQuarterCircle
    // leaves out. Radius 1 gives an octagon.
    put(x, y - R);
    for (int32_t i = 0; i < n; ++i) put(x + X[i], y - Y[i]);
    put(x + R, y);
    for (int32_t i = 0; i < n; ++i) put(x + Y[i], y + X[i]);
    put(x, y + R);
    for (int32_t i = 0; i < n; ++i) put(x - X[i], y + Y[i]);
    put(x - R, y);
    for (int32_t i = 0; i < n; ++i) put(x - Y[i], y - X[i]);
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glLineWidth(1.0f);
    DrawVertices(GL_LINE_LOOP, vertices_, k, nullptr);
  });
}

void ZDrawerOpenGL::FillCircle(int32_t cx, int32_t cy, int32_t radius, ZColor color, int32_t blendOp) {
  if (radius < 1) {
    SetPixel(ZPoint(cx, cy), color);
    return;
  }
  if (radius <= kMaskCacheSize) {
    ZAlphaMask& mask = discMasks_[radius - 1];
    const bool made = ZGuardReportVoid("ZDrawerOpenGL::FillCircle", [&] {
      if (mask.Width > 0) return;
      // The odd size gives the disc a centre pixel and matches the destination from cx - radius to
      // cx + radius exactly.
      mask.SetSize(ZPoint(2 * radius + 1, 2 * radius + 1));
      mask.Fill(0);
      mask.FillCircle(radius, radius, radius, 255);
    });
    if (made) AlphaMask(cx - radius, cy - radius, cx + radius, cy + radius, &mask, 0, 0, color, blendOp);
    return;
  }
  ZGuardReportVoid("ZDrawerOpenGL::FillCircle", [&] {
    const int32_t n = std::min(radius, kLargestRadius);
    // The solid disc ends half a pixel inside the radius, and grow carries its points half a pixel
    // outside: radius 100 gives 99.5 and 100.5.
    const double u = n - 0.5, grow = (n + 0.5) / u, x = cx, y = cy;
    GetQuarterCircle(u, n, false);
    const int32_t ring = 4 * n + 4;
    Grow(vertices_, size_t(2 * ring + 2));
    Grow(colors_, size_t(2 * ring + 2));
    int32_t k = 0;
    // Inner point k at 2k, its outer partner at 2k + 1.
    auto put = [&](double dx, double dy) {
      vertices_[size_t(2 * k)] = Vertex{float(x + dx), float(y + dy)};
      vertices_[size_t(2 * k + 1)] = Vertex{float(x + dx * grow), float(y + dy * grow)};
      ++k;
    };
    const double* X = circleX_.data();
    const double* Y = circleY_.data();
    put(0, -u);
    for (int32_t i = 0; i < n; ++i) put(X[i], -Y[i]);
    put(u, 0);
    for (int32_t i = 0; i < n; ++i) put(Y[i], X[i]);
    put(0, u);
    for (int32_t i = 0; i < n; ++i) put(-X[i], Y[i]);
    put(-u, 0);
    for (int32_t i = 0; i < n; ++i) put(-Y[i], -X[i]);
    // Repeating the first pair closes the fringe strip, which is why the buffers hold two entries
    // more than the ring needs.
    vertices_[size_t(2 * ring)] = vertices_[0];
    vertices_[size_t(2 * ring + 1)] = vertices_[1];
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    // A stride of two vertices picks the inner points out of the interleaved array. DrawVertices
    // assumes packed data, so the pointer is set here by hand. GL_POLYGON closes itself, hence
    // ring points without the repeated one.
    glVertexPointer(2, GL_FLOAT, GLsizei(2 * sizeof(Vertex)), vertices_.data());
    glDrawArrays(GL_POLYGON, 0, ring);
    const Rgba solid{color.red, color.green, color.blue, color.alpha}, clear{color.red, color.green, color.blue, 0};
    for (int32_t i = 0; i <= ring; ++i) {
      colors_[size_t(2 * i)] = solid;
      colors_[size_t(2 * i + 1)] = clear;
    }
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * ring + 2, colors_.data());
  });
}

void ZDrawerOpenGL::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, ZColor color,
                                 int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::FillTriangle", [&] {
    auto unit = [](double x, double y) {
      const double length = std::sqrt(x * x + y * y);
      // Coinciding corners give a zero vector instead of a division by zero, so such an edge adds
      // no shift.
      return length > 0 ? ZPointF{x / length, y / length} : ZPointF{0.0, 0.0};
    };
    const ZPointF e12 = unit(double(x2) - x1, double(y2) - y1);
    const ZPointF e23 = unit(double(x3) - x2, double(y3) - y2);
    const ZPointF e31 = unit(double(x1) - x3, double(y1) - y3);
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glBegin(GL_TRIANGLES);
    // Moves each corner outwards by half the difference between the directions of its incoming and
    // outgoing edges, in place of the rectangles' half-pixel border. For (0,0), (10,0), (0,10) the
    // first corner has e31 = (0,-1) and e12 = (1,0), so it moves to (-0.5,-0.5). Either winding
    // order works.
    glVertex2f(float(x1 + 0.5 * (e31.x - e12.x)), float(y1 + 0.5 * (e31.y - e12.y)));
    glVertex2f(float(x2 + 0.5 * (e12.x - e23.x)), float(y2 + 0.5 * (e12.y - e23.y)));
    glVertex2f(float(x3 + 0.5 * (e23.x - e31.x)), float(y3 + 0.5 * (e23.y - e31.y)));
    glEnd();
  });
}
