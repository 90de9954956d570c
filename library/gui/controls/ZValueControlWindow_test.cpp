// A drag value control in a real window: the press is injected by another client, the
// move is a real pointer motion, and the control warps the pointer back.
#include "library/gui/controls/ZValueControl.h"

#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/controls/testing/ZTestValue.h"

#include <gtest/gtest.h>

namespace {

class ZValueControlWindowTest : public ZStyledWindowTest {};

TEST_F(ZValueControlWindowTest, ADragMovesTheValueByTheTableAndWarpsThePointerBack) {
  Z_REQUIRE_DISPLAY();
  ZTestValue value(0.5, 0, 1);
  value.step = 0.0001;
  MakeWindow(200, 100);
  auto* control = Place(new ZValueControl(window.get(), "Gain", &value, false), 50, 30, 100, 40);
  Show();
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(Native(), 100, 50) != 0; }));
  client.SaveScreenshot(Native(), "value_before");
  std::vector<uint32_t> before = Pixels(50, 30, 150, 70);
  // 30 pixels up: 120 drag units, four steps each.
  ZPoint back = Drag(control, ZPoint(100, 50), 30, [&] { return value.stepped != 0; });
  EXPECT_EQ(value.stepped, 480);
  EXPECT_NEAR(value.x, 0.548, 1e-9);
  EXPECT_EQ(back, ZPoint(100, 50));
  // The shown text changed from "0.50" to "0.55".
  ASSERT_TRUE(PumpWithTicks([&] { return Pixels(50, 30, 150, 70) != before; }));
  client.SaveScreenshot(Native(), "value_after");
  window.reset();  // it saves its state, the value's included, while the value lives
}

} // namespace
