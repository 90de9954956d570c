// Lines of the bitmap drawer: line sequences (LineTo, LineToF, EndLine), single segments and
// polylines, each dispatched once to the kernel of its blend operation (0 and anything
// outside 1..26 draw nothing). The sequence counter lives in the drawer, the current points
// in the target bitmap.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cmath>

namespace {

// A coordinate's whole pixel below or above; no number counts as 0, and far values are
// held where their sums cannot overflow.
int64_t Below(double v) { return v == v ? int64_t(std::clamp(std::floor(v), -4e18, 4e18)) : 0; }
int64_t Above(double v) { return v == v ? int64_t(std::clamp(std::ceil(v), -4e18, 4e18)) : 0; }

// The bounding box of the points moved by the offset, grown by the smoothing's reach.
template <class List>
ZRect PointsBox(const List& points, ZPoint offset, int64_t grow) {
  // An empty list must leave here, or the start values below would reach the sums with the offset
  // and overflow.
  if (points.Count() <= 0) return ZRect();
  // An inside-out box, so the first point sets all four sides.
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (int32_t i = 0; i < points.Count(); ++i) {
    l = std::min(l, Below(double(points[i].x)));
    t = std::min(t, Below(double(points[i].y)));
    r = std::max(r, Above(double(points[i].x)));
    b = std::max(b, Above(double(points[i].y)));
  }
  // Points (1, 1.5) and (5, 4.25) with offset (1, 2) give 1, 1, 5, 5 and, once moved, 2, 3, 6, 7
  // before the growth.
  return ZDrawerOperation::Box(l + offset.x, t + offset.y, r + offset.x, b + offset.y, grow);
}

} // namespace

// The first point of a sequence is only stored; each later one asks the kernel for a segment from
// Target->LinePos. That is why the observer gets no target for the opening point.
void ZDrawerToZBitmap::LineTo(ZPoint point, const ZPen& pen) {
  const ZObservedDrawing observed(LinePointCount > 0 ? Target : nullptr, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kLine;
    o.bounds = ZDrawerOperation::Box(Target->LinePos.x, Target->LinePos.y, point.x, point.y, 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  // A return inside the body leaves only the lambda, so a missing target or an opening point still
  // counts; a body that ended in an exception does not.
  const bool done = ZGuardVoid("ZDrawerToZBitmap::LineTo", [&] {
    if (!Target) return;
    if (LinePointCount <= 0) {
      Target->LinePos = point;
      return;
    }
    // For an operation outside 1..26 the kernel isn't called and LinePos stays, though the point
    // is counted. The next segment then starts at the older point.
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLineTo<Op>(point, Op(pen.Color));
    });
  });
  if (done) ++LinePointCount;
}

// A segment with both ends given; LinePointCount is neither read nor changed.
void ZDrawerToZBitmap::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kLine;
    o.bounds = ZDrawerOperation::Box(from.x, from.y, to.x, to.y, 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::Line", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLine<Op>(from.x, from.y, to.x, to.y, Op(pen.Color));
    });
  });
}

// Works like LineTo but keeps its current point in LinePosF. The counter is shared, so after a
// LineToF the next LineTo draws at once, from whatever LinePos holds, unless EndLine comes between
// them.
void ZDrawerToZBitmap::LineToF(ZPointF point, const ZPen& pen) {
  const ZObservedDrawing observed(LinePointCount > 0 ? Target : nullptr, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kLine;
    const ZPointF from = Target->LinePosF;
    // Rounding must go outwards, so the smaller end is taken down and the larger one up: x from
    // 3.2 to 1.5 gives 1 to 4 before the growth of 2.
    o.bounds = ZDrawerOperation::Box(std::min(Below(from.x), Below(point.x)), std::min(Below(from.y), Below(point.y)),
                   std::max(Above(from.x), Above(point.x)), std::max(Above(from.y), Above(point.y)), 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  const bool done = ZGuardVoid("ZDrawerToZBitmap::LineToF", [&] {
    if (!Target) return;
    if (LinePointCount <= 0) {
      Target->LinePosF = point;
      return;
    }
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLineToF<Op>(point, Op(pen.Color));
    });
  });
  if (done) ++LinePointCount;
}

void ZDrawerToZBitmap::Line(ZPointF from, ZPointF to, const ZPen& pen) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kLine;
    // The ends may come in either order, hence the minimum of the floors and the maximum of the
    // ceilings.
    o.bounds = ZDrawerOperation::Box(std::min(Below(from.x), Below(to.x)), std::min(Below(from.y), Below(to.y)),
                   std::max(Above(from.x), Above(to.x)), std::max(Above(from.y), Above(to.y)), 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::Line", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLineF<Op>(from.x, from.y, to.x, to.y, Op(pen.Color));
    });
  });
}

// Only the counter is reset; the stored points stay until the next opening point replaces its own.
// Without this call the next LineTo would join the new sequence to the old one.
void ZDrawerToZBitmap::EndLine() { LinePointCount = 0; }

// The whole chain goes to one kernel call, so the blend operation is chosen once and not per
// segment. LinePointCount is left alone.
void ZDrawerToZBitmap::PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPolyLine;
    o.bounds = PointsBox(points, offset, 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::PolyLine", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawPolyLine<Op>(points, offset, Op(pen.Color));
    });
  });
}

// PaintHorizontalPolyLine ends up here. The offset is in whole pixels, so the fractions of the
// points, and with them the smoothing, are the same wherever the curve is moved.
void ZDrawerToZBitmap::PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPolyLine;
    o.bounds = PointsBox(points, offset, 2);
    o.color = pen.Color;
    o.blendOp = pen.BlendOp;
    return o;
  });
  ZGuardVoid("ZDrawerToZBitmap::PolyLine", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawPolyLineF<Op>(points, offset, Op(pen.Color));
    });
  });
}
