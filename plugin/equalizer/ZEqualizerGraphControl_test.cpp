// The equaliser graph in a real window: areas, both response curves and the band item
// painted by the control, and a band dragged by a press, a real pointer motion and a
// release through the window's event path.
#include "plugin/equalizer/ZEqualizerGraphControl.h"

#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class ZEqualizerGraphControlTest : public ZStyledWindowTest {};

int32_t Distance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (int32_t shift : {0, 8, 16}) d = std::max(d, std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)));
  return d;
}

TEST(ZEqualizerGraphControl, IsTheEditorItsItemsAreListedIn) {
  ZEqualizerRig eq(2);
  {
    ZEqualizerGraphControl graph(nullptr, ZString("EQ"));
    graph.Add(eq.eq.ShapeCurves[0]);
    graph.Add(eq.eq.BandGraph);
    EXPECT_EQ(&graph.Editor, static_cast<ZGraphEditor*>(&graph));
    ASSERT_EQ(graph.GetGraphCount(), 2);
    EXPECT_EQ(graph.GetGraphItem(1), &eq.eq.BandGraph);
    // No axes, labels or zoomers: the plot is the whole control.
    graph.Layout(ZRect(0, 0, 399, 199));
    EXPECT_EQ(graph.PlotRect.left, 0);
    EXPECT_EQ(graph.PlotRect.right, 399);
    EXPECT_EQ(graph.PlotRect.bottom, 199);
    EXPECT_TRUE(eq.eq.BandGraph.Mapping.Valid);
    // A wheel away from every band neither zooms nor scrolls the view.
    ZInputEvent wheel{};
    wheel.kind = ZInputEventKind::MouseWheel;
    wheel.x = 3;
    wheel.y = 3;
    wheel.wheelDelta = 120;
    graph.ProcessEvent(wheel);
    EXPECT_EQ(graph.GetZoomXStart(), 0.0);
    EXPECT_EQ(graph.GetZoomXEnd(), 1.0);
    EXPECT_EQ(graph.GetZoomYEnd(), 1.0);
  }
  // The control gone, the items are listed nowhere and can join another view.
  EXPECT_EQ(eq.eq.BandGraph.View(), nullptr);
  ZEqualizerGraphView headless;
  headless.Add(eq.eq.BandGraph);
  EXPECT_EQ(headless.Editor.GetGraphCount(), 1);
}

TEST_F(ZEqualizerGraphControlTest, ShowsTheBandsAndCurvesAndDragsABand) {
  Z_REQUIRE_DISPLAY();
  ZEqualizerRig eq(2);
  ZEqualizerBand& band = eq.Band(0);
  band.Gain = 9.0;  // a +9 dB peak at 1 kHz
  band.CopyToProcessing();
  eq.Band(1).Frequency = 4.0;
  eq.Band(1).Gain = -6.0;
  eq.Band(1).Type = 3;  // a high shelf, cut
  eq.Band(1).CopyToProcessing();
  ZFrequencyArea& area = eq.eq.Areas.Append();
  area.Lower.Set(std::log10(60.0));
  area.Upper.Set(std::log10(250.0));
  area.Name = ZString("Low end");
  area.Color = ZColor(40, 160, 90, 255);
  eq.eq.Areas.MaximizeRows = false;
  MakeWindow(640, 360);
  auto* graph = Place(new ZEqualizerGraphControl(window.get(), ZString("EQ")), 0, 0, 640, 360);
  graph->Add(eq.eq.Areas);
  graph->Add(eq.eq.ShapeCurves[1]);
  graph->Add(eq.eq.ShapeCurves[0]);
  graph->Add(eq.eq.BandGraph);
  graph->Add(eq.eq.ListenItem);
  Show();
  ASSERT_TRUE(PumpWithTicks([&] { return eq.eq.BandGraph.Mapping.Valid && client.Pixel(Native(), 5, 5) != 0; }));
  ZEqualizerBandGraph& bands = eq.eq.BandGraph;
  auto point = [&] {
    return ZPoint(int32_t(std::lround(bands.PixelX(band.Frequency))) + graph->windowPos.x,
                  int32_t(std::lround(bands.PixelY(band.Gain))) + graph->windowPos.y);
  };
  // The point colour: palette entry 0 at the brightness of style colour 1.
  ZColor style1;
  graph->GetColor(style1, 1);
  const int32_t L = std::clamp<int32_t>(std::max({style1.red, style1.green, style1.blue}), 50, 200);
  const ZColor p = ZEqualizerBandGraph::PaletteColor(0);
  const uint32_t pointColour = uint32_t(p.red * L / 120) << 16 | uint32_t(p.green * L / 120) << 8 | uint32_t(p.blue * L / 120);
  const ZPoint at = point();
  ASSERT_TRUE(PumpWithTicks([&] { return Distance(client.Pixel(Native(), at.x, at.y), pointColour) <= 4; }))
      << std::hex << client.Pixel(Native(), at.x, at.y) << " " << pointColour;
  client.SaveScreenshot(Native(), "equalizer_graph_before");
  // Under the curve, between the +9 dB top and the 0 dB row, the fill over the background.
  const EqShapeCurve& curve = eq.eq.ShapeCurves[0];
  const int32_t fillRow = int32_t(std::lround(curve.Mapping.Map.ToPixelY(3.0))) + graph->windowPos.y;
  const uint32_t fill = client.Pixel(Native(), at.x, fillRow);
  const uint32_t background = graph->Background.GetValue() & 0xFFFFFF;
  EXPECT_GT(Distance(fill, background), 20) << std::hex << fill;
  EXPECT_GT(Distance(fill, pointColour), 20);
  // Above the curve the plot is the background.
  const int32_t aboveRow = int32_t(std::lround(curve.Mapping.Map.ToPixelY(18.0))) + graph->windowPos.y;
  EXPECT_LE(Distance(client.Pixel(Native(), at.x + 30, aboveRow), background), 2);

  // Press on the point, move the real pointer 90 pixels right and 30 down, release.
  const double x0 = band.Frequency;
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  ZX11Window::WarpPointer(r.left + at.x, r.top + at.y);
  client.SendButton(Native(), true, 1, at.x, at.y, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return bands.Slots[0].draggedBand == 0; }));
  ZX11Window::WarpPointer(r.left + at.x + 90, r.top + at.y + 30);
  ASSERT_TRUE(PumpUntil([&] { return band.Frequency > x0 + 0.3; }));
  client.SendButton(Native(), false, 1, at.x + 90, at.y + 30, 0x100, 1100);
  ASSERT_TRUE(PumpUntil([&] { return bands.Slots[0].draggedBand < 0; }));
  EXPECT_NEAR(band.Frequency - x0, 90 * bands.Mapping.Map.unscaleX, 1e-9);
  EXPECT_NEAR(band.Gain, 9.0 + 30 * bands.Mapping.Map.unscaleY, 1e-9);
  const ZPoint moved = point();
  ASSERT_TRUE(PumpWithTicks([&] { return Distance(client.Pixel(Native(), moved.x, moved.y), pointColour) <= 4; }))
      << std::hex << client.Pixel(Native(), moved.x, moved.y);
  client.SaveScreenshot(Native(), "equalizer_graph_after");
  EXPECT_GT(Distance(client.Pixel(Native(), at.x, at.y), pointColour), 20);
  window.reset();
}

// The pass filters' frequency markers over the bands in a real window: each a line at its
// parameter's frequency, and a press on the high-pass line, a real pointer motion and a
// release move the high-pass frequency and mark the filters changed.
TEST_F(ZEqualizerGraphControlTest, ThePassFilterMarkersDrawAndDragTheirFrequencies) {
  Z_REQUIRE_DISPLAY();
  ZParameterGroup owner;
  ZBandEqualizer eq;
  eq.CreateHighPassParameters(&owner, ZString());
  eq.CreateLowPassParameters(&owner, ZString());
  eq.Setup(3, false);
  eq.SetSampleRate(48000.0, 2);
  eq.HighPassParameter->Value().Set(2.0);  // 100 Hz
  eq.LowPassParameter->Value().Set(4.0);   // 10 kHz
  eq.HighPassMarker.ownColor = ZColor(250, 200, 40, 255);
  eq.LowPassMarker.ownColor = ZColor(60, 200, 250, 255);
  ASSERT_EQ(eq.HighPassMarker.value, eq.HighPassFrequency);
  MakeWindow(600, 300);
  auto* graph = Place(new ZEqualizerGraphControl(window.get(), ZString("EQ")), 0, 0, 600, 300);
  graph->Add(eq.BandGraph);
  graph->AddGraph(eq.HighPassMarker);
  graph->AddGraph(eq.LowPassMarker);
  Show();
  const int32_t row = graph->windowPos.y + 150;
  const uint32_t background = graph->Background.GetValue() & 0xFFFFFF;
  // A line between two columns shares its colour out between them: what the two columns
  // add to the background in one channel (shift 16 red, 8 green) is the marker's share.
  auto line = [&](const ZVerticalValueMarker& m, int32_t shift) {
    const int32_t first = int32_t(std::floor(m.LinePixel())) + graph->windowPos.x;
    int32_t sum = 0;
    for (int32_t c : {first, first + 1})
      sum += int32_t((client.Pixel(Native(), c, row) >> shift) & 0xFF) - int32_t((background >> shift) & 0xFF);
    return sum;
  };
  // Amber (250, 200, 40) and cyan (60, 200, 250) over the background (24, 26, 30).
  // (The anti-aliased line gives its two columns most of its colour, not all of it.)
  auto amber = [&] { return line(eq.HighPassMarker, 16) >= 0.75 * (250 - 24) && line(eq.HighPassMarker, 0) <= 25; };
  ASSERT_TRUE(PumpWithTicks(amber)) << line(eq.HighPassMarker, 16);
  EXPECT_GE(line(eq.LowPassMarker, 0), 0.75 * (250 - 30));
  EXPECT_LE(line(eq.LowPassMarker, 16), 0.75 * (60 - 24) + 10);
  // Where the markers stand: 100 Hz and 10 kHz on the three decades of the plot.
  const double width = graph->PlotRect.right - graph->PlotRect.left;
  EXPECT_NEAR(eq.HighPassMarker.LinePixel() - graph->PlotRect.left, (2.0 - std::log10(20.0)) / 3.0 * width, 1.0);
  EXPECT_NEAR(eq.LowPassMarker.LinePixel() - graph->PlotRect.left, (4.0 - std::log10(20.0)) / 3.0 * width, 1.0);
  const int32_t x = int32_t(std::lround(eq.HighPassMarker.LinePixel())) + graph->windowPos.x;
  EXPECT_LE(Distance(client.Pixel(Native(), x + 12, row), background), 2);
  client.SaveScreenshot(Native(), "equalizer_markers_before");

  eq.Changed = 0;
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  ZX11Window::WarpPointer(r.left + x, r.top + row);
  client.SendButton(Native(), true, 1, x, row, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return eq.HighPassMarker.IsDragging(); }));
  ZX11Window::WarpPointer(r.left + x + 60, r.top + row);
  ASSERT_TRUE(PumpUntil([&] { return eq.HighPassParameter->Value().Get() > 2.1; }));
  client.SendButton(Native(), false, 1, x + 60, row, 0x100, 1100);
  ASSERT_TRUE(PumpUntil([&] { return !eq.HighPassMarker.IsDragging(); }));
  EXPECT_NEAR(eq.HighPassParameter->Value().Get(), 2.0 + 60.0 * 3.0 / width, 0.02);
  EXPECT_EQ(eq.HighPassParameter->GetProcessing(), eq.HighPassParameter->Value().Get());
  EXPECT_EQ(eq.Changed, 1);
  EXPECT_EQ(eq.LowPassParameter->Value().Get(), 4.0);
  ASSERT_TRUE(PumpWithTicks(amber));
  EXPECT_LE(Distance(client.Pixel(Native(), x, row), background), 2);
  client.SaveScreenshot(Native(), "equalizer_markers_after");
  window.reset();
}

} // namespace
