// The parameter menu in real windows: a context click on a control bound to a
// parameter opens the popup menu as an override-redirect window; an injected click on
// its first row resets the parameter and the touch is taken.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Work to run from within the menu's own modal loop. RunParameterMenu blocks in ShowModal until
// the menu closes, so the test body cannot act on the open popup itself.
std::function<void()> insideLoop;

// Ignores the message's content: a message to the helper window is only a wake-up that runs the
// hook, if one is set.
int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class MenuPlugin : public ZAudioPlugin {
public:
  MenuPlugin() : ZAudioPlugin(ZString("Echo")) { a.Init(this, "Alpha", "", "<name>Alpha</name> sets it."); }
  int32_t RunParameterMenu(ZMenu& menu) override {
    shown = &menu;
    return ZAudioPlugin::RunParameterMenu(menu);
  }
  ZParameterNumber a;
  // Points at a menu on the stack of OnParameterContextMenu, so it may be dereferenced only while
  // RunParameterMenu is still running.
  ZMenu* shown = nullptr;
};

class ZAudioPluginContextMenuWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(&ZControlTestStyle::Make);
    // Leaves helper at 0 and window null; TearDown still runs after this return and has to cope
    // with both.
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    plugin.PrepareParameters();
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    knob = window->Add(20, 20, 80, 60);
  }
  void TearDown() override {
    // Cleared first, because the hook holds references to locals of the test body, which are gone
    // by now.
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    // A reset queues a deferred change event whose payload points at the parameter, so the queue
    // is emptied while the plugin still exists.
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  uint64_t Native(ZControl* c) { return Service()->GetNativeHandle(c); }

  ZX11TestClient client;
  uint64_t helper = 0;
  MenuPlugin plugin;
  std::unique_ptr<ZTestWindow> window;
  ZProbeControl* knob = nullptr;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZAudioPluginContextMenuWindowTest, AContextClickOpensThePopupAndItsFirstRowResets) {
  Z_REQUIRE_DISPLAY();
  window->Create();
  window->Layout();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native(window.get())); }));
  plugin.a.SetValueNormalized(0.9);
  bool overrideRedirect = false, separate = false;
  uint32_t titleRow = 0, descriptionRow = 0, background = 0;
  int32_t rounds = 0;
  insideLoop = [&] {
    ZMenu* menu = plugin.shown;
    if (!menu) return;
    uint64_t popup = Native(menu);
    // The popup is shown and painted before it is read: look again after the next tick.
    Gui()->OnTimer();
    client.Sync();
    const ZRect row = menu->GetItemRect(0);
    // Samples every second pixel along the row's middle line; one that differs from the row's
    // corner pixel counts as painted.
    bool painted = false;
    for (int32_t x = row.left; x < row.right && !painted; x += 2)
      painted = client.Pixel(popup, x, (row.top + row.bottom) / 2) != client.Pixel(popup, row.left + 1, row.top + 1);
    // Unpainted rounds 1 to 49 post another wake-up and return, which lets the modal loop handle
    // its own messages in between. The 50th goes on regardless, so a popup that stays blank ends
    // in failed expectations and not in an endless wait.
    if (!painted && ++rounds < 50) {
      ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
      return;
    }
    separate = popup != 0 && popup != Native(window.get()) && client.IsMapped(popup);
    overrideRedirect = client.IsOverrideRedirect(popup);
    client.SaveScreenshot(popup, "parameter_menu");
    ZRect first = menu->GetItemRect(0);
    ZRect second = menu->GetItemRect(1);
    // Some pixel of each row differs from the row's own background at its left edge.
    background = client.Pixel(popup, first.left + 1, first.top + 1);
    for (int32_t x = first.left; x < first.right && !titleRow; ++x)
      for (int32_t y = first.top; y < first.bottom && !titleRow; ++y)
        if (client.Pixel(popup, x, y) != background) titleRow = 1;
    for (int32_t x = second.left; x < second.right && !descriptionRow; ++x)
      for (int32_t y = second.top; y < second.bottom && !descriptionRow; ++y)
        if (client.Pixel(popup, x, y) != client.Pixel(popup, second.left + 1, second.top + 1)) descriptionRow = 1;
    // Clicking the middle of the first row picks command 1, which ends ShowModal and lets the
    // blocked TouchAutomation call below continue.
    const int32_t x = (first.left + first.right) / 2, y = (first.top + first.bottom) / 2;
    client.SendButton(popup, true, 1, x, y, 0, 5000);
    client.SendButton(popup, false, 1, x, y, 0x100, 5050);
  };
  // Posted before the menu exists, since the next call blocks; the message waits in the queue
  // until the menu's loop fetches it.
  ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  ZParameterTouchEvent click{knob, ZParameterTouchEvent::kContextClick, 0};
  plugin.TouchAutomation(plugin.GetParameterIndexOf(&plugin.a), click);
  EXPECT_TRUE(separate);
  EXPECT_TRUE(overrideRedirect);
  EXPECT_TRUE(titleRow);
  EXPECT_TRUE(descriptionRow);
  EXPECT_EQ(click.kind, ZParameterTouchEvent::kHandled);
  // Holds only if the click came back as command 1: a dismissed menu yields -1, which would leave
  // the value at 0.9.
  EXPECT_DOUBLE_EQ(plugin.a.GetAutomationValue(), plugin.a.GetDefaultNormalized());
}

} // namespace
