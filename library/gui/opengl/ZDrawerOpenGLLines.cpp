// Lines, rectangles, polylines, polygons, graphs and pixels of the OpenGL drawer. Thin
// lines rely on GL line smoothing; thick ones get a one-pixel fringe strip on each side
// whose outer vertices have alpha 0.
#include "library/core/string/ZGuardReport.h"
#include "library/gui/graphics/ZColorSource.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/opengl/ZDrawerOpenGL.h"
#include "library/kernels/ZVectorValueMapping.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

// Sets GL's current colour, which applies to the vertices that follow unless a colour array is in
// use.
void Colour(ZColor c) { glColor4ub(c.red, c.green, c.blue, c.alpha); }

} // namespace

// Draws the first count entries of a packed array of float pairs, with one colour per vertex when
// colors is given. The vectors are reused buffers and may be longer than count. Vertex array
// client state is not switched on here, so it must already be enabled.
void ZDrawerOpenGL::DrawVertices(uint32_t mode, const std::vector<Vertex>& vertices, int32_t count,
                                 const Rgba* colors) {
  glVertexPointer(2, GL_FLOAT, 0, vertices.data());
  if (colors) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
  }
  glDrawArrays(GLenum(mode), 0, count);
  // Left enabled, the colour array would override the current colour in later draws and read a
  // stale pointer.
  if (colors) glDisableClientState(GL_COLOR_ARRAY);
}

// Opens a line strip at the first vertex and keeps it open across calls, with lineStripCount_ as
// the marker. Clip, blending and line width come from the first pen alone, because GL does not
// accept such changes between glBegin and glEnd; the colour may change at each vertex. EndLine
// must close the strip before anything else is drawn.
void ZDrawerOpenGL::StripVertexPen(const ZPen& pen) {
  if (lineStripCount_ == 0) {
    ApplyClip();
    Colour(pen.Color);
    ApplyBlendOperation(pen.BlendOp);
    glLineWidth(float(pen.Width));
    glBegin(GL_LINE_STRIP);
  } else {
    Colour(pen.Color);
  }
  ++lineStripCount_;
}

// The first call after EndLine sets the start, and later ones extend the strip: (0,0), (5,0),
// (5,5) gives two joined segments.
void ZDrawerOpenGL::LineTo(ZPoint point, const ZPen& pen) {
  StripVertexPen(pen);
  glVertex2i(point.x, point.y);
}

void ZDrawerOpenGL::LineToF(ZPointF point, const ZPen& pen) {
  StripVertexPen(pen);
  glVertex2f(float(point.x), float(point.y));
}

// glEnd without a matching glBegin is a GL error, so the call is made just when a vertex has
// opened a strip. Resetting the count lets the next LineTo set up its pen again.
void ZDrawerOpenGL::EndLine() {
  if (lineStripCount_ > 0) glEnd();
  lineStripCount_ = 0;
}

// Integer end points are exact as floats.
void ZDrawerOpenGL::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  Line(ZPointF{double(from.x), double(from.y)}, ZPointF{double(to.x), double(to.y)}, pen);
}

void ZDrawerOpenGL::Line(ZPointF from, ZPointF to, const ZPen& pen) {
  ZGuardReportVoid("ZDrawerOpenGL::Line", [&] {
    ApplyClip();
    Colour(pen.Color);
    ApplyBlendOperation(pen.BlendOp);
    glLineWidth(float(pen.Width));
    glBegin(GL_LINES);
    glVertex2f(float(from.x), float(from.y));
    glVertex2f(float(to.x), float(to.y));
    glEnd();
  });
}

void ZDrawerOpenGL::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                              int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::Rectangle", [&] {
    // The corners may come in either order. The outline runs through the pixel centres of the
    // outermost rows and columns, without the half-pixel widening of the fills.
    const int32_t x0 = std::min(left, right), x1 = std::max(left, right);
    const int32_t y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
  });
}

void ZDrawerOpenGL::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor color,
                                  int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::FillRectangle", [&] {
    // Integer coordinates name pixel centres and both ends belong to the rectangle, so the quad
    // reaches half a pixel further out: left 2 and right 5 give 1.5 to 5.5, four pixels wide.
    const float x0 = float(std::min(left, right)) - 0.5f, x1 = float(std::max(left, right)) + 0.5f;
    const float y0 = float(std::min(top, bottom)) - 0.5f, y1 = float(std::max(top, bottom)) + 0.5f;
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
  });
}

void ZDrawerOpenGL::FillRectangleGradient(int32_t left, int32_t top, int32_t right, int32_t bottom, ZColor from,
                                          ZColor to, int32_t direction, int32_t blendOp) {
  ZGuardReportVoid("ZDrawerOpenGL::FillRectangleGradient", [&] {
    // Unlike FillRectangle, reversed bounds draw nothing here instead of being swapped.
    if (right < left || bottom < top) return;
    const float x0 = float(left) - 0.5f, x1 = float(right) + 0.5f;
    const float y0 = float(top) - 0.5f, y1 = float(bottom) + 0.5f;
    ApplyClip();
    ApplyBlendOperation(blendOp);
    // The colours sit on the quad's edges (half a pixel outside the first and last pixel
    // centres); OpenGL blends them across.
    const bool across = direction == 1;
    // The corners run top left, top right, bottom right, bottom left. With direction 1 they get
    // from, to, to, from, a blend from left to right; other values give from, from, to, to, a
    // blend from top to bottom.
    glBegin(GL_QUADS);
    Colour(from);
    glVertex2f(x0, y0);
    Colour(across ? to : from);
    glVertex2f(x1, y0);
    Colour(to);
    glVertex2f(x1, y1);
    Colour(across ? from : to);
    glVertex2f(x0, y1);
    glEnd();
  });
}

void ZDrawerOpenGL::PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::PolyLine", [&] {
    // A list of two points draws nothing; single segments go through Line.
    if (points.Count() < 3) return;
    ApplyClip();
    Colour(pen.Color);
    ApplyBlendOperation(pen.BlendOp);
    glLineWidth(float(pen.Width));
    glBegin(GL_LINE_STRIP);
    for (int32_t i = 0; i < points.Count(); ++i) glVertex2i(points[i].x + offset.x, points[i].y + offset.y);
    glEnd();
  });
}

// Fills normals_ with one normal per point, of length factor. Entry i first holds the direction of
// the segment ending at point i, then its normal, and for inner points finally the bisector with
// the next segment. The callers pass at least three points, and the buffer may be longer than n,
// so entries past n mean nothing.
void ZDrawerOpenGL::ComputeLineNormals(const ZPointListF& points, double factor) {
  static_assert(sizeof(ZPointF) == 2 * sizeof(double), "normals are (x, y) pairs of doubles");
  const int32_t n = points.Count();
  if (normals_.size() < size_t(n)) Grow(normals_, size_t(n));
  // The segments' directions made unit (squared length floored at 1e-10) and turned a
  // quarter by the 2-D vector kernels.
  double* pairs = n > 0 ? &normals_[0].x : nullptr;
  for (int32_t i = 1; i < n; ++i)
    normals_[size_t(i)] = ZPointF{points[i].x - points[i - 1].x, points[i].y - points[i - 1].y};
  if (n > 1) {
    // Skipping two doubles starts the kernels at entry 1, since no segment ends at point 0. Both
    // work in place on the n - 1 segments.
    NormalizePairsDouble(pairs + 2, pairs + 2, n - 1);
    RotatePairsDouble(pairs + 2, pairs + 2, n - 1);
  }
  // The first point borrows the normal of the segment that leaves it; the last keeps that of the
  // segment reaching it.
  normals_[0] = n > 1 ? normals_[1] : ZPointF{0.0, 0.0};
  // Inner points take the bisector of their two segments where they do not fold back,
  // made unit again.
  for (int32_t i = 1; i + 1 < n; ++i) {
    // Going forwards matters: entry i + 1 still holds its plain segment normal when it is read, as
    // just the entries before i have been replaced.
    const ZPointF s{normals_[size_t(i)].x + normals_[size_t(i + 1)].x,
                    normals_[size_t(i)].y + normals_[size_t(i + 1)].y};
    // Normals (0,1) and (1,0) sum to (1,1), which passes and is later scaled to about (0.71,
    // 0.71). Where the line folds back, (0,1) and (0,-1) cancel to zero, which has no direction,
    // so the point keeps the normal of its incoming segment.
    if (std::fabs(s.x) + std::fabs(s.y) > 0.5) normals_[size_t(i)] = s;
  }
  if (n > 2) NormalizePairsDouble(pairs + 2, pairs + 2, n - 2);
  if (std::fabs(factor - 1.0) >= 1e-10)
    for (int32_t i = 0; i < n; ++i) normals_[size_t(i)] = ZPointF{normals_[size_t(i)].x * factor, normals_[size_t(i)].y * factor};
}

// A thin pen becomes a smoothed GL line strip. A wider one is built from three triangle strips
// over the same normals: a fading fringe on either side, then the solid core between them.
void ZDrawerOpenGL::PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::PolyLineF", [&] {
    const int32_t n = points.Count();
    if (n < 3) return;
    ApplyClip();
    Colour(pen.Color);
    ApplyBlendOperation(pen.BlendOp);
    const double ox = offset.x, oy = offset.y;
    if (pen.Width <= 1) {
      Grow(vertices_, size_t(n));
      for (int32_t i = 0; i < n; ++i)
        vertices_[size_t(i)] = Vertex{float(points[i].x + ox), float(points[i].y + oy)};
      glLineWidth(float(pen.Width));
      DrawVertices(GL_LINE_STRIP, vertices_, n, nullptr);
      return;
    }
    // The core reaches h - 0.5 from the line and the fringe ends at h + 0.5; w stretches the first
    // distance to the second. Width 4 gives h = 2, normals of length 1.5 and w = 2.5 / 1.5, so
    // alpha fades between 1.5 and 2.5 pixels. Widths above 1 keep the divisor positive.
    const double h = pen.Width / 2.0;
    ComputeLineNormals(points, h - 0.5);
    const double w = (h + 0.5) / (h - 0.5);
    Grow(vertices_, size_t(2 * n));
    Grow(colors_, size_t(2 * n));
    const ZColor c = pen.Color;
    // The transparent colour keeps the pen's red, green and blue, so the fringe fades in alpha
    // alone and does not darken towards black.
    const Rgba solid{c.red, c.green, c.blue, c.alpha}, clear{c.red, c.green, c.blue, 0};
    for (int32_t i = 0; i < n; ++i) {
      colors_[size_t(2 * i)] = clear;
      colors_[size_t(2 * i + 1)] = solid;
    }
    // Both sides use the same colour array, because in either pass the even vertices are the outer
    // ones and the odd vertices the inner ones.
    for (int32_t side = 1; side >= -1; side -= 2) {
      for (int32_t i = 0; i < n; ++i) {
        const double px = points[i].x + ox, py = points[i].y + oy;
        const ZPointF m = normals_[size_t(i)];
        vertices_[size_t(2 * i)] = Vertex{float(px + side * w * m.x), float(py + side * w * m.y)};
        vertices_[size_t(2 * i + 1)] = Vertex{float(px + side * m.x), float(py + side * m.y)};
      }
      DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, colors_.data());
    }
    // GL leaves the current colour undefined after drawing with a colour array, so it must be set
    // again before the core.
    Colour(pen.Color);
    // The buffer can be refilled at once, since glDrawArrays has read client memory by the time it
    // returns.
    for (int32_t i = 0; i < n; ++i) {
      const double px = points[i].x + ox, py = points[i].y + oy;
      const ZPointF m = normals_[size_t(i)];
      vertices_[size_t(2 * i)] = Vertex{float(px + m.x), float(py + m.y)};
      vertices_[size_t(2 * i + 1)] = Vertex{float(px - m.x), float(py - m.y)};
    }
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, nullptr);
  });
}

void ZDrawerOpenGL::FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::FillPolygon", [&] {
    // Three points are too few, so a triangle passes just when its first point is repeated at the
    // end. GL_POLYGON fills correctly only for convex outlines.
    if (points.Count() < 4) return;
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i < points.Count(); ++i) glVertex2i(points[i].x + offset.x, points[i].y + offset.y);
    glEnd();
  });
}

void ZDrawerOpenGL::FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::FillPolygon", [&] {
    if (points.Count() < 4) return;
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    glBegin(GL_POLYGON);
    // Fractional positions are kept, and the outline is not widened by half a pixel.
    for (int32_t i = 0; i < points.Count(); ++i)
      glVertex2f(float(points[i].x + offset.x), float(points[i].y + offset.y));
    glEnd();
  });
}

// Thickens a curve vertically instead of along its normals, which suits graphs running from left
// to right. The solid band is prepared in vertices_, its fringes are built in vertices2_, and the
// band is drawn last.
void ZDrawerOpenGL::PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  const int32_t n = points.Count();
  if (n < 3) return;
  if (pen.Width <= 1) {
    PolyLineF(points, pen, offset);
    return;
  }
  ZGuardReportVoid("ZDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    ApplyClip();
    ApplyBlendOperation(pen.BlendOp);
    // Width 3 gives e = 1, so the band covers the pixel centres from y - 1 to y + 1 and the fringe
    // adds the soft edge outside.
    const float e = float(pen.Width) / 2.0f - 0.5f;
    // Vertex array A: top (even) and bottom (odd) of each point's vertical segment.
    Grow(vertices_, size_t(2 * n));
    for (int32_t i = 0; i < n; ++i) {
      const float x = float(points[i].x + offset.x), y = float(points[i].y + offset.y);
      vertices_[size_t(2 * i)] = Vertex{x, y - e};
      vertices_[size_t(2 * i + 1)] = Vertex{x, y + e};
    }
    auto top = [&](int32_t i) -> float& { return vertices_[size_t(2 * i)].y; };
    auto bottom = [&](int32_t i) -> float& { return vertices_[size_t(2 * i + 1)].y; };
    // Just the first two points are compared, so the whole list is taken to have the same spacing
    // as that pair.
    if (points[1].x == points[0].x + 1.0) {
      // Sampled once per pixel: each segment reaches its neighbours' so steep slopes stay
      // closed, one pass per pixel of width, alternating directions.
      for (int32_t pass = 0; pass < pen.Width - 1; ++pass) {
        if (pass % 2 == 0) {
          // Running from the right means the left neighbour is still untouched by this pass, so a
          // column grows by one neighbour at a time. With width 3 and heights 10, 20, 20, the
          // columns start as 9 to 11 and 19 to 21; this pass stretches column 1 to 9 to 21, and
          // the next, from the left, does the same for column 0.
          for (int32_t i = n - 1; i >= 1; --i) {
            const float a = top(i - 1), b = bottom(i - 1);
            top(i) = std::min({top(i), a, b});
            bottom(i) = std::max({bottom(i), a, b});
          }
        } else {
          for (int32_t i = 0; i + 1 < n; ++i) {
            const float a = top(i + 1), b = bottom(i + 1);
            top(i) = std::min({top(i), a, b});
            bottom(i) = std::max({bottom(i), a, b});
          }
        }
      }
    }
    // Unit normals make the fringe one pixel wide. They come from the original points, not from
    // the stretched columns.
    ComputeLineNormals(points, 1.0);
    Grow(vertices2_, size_t(2 * n));
    Grow(colors_, size_t(2 * n));
    const ZColor c = pen.Color;
    const Rgba solid{c.red, c.green, c.blue, c.alpha}, clear{c.red, c.green, c.blue, 0};
    for (int32_t i = 0; i < n; ++i) {
      colors_[size_t(2 * i)] = solid;
      colors_[size_t(2 * i + 1)] = clear;
    }
    for (int32_t side = 0; side < 2; ++side) {
      for (int32_t i = 0; i < n; ++i) {
        // Side 0 picks the upper edge of the band and side 1 the lower; the sign sends the two
        // fringes in opposite directions along the normal. The separate output buffer keeps the
        // band intact for the final draw.
        const Vertex v = vertices_[size_t(2 * i + side)];
        const ZPointF m = normals_[size_t(i)];
        const float sign = side == 0 ? -1.0f : 1.0f;
        vertices2_[size_t(2 * i)] = v;
        vertices2_[size_t(2 * i + 1)] = Vertex{v.x + sign * float(m.x), v.y + sign * float(m.y)};
      }
      DrawVertices(GL_TRIANGLE_STRIP, vertices2_, 2 * n, colors_.data());
    }
    Colour(pen.Color);
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, nullptr);
  });
}

// Fills the area between the curve and a horizontal baseline as one strip, two vertices per point.
// The offset moves curve and baseline alike, and points is read but not changed.
void ZDrawerOpenGL::PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors,
                                         int32_t blendOp, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::PaintHorizontalGraph", [&] {
    const int32_t n = points.Count();
    if (n < 3 || !colors) return;
    ApplyClip();
    const ZColor current = colors->GetFillColor(0);
    Colour(current);
    ApplyBlendOperation(blendOp);
    Grow(vertices_, size_t(2 * n));
    const float base = float(baseline + offset.y);
    for (int32_t i = 0; i < n; ++i) {
      const float x = float(points[i].x + offset.x);
      vertices_[size_t(2 * i)] = Vertex{x, float(points[i].y + offset.y)};
      vertices_[size_t(2 * i + 1)] = Vertex{x, base};
    }
    // A colour source colours the curve vertices by position (t = i / n), and the baseline
    // vertices too when it says so; otherwise those keep the current colour. Plain graph
    // colours fill with the current colour.
    auto* source = dynamic_cast<ZColorSource*>(colors);
    if (!source) {
      DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, nullptr);
      return;
    }
    // When the baseline keeps the fill colour, GL blends each column vertically from the source's
    // colour at the curve to that fill colour.
    const bool baselineToo = source->IsUniform();
    const auto rgba = [](ZColor c) { return Rgba{c.red, c.green, c.blue, c.alpha}; };
    Grow(colors_, size_t(2 * n));
    for (int32_t i = 0; i < n; ++i) {
      // Dividing by n means t stays below 1: four points sample 0, 0.25, 0.5 and 0.75.
      const float t = float(i) / float(n);
      colors_[size_t(2 * i)] = rgba(source->ColorAt(t));
      colors_[size_t(2 * i + 1)] = rgba(baselineToo ? source->ColorAt(t) : current);
    }
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, colors_.data());
  });
}

void ZDrawerOpenGL::PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color,
                                                 int32_t blendOp, ZPoint offset) {
  ZGuardReportVoid("ZDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    // A shorter lower curve limits the band (its missing points have nothing to pair with).
    const int32_t n = std::min(upper.Count(), lower.Count());
    // Points are paired by index, not by x: five upper and three lower points give a band over the
    // first three pairs. A single pair passes the test but forms no triangle.
    if (upper.Count() < 3 || n < 1) return;
    ApplyClip();
    Colour(color);
    ApplyBlendOperation(blendOp);
    Grow(vertices_, size_t(2 * n));
    for (int32_t i = 0; i < n; ++i) {
      vertices_[size_t(2 * i)] = Vertex{float(upper[i].x + offset.x), float(upper[i].y + offset.y)};
      vertices_[size_t(2 * i + 1)] = Vertex{float(lower[i].x + offset.x), float(lower[i].y + offset.y)};
    }
    DrawVertices(GL_TRIANGLE_STRIP, vertices_, 2 * n, nullptr);
  });
}

void ZDrawerOpenGL::SetPixel(ZPoint point, ZColor color) {
  ZGuardReportVoid("ZDrawerOpenGL::SetPixel", [&] {
    ApplyClip();
    Colour(color);
    // This call takes no blend operation and mixes by the colour's alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A smoothed point would spill into the neighbours: one pixel means one pixel.
    glDisable(GL_POINT_SMOOTH);
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    glVertex2i(point.x, point.y);
    glEnd();
    // Smoothing is switched back on without asking for its earlier state, so enabled counts as the
    // normal state between calls.
    glEnable(GL_POINT_SMOOTH);
  });
}
