// Filled polygons and triangles of the bitmap drawer: the contour becomes an edge list for
// the scanline fill of the blend operation. The edge list is the drawer's and is reused, so
// steady drawing does not allocate.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cmath>

namespace {

// The fill's 16.16 crossings hold x within -32768..32767: x beyond is held at that range
// (far off the largest bitmap) before the edges are built. y keeps the int32 range.
int32_t ToFillX(int64_t v) { return int32_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
int32_t ToFillY(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// Truncated toward zero; not-a-number counts as 0.
int64_t Truncated(double v) {
  if (!(v == v)) return 0;
  const double t = std::trunc(v);
  return t < -4e18 ? int64_t(-4e18) : t > 4e18 ? int64_t(4e18) : int64_t(t);
}

// Edges of the closed contour: from the last point to the first, then each to the next.
template <class Point, class Convert>
void BuildEdges(const Point* points, int32_t count, Convert convert, ZPolygonEdgeList& fill) {
  if (count <= 0) return;
  ZPoint p = convert(points[count - 1]);
  for (int32_t i = 0; i < count; ++i) {
    const ZPoint q = convert(points[i]);
    ZPolygonEdge::AddStep(fill, p.x, p.y, q.x, q.y);
    p = q;
  }
}

void Fill(ZBitmap* target, ZPolygonEdgeList& fill, ZColor color, int32_t blendOp) {
  const ZPolygonEdgeList unread;
  ZVisitBlendOp(blendOp, [&](auto tag) {
    using Op = typename decltype(tag)::Type;
    target->FillPolygonT<Op>(fill, unread, Op(color));
  });
}

// The bounding box of the points moved by the offset, a pixel around.
template <class List>
ZRect PointsBox(const List& points, ZPoint offset) {
  if (points.Count() <= 0) return ZRect();
  double l = points[0].x, t = points[0].y, r = l, b = t;
  for (int32_t i = 1; i < points.Count(); ++i) {
    l = std::min(l, double(points[i].x));
    t = std::min(t, double(points[i].y));
    r = std::max(r, double(points[i].x));
    b = std::max(b, double(points[i].y));
  }
  return ZDrawerOperation::Box(Truncated(l) + offset.x, Truncated(t) + offset.y, Truncated(r) + offset.x,
                               Truncated(b) + offset.y, 2);
}

} // namespace

void ZDrawerToZBitmap::FillPolygon(const ZPointList& points, ZColor color, int32_t blendOp, ZPoint offset) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPolygon;
    o.bounds = PointsBox(points, offset);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillPolygon", [&] {
    if (!HasDrawableTarget() || blendOp < 1 || blendOp > 26) return;
    edges_.Forget();
    BuildEdges(
        points.Items(), points.Count(),
        [&](const ZPoint& p) {
          return ZPoint(ToFillX(int64_t(p.x) + offset.x), ToFillY(int64_t(p.y) + offset.y));
        },
        edges_);
    Fill(Target, edges_, color, blendOp);
  });
}

void ZDrawerToZBitmap::FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPolygon;
    o.bounds = PointsBox(points, offset);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillPolygon", [&] {
    if (!HasDrawableTarget() || blendOp < 1 || blendOp > 26) return;
    edges_.Forget();
    BuildEdges(
        points.Items(), points.Count(),
        [&](const ZPointF& p) {
          return ZPoint(ToFillX(Truncated(double(offset.x) + p.x)), ToFillY(Truncated(double(offset.y) + p.y)));
        },
        edges_);
    Fill(Target, edges_, color, blendOp);
  });
}

void ZDrawerToZBitmap::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                    ZColor color, int32_t blendOp) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kTriangle;
    o.bounds = ZDrawerOperation::Box(std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}),
                                     std::max({y1, y2, y3}), 1);
    o.color = color;
    o.blendOp = blendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::FillTriangle", [&] {
    if (!HasDrawableTarget()) return;
    const ZPoint corners[3] = {ZPoint(ToFillX(x1), ToFillY(y1)), ZPoint(ToFillX(x2), ToFillY(y2)),
                               ZPoint(ToFillX(x3), ToFillY(y3))};
    ZVisitBlendOp(blendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->FillTriangleT<Op>(corners, Op(color));
    });
  });
}
