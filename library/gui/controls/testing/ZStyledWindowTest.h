// ZStyledWindowTest.h
//
// Test support of controls in real windows: the GUI on the display with the controls'
// fixed test style, another X client that injects input and reads pixels back, a test
// window, and a relative drag driven the way a user makes one (the press injected, the
// pointer really moved, the release injected).
//
//   class MyTest : public ZStyledWindowTest {};
//   TEST_F(MyTest, Drags) {
//     Z_REQUIRE_DISPLAY();
//     MakeWindow(200, 100);
//     auto* knob = new ZKnob(window.get(), "Gain", &value, false);
//     Show();
//     ZPoint back = Drag(knob, ZPoint(60, 50), 40);
//   }
//
// Repaints wait for the GUI tick, which runs on the test's clock: PumpWithTicks moves it.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/platform/x11/testing/ZX11TestClient.h"

#include <functional>
#include <memory>
#include <vector>

class ZStyledWindowTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    previousFactory_ = ZStyle::SetFactory(styleFactory);
    if (ZDisplayRequiredButMissing()) return;
    InitGUI();
    ASSERT_TRUE(client.Open());
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
    ZStyle::SetFactory(previousFactory_);
  }
  void MakeWindow(int32_t width, int32_t height) {
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), width, height);
  }
  // Places a control at a fixed rectangle of its parent.
  template <class C>
  C* Place(C* control, int32_t x, int32_t y, int32_t width, int32_t height) {
    return ZPlaceFixed(control, x, y, width, height);
  }
  void Show() {
    window->Create();
    window->Layout();
    window->ShowWindow();
    window->SetFlag(kFlagActivated, true);
    ASSERT_TRUE(PumpUntil([&] { return client.IsMapped(Native()); }));
  }
  uint64_t Native() { return Service()->GetNativeHandle(window.get()); }
  bool PumpWithTicks(const std::function<bool()>& done) {
    return PumpUntil([&] {
      clock->Advance(50);
      return done();
    });
  }
  // Every second pixel of a window rectangle (right and bottom exclusive).
  std::vector<uint32_t> Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<uint32_t> pixels;
    for (int32_t y = top; y < bottom; y += 2)
      for (int32_t x = left; x < right; x += 2) pixels.push_back(client.Pixel(Native(), x, y));
    return pixels;
  }
  // A press at a window point, the pointer moved up by `pixels`, the release; `changed`
  // says when the move has been taken. Answers the pointer's window position afterwards.
  ZPoint Drag(ZValueControl* control, ZPoint press, int32_t pixels, const std::function<bool()>& changed) {
    ZPlatformRect r;
    EXPECT_TRUE(ZX11Window::GetRect(Native(), r));
    ZX11Window::WarpPointer(r.left + press.x, r.top + press.y);
    client.SendButton(Native(), true, 1, press.x, press.y, 0, 1000);
    EXPECT_TRUE(PumpUntil([&] { return control->IsDragging(); }));
    ZX11Window::WarpPointer(r.left + press.x, r.top + press.y - pixels);
    EXPECT_TRUE(PumpUntil(changed));
    client.SendButton(Native(), false, 1, press.x, press.y, 0x100, 1100);
    EXPECT_TRUE(PumpUntil([&] { return !control->IsDragging(); }));
    int32_t px = 0, py = 0;
    uint32_t mask = 0;
    EXPECT_TRUE(ZX11Window::QueryPointer(px, py, mask));
    return ZPoint(px - r.left, py - r.top);
  }

  ZX11TestClient client;
  std::unique_ptr<ZTestWindow> window;
  // A fixture may install a derived test style (set before SetUp runs).
  ZStyle::Factory styleFactory = &ZControlTestStyle::Make;

private:
  ZStyle::Factory previousFactory_ = nullptr;
};
