// A graph editor with a three-point envelope in a real X11 window: the screenshot shows the
// curve, the point markers in their colours and the background elsewhere in the plot.
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/editors/ZEnvelopeGraph.h"

#include <gtest/gtest.h>

namespace {

class ZEnvelopeGraphWindowTest : public ZStyledWindowTest {};

int32_t Red(uint32_t p) { return int32_t((p >> 16) & 0xFF); }
int32_t Green(uint32_t p) { return int32_t((p >> 8) & 0xFF); }
int32_t Blue(uint32_t p) { return int32_t(p & 0xFF); }

TEST_F(ZEnvelopeGraphWindowTest, TheCurveAndItsMarkersShowInTheWindow) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(420, 320);
  auto* style = static_cast<ZControlTestStyle*>(window->GetStyle());
  style->metrics[38] = 200;  // grid and axis opacities
  style->metrics[39] = 100;
  style->metrics[40] = 255;
  auto* editor = Place(new ZGraphEditor(window.get(), ZString("Graph")), 0, 0, 420, 320);
  editor->Flags = ZGraphEditor::kXLabelsBelow | ZGraphEditor::kYLabelsLeft | ZGraphEditor::kFramed;
  ZEnvelopeGraph graph;
  graph.ownColor = ZColor(255, 255, 0);
  graph.SetOption(ZEnvelopeGraph::kFill, false);
  auto* a = new ZShapePoint(0.0, 0.2, 0.0);
  auto* b = new ZShapePoint(0.5, 0.8, 0.0);
  auto* c = new ZShapePoint(1.0, 0.3, 0.0);
  a->Flags |= ZShapePoint::kSelected;  // green
  c->Flags |= ZShapePoint::kLocked;    // red
  graph.Points.Append(a);
  graph.Points.Append(b);
  graph.Points.Append(c);
  editor->AddGraph(graph, true);
  Show();
  const ZRect plot = editor->PlotRect;
  ASSERT_FALSE(plot.IsEmpty());
  auto px = [&](double x) { return editor->windowPos.x + int32_t(std::lround(graph.ToPixelX(x))); };
  auto py = [&](double y) { return editor->windowPos.y + int32_t(std::lround(graph.ToPixelY(y))); };
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(Native(), px(0.5), py(0.8)) != 0; }));
  client.SaveScreenshot(Native(), "envelope_window");

  // The middle marker in the line colour (yellow), the selected one green, the locked red.
  const uint32_t middle = client.Pixel(Native(), px(0.5), py(0.8));
  EXPECT_GT(Red(middle), 180);
  EXPECT_GT(Green(middle), 180);
  EXPECT_LT(Blue(middle), 80);
  const uint32_t first = client.Pixel(Native(), px(0.0) + 1, py(0.2));
  EXPECT_LT(Red(first), 60);
  EXPECT_GT(Green(first), 200);
  const uint32_t last = client.Pixel(Native(), px(1.0) - 1, py(0.3));
  EXPECT_GT(Red(last), 200);
  EXPECT_LT(Green(last), 60);
  // On the first segment, an eighth of the way (clear of the handle in its middle): the
  // curve's yellow, the brightest of the anti-aliased rows there.
  uint32_t onCurve = 0;
  for (int32_t dy = -1; dy <= 1; ++dy) {
    const uint32_t p = client.Pixel(Native(), px(0.125), py(0.35) + dy);
    if (Red(p) > Red(onCurve)) onCurve = p;
  }
  EXPECT_GT(Red(onCurve), 120);
  EXPECT_GT(Green(onCurve), 120);
  EXPECT_LT(Blue(onCurve), Red(onCurve) / 2);
  // Far from the curve and the markers: the control's background.
  const uint32_t background = client.Pixel(Native(), px(0.1), py(0.9));
  EXPECT_EQ(background & 0xFFFFFF, 0x242424u);
  EXPECT_EQ(client.Pixel(Native(), px(0.9), py(0.05)) & 0xFFFFFF, 0x242424u);
  editor->RemoveGraph(graph);
  window.reset();
}

} // namespace
