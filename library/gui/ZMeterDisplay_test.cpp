#include "library/gui/ZMeterDisplay.h"

#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/layout/ZLayout.h"

#include <gtest/gtest.h>

namespace {

// A meter with a view of its own (or, `offers` false, one that keeps it to itself).
class ScopeMeter : public ZMeterItem, public ZMeterViewSource {
public:
  explicit ScopeMeter(bool offers) : offers_(offers) {}
  bool OffersView() const override { return offers_; }
  ZControl* CreateViewControl(ZControl* parent) override { return view = new ZControl(parent, ZString("Scope")); }
  ZControl* view = nullptr;

private:
  bool offers_;
};

// Offers a view but has no control to give.
class MuteMeter : public ZMeterItem {
public:
  bool OffersView() const override { return true; }
};

using ZMeterDisplayTest = ZControlPaintTest;

TEST_F(ZMeterDisplayTest, AMeterOfferingAViewGetsItsControlInTheLastLayout) {
  auto* display = new ZMeterDisplay(window.get(), ZString("Meters"));
  new ZLayout(display);
  ZLayout* last = new ZLayout(display);
  ZMeters meters;
  meters.SetWindow(display);
  auto* scope = new ScopeMeter(true);
  auto* quiet = new ScopeMeter(false);
  meters.AddMeter(scope);
  meters.AddMeter(quiet);
  meters.AddMeter(new MuteMeter);
  ASSERT_NE(scope->view, nullptr);
  EXPECT_EQ(scope->view->parent, display);
  EXPECT_EQ(quiet->view, nullptr);
  EXPECT_EQ(display->GetChildCount(), 1);
  ASSERT_EQ(last->Count(), 1);
  EXPECT_EQ(last->At(0), scope->view);
  EXPECT_EQ(display->layouts[0]->Count(), 0);
  // Without a window the meter keeps its view.
  ZMeters headless;
  auto* alone = new ScopeMeter(true);
  headless.AddMeter(alone);
  EXPECT_EQ(alone->view, nullptr);
  // Shown only while the display and its parents are.
  EXPECT_TRUE(display->IsShown());
  display->SetVisible(false);
  EXPECT_FALSE(display->IsShown());
  meters.SetWindow(nullptr);
}

}  // namespace
