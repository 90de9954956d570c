#include "library/gui/controls/ZControl.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/styles/testing/ZTestStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZControlGeometryTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 100);
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  std::unique_ptr<ZTestWindow> window;
};

TEST_F(ZControlGeometryTest, KeepingBothRatiosCentresTheMinimalAspect) {
  ZProbeControl* c = window->Add(0, 0, 0, 0);
  c->minSize = ZPoint(40, 20);
  c->SetFlag(kFlagSaveRatioX, true);
  c->SetFlag(kFlagSaveRatioY, true);
  c->PlaceInRect(ZRect(0, 0, 199, 49));
  // Limited by the height: 100 x 50, centred across.
  EXPECT_EQ(c->size, ZPoint(100, 50));
  EXPECT_EQ(c->pos, ZPoint(49, 0));
  // Only one of the two flags: the control fills its cell.
  c->SetFlag(kFlagSaveRatioY, false);
  c->PlaceInRect(ZRect(10, 10, 59, 39));
  EXPECT_EQ(c->pos, ZPoint(10, 10));
  EXPECT_EQ(c->size, ZPoint(50, 30));
}

// A border at the bottom of the 32-bit range widens a cell of 2^32 pixels to 2^33, whose
// product with a large minimum size left 64 bits: the free extent is capped at 32 bits.
TEST_F(ZControlGeometryTest, KeepingBothRatiosOfAHugeCellStaysInside32Bits) {
  ZProbeControl* c = window->Add(0, 0, 0, 0);
  c->minSize = ZPoint(INT32_MAX, INT32_MAX / 2);
  c->effectiveBorder = ZPoint(INT32_MIN, INT32_MIN);
  c->SetFlag(kFlagSaveRatioX, true);
  c->SetFlag(kFlagSaveRatioY, true);
  c->PlaceInRect(ZRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_EQ(c->size, ZPoint(INT32_MAX, INT32_MAX / 2));
  EXPECT_EQ(c->pos, ZPoint(-(1 << 30), -(1 << 29)));
}

TEST_F(ZControlGeometryTest, PlacementFlagsPlaceAFixedControlInItsCell) {
  struct Case {
    uint8_t placement;
    ZPoint pos;
  } cases[] = {
      {10, ZPoint(87, 67)}, // right,bottom: the lower right corner at the cell's less the borders
      {5, ZPoint(3, 2)},    // left,top
      {0, ZPoint(45, 34)},  // centred, no border applied
      {6, ZPoint(87, 2)},   // right,top
  };
  for (const Case& k : cases) {
    ZProbeControl* c = window->Add(0, 0, 10, 8);
    c->layoutRatio = ZPoint(0, 0);
    c->effectiveBorder = ZPoint(3, 2);
    c->layoutPlacement = k.placement;
    c->PlaceInRect(ZRect(0, 0, 99, 76));
    EXPECT_EQ(c->pos, k.pos) << int(k.placement);
    EXPECT_EQ(c->size, ZPoint(10, 8));
  }
}

TEST_F(ZControlGeometryTest, AWindowOfAnyOtherTypeIsLaidOutAsAWindow) {
  window->controlType = 5;
  window->Layout();
  EXPECT_EQ(window->controlType, 2);
  window->controlType = 23;
  window->Layout();
  EXPECT_EQ(window->controlType, 23);
}

TEST_F(ZControlGeometryTest, ALayoutCalledFromInsideTheLayoutDoesNothing) {
  class Reentrant : public ZProbeControl {
  public:
    using ZProbeControl::ZProbeControl;
    void ComputeGeometry() override {
      ++geometries;
      window->UpdateWindowLayout();
      ZProbeControl::ComputeGeometry();
    }
    int geometries = 0;
  };
  auto* c = new Reentrant(window.get(), "Reentrant");
  c->size = ZPoint(10, 10);
  window->Layout();
  EXPECT_EQ(c->geometries, 1);
  EXPECT_TRUE(window->HasFlag(kFlagLayoutReady));
  EXPECT_FALSE(window->HasFlag(kFlagLayoutRunning));
}

TEST_F(ZControlGeometryTest, CollapsingAChildThatWidenedItsWindowShrinksItAgain) {
  // The window takes its width from its column; the panel's expansion widened it.
  window->SetFlag(kFlagAutomaticSize, true);
  window->size = ZPoint(0, 0);
  auto* column = new ZLinearLayout(window.get(), ZLinearLayout::kColumn);
  ZProbeControl* fixed = window->Add(0, 0, 60, 20);
  ZProbeControl* panel = window->Add(0, 0, 150, 40);
  panel->SetFlag(kFlagCollapsable, true);
  panel->collapsedSize = ZPoint(30, 10);
  for (ZProbeControl* c : {fixed, panel}) {
    c->layoutRatio = ZPoint(0, 0);
    c->SetFlag(kFlagAutomaticSize, false);
    column->Add(c);
  }
  panel->ownCollapsed = 1;
  window->Layout();
  EXPECT_EQ(window->size.x, 60);
  // Expanding widens the window and marks the panel as the cause.
  panel->SetCollapsed(0, nullptr, true);
  EXPECT_EQ(window->size.x, 150);
  EXPECT_TRUE(panel->HasFlag(kFlagCollapseShrinksWidth));
  // Collapsing takes the panel's width over its collapsed width (150 - 30) off again; the
  // layout then keeps the fixed control's minimum.
  panel->SetCollapsed(1, nullptr, true);
  EXPECT_EQ(window->size.x, 60);
}

TEST_F(ZControlGeometryTest, SizesAtLeastTheMinimumAndFixedSizes) {
  // The stored minimal size is kept, not measured.
  window->SetFlag(kFlagAutoMinimalWidth, false);
  window->SetFlag(kFlagAutoMinimalHeight, false);
  window->minSize = ZPoint(120, 80);
  window->Layout();
  window->SetSizeAtLeastMinimum(0, 50);
  EXPECT_EQ(window->size, ZPoint(120, 80));
  window->SetSizeAtLeastMinimum(100, 300);
  EXPECT_EQ(window->size, ZPoint(120, 300));
  window->SetFixedSize(150, 90);
  EXPECT_EQ(window->minSize, ZPoint(150, 90));
  EXPECT_FALSE(window->HasFlag(kFlagResizableX));
  EXPECT_FALSE(window->HasFlag(kFlagResizableY));
  // A border drag of a window that is not resizable keeps the minimal size.
  window->BeginResize(140, 80, 2 | 8);
  EXPECT_EQ(window->resizeRect[2], 150);
  EXPECT_EQ(window->resizeRect[3], 90);
  EXPECT_TRUE(window->HasFlag(kFlagMovingOrResizing));
}

TEST_F(ZControlGeometryTest, RescalingMultipliesTheSizeTruncating) {
  window->size = ZPoint(100, 41);
  window->Rescale(1.0, 1.5);
  EXPECT_EQ(window->size, ZPoint(150, 61));
}

TEST_F(ZControlGeometryTest, APopupIsKeptInsideTheWorkArea) {
  headlessService->workArea = ZRect(0, 0, 799, 599);
  ZProbeControl* anchor = window->Add(0, 0, 40, 20);
  window->Layout();
  anchor->windowPos = ZPoint(780, 100);
  ZTestWindow popup(module->GetRootControl(), 0, 0);
  popup.minSize = ZPoint(120, 700);
  popup.SetFlag(kFlagAutoMinimalWidth, false);
  popup.SetFlag(kFlagAutoMinimalHeight, false);
  popup.size = ZPoint(120, 700);
  popup.PlaceAsPopup(anchor, true);
  // Shifted left to end at the right edge, cut to the area's height.
  EXPECT_EQ(popup.pos.x, 680);
  EXPECT_EQ(popup.pos.y, 0);
  EXPECT_EQ(popup.size.y, 700); // the minimal size raises it again (SetSizeAtLeastMinimum)
  EXPECT_EQ(popup.GetWorkAreaSizeUnscaled(), ZPoint(800, 600));
}

TEST_F(ZControlGeometryTest, AdaptingAPlasticSizeNeverShrinks) {
  class Square : public ZProbeControl {
  public:
    using ZProbeControl::ZProbeControl;
    int32_t ComputePlasticSize(int32_t, int32_t value) override { return value; }
  };
  Square plastic(window.get(), "Plastic");
  int32_t w = 400, h = 300;
  plastic.AdaptPlasticSize(w, h);
  EXPECT_GE(w, 400);
  EXPECT_GE(h, 300);
  int32_t small = 0, none = 0;
  plastic.AdaptPlasticSize(small, none);
  EXPECT_GE(small, 0);
  EXPECT_GE(none, 0);
  EXPECT_FALSE(plastic.HasFlag(kFlagPlastic));
}

} // namespace
