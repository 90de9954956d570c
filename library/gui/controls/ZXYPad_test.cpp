#include "library/gui/controls/ZXYPad.h"

#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace K = ZInputEventKind;
constexpr int32_t kUp = 38, kDown = 40, kEscape = 27, kHome = 36;

class ZXYPadTest : public ZControlPaintTest {
protected:
  ZXYPad* Make(int32_t width, int32_t height, int32_t points = 4) {
    auto* p = new ZXYPad(window.get(), ZString("Pad"), ZString("Left"), &x, ZString("Up"), &y, false, false, points);
    p->SetFlag(kFlagAutomaticSize, false);
    p->pos = ZPoint(10, 10);
    p->size = ZPoint(width, height);
    Layout();
    return p;
  }
  // Events straight to the pad, at pad coordinates, as touch input (the cursor is not
  // moved back: each step is measured from the previous point).
  void Send(ZXYPad* p, int32_t kind, int32_t px, int32_t py, uint8_t keys = 0) {
    ZInputEvent e;
    e.touchPointer = 1;
    e.kind = kind;
    e.x = p->windowPos.x + px;
    e.y = p->windowPos.y + py;
    e.keyState = keys;
    p->ProcessEvent(e);
  }
  void Key(ZXYPad* p, int32_t key, uint8_t keys = 0) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = key;
    e.keyState = keys;
    p->ProcessEvent(e);
  }
  ZTestValue x{0.5, 0, 1}, y{0.5, 0, 1};
};

TEST_F(ZXYPadTest, AStepMovesByOneOverTheSizeButNeverMoreThanOneOver200) {
  struct Case {
    int32_t width;
    double perPixel;
  };
  for (const Case& c : {Case{150, 1.0 / 200}, Case{200, 1.0 / 200}, Case{400, 1.0 / 400}}) {
    x.x = y.x = 0.5;
    ZXYPad* p = Make(c.width, c.width);
    Send(p, K::MouseLeftDown, 50, 50);
    Send(p, K::MouseMove, 60, 50);  // measured from the press
    Send(p, K::MouseMove, 70, 46);  // then from the last point
    EXPECT_NEAR(x.x, 0.5 + 20 * c.perPixel, 1e-12) << c.width;
    EXPECT_NEAR(y.x, 0.5 + 4 * c.perPixel, 1e-12) << c.width; // up the screen is up
    // Fine steps with Ctrl.
    Send(p, K::MouseMove, 80, 46, KeyStateCtrl);
    EXPECT_NEAR(x.x, 0.5 + 22 * c.perPixel, 1e-12) << c.width;
    Send(p, K::MouseLeftUp, 80, 46);
    delete p;
  }
}

TEST_F(ZXYPadTest, AltLocksTheAxisOfTheHalfOfThePress) {
  ZXYPad* p = Make(100, 100);
  EXPECT_FALSE(p->InUpperLeft(80, 80));
  EXPECT_TRUE(p->InUpperLeft(10, 10));
  Send(p, K::MouseLeftDown, 80, 80, KeyStateAlt); // lower/right: X only
  Send(p, K::MouseMove, 10, 10, KeyStateAlt);     // now in the other half
  EXPECT_NEAR(x.x, 0.5 - 70 / 200.0, 1e-12);
  EXPECT_EQ(y.x, 0.5);
  Send(p, K::MouseLeftUp, 10, 10);
  x.x = 0.5;
  Send(p, K::MouseLeftDown, 10, 10, KeyStateAlt); // upper/left: Y only
  Send(p, K::MouseMove, 90, 30, KeyStateAlt);
  EXPECT_EQ(x.x, 0.5);
  EXPECT_NEAR(y.x, 0.5 - 20 / 200.0, 1e-12);
  // Escape restores the values of the press and the drag goes on.
  Key(p, kEscape);
  EXPECT_EQ(y.x, 0.5);
  Send(p, K::MouseMove, 90, 40, KeyStateAlt);
  EXPECT_NEAR(y.x, 0.5 - 10 / 200.0, 1e-12);
}

TEST_F(ZXYPadTest, KeysStepXSidewaysAndYUpWhicheverWayYGrows) {
  ZXYPad* p = Make(100, 100);
  for (bool down : {false, true}) {
    p->shapeFlags = down ? 0 : ZXYPad::kYUp;
    y.x = 0.5;
    Key(p, kUp);
    EXPECT_NEAR(y.x, 0.51, 1e-12) << down;
    Key(p, kDown, KeyStateCtrl);
    EXPECT_NEAR(y.x, 0.509, 1e-12) << down;
  }
  // Home on the X side (the pointer at 0, 0 lies in the upper/left half: Y).
  Key(p, kHome);
  EXPECT_EQ(y.x, 0.0);
}

TEST_F(ZXYPadTest, ACircularPadKeepsTheHandleOnTheRim) {
  ZXYPad* p = Make(101, 101, 5);
  EXPECT_TRUE(p->circle);
  x.x = 1.0;
  y.x = 1.0; // the top-right corner of the square
  double hx = 0, hy = 0;
  p->GetNormalizedHandle(hx, hy);
  EXPECT_NEAR(std::hypot(hx - 0.5, hy - 0.5), 0.5, 1e-12);
  Send(p, K::MouseLeftDown, 50, 50);
  Send(p, K::MouseMove, 90, 50);
  EXPECT_NEAR(std::hypot(x.x - 0.5, y.x - 0.5), 0.5, 1e-9);
  // Four points make the pad rectangular again.
  p->SetPointCount(4);
  EXPECT_FALSE(p->circle);
  EXPECT_EQ(p->labels.size(), 4u);
  EXPECT_EQ(p->pointColors.Count(), 4);
}

TEST_F(ZXYPadTest, TheHandleMapsIntoThePadAndIsMissingWithoutBothValues) {
  ZXYPad* p = Make(100, 80);
  x.x = 0.0;
  y.x = 1.0;
  double hx = 0, hy = 0;
  p->GetHandlePosition(hx, hy);
  EXPECT_EQ(hx, 0.0);
  EXPECT_EQ(hy, 0.0);
  x.x = 0.5;
  y.x = 0.25;
  p->GetHandlePosition(hx, hy);
  EXPECT_EQ(hx, 50.0);
  EXPECT_EQ(hy, 60.0);
  x.x = std::numeric_limits<double>::quiet_NaN();
  p->GetHandlePosition(hx, hy);
  EXPECT_EQ(hx, 50.0); // a NaN value is taken at the middle
  auto* lone = new ZXYPad(window.get(), ZString("Lone"), ZString("X"), &x, ZString("Y"), nullptr, false, false, 4);
  lone->GetHandlePosition(hx, hy);
  EXPECT_EQ(hx, -1.0);
  EXPECT_EQ(hy, -1.0);
  ZInputEvent e;
  e.kind = K::KeyDown;
  e.key = kUp;
  lone->ProcessEvent(e); // to the base; no crash
}

TEST_F(ZXYPadTest, CtrlRightClickResetsAltLimitsItToOneAxis) {
  ZXYPad* p = Make(100, 100);
  x.x = y.x = 0.9;
  x.def = y.def = 0.2;
  Send(p, K::MouseRightUp, 80, 80, KeyStateCtrl | KeyStateAlt); // lower/right: X only
  EXPECT_EQ(x.x, 0.2);
  EXPECT_EQ(y.x, 0.9);
  Send(p, K::MouseRightUp, 80, 80, KeyStateCtrl);
  EXPECT_EQ(y.x, 0.2);
}

TEST_F(ZXYPadTest, PointModeDrawsOnlyTheLinesOfWeightedCorners) {
  ZXYPad* p = Make(101, 101);
  p->SetPointMode(4);
  x.x = 0.5;
  y.x = 1.0; // the middle of the top edge: corners 0 and 1 share the weight
  ZBitmap& shot = Render("xy_pad_corners");
  (void)shot;
  const uint32_t background = Pixel(5, 5);
  // On the line from the top-left corner to the handle, and off the lines to the lower
  // corners (away from the grid).
  EXPECT_NE(Pixel(10 + 20, 10), background);
  EXPECT_EQ(Pixel(10 + 20, 10 + 60), Pixel(10 + 20, 10 + 62));
  const uint32_t onLower = Pixel(10 + 30, 10 + 40); // on bottom-left -> handle
  EXPECT_EQ(onLower, Pixel(10 + 32, 10 + 40));
}

TEST_F(ZXYPadTest, SizesScaleWithTheWindowStyle) {
  ZXYPad* p = Make(101, 101);
  struct Case {
    double scale;
    int32_t n, scaled;
  };
  for (const Case& c : {Case{1.0, 4, 4}, Case{1.005, 4, 4}, Case{1.5, 1, 2}, Case{1.5, 2, 3}, Case{1.5, 6, 9},
                        Case{2.0, 4, 8}}) {
    Style()->Scale = c.scale;
    EXPECT_EQ(p->ScaleSize(c.n), c.scaled) << c.scale << " " << c.n;
  }
  // The handle (radius: scaled 4) reaches (6, 2) from its centre, off the grid lines, only
  // at scale 2.
  p->displayFlags = 0;
  p->shapeFlags = 0;
  x.x = y.x = 0.5;
  const int32_t cx = 10 + 50, cy = 10 + 50;
  Style()->Scale = 2.0;
  Render("xy_pad_handle_scale_2");
  EXPECT_EQ(Pixel(cx + 6, cy + 2), Pixel(cx, cy));
  Style()->Scale = 1.0;
  Render("xy_pad_handle_scale_1");
  EXPECT_NE(Pixel(cx + 6, cy + 2), Pixel(cx, cy));
  EXPECT_EQ(Pixel(cx + 3, cy), Pixel(cx, cy));
}

TEST_F(ZXYPadTest, TheHelpListsTheEditingWays) {
  ZXYPad* p = Make(100, 100);
  ZXMLNode page(ZString("page"));
  p->GetHelpText(page);
  int32_t items = 0;
  for (ZXMLNode* c = page.GetFirstChild(); c; c = c->GetNext()) items += c->GetName() == "controlitem";
  EXPECT_EQ(items, (p->flags & ZValueControlBase::kShiftClickEdits) ? 8 : 7);
}

} // namespace
