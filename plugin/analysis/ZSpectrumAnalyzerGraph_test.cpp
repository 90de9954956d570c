// The analyzer in graph editors: its items and scales lent to an editor, the editor as an
// attached display taking the level axis, either side destroyed first, and the painted
// curve of a sine.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kSineHz = 1031.25;  // bin 88 of 4096 at 48 kHz

void FeedSine(ZSpectrumAnalyzer& a, double seconds) {
  std::vector<float> block(512);
  const int32_t total = int32_t(seconds * kRate);
  for (int32_t done = 0; done < total; done += 512) {
    for (int32_t i = 0; i < 512; ++i) block[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * kSineHz * (done + i) / kRate));
    const float* channels[1] = {block.data()};
    a.Feed(channels, channels, channels, 512, 1);
  }
}

// A second of silence: a refresh after it would lower the curve.
void FeedSilence(ZSpectrumAnalyzer& a) { a.FeedSilence(int32_t(kRate)); }

// The plot column of a frequency over the whole 20 Hz .. 20 kHz axis.
int32_t ColumnOf(const ZRect& plot, double hz) {
  return plot.left + int32_t(std::lround(std::log(hz / 20.0) / std::log(1000.0) * double(plot.right - plot.left)));
}

TEST(ZSpectrumAnalyzerGraph, AnEditorListsTheItemsAndTakesTheLevelAxis) {
  ZSpectrumAnalyzer a;
  a.Setup(kRate, true);
  ZGraphEditor editor;
  a.AttachToGraph(editor);
  a.AttachToGraph(editor);  // once
  EXPECT_EQ(a.GetGraphCount(), 1);
  EXPECT_EQ(a.DisplayCount.load(), 1);
  // Topmost first: the comparison curve, the eight statistic curves, the sonogram.
  ASSERT_EQ(editor.GetGraphCount(), 10);
  EXPECT_EQ(editor.GetGraphItem(0), &a.ComparisonCurve);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(editor.GetGraphItem(1 + i), a.Curves[i].get()) << i;
  EXPECT_EQ(editor.GetGraphItem(9), &a.Sonogram);
  // Only the moving average of one signal is shown by default; no item takes input.
  EXPECT_TRUE(a.Curves[0]->IsVisible());
  EXPECT_FALSE(a.Curves[1]->IsVisible());
  EXPECT_FALSE(a.Curves[2]->IsVisible());
  EXPECT_FALSE(a.Sonogram.IsVisible());
  EXPECT_FALSE(a.ComparisonCurve.IsVisible());
  for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(editor.GetGraphItem(i)->IsEditable()) << i;
  // The frequency axis and the level axis from the display floor to 0 dB.
  EXPECT_EQ(editor.XScale, &a.FrequencyTicks);
  EXPECT_NEAR(editor.RangeMinX, std::log10(20.0), 1e-12);
  EXPECT_NEAR(editor.RangeMaxX, std::log10(20000.0), 1e-12);
  EXPECT_EQ(editor.YScale, &a.LevelTicks);
  EXPECT_EQ(editor.RangeMinY, -60.0);
  EXPECT_EQ(editor.RangeMaxY, 0.0);
  ASSERT_FALSE(a.LevelTicks.Ticks.empty());
  EXPECT_EQ(a.LevelTicks.Ticks.front().Label.GetText(), ZString("-60 dB"));

  EXPECT_EQ(editor.AxesLock, &a.LevelTicks.GetLock());
  // Display settings reach the editor with the next refresh after an update, which
  // itself leaves the editor alone (it may run on another thread).
  a.ResolutiondB = -90;
  a.AxisColor = ZColor(10, 20, 30, 255);
  a.SonogramEnabled = true;
  a.KindsShown[2] = true;
  a.Update(true);
  EXPECT_EQ(editor.RangeMinY, -60.0);
  a.RefreshGraphs();
  EXPECT_EQ(editor.RangeMinY, -90.0);
  EXPECT_EQ(a.LevelTicks.Ticks.front().Label.GetText(), ZString("-90 dB"));
  EXPECT_EQ(editor.AxisColor.GetValue(), a.AxisColor.GetValue());
  EXPECT_TRUE(a.Sonogram.IsVisible());
  EXPECT_TRUE(a.Curves[4]->IsVisible());  // the decaying peak of trace 0

  a.DetachFromGraph(editor);
  EXPECT_EQ(editor.GetGraphCount(), 0);
  EXPECT_EQ(editor.XScale, nullptr);
  EXPECT_EQ(editor.YScale, nullptr);
  EXPECT_EQ(editor.AxesLock, nullptr);
  EXPECT_EQ(a.DisplayCount.load(), 0);
  EXPECT_EQ(a.GetGraphCount(), 0);
  a.DetachFromGraph(editor);  // not attached: nothing
}

TEST(ZSpectrumAnalyzerGraph, EitherSideMayGoFirst) {
  ZSpectrumAnalyzer a;
  a.Setup(kRate, true);
  {
    auto editor = std::make_unique<ZGraphEditor>();
    a.AttachToGraph(*editor);
    ASSERT_EQ(a.DisplayCount.load(), 1);
  }
  // The destroyed editor is no longer counted or refreshed, and its items are free.
  EXPECT_EQ(a.DisplayCount.load(), 0);
  EXPECT_EQ(a.GetGraphCount(), 0);
  EXPECT_EQ(a.Curves[0]->GetGraph(), nullptr);
  a.RefreshGraphs();
  a.Update(false);

  ZGraphEditor editor;
  {
    auto b = std::make_unique<ZSpectrumAnalyzer>();
    b->Setup(kRate, true);
    b->AttachToGraph(editor);
    a.AttachToGraph(editor);  // a second analyzer's items join the same editor
    EXPECT_EQ(editor.GetGraphCount(), 20);
  }
  // The analyzer gone, the editor keeps only the other analyzer's items.
  EXPECT_EQ(editor.GetGraphCount(), 10);
  EXPECT_EQ(editor.GetGraphItem(0), &a.ComparisonCurve);
  EXPECT_EQ(editor.XScale, &a.FrequencyTicks);
  a.DetachFromGraph(editor);
}

TEST(ZSpectrumAnalyzerGraph, TheCurvePaintedInTheEditorPeaksAtTheSine) {
  ZSpectrumAnalyzer a(ZSpectrumAnalyzer::kLargePointCount);
  a.FFTSizePow = 12;
  a.Slope = 0.0;
  a.Setup(kRate, true);
  ZGraphEditor editor;
  a.AttachToGraph(editor);
  editor.UpdateLayout(ZRect(0, 0, 640, 320), 12, 36);
  const ZRect plot = editor.PlotRect;
  ASSERT_GT(plot.right - plot.left, 500);
  // No display yet would have analysed nothing: the editor counts as one.
  FeedSine(a, 1.0);
  EXPECT_GT(a.RefreshDisplay(), 0.0f);
  ZBitmap bitmap(660, 340);
  ZDrawerToZBitmap drawer(&bitmap);
  a.Curves[0]->Paint(editor, drawer);
  const ZFloatArray& columns = a.Curves[0]->GetColumns();
  ASSERT_EQ(columns.Count(), plot.right - plot.left + 1);
  const int32_t top = int32_t(std::max_element(columns.Items(), columns.Items() + columns.Count()) - columns.Items());
  EXPECT_NEAR(plot.left + top, ColumnOf(plot, kSineHz), 1);
  EXPECT_NEAR(columns[top], 1.0f, 0.02f);  // normalised to 0 dB

  // With the analyzer's lock held elsewhere (the audio thread) the refresh does not wait:
  // the curve stays as it was, though silence has come in since; once free, it falls.
  const ZFloatArray& current = a.Curves[0]->GetCurrent();
  const int32_t peak = int32_t(std::max_element(current.Items(), current.Items() + current.Count()) - current.Items());
  const float before = current[peak];
  FeedSilence(a);
  std::promise<void> held, done;
  std::thread owner([&] {
    ZScopedLock hold(a.OwnLock);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  EXPECT_EQ(a.RefreshDisplay(), a.PeakMax);
  EXPECT_EQ(current[peak], before);
  done.set_value();
  owner.join();
  a.RefreshDisplay();
  EXPECT_LT(current[peak], before * 0.5f);
  FeedSine(a, 1.0);
  a.RefreshDisplay();

  // A zoomed editor shows the same frequency further right when the item follows the zoom.
  editor.SetZoomWindows(0.25, 0.5, 0.0, 1.0);
  a.Curves[0]->Paint(editor, drawer);
  const ZFloatArray& zoomed = a.Curves[0]->GetColumns();
  const int32_t zoomTop = int32_t(std::max_element(zoomed.Items(), zoomed.Items() + zoomed.Count()) - zoomed.Items());
  const double fraction = std::log(kSineHz / 20.0) / std::log(1000.0);
  EXPECT_NEAR(zoomTop, (fraction - 0.25) / 0.5 * double(plot.right - plot.left), 1.5);

  // Vertically: an item that follows the zoom shows the window 0.5 .. 1 of the levels over
  // the plot, so the floor line leaves the plot (clipped, nothing drawn below it) while
  // the 0 dB peak stays at the top row; one that does not follow keeps the whole range.
  editor.SetZoomWindows(0.0, 1.0, 0.0, 0.5);  // the Y zoomer's view runs top-down
  ASSERT_EQ(editor.GetZoomYStart(), 0.5);
  ZAnalyzerCurve& curve = *a.Curves[0];
  curve.Fill = 0.0f;
  const auto paint = [&](bool follow) {
    bitmap.Fill(ZColor(0, 0, 0, 255));
    curve.SetFlag(ZGraphItem::kFollowZoomY, follow);
    curve.Paint(editor, drawer);
  };
  const auto drawn = [&](int32_t x, int32_t y) { return (*bitmap.PixelAt(x, y) & 0xFFFFFF) != 0; };
  const int32_t floorColumn = plot.left + 20, peakColumn = ColumnOf(plot, kSineHz);
  EXPECT_FALSE(curve.HasFlag(ZGraphItem::kFollowZoomY));  // as the analyzer makes it
  paint(false);
  EXPECT_TRUE(drawn(floorColumn, plot.bottom));
  paint(true);
  EXPECT_FALSE(drawn(floorColumn, plot.bottom));
  for (int32_t y = plot.bottom + 1; y < 340; ++y) EXPECT_FALSE(drawn(floorColumn, y)) << y;
  bool atTop = false;
  for (int32_t dx = -1; dx <= 1; ++dx) atTop = atTop || drawn(peakColumn + dx, plot.top);
  EXPECT_TRUE(atTop);
}

// In a real window: the curve of one analyzer beside the sonogram of another, both fed
// the sine, checked on the screen's pixels.
class ZSpectrumAnalyzerWindowTest : public ZStyledWindowTest {};

int32_t Distance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (int32_t shift : {0, 8, 16}) d = std::max(d, std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)));
  return d;
}

// A palette colour (with its alpha) blended over an opaque pixel.
uint32_t Over(uint32_t argb, uint32_t below) {
  const uint32_t a = argb >> 24;
  uint32_t out = 0;
  for (int32_t shift : {0, 8, 16}) {
    const uint32_t s = (argb >> shift) & 0xFF, d = (below >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

TEST_F(ZSpectrumAnalyzerWindowTest, ShowsTheSinesCurvePeakAndTheSonogramInThePalette) {
  Z_REQUIRE_DISPLAY();
  ZSpectrumAnalyzer curves(ZSpectrumAnalyzer::kLargePointCount), history;
  for (ZSpectrumAnalyzer* a : {&curves, &history}) {
    a->FFTSizePow = 12;
    a->Slope = 0.0;
    a->Alpha = 1.0f;
    a->RainbowEnabled = false;
  }
  // Axes and grid in colours of their own on the curve's side.
  curves.AxisColor = ZColor(200, 200, 200, 255);
  curves.GridColor = ZColor(80, 80, 80, 255);
  history.SonogramEnabled = true;
  history.KindsShown[0] = false;  // the sonogram alone
  MakeWindow(720, 320);
  auto* left = Place(new ZGraphEditor(window.get(), ZString("Curve")), 0, 0, 360, 320);
  auto* right = Place(new ZGraphEditor(window.get(), ZString("Sonogram")), 360, 0, 360, 320);
  curves.Setup(kRate, true);
  history.Setup(kRate, true);
  curves.AttachToGraph(*left);
  history.AttachToGraph(*right);
  ASSERT_TRUE(history.Sonogram.IsVisible());
  ASSERT_FALSE(history.Curves[0]->IsVisible());
  // A green line without fill, so the curve is found on the screen.
  ZAnalyzerCurve& average = *curves.Curves[0];
  average.Color = ZColor(0, 255, 0, 255);
  average.Fill = 0.0f;
  Show();
  // The sonogram takes lines once it has painted and knows its height.
  ASSERT_TRUE(PumpWithTicks([&] { return history.Sonogram.GetLineCount() > 0 && !left->PlotRect.IsEmpty(); }));
  FeedSine(curves, 1.0);
  FeedSine(history, 2.0);
  ASSERT_GT(history.Sonogram.GetPendingCount(), 60);
  curves.RefreshGraphs();
  history.RefreshGraphs();

  const ZRect lp = left->PlotRect;
  const ZPoint lo = left->windowPos;
  const int32_t sineColumn = lo.x + ColumnOf(lp, kSineHz);
  const auto green = [](uint32_t p) {
    const int32_t r = int32_t(p >> 16 & 0xFF), g = int32_t(p >> 8 & 0xFF), b = int32_t(p & 0xFF);
    return g - std::max(r, b) > 100;
  };
  // The topmost green pixel in the top rows of the plot (normalised, the peak is at 0 dB).
  const auto highest = [&](int32_t rows) -> ZPoint {
    for (int32_t y = lo.y + lp.top; y < lo.y + lp.top + rows; ++y)
      for (int32_t x = lo.x + lp.left; x <= lo.x + lp.right; ++x)
        if (green(client.Pixel(Native(), x, y))) return ZPoint(x, y);
    return ZPoint(-1, -1);
  };
  ASSERT_TRUE(PumpWithTicks([&] {
    for (int32_t dx = -2; dx <= 2; ++dx)
      for (int32_t dy = 0; dy < 4; ++dy)
        if (green(client.Pixel(Native(), sineColumn + dx, lo.y + lp.top + dy))) return true;
    return false;
  }));
  const ZPoint top = highest(4);
  EXPECT_NEAR(top.x, sineColumn, 1);

  // The sonogram: the newest lines at the bottom, rows above them still empty. A row of
  // the lines shows, in every column, a palette colour over what lies under the sonogram
  // (read in the same column of an empty row), the brightest in the sine's column.
  const ZRect rp = right->PlotRect;
  const ZPoint ro = right->windowPos;
  const int32_t lineRow = ro.y + rp.bottom - 3, emptyRow = ro.y + rp.top + 3;
  const int32_t brightColumn = ro.x + ColumnOf(rp, kSineHz);
  ASSERT_TRUE(PumpWithTicks([&] {
    return Distance(client.Pixel(Native(), brightColumn, lineRow), client.Pixel(Native(), brightColumn, emptyRow)) > 40;
  }));
  client.SaveScreenshot(Native(), "analyzer_graph_curve_and_sonogram");
  std::vector<uint32_t> palette;
  for (int32_t k = 0; k <= 1020; ++k)
    palette.push_back(ZSonogramGraph::PaletteColor(history.SonogramColors.Colors, float(k) / 1020.0f));
  int32_t coloured = 0, brightest = -1, brightestK = -1;
  for (int32_t x = ro.x + rp.left; x <= ro.x + rp.right; ++x) {
    const uint32_t shown = client.Pixel(Native(), x, lineRow), below = client.Pixel(Native(), x, emptyRow);
    int32_t best = 255, bestK = 0;
    for (int32_t k = 0; k <= 1020; ++k) {
      const int32_t d = Distance(Over(palette[size_t(k)], below), shown);
      if (d < best || (d == best && k > bestK)) best = d, bestK = k;
    }
    EXPECT_LE(best, 3) << "column " << x - ro.x << std::hex << " shows " << shown << " over " << below;
    if (Distance(shown, below) > 8) ++coloured;
    if (bestK > brightestK) brightestK = bestK, brightest = x;
  }
  EXPECT_GT(coloured, 20);  // not an empty row
  EXPECT_NEAR(brightest, brightColumn, 1);
  EXPECT_GT(brightestK, 1020 / 4);  // past the palette's second colour
  window.reset();
}

} // namespace
