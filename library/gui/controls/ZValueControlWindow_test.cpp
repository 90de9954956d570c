// A drag value control in a real window: the press is injected by another client, the
// move is a real pointer motion, and the control warps the pointer back.
#include "library/gui/controls/ZValueControl.h"

#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZValueControlWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(&ZControlTestStyle::Make);
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 100);
    value.step = 0.0001;
    control = new ZValueControl(window.get(), "Gain", &value, false);
    control->SetFlag(kFlagAutomaticSize, false);
    control->pos = ZPoint(50, 30);
    control->size = ZPoint(100, 40);
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  // Pixels of the control's area that differ between two readings.
  std::vector<uint32_t> Area() {
    std::vector<uint32_t> pixels;
    for (int32_t y = 30; y < 70; y += 2)
      for (int32_t x = 50; x < 150; x += 2) pixels.push_back(client.Pixel(Native(), x, y));
    return pixels;
  }

  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  ZTestValue value{0.5, 0, 1};
  ZValueControl* control = nullptr;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};

TEST_F(ZValueControlWindowTest, ADragMovesTheValueByTheTableAndWarpsThePointerBack) {
  Z_REQUIRE_DISPLAY();
  window->Create();
  window->Layout();
  window->ShowWindow();
  window->SetFlag(kFlagActivated, true);
  ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  ZPlatformRect r;
  ASSERT_TRUE(ZX11Window::GetRect(Native(), r));
  const int32_t pressX = 100, pressY = 50;
  ZX11Window::WarpPointer(r.left + pressX, r.top + pressY);
  ASSERT_TRUE(PumpUntil([&] { return !Area().empty() && client.Pixel(Native(), 100, 50) != 0; }));
  client.SaveScreenshot(Native(), "value_before");
  std::vector<uint32_t> before = Area();
  client.SendButton(Native(), true, 1, pressX, pressY, 0, 1000);
  ASSERT_TRUE(PumpUntil([&] { return control->IsDragging(); }));
  // 30 pixels up: 120 drag units, four steps each.
  ZX11Window::WarpPointer(r.left + pressX, r.top + pressY - 30);
  ASSERT_TRUE(PumpUntil([&] { return value.stepped != 0; }));
  EXPECT_EQ(value.stepped, 480);
  EXPECT_NEAR(value.x, 0.548, 1e-9);
  client.SendButton(Native(), false, 1, pressX, pressY, 0x100, 1100);
  ASSERT_TRUE(PumpUntil([&] { return !control->IsDragging(); }));
  int32_t px = 0, py = 0;
  uint32_t mask = 0;
  ASSERT_TRUE(ZX11Window::QueryPointer(px, py, mask));
  EXPECT_EQ(px, r.left + pressX);
  EXPECT_EQ(py, r.top + pressY);
  // The shown text changed from "0.50" to "0.55".
  // Repaints wait for the GUI tick, which runs on the test's clock.
  ASSERT_TRUE(PumpUntil([&] {
    clock->Advance(50);
    return Area() != before;
  }));
  client.SaveScreenshot(Native(), "value_after");
}

} // namespace
