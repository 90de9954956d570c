// Filled polygons and triangles of the bitmap drawer: the contour becomes edge lists for
// the scanline fill of the blend operation.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cmath>

namespace {

// The fill's 16.16 crossings hold -32768..32767: coordinates beyond are held at that range
// (far off the largest bitmap) before the edges are built.
int32_t ToFillRange(int64_t v) { return int32_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

int32_t ToFillRange(double v) {
  if (!(v == v)) return 0;
  const double t = std::trunc(v);
  return t < -32768.0 ? -32768 : t > 32767.0 ? 32767 : int32_t(t);
}

// Edges of the closed contour: from the last point to the first, then each to the next.
template <class Point, class Convert>
void BuildEdges(const Point* points, int32_t count, Convert convert, ZPolygonEdgeList& fill, ZPolygonEdgeList& all) {
  if (count <= 0) return;
  int32_t px, py;
  convert(points[count - 1], px, py);
  for (int32_t i = 0; i < count; ++i) {
    int32_t x, y;
    convert(points[i], x, y);
    ZPolygonEdge::AddStep(fill, all, px, py, x, y);
    px = x;
    py = y;
  }
}

void Fill(ZBitmap* target, ZPolygonEdgeList& fill, ZPolygonEdgeList& all, ZColor color, int32_t blendOp) {
  ZVisitBlendOp(blendOp, [&](auto tag) {
    using Op = typename decltype(tag)::Type;
    target->FillPolygonT<Op>(fill, all, Op(color));
  });
}

} // namespace

void ZDrawerToZBitmap::FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::FillPolygon", [&] {
    if (!HasDrawableTarget() || blendOp < 1 || blendOp > 26) return;
    ZPolygonEdgeList fill, all;
    BuildEdges(
        points.Items(), points.Count(),
        [&](const ZPoint& p, int32_t& x, int32_t& y) {
          x = ToFillRange(int64_t(p.x) + offset.x);
          y = ToFillRange(int64_t(p.y) + offset.y);
        },
        fill, all);
    Fill(Target, fill, all, color, blendOp);
  });
}

void ZDrawerToZBitmap::FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::FillPolygon", [&] {
    if (!HasDrawableTarget() || blendOp < 1 || blendOp > 26) return;
    ZPolygonEdgeList fill, all;
    BuildEdges(
        points.Items(), points.Count(),
        [&](const ZPointF& p, int32_t& x, int32_t& y) {
          x = ToFillRange(p.x + double(offset.x));
          y = ToFillRange(p.y + double(offset.y));
        },
        fill, all);
    Fill(Target, fill, all, color, blendOp);
  });
}

void ZDrawerToZBitmap::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                    ZColor color, int32_t blendOp) {
  ZGuardVoid("ZDrawerToZBitmap::FillTriangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZPoint corners[3] = {ZPoint(ToFillRange(int64_t(x1)), ToFillRange(int64_t(y1))),
                               ZPoint(ToFillRange(int64_t(x2)), ToFillRange(int64_t(y2))),
                               ZPoint(ToFillRange(int64_t(x3)), ToFillRange(int64_t(y3)))};
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->FillTriangleT<Op>(corners, Op(color));
    });
  });
}
