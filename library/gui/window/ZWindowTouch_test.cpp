#include "library/gui/window/ZWindowProc.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/ZNativeWindow.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace K = ZInputEventKind;

namespace {

// Handles what touch sends it, except double clicks (so the press after one shows).
class ZTouchTarget : public ZProbeControl {
public:
  using ZProbeControl::ZProbeControl;
  int32_t ProcessEvent(ZInputEvent& event) override {
    events.push_back(event);
    return K::IsMouse(event.kind) && event.kind != K::MouseLeftDoubleClick ? 1 : 0;
  }
};

// Touch records as the platform's pointer source hands them over: the pointer id in the
// low word of wParam, the flags in its high word, the point in lParam.
class ZWindowTouchTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 300, 200);
    target = new ZTouchTarget(window.get(), "Target");
    target->size = ZPoint(300, 200);
    window->Layout();
    record = new ZNativeWindow;
    window->attachedData.Insert(ZControl::kNativeWindowTag, ZTaggedDataTable<16>::kOwned, record);
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  int64_t Touch(uint32_t message, int32_t id, int32_t x, int32_t y) {
    uint32_t flags = POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    if (message == WM_POINTERUP) flags = POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    return WndProcTouch(message, uint64_t(uint32_t(id) | (flags << 16)), ZMakeLParam(x, y), window.get());
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const ZInputEvent& e : target->events)
      if (e.kind != K::MouseEnter && e.kind != K::MouseLeave && e.kind != K::FocusGained) kinds.push_back(e.kind);
    return kinds;
  }

  std::unique_ptr<ZTestWindow> window;
  ZProbeControl* target = nullptr;
  ZNativeWindow* record = nullptr;
};

TEST_F(ZWindowTouchTest, TwoQuickTapsCloseTogetherAreADoubleClick) {
  clock->Set(1000);
  Touch(WM_POINTERDOWN, 1, 50, 50);
  Touch(WM_POINTERUP, 1, 50, 50);
  clock->Set(1300);
  Touch(WM_POINTERDOWN, 2, 58, 56); // 10 pixels away
  Touch(WM_POINTERUP, 2, 58, 56);
  // The double click is not handled: a single touch falls back to the window's dispatch,
  // which brings it to the target once more, and then the press follows.
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{K::MouseLeftDown, K::MouseLeftUp, K::MouseLeftDoubleClick,
                                           K::MouseLeftDoubleClick, K::MouseLeftDown, K::MouseLeftUp}));
  for (const ZInputEvent& e : target->events) EXPECT_GT(e.touchPointer, 0);
}

TEST_F(ZWindowTouchTest, TapsTooFarApartInTimeAreTwoPresses) {
  clock->Set(1000);
  Touch(WM_POINTERDOWN, 1, 50, 50);
  Touch(WM_POINTERUP, 1, 50, 50);
  clock->Set(1500);
  Touch(WM_POINTERDOWN, 2, 52, 50);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{K::MouseLeftDown, K::MouseLeftUp, K::MouseLeftDown}));
}

TEST_F(ZWindowTouchTest, ASecondFingerIsARightClickAtTheFirstFinger) {
  clock->Set(1000);
  Touch(WM_POINTERDOWN, 1, 50, 50);
  clock->Set(1100);
  EXPECT_EQ(Touch(WM_POINTERDOWN, 2, 120, 80), 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{K::MouseLeftDown, K::MouseLeftUp, K::MouseRightDown}));
  EXPECT_EQ(target->events.back().x, 50);
  EXPECT_EQ(target->events.back().y, 50);
  Touch(WM_POINTERUP, 1, 50, 50);
  EXPECT_EQ(Kinds().back(), K::MouseRightUp);
  size_t count = Kinds().size();
  Touch(WM_POINTERUP, 2, 120, 80);
  EXPECT_EQ(Kinds().size(), count);
}

TEST_F(ZWindowTouchTest, ASixteenthTouchFreesEverySlot) {
  for (int32_t id = 1; id <= 15; ++id) EXPECT_EQ(FindTouchPointerSlot(window.get(), id, true), id - 1);
  EXPECT_EQ(FindTouchPointerSlot(window.get(), 7, false), 6);
  EXPECT_EQ(FindTouchPointerSlot(window.get(), 16, true), 0);
  EXPECT_EQ(FindTouchPointerSlot(window.get(), 7, false), -1);
  EXPECT_EQ(record->touchIds[0], 16);
  for (int32_t i = 1; i < ZNativeWindow::kTouchSlots; ++i) EXPECT_EQ(record->touchIds[i], -1);
}

TEST_F(ZWindowTouchTest, HoveringPointersAndSuppressedTouchesDoNothing) {
  WndProcTouch(WM_POINTERDOWN, 1 | (POINTER_MESSAGE_FLAG_FIRSTBUTTON << 16), ZMakeLParam(50, 50), window.get());
  EXPECT_TRUE(Kinds().empty());
  Gui()->hiddenAt = clock->Milliseconds();
  Gui()->suppressUntil = clock->Milliseconds() + 100;
  EXPECT_EQ(Touch(WM_POINTERDOWN, 1, 50, 50), 0);
  EXPECT_TRUE(Kinds().empty());
  // Cursor positioning is allowed again after a touch.
  EXPECT_TRUE(Service()->IsCursorPositioningAllowed());
}

} // namespace
