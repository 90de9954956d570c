// The drawer operations whose kernels are built by the neighbouring parts of the drawer
// (lines, graphs, single pixels): empty until then.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

void ZDrawerToZBitmap::LineTo(ZPoint, const ZPen&) { ++LinePointCount; }
void ZDrawerToZBitmap::Line(ZPoint, ZPoint, const ZPen&) {}
void ZDrawerToZBitmap::LineToF(ZPointF, const ZPen&) { ++LinePointCount; }
void ZDrawerToZBitmap::Line(ZPointF, ZPointF, const ZPen&) {}
void ZDrawerToZBitmap::EndLine() { LinePointCount = 0; }
void ZDrawerToZBitmap::PolyLine(const ZPointList&, const ZPen&, ZPoint) {}
void ZDrawerToZBitmap::PolyLineF(const ZPointListF&, const ZPen&, ZPoint) {}
void ZDrawerToZBitmap::PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  PolyLineF(points, pen, offset);
}
void ZDrawerToZBitmap::PaintHorizontalGraph(ZPointListF&, int32_t, ZGraphColors*, int32_t, ZPoint) {}
void ZDrawerToZBitmap::PaintHorizontalIntervalGraph(ZPointListF&, const ZPointListF&, ZColor, int32_t, ZPoint) {}
void ZDrawerToZBitmap::SetPixel(ZPoint, ZColor) {}
