// The analyzer shown in graph editors: its items listed in an editor, the editor kept as
// an attached display, and the display refresh of the curves.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLogLowHz = 1.3010299956639813;   // log10(20)
constexpr double kLogHighHz = 4.301029995663981;   // log10(20000)

// The visible part of the X axis an item shows: the editor's zoom window when the item
// follows it, the whole axis otherwise.
void VisibleX(const ZGraphItem& item, const ZGraphEditor& graph, double& x0, double& x1) {
  const bool zoomed = item.HasFlag(ZGraphItem::kFollowZoomX);
  x0 = zoomed ? graph.GetZoomXStart() : 0.0;
  x1 = zoomed ? graph.GetZoomXEnd() : 1.0;
}

} // namespace

void ZAnalyzerCurve::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  double x0, x1;
  VisibleX(*this, graph, x0, x1);
  const ZRect& plot = graph.PlotRect;
  const double y0 = graph.GetZoomYStart(), y1 = graph.GetZoomYEnd();
  // Following the vertical zoom, the whole level range is laid out beyond the plot so that
  // its visible window fills it, and drawn clipped to the plot. Windows narrower than a
  // thousandth keep the whole range (the laid-out height stays in integer range).
  if (!HasFlag(kFollowZoomY) || !(y1 - y0 >= 1e-3) || (y0 <= 0.0 && y1 >= 1.0) || plot.IsEmpty()) {
    Paint(drawer, plot, x0, x1, &graph);
    return;
  }
  const double h = double(plot.bottom - plot.top) / (y1 - y0);
  ZRect area = plot;
  area.bottom = int32_t(std::lround(double(plot.bottom) + y0 * h));
  area.top = int32_t(std::lround(double(plot.bottom) - (1.0 - y0) * h));
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(saved.Intersected(graph.ItemClipRect));
  Paint(drawer, area, x0, x1, &graph);
  drawer.SetClipRect(saved);
}

void ZSonogramGraph::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  const ZRect& plot = graph.PlotRect;
  const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
  if (width < 1 || height < 1) return;
  double x0, x1;
  VisibleX(*this, graph, x0, x1);
  Render(width, height, x0, x1);
  Paint(drawer, plot, drawer.GetStdColor(1).alpha);
}

void ZSpectrumAnalyzer::GraphWatcher::OnEditorDestroyed(const ZControlEventInfo& info) {
  // The editor part is gone by now (its items have forgotten it): only the record goes.
  auto& entries = analyzer_.graphDisplays_;
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const GraphEntry& e) { return e.control == info.control; });
  if (it == entries.end()) return;
  analyzer_.DetachDisplay(it->display.get());
  entries.erase(it);
}

void ZSpectrumAnalyzer::AttachToGraph(ZGraphEditor& editor) {
  for (const GraphEntry& entry : graphDisplays_)
    if (entry.display->Editor == &editor) return;
  // Topmost first: the editor paints its list from the end, so the sonogram lies under
  // the curves and the comparison curve over them.
  editor.AddGraph(ComparisonCurve);
  for (auto& curve : Curves)
    if (curve) editor.AddGraph(*curve);
  editor.AddGraph(Sonogram);
  for (ZGraphItem* item : {static_cast<ZGraphItem*>(&ComparisonCurve), static_cast<ZGraphItem*>(&Sonogram)})
    item->SetFlag(ZGraphItem::kEditable, false);
  for (auto& curve : Curves)
    if (curve) curve->SetFlag(ZGraphItem::kEditable, false);
  if (Flags & kLevelsOnY) {
    editor.XScale = &FrequencyTicks;
    editor.RangeMinX = kLogLowHz;
    editor.RangeMaxX = kLogHighHz;
  }
  auto display = std::make_unique<ZAnalyzerGraphDisplay>();
  display->Editor = &editor;
  AttachDisplay(display.get());
  graphDisplays_.push_back({std::move(display), &editor});
  editor.destroyEvent.SubscribeOnce(&graphWatcher_, &GraphWatcher::OnEditorDestroyed);
  // A rebuild of the level ticks (on whichever thread updates the analyzer) never meets
  // a paint of the axes.
  if (!editor.AxesLock) editor.AxesLock = &LevelTicks.GetLock();
  // The level axis, colours and item styles now, not only at the next refresh.
  UpdateGraphItems();
  ApplyToEditor(*graphDisplays_.back().display);
}

void ZSpectrumAnalyzer::DetachFromGraph(ZGraphEditor& editor) {
  const auto it = std::find_if(graphDisplays_.begin(), graphDisplays_.end(),
                               [&](const GraphEntry& entry) { return entry.display->Editor == &editor; });
  if (it == graphDisplays_.end()) return;
  editor.destroyEvent.RemoveSubscriber(&graphWatcher_);
  editor.RemoveGraph(ComparisonCurve);
  for (auto& curve : Curves)
    if (curve) editor.RemoveGraph(*curve);
  editor.RemoveGraph(Sonogram);
  for (ZGraphScale** scale : {&editor.XScale, &editor.YScale})
    if (*scale == &FrequencyTicks || *scale == &LevelTicks) *scale = nullptr;
  if (&editor.GetRanges() == &Zoom) editor.UseOwnRanges();
  if (editor.AxesLock == &LevelTicks.GetLock()) editor.AxesLock = nullptr;
  DetachDisplay(it->display.get());
  graphDisplays_.erase(it);
}

void ZSpectrumAnalyzer::ApplyToEditor(const ZAnalyzerGraphDisplay& display) {
  ZGraphEditor& editor = *display.Editor;
  if (Flags & kLevelsOnY) {
    editor.RangeMinY = display.Axes[1].Min;
    editor.RangeMaxY = display.Axes[1].Max;
    editor.YScale = &LevelTicks;
  } else if (Flags & kLevelsOnX) {
    editor.RangeMinX = display.Axes[0].Min;
    editor.RangeMaxX = display.Axes[0].Max;
    editor.XScale = &LevelTicks;
  }
  editor.AxisColor = AxisColor;
  editor.GridColor = GridColor;
  editor.Invalidate();
}

float ZSpectrumAnalyzer::RefreshDisplay() {
  // The GUI never waits for the audio thread: while the owner's lock is busy the curves
  // stay as they are until the next refresh.
  ZLockable& lock = Lock ? *Lock : OwnLock;
  if (!lock.Lock(false, false, false)) return PeakMax;
  struct Release {
    ZLockable& lock;
    ~Release() { lock.Unlock(false); }
  } release{lock};
  const bool twoSignals = ChannelMode == kBothChannels || GetSourceCode() >= 3;
  float peak = 0.0f;
  for (int32_t i = 0; i < 2 * ZSpectrumAccumulator::kKindCount; ++i) {
    if (!Curves[i] || !CurveItems[i].Visible) continue;
    if (i % 2 == 1 && !twoSignals) continue;
    peak = std::max(peak, Curves[i]->Refresh());
  }
  if (ComparisonEnable) peak = std::max(peak, ComparisonCurve.Refresh());
  PeakMax = peak;
  return peak;
}

void ZSpectrumAnalyzer::RefreshGraphs() {
  if (graphDisplays_.empty()) return;
  RefreshDisplay();
  for (const GraphEntry& entry : graphDisplays_) ApplyToEditor(*entry.display);
}
