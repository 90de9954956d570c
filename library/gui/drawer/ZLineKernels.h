// ZLineKernels.h
//
// The line kernels' template bodies (ZBitmap::DrawLine ... DrawPolyLineF), shared by their
// instantiation files and by tests that run them with a recording operator.
#pragma once

#include "library/gui/drawer/ZLineWalk.h"
#include "library/gui/drawer/ZShapeVisits.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cmath>

namespace zline {

// Componentwise addition that wraps on overflow.
inline ZPoint Offset(const ZPoint& p, const ZPoint& offset) {
  // Signed overflow is undefined in C++, so the sum is taken in uint32_t: INT32_MAX + 1 becomes
  // INT32_MIN.
  return ZPoint(int32_t(uint32_t(p.x) + uint32_t(offset.x)), int32_t(uint32_t(p.y) + uint32_t(offset.y)));
}

inline ZPointF Offset(const ZPointF& p, const ZPoint& offset) { return ZPointF{p.x + offset.x, p.y + offset.y}; }

} // namespace zline

// Draws nothing without pixels or on an indexed bitmap. LinePos is neither read nor moved.
template <class Op>
void ZBitmap::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Op& op) {
  if (!Pixels || Indexed) return;
  ZWalkLine(ClipRect, x0, y0, x1, y1, [&](int32_t x, int32_t y, uint8_t c) { ZVisit(op, *this, x, y, c); });
}

// A move to the current position draws no pixel. Otherwise LinePos advances even when the segment
// is clipped away, so the next one starts at the right place.
template <class Op>
void ZBitmap::DrawLineTo(ZPoint point, const Op& op) {
  if (point == LinePos) return;
  DrawLine(LinePos.x, LinePos.y, point.x, point.y, op);
  LinePos = point;
}

// Inner vertices inside the clip are visited twice, as the end of one segment and the start of the
// next, which shows with operators such as inversion. Fewer than two points leave LinePos alone.
template <class Op>
void ZBitmap::DrawPolyLine(const ZPointList& points, ZPoint offset, const Op& op) {
  const int32_t count = points.Count();
  if (count < 2) return;
  const ZPoint* p = points.Items();
  LinePos = zline::Offset(p[0], offset);
  for (int32_t i = 1; i < count; ++i) DrawLineTo(zline::Offset(p[i], offset), op);
}

template <class Op>
void ZBitmap::DrawLineF(double x1, double y1, double x2, double y2, const Op& op) {
  if (!Pixels || Indexed) return;
  ZWalkLineF(ClipRect, x1, y1, x2, y2, [&](int32_t x, int32_t y, uint8_t c) { ZVisit(op, *this, x, y, c); });
}

template <class Op>
void ZBitmap::DrawLineToF(ZPointF point, const Op& op) {
  // LinePosF stays put on a skipped move, so tiny moves add up: after two steps of 6e-11 the
  // distance is 1.2e-10 and the segment is drawn.
  if (std::fabs(LinePosF.x - point.x) < 1e-10 && std::fabs(LinePosF.y - point.y) < 1e-10) return;
  DrawLineF(LinePosF.x, LinePosF.y, point.x, point.y, op);
  LinePosF = point;
}

template <class Op>
void ZBitmap::DrawPolyLineF(const ZPointListF& points, ZPoint offset, const Op& op) {
  const int32_t count = points.Count();
  if (count < 2) return;
  const ZPointF* p = points.Items();
  LinePosF = zline::Offset(p[0], offset);
  for (int32_t i = 1; i < count; ++i) DrawLineToF(zline::Offset(p[i], offset), op);
}
