// A splitter in a real window: two columns, the right one a scroll container, a divider
// dragged by injected pointer input; pixels read back from the server.
#include "library/gui/controls/ZSplitter.h"

#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZScrollContainer.h"
#include "library/gui/controls/testing/ZStyledWindowTest.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

namespace {

// The test style, dividers drawn light so they show between the cells.
class DividerStyle : public ZControlTestStyle {
public:
  DividerStyle() {
    metrics[22] = 6;
    metrics[23] = 6;
  }
  static ZStyle* Make() { return new DividerStyle; }
  ZStyle* Clone() override { return new DividerStyle; }
  void PaintSplitter(ZControl*, ZDrawer& drawer, const ZRect& rect, int32_t, bool dragging) override {
    drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom,
                         dragging ? ZColor(0xFF, 0x80, 0x20) : ZColor(0xA0, 0xA0, 0xA0), 1);
  }
};

class ZSplitterWindowTest : public ZStyledWindowTest {
protected:
  ZSplitterWindowTest() { styleFactory = &DividerStyle::Make; }
  void SetUp() override {
    ZStyledWindowTest::SetUp();
    if (ZDisplayRequiredButMissing()) return;
    MakeWindow(400, 240);
    split = new ZSplitter(window.get(), "Split", false);
    window->SetClientControl(split);
    split->SetSize(2, 1);
    left = new ZProbeControl(split, "Folders");
    left->fill = ZColor(0x40, 0x60, 0xC0);
    left->minClientSize = ZPoint(60, 40);
    left->layoutRatio = ZPoint(100, 100);
    split->SetCell(0, 0, left);
    scroller = new ZScrollContainer(split, "Files", ZScrollContainer::kVertical, 4);
    scroller->layoutRatio = ZPoint(300, 100);
    content = new ZProbeControl(scroller->inner, "List");
    content->fill = ZColor(0x40, 0xB0, 0x60);
    scroller->inner->SetClientControl(content);
    content->minClientSize = ZPoint(100, 600);
    split->SetCell(1, 0, scroller);
  }
  ZSplitter* split = nullptr;
  ZProbeControl* left = nullptr;
  ZScrollContainer* scroller = nullptr;
  ZProbeControl* content = nullptr;
};

TEST_F(ZSplitterWindowTest, TheDividerSeparatesTheCellsAndADragMovesIt) {
  Z_REQUIRE_DISPLAY();
  Show();
  const uint64_t w = Native();
  // The columns share 400 - (6 + 4) = 390 pixels (the first layouts of a new window may
  // already have moved the proportions: the sizes are the splitter's state).
  const double before = split->GetColumnSize(0);
  ASSERT_NEAR(before + split->GetColumnSize(1), 390.0, 1e-9);
  ASSERT_GE(before, 61.0);
  const int32_t divider = split->clientRect.left + int32_t(before) + 2;
  ASSERT_TRUE(PumpWithTicks([&] {
    return client.Pixel(w, 40, 100) == 0x4060C0u && client.Pixel(w, divider + 3, 100) == 0xA0A0A0u &&
           client.Pixel(w, 200, 100) == 0x40B060u;
  })) << std::hex << client.Pixel(w, 40, 100) << " " << client.Pixel(w, divider + 3, 100) << " "
      << client.Pixel(w, 200, 100);
  // The list is taller than its column: a vertical bar at the right edge.
  EXPECT_TRUE(scroller->vbar->IsVisible());
  EXPECT_FALSE(scroller->hbar->IsVisible());
  client.SaveScreenshot(w, "splitter_before_drag");
  // Drag the divider 80 pixels to the right with real pointer input.
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(w, r));
  const int32_t x = divider + 1, y = 120;
  ZX11Window::WarpPointer(r.left + x, r.top + y);
  client.SendButton(w, true, 1, x, y, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return split->GetDraggedColumn() == 0; }));
  ZX11Window::WarpPointer(r.left + x + 80, r.top + y);
  ASSERT_TRUE(PumpUntil([&] { return split->GetColumnSize(0) > before + 40; }));
  client.SendButton(w, false, 1, x + 80, y, Button1Mask, 1100);
  ASSERT_TRUE(PumpUntil([&] { return split->GetDraggedColumn() == -1; }));
  EXPECT_NEAR(split->GetColumnSize(0), double(int32_t(before) + 80), 1e-9);
  EXPECT_NEAR(split->GetColumnSize(0) + split->GetColumnSize(1), 390.0, 1e-9);
  EXPECT_TRUE(PumpWithTicks([&] { return client.Pixel(w, int32_t(before) + 70, 100) == 0x4060C0u; }));
  client.SaveScreenshot(w, "splitter_after_drag");
}

} // namespace
