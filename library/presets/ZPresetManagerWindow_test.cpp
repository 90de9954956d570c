// The preset menu in a real window: the Presets item's click maps the popup, its rows
// are on the screen, and an injected click on a row loads that preset. The clipboard
// round trip goes through the X11 CLIPBOARD selection.
#include "library/presets/ZPresetManager.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/presets/ZPresetFolderTree.h"
#include "library/presets/ZPresetListBox.h"
#include "library/presets/ZPresetsWindow.h"
#include "library/io/ui/ZDialogHandler.h"

#include <filesystem>
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/presets/testing/ZPresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The message callback is a plain function without a context argument, so the work to run reaches
// it through this variable.
std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class ZPresetManagerWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    // Without a display the helper stays 0 and no file is written. TearDown therefore tests the
    // helper, and each test begins with Z_REQUIRE_DISPLAY.
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    MakeWindow(300, 200);
    ZXMLNode root(ZString("zenvelopepresets"));
    for (const char* name : {"Warm pad", "Cold lead", "Deep bass"}) AddPlainPreset(root, name, name);
    root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zenvelope.presets"), false);
    presets.SetPresetType(&owner, ZString("zenvelope"), window.get());
  }
  // The pending function goes first, so that a message still in the queue finds nothing to run.
  // The presets window goes before the window it was opened from, and the helper is unregistered
  // before the base class tears down.
  void TearDown() override {
    insideLoop = nullptr;
    presets.DestroyPresetsWindow();
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZStyledWindowTest::TearDown();
  }
  // Posts a message instead of calling f, so f runs in whichever loop handles the message next,
  // including the menu's own. There is one slot: a second call before the message is handled
  // replaces the first function.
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
    // If no menu is open the probe gives up without a click, and the check of mapped below then
    // fails.
    if (!menu) return;
    rows = menu->RowCount();
    const uint64_t popup = Service()->GetNativeHandle(menu);
    mapped = popup != 0 && client.IsMapped(popup);
    const ZRect first = menu->GetItemRect(0);
    // A pixel near the bottom right corner of the first row is taken as its background; the scan
    // then looks for the first pixel of another colour, which shows that something was drawn
    // there.
    background = client.Pixel(popup, first.right - 2, first.bottom - 2);
    for (int32_t y = first.top; y < first.bottom && rowInk == 0; ++y)
      for (int32_t x = first.left; x < first.right; ++x) {
        const uint32_t p = client.Pixel(popup, x, y);
        if (p != background) {
          // The extra bit above the 24 colour bits keeps a black pixel from looking like "nothing
          // found": 0x000000 is stored as 0x1000000.
          rowInk = p | 0x1000000;
          break;
        }
      }
    // After 199 retries the probe goes on to the click all the same, so that the menu closes and
    // the test fails on rowInk instead of hanging in the loop.
    if (rowInk == 0 && ++tries < 200) {
      // The repaint waits for the GUI tick, which runs on the test's clock.
      clock->Advance(50);
      RunLater(look);
      return;
    }
    client.SaveScreenshot(popup, "preset_menu");
    // Row 1 is the second preset in the file, "Cold lead".
    const ZRect row = menu->GetItemRect(1);
    const int32_t x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
    client.SendButton(popup, true, 1, x, y, 0, 5000);
    client.SendButton(popup, false, 1, x, y, 0x100, 5050);
  };
  // Queued before the click because ButtonClicked runs the menu's loop and comes back after it has
  // closed; nothing placed after that call could reach the open popup.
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

TEST_F(ZPresetManagerWindowTest, TheWindowListsAClickedFolderAndADoubleClickedRowLoads) {
  Z_REQUIRE_DISPLAY();
  // Replaces the file that SetUp wrote, before the window opens and reads it.
  ZXMLNode root(ZString("zenvelopepresets"));
  AddPlainPreset(*AddFolder(root, "Bass"), "Sub", "Sub");
  ZXMLNode* leads = AddFolder(root, "Leads");
  for (const char* name : {"Saw", "Square", "Sync"}) AddPlainPreset(*leads, name, name);
  root.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/zenvelope.presets"), false);
  Show();
  presets.ShowPresetsWindow(window.get(), false);
  ZPresetsWindow* w = presets.GetPresetsWindow();
  ASSERT_NE(w, nullptr);
  const uint64_t native = Service()->GetNativeHandle(w);
  ASSERT_TRUE(PumpWithTicks([&] { return native != 0 && client.IsMapped(native); }));
  EXPECT_EQ(Utf8Of(presets.defaultCaption), "Presets");

  // A click on the "Leads" row of the tree.
  int32_t leadsRow = -1;
  // The row is searched by folder name, so the test does not depend on how many rows stand above
  // it. FolderOf may give null for a row, and -1 remains if no folder matches.
  for (int32_t i = 0; i < w->tree->RowCount(); ++i)
    if (ZPresetFolder* f = ZPresetFolderTree::FolderOf(w->tree->GetRow(i)); f && Utf8Of(f->name) == "Leads") leadsRow = i;
  ASSERT_GE(leadsRow, 0);
  const auto g = w->tree->GetRowGeometry(leadsRow);
  // The row geometry is relative to the tree, while the injected events go to the native window,
  // so the tree's position is added.
  const int32_t tx = w->tree->windowPos.x + g.contentX + 12, ty = w->tree->windowPos.y + g.midY;
  client.SendButton(native, true, 1, tx, ty, 0, 1000);
  client.SendButton(native, false, 1, tx, ty, 0x100, 1040);
  ASSERT_TRUE(PumpWithTicks([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    // Leads holds three presets and Bass one, so three rows appear neither for Bass nor for all
    // four presets together.
    return w->list->RowCount() == 3;
  }));
  // A double click on the second row.
  const ZRect row = w->list->GetItemRect(1);
  const int32_t lx = w->list->windowPos.x + (row.left + row.right) / 2, ly = w->list->windowPos.y + (row.top + row.bottom) / 2;
  // The two presses are 100 apart in event time, which makes them a double click. The click on the
  // tree at 1000 lies far enough back not to be counted with them.
  client.SendButton(native, true, 1, lx, ly, 0, 3000);
  client.SendButton(native, false, 1, lx, ly, 0x100, 3030);
  client.SendButton(native, true, 1, lx, ly, 0, 3100);
  client.SendButton(native, false, 1, lx, ly, 0x100, 3130);
  ASSERT_TRUE(PumpWithTicks([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return owner.loads > 0;
  }));
  EXPECT_EQ(AttributeText(owner.last, "level"), "Square");
  EXPECT_EQ(Utf8Of(presets.GetCurrentPresetPath()), "Leads~Square");
  // The selection colour is on the second row and not on the first (the rows may stand in
  // columns side by side).
  const ZRect first = w->list->GetItemRect(0);
  // Both rows are sampled 4 pixels in from their right edge, so that the two pixels differ by the
  // row's background.
  const int32_t sx = w->list->windowPos.x + row.right - 4, fx = w->list->windowPos.x + first.right - 4;
  uint32_t selectedPixel = 0, firstPixel = 0;
  // The load can be done before the selection is repainted, so the pixels are read again until
  // they differ.
  ASSERT_TRUE(PumpWithTicks([&] {
    selectedPixel = client.Pixel(native, sx, ly);
    firstPixel = client.Pixel(native, fx, w->list->windowPos.y + (first.top + first.bottom) / 2);
    return selectedPixel != firstPixel;
  })) << std::hex << selectedPixel << " " << firstPixel;
  client.SaveScreenshot(native, "presets_window");
}

TEST_F(ZPresetManagerWindowTest, ARowDraggedInTheShownWindowTakesItsNewPlaceInTheFile) {
  Z_REQUIRE_DISPLAY();
  Show();
  presets.ShowPresetsWindow(window.get(), false);
  ZPresetsWindow* w = presets.GetPresetsWindow();
  ASSERT_NE(w, nullptr);
  const uint64_t native = Service()->GetNativeHandle(w);
  ASSERT_TRUE(PumpWithTicks([&] { return native != 0 && client.IsMapped(native) && w->list->RowCount() == 3; }));
  const std::string file = roots.UserRoot() + "/zenvelope.presets";
  // Reads the file anew on each call, so it shows what was saved and not what the manager holds in
  // memory.
  auto order = [&] {
    ZXMLNode root;
    root.LoadFromFile(ZStringOfUtf8(file));
    return ChildNames(root);
  };
  ASSERT_EQ(order(), (std::vector<std::string>{"Warm pad", "Cold lead", "Deep bass"}));
  auto centre = [&](int32_t row) {
    const ZRect r = w->list->GetItemRect(row);
    return ZPoint(w->list->windowPos.x + (r.left + r.right) / 2, w->list->windowPos.y + (r.top + r.bottom) / 2);
  };
  // All three points are taken before the button goes down, since the drag changes which preset
  // stands in which row.
  const ZPoint from = centre(0), over = centre(1), to = centre(2);
  // The left button held from the first row down to the third.
  client.SendButton(native, true, 1, from.x, from.y, 0, 1000);
  client.SendMotion(native, from.x, from.y + 3, 0x100, 1010);
  client.SendMotion(native, over.x, over.y, 0x100, 1020);
  client.SendMotion(native, to.x, to.y, 0x100, 1030);
  client.SendButton(native, false, 1, to.x, to.y, 0x100, 1040);
  // Waits for any change from the starting order, so a wrong result is reported with its actual
  // names below and not as a timeout.
  ASSERT_TRUE(PumpWithTicks([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return order() != std::vector<std::string>{"Warm pad", "Cold lead", "Deep bass"};
  }));
  // Dropped on the third row, the preset takes that place and the other two move up by one.
  EXPECT_EQ(order(), (std::vector<std::string>{"Cold lead", "Deep bass", "Warm pad"}));
  ASSERT_EQ(w->list->RowCount(), 3);
  EXPECT_EQ(AttributeText(*w->list->GetPreset(2), "name"), "Warm pad");
  // The selection follows the dragged preset from row 0 to row 2.
  EXPECT_EQ(w->list->GetSelected(), 2);
  // The condition is never true, so each round pumps for its full time. Five clock steps give the
  // window the chance to repaint before the screenshot.
  for (int i = 0; i < 5; ++i) {
    clock->Advance(50);
    PumpUntil([] { return false; }, 5);
  }
  client.SaveScreenshot(native, "presets_window_row_dragged");
}

// The window's Backup and Restore with scripted file choices and answers.
class ZBackupDialogs : public ZDialogHandler {
public:
  // Install hands back the handler that was active; the destructor puts it back, so the scripted
  // answers end with this object.
  ZBackupDialogs() : previous_(Install(this)) {}
  ~ZBackupDialogs() override { Install(previous_); }
  // Gives the same path whether a file is to be written or read, so path must be set before
  // OnBackup and then also serves OnRestore.
  bool SelectFile(ZControl*, const ZString&, const ZString&, bool, ZString& chosen) override {
    chosen = ZStringOfUtf8(path);
    return true;
  }
  bool AskQuestion(ZControl*, const ZString&, const ZString&, bool) override { return true; }
  void ShowInformation(ZControl*, const ZString& markup, const ZString&) override { reports.push_back(Utf8Of(markup)); }
  void ShowError(ZControl*, const ZString& message, const ZString&) override { errors.push_back(Utf8Of(message)); }
  // The reports come in the read-only text window.
  int32_t RunDialog(ZControl* dialog) override {
    auto* text = dynamic_cast<ZEditDialog*>(dialog);
    // A dialog that is not a text window is answered with 2 and leaves no report.
    if (!text) return 2;
    reports.push_back(Utf8Of(text->GetText()));
    return 1;
  }
  std::string path;
  std::vector<std::string> reports, errors;

private:
  ZDialogHandler* previous_;
};

TEST_F(ZPresetManagerWindowTest, BackupAndRestoreFromTheShownWindowRoundTripTwoProducts) {
  Z_REQUIRE_DISPLAY();
  ZBackupDialogs dialogs;
  ZXMLNode colours(ZString("zcolorpresets"));
  AddPlainPreset(colours, "Red", "red");
  // The second product's file lies in a subfolder, so the backup has to look below the user root
  // as well.
  std::filesystem::create_directories(roots.UserRoot() + "/Other");
  colours.SaveToFile(ZStringOfUtf8(roots.UserRoot() + "/Other/zcolor.presets"), false);
  Show();
  presets.ShowPresetsWindow(window.get(), false);
  ZPresetsWindow* w = presets.GetPresetsWindow();
  const uint64_t native = Service()->GetNativeHandle(w);
  ASSERT_TRUE(PumpWithTicks([&] { return native != 0 && client.IsMapped(native); }));
  dialogs.path = roots.folder.Path() + "/all.presetbackup";
  w->OnBackup();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  ASSERT_EQ(dialogs.reports.size(), 1u);
  // The two files are zenvelope.presets from SetUp and Other/zcolor.presets.
  EXPECT_NE(dialogs.reports[0].find("processed 2 preset files"), std::string::npos) << dialogs.reports[0];

  // A change between the two: a preset removed from the shown type's file.
  const std::string file = roots.UserRoot() + "/zenvelope.presets";
  // Removes "Warm pad" in memory; SavePresetsFile then makes the file differ from the backup.
  presets.GetRoot().GetFirstChild()->Delete();
  presets.SavePresetsFile();
  // Kept to compare with the copy that the restore must put aside before it changes the file.
  const std::string changed = ReadFileText(file);
  w->OnRestore();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  EXPECT_EQ(ReadFileText(roots.UserRoot() + "/PRESETBACKUP/zenvelope.presets"), changed);
  ZXMLNode restored;
  restored.LoadFromFile(ZStringOfUtf8(file));
  // "Warm pad" is back, but last and not first, so the restored file is not simply the backed-up
  // one put in its place.
  EXPECT_EQ(ChildNames(restored), (std::vector<std::string>{"Cold lead", "Deep bass", "Warm pad"}));
  EXPECT_EQ(w->list->RowCount(), 3); // the window shows the restored presets
  EXPECT_EQ(presets.GetPresetsWindow(), w);
}

TEST_F(ZPresetManagerWindowTest, CopyAndPasteGoThroughTheSystemClipboard) {
  Z_REQUIRE_DISPLAY();
  owner.level = ZString("11");
  ASSERT_TRUE(presets.ClipboardCopy(window.get()));
  // Changed between copy and paste, so that "11" can come only from the clipboard.
  owner.level = ZString("0");
  ASSERT_TRUE(presets.ClipboardPaste(window.get()));
  EXPECT_EQ(Utf8Of(owner.level), "11");
}

} // namespace
