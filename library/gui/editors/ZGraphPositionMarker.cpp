/*
 * Draws a vertical line for each of the first count positions that lies in the zoomed X window.
 * With the trail on, Paint also redraws the positions kept from earlier paints, shifts them by one
 * and stores the current ones, so the trail's length is counted in paints, not in time.
 */
#include "library/gui/editors/ZGraphPositionMarker.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"

#include <cmath>

ZGraphPositionMarker::ZGraphPositionMarker() : positions(1) { opacity = 0.5f; }

void ZGraphPositionMarker::SetPosition(int32_t i, const double* outside, double value) {
  if (i < 0) return;
  if (size_t(i) >= positions.size()) positions.resize(size_t(i) + 1);
  positions[size_t(i)] = Entry{value, outside};
}

void ZGraphPositionMarker::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  const ZRect& plot = graph.PlotRect;
  if (plot.right < plot.left) return;
  const double span = graph.RangeMaxX - graph.RangeMinX;
  const double z0 = graph.GetZoomXStart(), z1 = graph.GetZoomXEnd();
  if (!(span != 0.0) || !(z1 > z0)) return;
  const ZColor color = GetColor(drawer);
  auto line = [&](double x, uint8_t alpha) {
    const double fraction = ((x - graph.RangeMinX) / span - z0) / (z1 - z0);
    if (!(fraction >= 0.0 && fraction <= 1.0)) return;  // outside the X window (NaN too)
    const int32_t px = plot.left + int32_t(std::lround(fraction * (plot.right - plot.left)));
    ZColor c = color;
    c.alpha = alpha;
    drawer.FillRectangle(px, plot.top, thick ? px + 1 : px, plot.bottom, c, 1);
  };
  const int32_t n = std::min<int32_t>(count, int32_t(positions.size()));
  if (trail) {
    // Oldest first, so newer copies cover older ones; with kTrail 4 the alpha rises from 1/5 to
    // 4/5 of the colour's.
    for (int32_t k = kTrail - 1; k >= 0; --k)
      for (double x : last_[k]) line(x, uint8_t(color.alpha * (kTrail - k) / (kTrail + 1)));
    for (int32_t k = kTrail - 1; k > 0; --k) last_[k] = last_[k - 1];
    last_[0].clear();
  }
  for (int32_t i = 0; i < n; ++i) {
    // Read once, so the line and the trail get the same value even if another thread writes in
    // between.
    const double x = positions[size_t(i)].Get();
    line(x, color.alpha);
    if (trail) last_[0].push_back(x);
  }
}
