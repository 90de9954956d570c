// Lines of the bitmap drawer: line sequences (LineTo, LineToF, EndLine), single segments and
// polylines, each dispatched once to the kernel of its blend operation (0 and anything
// outside 1..26 draw nothing). The sequence counter lives in the drawer, the current points
// in the target bitmap.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

void ZDrawerToZBitmap::LineTo(ZPoint point, const ZPen& pen) {
  const bool done = ZGuardVoid("ZDrawerToZBitmap::LineTo", [&] {
    if (!Target) return;
    if (LinePointCount <= 0) {
      Target->LinePos = point;
      return;
    }
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLineTo<Op>(point, Op(pen.Color));
    });
  });
  if (done) ++LinePointCount;
}

void ZDrawerToZBitmap::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  ZGuardVoid("ZDrawerToZBitmap::Line", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLine<Op>(from.x, from.y, to.x, to.y, Op(pen.Color));
    });
  });
}

void ZDrawerToZBitmap::LineToF(ZPointF point, const ZPen& pen) {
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
  ZGuardVoid("ZDrawerToZBitmap::Line", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawLineF<Op>(from.x, from.y, to.x, to.y, Op(pen.Color));
    });
  });
}

void ZDrawerToZBitmap::EndLine() { LinePointCount = 0; }

void ZDrawerToZBitmap::PolyLine(const ZPointList& points, const ZPen& pen, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::PolyLine", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawPolyLine<Op>(points, offset, Op(pen.Color));
    });
  });
}

void ZDrawerToZBitmap::PolyLineF(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::PolyLine", [&] {
    if (!Target) return;
    ZVisitBlendOp(pen.BlendOp, [&](auto tag) {
      using Op = typename decltype(tag)::Type;
      Target->DrawPolyLineF<Op>(points, offset, Op(pen.Color));
    });
  });
}
