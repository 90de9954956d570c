/*
 * Tests the control drawer against a recording style, mostly without an inner drawer, so that each
 * answer can be traced to the style call behind it. The two tests that need real drawing or sizes
 * put a bitmap drawer inside instead. Expected values follow from the simple arithmetic of
 * RecordingStyle.
 */
#include "library/gui/controls/ZControlDrawer.h"

#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/styles/ZStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A style that answers every service with a value of its own and records what it was given.
class RecordingStyle : public ZStyle {
public:
  // One recorded request. The tests compare the control and state to prove that the drawer passes
  // on its own, and the index to see any mapping done on the way.
  struct Call {
    std::string service;
    int32_t index;
    ZControl* control;
    uint8_t state;
  };
  ZAlphaMask* GetStdIcon(int32_t index, ZControl* c, uint8_t s) override {
    calls.push_back({"icon", index, c, s});
    return &mask;
  }
  ZBitmap* GetMessageBitmap(int32_t index, ZControl* c, uint8_t s) override {
    calls.push_back({"bitmap", index, c, s});
    return &bitmap;
  }
  ZFont* GetFont(int32_t index, ZControl* c, uint8_t s) override {
    calls.push_back({"font", index, c, s});
    return &font;
  }
  ZColor& GetColor(ZColor& out, int32_t index, ZControl* c, uint8_t s) override {
    calls.push_back({"color", index, c, s});
    // Index and state are put into red and green, so the returned color alone shows both: index 9
    // in state 0x5A gives (9, 0x5A, 7, 255).
    return out = ZColor(uint8_t(index), s, 7, 255);
  }
  ZColor& GetReadableColor(ZColor& out, ZColor color, ZControl* c, uint8_t s) override {
    // This service has no index, so the red channel of the color is recorded in its place.
    calls.push_back({"adjust", color.red, c, s});
    return out = ZColor(uint8_t(255 - color.red), color.green, color.blue, color.alpha);
  }
  // Metrics and scaling are const and leave no record; the tests know them by their factors: 3 for
  // metrics, 2 for ScaleX and 3 for ScaleY.
  int32_t GetMetric(int32_t index) const override { return index * 3; }
  int32_t ScaleX(int32_t v) const override { return v * 2; }
  int32_t ScaleY(int32_t v) const override { return v * 3; }

  std::vector<Call> calls;
  ZAlphaMask mask;
  ZBitmap bitmap;
  ZFont font;
};

class ControlDrawer : public ZHeadlessWindowTest {
protected:
  ZControl* Control(int32_t font) {
    auto* c = new ZControl(window.get(), ZString("C"));
    c->fontIndex = font;
    return c;
  }
  RecordingStyle style;
};

// Font -1 is resolved before the style sees it: the control with fontIndex 5 makes the style
// receive 5, and no control makes it receive 0. Any other index, here 2, passes unchanged.
TEST_F(ControlDrawer, TheControlsOwnFontIsItsFontIndexOrFontZeroWithoutAControl) {
  ZControl* c = Control(5);
  ZControlDrawer with(nullptr, c, &style);
  EXPECT_EQ(with.GetStdFont(-1), &style.font);
  // An assertion that stops the test, since the next lines read calls[0].
  ASSERT_EQ(style.calls.size(), 1u);
  EXPECT_EQ(style.calls[0].index, 5);
  EXPECT_EQ(style.calls[0].control, c);
  with.GetStdFont(2);
  EXPECT_EQ(style.calls[1].index, 2);
  ZControlDrawer without(nullptr, nullptr, &style);
  EXPECT_EQ(without.GetStdFont(-1), &style.font);
  EXPECT_EQ(style.calls[2].index, 0);
  EXPECT_EQ(style.calls[2].control, nullptr);
}

TEST_F(ControlDrawer, TheStoredStateGoesWithEveryStyleRequest) {
  ZControl* c = Control(0);
  ZControlDrawer drawer(nullptr, c, &style);
  // Zero, a mixed pattern and all bits set show that no bit of the state is masked or lost on the
  // way.
  for (uint8_t state : {uint8_t(0), uint8_t(0x5A), uint8_t(0xFF)}) {
    drawer.SetState(state);
    EXPECT_EQ(drawer.GetState(), state);
    EXPECT_EQ(drawer.GetStdColor(9), ZColor(9, state, 7, 255));
    EXPECT_EQ(style.calls.back().state, state);
    EXPECT_EQ(style.calls.back().control, c);
  }
}

// The two drawers differ in control, font index and state, yet must give equal numbers, because
// the style gets only the index or length for these services.
TEST_F(ControlDrawer, MetricsAndScalingDoNotDependOnTheControl) {
  ZControl* a = Control(0);
  ZControl* b = Control(3);
  ZControlDrawer first(nullptr, a, &style), second(nullptr, b, &style);
  second.SetState(0x0F);
  for (int32_t v : {0, 4, 17}) {
    EXPECT_EQ(first.GetStdMetric(v), second.GetStdMetric(v));
    EXPECT_EQ(first.ScaleX(v), second.ScaleX(v));
    EXPECT_EQ(first.ScaleY(v), second.ScaleY(v));
  }
  EXPECT_EQ(first.GetStdMetric(4), 12);
  EXPECT_EQ(first.ScaleY(4), 12);
}

TEST_F(ControlDrawer, AMeasuringDrawerAnswersAllTenServices) {
  ZControl* c = Control(1);
  ZControlDrawer drawer(nullptr, c, &style);
  drawer.SetState(0x03);
  EXPECT_EQ(drawer.GetStdIcon(8), &style.mask);
  EXPECT_EQ(drawer.GetStdBitmap(2), &style.bitmap);
  EXPECT_EQ(drawer.GetStdFont(-1), &style.font);
  EXPECT_EQ(drawer.GetStdColor(4), ZColor(4, 3, 7, 255));
  // The style inverts red only, 255 - 10 = 245, so the other three channels show that the color
  // arrived whole.
  EXPECT_EQ(drawer.AdjustColor(ZColor(10, 20, 30, 40)), ZColor(245, 20, 30, 40));
  EXPECT_EQ(drawer.GetStdMetric(5), 15);
  EXPECT_EQ(drawer.ScaleX(5), 10);
  EXPECT_EQ(drawer.ScaleY(5), 15);
  EXPECT_EQ(drawer.GetState(), 0x03);
  const std::vector<std::string> services{"icon", "bitmap", "font", "color", "adjust"};
  // Only five of the services leave a record. The size is asserted because the loop below indexes
  // calls by the length of the expected list.
  ASSERT_EQ(style.calls.size(), services.size());
  for (size_t i = 0; i < services.size(); ++i) {
    EXPECT_EQ(style.calls[i].service, services[i]);
    EXPECT_EQ(style.calls[i].control, c);
    EXPECT_EQ(style.calls[i].state, 0x03);
  }
  // Drawing without an inner drawer does nothing and reports no size.
  drawer.FillRectangle(0, 0, 10, 10, ZColor(255, 0, 0), 1);
  EXPECT_EQ(drawer.GetWidth(), 0);
  EXPECT_EQ(drawer.GetClipRect(), ZRect());
}

// The same figures drawn through a drawer moved by (dx, dy) and directly at the moved
// coordinates.
void DrawFigures(ZDrawer& d, int32_t dx, int32_t dy) {
  // The figures reach x = 63 and y = 70 at most. Moved by (7, 5) they end at 70 and 75, inside the
  // 90 by 90 bitmaps, so no figure is cut off at an edge.
  d.FillRectangle(2 + dx, 3 + dy, 20 + dx, 12 + dy, ZColor(200, 40, 40), 1);
  d.Rectangle(25 + dx, 2 + dy, 40 + dx, 18 + dy, ZColor(40, 200, 40), 1);
  d.FillRectangleGradient(45 + dx, 2 + dy, 60 + dx, 30 + dy, ZColor(0, 0, 255), ZColor(255, 255, 0), 2, 1);
  d.FillRoundRectangle(2 + dx, 20 + dy, 30 + dx, 40 + dy, 6, ZColor(90, 90, 200), 1);
  d.FillCircle(50 + dx, 45 + dy, 9, ZColor(250, 250, 250), 1);
  d.FillTriangle(5 + dx, 60 + dy, 30 + dx, 45 + dy, 35 + dx, 70 + dy, ZColor(255, 128, 0), 1);
  const ZPen pen(ZColor(0, 255, 255));
  d.Line(ZPoint(0 + dx, 0 + dy), ZPoint(60 + dx, 70 + dy), pen);
  d.EndLine();
  d.SetPixel(ZPoint(63 + dx, 1 + dy), ZColor(255, 0, 255));
}

TEST_F(ControlDrawer, DrawingIsMovedByTheOffsetsPixelForPixel) {
  ZBitmap through, direct;
  through.SetSize(90, 90);
  direct.SetSize(90, 90);
  through.Fill(ZColor(0, 0, 0));
  direct.Fill(ZColor(0, 0, 0));
  ZDrawerToZBitmap a(&through), b(&direct);
  ZControlDrawer moved(&a, Control(0), &style);
  moved.SetOrigin(ZPoint(7, 5), 0, 0);
  // The clip is given in the drawer's own coordinates. Adding the origin (7, 5) to (-7, -5, 82,
  // 84) gives (0, 0, 89, 89) in the inner drawer, which the next line checks.
  moved.SetClipRect(ZRect(-7, -5, 82, 84));
  EXPECT_EQ(a.GetClipRect(), ZRect(0, 0, 89, 89));
  DrawFigures(moved, 0, 0);
  DrawFigures(b, 7, 5);
  int32_t differing = 0, lit = 0;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 90; ++x) {
      const uint32_t p = *through.PixelAt(x, y), q = *direct.PixelAt(x, y);
      differing += p != q;
      // The mask drops the top byte, so a pixel counts as lit only if one of its other three bytes
      // is not zero.
      lit += (p & 0xFFFFFFu) != 0;
    }
  EXPECT_EQ(differing, 0);
  // Guards the comparison above: two bitmaps left black would also have no differing pixels.
  EXPECT_GT(lit, 1000);
  // The clip is the proxy's own coordinates.
  EXPECT_EQ(moved.GetClipRect(), ZRect(-7, -5, 82, 84));
}

// Each axis is decided by itself. With the origin (30, 20) in a 120 by 80 target, zero sizes give
// 120 - 30 = 90 and 80 - 20 = 60; a given width of 15 is used as it is while the height still
// comes from the target.
TEST_F(ControlDrawer, ASizeOfZeroIsTheInnerSizeLessTheOffsets) {
  ZBitmap target;
  target.SetSize(120, 80);
  ZDrawerToZBitmap inner(&target);
  ZControlDrawer drawer(&inner, Control(0), &style);
  drawer.SetOrigin(ZPoint(30, 20), 0, 0);
  EXPECT_EQ(drawer.GetWidth(), 90);
  EXPECT_EQ(drawer.GetHeight(), 60);
  drawer.SetOrigin(ZPoint(30, 20), 15, 0);
  EXPECT_EQ(drawer.GetWidth(), 15);
  EXPECT_EQ(drawer.GetHeight(), 60);
}

// The shadow under texts is the style's for the control's type, when the control asks.
TEST_F(ControlDrawer, TheTextShadowIsTheStylesForTheControlsTypeWhenTheControlAsks) {
  // Only the entry of type 8 is set, so the control of type 7 must read 0 although it asks for the
  // shadow as well.
  style.TextShadowAlpha[8] = 60;
  ZControl* button = Control(0);
  button->controlType = 8;
  ZControl* other = Control(0);
  other->controlType = 7;
  EXPECT_TRUE(button->HasFlag(kFlagTextShadow));  // asked by default
  EXPECT_EQ(ZControlDrawer(nullptr, button, &style).TextShadowAlpha, 60);
  EXPECT_EQ(ZControlDrawer(nullptr, other, &style).TextShadowAlpha, 0);
  // Without a control there is no type to look up and nobody to ask, so the alpha is 0 even with a
  // style.
  EXPECT_EQ(ZControlDrawer(nullptr, nullptr, &style).TextShadowAlpha, 0);
  button->SetFlag(kFlagTextShadow, false);
  EXPECT_EQ(ZControlDrawer(nullptr, button, &style).TextShadowAlpha, 0);
}

} // namespace
