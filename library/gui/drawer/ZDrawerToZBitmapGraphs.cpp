// Graphs and single pixels of the bitmap drawer. The graph operations draw nothing of
// their own: a curve becomes a polyline, a filled graph or band a polygon, drawn through
// the drawer's own (virtual) PolyLineF and FillPolygon.
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/drawer/ZDrawerObserver.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZGraphColors.h"

namespace {

// Cuts the list back to its count on entry, on every way out; the storage shrinks by the
// array's rule (back inline at 32 points or fewer).
class Extension {
public:
  explicit Extension(ZPointListF& list) : list_(list), count_(list.Count()) {}
  ~Extension() { list_.SetCount(count_); }
  Extension(const Extension&) = delete;
  Extension& operator=(const Extension&) = delete;

private:
  ZPointListF& list_;
  int32_t count_;
};

} // namespace

void ZDrawerToZBitmap::PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) {
  PolyLineF(points, pen, offset);
}

void ZDrawerToZBitmap::PaintHorizontalGraph(ZPointListF& points, int32_t baseline, ZGraphColors* colors,
                                            int32_t blendOp, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::PaintHorizontalGraph", [&] {
    const int32_t count = points.Count();
    if (count < 2 || !colors) return;
    Extension extension(points);
    const double first = points[0].x, last = points[count - 1].x;
    points.Append(ZPointF{last, double(baseline)});
    points.Append(ZPointF{first, double(baseline)});
    FillPolygon(points, colors->GetFillColor(0), blendOp, offset);
  });
}

void ZDrawerToZBitmap::PaintHorizontalIntervalGraph(ZPointListF& upper, const ZPointListF& lower, ZColor color,
                                                    int32_t blendOp, ZPoint offset) {
  ZGuardVoid("ZDrawerToZBitmap::PaintHorizontalIntervalGraph", [&] {
    if (upper.Count() < 2) return;
    Extension extension(upper);
    // The lower curve backwards, read by index so a list passed as both stays sound.
    for (int32_t i = lower.Count() - 1; i >= 0; --i) {
      const ZPointF p = lower[i];
      upper.Append(p);
    }
    FillPolygon(upper, color, blendOp, offset);
  });
}

void ZDrawerToZBitmap::SetPixel(ZPoint point, ZColor color) {
  const ZObservedDrawing observed(Target, [&] {
    ZDrawerOperation o;
    o.kind = ZDrawerOperation::Kind::kPixel;
    o.bounds = ZDrawerOperation::Box(point.x, point.y, point.x, point.y);
    o.color = color;
    return o;
  });
  if (!HasDrawableTarget() || !Target->ClipRect.Contains(point.x, point.y)) return;
  *Target->PixelAt(point.x, point.y) = color.GetValue();
}
