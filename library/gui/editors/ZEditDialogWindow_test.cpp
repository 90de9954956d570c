// The type-in dialog with its panels and the message window in real X11 windows: the
// screenshots show the edit, the piano's white and black keys, the tempo panel's
// controls and the buttons.
#include "library/gui/editors/ZEditDialog.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/ZPianoKeyboard.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/editors/ZMessageWindow.h"
#include "library/gui/editors/ZNoteToFrequencyEditor.h"
#include "library/gui/editors/ZPianoFrequencyEditor.h"

#include <gtest/gtest.h>

namespace {

// Adds to the styled window fixture a way to show a window that is not the fixture's own, and a
// measure for judging pixels.
class ZEditDialogWindowTest : public ZStyledWindowTest {
protected:
  // Lays the window out before showing it and then pumps until the X server reports it as mapped,
  // because pixels cannot be read sooner. It uses EXPECT since ASSERT cannot be used in a function
  // that returns a value.
  uint64_t ShowOwn(ZControl& w) {
    w.UpdateWindowLayout();
    w.ShowWindow();
    const uint64_t native = Service()->GetNativeHandle(&w);
    EXPECT_TRUE(PumpUntil([&] { return client.IsMapped(native); }));
    return native;
  }
  // The mean of the red, green and blue bytes, from 0 to 255, with the top byte ignored. For
  // example 0xFF8000 gives (255 + 128 + 0) / 3 = 127.
  static int32_t Brightness(uint32_t p) { return int32_t(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; }
};

TEST_F(ZEditDialogWindowTest, TheFrequencyDialogShowsItsEditPianoAndButtons) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(200, 100);
  ZEditDialog dialog(window.get(), ZString("ValueByText"), ZString("Cutoff : Enter new value"), ZString("1.5 kHz"),
                     true);
  auto* piano = new ZPianoFrequencyEditor(&dialog, nullptr);
  new ZNoteToFrequencyEditor(&dialog, nullptr, nullptr);
  const uint64_t native = ShowOwn(dialog);
  ZPianoKeyboard* keys = piano->piano;
  // Waits for a first painted pixel, but the result is not checked. The early screenshot leaves a
  // picture to look at if an assertion below stops the test, and the later one of the same name
  // replaces it.
  PumpWithTicks([&] { return client.Pixel(native, 5, 5) != 0; });
  client.SaveScreenshot(native, "edit_dialog_with_panels");
  ASSERT_GT(keys->size.x, 100);
  ASSERT_GT(keys->size.y, 20);
  // Along a row through the keys' lower half: white keys, and dark gaps between them.
  const int32_t y = keys->windowPos.y + keys->size.y * 11 / 20;
  int32_t light = 0, dark = 0;
  // Painting may take several ticks, so the row is counted again on each try. The counters are
  // reset first, or pixels from earlier tries would add up.
  ASSERT_TRUE(PumpWithTicks([&] {
    light = dark = 0;
    for (int32_t x = keys->windowPos.x; x < keys->windowPos.x + keys->size.x; ++x) {
      const int32_t b = Brightness(client.Pixel(native, x, y));
      light += b > 180;
      dark += b < 90;
    }
    // More than half of the row must be brighter than 180 and more than three pixels darker than
    // 90. Shades between the two count for neither, which leaves room for smoothed edges.
    return light > keys->size.x / 2 && dark > 3;
  }));
  client.SaveScreenshot(native, "edit_dialog_with_panels");
  // The edit above the panels, the buttons below them.
  EXPECT_LT(dialog.editor->windowPos.y, keys->windowPos.y);
  // Compares positions within the window, where y grows downwards: the Ok button has to start
  // below the top of the keys.
  EXPECT_GT(dialog.okButton->windowPos.y, keys->windowPos.y);
  EXPECT_GT(dialog.okButton->size.x, 20);
}

TEST_F(ZEditDialogWindowTest, TheMessageWindowShowsItsTextAboveTheButtons) {
  Z_REQUIRE_DISPLAY();
  MakeWindow(200, 100);
  const ZString captions[] = {ZString("Yes"), ZString("No"), ZString("Cancel")};
  ZMessageWindow message(window.get(), ZString("Question"),
                         ZContentRef(ZString("The preset \"Lead\" exists already. Replace it?"), 24), captions, 3, 0);
  const uint64_t native = ShowOwn(message);
  ASSERT_EQ(message.buttons.size(), 3u);
  // The added 1 makes this "less than or equal": the text may end exactly where the buttons begin,
  // but must not overlap them.
  EXPECT_LT(message.info->windowPos.y + message.info->size.y, message.buttons[0]->windowPos.y + 1);
  EXPECT_GE(message.size.x, ZMessageWindow::kMinimalWidth);
  // Some text pixels inside the message.
  ASSERT_TRUE(PumpWithTicks([&] {
    // Counts bright pixels on every second row of the text area, which is enough to tell drawn
    // text from an empty area. The count starts at zero on each try.
    int32_t bright = 0;
    for (int32_t x = message.info->windowPos.x; x < message.info->windowPos.x + message.info->size.x; ++x)
      for (int32_t y = message.info->windowPos.y; y < message.info->windowPos.y + message.info->size.y; y += 2)
        bright += Brightness(client.Pixel(native, x, y)) > 180;
    return bright > 20;
  }));
  client.SaveScreenshot(native, "message_window");
}

} // namespace
