/*
 * Turns one spectrum statistic, or the stored comparison levels, into pixels. GetRawCurve supplies
 * the point levels, and Paint works from current_, so a refresh has to come before the first
 * paint. Paint normalises a copy, maps it to 0..1 and samples one value per pixel column; the
 * level colours, fill and line use these columns, while the bars and peak labels go back to the
 * point levels. PaintPeaks takes its peaks from FindPeaks and keeps them with their label boxes
 * for the getters.
 */
#include "plugin/analysis/ZAnalyzerCurve.h"

#include "library/core/string/ZValueTexts.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/fonts/ZFont.h"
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
  // The clamp keeps a factor above 1 from wrapping the byte: alpha 200 times 1.5 gives 255, not
  // 44.
  c.alpha = uint8_t(std::clamp(float(c.alpha) * alpha, 0.0f, 255.0f));
  return c;
}

} // namespace

ZAnalyzerCurve::ZAnalyzerCurve(ZSpectrumAnalyzer* analyzer, ZSpectrumTrace* trace, int32_t statistic)
    : ZAnalyzerGraph(analyzer), Trace(trace), Statistic(statistic) {
  // The comparison levels are stored rather than measured live, so there is nothing to hold and
  // let fall.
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
    // A stored curve shorter than n reads as silence instead of being copied past its end.
    if (stored.Count() >= n) std::memcpy(out, stored.Items(), sizeof(float) * size_t(n));
    else std::fill(out, out + n, 0.0f);
    return;
  }
  Analyzer->GetCurve(Trace, out, Statistic, Analyzer->Deharmonization);
}

ZColor ZAnalyzerCurve::RainbowColor(double x, uint8_t alpha) {
  // The stops lie at x = 0, 1/9 .. 8/9, and the last colour holds from there on. For x = 0.5/9, a
  // is 0.5, i is 0 and f is 128, so red becomes (128 * 255 + 127 * 80) >> 8 = 167. Capping i at 7
  // keeps i + 1 inside the table; a = 8 then gives f = 255, the last stop.
  const double a = std::clamp(9.0 * (std::isfinite(x) ? x : 0.0), 0.0, 8.0);
  const int32_t i = std::min(int32_t(a), 7);
  const int32_t f = int32_t(std::lround((a - double(i)) * 255.0));
  uint32_t rgb;
  // Pure stops bypass the blend, whose shift divides by 256 and would turn 255 into 254.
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

int32_t ZAnalyzerCurve::FindPeaks(const float* levels, int32_t count, Peak* out) {
  // A candidate needs two neighbours on each side, so fewer than five points hold no peak. The
  // caller's array must have room for kMaxPeaks entries.
  if (!levels || count < 5) return 0;
  float top = levels[0];
  for (int32_t i = 1; i < count; ++i) top = std::max(top, levels[i]);
  const float least = 0.1f * top;
  // At most kMaxPeaks kept while scanning: a candidate enters before the first lower one
  // (equal levels keep their point order).
  int32_t found = 0;
  for (int32_t i = 2; i < count - 2; ++i) {
    const float v = levels[i];
    // Written as a negation so that a NaN level is skipped too.
    if (!(v > least)) continue;
    bool peak = true;
    for (int32_t d : {-2, -1, 1, 2}) peak = peak && v > levels[i + d] + 1e-10f;
    if (!peak) continue;
    int32_t at = found;
    while (at > 0 && out[at - 1].Level < v) --at;
    if (at >= kMaxPeaks) continue;
    // Shifts the lower peaks down one place, dropping the last when the list is full: 0.9, 0.7,
    // 0.6, 0.5 with a new 0.8 becomes 0.9, 0.8, 0.7, 0.6.
    for (int32_t k = std::min(found, kMaxPeaks - 1); k > at; --k) out[k] = out[k - 1];
    out[at] = Peak{i, 0.0, v};
    found = std::min(found + 1, kMaxPeaks);
  }
  // log10 of the point frequencies: 20 Hz .. 20 kHz over the points.
  const double low = 1.3010299956639813, step = 3.0 / double(count - 1);
  int32_t kept = 0;
  for (int32_t k = 0; k < found; ++k) {
    const int32_t i = out[k].Index;
    const double ym = std::exp(double(levels[i - 1])), y0 = std::exp(double(levels[i])),
                 yp = std::exp(double(levels[i + 1]));
    // Vertex of the parabola through the three exponentials, as an offset in points. Values 1, 2,
    // 1.5 give half = -0.75 and p = 0.25 * -0.5 / -0.75 = 0.17, towards the higher neighbour. A
    // nearly straight line keeps p at 0 to avoid dividing by almost nothing.
    const double half = 0.5 * (ym - 2.0 * y0 + yp);
    const double p = std::fabs(half) >= 1e-10 ? 0.25 * (ym - yp) / half : 0.0;
    const double hz = std::pow(10.0, low + (double(i) + p) * step);
    if (!(hz >= 20.0 - 1e-9 && hz <= 20000.0 + 1e-6)) continue;
    // Compacting in place works because kept never exceeds k.
    out[kept] = out[k];
    out[kept++].Frequency = hz;
  }
  return kept;
}

void ZAnalyzerCurve::PaintPeaks(ZDrawer& drawer, const ZRect& plot, double xMin, double xMax, const float* levels,
                                int32_t count, ZColor color, const ZGraphEditor* graph) {
  peakCount_ = FindPeaks(levels, count, peaks_);
  if (peakCount_ <= 0) return;
  ZFont* font = drawer.GetStdFont(0);
  const int32_t width = int32_t(plot.Width()), height = int32_t(plot.Height());
  const double range = xMax - xMin;
  // The graph's label margin (its style's 20 pixels); 20 pixels over a plain plot.
  const int32_t margin = graph ? graph->Scaled(20) : 20;
  // The text colour that reads on the curve's colour.
  const uint32_t luminance = (19595u * color.red + 38469u * color.green + 7471u * color.blue) >> 16;
  // The weights are 0.299, 0.587 and 0.114 in 16-bit fixed point. Pure green gives 149 and gets
  // black text, pure blue gives 29 and gets white.
  const ZColor text = luminance >= 128 ? ZColor::FromValue(0xFF000000) : ZColor::FromValue(0xFFFFFFFF);
  for (int32_t k = 0; k < peakCount_; ++k) {
    const Peak& peak = peaks_[k];
    const double x = (double(peak.Index) / double(count - 1) - xMin) / (range > 0.0 ? range : 1.0);
    const int32_t px = plot.left + int32_t(std::lround(x * double(width - 1)));
    const int32_t py = plot.bottom - int32_t(std::lround(double(peak.Level) * double(height - 1)));
    // Cleared before the skip below, so a peak outside the window keeps no box from an earlier
    // paint and later labels ignore it.
    labelBoxes_[k] = ZRect();
    if (px < plot.left || px > plot.right) continue;
    ZString label = FormatFrequency(peak.Frequency);
    label.Append("\n");
    label.Append(FormatFrequencyAsNote(peak.Frequency));
    int32_t tw = 40, th = 24;
    if (font) font->GetTextExtent(label, tw, th);
    // The graph's label placement beside the point the margin above the peak.
    const ZPoint anchor(px, py - margin), extent(tw + 8, th + 8);
    ZRect box;
    if (graph)
      graph->PlaceBox(box, anchor, extent, true, true);
    else
      ZGraphEditor::PlaceBoxIn(box, plot, anchor, extent, margin, true, true);
    // Clear of the labels placed so far: moved above the one it meets while there is room
    // (else left where the placement put it, over the other).
    const ZRect placed = box;
    for (int32_t j = 0; j < k; ++j) {
      const ZRect& o = labelBoxes_[j];
      if (o.IsEmpty() || box.right < o.left || box.left > o.right || box.bottom < o.top || box.top > o.bottom) continue;
      // Puts the bottom one pixel above the box it meets: o.top = 50 and a bottom of 60 give dy =
      // -11 and a new bottom of 49. Every move goes up, so the restarted search ends.
      const int32_t dy = o.top - 1 - box.bottom;
      box = ZRect(box.left, box.top + dy, box.right, box.bottom + dy);
      if (box.top < plot.top) {
        box = placed;
        break;
      }
      j = -1;  // check every earlier label again
    }
    labelBoxes_[k] = box;
    // Lower ranks fade: 255, 224, 193, 162.
    const uint8_t alpha = uint8_t(std::max(0, 255 - 31 * k));
    ZColor mark = color;
    mark.alpha = alpha;
    const int32_t anchorY = box.bottom < py ? box.bottom : box.top;
    drawer.Line(ZPoint(px, py), ZPoint((box.left + box.right) / 2, anchorY), ZPen(mark));
    ZColor back = color;
    back.alpha = uint8_t(alpha * 3 / 4);
    drawer.FillRectangle(box.left, box.top, box.right, box.bottom, back, kAlphaBlend);
    drawer.FillCircle(px, py, 2, mark, kAlphaBlend);
    if (font) drawer.AlignedTextOut(font, box.left, box.top, box.right, box.bottom, &label, 0x09, text, kAlphaBlend);
  }
}

void ZAnalyzerCurve::Paint(ZDrawer& drawer, const ZRect& plot, double xMin, double xMax, const ZGraphEditor* graph) {
  const int32_t n = GetPointCount();
  const int32_t width = int32_t(plot.Width()), height = int32_t(plot.Height());
  if (width <= 0 || height <= 0 || current_.Count() != n) return;
  if (levels_.Count() != n) levels_.SetCount(n);
  float* levels = levels_.Items();
  // Normalising and mapping change the levels in place; the copy leaves current_ intact for the
  // next paint.
  std::memcpy(levels, current_.Items(), sizeof(float) * size_t(n));
  Normalize(levels, n);
  const double floorDb = Analyzer ? double(Analyzer->ResolutiondB) : -80.0;
  MapLevelsToUnit(levels, n, floorDb);

  if (columns_.Count() != width) columns_.SetCount(width);
  float* columns = columns_.Items();
  const double range = xMax - xMin;
  // Curve points per pixel column: 1000 points over 400 columns at full range make 2.5.
  const double perPixel = range * n / double(width);
  const auto xAt = [&](int32_t u) { return xMin + (width > 1 ? double(u) * range / double(width - 1) : 0.0); };
  for (int32_t u = 0; u < width; ++u) columns[u] = SampleCurve(levels, n, xAt(u), perPixel);
  // Pixel rows grow downwards. On a plot from 0 to 60, a level of 2/3 lands on row 60 - 40 = 20.
  const auto yOf = [&](float v) { return double(plot.bottom) - double(v) * double(height - 1); };

  const float opacity = std::clamp(Opacity, 0.0f, 1.0f);
  // A colour without alpha paints in the style colour of the item's index.
  const ZColor color = Color.alpha != 0 ? Color : drawer.GetStdColor(colorIndex);
  const uint8_t rainbowAlpha = uint8_t(std::clamp(255.0f * opacity * RainbowAlpha, 0.0f, 255.0f));

  // Level colours first, under the curve.
  if (ShowColorValues && Analyzer) {
    const int32_t p = drawer.ScaleX(10);
    // Each row lifts the strip by its own height, so curves with different rows stack. At scale 2,
    // row 1 over a bottom of 60 covers 20 to 40.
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

  // Reset here because the band views return early and peaks may be off; the getter would
  // otherwise report an earlier paint.
  peakCount_ = 0;
  const int32_t bands = Analyzer ? Analyzer->CurveView.GetBandCount() : 0;
  if (bands >= 1) {
    int32_t left = plot.left;
    for (int32_t k = 1; k <= bands; ++k) {
      const int32_t right = plot.left + int32_t(std::lround(double(k) / bands * double(width - 1)));
      const float v = SampleCurve(levels, n, xMin + (double(k) - 0.5) / bands * range, perPixel);
      const int32_t top = int32_t(std::lround(yOf(v)));
      const ZColor base = RainbowEnabled ? RainbowColor(double(k - 1) / bands, rainbowAlpha) : WithAlpha(color, opacity);
      // The top edge takes the stronger of fill and line, so a bar stays visible when only the
      // line is on.
      const ZColor fillTop = WithAlpha(base, std::max(Fill, Line));
      if (right >= left && top <= plot.bottom)
        drawer.FillRectangleGradient(left, top, right, plot.bottom, fillTop, WithAlpha(base, Fill), 2, kAlphaBlend);
      // Leaves one empty column between bars: at width 301 with 30 bands the first ends at 10 and
      // the next starts at 12.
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
    ZGraphColors2 colors(WithAlpha(color, opacity), WithAlpha(color, opacity * Fill));
    drawer.PaintHorizontalGraph(filled, plot.bottom, &colors, kAlphaBlend, ZPoint());
  }
  if (Line > 1e-10f) {
    // Widths of 2 and more follow the display's scale; a hairline stays one pixel.
    const int32_t lineWidth = LineWidth >= 2 ? std::max(drawer.ScaleX(LineWidth), 1) : 1;
    if (RainbowEnabled) {
      // Each segment takes the colour at its right end, so the loop starts at the second column.
      for (int32_t u = 1; u < width; ++u)
        drawer.Line(points[u - 1], points[u], ZPen(RainbowColor(xAt(u), rainbowAlpha), lineWidth));
    } else {
      drawer.PaintHorizontalPolyLine(points, ZPen(WithAlpha(color, opacity * Line), lineWidth), ZPoint());
    }
  }
  // Drawn last so that the labels lie on top of the fill and line.
  if (Peaks) PaintPeaks(drawer, plot, xMin, xMax, levels, n, color, graph);
}
