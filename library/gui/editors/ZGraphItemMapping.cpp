/*
 * Precomputes the linear map between graph values and item pixels, and draws vertical marker lines
 * across an item. Update fills the offsets, origins and scales that the inline conversions read,
 * so it has to run again after a change of range, zoom, rectangle or flags. PaintGraphMarkers uses
 * none of that state and works out its own X positions from the zoom window it is given.
 */
#include "library/gui/editors/ZGraphItemMapping.h"

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/core/math/ZPointF.h"

#include <cmath>

namespace {

double Inverse(double v) { return v != 0.0 ? 1.0 / v : 0.0; }

} // namespace

// With the X range -1..3, a followed zoom of 0.25..0.75 and pixels 10..210, startX is 0, spanX 2
// and scaleX 100, so the value 1 lands at 10 + 1 * 100 = 110.
void ZGraphItemMapping::Update(const Ranges& r, const Zoom& zoom, const ZRect& pixels, uint8_t flags) {
  double startX = r.x0, spanX = r.x1 - r.x0;
  if (flags & kFollowZoomX) {
    startX = r.x0 + zoom.xStart * (r.x1 - r.x0);
    spanX = (zoom.xEnd - zoom.xStart) * (r.x1 - r.x0);
  }
  double startY = r.y0, spanY = r.y1 - r.y0;
  if (flags & kFollowZoomY) {
    startY = r.y0 + zoom.yStart * (r.y1 - r.y0);
    spanY = (zoom.yEnd - zoom.yStart) * (r.y1 - r.y0);
  }
  const double width = pixels.right - pixels.left, height = pixels.bottom - pixels.top;
  offsetX = -startX;
  originX = pixels.left;
  scaleX = width * Inverse(spanX);
  unscaleX = spanX * Inverse(width);
  offsetY = -startY;
  originY = pixels.bottom;
  scaleY = -height * Inverse(spanY);
  unscaleY = -spanY * Inverse(height);
  inverseRangeX = Inverse(r.x1 - r.x0);
  inverseRangeY = Inverse(r.y1 - r.y0);
}

void PaintGraphMarkers(ZDrawer& drawer, const ZRect& item, const ZGraphMarker* markers, int32_t count,
                       double zoomStart, double zoomEnd, ZColor color, bool thick, bool pixelMode) {
  if (!markers || count <= 0 || !(zoomEnd > zoomStart)) return;
  const int32_t width = thick ? drawer.ScaleX(3) : 1;
  auto line = [&](double x, int32_t k) {
    ZColor c = color;
    c.alpha = uint8_t(color.alpha / (k + 1));
    if (pixelMode) {
      const int32_t ix = int32_t(std::lround(x));
      const int32_t from = ix - (width - 1) / 2;
      drawer.FillRectangle(from, item.top, from + width - 1, item.bottom, c, 1);
    } else {
      drawer.Line(ZPointF{x, double(item.top)}, ZPointF{x, double(item.bottom)}, ZPen(c, width, 1));
    }
  };
  for (int32_t i = 0; i < count; ++i) {
    const ZGraphMarker& m = markers[i];
    if (!(m.position >= zoomStart && m.position <= zoomEnd)) continue;
    const double x = item.left + (m.position - zoomStart) * (item.right - item.left) / (zoomEnd - zoomStart);
    line(x, 0);
    // From k = 255 on, alpha / (k + 1) is 0, so the cap drops only invisible lines, however large
    // the counts are.
    for (int32_t k = 1; k <= m.leftLines && k < 256; ++k) line(x - k, k);
    for (int32_t k = 1; k <= m.rightLines && k < 256; ++k) line(x + k, k);
  }
}
