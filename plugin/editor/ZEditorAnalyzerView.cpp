#include "plugin/editor/ZEditorAnalyzerView.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/ui/ZContent.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZDrawerProxy.h"
#include "library/gui/fonts/ZFont.h"
#include "plugin/analysis/ZAnalyzerCurve.h"
#include "plugin/analysis/ZSpectrumAccumulator.h"
#include "plugin/analysis/ZCurveSettingsView.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"

#include <algorithm>
#include <cmath>

ZEditorAnalyzerView::ZEditorAnalyzerView(ZControl* parent, const ZString& id, ZPluginDefinition* definition,
                                         int32_t source)
    : ZGraphEditor(parent, id), definition_(definition), source_(source) {
  controlType = 1;
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagMouseTransparent, true);
  // The zoom bars stay hidden: the display only shows.
  Flags &= ~uint32_t(kXZoomer | kYZoomer);
  for (int32_t i = 0; i < kCurveCount; ++i) curveItems_.push_back(std::make_unique<CurveItem>(*this, i));
  paintEvent.Subscribe(this, &ZEditorAnalyzerView::OnPaintStart);
}

ZEditorAnalyzerView::~ZEditorAnalyzerView() {
  paintEvent.RemoveSubscriber(this);
  if (definition_ && attached_) {
    ZScopedLock hold(definition_->lock);
    // A replaced analyzer is gone already: only the slot's own is told.
    if (definition_->analyzers[source_ - 1] == attached_) attached_->DetachDisplay(&record_);
  }
  attached_ = nullptr;
  // The items leave the list before the editor goes.
  curveItems_.clear();
}

ZAnalyzerCurve* ZEditorAnalyzerView::CurveOf(int32_t index) const {
  if (!attached_ || index < 0) return nullptr;
  if (index >= kCurveCount) {
    const size_t i = size_t(index - kCurveCount);
    return i < listCurves_.size() ? listCurves_[i].get() : nullptr;
  }
  return index == 0 ? &attached_->ComparisonCurve : attached_->Curves[index - 1].get();
}

bool ZEditorAnalyzerView::IsShown(int32_t index) const {
  if (!attached_ || index < 0) return false;
  if (index >= kCurveCount) {
    // Only while the analyzer still lists the trace the curve was made for.
    const size_t i = size_t(index - kCurveCount);
    if (i >= attached_->AdditionalTraces.size() || i >= listCurves_.size()) return false;
    const ZSpectrumAnalyzer::AdditionalTrace& extra = attached_->AdditionalTraces[i];
    return extra.Item && extra.Item->Visible && extra.Trace == listCurves_[i]->Trace;
  }
  return index == 0 ? attached_->ComparisonItem.Visible : attached_->CurveItems[index - 1].Visible;
}

void ZEditorAnalyzerView::BindGraph(ZSpectrumAnalyzer& analyzer) {
  if (attached_ && attached_ != &analyzer) Unbind(true);
  attached_ = &analyzer;
  // 1. The peak handler listens to the paint event from construction on.
  // 2. The comparison curve, the traces' curves in their order, then a curve for each
  // further trace the analyzer lists.
  curveItems_.resize(size_t(kCurveCount));
  listCurves_.clear();
  for (const ZSpectrumAnalyzer::AdditionalTrace& extra : analyzer.AdditionalTraces) {
    const int32_t kind = extra.Kind < 0 ? int32_t(ZSpectrumAccumulator::kAverage) : extra.Kind;
    listCurves_.push_back(std::make_unique<ZAnalyzerCurve>(&analyzer, extra.Trace, kind));
    curveItems_.push_back(std::make_unique<CurveItem>(*this, int32_t(curveItems_.size())));
  }
  for (size_t i = 0; i < curveItems_.size(); ++i) AddGraph(*curveItems_[i], i == 0);
  const uint8_t options = analyzer.Flags;
  // 3.
  if (options & kCursorReadout) {
    Flags |= kReadout | kVerticalCrosshair | kHorizontalCrosshair;
    SetPointTextCallback(&ReadoutPoint);
  } else {
    SetPointTextCallback(nullptr);
  }
  // 4.
  if (options & kFrequencyAxis) {
    RangeMinX = kLogLow;
    RangeMaxX = kLogHigh;
    SetXValueText(&FrequencyLabel);
    XScale = &frequencyScale_;
  }
  // 5. The levels run from the analyzer's floor to 0 dB on either side.
  RangeMinY = RightMin = double(analyzer.ResolutiondB);
  RangeMaxY = RightMax = 0.0;
  if (options & kLevelLabels) SetYValueText(&DecibelLabel);
  // A first axis that carries no levels shows no level texts either (the default text
  // would read the dB range as percentages of it).
  else Flags &= ~uint32_t(kYLabelsLeft);
  if (options & kSecondLevelLabels) {
    Flags |= kYLabelsRight;
    SetThirdValueText(&DecibelLabel);
    if (!(analyzer.SecondFlags & kRightAxisFollowsZoom)) Flags &= ~uint32_t(kRightAxisZoomed);
  }
  // The display's levels stand on Y whatever the axis flags say: 0x10 and 0x20 above only
  // switch its level labels on the left and the right.
  record_.LevelsOnY = true;
  // One grid line per tick, none between them.
  SubdivisionsY = 1;
  GridColor = analyzer.GridColor;
  // 6.
  analyzer.AttachDisplay(&record_);
  // 7. (Attaching lays the graph out again over its last client rectangle.)
  viewRecord_ = analyzer.Zoom;
  AttachRanges(viewRecord_);
  // 8. The display record's level axis, the analyzer's ticks, places the grid and the
  // level labels on both sides.
  analyzer.UpdateGraphItems();
  TakeLevelTicks();
}

void ZEditorAnalyzerView::TakeLevelTicks() {
  const ZGraphScale* source = attached_ ? record_.Axes[1].Ticks : nullptr;
  if (!source) {
    YScale = RightScale = nullptr;
    return;
  }
  if (YScale != &levelTicks_ || levelTicksFrom_ != attached_->LevelTickBuilds) {
    // Its major ticks, every 10 dB: the finer steps would add a line every 2 dB to a plot a
    // few dozen pixels high.
    levelTicks_.Clear();
    ZScopedLock hold(source->GetLock());
    for (const ZGraphScaleTick& tick : source->Ticks) {
      if (tick.Level != 0) continue;
      // In the axes' label face (font 3, at the display's scale), which the right side
      // paints them in and would otherwise lay them out in another.
      ZContentRef label = tick.Label;
      if (!label.IsNull()) label.MakePrivate()->FontIndex = 3;
      levelTicks_.AddTick(tick.Position, label);
    }
    levelTicksFrom_ = attached_->LevelTickBuilds;
  }
  YScale = &levelTicks_;
  RightScale = (Flags & kYLabelsRight) ? &levelTicks_ : nullptr;
}

int32_t ZEditorAnalyzerView::LayoutLength(int32_t length) const {
  return int32_t(std::lround(Scaled(length) * scaleY / kDefaultLayoutScale));
}

void ZEditorAnalyzerView::ComputeGeometry() {
  ZGraphEditor::ComputeGeometry();
  // The label spacing of the axes without scales, as at 100 %.
  const double factor = scaleY / kDefaultLayoutScale;
  LabelSpacing = std::max(1, int32_t(std::lround(60 * factor)));
  LabelHeight = std::max(1, int32_t(std::lround(30 * factor)));
  // The second axis's level texts ("-60.00 dB") take more room than the default margin.
  const int32_t labelWidth = LayoutLength(Flags & kYLabelsRight ? kLevelLabelWidth : 36);
  // With both zoom bars hidden the plot and its labels take the whole display, so that they
  // keep their place on the picture at every size.
  ZRect client = Flags & (kXZoomer | kYZoomer) ? clientRect : ZRect(0, 0, GetWidth() - 1, GetHeight() - 1);
  if (Flags & (kFramed | kLabelFlags)) {
    // The graph's own margin is 5 pixels at every size: the client rectangle moves the
    // plot's edges to the scaled margin.
    const int32_t extra = LayoutLength(kPlotMargin) - 5;
    client = ZRect(client.left + extra, client.top + extra, client.right - extra, client.bottom - extra);
  }
  UpdateLayout(client, LayoutLength(kFrequencyLabelHeight), labelWidth);
}

bool ZEditorAnalyzerView::IsLaidOverAnother() const {
  const ZControl* owner = parent;
  if (!owner) return false;
  for (int32_t i = 0; i < owner->GetChildCount(); ++i) {
    const ZControl* c = owner->GetChild(i);
    if (c == this) return false;
    const auto* other = dynamic_cast<const ZEditorAnalyzerView*>(c);
    if (other && c->IsShown() && other->pos == pos && other->size == size) return true;
  }
  return false;
}

void ZEditorAnalyzerView::Paint(ZControlDrawer& drawer) {
  // The style's label face (its font 3) at the display's scale.
  ZFont* font = drawer.GetStdFont(3);
  const double factor = scaleY / kDefaultLayoutScale;
  if (font && std::fabs(factor - 1.0) > 1e-9) {
    if (!labelFont_ || labelFontSource_ != font || labelFontScale_ != factor ||
        !labelFontFrom_.SameAs(font->Description)) {
      labelFontSource_ = font;
      labelFontScale_ = factor;
      labelFontFrom_ = font->Description;
      labelFont_ = std::make_unique<ZFont>();
      try {
        labelFont_->Set(ScaledDescription(font->Description, factor));
      } catch (const ZException&) {
        // No such face to load: the style's own size.
      }
      labelFont_->Spacing = int32_t(std::lround(font->Spacing * factor));
      labelFont_->UpperCase = font->UpperCase;
    }
    if (labelFont_->Face) font = labelFont_.get();
  }
  struct LabelDrawer : ZDrawerProxy {
    LabelDrawer(ZDrawer* inner, ZFont* labels) : ZDrawerProxy(inner), labels(labels) {}
    ZFont* GetStdFont(int32_t index) override { return index == 3 && labels ? labels : ZDrawerProxy::GetStdFont(index); }
    ZFont* labels;
  } labels(&drawer, font);
  // Over another display only the curves: its axes, labels and grid are already there.
  constexpr uint32_t kAxes = kFramed | kXGrid | kYGrid | kLabelFlags;
  const uint32_t axes = Flags & kAxes;
  const bool over = IsLaidOverAnother();
  if (over) Flags &= ~kAxes;
  PaintGraph(labels);
  if (over) Flags = (Flags & ~kAxes) | axes;
}

ZFontDescription ZEditorAnalyzerView::ScaledDescription(const ZFontDescription& d, double factor) {
  ZFontDescription scaled = d;
  scaled.Height = d.Height * factor;
  scaled.Width = d.Width * factor;
  return scaled;
}

void ZEditorAnalyzerView::Unbind(bool tellAnalyzer) {
  for (auto& item : curveItems_) RemoveGraph(*item);
  curveItems_.resize(size_t(kCurveCount));
  listCurves_.clear();
  if (attached_ && tellAnalyzer) attached_->DetachDisplay(&record_);
  attached_ = nullptr;
  XScale = YScale = RightScale = nullptr;
  levelTicksFrom_ = -1;
  viewRecord_ = ZGraphRanges();
  AttachRanges(viewRecord_);
}

void ZEditorAnalyzerView::Forget(const ZSpectrumAnalyzer& analyzer) {
  if (attached_ == &analyzer) Unbind(true);
}

void ZEditorAnalyzerView::FollowSlot() {
  if (!definition_ || source_ < 1 || source_ > int32_t(std::size(definition_->analyzers))) return;
  ZSpectrumAnalyzer* analyzer = definition_->analyzers[source_ - 1];
  if (analyzer != attached_) {
    // A replaced analyzer is deleted: forget it without telling it.
    Unbind(false);
    if (analyzer) BindGraph(*analyzer);
  }
  if (!analyzer) return;
  GridColor = analyzer->GridColor;
  TakeLevelTicks();
  // The view record as the analyzer has it now.
  const ZGraphRanges& view = analyzer->Zoom;
  if (view.MinX != viewRecord_.MinX || view.MaxX != viewRecord_.MaxX || view.MinY != viewRecord_.MinY || view.MaxY != viewRecord_.MaxY ||
      view.LX != viewRecord_.LX || view.LY != viewRecord_.LY) {
    viewRecord_ = view;
    AttachRanges(viewRecord_);
  }
}

void ZEditorAnalyzerView::OnPaintStart(const ZControlEventInfo&) {
  if (!definition_) return;
  ZScopedLock hold(definition_->lock);
  FollowSlot();
  UpdatePeak();
}

void ZEditorAnalyzerView::UpdatePeak() {
  curve_.clear();
  ZSpectrumAnalyzer* analyzer = attached_;
  if (!analyzer || analyzer->SampleRate <= 0) return;
  ZScopedLock hold(analyzer->Lock);
  for (int32_t i = 0; i < int32_t(curveItems_.size()); ++i) curveItems_[size_t(i)]->SetFlag(ZGraphItem::kVisible, IsShown(i));
  float peak = 0.0f;
  const auto take = [&](int32_t index) {
    if (!IsShown(index)) return;
    if (ZAnalyzerCurve* curve = CurveOf(index)) peak = std::max(peak, curve->Refresh());
  };
  // The main curves (item 1 + 2k), then the second ones (item 2 + 2k) only while two
  // signals are analysed.
  constexpr int32_t kKinds = ZSpectrumAccumulator::kKindCount;
  for (int32_t k = 0; k < kKinds; ++k) take(1 + 2 * k);
  const bool twoSignals =
      analyzer->ChannelMode == ZSpectrumAnalyzer::kBothChannels || analyzer->GetSourceCode() >= 3;
  if (twoSignals)
    for (int32_t k = 0; k < kKinds; ++k) take(2 + 2 * k);
  // The further traces' shown curves, all of which this display normalises together.
  for (int32_t i = kCurveCount; i < int32_t(curveItems_.size()); ++i) {
    if (IsShown(i)) StyleListCurve(i);
    take(i);
  }
  // The comparison curve while it is on.
  if (analyzer->ComparisonEnable) take(0);
  analyzer->PeakMax = peak;
  ReadCurve();
}

void ZEditorAnalyzerView::StyleListCurve(int32_t index) {
  ZAnalyzerCurve* curve = CurveOf(index);
  const ZAnalyzerCurveItem* item = attached_->AdditionalTraces[size_t(index - kCurveCount)].Item;
  if (!curve || !item) return;
  curve->Opacity = item->Alpha;
  curve->Fill = item->Fill ? 1.0f : 0.0f;
  curve->Line = item->Line ? 1.0f : 0.0f;
  curve->LineWidth = int32_t(item->LineWidth);
  curve->RainbowEnabled = item->RainbowEnabled;
  curve->RainbowAlpha = item->RainbowAlpha;
  curve->Color = ZColor::FromValue(item->Color);
}

void ZEditorAnalyzerView::ReadCurve() {
  // The first shown trace curve, sampled per plot column by the curves' own rule.
  const int32_t width = PlotRect.IsEmpty() ? GetWidth() : int32_t(PlotRect.Width());
  if (width < 1) return;
  for (int32_t i = 1; i < kCurveCount; ++i) {
    if (!IsShown(i)) continue;
    const ZFloatArray& points = CurveOf(i)->GetCurrent();
    const int32_t n = points.Count();
    if (n < 1) return;
    const double perPixel = double(n) / width;
    curve_.resize(size_t(width));
    bool any = false;
    for (int32_t px = 0; px < width; ++px) {
      const double x = width > 1 ? double(px) / (width - 1) : 0.0;
      const float v = SampleCurve(points.Items(), n, x, perPixel);
      any |= v > 0.0f;
      curve_[size_t(px)] = float(20.0 * std::log10(std::max(double(v), 1e-10)));
    }
    if (!any) curve_.clear();
    return;
  }
}

void ZEditorAnalyzerView::CurveItem::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  ZAnalyzerCurve* curve = view_.CurveOf(index_);
  if (!curve || !view_.IsShown(index_)) return;
  curve->Paint(drawer, graph.PlotRect, graph.GetZoomXStart(), graph.GetZoomXEnd(), &graph);
}

ZString ZEditorAnalyzerView::FrequencyText(double x) { return FormatFrequency(std::pow(10.0, x)); }

ZString ZEditorAnalyzerView::ReadoutText(double x, const ZString& valueText) {
  const double hz = std::pow(10.0, x);
  ZString text = FormatFrequency(hz);
  text.Append(ZString("\n"));
  text.Append(FormatFrequencyAsNoteAndCents(hz));
  text.Append(ZString("\n"));
  text.Append(valueText);
  return text;
}

ZString& ZEditorAnalyzerView::FrequencyLabel(ZString& out, const ZGraphEditor&, double value) {
  out = FrequencyText(value);
  return out;
}

ZString& ZEditorAnalyzerView::DecibelLabel(ZString& out, const ZGraphEditor&, double value) {
  out = Format(ZString("{+0.2} dB")).Arg(value).GetResult();
  return out;
}

ZString& ZEditorAnalyzerView::ReadoutPoint(ZString& out, const ZGraphEditor& editor, double x, double y) {
  ZString value;
  out = ReadoutText(x, editor.GetYValueText(value, y));
  return out;
}

double ZEditorAnalyzerView::XToPixel(double x, int32_t width) { return (x - kLogLow) / (kLogHigh - kLogLow) * (width - 1); }
