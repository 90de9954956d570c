/*
 * Tests the colour picker by reading pixels of its two bitmaps and of a painted window, and by
 * sending it mouse events. The fixture puts a 312 x 256 picker at the window's origin, so the
 * positions sent can be read as plane and strip positions. Tests that set the fields directly
 * render the bitmaps themselves, while the mouse tests rely on the event handler to do it.
 */
#include "library/gui/files/ZColorPicker.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"

#include <gtest/gtest.h>

namespace {

namespace K = ZInputEventKind;

// Counts change events. They are posted to the event queue, so the count is up to date after Pump.
struct Changes : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

// Alpha is forced to 255 as in the picker, so whole pixel values can be compared.
ZColor HSV(int h, int s, int v) {
  ZColor c;
  c.SetHSV(uint8_t(h), uint8_t(s), uint8_t(v));
  c.alpha = 255;
  return c;
}

class ZColorPickerTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 340, 280);
    painter = new ZBitmapPaintService(340, 280);
    window->paintDispatcher = painter;
    picker = new ZColorPicker(window.get(), ZString("Picker"));
    picker->SetFlag(kFlagAutomaticSize, false);
    picker->pos = ZPoint(0, 0);
    picker->size = ZPoint(312, 256);
    Layout();
    picker->changeEvent.Subscribe(&changes, &Changes::OnChange);
  }
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  ZColorPicker* picker = nullptr;
  Changes changes;
};

// The plane shows the value only when the strip does not (mode 2); in mode 0 the value
// runs down the plane.
TEST_F(ZColorPickerTest, ValueZeroInTheValueModeGivesABlackPlaneWithAWhiteMarker) {
  picker->mode = 2;
  picker->hue = 100;
  picker->value = 0;
  picker->RenderStrip();
  picker->RenderPlane();
  // Steps of 15 reach both edges, as 17 * 15 = 255. The mask drops alpha.
  for (int32_t y = 0; y < 256; y += 15)
    for (int32_t x = 0; x < 256; x += 15) ASSERT_EQ(*picker->plane.PixelAt(x, y) & 0xFFFFFFu, 0u) << x << " " << y;
  Render("color_picker_black");
  // Across: the hue; down: the saturation (128).
  const ZPoint at(picker->windowPos.x + picker->clientRect.left + picker->hue,
                  picker->windowPos.y + picker->clientRect.top + 255 - picker->saturation);
  // The circle has radius 4, so the points 4 left of and 4 above its centre lie on it; the point
  // 20 away in both directions shows the bare plane.
  EXPECT_EQ(Pixel(at.x - 4, at.y), 0xFFFFFFu);
  EXPECT_EQ(Pixel(at.x, at.y - 4), 0xFFFFFFu);
  EXPECT_EQ(Pixel(at.x - 20, at.y - 20), 0u);
  EXPECT_EQ(ZColorPicker::MarkerColor(ZColor(250, 250, 250)).GetValue(), 0xFF000000u);
}

TEST_F(ZColorPickerTest, TheStripAndPlaneShowTheModesComponents) {
  struct Case {
    int32_t mode;
    ZColor stripTop, stripBottom, planeCorner;
  };
  picker->hue = 40;
  picker->saturation = 200;
  picker->value = 180;
  // Row 0 stands for 255 and row 255 for 0. The plane's corner at (255, 0) therefore has both of
  // its components at 255, with the strip's component unchanged.
  const Case cases[] = {
      {0, HSV(255, 255, 255), HSV(0, 255, 255), HSV(40, 255, 255)},
      {1, HSV(40, 255, 180), HSV(40, 0, 180), HSV(255, 200, 255)},
      {2, HSV(40, 200, 255), HSV(40, 200, 0), HSV(255, 255, 180)},
  };
  for (const Case& c : cases) {
    picker->mode = c.mode;
    picker->RenderStrip();
    picker->RenderPlane();
    EXPECT_EQ(*picker->strip.PixelAt(23, 0), c.stripTop.GetValue()) << c.mode;
    EXPECT_EQ(*picker->strip.PixelAt(0, 255), c.stripBottom.GetValue()) << c.mode;
    EXPECT_EQ(*picker->plane.PixelAt(255, 0), c.planeCorner.GetValue()) << c.mode;
  }
}

TEST_F(ZColorPickerTest, StripClicksSetTheStripComponent) {
  struct Case {
    int32_t y;
    uint8_t hue;
  };
  // The value is 255 minus the row, so row 55 gives 200.
  for (const Case& c : {Case{0, 255}, Case{255, 0}, Case{55, 200}}) {
    SendMouse(picker, K::MouseLeftDown, 280, c.y, KeyStateLeft);
    SendMouse(picker, K::MouseLeftUp, 280, c.y);
    EXPECT_EQ(picker->hue, c.hue) << c.y;
  }
  // The plane follows the new hue.
  EXPECT_EQ(*picker->plane.PixelAt(255, 0), HSV(200, 255, 255).GetValue());
  Pump();
  // One event for each press; the releases post none.
  EXPECT_EQ(changes.count, 3);
  // A press outside the control is none of its business.
  SendMouse(picker, K::MouseLeftDown, 280, 300, KeyStateLeft);
  EXPECT_EQ(picker->hue, 200);
}

TEST_F(ZColorPickerTest, ADragClampsToThePlaneAndCrossesIntoTheStrip) {
  SendMouse(picker, K::MouseLeftDown, 100, 100, KeyStateLeft);
  EXPECT_EQ(picker->saturation, 100);
  EXPECT_EQ(picker->value, 155);
  // The position left of and above the plane clamps to (0, 0), which is saturation 0 and value
  // 255.
  SendMouse(picker, K::MouseMove, -20, -30, KeyStateLeft);
  EXPECT_EQ(picker->saturation, 0);
  EXPECT_EQ(picker->value, 255);
  // 263 is the last position that counts as plane and clamps to 255. The next one, 264, sets the
  // hue instead and leaves the saturation alone.
  SendMouse(picker, K::MouseMove, 263, 10, KeyStateLeft);
  EXPECT_EQ(picker->saturation, 255);
  SendMouse(picker, K::MouseMove, 264, 55, KeyStateLeft);
  EXPECT_EQ(picker->hue, 200);
  EXPECT_EQ(picker->saturation, 255);
  SendMouse(picker, K::MouseLeftUp, 264, 55);
  // Moves without the button pressed here change nothing.
  SendMouse(picker, K::MouseMove, 10, 10, KeyStateLeft);
  EXPECT_EQ(picker->saturation, 255);
}

} // namespace
