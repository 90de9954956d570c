#include "plugin/analysis/ZAnalyzerCurve.h"

#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZGraphColors.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/graphics/ZPointList.h"
#include "plugin/analysis/ZCurveSettingsView.h"
#include "plugin/analysis/ZSonogramGraph.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kRainbow[9] = {0x500000, 0xFF0000, 0xFF7600, 0xFFE600, 0x17B82F,
                                  0x02DCF8, 0x1D0298, 0x8F2FE6, 0xB40AEE};
constexpr int32_t kAlphaBlend = 1;

ZColor WithAlpha(ZColor c, float alpha) {
  c.alpha = uint8_t(std::clamp(float(c.alpha) * alpha, 0.0f, 255.0f));
  return c;
}

} // namespace

ZAnalyzerCurve::ZAnalyzerCurve(ZSpectrumAnalyzer* analyzer, ZSpectrumTrace* trace, int32_t statistic)
    : ZAnalyzerGraph(analyzer), Trace(trace), Statistic(statistic) {
  if (!trace) UseDecay = false;
}

void ZAnalyzerCurve::GetRawCurve(float* out) {
  const int32_t n = GetPointCount();
  if (!Analyzer) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  if (!Trace) {
    const ZFloatArray& stored = Analyzer->Comparison;
    if (stored.Count() >= n) std::memcpy(out, stored.Items(), sizeof(float) * size_t(n));
    else std::fill(out, out + n, 0.0f);
    return;
  }
  Analyzer->GetCurve(Trace, out, Statistic, Analyzer->Deharmonization);
}

ZColor ZAnalyzerCurve::RainbowColor(double x, uint8_t alpha) {
  const double a = std::clamp(9.0 * (std::isfinite(x) ? x : 0.0), 0.0, 8.0);
  const int32_t i = std::min(int32_t(a), 7);
  const int32_t f = int32_t(std::lround((a - double(i)) * 255.0));
  uint32_t rgb;
  if (f >= 255) {
    rgb = kRainbow[i + 1];
  } else if (f <= 0) {
    rgb = kRainbow[i];
  } else {
    rgb = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t lo = (kRainbow[i] >> shift) & 255u, hi = (kRainbow[i + 1] >> shift) & 255u;
      rgb |= ((uint32_t(f) * hi + uint32_t(255 - f) * lo) >> 8) << shift;
    }
  }
  return ZColor::FromValue(uint32_t(alpha) << 24 | rgb);
}

void ZAnalyzerCurve::Paint(ZDrawer& drawer, const ZRect& plot, double xMin, double xMax) {
  const int32_t n = GetPointCount();
  const int32_t width = int32_t(plot.Width()), height = int32_t(plot.Height());
  if (width <= 0 || height <= 0 || current_.Count() != n) return;
  if (levels_.Count() != n) levels_.SetCount(n);
  float* levels = levels_.Items();
  std::memcpy(levels, current_.Items(), sizeof(float) * size_t(n));
  Normalize(levels, n);
  const double floorDb = Analyzer ? double(Analyzer->ResolutiondB) : -80.0;
  for (int32_t i = 0; i < n; ++i) levels[i] = MapLevelToUnit(levels[i], floorDb);

  if (columns_.Count() != width) columns_.SetCount(width);
  float* columns = columns_.Items();
  const double range = xMax - xMin;
  const double perPixel = range * n / double(width);
  const auto xAt = [&](int32_t u) { return xMin + (width > 1 ? double(u) * range / double(width - 1) : 0.0); };
  for (int32_t u = 0; u < width; ++u) columns[u] = SampleCurve(levels, n, xAt(u), perPixel);
  const auto yOf = [&](float v) { return double(plot.bottom) - double(v) * double(height - 1); };

  const float opacity = std::clamp(Opacity, 0.0f, 1.0f);
  const uint8_t rainbowAlpha = uint8_t(std::clamp(255.0f * opacity * RainbowAlpha, 0.0f, 255.0f));

  // Level colours first, under the curve.
  if (ShowColorValues && Analyzer) {
    const int32_t p = 10;
    const int32_t stripBottom = plot.bottom - std::max(ColorValueRow, 0) * p;
    for (int32_t u = 0; u < width; ++u) {
      ZColor c = ZColor::FromValue(ZSonogramGraph::PaletteColor(Analyzer->SonogramColors.Colors, columns[u]));
      if (ShowColorValuesFill) {
        c.alpha = uint8_t(c.alpha / 2);
        drawer.Line(ZPoint(plot.left + u, plot.top), ZPoint(plot.left + u, stripBottom), ZPen(c));
      } else {
        drawer.Line(ZPoint(plot.left + u, stripBottom - p), ZPoint(plot.left + u, stripBottom), ZPen(c));
      }
    }
  }

  const int32_t bands = Analyzer ? Analyzer->CurveView.GetBandCount() : 0;
  if (bands >= 1) {
    int32_t left = plot.left;
    for (int32_t k = 1; k <= bands; ++k) {
      const int32_t right = plot.left + int32_t(std::lround(double(k) / bands * double(width - 1)));
      const float v = SampleCurve(levels, n, xMin + (double(k) - 0.5) / bands * range, perPixel);
      const int32_t top = int32_t(std::lround(yOf(v)));
      const ZColor base = RainbowEnabled ? RainbowColor(double(k - 1) / bands, rainbowAlpha) : WithAlpha(Color, opacity);
      const ZColor fillTop = WithAlpha(base, std::max(Fill, Line));
      if (right >= left && top <= plot.bottom)
        drawer.FillRectangleGradient(left, top, right, plot.bottom, fillTop, WithAlpha(base, Fill), 2, kAlphaBlend);
      left = right + 2;
    }
    return;
  }

  ZPointListF points, filled;
  points.SetCapacity(width + 4);
  filled.SetCapacity(width + 4);
  for (int32_t u = 0; u < width; ++u) {
    points.Append(ZPointF{double(plot.left + u), yOf(columns[u])});
    filled.Append(points[u]);
  }
  if (Fill > 1e-10f) {
    ZGraphColors2 colors(WithAlpha(Color, opacity), WithAlpha(Color, opacity * Fill));
    drawer.PaintHorizontalGraph(filled, plot.bottom, &colors, kAlphaBlend, ZPoint());
  }
  if (Line > 1e-10f) {
    if (RainbowEnabled) {
      for (int32_t u = 1; u < width; ++u)
        drawer.Line(points[u - 1], points[u], ZPen(RainbowColor(xAt(u), rainbowAlpha), std::max(LineWidth, 1)));
    } else {
      drawer.PaintHorizontalPolyLine(points, ZPen(WithAlpha(Color, opacity * Line), std::max(LineWidth, 1)), ZPoint());
    }
  }
}
