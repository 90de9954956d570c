/*
 * Turns rings of floats into time-ordered copies and paints those copies as a curve over an
 * editor's plot. SetSource only notes where a ring lies; Unroll does the copying, so new ring data
 * shows up after the next Unroll. Paint reads the copies, refreshes the transform from the
 * editor's zoom window, and builds its points in lists kept between paints. It then draws fill,
 * line and dots in that order, each over the one before.
 */
#include "library/gui/ZHistoryGraph.h"

#include "library/gui/ZFillColors.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZHistoryGraph::SetSource(int32_t which, const float* data, int32_t count, int32_t oldest) {
  if (which < 0 || which >= kCurves) return;
  Ring& r = rings_[which];
  r.data = data;
  // Null data or a count below 1 is kept as an empty ring, so UnrollRing has only the count to
  // test.
  r.count = data && count > 0 ? count : 0;
  r.oldest = oldest >= 0 && oldest < r.count ? oldest : 0;
}

bool ZHistoryGraph::UnrollRing(const Ring& ring, ZAlignedArray<float>& copy) {
  const int32_t n = ring.count;
  if (n == 0) {
    copy.SetCount(1);
    copy[0] = 0.0f;
    return false;
  }
  copy.SetCount(n);
  const int32_t s = ring.oldest;
  // The ring is copied in two pieces: with 5 values and the oldest at 2, three floats from index 2
  // go to the front, then the two from the start go to index 3.
  std::memcpy(&copy[0], ring.data + s, sizeof(float) * size_t(n - s));
  std::memcpy(&copy[n - s], ring.data, sizeof(float) * size_t(s));
  return true;
}

void ZHistoryGraph::Unroll() {
  if (!UnrollRing(rings_[0], copies_[0])) return;
  if (twoCurves_) UnrollRing(rings_[1], copies_[1]);
}

void ZHistoryGraph::GetRange(double& x0, double& x1, double& y0, double& y1) {
  x0 = ranges_[0];
  x1 = ranges_[1];
  y0 = ranges_[2];
  y1 = ranges_[3];
}

void ZHistoryGraph::SetRange(double x0, double x1, double y0, double y1) {
  const double r[4] = {x0, x1, y0, y1};
  // One not-finite bound rejects the whole call, so the earlier ranges stay together as a set.
  for (double v : r)
    if (!std::isfinite(v)) return;
  std::copy(r, r + 4, ranges_);
}

void ZHistoryGraph::UpdateTransform(ZGraphEditor& graph) {
  UpdateTransformFor(graph);
}

void ZHistoryGraph::UpdateTransformFor(const ZGraphEditor& editor) {
  ZGraphItemMapping::Ranges r;
  GetRange(r.x0, r.x1, r.y0, r.y1);
  const ZGraphRanges& v = editor.GetRanges();
  const ZGraphItemMapping::Zoom zoom{v.MinX, v.MaxX, v.MinY, v.MaxY};
  mapping.Update(r, zoom, editor.PlotRect, zoomFlags);
}

double ZHistoryGraph::RowOf(double v) const {
  // The range may run downwards, and std::clamp needs its bounds in order. NaN would pass through
  // the clamp, so it is drawn at the low end.
  const double lo = std::min(ranges_[2], ranges_[3]), hi = std::max(ranges_[2], ranges_[3]);
  if (std::isnan(v)) v = lo;
  return mapping.ToPixelY(std::clamp(v, lo, hi));
}

void ZHistoryGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (!visible) return;
  const ZRect saved = drawer.GetClipRect();
  const ZRect& plot = editor.PlotRect;
  const ZRect clip = saved.Intersected(plot);
  if (clip.IsEmpty()) return;
  // Must come before the points are built, since RowOf and the base line both read the mapping.
  UpdateTransformFor(editor);
  const ZAlignedArray<float>& values = copies_[0];
  // The plot's right edge is inclusive: 0 to 9 is 10 columns. Three values then stand 10/3 pixels
  // apart, while 25 values are cut to the first 10, one pixel apart.
  const int32_t width = plot.right - plot.left + 1;
  const int32_t n = std::min(width, values.Count());
  if (n < 1 || width < 1) return;
  // Set after the last early return, so the restore at the end is reached whenever the clip was
  // changed.
  drawer.SetClipRect(clip);
  const double t = double(width) / n;
  const int32_t left = plot.left;
  const double base = mapping.ToPixelY(baseValue);
  const int32_t baseRow = int32_t(std::lround(base));
  curve.SetCount(n);
  // Dots are appended, so those of the previous paint have to go first.
  dots.SetCount(0);
  for (int32_t i = 0; i < n; ++i) {
    curve[i] = ZPointF{left + i * t, RowOf(values[i])};
    // Points lying on the base line get no dot.
    if (dotAlpha > 0 && std::fabs(curve[i].y - base) >= 1e-10)
      dots.Append(ZPoint(int32_t(std::lround(curve[i].x)), int32_t(std::lround(curve[i].y))));
  }
  const ZAlignedArray<float>& second = copies_[1];
  // A second history shorter than the drawn part cannot supply every point, so the fill falls back
  // to the base line.
  const bool withBand = band && second.Count() >= n;
  if (withBand) {
    bandPoints.SetCount(n);
    for (int32_t i = 0; i < n; ++i) bandPoints[i] = ZPointF{left + i * t, RowOf(second[i]) - 2};
  }
  const ZColor colour = GetColor(drawer);
  ZFillColors fill(colour, colour);
  if (fillAlpha > 1e-10) {
    fill.ScaleAlpha(fillAlpha);
    // The drawers may extend the list they fill: a work copy keeps the curve.
    work.SetCount(n);
    std::copy(&curve[0], &curve[0] + n, &work[0]);
    if (withBand)
      drawer.PaintHorizontalIntervalGraph(work, bandPoints, fill.GetColor1(), 1, ZPoint());
    else
      drawer.PaintHorizontalGraph(work, baseRow, &fill, 1, ZPoint());
  }
  // Truncates and caps at 255: an alpha of 200 at 0.5 gives 100.
  const auto scaled = [&](float alpha) {
    ZColor c = colour;
    c.alpha = uint8_t(std::min(255.0, std::trunc(c.alpha * double(alpha))));
    return c;
  };
  if (lineAlpha > 1e-10) {
    // Only widths of 2 or more follow the drawer's scale; 0 and 1 both give a pen of width 1.
    const int32_t w = lineWidth >= 2 ? drawer.ScaleX(lineWidth) : lineWidth;
    const ZPen pen(scaled(lineAlpha), std::max(w, 1), 1);
    drawer.PaintHorizontalPolyLine(curve, pen, ZPoint());
    if (withBand) drawer.PaintHorizontalPolyLine(bandPoints, pen, ZPoint());
  }
  if (dotAlpha > 1e-10) {
    const ZColor c = scaled(dotAlpha);
    const int32_t r = drawer.ScaleX(dotSize);
    for (const ZPoint& d : dots) drawer.FillCircle(d.x, d.y, r, c, 1);
  }
  drawer.SetClipRect(saved);
}
