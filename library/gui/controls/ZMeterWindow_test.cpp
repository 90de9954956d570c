// A level meter in a real X11 window: below the threshold the first zone's colour, above
// it the second's, above the level only the dim background.
#include "library/gui/controls/ZMeter.h"

#include "library/gui/controls/ZMeterIndicator.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"

#include <gtest/gtest.h>

namespace {

class ZMeterWindowTest : public ZStyledWindowTest {};

int32_t Red(uint32_t p) { return int32_t((p >> 16) & 0xFF); }
int32_t Green(uint32_t p) { return int32_t((p >> 8) & 0xFF); }

TEST_F(ZMeterWindowTest, TheZonesAndTheBackgroundShowInTheWindow) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(120, 240);
  auto* meter = Place(new ZMeter(window.get(), ZString("Meter"), false, false, 0, 40, 16), 40, 10, 30, 201);
  meter->SetRange(-60, 0);
  meter->segmentSize = 1;
  auto* level = new ZMeterIndicator2;
  level->from.Write(-60);
  level->to.Write(-12);
  level->threshold = -24;
  level->color[0] = 0xFF20C020;  // green below -24 dB
  level->color[1] = 0xFFE02020;  // red above
  meter->AddIndicator(level);
  Show();
  // -60..0 over 200 rows: -24 dB at 60 % (row 80 from the top), -12 dB at 80 % (row 40).
  const int32_t x = 55;
  auto row = [&](double fraction) { return 10 + 200 - int32_t(fraction * 200); };
  ASSERT_TRUE(PumpWithTicks([&] { return Green(client.Pixel(Native(), x, row(0.3))) > 120; }));
  client.SaveScreenshot(Native(), "meter_window");
  const uint32_t low = client.Pixel(Native(), x, row(0.3)), high = client.Pixel(Native(), x, row(0.7));
  const uint32_t empty = client.Pixel(Native(), x, row(0.95));
  EXPECT_GT(Green(low), Red(low) + 60);
  EXPECT_GT(Red(high), Green(high) + 60);
  EXPECT_LT(Red(empty), 120);
  EXPECT_LT(Green(empty), 120);
  // Outside the meter: the window's grey.
  EXPECT_EQ(client.Pixel(Native(), 10, row(0.5)) & 0xFFFFFF, 0x303030u);
}

} // namespace
