// The preset menu in a real window: the Presets item's click maps the popup, its rows
// are on the screen, and an injected click on a row loads that preset. The clipboard
// round trip goes through the X11 CLIPBOARD selection.
#include "library/presets/ZPresetManager.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class ZPresetManagerWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    MakeWindow(300, 200);
    ZXMLNode root(ZString("zenvelopepresets"));
    for (const char* name : {"Warm pad", "Cold lead", "Deep bass"}) AddPlainPreset(root, name, name);
    root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zenvelope.presets"), false);
    presets.SetPresetType(&owner, ZString("zenvelope"), window.get());
  }
  void TearDown() override {
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZStyledWindowTest::TearDown();
  }
  void RunLater(std::function<void()> f) {
    insideLoop = std::move(f);
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  }

  uint64_t helper = 0;
  ZTestPresetOwner owner;
  ZPresetManager presets;
};

TEST_F(ZPresetManagerWindowTest, ThePresetsClickShowsTheMenuAndAChosenRowLoadsThatPreset) {
  Z_REQUIRE_DISPLAY();
  Show();
  ZPresetBarButton* button = presets.CreatePresetBar(window.get(), 1, true, false, true);
  bool mapped = false;
  int32_t rows = 0, tries = 0;
  uint32_t rowInk = 0, background = 0;
  // Runs inside the menu's loop until the popup shows its first row, then clicks the second.
  std::function<void()> look = [&] {
    ZMenu* menu = presets.GetOpenMenu();
    if (!menu) return;
    rows = menu->RowCount();
    const uint64_t popup = Service()->GetNativeHandle(menu);
    mapped = popup != 0 && client.IsMapped(popup);
    const ZRect first = menu->GetItemRect(0);
    background = client.Pixel(popup, first.right - 2, first.bottom - 2);
    for (int32_t y = first.top; y < first.bottom && rowInk == 0; ++y)
      for (int32_t x = first.left; x < first.right; ++x) {
        const uint32_t p = client.Pixel(popup, x, y);
        if (p != background) {
          rowInk = p | 0x1000000;
          break;
        }
      }
    if (rowInk == 0 && ++tries < 200) {
      // The repaint waits for the GUI tick, which runs on the test's clock.
      clock->Advance(50);
      RunLater(look);
      return;
    }
    client.SaveScreenshot(popup, "preset_menu");
    const ZRect row = menu->GetItemRect(1);
    const int32_t x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
    client.SendButton(popup, true, 1, x, y, 0, 5000);
    client.SendButton(popup, false, 1, x, y, 0x100, 5050);
  };
  RunLater(look);
  button->ButtonClicked(window.get(), 0);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(rows, 3 + 2);
  EXPECT_NE(rowInk, 0u) << std::hex << background;
  EXPECT_EQ(owner.loadedNames, (std::vector<std::string>{"Cold lead"}));
  EXPECT_EQ(AttributeText(owner.last, "level"), "Cold lead");
  // A load from the menu leaves the current preset (and the button's text) as it was.
  EXPECT_TRUE(presets.GetCurrentPresetPath().IsEmpty());
  EXPECT_EQ(Utf8Of(button->icon.GetText()), "Presets");
  EXPECT_EQ(presets.GetOpenMenu(), nullptr);
}

TEST_F(ZPresetManagerWindowTest, CopyAndPasteGoThroughTheSystemClipboard) {
  Z_REQUIRE_DISPLAY();
  owner.level = ZString("11");
  ASSERT_TRUE(presets.ClipboardCopy(window.get()));
  owner.level = ZString("0");
  ASSERT_TRUE(presets.ClipboardPaste(window.get()));
  EXPECT_EQ(Utf8Of(owner.level), "11");
}

} // namespace
