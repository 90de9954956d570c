#include "plugin/editor/ZEditorAnalyzerView.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZDrawer.h"
#include "plugin/analysis/ZCurveSettingsView.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/core/ZPluginDefinition.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;

} // namespace

ZEditorAnalyzerView::ZEditorAnalyzerView(ZControl* parent, const ZString& id, ZPluginDefinition* definition,
                                         int32_t source)
    : ZControl(parent, id), definition_(definition), source_(source) {
  controlType = 1;
  SetFlag(kFlagTabStop, false);
  SetFlag(kFlagMouseTransparent, true);
}

ZEditorAnalyzerView::~ZEditorAnalyzerView() {
  if (!definition_ || !attached_) return;
  ZScopedLock hold(definition_->lock);
  // A replaced analyzer is gone already: only the slot's own is told.
  if (definition_->analyzers[source_ - 1] == attached_) attached_->DetachDisplay(&record_);
}

ZSpectrumAnalyzer* ZEditorAnalyzerView::Current() {
  if (!definition_) return nullptr;
  ZSpectrumAnalyzer* analyzer = definition_->analyzers[source_ - 1];
  if (analyzer && analyzer != attached_) analyzer->AttachDisplay(&record_);
  attached_ = analyzer;
  return analyzer;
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

double ZEditorAnalyzerView::XToPixel(double x, int32_t width) { return (x - kLogLow) / (kLogHigh - kLogLow) * (width - 1); }

void ZEditorAnalyzerView::ReadCurve(ZSpectrumAnalyzer& analyzer, int32_t width) {
  curve_.clear();
  if (analyzer.SampleRate <= 0 || width < 1) return;
  // The analyzer's own display curve (its points span the same 20 Hz to 20 kHz), sampled
  // per pixel column by its rule.
  points_.resize(ZSpectrumAnalyzer::kPointCount);
  analyzer.GetCurve(&analyzer.Traces[0], points_.data(), ZSpectrumAccumulator::kAverage, analyzer.Deharmonization);
  analyzer.ApplyPrefilter(points_.data());
  analyzer.CurveView.Process(points_.data(), ZSpectrumAnalyzer::kPointCount);
  const double perPixel = double(ZSpectrumAnalyzer::kPointCount) / width;
  curve_.resize(size_t(width));
  bool any = false;
  for (int32_t px = 0; px < width; ++px) {
    const double x = width > 1 ? double(px) / (width - 1) : 0.0;
    const float v = SampleCurve(points_.data(), ZSpectrumAnalyzer::kPointCount, x, perPixel);
    any |= v > 0.0f;
    curve_[size_t(px)] = float(20.0 * std::log10(std::max(double(v), 1e-10)));
  }
  if (!any) curve_.clear();
}

bool ZEditorAnalyzerView::PaintBackground(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return false;
  // Decade lines strong, the others faint; the panel shows through.
  const ZColor strong(0x49, 0x5d, 0x66, 0x90), faint(0x49, 0x5d, 0x66, 0x48);
  for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    for (int32_t k = 1; k <= 9; ++k) {
      const double x = std::log10(decade * k);
      if (x < kLogLow - 1e-9 || x > kLogHigh + 1e-9) continue;
      const int32_t px = int32_t(std::lround(XToPixel(x, w)));
      drawer.FillRectangle(px, 0, px, h - 1, k == 1 ? strong : faint, kAlphaBlend);
    }
  for (int32_t row = 1; row < 8; ++row) {
    const int32_t y = int32_t(std::lround(double(h - 1) * row / 8));
    drawer.FillRectangle(0, y, w - 1, y, faint, kAlphaBlend);
  }
  drawer.Rectangle(0, 0, w - 1, h - 1, strong, kAlphaBlend);
  ZSpectrumAnalyzer* analyzer = nullptr;
  if (definition_) {
    ZScopedLock hold(definition_->lock);
    analyzer = Current();
    if (analyzer) ReadCurve(*analyzer, w);
  }
  if (curve_.empty()) return false;
  // The curve in the product's accent colour, filled faintly below.
  const ZColor line(0xee, 0x9b, 0x54, 0xE0), fill(0xee, 0x9b, 0x54, 0x30);
  ZPen pen;
  pen.Color = line;
  int32_t previous = -1;
  for (int32_t px = 0; px < w; ++px) {
    const double db = std::clamp(double(curve_[size_t(px)]), kFloorDb, 0.0);
    const int32_t y = int32_t(std::lround((h - 1) * (db / kFloorDb)));
    if (y < h - 1) drawer.FillRectangle(px, y + 1, px, h - 2, fill, kAlphaBlend);
    if (previous >= 0) drawer.Line(ZPoint(px - 1, previous), ZPoint(px, y), pen);
    previous = y;
  }
  return false;
}
