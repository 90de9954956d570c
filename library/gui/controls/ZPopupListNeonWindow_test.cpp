// A popup menu under the product's "Neon" style in a real window: the row under the
// pointer lies on the style's selected menu row and a row with a submenu shows the
// style's arrow picture, as the server shows them.
#include "library/gui/controls/ZPopupList.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/files/testing/ZNeonWindowTest.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/layout/ZLayoutStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The message callback is a plain function without a context argument, so the step it runs reaches
// it through this variable.
std::function<void()> insideLoop;

int64_t RunInsideLoop(const ZPlatformMessage&) {
  if (insideLoop) insideLoop();
  return 0;
}

class ZPopupListNeonWindowTest : public ZNeonWindowTest {
protected:
  void SetUp() override {
    ZNeonWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    helper = ZPlatformMessageQueue::GUI().CreateMessageWindow(&RunInsideLoop);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    window->Create();
    window->Layout();
    window->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Service()->GetNativeHandle(window.get())); }));
  }
  // The stored step goes first, since it refers to locals of a test body that has already ended.
  // The window goes before the base class takes down what it was created on.
  void TearDown() override {
    insideLoop = nullptr;
    window.reset();
    if (helper) ZPlatformMessageQueue::GUI().UnregisterWindow(helper);
    ZNeonWindowTest::TearDown();
  }
  // There is a single slot, so a second call made before the message is dispatched replaces the
  // first step instead of queuing behind it.
  void RunLater(std::function<void()> f) {
    insideLoop = std::move(f);
    ZPlatformMessageQueue::GUI().Post({helper, WM_USER + 1, 0, 0});
  }

  uint64_t helper = 0;
  std::unique_ptr<ZTestWindow> window;
};

constexpr uint32_t kAmber = 0xEE9B54u;

TEST_F(ZPopupListNeonWindowTest, TheHoveredRowAndTheSubmenuArrowAreTheStylesPictures) {
  Z_REQUIRE_DISPLAY();
  ZMenu menu(window.get(), ZString());
  menu.AddRow(new ZPopupRow(ZString("Copy"), ZString("Copies the value."), 116, 1));
  menu.AddRow(new ZPopupRow(ZString("Paste"), ZString("Pastes the value."), 30, 2));
  auto* more = new ZMenu(&menu, ZString());
  more->AddRow(new ZPopupRow(ZString("Inside"), ZString(), ZPopupRow::kNoIcon, 5));
  auto* opens = new ZPopupRow(ZString("More"), ZString(), ZPopupRow::kNoIcon, 3);
  opens->SetSubmenu(more, true);
  menu.AddRow(opens);
  uint32_t hovered = 0;
  // The count starts at -1, so a run that never reaches the pixel comparison fails the final check
  // for 0.
  int32_t tries = 0, arrowMismatches = -1, arrowInk = 0;
  std::function<void()> look = [&] {
    const uint64_t popup = Service()->GetNativeHandle(&menu);
    const ZRect row = menu.GetItemRect(1);
    const int32_t y = (row.top + row.bottom) / 2;
    // A try made before the popup is mapped sends no motion but still counts towards the limit.
    if (popup && client.IsMapped(popup)) {
      client.SendMotion(popup, (row.left + row.right) / 2, y, 0, 3000 + uint32_t(tries));
      // The sample lies 4 pixels in from the right edge, away from the icon and title at the row's
      // left.
      hovered = client.Pixel(popup, row.right - 4, y);
    }
    // After 199 repeats, 9950 on the test's clock, the step goes on regardless, so that the Escape
    // at its end still closes the menu and a failure cannot hang the test.
    if (hovered != kAmber && ++tries < 200) {
      // The repaint waits for the GUI tick, which runs on the test's clock.
      clock->Advance(50);
      RunLater(look);
      return;
    }
    client.SaveScreenshot(popup, "neon_popup_menu");
    // The arrow strip of the "More" row against the style's icon 1 painted over the
    // strip's background by the same drawer.
    const ZRect cell = menu.GetItemRect(2);
    const int32_t s = menu.StripWidth();
    // Rectangle edges are inclusive, hence the + 1: with a right edge of 200 and a strip of 16,
    // the columns are 185 to 200.
    const ZRect strip(cell.right - s + 1, cell.top, cell.right, cell.bottom);
    const uint32_t ground = client.Pixel(popup, strip.right, strip.top + 1);
    ZBitmap reference;
    reference.SetSize(menu.GetWidth(), menu.GetHeight());
    reference.Fill(ZColor::FromValue(0xFF000000u | ground));
    ZDrawerToZBitmap target(&reference);
    ZControlDrawer drawer(&target, &menu);
    drawer.SetOrigin(menu.windowPos, menu.GetWidth(), menu.GetHeight());
    ZAlphaMask* arrow = ZLayoutStyle::Of(&menu)->GetStdIcon(1, &menu, 0);
    drawer.DrawImageFitted(strip, arrow, ZRect(0, 0, arrow->Width - 1, arrow->Height - 1), 0, drawer.GetStdColor(1), 1,
                           -1, -1);
    arrowMismatches = 0;
    for (int32_t py = strip.top + 1; py < strip.bottom; ++py)
      for (int32_t px = strip.left; px < strip.right; ++px) {
        const uint32_t shown = client.Pixel(popup, px + menu.windowPos.x, py + menu.windowPos.y);
        // Counting the pixels that differ from the background keeps two blank strips from passing
        // as a match.
        arrowInk += shown != ground;
        // The reference bitmap carries an alpha byte and the window's pixel does not, so it is
        // masked off before comparing.
        arrowMismatches += shown != (*reference.PixelAt(px + menu.windowPos.x, py + menu.windowPos.y) & 0xFFFFFFu);
      }
    client.SendKey(popup, true, client.KeyCode(0xFF1B), 0);  // Escape
  };
  // The first step is posted before ShowModal, because that call returns only once the menu has
  // closed.
  RunLater(look);
  EXPECT_EQ(menu.ShowModal(), 2);
  EXPECT_EQ(hovered, kAmber) << std::hex << hovered;
  EXPECT_GT(arrowInk, 5);
  EXPECT_EQ(arrowMismatches, 0);
}

} // namespace
