/*
 * Draws an equaliser response as one point per visible pixel column, with an optional fill towards
 * the baseline and an optional line on top. Paint and UpdateTransform pass on to the part methods
 * only for the editor of the view the curve sits in. PaintPart refreshes the mapping, takes the
 * snapshot and then evaluates it, so the points, the limits and the baseline all use the same
 * display range.
 */
#include "plugin/equalizer/EqShapeCurve.h"

#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/graphics/ZSolidColorSource.h"
#include "plugin/equalizer/ZEqualizer.h"

#include <algorithm>
#include <cmath>

EqShapeCurve::~EqShapeCurve() = default;

void EqShapeCurve::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (View() && &View()->Editor == &editor) PaintPart(*View(), drawer);
}

void EqShapeCurve::UpdateTransform(ZGraphEditor& editor) {
  if (View() && &View()->Editor == &editor) UpdatePartTransform(*View());
}

void EqShapeCurve::GetDisplayRange(double& lower, double& upper) const {
  lower = -24.0;
  upper = 24.0;
  if (!Equalizer) return;
  if (Equalizer->SymmetricDisplayRange) {
    // A symmetric range without a value keeps the -24 to 24 set above; a value of 12 gives -12 to
    // 12.
    if (Equalizer->DisplayRange) {
      lower = -*Equalizer->DisplayRange;
      upper = *Equalizer->DisplayRange;
    }
    return;
  }
  lower = Equalizer->FixedDisplayRange[0];
  upper = Equalizer->FixedDisplayRange[1];
}

void EqShapeCurve::UpdatePartTransform(ZEqualizerGraphView& view) {
  double lower, upper;
  GetDisplayRange(lower, upper);
  Mapping.Update(view, {kMinX, kMaxX, lower, upper}, ZGraphItemMapping::kFollowZoomX | ZGraphItemMapping::kFollowZoomY);
}

void EqShapeCurve::PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) {
  // The display range may have moved since the last layout (the owner's range value).
  UpdatePartTransform(view);
  if (!Mapping.Valid) return;
  const ZRect area = view.Plot().Intersected(drawer.GetClipRect());
  // Leaving before the snapshot spares that work when the clip misses the plot.
  if (area.IsEmpty()) return;
  ZClipRectGuard clip(&drawer, area, false);
  Snapshot();
  const ZGraphItemMapping& m = Mapping.Map;
  const double baseline = m.ToPixelY(BaselineGain);
  double lower, upper;
  GetDisplayRange(lower, upper);
  const ZColor c = GetColor(drawer);
  const int32_t columns = int32_t(std::min<int64_t>(area.Width(), 1 << 20));
  Points.SetCount(columns);
  for (int32_t i = 0; i < columns; ++i) {
    // Points start at the left edge of the visible area, so Points[i] belongs to column i only
    // when that edge is 0.
    const int32_t column = area.left + i;
    const double d = GetResponse(m.FromPixelX(column));
    // Responses beyond the range are drawn along its edge; minus infinity becomes the lower limit.
    const double g = std::max(std::min(d, upper), lower);
    Points[i] = ZPointF{double(column), m.ToPixelY(g)};
  }
  if (FillOpacity > 1e-10f) {
    ZSolidColorSource source(c, c);
    source.ScaleAlpha(FillOpacity);
    // A baseline far outside the plot is held within 2^30 either way, so the conversion to int32_t
    // cannot overflow.
    const double row = std::clamp(std::nearbyint(baseline), -1073741824.0, 1073741824.0);
    drawer.PaintHorizontalGraph(Points, int32_t(row), &source, 1, ZPoint());
  }
  if (LineOpacity > 1e-10f) {
    const ZColor line(c.red, c.green, c.blue, ZColorSource::ScaledAlpha(c.alpha, LineOpacity));
    // Widths of 2 and more go through the drawer's scale; thinner ones are passed on as they are.
    const int32_t width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
    drawer.PaintHorizontalPolyLine(Points, ZPen(line, width, 1), ZPoint());
  }
}
