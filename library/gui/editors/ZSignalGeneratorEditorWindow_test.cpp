// The signal generator editor in a real window: the signal type menu opened by a right
// click on the viewer, its icons on the screen, a row chosen by an injected click; the
// custom shape window mapped and unmapped from the page's button.
#include "library/gui/editors/ZSignalGeneratorEditor.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/editors/ZAdvancedSettingsWindow.h"
#include "library/gui/editors/ZCustomShapeEditor.h"
#include "library/gui/editors/ZSignalShapeViewer.h"
#include "library/gui/editors/testing/ZSignalGeneratorEditorTesting.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Puts a real editor into a 560 by 360 window as its client control. If no display is available,
// SetUp returns before the window is made and editor stays null, so each test runs
// Z_REQUIRE_DISPLAY() before it touches editor.
class ZSignalGeneratorEditorWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    MakeWindow(560, 360);
    editor = new ZSignalGeneratorEditor(window.get(), ZString("Editor"), std::make_unique<ZTestSignalGeneratorHost>());
    window->SetClientControl(editor);
  }
  void TearDown() override {
    // The pointer is cleared, not deleted, because the editor was created with the window as its
    // parent. It is dropped before the base class tears down.
    editor = nullptr;
    ZStyledWindowTest::TearDown();
  }
  uint64_t NativeOf(ZControl* c) { return Service()->GetNativeHandle(c); }
  // The viewer's pixels on the screen (every second one).
  std::vector<uint32_t> ViewerPixels() {
    const ZControl* v = editor->viewer;
    return Pixels(v->windowPos.x, v->windowPos.y, v->windowPos.x + v->size.x, v->windowPos.y + v->size.y);
  }
  // Sends a press and a release to one native window, at coordinates relative to that window. Each
  // event gets its own later timestamp, so the first click carries 1001 and 1002.
  void Click(uint64_t target, uint32_t button, int32_t x, int32_t y) {
    client.SendButton(target, true, button, x, y, 0, ++time);
    // A release reports the button that was still held: in X11 0x100 is the mask of button 1 and
    // 0x400 that of button 3. A click with another button would need its own mask here.
    client.SendButton(target, false, button, x, y, button == 1 ? 0x100 : 0x400, ++time);
  }

  ZSignalGeneratorEditor* editor = nullptr;
  uint32_t time = 1000;
};

TEST_F(ZSignalGeneratorEditorWindowTest, ARightClickOnTheViewerShowsTheTypeMenuAndARowChangesTheCurve) {
  Z_REQUIRE_DISPLAY();
  Show();
  ASSERT_TRUE(editor->viewer->IsReallyVisible());
  ASSERT_GT(editor->viewer->size.y, 100);
  std::vector<uint32_t> sine;
  // More than three colours mean that the curve has been painted and not just the background. The
  // last poll leaves its pixels in sine, which the end of the test compares with.
  ASSERT_TRUE(PumpWithTicks([&] {
    sine = ViewerPixels();
    return std::set<uint32_t>(sine.begin(), sine.end()).size() > 3;
  }));
  client.SaveScreenshot(Native(), "signal_generator_editor_normal");

  const ZControl* v = editor->viewer;
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  // Moves the pointer to the screen point that matches the click below: the window's origin plus
  // the viewer's offset plus 40. The click itself uses the same point without the origin.
  ZX11Window::WarpPointer(r.left + v->windowPos.x + 40, r.top + v->windowPos.y + 40);
  Click(Native(), 3, v->windowPos.x + 40, v->windowPos.y + 40);
  // The menu object, its native window and its mapping are checked in that order, because each
  // test needs the one before it to have succeeded.
  ASSERT_TRUE(PumpWithTicks([&] {
    ZMenu* m = editor->GetSignalTypeMenu();
    return m && NativeOf(m) != 0 && client.IsMapped(NativeOf(m));
  }));
  ZMenu* menu = editor->GetSignalTypeMenu();
  const uint64_t popup = NativeOf(menu);
  EXPECT_EQ(menu->columnCount, 4);
  // Every cell shows its icon: more than the cell's background colours in its upper part.
  const ZRect cell = menu->GetItemRect(ZSignalGenerator::kRectangle);
  // The sampling below leaves out 4 pixels at either side, so the cell has to be wide enough to
  // leave something to sample.
  ASSERT_GT(cell.Width(), 40);
  ASSERT_TRUE(PumpWithTicks([&] {
    std::set<uint32_t> colours;
    for (int32_t y = cell.top + 4; y < cell.top + 40; y += 2)
      for (int32_t x = cell.left + 4; x < cell.right - 4; x += 2) colours.insert(client.Pixel(popup, x, y));
    return colours.size() > 4;
  }));
  client.SaveScreenshot(popup, "signal_type_menu");

  Click(popup, 1, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  // The row's type number ends up in Settings.Shape as a double, here 11.0 for the rectangle. The
  // wait is needed because the click travels through the window system.
  ASSERT_TRUE(PumpWithTicks([&] { return editor->GetGenerator().Settings.Shape == 11.0; }));
  EXPECT_EQ(editor->GetGenerator().Active.Shape, 11.0);
  // The generator's new shape does not prove a repaint, so the viewer's pixels must also differ
  // from those kept while it showed the sine.
  ASSERT_TRUE(PumpWithTicks([&] { return ViewerPixels() != sine; }));
  client.SaveScreenshot(Native(), "signal_generator_editor_rectangle");
}

TEST_F(ZSignalGeneratorEditorWindowTest, TheEditButtonShowsAndClosesTheCustomShapeWindow) {
  Z_REQUIRE_DISPLAY();
  Show();
  // The button's handler is called directly and works as a toggle: this call opens the window, and
  // the identical call at the end closes it.
  editor->OnEditCustomShape({nullptr, editor, 0, 0, 0});
  ZCustomShapeEditor* shape = editor->GetCustomShapeEditor();
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(PumpWithTicks([&] { return NativeOf(shape) != 0 && client.IsMapped(NativeOf(shape)); }));
  // The native handle is kept because the editor returns null for the shape window after closing,
  // while the unmapping still has to be observed.
  const uint64_t native = NativeOf(shape);
  int32_t gx = 0, gy = 0, gw = 0, gh = 0;
  ASSERT_TRUE(client.Geometry(native, gx, gy, gw, gh));
  EXPECT_GE(gw, 480);
  EXPECT_GE(gh, 240);
  // The window grew from its first size to its layout's: it shows its controls without
  // anything else asking for a repaint (the graph's plot and grid, the buttons).
  ASSERT_TRUE(PumpWithTicks([&] {
    std::set<uint32_t> colours;
    // The mask drops the top byte, so pixels that differ in nothing else do not count as separate
    // colours.
    for (int32_t y = 2; y < gh - 2; y += 7)
      for (int32_t x = 2; x < gw - 2; x += 7) colours.insert(client.Pixel(native, x, y) & 0xFFFFFFu);
    return colours.size() > 4;
  }));
  client.SaveScreenshot(native, "custom_shape_editor");
  editor->OnEditCustomShape({nullptr, editor, 0, 0, 0});
  EXPECT_EQ(editor->GetCustomShapeEditor(), nullptr);
  // The editor forgets its window at once, but the unmapping shows up while events are pumped, so
  // it is polled for.
  ASSERT_TRUE(PumpUntil([&] { return !client.IsMapped(native); }));
}

} // namespace

namespace {

TEST_F(ZSignalGeneratorEditorWindowTest, ClicksOnTheModeButtonsSwitchThePages) {
  Z_REQUIRE_DISPLAY();
  Show();
  // windowPos is relative to the window, so the result can go to Click without conversion to
  // screen coordinates.
  auto centre = [](ZControl* c) { return ZPoint(c->windowPos.x + c->size.x / 2, c->windowPos.y + c->size.y / 2); };
  const ZPoint harmonics = centre(editor->modeHarmonicsButton);
  Click(Native(), 1, harmonics.x, harmonics.y);
  ASSERT_TRUE(PumpWithTicks([&] { return editor->GetGenerator().Mode == ZSignalGenerator::kHarmonicsMode; }));
  EXPECT_TRUE(editor->harmonicsPage->IsReallyVisible());
  EXPECT_FALSE(editor->normalPage->IsReallyVisible());
  EXPECT_TRUE(editor->modeHarmonicsButton->IsSwitched());
  // Waits until the page's first graph has a usable height before the screenshot is taken.
  ASSERT_TRUE(PumpWithTicks([&] { return editor->harmonicGraphs[0]->size.y > 40; }));
  client.SaveScreenshot(Native(), "signal_generator_editor_harmonics");
  const ZPoint normal = centre(editor->modeShapeButton);
  Click(Native(), 1, normal.x, normal.y);
  ASSERT_TRUE(PumpWithTicks([&] { return editor->GetGenerator().Mode == ZSignalGenerator::kNormal; }));
  EXPECT_TRUE(editor->normalPage->IsReallyVisible());
  EXPECT_FALSE(editor->harmonicsPage->IsReallyVisible());
  EXPECT_TRUE(editor->modeShapeButton->IsSwitched());
}

} // namespace

namespace {

TEST_F(ZSignalGeneratorEditorWindowTest, TheAdvancedButtonShowsItsWindowAndHidesItAgain) {
  Z_REQUIRE_DISPLAY();
  Show();
  ASSERT_NE(editor->advancedButton, nullptr);
  const ZPoint at(editor->advancedButton->windowPos.x + editor->advancedButton->size.x / 2,
                  editor->advancedButton->windowPos.y + editor->advancedButton->size.y / 2);
  Click(Native(), 1, at.x, at.y);
  // The window is created by the click, so the getter may still return null in the first polls.
  ASSERT_TRUE(PumpWithTicks([&] {
    ZAdvancedSettingsWindow* w = editor->GetAdvancedSettings();
    return w && NativeOf(w) != 0 && client.IsMapped(NativeOf(w));
  }));
  ZAdvancedSettingsWindow* advanced = editor->GetAdvancedSettings();
  const uint64_t native = NativeOf(advanced);
  int32_t gx = 0, gy = 0, gw = 0, gh = 0;
  ASSERT_TRUE(client.Geometry(native, gx, gy, gw, gh));
  EXPECT_GE(gw, 300);
  // The groups' captions, check boxes and knobs are on the screen.
  ASSERT_TRUE(PumpWithTicks([&] {
    std::set<uint32_t> colours;
    for (int32_t y = 2; y < gh - 2; y += 5)
      for (int32_t x = 2; x < gw - 2; x += 5) colours.insert(client.Pixel(native, x, y));
    return colours.size() > 8;
  }));
  client.SaveScreenshot(native, "advanced_settings");
  // The Normalize box, clicked where it is, switches the generator's normalisation.
  ZCheckBox* normalize = advanced->checkBoxes[0];
  ASSERT_TRUE(normalize->IsReallyVisible());
  // Aims 6 pixels inside the left edge at half the height, in coordinates of the settings window,
  // which is why the target is native and not Native().
  Click(native, 1, normalize->windowPos.x + 6, normalize->windowPos.y + normalize->size.y / 2);
  ASSERT_TRUE(PumpWithTicks([&] { return !editor->GetGenerator().Normalize; }));
  editor->OnOpenAdvancedSettings({nullptr, editor->advancedButton, 0, 0, 0});
  ASSERT_TRUE(PumpUntil([&] { return !client.IsMapped(native); }));
  // Hiding keeps the object: the editor still returns the same window, unlike the custom shape
  // window, which is gone after its second call.
  EXPECT_EQ(editor->GetAdvancedSettings(), advanced);
}

} // namespace
