// A meter display's time graphs under the product's "Neon" style in a real window, with
// the style's band (no colour of their own) and opaque item colours: the curves stand out
// from the plot and the screenshot is written to look at.
#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZMeterDisplay.h"
#include "library/gui/ZTimeGraphItem.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/window/ZWindowSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class ZMeterDisplayNeonTest : public ZNeonWindowTest {};

// Only the address is handed over, as the set's host.
const int kHost = 0;

TEST_F(ZMeterDisplayNeonTest, StyleColouredGraphsStandOutFromThePlot) {
  Z_REQUIRE_DISPLAY();
  auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 420, 200);
  auto* display = new ZMeterDisplay(window.get(), ZString("Meters"));
  new ZLinearLayout(display, ZLinearLayout::kColumn);
  window->SetClientControl(display);
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetSampleRate(200.0);  // one sample a pixel
  auto* level = new ZTimeGraphItem;
  level->fillValue = 0.3;
  level->lineWidth = 2.0f;
  auto* output = new ZTimeGraphItem;
  output->itemColor = ZColor(0xFF, 0xC0, 0x40);
  meters.AddTimeGraph(level);
  meters.AddTimeGraph(output);
  display->Bind(meters);
  display->SetMode(1);
  window->Create();
  window->Layout();
  window->ShowWindow();
  const uint64_t native = Service()->GetNativeHandle(window.get());
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
  // IsShown gives a flag that the GUI tick writes, so the clock moves on 50 at each try until a
  // tick has seen the mapped window.
  ASSERT_TRUE(PumpUntil([&] {
    clock->Advance(50);
    return display->IsShown();
  }));
  std::vector<float> a(300), b(300);
  // Curve a swings between 0.15 and 0.85; b climbs from 0.25 to just under 0.75 and starts again
  // every 120 columns.
  for (size_t p = 0; p < a.size(); ++p) {
    a[p] = float(0.5 + 0.35 * std::sin(double(p) * 0.05));
    b[p] = float(0.25 + 0.5 * double(p % 120) / 120.0);
  }
  // This first update lets the set find the display shown. It has to come before the samples, and
  // the second update then takes them to the graphs.
  meters.ProcessUpdate();
  meters.PushGraphSamples(a.data(), 300, 0);
  meters.PushGraphSamples(b.data(), 300, 1);
  meters.ProcessUpdate();
  ZGraphEditor* editor = display->GetGraphEditor();
  const ZRect plot = editor->PlotRect;
  ASSERT_GT(plot.right - plot.left, 300);
  const auto at = [&](int32_t column, double v) {
    const int32_t x = editor->windowPos.x + plot.left + column;
    // Levels count upwards from the plot's bottom row while y grows downwards, hence the
    // subtraction: 0 is the bottom, 1 the top.
    const int32_t y = editor->windowPos.y + plot.bottom - int32_t(std::lround(v * (plot.bottom - plot.top)));
    return ZPoint(x, y);
  };
  // The plot's colour far above both curves, before and after the paint.
  const ZPoint empty = at(350, 0.97);
  // The largest difference from the plot's colour, summed over the three channels (0 to 765),
  // within two rows of p, which allows for rounding and line width.
  const auto differs = [&](ZPoint p) {
    uint32_t best = 0;
    const uint32_t ground = client.Pixel(native, empty.x, empty.y) & 0xFFFFFF;
    for (int32_t dy = -2; dy <= 2; ++dy) {
      const uint32_t c = client.Pixel(native, p.x, p.y + dy) & 0xFFFFFF;
      int32_t d = 0;
      for (int32_t shift : {0, 8, 16}) d += std::abs(int32_t((c >> shift) & 0xFF) - int32_t((ground >> shift) & 0xFF));
      best = std::max<uint32_t>(best, uint32_t(d));
    }
    return best;
  };
  ASSERT_TRUE(PumpUntil([&] {
    clock->Advance(50);
    return differs(at(100, a[100])) > 90;
  }));
  client.SaveScreenshot(native, "meter_display_neon");
  // The curves lie well apart at these columns, so neither can pass for the other: about 0.85 and
  // 0.375 at 30, 0.83 and 0.375 at 150, 0.65 and 0.33 at 260.
  for (int32_t column : {30, 150, 260}) {
    SCOPED_TRACE(column);
    EXPECT_GT(differs(at(column, a[size_t(column)])), 90u);
    EXPECT_GT(differs(at(column, b[size_t(column)])), 90u);
  }
  // Locals go in reverse order, which would end the set first; the reset takes the window and its
  // display down while the set still exists.
  window.reset();
}

} // namespace
