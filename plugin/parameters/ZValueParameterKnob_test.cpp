// A knob of the editor bound to a plug-in parameter, in a real window: another client
// presses the button, the pointer really moves 40 pixels up, and the knob warps it back.
#include "plugin/parameters/ZParameterNumber.h"

#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "plugin/parameters/ZValue.h"

#include <gtest/gtest.h>

namespace {

class ZValueParameterKnobTest : public ZStyledWindowTest {};

TEST_F(ZValueParameterKnobTest, ADragMovesTheParameterByTheTableAndThePointerComesBack) {
  Z_REQUIRE_DISPLAY();
  ZParameterGain gain;
  auto* value = dynamic_cast<ZValue*>(gain.GetValue());
  ASSERT_NE(value, nullptr);
  const double before = value->Get(), step = value->GetStep();
  MakeWindow(200, 100);
  auto* knob = Place(new ZKnob(window.get(), ZString("Gain"), value, false), 40, 30, 120, 40);
  Show();
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(Native(), 100, 50) != 0; }));
  client.SaveScreenshot(Native(), "knob_before");
  std::vector<uint32_t> shown = Pixels(40, 30, 160, 70);
  // A pixel of the knob face just above its level at 0 dB.
  const uint32_t face = client.Pixel(Native(), 60, 46);
  // 40 pixels up at scale 1: 160 drag units, four value steps each.
  ZPoint back = Drag(knob, ZPoint(60, 50), 40, [&] { return value->Get() != before; });
  EXPECT_NEAR(value->Get() - before, 640 * step, 1e-9);
  EXPECT_EQ(back, ZPoint(60, 50));
  ASSERT_TRUE(PumpWithTicks([&] { return Pixels(40, 30, 160, 70) != shown; }));
  client.SaveScreenshot(Native(), "knob_after");
  // The knob is at a new frame: its level rose over that pixel.
  EXPECT_NE(client.Pixel(Native(), 60, 46), face);
  window.reset();  // it saves its state, the parameter's value included, while that lives
}

} // namespace
