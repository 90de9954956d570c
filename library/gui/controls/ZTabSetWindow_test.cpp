// A tab set in a real window: a page popped out into a window of its own and docked back
// when that window is closed; pixels read back from the server.
#include "library/gui/controls/ZTabSet.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"
#include "library/gui/layout/ZOverlayLayout.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

namespace {

class ZTabSetWindowTest : public ZStyledWindowTest {
protected:
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    MakeWindow(300, 200);
    auto* style = static_cast<ZControlTestStyle*>(window->GetStyle());
    style->metrics[ZTabSet::kMetricLeft] = 8;
    style->metrics[ZTabSet::kMetricRight] = 8;
    tabs = Place(new ZTabSet(window.get(), "Tabs", true), 0, 0, 300, 24);
    tabs->options = uint8_t(tabs->options | ZTabSet::kPopUpPages);
    const ZColor colours[2] = {ZColor(0xC0, 0x40, 0x40), ZColor(0x40, 0xC0, 0x40)};
    const char* names[2] = {"Delay", "Filter"};
    // The pages share one place below the row, as a description's overlay lays them out.
    auto* holder = Place(new ZControl(window.get(), "Pages"), 0, 30, 300, 170);
    auto* overlay = new ZOverlayLayout(holder);
    for (int32_t i = 0; i < 2; ++i) {
      pages[i] = new ZProbeControl(holder, "Page");
      pages[i]->minClientSize = ZPoint(200, 120);
      overlay->Add(pages[i]);
      pages[i]->fill = colours[i];
      tabs->AddTab(ZContentRef(ZString(names[i]), 24), pages[i]);
    }
  }
  void TearDown() override {
    tabs = nullptr;
    ZStyledWindowTest::TearDown();
  }
  uint64_t NativeOf(ZControl* c) { return Service()->GetNativeHandle(c); }

  ZTabSet* tabs = nullptr;
  ZProbeControl* pages[2] = {};
};

TEST_F(ZTabSetWindowTest, ACtrlClickPopsAPageOutAndClosingItDocksItBack) {
  Z_REQUIRE_DISPLAY();
  Show();
  const uint64_t editor = Native();
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(editor, 150, 100) == 0xC04040u; }));
  const ZRect second = tabs->GetTabRect(1);
  const int32_t x = (second.left + second.right) / 2, y = 12;
  client.SendButton(editor, true, 1, x, y, ControlMask, 1000);
  client.SendButton(editor, false, 1, x, y, ControlMask | Button1Mask, 1040);
  ASSERT_TRUE(PumpUntil([&] { return tabs->GetTab(1)->IsPoppedOut() && client.IsMapped(NativeOf(pages[1])); }));
  const uint64_t popup = NativeOf(pages[1]);
  EXPECT_NE(popup, editor);
  // A top-level window of its own, transient for the editor; the selection stays.
  Window owner = 0;
  ASSERT_TRUE(XGetTransientForHint(client.Display(), Window(popup), &owner));
  EXPECT_EQ(uint64_t(owner), editor);
  EXPECT_EQ(tabs->GetSelected(), 0);
  EXPECT_TRUE(pages[0]->IsVisible());
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(popup, 20, 20) == 0x40C040u; }));
  client.SaveScreenshot(popup, "tabset_popped_page");
  client.SaveScreenshot(editor, "tabset_editor_with_popped_page");
  // Selecting its tab brings the window up instead of changing the selection.
  tabs->SetSelected(1, true, true);
  EXPECT_EQ(tabs->GetSelected(), 0);
  // Closing the window docks the page back, hidden while its tab is not selected.
  client.SendClientMessage(popup, "WM_PROTOCOLS", long(client.Atom("WM_DELETE_WINDOW")), 0, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return !tabs->GetTab(1)->IsPoppedOut();
  }));
  EXPECT_EQ(pages[1]->parent, pages[0]->parent);
  EXPECT_FALSE(pages[1]->IsVisible());
  tabs->SetSelected(1, true, false);
  EXPECT_TRUE(pages[1]->IsVisible());
  EXPECT_FALSE(pages[0]->IsVisible());
  window->Invalidate();
  ASSERT_TRUE(PumpWithTicks([&] { return client.Pixel(editor, 150, 100) == 0x40C040u; }));
  client.SaveScreenshot(editor, "tabset_page_docked_back");
}

} // namespace
