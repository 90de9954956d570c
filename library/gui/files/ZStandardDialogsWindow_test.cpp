// The standard text-entry dialog in a real window under the product's style: its name
// edit shows the keyboard button, and a click on it injected by another X client opens
// the on-screen keyboard window over a copy of the text.
#include "library/gui/files/ZStandardDialogs.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZOnScreenKeyboard.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/controls/testing/ZControlTreeSearch.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZStandardDialogsWindowTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    // Small, so that it covers little of the windows pictured.
    parent = std::make_unique<ZTestWindow>(module->GetRootControl(), 16, 16);
    parent->Create();
    parent->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(parent.get())); }));
  }
  void TearDown() override {
    parent.reset();
    ZNeonWindowTest::TearDown();
  }
  uint64_t Show(ZControl& w) {
    w.UpdateWindowLayout();
    w.ShowWindow();
    const uint64_t native = Service()->GetNativeHandle(&w);
    EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
    w.SetFlag(kFlagFullRepaint, true);
    w.Invalidate();
    PumpUntil([] { return false; }, 5);
    return native;
  }
  // Pixels of the control's rectangle that differ from its top left pixel.
  int32_t Marked(uint64_t native, ZControl* c) {
    const uint32_t background = client.Pixel(native, c->windowPos.x, c->windowPos.y);
    int32_t n = 0;
    for (int32_t y = c->windowPos.y; y < c->windowPos.y + c->size.y; ++y)
      for (int32_t x = c->windowPos.x; x < c->windowPos.x + c->size.x; ++x) n += client.Pixel(native, x, y) != background;
    return n;
  }

  std::unique_ptr<ZTestWindow> parent;
};

TEST_F(ZStandardDialogsWindowTest, TheNameEditsKeyboardButtonShowsAndOpensTheKeyboardWindow) {
  Z_REQUIRE_DISPLAY();
  // The form the standard Edit request builds.
  ZEditDialog dialog(parent.get(), ZString("EditDialog"), ZString("Enter new directory name"), ZString("Drums"), true,
                     nullptr, false, ZEditDialog::kSingleLine, false);
  const uint64_t native = Show(dialog);
  client.SaveScreenshot(native, "edit_dialog_keyboard_button");
  ZButton* key = dialog.editor->GetKeyboardButton();
  ASSERT_NE(key, nullptr);
  // At the edit's right end, inside it, with the keyboard symbol drawn.
  EXPECT_GE(key->size.x, 19);
  EXPECT_GE(key->size.y, 11);
  const ZControl* edit = dialog.editor;
  EXPECT_LE(key->windowPos.x + key->size.x, edit->windowPos.x + edit->size.x);
  EXPECT_GT(key->windowPos.x, edit->windowPos.x + edit->size.x / 2);
  EXPECT_GE(key->windowPos.y, edit->windowPos.y);
  EXPECT_LE(key->windowPos.y + key->size.y, edit->windowPos.y + edit->size.y);
  EXPECT_GT(Marked(native, key), 12);

  const int32_t x = key->windowPos.x + key->size.x / 2, y = key->windowPos.y + key->size.y / 2;
  client.SendButton(native, true, 1, x, y, 0, 9000);
  client.SendButton(native, false, 1, x, y, 0x100, 9040);
  ZOnScreenKeyboard* keys = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    keys = dialog.editor->GetKeyboardWindow();
    return keys && client.IsMapped(Service()->GetNativeHandle(keys));
  }));
  ASSERT_NE(keys->GetWindowEdit(), nullptr);
  EXPECT_EQ(Utf8Of(keys->GetWindowEdit()->GetText()), "Drums");
  const uint64_t keyboard = Service()->GetNativeHandle(keys);
  keys->SetFlag(kFlagFullRepaint, true);
  keys->Invalidate();
  PumpUntil([] { return false; }, 5);
  client.SaveScreenshot(keyboard, "edit_dialog_keyboard_window");
  // Keys drawn over the window: many pixels unlike its corner.
  EXPECT_GT(Marked(keyboard, keys), keys->size.x * 2);
}

// A multi-line edit's keyboard has Tab and Enter; Enter shows its arrow beside the text.
TEST_F(ZStandardDialogsWindowTest, AMultiLineEditsKeyboardShowsEnterWithItsArrow) {
  Z_REQUIRE_DISPLAY();
  ZEditDialog dialog(parent.get(), ZString("EditDialog"), ZString("Preset information"), ZString("Warm"), true,
                     nullptr, false, ZEditDialog::kMultiLine, false);
  Show(dialog);
  dialog.editor->ShowKeyboard();
  ZOnScreenKeyboard* keys = dialog.editor->GetKeyboardWindow();
  ASSERT_NE(keys, nullptr);
  const uint64_t keyboard = Service()->GetNativeHandle(keys);
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(keyboard); }));
  keys->SetFlag(kFlagFullRepaint, true);
  keys->Invalidate();
  PumpUntil([] { return false; }, 5);
  client.SaveScreenshot(keyboard, "multi_line_keyboard_window");
  ZButton* enter = FindButton(keys, "Enter");
  ASSERT_NE(enter, nullptr);
  // The arrow and the text are centred together: the key's left quarter holds bright
  // pixels of the arrow, where a centred text alone would leave the key's face.
  int32_t bright = 0;
  for (int32_t y = enter->windowPos.y + 2; y < enter->windowPos.y + enter->size.y - 2; ++y)
    for (int32_t x = enter->windowPos.x + 3; x < enter->windowPos.x + enter->size.x / 4; ++x) {
      const uint32_t p = client.Pixel(keyboard, x, y);
      bright += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 0xA0;
    }
  EXPECT_GT(bright, 8);
}

} // namespace
