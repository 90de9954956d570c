// A combo edit's menu in real windows: opened at the pointer near the screen's corner,
// moved inside, chosen with injected keys; pixels read back from the server.
#include "library/gui/controls/ZComboEditMenu.h"

#include "library/core/string/ZStringArray.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZComboEdit.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds the action RunInsideLoop performs when a message reaches the helper window. It is a global
// because the callback is a plain function that captures nothing; while it is empty, messages do
// nothing.
std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class ZComboEditMenuWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    // Without a display the fixture stops here, so helper, window and combo keep their empty
    // values and TearDown has to cope with them.
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    MakeWindow(240, 80);
    combo = Place(new ZComboEdit(window.get(), "Rate", ZString("44100")), 10, 10, 200, 24);
    ZStringArray rates;
    for (const char* r : {"44100", "48000", "88200", "96000"}) rates.Add(ZString(r));
    combo->SetItems(rates);
  }
  void TearDown() override {
    // The action is dropped first because it may refer to a test's locals. The combo belongs to
    // the window, so its pointer is cleared before the window deletes it.
    insideLoop = nullptr;
    combo = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZStyledWindowTest::TearDown();
  }
  uint64_t NativeOf(ZControl* c) { return Service()->GetNativeHandle(c); }
  // Only sends the press and the release; the menu reacts once the message loop runs, which is why
  // callers pump or send from inside the loop.
  void Press(uint64_t target, uint32_t keysym) {
    const uint32_t code = client.KeyCode(keysym);
    client.SendKey(target, true, code, 0);
    client.SendKey(target, false, code, 0);
  }

  uint64_t helper = 0;
  ZComboEdit* combo = nullptr;
};

TEST_F(ZComboEditMenuWindowTest, AMenuNearTheCornerMovesInsideAndTheKeyboardChoosesARow) {
  Z_REQUIRE_DISPLAY();
  Show();
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  ASSERT_TRUE(client.Geometry(client.Root(), sx, sy, sw, sh));
  // The pointer near the bottom-right corner of the screen.
  ZX11Window::WarpPointer(sw - 10, sh - 8);
  combo->ShowMenu();
  ZComboEditMenu* menu = combo->menu;
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return NativeOf(menu) != 0 && client.IsMapped(NativeOf(menu)); }));
  const uint64_t popup = NativeOf(menu);
  EXPECT_TRUE(client.IsOverrideRedirect(popup));
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(client.Geometry(popup, x, y, w, h));
  // Moved left and up until it fits.
  EXPECT_LT(x, sw - 10);
  EXPECT_LT(y, sh - 8);
  // Equality means the menu sits flush with the right and bottom screen edges, not merely
  // somewhere inside.
  EXPECT_EQ(x + w, sw);
  EXPECT_EQ(y + h, sh);
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  // The screen shows the menu's rows inside its rectangle and the bare desktop outside.
  const ZRect row = menu->GetItemRect(1);
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(client.Root(), x + row.left + 2, y + row.top + 1) != 0; }));
  // Read from the popup itself and compared below with the root window at the same spot, which
  // shows that the menu is really on the screen there.
  const uint32_t inside = client.Pixel(popup, row.left + 2, (row.top + row.bottom) / 2);
  EXPECT_EQ(client.Pixel(client.Root(), x - 3, y + 3), 0u);
  EXPECT_EQ(client.Pixel(client.Root(), x + 3, y - 3), 0u);
  EXPECT_EQ(client.Pixel(client.Root(), x + row.left + 2, y + (row.top + row.bottom) / 2), inside);
  client.SaveScreenshot(client.Root(), "combo_menu_in_the_corner");
  // Down to the second row, then Enter: its text goes into the edit.
  Press(popup, XK_Down);
  ASSERT_TRUE(PumpUntil([&] { return menu->GetSelected() == 1; })) << menu->GetSelected();
  Press(popup, XK_Return);
  // The chosen text arrives through the GUI event queue, so the queue is run on every pass until
  // the edit has changed.
  ASSERT_TRUE(PumpUntil([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return combo->GetText() == ZString("48000");
  }));
  EXPECT_FALSE(client.IsMapped(popup));
  // The command is 0 although row 1 was chosen, so it is not the row's index.
  EXPECT_EQ(menu->GetChosenCommand(), 0);
}

TEST_F(ZComboEditMenuWindowTest, ShowModalAnswersOneAfterAChoiceAndTwoAfterEscape) {
  Z_REQUIRE_DISPLAY();
  Show();
  ZComboEditMenu menu(window.get());
  for (const char* t : {"Low", "High"}) menu.AddRow(new ZPopupRow(ZString(t)));
  struct Case {
    uint32_t keysym;
    int32_t result, chosen;
  } cases[] = {{XK_Return, 1, 0}, {XK_Escape, 2, -1}};
  for (const Case& c : cases) {
    // The guard lets the keys go out once per case, even if the helper gets further messages.
    bool pressed = false;
    insideLoop = [&] {
      if (pressed) return;
      pressed = true;
      Press(NativeOf(&menu), XK_Down);
      Press(NativeOf(&menu), c.keysym);
    };
    // Posted before ShowModal because that call blocks; its loop then delivers the message and the
    // keys are sent while the menu is open.
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
    EXPECT_EQ(menu.ShowModal(), c.result);
    EXPECT_EQ(menu.GetChosenCommand(), c.chosen);
    // Cleared before pressed and c go out of scope, as the action holds references to both.
    insideLoop = nullptr;
  }
}

} // namespace
