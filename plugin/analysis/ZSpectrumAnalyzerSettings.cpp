// ZSpectrumAnalyzer's settings application: the prefilter gains, the traces' configuration,
// the curve items' visibility and style, and the attached displays' level axes. Set-up and
// GUI threads; allocates.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kKinds = ZSpectrumAccumulator::kKindCount;

} // namespace

// A negative routing code is taken as 1, below the 3 that Update and UpdateGraphItems test for, so
// it counts as one signal unless both channels are shown.
int32_t ZSpectrumAnalyzer::GetSourceCode() const {
  const int32_t code = GetRoutingCode();
  return code < 0 ? 1 : code;
}

// Samples the prefilter curve at PointCount even steps, then turns the dB values into linear gains
// in the same table. At depth 1 a value of 6 dB gives exp(-6 x 0.115129255) = 0.501; a negative
// depth applies the curve itself instead of its inverse.
void ZSpectrumAnalyzer::UpdatePrefilter() {
  const double depth = Depth;
  const int32_t points = Prefiltering.Count();
  if (!std::isfinite(depth) || points == 0) {
    PrefilterActive = false;
    return;
  }
  // A depth of 0 does not take this exit, even with a flat curve: it goes on, fills the table with
  // 1 and leaves the prefilter active.
  if (depth > 1e-10 && Prefiltering.IsFlat(0.0)) {
    PrefilterActive = false;  // nothing to apply; the table stays as it was
    return;
  }
  ZPointArrayEvaluator curve;
  curve.Build(Prefiltering, true, true);
  const double first = Prefiltering[0].X;
  // Dividing by PointCount - 1 puts the last gain on the last point's X. A single point gives step
  // 0, so one value for the whole table.
  const double step = (Prefiltering[points - 1].X - first) / double(PointCount - 1);
  float* gains = PrefilterGains.Items();
  // The curve holds dB; its inverse is applied: 10^(-depth x value / 20).
  for (int32_t i = 0; i < PointCount; ++i) gains[i] = float(curve.GetValue(first + i * step));
  NegateInPlace(gains, PointCount);
  for (int32_t i = 0; i < PointCount; ++i) {
    const double gain = std::exp(double(gains[i]) * depth * 0.115129255);
    gains[i] = std::isfinite(gain) ? float(gain) : 1.0f;
  }
  PrefilterActive = true;
}

// Trace settings, ChannelMode and the visibility of the kinds change only with reconfigure set. A
// plain call still refreshes the gains, the sonogram's buffers, the active flags and the graph
// items. Below a sample rate of 1 nothing happens.
void ZSpectrumAnalyzer::Update(bool reconfigure) {
  if (SampleRate < 1.0) return;
  const bool active = Enabled && DisplayFlag;
  if (active || SonogramEnabled) UpdatePrefilter();
  if (reconfigure) {
    ZScopedLock hold(Lock ? Lock : &OwnLock);
    // Taken modulo 32 into 0..31 (negative stored values too): the overlap stays below 1.
    const int32_t pow = ((OverlapPow % 32) + 32) % 32;
    ZSpectrumTraceSettings settings;
    settings.AveragingTime = AverageLength;
    // The unsigned 1 keeps a shift by 31 defined. Power 3 gives 1 - 1/8 = 0.875, and a stored -29
    // wraps to the same 3.
    settings.Overlap = 1.0 - 1.0 / double(uint32_t(1) << pow);
    settings.MultiResolution = SuperResolution;
    settings.LogDomain = LogAveraging;
    for (int32_t k = 0; k < kKinds; ++k) {
      settings.Kinds[k] = active && KindsShown[k];
      // Copied before the sonogram forces the average on below, so KindsInUse holds just the kinds
      // that are shown.
      KindsInUse[k] = settings.Kinds[k];
    }
    // Must be set before oneSignal is worked out, here and in UpdateGraphItems: both read this
    // copy and not AnalyzerChannelMode.
    ChannelMode = AnalyzerChannelMode;
    // The sonogram draws the moving average.
    if (SonogramEnabled) settings.Kinds[ZSpectrumAccumulator::kAverage] = true;
    if (SonogramEnabled || EnableWhenHidden || active) {
      for (ZSpectrumTrace& trace : Traces) {
        ConfigureTrace(trace, settings);
        ResetTrace(trace);
      }
    }
    for (const AdditionalTrace& extra : AdditionalTraces) {
      if (!extra.Trace) continue;
      ZSpectrumTraceSettings own = settings;
      // These traces are configured even with the analyzer switched off; a negative Kind asks for
      // all kinds.
      for (int32_t k = 0; k < kKinds; ++k) own.Kinds[k] = extra.Kind < 0 || extra.Kind == k;
      ConfigureTrace(*extra.Trace, own);
    }
    const bool oneSignal = ChannelMode != kBothChannels && GetSourceCode() < 3;
    for (int32_t k = 0; k < kKinds; ++k) {
      CurveItems[2 * k].Visible = active && KindsShown[k];
      CurveItems[2 * k + 1].Visible = active && KindsShown[k] && !oneSignal;
    }
    SonogramItem.Visible = SonogramEnabled;
    if (!SonogramEnabled) ++SonogramItem.HistoryClears;
  }
  // The line buffers are reserved here, on the set-up thread, so the audio thread's
  // frames never allocate one; switched off, the history goes.
  if (SonogramEnabled) Sonogram.Reserve();
  else Sonogram.Clear();
  SpectrumActive = active;
  SonogramActive = SonogramEnabled;
  ComparisonItem.Visible = ComparisonEnable;
  UpdateGraphItems();
}

// Needs the items' Visible flags settled first, as Update does, because colour value rows are
// numbered over visible items only.
void ZSpectrumAnalyzer::UpdateGraphItems() {
  int32_t colorValueIndex = 0;
  // Hands out rows 0, 1, 2 and so on in call order: curve items, additional traces, comparison. An
  // item that is hidden, filled or without colour values gets -1 and uses up no number.
  const auto numberColorValues = [&colorValueIndex](ZAnalyzerCurveItem& item) {
    item.ColorValueIndex =
        item.Visible && item.ShowColorValues && !item.ShowColorValuesFill ? colorValueIndex++ : -1;
  };
  const bool oneSignal = ChannelMode != kBothChannels && GetSourceCode() < 3;
  for (int32_t k = 0; k < kKinds; ++k) {
    const ZAnalyzerDisplayRecord& record = DisplayRecords[k];
    for (int32_t t = 0; t < 2; ++t) {
      ZAnalyzerCurveItem& item = CurveItems[2 * k + t];
      item.Alpha = Alpha;
      item.RainbowEnabled = RainbowEnabled;
      item.RainbowAlpha = RainbowAlpha;
      item.Fill = record.Fill;
      item.Line = record.Line;
      item.LineWidth = record.LineWidth;
      item.MarkPeaks = t == 0 && record.Peaks;
      item.ShowColorValues = record.ShowColorValues;
      item.ShowColorValuesFill = record.ShowColorValuesFill;
      numberColorValues(item);
      // One signal is drawn in the second colour, as trace 1 of a pair is. A colour
      // without alpha paints in style colour 1.
      item.Color = t == 1 || oneSignal ? record.Colors[1] : record.Colors[0];
    }
  }
  for (const AdditionalTrace& extra : AdditionalTraces) {
    if (!extra.Item) continue;
    extra.Item->Alpha = Alpha;
    numberColorValues(*extra.Item);
  }
  ComparisonItem.Alpha = Alpha;
  numberColorValues(ComparisonItem);
  // The painted curves take the styles and what the records decided.
  const auto style = [this](ZAnalyzerCurve& curve, const ZGraphStyle& s, const ZAnalyzerCurveItem& item) {
    curve.Opacity = item.Alpha;
    curve.Fill = s.Fill;
    curve.Line = s.Line;
    curve.LineWidth = s.LineWidth;
    curve.Peaks = item.MarkPeaks;
    curve.ShowColorValues = item.ShowColorValues;
    curve.ShowColorValuesFill = item.ShowColorValuesFill;
    curve.ColorValueRow = item.ColorValueIndex;
    curve.RainbowEnabled = RainbowEnabled;
    curve.RainbowAlpha = RainbowAlpha;
    curve.Color = ZColor::FromValue(item.Color);
    curve.colorIndex = 1;
  };
  for (int32_t i = 0; i < 2 * kKinds; ++i)
    if (Curves[i]) style(*Curves[i], Styles[i / 2], CurveItems[i]);
  style(ComparisonCurve, Styles[kKinds], ComparisonItem);
  // What a graph editor paints.
  for (int32_t i = 0; i < 2 * kKinds; ++i)
    if (Curves[i]) Curves[i]->SetFlag(ZGraphItem::kVisible, CurveItems[i].Visible);
  ComparisonCurve.SetFlag(ZGraphItem::kVisible, ComparisonItem.Visible);
  Sonogram.SetFlag(ZGraphItem::kVisible, SonogramItem.Visible);
  // Must follow style(), which has just set this colour from ComparisonItem.
  ComparisonCurve.Color = Styles[kKinds].Color1;

  if (GraphDisplays.empty()) return;
  // The ticks are rebuilt only when the range changes; one LevelTicks serves all attached
  // displays.
  if (!levelTicksBuilt_ || levelTicksRange_ != ResolutiondB) {
    LevelTicks.SetLinearTicks({double(ResolutiondB), 0.0, 10, ZString("dB")});
    levelTicksBuilt_ = true;
    levelTicksRange_ = ResolutiondB;
    ++LevelTickBuilds;
  }
  for (ZAnalyzerGraphDisplay* display : GraphDisplays) {
    for (int32_t axis = 0; axis < 2; ++axis) {
      const uint8_t selector = axis == 0 ? kLevelsOnX : kLevelsOnY;
      // A display with LevelsOnY takes levels on axis 1 alone; otherwise the analyzer's flags
      // decide, and both axes may qualify. A skipped axis keeps its earlier values.
      if (display->LevelsOnY ? axis != 1 : !(Flags & selector)) continue;
      ZAnalyzerGraphDisplay::Axis& a = display->Axes[axis];
      a.Min = double(ResolutiondB);
      a.Max = 0.0;
      a.OffsetLow = a.OffsetHigh = 0.0;
      a.Ticks = &LevelTicks;
    }
    display->Ranges[0] = Ranges[0];
    display->Ranges[1] = Ranges[1];
    ++display->Refreshes;
  }
}

// Null and repeated displays are ignored. The pointer is kept and later written through, so a
// display must be detached before it is destroyed. It gets its axes at the next UpdateGraphItems.
void ZSpectrumAnalyzer::AttachDisplay(ZAnalyzerGraphDisplay* display) {
  if (!display || std::find(GraphDisplays.begin(), GraphDisplays.end(), display) != GraphDisplays.end()) return;
  GraphDisplays.push_back(display);
  DisplayCount = int32_t(GraphDisplays.size());
}

// Detaching an unknown display changes nothing. The axes of a detached one keep their pointer to
// LevelTicks.
void ZSpectrumAnalyzer::DetachDisplay(ZAnalyzerGraphDisplay* display) {
  std::erase(GraphDisplays, display);
  DisplayCount = int32_t(GraphDisplays.size());
}
