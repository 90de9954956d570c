/*
 * Paints the generator's rendered step curve as a filled graph with an outline, or the plain bars
 * when no generator is attached. RenderSteps fills curve_, each pixel column of the clip reduces
 * its samples to one point in points_, and the drawer fills and then outlines those points. Both
 * buffers are members and are reused by the next paint.
 */
#include "library/gui/editors/ZStepGraphItem.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/graphics/ZPen.h"
#include "library/modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kAlphaBlend = 1;
} // namespace

ZStepGraphItem::ZStepGraphItem() = default;

ZStepGraphItem::~ZStepGraphItem() = default;

void ZStepGraphItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  if (!generator) {
    PaintBars(graph, drawer);
    return;
  }
  constexpr int32_t kSize = ZSignalGenerator::kTableSize;
  curve_.resize(kSize);
  generator->RenderSteps(generator->Settings, curve_.data(), 1.0);
  const ZRect clip = PlotClip(graph, drawer);
  if (clip.IsEmpty()) return;
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);
  const ZColor c = GetColor(drawer);
  const ZRect& plot = graph.PlotRect;
  const int64_t width = int64_t(plot.right) - plot.left + 1;
  points_.SetCount(0);
  // No earlier column exists at the start, so the first takes just its own sample; later, with
  // previous at 10 and k at 13, samples 11 to 13 compete.
  int64_t previous = -1;
  for (int32_t x = clip.left; x <= clip.right; ++x) {
    const int64_t k = std::clamp<int64_t>((int64_t(x) - plot.left) * kSize / width, 0, kSize - 1);
    float sample = curve_[size_t(k)];
    // Every later column takes the largest sample since the previous column.
    for (int64_t j = previous + 1; previous >= 0 && j <= k; ++j) sample = std::max(sample, curve_[size_t(j)]);
    previous = k;
    const double s = std::clamp(double(sample), -1.0, 1.0);
    points_.Append(ZPointF{double(x), ToPixelY((1.0 + s) / 2.0)});
  }
  ZColor fill = c;
  // A full alpha of 255 gives a fill alpha of 100, fainter than the outline.
  fill.alpha = uint8_t(((int32_t(c.alpha) + 1) * 100) / 256);
  ZGraphColors2 brush(fill, fill);
  const int32_t baseline = int32_t(std::lround(ToPixelY(0.5)));
  drawer.PaintHorizontalGraph(points_, baseline, &brush, kAlphaBlend, ZPoint());
  // The fill may have extended the list; the line takes the columns again.
  points_.SetCount(int32_t(clip.Width()));
  drawer.PaintHorizontalPolyLine(points_, ZPen(c, graph.Scaled(2), kAlphaBlend), ZPoint());
  drawer.SetClipRect(saved);
}
