// The equaliser graph in a real window: areas, both response curves and the band item
// painted by the control, and a band dragged by a press, a real pointer motion and a
// release through the window's event path.
#include "plugin/equalizer/ZEqualizerGraphControl.h"

#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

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

} // namespace
