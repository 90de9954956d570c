/*
 * Accepts a new transform only when the plot, the item's ranges and the view window give finite,
 * nonzero spans.
 */
#include "plugin/equalizer/ZEqualizerGraphMapping.h"

#include "plugin/equalizer/ZEqualizerGraphView.h"

#include <cmath>

namespace {

bool UsableSpan(double span) { return std::isfinite(span) && span != 0.0; }

} // namespace

bool ZEqualizerGraphMapping::Update(const ZEqualizerGraphView& view, const ZGraphItemMapping::Ranges& r,
                                    uint8_t flags) {
  const ZRect& plot = view.Plot();
  const ZGraphItemMapping::Zoom zoom{view.ViewStart(0), view.ViewEnd(0), view.ViewStart(1), view.ViewEnd(1)};
  const double dx = r.x1 - r.x0, dy = r.y1 - r.y0;
  // An axis that follows the zoom shows a share of its range: a window from 0.25 to 0.75 over a
  // width of 3 gives 1.5.
  const double vx = flags & ZGraphItemMapping::kFollowZoomX ? (zoom.xEnd - zoom.xStart) * dx : dx;
  const double vy = flags & ZGraphItemMapping::kFollowZoomY ? (zoom.yEnd - zoom.yStart) * dy : dy;
  // Each sum tests two values at once, as a NaN or infinity in either operand makes it non-finite.
  const bool ok = plot.right > plot.left && plot.bottom > plot.top && UsableSpan(dx) && UsableSpan(dy) &&
                  UsableSpan(vx) && UsableSpan(vy) && std::isfinite(r.x0 + zoom.xStart) &&
                  std::isfinite(r.y0 + zoom.yStart);
  Valid = ok;
  if (!ok) return false;
  RangeCopy = r;
  Map.Update(r, zoom, plot, flags);
  return true;
}
