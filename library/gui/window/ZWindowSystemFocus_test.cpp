// A window shown over the window that owns it, both of this toolkit, under a real X server:
// the focus goes to the new window and stays there, and the new window shows what it drew.
#include "library/gui/window/ZWindowSystem.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Counts how often it was made the active window.
class ZActivationCountingWindow : public ZControl {
public:
  ZActivationCountingWindow(ZControl* parent, ZControl* owner) : ZControl(parent, ZString("Owned")) {
    CreateAsWindow(owner, ZString("Owned"), false, ZPoint(0, 0), ZPoint(1, 1), false);
    minClientSize = ZPoint(200, 120);
  }
  int32_t ProcessEvent(ZInputEvent& event) override {
    if (event.kind == ZInputEventKind::WindowActivated) ++activations;
    return ZControl::ProcessEvent(event);
  }
  int32_t activations = 0;
};

class ZWindowSystemFocusTest : public ZStyledWindowTest {};

TEST_F(ZWindowSystemFocusTest, AnOwnedWindowKeepsTheFocusItWasGivenAndShowsItsPaint) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(400, 300);
  Show();
  auto owned = std::make_unique<ZActivationCountingWindow>(module->GetRootControl(), window.get());
  owned->ShowWindow();
  const uint64_t native = Service()->GetNativeHandle(owned.get());
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
  // Run the queue dry many times over: stale focus events would pass the focus between
  // the two windows for ever, each raising itself over the other.
  PumpUntil([] { return false; }, 60);
  EXPECT_LE(owned->activations, 3);
  EXPECT_EQ(client.FocusWindow(), native);
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(client.Geometry(native, x, y, w, h));
  ASSERT_GE(w, 200);
  ASSERT_GE(h, 120);
  // Its background reached the screen (the server's black is not what it drew).
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(native, w / 2, h / 2) != 0; }));
  owned->HideWindow();
}

} // namespace
