// A meter display in a real X11 window showing its set's two time graphs, fed the way a
// modulator feeds them (the block's samples, then the per-block update): the screenshot
// shows both curves in their colours and the band at the write position, and a later
// block reaches the window through the GUI tick alone.
#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZMeterDisplay.h"
#include "library/gui/ZTimeGraphItem.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/layout/ZLinearLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ZMeterDisplayWindowTest : public ZStyledWindowTest {};

int32_t Red(uint32_t p) { return int32_t((p >> 16) & 0xFF); }
int32_t Green(uint32_t p) { return int32_t((p >> 8) & 0xFF); }
int32_t Blue(uint32_t p) { return int32_t(p & 0xFF); }

const int kHost = 0;
constexpr int32_t kPerPixel = 240;  // 0.005 s at 48 kHz

TEST_F(ZMeterDisplayWindowTest, TheTimeGraphsShowTheirCurvesAndTheWritePosition) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(400, 220);
  auto* style = static_cast<ZControlTestStyle*>(window->GetStyle());
  style->metrics[5] = 6;  // the band's width
  style->metrics[38] = 60;  // grid and axis opacities
  style->metrics[39] = 60;
  style->metrics[40] = 160;
  auto* display = Place(new ZMeterDisplay(window.get(), ZString("Meters")), 0, 0, 400, 220);
  new ZLinearLayout(display, ZLinearLayout::kColumn);
  ZMeters meters;
  meters.SetHost(&kHost);
  meters.SetSampleRate(48000.0);
  ASSERT_EQ(meters.GetSamplesPerPixel(), kPerPixel);
  auto* wave = new ZTimeGraphItem;
  wave->useOwnColor = true;
  wave->itemColor = ZColor(0x30, 0xE0, 0xFF);
  wave->fillValue = 0.25;
  wave->lineWidth = 2.0f;
  auto* step = new ZTimeGraphItem;
  step->useOwnColor = true;
  step->itemColor = ZColor(0xFF, 0xA0, 0x20);
  meters.AddTimeGraph(wave);
  meters.AddTimeGraph(step);
  display->Bind(meters);
  display->SetMode(1);
  Show();
  // The set feeds a display that shows, as the tick finds it.
  ASSERT_TRUE(PumpWithTicks([&] { return display->IsShown(); }));
  ZGraphEditor* editor = display->GetGraphEditor();
  const ZRect plot = editor->PlotRect;
  ASSERT_GT(plot.right - plot.left, 300);
  const int32_t height = plot.bottom - plot.top;
  const auto waveLevel = [](int32_t p) { return 0.5 + 0.4 * std::sin(double(p) * 0.06); };
  const auto stepLevel = [](int32_t p) { return p % 100 < 50 ? 0.2 : 0.8; };
  // A block of one pixel's samples to each graph, then the update, as a modulator's
  // blocks do.
  const auto feedBoth = [&](int32_t first, int32_t pixels) {
    std::vector<float> a(kPerPixel), b(kPerPixel);
    for (int32_t p = first; p < first + pixels; ++p) {
      std::fill(a.begin(), a.end(), float(waveLevel(p)));
      std::fill(b.begin(), b.end(), float(stepLevel(p)));
      meters.PushGraphSamples(a.data(), kPerPixel, 0);
      meters.PushGraphSamples(b.data(), kPerPixel, 1);
      meters.ProcessUpdate();
    }
  };
  // The first update finds the display shown; from then on every block is taken.
  meters.ProcessUpdate();
  feedBoth(0, 250);
  ASSERT_EQ(wave->GetPixelCount(), 250);
  const auto windowX = [&](int32_t column) { return editor->windowPos.x + plot.left + column; };
  const auto windowY = [&](double level) {
    return editor->windowPos.y + plot.bottom - int32_t(std::lround(level * height));
  };
  // The brightest pixel of a colour kind within two rows of the row.
  const auto near = [&](int32_t column, double level, bool cyan) {
    uint32_t best = 0;
    int32_t bestScore = -1;
    for (int32_t dy = -2; dy <= 2; ++dy) {
      const uint32_t p = client.Pixel(Native(), windowX(column), windowY(level) + dy);
      const int32_t score = cyan ? Blue(p) - Red(p) : Red(p) - Blue(p);
      if (score > bestScore) bestScore = score, best = p;
    }
    return best;
  };
  const bool drawn = PumpWithTicks([&] { return Blue(near(40, waveLevel(40), true)) > 160; });
  client.SaveScreenshot(Native(), "meter_display_time_graphs");
  ASSERT_TRUE(drawn);
  for (int32_t column : {20, 90, 170}) {
    SCOPED_TRACE(column);
    const uint32_t c = near(column, waveLevel(column), true);
    EXPECT_GT(Blue(c), 160);
    EXPECT_GT(Green(c), 120);
    EXPECT_LT(Red(c), 120);
    const uint32_t o = near(column + 5, stepLevel(column + 5), false);
    EXPECT_GT(Red(o), 180);
    EXPECT_LT(Blue(o), 100);
  }
  // Just left of the write position (column 250) the band brightens the background; far
  // right of it, above the empty columns' bottom line, the plain background.
  const uint32_t background = client.Pixel(Native(), windowX(330), windowY(0.5));
  const uint32_t band = client.Pixel(Native(), windowX(248), windowY(0.05));
  EXPECT_GT(Red(band) + Green(band) + Blue(band), Red(background) + Green(background) + Blue(background) + 30);
  EXPECT_EQ(step->position, 250);
  // A later block reaches the window through the tick: the empty columns fill.
  const uint32_t before = near(320, stepLevel(320), false);
  EXPECT_LT(Red(before) - Blue(before), 60);
  feedBoth(250, 80);
  ASSERT_TRUE(PumpWithTicks([&] {
    const uint32_t now = near(320, stepLevel(320), false);
    return Red(now) > 180 && Blue(now) < 100;
  }));
  client.SaveScreenshot(Native(), "meter_display_time_graphs_later");
  // Meters mode hides the graphs.
  display->SetMode(0);
  ASSERT_TRUE(PumpWithTicks([&] { return Blue(client.Pixel(Native(), windowX(90), windowY(waveLevel(90)))) < 100; }));
  window.reset();
}

} // namespace
