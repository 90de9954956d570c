// Buttons, a tree and a popup menu in real windows: input injected by another X client,
// pixels read back from the server.
#include "library/gui/controls/ZTreeControl.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The function that RunInsideLoop calls when the helper window gets a message; RunLater sets it
// and TearDown clears it.
std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

struct Clicks : ZEventReceiver {
  void OnClick(const ZClickEventInfo&) { ++count; }
  int count = 0;
};

class ZTreeControlWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    // Without a display, helper stays 0 and tree and ok stay null, so each test has to begin with
    // Z_REQUIRE_DISPLAY.
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    MakeWindow(300, 200);
    static_cast<ZControlTestStyle*>(window->GetStyle())->metrics[10] = 20;
    static_cast<ZControlTestStyle*>(window->GetStyle())->metrics[11] = 11;
    tree = Place(new ZTreeControl(window.get(), "Tree"), 0, 0, 200, 120);
    tree->treeFlags |= ZTreeControl::kOwnsRoot;
    tree->listFlags |= ZListControl::kItemChecks;
    ZTreeItem* root = tree->CreateRoot();
    root->content.SetText(ZString("Sections"));
    ZTreeItem* a = root->AddChild(ZContentRef(ZString("Delays"), 24));
    a->AddChild(ZContentRef(ZString("Left"), 24));
    ZTreeItem* right = a->AddChild(ZContentRef(ZString("Right"), 24));
    // Writes check state 1 straight into the flags, so no check event is posted.
    right->flags = uint8_t(right->flags | 1);
    root->AddChild(ZContentRef(ZString("Filters"), 24));
    ok = Place(new ZButton(window.get(), "Ok", ZContentRef(ZString("Ok"), 24)), 210, 10, 80, 26);
    ok->clickEvent.Subscribe(&clicks, &Clicks::OnClick);
  }
  void TearDown() override {
    // Dropped first, because the function may hold references to locals of a test that has ended.
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZStyledWindowTest::TearDown();
  }
  uint64_t Native(ZControl* c) { return Service()->GetNativeHandle(c); }
  using ZStyledWindowTest::Native;
  // Runs f from whichever message loop handles the posted message. This lets a test act while a
  // blocking call such as ShowModal runs its own loop.
  void RunLater(std::function<void()> f) {
    insideLoop = std::move(f);
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  }

  uint64_t helper = 0;
  ZTreeControl* tree = nullptr;
  ZButton* ok = nullptr;
  Clicks clicks;
};

TEST_F(ZTreeControlWindowTest, AnInjectedClickPressesTheButtonOnce) {
  Z_REQUIRE_DISPLAY();
  Show();
  uint64_t w = Native();
  // The button covers x 210 to 290 and y 10 to 36, so press and release at (250, 22) both fall
  // inside it.
  client.SendButton(w, true, 1, 250, 22, 0, 1000);
  client.SendButton(w, false, 1, 250, 22, 0x100, 1040);
  ASSERT_TRUE(PumpUntil([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return clicks.count > 0;
  }));
  // The condition is never true, so this keeps pumping until the time is up and gives a second,
  // unwanted click the chance to arrive before the count is checked.
  PumpUntil([] { return false; }, 5);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(ZTreeControlWindowTest, TheScreenShowsTheTreeRowsWhereTheBitmapRenderingPutsThem) {
  Z_REQUIRE_DISPLAY();
  Show();
  // The root is shown by default and takes row 0, so row 1 is "Delays".
  tree->SelectItem(tree->GetRow(1), false);
  window->SetFlag(kFlagFullRepaint, true);
  window->Invalidate();
  uint64_t w = Native();
  auto geometry = tree->GetRowGeometry(1);
  // The current row is drawn once the repaint reached the server.
  bool drawn = PumpUntil([&] { return client.Pixel(w, 150, geometry.top + 2) != client.Pixel(w, 190, 110); });
  client.SaveScreenshot(w, "tree_window");
  ASSERT_TRUE(drawn) << std::hex << client.Pixel(w, 150, geometry.top + 2) << " " << client.Pixel(w, 190, 110) << " " << std::dec << geometry.top;
  // The same window rendered into a bitmap, headless.
  ZWindowPaintService* real = window->paintDispatcher;
  ZBitmapPaintService painter(300, 200);
  window->paintDispatcher = &painter;
  // Set again so that the whole window is painted into the new bitmap, not just parts that changed
  // since the last paint.
  window->SetFlag(kFlagFullRepaint, true);
  window->PaintTree();
  window->paintDispatcher = real;
  int32_t compared = 0, differing = 0;
  // Every third pixel in both directions gives 40 lines of 67 points, 2680 comparisons over the
  // tree's 200 by 120 area.
  for (int32_t y = 0; y < 120; y += 3) {
    for (int32_t x = 0; x < 200; x += 3) {
      ++compared;
      // The mask drops the top byte of the bitmap's pixel, so only the 24 colour bits are
      // compared.
      if ((*painter.bitmap.PixelAt(x, y) & 0xFFFFFFu) != client.Pixel(w, x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << compared;
  // Some rows' text, boxes and check boxes differ from the background at all.
  EXPECT_NE(client.Pixel(w, geometry.checkBox.left + 1, geometry.checkBox.top + 1), client.Pixel(w, 190, 110));
}

TEST_F(ZTreeControlWindowTest, APopupMenuIsAnOverrideRedirectWindowWhoseChosenRowReachesTheCaller) {
  Z_REQUIRE_DISPLAY();
  Show();
  ZMenu menu(window.get(), ZString());
  menu.AddRow(new ZPopupRow(ZString("Copy"), ZString(), ZPopupRow::kNoIcon, 4));
  menu.AddRow(new ZPopupRow(ZString("Paste"), ZString(), ZPopupRow::kNoIcon, 5));
  bool separate = false, overrideRedirect = false;
  // Queued before ShowModal, which returns only once the menu is done. The captured locals outlive
  // the call, so the function can write its findings into them.
  RunLater([&] {
    uint64_t popup = Native(&menu);
    separate = popup != 0 && popup != Native() && client.IsMapped(popup);
    overrideRedirect = client.IsOverrideRedirect(popup);
    // Aims at the middle of the second row, "Paste". Its index 1 and command 5 differ from each
    // other and from those of "Copy", so a mix-up would show in the checks below.
    ZRect row = menu.GetItemRect(1);
    int32_t x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
    client.SendButton(popup, true, 1, x, y, 0, 5000);
    client.SendButton(popup, false, 1, x, y, 0x100, 5050);
  });
  int32_t result = menu.ShowModal();
  EXPECT_TRUE(separate);
  EXPECT_TRUE(overrideRedirect);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(menu.chosenValue, 5);
  ASSERT_NE(menu.chosenRow, nullptr);
  EXPECT_EQ(menu.chosenRow->command, 5);
}

} // namespace
