#include "plugin/editor/ZEditorAnalyzerView.h"

#include "library/gui/controls/ZControlDrawer.h"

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

double ZEditorAnalyzerView::FrequencyToX(double hz, int32_t width) {
  const double lo = std::log10(kLowHz), hi = std::log10(kHighHz);
  return (std::log10(hz) - lo) / (hi - lo) * (width - 1);
}

bool ZEditorAnalyzerView::PaintBackground(ZControlDrawer& drawer) {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return false;
  // Decade lines strong, the others faint; the panel shows through.
  const ZColor strong(0x49, 0x5d, 0x66, 0x90), faint(0x49, 0x5d, 0x66, 0x48);
  for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    for (int32_t k = 1; k <= 9; ++k) {
      const double hz = decade * k;
      if (hz < kLowHz || hz > kHighHz) continue;
      const int32_t x = int32_t(std::lround(FrequencyToX(hz, w)));
      drawer.FillRectangle(x, 0, x, h - 1, k == 1 ? strong : faint, kAlphaBlend);
    }
  for (int32_t row = 1; row < 8; ++row) {
    const int32_t y = int32_t(std::lround(double(h - 1) * row / 8));
    drawer.FillRectangle(0, y, w - 1, y, faint, kAlphaBlend);
  }
  drawer.Rectangle(0, 0, w - 1, h - 1, strong, kAlphaBlend);
  (void)definition_;
  return false;
}
