// The analyzer's curve items: hold and decay, normalisation, the band views' bars and
// the rainbow along the frequency axis, painted on bitmaps.
#include "plugin/analysis/ZAnalyzerCurve.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZPen.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kN = ZSpectrumAnalyzer::kPointCount;

// An item whose raw curve the test sets.
class FixedGraph : public ZAnalyzerGraph {
public:
  using ZAnalyzerGraph::ZAnalyzerGraph;
  void GetRawCurve(float* out) override { std::copy(raw.begin(), raw.end(), out); }
  std::vector<float> raw = std::vector<float>(kN, 0.0f);
};

// Curves pass unchanged: no slope, no smoothing, no normalisation.
void Plain(ZSpectrumAnalyzer& a) {
  a.Slope = 0.0;
  a.Smoothness = 0.0;
  a.SetupSmoothing();
  a.Normalize = false;
  a.NormalizeAbove0 = false;
  a.UsePeakMax = false;
}

TEST(ZAnalyzerGraph, AHeldPeakFallsByTheRootOfDecayPerRefresh) {
  ZSpectrumAnalyzer a;
  Plain(a);
  a.Decay = 0.81;
  FixedGraph item(&a);
  item.raw[100] = 1.0f;
  EXPECT_FLOAT_EQ(item.Refresh(), 1.0f);
  std::fill(item.raw.begin(), item.raw.end(), 0.0f);
  EXPECT_NEAR(item.Refresh(), 0.9f, 1e-6);
  EXPECT_NEAR(item.Refresh(), 0.81f, 1e-6);
  item.raw[100] = 0.85f;  // a new value above the hold takes over
  EXPECT_NEAR(item.Refresh(), 0.85f, 1e-6);
  a.Decay = 0.0;  // no hold: the curve follows the input
  std::fill(item.raw.begin(), item.raw.end(), 0.0f);
  EXPECT_EQ(item.Refresh(), 0.0f);
}

TEST(ZAnalyzerGraph, NormalisationScalesOnlyWhatItMust) {
  const struct {
    bool normalize, above0, peakMax;
    float shared, top, expectedTop;
  } cases[] = {{false, true, false, 0.0f, 0.5f, 0.5f},  {false, true, false, 0.0f, 2.0f, 1.0f},
               {true, false, false, 0.0f, 0.5f, 1.0f},  {false, false, false, 0.0f, 2.0f, 2.0f},
               {false, true, true, 4.0f, 2.0f, 0.5f},   {true, true, true, 0.25f, 0.125f, 0.5f}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Normalize = c.normalize;
    a.NormalizeAbove0 = c.above0;
    a.UsePeakMax = c.peakMax;
    a.PeakMax = c.shared;
    FixedGraph item(&a);
    std::vector<float> curve(kN, 0.01f);
    curve[10] = c.top;
    item.Normalize(curve.data(), kN);
    EXPECT_FLOAT_EQ(curve[10], c.expectedTop) << c.normalize << c.above0 << c.peakMax;
  }
}

// Columns of the bottom row that the paint covered, as runs.
int32_t CountBars(const ZBitmap& picture) {
  int32_t bars = 0;
  bool inBar = false;
  for (int32_t x = 0; x < picture.Width; ++x) {
    const bool painted = (*picture.PixelAt(x, picture.Height - 1) & 0xFFFFFF) != 0;
    if (painted && !inBar) ++bars;
    inBar = painted;
  }
  return bars;
}

TEST(ZAnalyzerCurve, BandViewsPaintThirtyOrTenBars) {
  for (const auto& [viewType, bars] : {std::pair{1, 30}, std::pair{2, 10}}) {
    ZSpectrumAnalyzer a;
    Plain(a);
    a.ViewType = viewType;
    a.ComparisonEnable = true;
    std::fill(a.Comparison.begin(), a.Comparison.end(), 0.1f);  // -20 dB everywhere
    ZAnalyzerCurve item(&a, nullptr, 0);
    item.Color = ZColor::FromValue(0xFFFFFFFF);
    item.Fill = 1.0f;
    item.Refresh();
    ZBitmap picture(301, 100);
    picture.Fill(ZColor::FromValue(0xFF000000));
    ZDrawerToZBitmap drawer(&picture);
    item.Paint(drawer, ZRect(0, 0, 300, 99), 0.0, 1.0);
    EXPECT_EQ(CountBars(picture), bars) << viewType;
    // -20 dB on a -60 dB floor: two thirds of the height are filled.
    EXPECT_NE(*picture.PixelAt(5, 40) & 0xFFFFFF, 0u);
    EXPECT_EQ(*picture.PixelAt(5, 25) & 0xFFFFFF, 0u);
  }
}

TEST(ZAnalyzerCurve, TheLineFollowsTheLevelAndTheRainbowItsStops) {
  ZSpectrumAnalyzer a;
  Plain(a);
  std::fill(a.Comparison.begin(), a.Comparison.end(), 0.1f);
  ZAnalyzerCurve item(&a, nullptr, 0);
  item.Fill = 0.0f;
  item.LineWidth = 1;
  item.Color = ZColor::FromValue(0xFF00FF00);
  item.Refresh();
  ZBitmap picture(200, 61);
  picture.Fill(ZColor::FromValue(0xFF000000));
  ZDrawerToZBitmap drawer(&picture);
  item.Paint(drawer, ZRect(0, 0, 199, 60), 0.0, 1.0);
  // -20 dB of 60: the line 20 rows below the top, nothing under it.
  EXPECT_GT((*picture.PixelAt(100, 20) >> 8) & 255, 0xF0u);  // green, anti-aliased at most a little
  EXPECT_EQ(*picture.PixelAt(100, 20) & 0xFF00FF, 0u);
  EXPECT_EQ(*picture.PixelAt(100, 40) & 0xFFFFFF, 0u);

  const struct {
    double x;
    uint32_t rgb;
  } stops[] = {{0.0, 0x500000}, {1.0 / 9.0, 0xFF0000}, {4.0 / 9.0, 0x17B82F}, {1.0, 0xB40AEE},
               {0.5 / 9.0, 0xA70000}, {2.0, 0xB40AEE}};
  for (const auto& s : stops) EXPECT_EQ(ZAnalyzerCurve::RainbowColor(s.x, 255).GetValue(), 0xFF000000u | s.rgb) << s.x;
  EXPECT_EQ(ZAnalyzerCurve::RainbowColor(0.0, 100).alpha, 100);
}

// A drawer of a display scaled by `factor` whose style colour 1 is magenta; it keeps the
// pen of the last horizontal poly-line (the bitmap drawer draws every line one pixel wide).
class StyledDrawer final : public ZDrawerToZBitmap {
public:
  StyledDrawer(ZBitmap* target, int32_t factor) : ZDrawerToZBitmap(target), factor_(factor) {}
  ZColor GetStdColor(int32_t index) override { return ZColor::FromValue(index == 1 ? 0xFFFF00FF : 0xFFFFFFFF); }
  int32_t ScaleX(int32_t length) override { return length * factor_; }
  int32_t ScaleY(int32_t length) override { return length * factor_; }
  void PaintHorizontalPolyLine(const ZPointListF& points, const ZPen& pen, ZPoint offset) override {
    line = pen;
    ZDrawerToZBitmap::PaintHorizontalPolyLine(points, pen, offset);
  }
  ZPen line;

private:
  int32_t factor_;
};

// A curve colour without alpha paints in style colour 1; line widths of 2 and more and the
// level strip follow the display's scale, a one-pixel line does not.
TEST(ZAnalyzerCurve, AColourWithoutAlphaTakesTheStyleColourAndSizesFollowTheScale) {
  ZSpectrumAnalyzer a;
  Plain(a);
  std::fill(a.Comparison.begin(), a.Comparison.end(), 0.1f);  // -20 dB: row 20 of 60
  ZAnalyzerCurve item(&a, nullptr, 0);
  item.Fill = 0.0f;
  item.Color = ZColor::FromValue(0x00FFFFFF);
  item.Refresh();
  const struct {
    int32_t factor, width, painted;
  } lines[] = {{1, 1, 1}, {2, 1, 1}, {2, 0, 1}, {1, 2, 2}, {2, 2, 4}, {3, 3, 9}};
  for (const auto& c : lines) {
    item.LineWidth = c.width;
    ZBitmap picture(200, 61);
    picture.Fill(ZColor::FromValue(0xFF000000));
    StyledDrawer drawer(&picture, c.factor);
    item.Paint(drawer, ZRect(0, 0, 199, 60), 0.0, 1.0);
    EXPECT_EQ(drawer.line.Width, c.painted) << c.factor << " x " << c.width;
    EXPECT_EQ(drawer.line.Color.GetValue(), 0xFFFF00FFu) << "style colour 1, not the item's white";
    EXPECT_EQ(*picture.PixelAt(100, 20) & 0x00FF00, 0u);
    EXPECT_GE((*picture.PixelAt(100, 20) >> 16) & 255, 0xF0u);
  }

  // The level strip of row 1: 10 pixels (20 scaled), one strip up from the bottom.
  item.Line = 0.0f;
  item.ShowColorValues = true;
  item.ColorValueRow = 1;
  const struct {
    int32_t factor, lit, dark;
  } strips[] = {{1, 45, 30}, {2, 30, 50}};
  for (const auto& c : strips) {
    ZBitmap picture(200, 61);
    picture.Fill(ZColor::FromValue(0xFF000000));
    StyledDrawer drawer(&picture, c.factor);
    item.Paint(drawer, ZRect(0, 0, 199, 60), 0.0, 1.0);
    EXPECT_NE(*picture.PixelAt(100, c.lit) & 0xFFFFFF, 0u) << c.factor;
    EXPECT_EQ(*picture.PixelAt(100, c.dark) & 0xFFFFFF, 0u) << c.factor;
  }
}

// A real analysis painted as the display shows it: a 1031.25 Hz tone over faint noise,
// filled curve over the sonogram. With SORVELIN_SCREENSHOTS set the picture is saved as
// analyzer_curve.png there for a look.
TEST(ZAnalyzerCurve, AToneShowsItsPeakInItsColumnOverTheSonogram) {
  ZSpectrumAnalyzer a;
  a.EnableWhenHidden = true;
  a.SonogramEnabled = true;
  a.Setup(48000.0, true);
  const int32_t width = 400, height = 200;
  a.Sonogram.Render(width, height, 0.0, 1.0);
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 0.001f);
  std::vector<float> block(512);
  int64_t t = 0;
  for (int32_t b = 0; b < 94; ++b) {
    for (float& v : block) v = float(0.5 * std::sin(2.0 * M_PI * 1031.25 * double(t++) / 48000.0)) + noise(random);
    const float* channels[1] = {block.data()};
    a.Feed(channels, channels, channels, 512, 1);
  }
  ZAnalyzerCurve& curve = *a.Curves[0];
  a.UpdateGraphItems();
  curve.Color = ZColor::FromValue(0xFF693274);
  a.PeakMax = curve.Refresh();
  ZBitmap picture(width, height);
  picture.Fill(ZColor::FromValue(0xFF101018));
  ZDrawerToZBitmap drawer(&picture);
  a.Sonogram.Render(width, height, 0.0, 1.0);
  a.Sonogram.Paint(drawer, ZRect(0, 0, width - 1, height - 1), 255);
  curve.Paint(drawer, ZRect(0, 0, width - 1, height - 1), 0.0, 1.0);
  if (const char* folder = std::getenv("SORVELIN_SCREENSHOTS"))
    picture.SavePNG(ZString((std::string(folder) + "/analyzer_curve.png").c_str()));
  // The highest column of the curve is the tone's: x = log(1031.25 / 20) / log(1000).
  const ZFloatArray& columns = curve.GetColumns();
  const int32_t top = int32_t(std::max_element(columns.begin(), columns.end()) - columns.begin());
  const double x = std::log(1031.25 / 20.0) / std::log(1000.0);
  EXPECT_NEAR(top, x * (width - 1), 1.0);
  // The sonogram's newest row shows the tone brighter than the floor beside it.
  const int32_t newest = (a.Sonogram.GetWritePosition() + height - 1) % height;
  const ZBitmap* strip = a.Sonogram.GetStrip(newest / 64);
  ASSERT_NE(strip, nullptr);
  const auto brightness = [&](int32_t column) {
    const uint32_t p = *strip->PixelAt(column, newest % 64);
    return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
  };
  EXPECT_GT(brightness(top), brightness(20) + 200);
}

// Level curves with bumps of known heights: the four highest are labelled, highest first.
TEST(ZAnalyzerCurve, PeakLabelsMarkAtMostTheFourHighestPeaksInsideTheAudioRange) {
  std::vector<float> levels(kN, 0.02f);
  const struct {
    int32_t at;
    float height;
  } bumps[] = {{100, 0.9f}, {300, 0.5f}, {500, 0.7f}, {700, 0.95f}, {900, 0.6f}, {40, 0.05f}, {1, 1.0f}};
  for (const auto& b : bumps)
    for (int32_t d = -3; d <= 3; ++d)
      if (b.at + d >= 0 && b.at + d < kN) levels[size_t(b.at + d)] = std::max(levels[size_t(b.at + d)], b.height - 0.1f * float(std::abs(d)));
  ZAnalyzerCurve::Peak peaks[ZAnalyzerCurve::kMaxPeaks];
  ASSERT_EQ(ZAnalyzerCurve::FindPeaks(levels.data(), kN, peaks), 4);
  const int32_t order[] = {700, 100, 500, 900};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(peaks[k].Index, order[k]) << k;
    // Symmetric bumps: the point's own frequency.
    EXPECT_NEAR(peaks[k].Frequency, 20.0 * std::pow(1000.0, order[k] / double(kN - 1)), 1e-6 * peaks[k].Frequency);
  }
  // A lopsided top moves towards its higher neighbour, by less than half a point.
  levels[701] = 0.9f;
  ZAnalyzerCurve::FindPeaks(levels.data(), kN, peaks);
  const double point = 20.0 * std::pow(1000.0, 700 / double(kN - 1));
  const double next = 20.0 * std::pow(1000.0, 701 / double(kN - 1));
  EXPECT_GT(peaks[0].Frequency, point);
  EXPECT_LT(peaks[0].Frequency, std::sqrt(point * next));
  // A flat top is no peak; a flat curve has none.
  levels[701] = 0.95f;
  ZAnalyzerCurve::FindPeaks(levels.data(), kN, peaks);
  EXPECT_NE(peaks[0].Index, 700);
  std::vector<float> flat(kN, 0.5f);
  EXPECT_EQ(ZAnalyzerCurve::FindPeaks(flat.data(), kN, peaks), 0);
}

// A painted curve whose raw curve the test sets.
class FixedCurve : public ZAnalyzerCurve {
public:
  using ZAnalyzerCurve::ZAnalyzerCurve;
  void GetRawCurve(float* out) override { std::copy(raw.begin(), raw.end(), out); }
  std::vector<float> raw = std::vector<float>(kN, 0.0f);
};

TEST(ZAnalyzerCurve, OnlyACurveWithPeaksOnPaintsItsLabels) {
  ZSpectrumAnalyzer a;
  Plain(a);
  a.Setup(48000.0, true);
  FixedCurve curve(&a, &a.Traces[0], 0);
  // Three tones well above the floor (-60 dB): at 100 Hz, 1 kHz and 10 kHz; nothing but
  // the labels is drawn.
  for (const double hz : {100.0, 1000.0, 10000.0}) {
    const int32_t at = int32_t(std::lround(std::log(hz / 20.0) / std::log(1000.0) * (kN - 1)));
    for (int32_t d = -2; d <= 2; ++d) curve.raw[size_t(at + d)] = d == 0 ? 0.5f : 0.1f;
  }
  curve.Line = 0.0f;
  curve.Fill = 0.0f;
  curve.Color = ZColor::FromValue(0xFFE0E0E0);
  curve.Refresh();
  const auto paint = [&](bool peaks) {
    curve.Peaks = peaks;
    ZBitmap picture(400, 200);
    picture.Fill(ZColor::FromValue(0xFF000000));
    ZDrawerToZBitmap drawer(&picture);
    curve.Paint(drawer, ZRect(0, 0, 399, 199), 0.0, 1.0);
    int32_t lit = 0;
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 400; ++x) lit += (*picture.PixelAt(x, y) & 0xFFFFFF) != 0;
    return lit;
  };
  EXPECT_EQ(paint(false), 0);
  EXPECT_EQ(curve.GetPeakCount(), 0);
  EXPECT_GT(paint(true), 200);
  ASSERT_EQ(curve.GetPeakCount(), 3);
  EXPECT_NEAR(curve.GetPeak(0).Frequency, 100.0, 2.0);
  EXPECT_NEAR(curve.GetPeak(2).Frequency, 10000.0, 100.0);
}


// A peak's label box goes where the graph's label placement puts it: beside the point the
// scaled 20 pixels above the peak, moved right and down by the scaled 20 pixels, to the
// left of the point near the right edge and above it near the bottom.
class ZAnalyzerCurvePlacementTest : public ZControlPaintTest {};

TEST_F(ZAnalyzerCurvePlacementTest, PeakLabelsArePlacedByTheGraphsLabelPlacement) {
  ZSpectrumAnalyzer a;
  Plain(a);
  a.Setup(48000.0, true);
  auto* graph = ZPlaceFixed(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 300, 200);
  Layout();
  const ZRect plot(0, 0, 299, 199);
  graph->PlotRect = plot;
  struct Case {
    const char* name;
    double hz;
    float level;
    bool flippedX, flippedY;
  };
  const Case cases[] = {
      {"mid-plot", 1000.0, 0.01f, false, false},
      {"near the right edge", 18000.0, 0.01f, true, false},
      {"near the bottom", 1000.0, 0.0012f, false, true},
  };
  for (const double scale : {1.0, 2.0}) {
    Style()->Scale = scale;
    const int32_t d = int32_t(20 * scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      FixedCurve curve(&a, &a.Traces[0], 0);
      const int32_t at = int32_t(std::lround(std::log(c.hz / 20.0) / std::log(1000.0) * (kN - 1)));
      for (int32_t k = -2; k <= 2; ++k) curve.raw[size_t(at + k)] = k == 0 ? c.level : 0.1f * c.level;
      curve.Line = curve.Fill = 0.0f;
      curve.Color = ZColor::FromValue(0xFFE0E0E0);
      curve.Peaks = true;
      curve.Refresh();
      ZBitmap picture(300, 200);
      picture.Fill(ZColor::FromValue(0xFF000000));
      ZDrawerToZBitmap drawer(&picture);
      curve.Paint(*graph, drawer);
      ASSERT_EQ(curve.GetPeakCount(), 1);
      const ZAnalyzerCurve::Peak& peak = curve.GetPeak(0);
      const int32_t px = plot.left + int32_t(std::lround(double(peak.Index) / (kN - 1) * (plot.Width() - 1)));
      const int32_t py = plot.bottom - int32_t(std::lround(double(peak.Level) * (plot.Height() - 1)));
      const ZRect box = curve.GetPeakLabelBox(0);
      ASSERT_FALSE(box.IsEmpty());
      const int32_t w = int32_t(box.Width()), h = int32_t(box.Height());
      // The anchor: the margin above the peak.
      const int32_t ax = px, ay = py - d;
      const bool fitsRight = std::max(plot.left, ax) + d + w <= plot.right;
      const bool fitsBelow = std::max(plot.top, ay) + d + h <= plot.bottom;
      ASSERT_EQ(!fitsRight, c.flippedX);
      ASSERT_EQ(!fitsBelow, c.flippedY);
      EXPECT_EQ(box.left, fitsRight ? std::max(plot.left, ax) + d : std::max(plot.left, ax - w - 1 - d));
      EXPECT_EQ(box.top, fitsBelow ? std::max(plot.top, ay) + d : std::max(plot.top, ay - h - 1 - d));
      // Painted there: its lower corners in the label's fill (the line to the peak meets
      // the box at its top or bottom middle), the pixels beyond them not.
      const uint32_t fill = *picture.PixelAt(box.left, box.bottom) & 0xFFFFFFu;
      EXPECT_NE(fill, 0u);
      EXPECT_EQ(*picture.PixelAt(box.right, box.bottom) & 0xFFFFFFu, fill);
      if (box.left > 0 && box.bottom < 199) {
        EXPECT_NE(*picture.PixelAt(box.left - 1, box.bottom + 1) & 0xFFFFFFu, fill);
      }
      if (box.right < 299 && box.bottom < 199) {
        EXPECT_NE(*picture.PixelAt(box.right + 1, box.bottom + 1) & 0xFFFFFFu, fill);
      }
    }
  }
}

} // namespace
