// The file selection window as a real transient window of a test parent: what the server
// shows, a double click injected by another X client, and the stored place.
#include "library/gui/files/ZFileDialog.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZEdit.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/files/ZDirectoryTree.h"
#include "library/gui/files/ZFileListBox.h"
#include "library/gui/files/ZFileSelector.h"
#include "library/gui/files/ZStandardDialogs.h"
#include "library/gui/files/testing/ZFolderFixture.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

std::function<void()> insideLoop;
uint64_t helperWindow = 0;
int pumpsLeft = 0;

// Inside the modal loop: runs the step once, then keeps running the posted events (the
// GUI timer only ticks when the test clock moves) by posting itself again, a bounded
// number of times.
int64_t RunInsideLoop(const ZPlatformMessage& m) {
  if (m.message == WM_USER + 1 && insideLoop) {
    auto step = std::move(insideLoop);
    insideLoop = nullptr;
    step();
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  if (pumpsLeft-- > 0) {
    // Let the server's events in between.
    ZX11Display::Sync();
    ZPlatformMessageQueue::GUI().Post({helperWindow, WM_USER + 2, 0, 0});
  }
  return 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ZFileDialogWindowTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    previousHandler_ = ZDialogHandler::Install(&dialogs);
    for (const char* name : {"Kits/kick.csv", "Kits/snare.csv", "Kits/hat.csv", "Loops/a.csv"}) f.File(name, "x");
    parent = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 100);
    parent->Create();
    parent->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(parent.get())); }));
    types.Add(ZString("CSV files"), ZString("csv"));
  }
  void TearDown() override {
    insideLoop = nullptr;
    pumpsLeft = 0;
    parent.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZDialogHandler::Install(previousHandler_);
    ZNeonWindowTest::TearDown();
  }
  void RunLater(std::function<void()> f) {
    insideLoop = std::move(f);
    helperWindow = helper;
    pumpsLeft = 20000;
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  }
  uint64_t Native(ZControl* c) { return Service()->GetNativeHandle(c); }
  // The share of a region's pixels that differ from the window's corner (its plain look).
  uint32_t Corner(uint64_t w) { return client.Pixel(w, 2, 2); }

  ZFolderFixture f;
  ZStandardDialogs dialogs;
  std::unique_ptr<ZTestWindow> parent;
  ZFileTypeList types;
  uint64_t helper = 0;
  ZDialogHandler* previousHandler_ = nullptr;
};

TEST_F(ZFileDialogWindowTest, ADoubleClickedFileClosesTheWindowAndTheNextOpensThere) {
  Z_REQUIRE_DISPLAY();
  std::string stateFile;
  {
    ZFileDialog dialog(parent.get(), ZString("Kits"), false, ZString("Load kit"), &types, f.Z(),
                       ZFileSelector::kStandardOptions);
    stateFile = Utf8Of(dialog.GetWindowStateFile());
    bool transient = false, drawn = false;
    RunLater([&] {
      const uint64_t w = Native(&dialog);
      transient = w != 0 && w != Native(parent.get()) && client.IsMapped(w);
      dialog.selector->SelectPath(f.Z("Kits"));
      dialog.OnDirectoryChanged();
      EXPECT_EQ(Utf8Of(dialog.pathEdit->GetText()), "Kits");
      dialog.SetFlag(kFlagFullRepaint, true);
      dialog.Invalidate();
      ZFileListBox* list = dialog.selector->list;
      ZRect cell = list->GetItemRect(1);
      const int32_t x = list->windowPos.x + cell.left + 20, y = list->windowPos.y + (cell.top + cell.bottom) / 2;
      drawn = PumpUntil([&] { return client.Pixel(w, x, y) != client.Pixel(w, x, list->windowPos.y + cell.bottom + 60); });
      client.SaveScreenshot(w, "file_dialog");
      // The path field, the tree and the list each show something unlike the plain window.
      const ZControl* regions[3] = {dialog.pathEdit, dialog.selector->tree, dialog.selector->list};
      for (const ZControl* r : regions) {
        const uint32_t inside = client.Pixel(w, r->windowPos.x + r->size.x / 2, r->windowPos.y + 3);
        EXPECT_NE(inside, Corner(w)) << Utf8Of(r->id);
      }
      client.SendButton(w, true, 1, x, y, 0, 9000);
      client.SendButton(w, false, 1, x, y, 0x100, 9040);
      client.SendButton(w, true, 1, x, y, 0, 9100);
      client.SendButton(w, false, 1, x, y, 0x100, 9140);
    });
    const int32_t result = RunModalDialog(&dialog);
    EXPECT_TRUE(transient);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Utf8Of(dialog.GetChosenPath()), f.P("Kits/kick.csv"));
  }
  ASSERT_TRUE(std::filesystem::exists(stateFile));
  const std::string stored = ReadAll(stateFile);
  // The next window of the settings name opens at that folder; Cancel leaves the file.
  ZFileDialog next(parent.get(), ZString("Kits"), false, ZString("Load kit"), &types, f.Z(),
                   ZFileSelector::kStandardOptions);
  std::string shownFolder;
  RunLater([&] {
    shownFolder = Utf8Of(next.GetDirectory());
    next.selector->SelectPath(f.Z("Loops"));
    next.CloseWindow();
  });
  EXPECT_EQ(RunModalDialog(&next), 2);
  EXPECT_EQ(shownFolder, f.P("Kits"));
  EXPECT_EQ(ReadAll(stateFile), stored);
}

} // namespace
