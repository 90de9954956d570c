#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/ZWindowProc.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/x11/ZX11GraphicsDevice.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The X11 device with its copies to the screen counted, not sent.
class CopyCounter : public ZX11GraphicsDevice {
public:
  bool BitBlt(void*, int32_t, int32_t, int32_t width, int32_t height, void*, int32_t, int32_t, uint32_t) override {
    ++copies;
    area += width * height;
    return true;
  }
  int32_t copies = 0;
  int32_t area = 0;
};

class ZWindowPaintTest : public ZGUITest {};

// A window of 100 controls with one of them changing: invalidate, tick, paint and show
// allocate nothing once the window runs.
TEST_F(ZWindowPaintTest, ASteadyPaintOfOneDirtyControlAllocatesNothing) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 800, 500);
  window->fill = ZColor(0x20, 0x20, 0x20);
  ZProbeControl* dirty = nullptr;
  for (int32_t i = 0; i < 100; ++i) {
    ZProbeControl* c = window->Add(10 + (i % 10) * 78, 10 + (i / 10) * 48, 50, 40);
    c->fill = ZColor(uint8_t(i * 2), 0x66, 0x99);
    if (i == 55) dirty = c;
  }
  window->Create();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return dirty->paints > 0; }));
  auto round = [&] {
    dirty->Invalidate();
    Gui()->OnTimer();
    Service()->ProcessPendingMessages();
  };
  for (int i = 0; i < 5; ++i) round();
  int32_t paints = dirty->paints;
  int32_t neighbour = static_cast<ZProbeControl*>(window->GetChild(54))->paints;
  {
    // The X library's round trip after a shared-memory copy allocates its reply; the copy
    // is counted here, the rest of the path measured.
    CopyCounter copies;
    ZGraphicsDevice* previous = ZGraphicsDevice::Install(&copies);
    ZAllocationCounter counter;
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(counter.Count(), 0);
    ZGraphicsDevice::Install(previous);
    EXPECT_EQ(copies.copies, 20);
    EXPECT_EQ(copies.area, 20 * 50 * 40);
  }
  EXPECT_EQ(dirty->paints, paints + 20);
  // Only the dirty control and the window under it were painted.
  EXPECT_EQ(static_cast<ZProbeControl*>(window->GetChild(54))->paints, neighbour);
  round();
  ZX11TestClient client;
  ASSERT_TRUE(client.Open());
  client.SaveScreenshot(Service()->GetNativeHandle(window.get()), "hundred_controls");
  EXPECT_EQ(client.Pixel(Service()->GetNativeHandle(window.get()), 10 + 5 * 78 + 25, 10 + 5 * 48 + 20), 0x6E6699u);
}

// A one-pixel control: its update is one pixel wide and high (right == left in the
// inclusive rectangle), and it still reaches the screen.
TEST_F(ZWindowPaintTest, AOnePixelUpdateIsPaintedAndShown) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 40, 30);
  window->fill = ZColor(0x20, 0x20, 0x20);
  ZProbeControl* dot = window->Add(10, 12, 1, 1);
  dot->fill = ZColor(0x33, 0x66, 0x99);
  window->Create();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return dot->paints > 0; }));
  auto round = [&] {
    dot->Invalidate();
    Gui()->OnTimer();
    Service()->ProcessPendingMessages();
  };
  for (int i = 0; i < 3; ++i) round();
  ZX11TestClient client;
  ASSERT_TRUE(client.Open());
  const uint64_t native = Service()->GetNativeHandle(window.get());
  EXPECT_EQ(client.Pixel(native, 10, 12), 0x336699u);
  dot->fill = ZColor(0xC0, 0x10, 0x10);
  const int32_t paints = dot->paints;
  {
    CopyCounter copies;
    ZGraphicsDevice* previous = ZGraphicsDevice::Install(&copies);
    round();
    ZGraphicsDevice::Install(previous);
    EXPECT_EQ(copies.copies, 1);
    EXPECT_EQ(copies.area, 1);
  }
  EXPECT_EQ(dot->paints, paints + 1);
  // Shown for real: the same update without the counting device.
  dot->fill = ZColor(0x10, 0xC0, 0x10);
  round();
  client.SaveScreenshot(native, "one_pixel_update");
  EXPECT_EQ(client.Pixel(native, 10, 12), 0x10C010u);
  EXPECT_EQ(client.Pixel(native, 11, 12), 0x202020u);
  // Called directly with a one-pixel rectangle, the copy is that pixel.
  CopyCounter direct;
  ZGraphicsDevice* previous = ZGraphicsDevice::Install(&direct);
  PaintNativeWindow(window.get(), 5, 6, 5, 6);
  PaintNativeWindow(window.get(), 5, 6, 4, 6); // empty: nothing
  ZGraphicsDevice::Install(previous);
  EXPECT_EQ(direct.copies, 1);
  EXPECT_EQ(direct.area, 1);
}

// Two changes at opposite edges of a window (a meter on the left, another on the right)
// repaint and show only their own rectangles, not the controls between them that a
// bounding rectangle would cover.
TEST_F(ZWindowPaintTest, ChangesFarApartRepaintOnlyTheirOwnRectangles) {
  Z_REQUIRE_DISPLAY();
  InitGUI();
  auto window = std::make_unique<ZTestWindow>(module->GetRootControl(), 800, 500);
  window->fill = ZColor(0x20, 0x20, 0x20);
  ZProbeControl* left = window->Add(5, 100, 20, 300);
  ZProbeControl* middle = window->Add(300, 200, 200, 100);
  ZProbeControl* right = window->Add(775, 100, 20, 300);
  window->Create();
  window->ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return left->paints > 0 && middle->paints > 0 && right->paints > 0; }));
  auto round = [&] {
    left->Invalidate();
    right->Invalidate();
    Gui()->OnTimer();
    Service()->ProcessPendingMessages();
  };
  round();
  const int32_t paints = left->paints, between = middle->paints;
  CopyCounter copies;
  ZGraphicsDevice* previous = ZGraphicsDevice::Install(&copies);
  for (int i = 0; i < 10; ++i) round();
  ZGraphicsDevice::Install(previous);
  EXPECT_EQ(left->paints, paints + 10);
  EXPECT_EQ(right->paints, paints + 10);
  EXPECT_EQ(middle->paints, between);
  EXPECT_EQ(copies.copies, 20);
  EXPECT_EQ(copies.area, 10 * 2 * 20 * 300);
  // One of them alone: one copy of its rectangle.
  CopyCounter one;
  previous = ZGraphicsDevice::Install(&one);
  right->Invalidate();
  Gui()->OnTimer();
  Service()->ProcessPendingMessages();
  ZGraphicsDevice::Install(previous);
  EXPECT_EQ(one.copies, 1);
  EXPECT_EQ(one.area, 20 * 300);
  EXPECT_EQ(middle->paints, between);
}

} // namespace
