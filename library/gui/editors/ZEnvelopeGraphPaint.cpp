// The envelope graph's painting: the fill under the curve, the curve (one polyline per
// segment), and for an editable item outside drawing mode the rubber band, smoothing bars,
// point markers, curvature handles and the hover text. It paints a copy taken under the
// envelope's shared lock; the caller's clip is restored on every way out.
#include "library/gui/editors/ZEnvelopeGraph.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZFillColors.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZGraphPixels.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/styles/ZStyle.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;

using ZGraphPixels::WithAlpha;
int32_t Pixel(double v) { return ZGraphPixels::Whole(v); }
int32_t Round(double v) { return ZGraphPixels::Nearest(v); }

// Restores the drawer's clip rectangle when the paint leaves, however it leaves.
class ClipRestorer {
public:
  explicit ClipRestorer(ZDrawer& drawer) : drawer_(drawer), saved_(drawer.GetClipRect()) {}
  ~ClipRestorer() { drawer_.SetClipRect(saved_); }
  ClipRestorer(const ClipRestorer&) = delete;
  ClipRestorer& operator=(const ClipRestorer&) = delete;
  const ZRect& Saved() const { return saved_; }

private:
  ZDrawer& drawer_;
  ZRect saved_;
};

} // namespace

// Fills samples_ so that entry j holds the curve's value at pixel column left + j. The columns are
// cut into runs that lie within one segment, and a run is rendered by a single RenderRampDouble
// call instead of a lookup per column.
void ZEnvelopeGraph::SampleColumns(int32_t left, int32_t count) {
  samples_.resize(size_t(count));
  const int32_t segments = evaluator_.SegmentCount();
  if (segments == 0 || count <= 0) return;
  const double step = mapping.unscaleX;
  double x = DataX(left);
  // Starts at the first segment that ends to the right of x. A column exactly on a segment's end
  // belongs to the next segment, and the last segment also takes whatever lies beyond it.
  int32_t k = 0;
  while (k < segments - 1 && !(evaluator_.Segment(k).EndX > x)) ++k;
  int32_t done = 0;
  while (done < count) {
    const ZCurveSegment& s = evaluator_.Segment(k);
    int32_t run = count - done;
    bool limited = false;
    if (k < segments - 1 && step > 0) {
      // Counts the columns strictly before the segment's end. With x 0.25, step 0.125 and EndX 0.5
      // this gives 2: columns 0.25 and 0.375 stay here and 0.5 opens the next segment.
      const double r = std::ceil((s.EndX - x) / step);
      // The negated test also lets a NaN in, and a huge r never reaches the integer cast.
      if (!(r >= double(run))) {
        run = r > 0.0 ? int32_t(r) : 0;  // r below run here; not a number gives 0
        limited = true;
      }
    }
    if (run > 0) s.RenderRampDouble(samples_.data() + done, x, step, run);
    done += run;
    x += run * step;
    // Advances even after an empty run, so segments narrower than a column are stepped over and
    // the loop still ends.
    if (limited) ++k;
    if (run == 0 && !limited) break;
  }
  evaluator_.LastX = x;
  evaluator_.Cursor = k;
}

// The order of the steps matters: the copy feeds the evaluator, the evaluator feeds samples_, and
// both fill and curve read samples_. Later steps cover earlier ones, so markers lie on the bars
// and handles on the markers.
void ZEnvelopeGraph::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  // 1.-2.
  if (!envelope_ || envelope_->Count() == 0) return;
  ClipRestorer restore(drawer);
  // Kept apart from itemClip because the bars and markers start again from the caller's clip and
  // are not cut at ItemClipRect.
  const ZRect callerClip = restore.Saved();
  const ZRect itemClip = callerClip.Intersected(graph.ItemClipRect);
  if (itemClip.IsEmpty()) return;
  drawer.SetClipRect(itemClip);
  // 3.-4.
  const ZColor c = GetColor(drawer);
  // Adding 1 lets full alpha reach its whole share: 255 gives 256 x 200 / 256 = 200 here and 100
  // for the fill, while 0 stays 0.
  const ZColor line = WithAlpha(c, ((c.alpha + 1u) * 200u) >> 8);
  const ZColor fill = WithAlpha(c, ((c.alpha + 1u) * 100u) >> 8);
  const ZColor red(255, 0, 0), green(0, 255, 0);
  const ZColor handle = WithAlpha(ZGraphEditor::ContrastColor(line), line.alpha);
  const int32_t handleRadius = graph.Scaled(4), pointRadius = graph.Scaled(3), barThickness = graph.Scaled(3);
  const ZStyle* style = graph.GetStyle();
  const int32_t tickHeight = style ? style->ScaleY(10) : 10, barMinimum = graph.Scaled(8);
  // 5.
  const ZRect& plot = graph.PlotRect;
  // Both ends are inclusive, so the columns L to R need W + 1 samples.
  const int32_t L = std::max(itemClip.left, plot.left), R = std::min(itemClip.right, plot.right);
  const int32_t T = std::max(itemClip.top, plot.top), B = std::min(itemClip.bottom, plot.bottom);
  if (R < L) return;
  const int32_t W = R - L;
  // 6.
  {
    // A copy of the same length reuses its point objects: no allocation per paint.
    ZScopedLock hold(envelope_->Lock, true, false);
    const ZPointArray& src = *envelope_;
    if (copy_.Count() != src.Count()) {
      copy_.Assign(src);
    } else {
      for (int32_t i = 0; i < src.Count(); ++i) copy_[i] = src[i];
      // This branch bypasses Assign, so a new envelope-wide field that painting reads must be
      // added here, or the copy keeps the value of an earlier paint.
      copy_.MinX = src.MinX, copy_.MaxX = src.MaxX, copy_.MinY = src.MinY, copy_.MaxY = src.MaxY;
      copy_.ReferenceY = src.ReferenceY;
      copy_.OverrideUnitsX = src.OverrideUnitsX, copy_.OverrideUnitsY = src.OverrideUnitsY;
      copy_.SnapToGridX = src.SnapToGridX, copy_.SnapToGridY = src.SnapToGridY;
      copy_.DrawingMode = src.DrawingMode;
      copy_.StepStamp();
    }
  }
  evaluator_.Build(copy_, true, true);
  const ZPointArray& e = copy_;
  const int32_t n = e.Count();
  // 7.
  SampleColumns(L, W + 1);
  // 8.
  if (HasOption(kFill) && B >= T) {
    const ZRect area = itemClip.Intersected(ZRect(L, T, R, B));
    if (!area.IsEmpty()) {
      drawer.SetClipRect(area);
      const int32_t baseline = Round(ToPixelY(e.ReferenceY));
      // One vertex per column. The fill clamps the samples to the envelope's Y range, while the
      // curve below uses them as they are.
      polygon_.SetCount(W + 1);
      for (int32_t j = 0; j <= W; ++j)
        polygon_[j] = ZPointF{double(L + j), ToPixelY(std::clamp(samples_[size_t(j)], e.MinY, e.MaxY))};
      ZFillColors brush(fill, fill);
      drawer.PaintHorizontalGraph(polygon_, baseline, &brush, kAlphaBlend, ZPoint());
      drawer.SetClipRect(itemClip);
    }
  }
  // 9.
  const bool editable = IsEditable();
  const ZPen pen(line, graph.Scaled(2), kAlphaBlend);
  for (int32_t i = 0; i + 1 < n; ++i) {
    const ZShapePoint& p = e[i];
    const ZShapePoint& q = e[i + 1];
    const double px = ToPixelX(p.X), qx = ToPixelX(q.X);
    const int32_t a = Round(px), b = Round(qx);
    if (b < 0 || a >= plot.right) continue;
    // Clamping to the sampled columns keeps the indexes ca - L to cb - L inside samples_.
    const int32_t ca = std::clamp(a, L, R), cb = std::clamp(b, L, R);
    // An editable curve starts at the point's exact height when its column was not clamped, so it
    // meets the marker even where the column's sample differs.
    if (editable && ca == a)
      drawer.LineToF(ZPointF{double(a), ToPixelY(p.Y)}, pen);
    else
      drawer.LineToF(ZPointF{double(ca), ToPixelY(samples_[size_t(ca - L)])}, pen);
    for (int32_t col = ca + 1; col <= cb; ++col) drawer.LineToF(ZPointF{double(col), ToPixelY(samples_[size_t(col - L)])}, pen);
    // Ends on the exact, unrounded point. If that lies past the sampled columns, the clip cuts the
    // line.
    if (editable) drawer.LineToF(ZPointF{qx, ToPixelY(q.Y)}, pen);
    drawer.EndLine();
  }
  // 10.
  if (e.DrawingMode || !editable) return;
  // 11.
  double bx0 = 0, bx1 = -1 + 1e-10, by0 = 0, by1 = -1 + 1e-10;
  // Without a band drag the limits keep their start values, which ask for an X of about 0 or more
  // and also of about -1 or less, so no point counts as inside.
  for (const PointerSlot& s : slots_) {
    if (s.index < 0 || s.kind != kDragBand) continue;
    ZGraphEditor::DrawSelectionRect(drawer,
                                    ZRect(Round(ToPixelX(Band[0])), Round(ToPixelY(Band[1])), Round(ToPixelX(Band[2])),
                                          Round(ToPixelY(Band[3]))),
                                    3);
    // Sorted, because a band can be dragged in either direction. The small margin here and in the
    // test below keeps points on the border inside despite rounding.
    bx0 = std::min(Band[0], Band[2]);
    bx1 = std::max(Band[0], Band[2]) + 1e-10;
    by0 = std::min(Band[1], Band[3]);
    by1 = std::max(Band[1], Band[3]) + 1e-10;
    break;
  }
  // 12.-13.
  drawer.SetClipRect(callerClip.Intersected(graph.LayerRect));
  for (int32_t i = 0; i < n; ++i) {
    const ZShapePoint& p = e[i];
    const int32_t px = Round(ToPixelX(p.X)), py = Round(ToPixelY(p.Y));
    if (n >= 2) {
      double l = 0, r = 0;
      GetSmoothingExtent(e, i, l, r);
      // The bar reaches at least barMinimum pixels to either side, so it stays visible without
      // smoothing.
      const int32_t x0 = std::min(px - barMinimum, Round(ToPixelX(l)));
      const int32_t x1 = std::max(px + barMinimum, Round(ToPixelX(r)));
      const int32_t h = barThickness / 2, t = tickHeight / 2;
      drawer.FillRectangle(x0, py - h, x1, py + h, line, kAlphaBlend);
      drawer.FillRectangle(x0 - h, py - t, x0 + h, py + t, line, kAlphaBlend);
      drawer.FillRectangle(x1 - h, py - t, x1 + h, py + t, line, kAlphaBlend);
    }
    ZColor marker = line;
    const bool inBand = p.X + 1e-10 >= bx0 && p.X <= bx1 && p.Y + 1e-10 >= by0 && p.Y <= by1;
    // Green outranks red, so a point that is both selected and locked shows green, and points
    // inside a band turn green while it is still being dragged. Fixed or permanent alone is not
    // enough for red.
    if ((p.Flags & ZShapePoint::kSelected) || inBand)
      marker = green;
    else if ((p.Flags & ZShapePoint::kLocked) ||
             (p.Flags & (ZShapePoint::kFixed | ZShapePoint::kPermanent)) == (ZShapePoint::kFixed | ZShapePoint::kPermanent))
      marker = red;
    drawer.FillCircle(px, py, pointRadius, marker, kAlphaBlend);
  }
  // 14.
  drawer.SetClipRect(itemClip);
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (!HasHandle(e, i)) continue;
    double hx = 0, hy = 0;
    ComputeCurvatureHandle(e, evaluator_, i, hx, hy);
    const int32_t x = Pixel(ToPixelX(hx)), y = Pixel(ToPixelY(hy));
    drawer.FillCircle(x, y, handleRadius, handle, kAlphaBlend);
    drawer.Circle(x, y, handleRadius, line, kAlphaBlend);
  }
  // 15.
  PaintHoverText(graph, e);
}

// Takes the text from pointer slot 0 while that slot is dragging, otherwise from the point under
// the mouse. Indexes are checked against the painted copy before it is read.
void ZEnvelopeGraph::PaintHoverText(ZGraphEditor& graph, const ZPointArray& e) {
  const PointerSlot& s = slots_[0];
  const int32_t n = e.Count();
  ZString text;
  if (s.index >= 0) {
    const bool point = s.index < n;
    switch (s.kind) {
    case kDragBand: {
      ZString a, b, c, d;
      graph.GetXValueText(a, Band[0]);
      graph.GetYValueText(b, Band[1]);
      graph.GetXValueText(c, Band[2]);
      graph.GetYValueText(d, Band[3]);
      text = Format("{0}, {1}\n{2}, {3}").Arg(a).Arg(b).Arg(c).Arg(d).GetResult();
      break;
    }
    case kDragPoint:
    case kDragSelection:
      if (point) text = PointText(graph, e[s.index]);
      break;
    case kDragHandle:
      if (point) text = GetCurvatureText(e[s.index]);
      break;
    case kDragLine:
      if (s.index + 1 < n)
        text = Format("A = {0}\nB = {1}").Arg(PointText(graph, e[s.index])).Arg(PointText(graph, e[s.index + 1])).GetResult();
      break;
    case kDragSmoothLeft:
      if (point) text = FormatPercent(e[s.index].SmoothX1);
      break;
    case kDragSmoothRight:
      if (point) text = FormatPercent(e[s.index].SmoothX2);
      break;
    default: break;
    }
  } else {
    const ZPoint at = graph.GetMousePositionInControl();
    const int32_t hit = HitTestPoint(at.x, at.y, false);
    if (hit >= 0 && hit < n) text = PointText(graph, e[hit]);
  }
  if (!text.IsEmpty()) graph.SetHoverText(text, ZColor(0, 0, 0, 0));
}
