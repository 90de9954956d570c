// Painting the frequency areas over a graph.
#include "plugin/equalizer/ZFrequencyAreas.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;

// The limits of 2^30 either way keep the cast to int32_t in range, however far the view is zoomed
// in.
int32_t Truncated(double v) { return int32_t(std::clamp(std::trunc(v), -1073741824.0, 1073741824.0)); }
int32_t Rounded(double v) { return int32_t(std::clamp(std::nearbyint(v), -1073741824.0, 1073741824.0)); }

double Position(const ZLogFrequencyValue& v) {
  if (v.GetMin() == v.GetMax()) return 0.0;
  return v.ValueToNormalized(v.Get());
}

// Takes the low eight bits of the whole part: 0.5 gives 127, 1.0 gives 255 and 2.0 gives 254 (510
// & 255). The clamp keeps the int64_t cast in range, and a non-finite alpha gives 0.
uint8_t AlphaByte(double alpha) {
  const double a = alpha * 255.0;
  return std::isfinite(a) ? uint8_t(int64_t(std::clamp(a, -1e18, 1e18)) & 0xff) : 0;
}

} // namespace

// Each area is its own heap object, so the returned reference survives later appends. The lock is
// released on return, so the caller fills the area in without it.
ZFrequencyArea& ZFrequencyAreas::Append() {
  ZScopedLock hold(lock_);
  areas_.push_back(std::make_unique<ZFrequencyArea>());
  return *areas_.back();
}

void ZFrequencyAreas::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (View()) {
    if (&View()->Editor == &editor) PaintPart(*View(), drawer);
    return;
  }
  // Listed by a plain graph editor (the analyzer module's): its plot and X zoom window.
  PaintOver(drawer, editor.PlotRect, editor.GetZoomXStart(), editor.GetZoomXEnd());
}

void ZFrequencyAreas::PaintPart(ZEqualizerGraphView& view, ZDrawer& drawer) {
  PaintOver(drawer, view.Plot(), view.ViewStart(0), view.ViewEnd(0));
}

void ZFrequencyAreas::PaintOver(ZDrawer& drawer, const ZRect& plot, double xs, double xe) {
  ZScopedLock hold(lock_);
  if (areas_.empty()) return;
  const ZRect paint = plot.Intersected(drawer.GetClipRect());
  if (paint.IsEmpty() || plot.right <= plot.left) return;
  ZClipRectGuard clip(&drawer, paint, false);
  ZFont* font = drawer.GetStdFont(3);
  const ZColor style1 = drawer.GetStdColor(1);
  const uint32_t fill = AlphaByte(Alpha), border = AlphaByte(BorderAlpha);
  const int32_t pitch = drawer.ScaleY(RowHeight);
  // Starting from Row on each paint keeps the minRow shift below from adding up over repaints.
  for (const auto& a : areas_) a->DisplayRow = a->Row;
  double step = pitch;
  if (InvertRows || MaximizeRows) {
    bool any = false;
    int64_t minRow = 0, maxEnd = 0;
    for (const auto& a : areas_) {
      if (!a->Enabled) continue;
      minRow = any ? std::min<int64_t>(minRow, a->Row) : a->Row;
      maxEnd = std::max<int64_t>(maxEnd, int64_t(a->Row) + a->Height);
      any = true;
    }
    if (!any) return;
    // Mirrors the rows within the used span minRow..maxEnd. Rows 0 (height 1) and 2 (height 2)
    // span 0..4, so they move to 0 + 4 - 1 = 3 and 0 + 4 - 4 = 0.
    if (InvertRows)
      for (const auto& a : areas_) a->DisplayRow = int32_t(minRow + maxEnd - (int64_t(a->Row) + a->Height));
    if (MaximizeRows) {
      // A used span of no rows would divide by zero: nothing is drawn then.
      if (maxEnd - minRow <= 0) return;
      for (const auto& a : areas_) a->DisplayRow = int32_t(a->DisplayRow - minRow);
      step = double(plot.bottom - plot.top) / double(maxEnd - minRow);
    }
  }
  const int32_t base = FromTop ? plot.top : plot.bottom;
  // Screen y grows downwards and row offsets are subtracted from base, so rows climb from the
  // bottom; a negative scale makes them descend from the top.
  const double scale = FromTop ? -step : step;
  if (!(xe - xs != 0.0)) return;
  for (const auto& a : areas_) {
    if (!a->Enabled) continue;
    auto column = [&](const ZLogFrequencyValue& v) {
      return Truncated((Position(v) - xs) * (plot.right - plot.left) / (xe - xs) + plot.left);
    };
    const int32_t c1 = column(a->Lower), c2 = column(a->Upper);
    const int32_t left = std::min(c1, c2), right = std::max(c1, c2);
    // Both edges are rounded from multiples of the step, so adjoining areas meet without a gap:
    // with a step of 66.67 the edges fall at 67, 133 and 200.
    const int32_t ya = Rounded(a->DisplayRow * scale), yb = Rounded((double(a->DisplayRow) + a->Height) * scale);
    const int32_t r1 = base - ya, r2 = base - yb;
    const int32_t top = std::min(r1, r2), bottom = std::max(r1, r2);
    const uint32_t fillAlpha = ((uint32_t(a->Color.alpha) + 1) * fill) / 256;
    drawer.FillRectangle(left, top, right, bottom, ZColor(a->Color.red, a->Color.green, a->Color.blue, uint8_t(fillAlpha)),
                         kAlphaBlend);
    ZColor text = style1;
    uint32_t textAlpha = style1.alpha;
    if (fillAlpha >= 128) {
      // The weights add up to 65535, so the shift leaves 1 for a bright fill and 0 for a dark one
      // (grey 128 is still dark, 129 is bright). Subtracting 1 gives black text on bright and, by
      // wrapping to 255, white on dark.
      const uint32_t luminance = (a->Color.red * 19595u + a->Color.green * 38469u + a->Color.blue * 7471u) >> 23;
      const uint8_t g = uint8_t(luminance - 1);
      text = ZColor(g, g, g);
      textAlpha = fill;
    }
    drawer.Rectangle(left, top, right, bottom, ZColor(text.red, text.green, text.blue, uint8_t(((textAlpha + 1) * border) / 256)),
                     kAlphaBlend);
    ZString name = a->Name;
    const ZColor textColor(text.red, text.green, text.blue, uint8_t(textAlpha));
    const int32_t space = name.Find(ZString(" "));
    // The name stays in the area's box if its first word fits the width. Otherwise, or with no
    // space in it, each word gets its own line in a box widened equally on both sides, which keeps
    // the area's middle.
    if (font && space >= 0 && font->GetTextWidth(name.Mid(0, space)) <= right - (left + 1)) {
      drawer.AlignedTextOut(font, left + 1, top + 1, right - 1, bottom - 1, &name, 9, textColor, kAlphaBlend);
    } else {
      name.ReplaceChar(u' ', ZString("\n"));
      drawer.AlignedTextOut(font, left - 999, top + 1, right + 999, bottom - 1, &name, 9, textColor, kAlphaBlend);
    }
  }
}
