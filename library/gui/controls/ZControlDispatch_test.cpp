/*
 * Drives the event dispatch with hand-made input on a test window of 200 by 120 that holds one
 * probe child. Most tests feed events straight into DispatchEvent and then look at flags, focus,
 * capture and the events the probe recorded. Clicks and shortcuts are queued, so their counters
 * are read after the GUI queue has been executed. A few tests enter one step earlier, through the
 * window procedure, to check what is swallowed, repeated or ignored before the dispatch.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/ZWindowProc.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

namespace K = ZInputEventKind;

namespace {

// Keeps the last coordinates and modifiers along with the counts, so a test can also check what
// was delivered.
struct ClickCounter : ZEventReceiver {
  void OnClick(const ZControlMouseInfo& info) {
    ++clicks;
    x = info.x;
    y = info.y;
  }
  void OnShortcut(const ZShortcutPayload& p) {
    ++shortcuts;
    modifiers = p.modifiers;
  }
  void OnOther(const ZShortcutPayload&) { ++others; }
  int clicks = 0, shortcuts = 0, others = 0;
  int32_t x = 0, y = 0;
  uint8_t modifiers = 0;
};

class ZControlDispatchTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 120);
    // The child covers x 40 to 99 and y 30 to 69; the points used in the tests are chosen against
    // this area.
    child = window->Add(40, 30, 60, 40);
    window->Layout();
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  // Coordinates are relative to the window, as DispatchEvent expects. The result is the one of the
  // whole dispatch, window level included.
  int32_t Mouse(int32_t kind, int32_t x, int32_t y) {
    ZInputEvent e;
    e.control = window.get();
    e.kind = kind;
    e.x = x;
    e.y = y;
    return window->DispatchEvent(e);
  }
  int32_t Key(int32_t kind, int32_t key, uint8_t keyState) {
    ZInputEvent e;
    e.control = window.get();
    e.kind = kind;
    e.key = key;
    e.keyState = keyState;
    return window->DispatchEvent(e);
  }
  std::unique_ptr<ZTestWindow> window;
  ZProbeControl* child = nullptr;
};

TEST_F(ZControlDispatchTest, GeometryPlacesTheChildInWindowCoordinates) {
  EXPECT_EQ(child->windowPos, ZPoint(40, 30));
  // The right and bottom edges are inclusive, so a width of 60 ends at 59.
  EXPECT_EQ(child->visibleRect, ZRect(0, 0, 59, 39));
  EXPECT_EQ(window->visibleRect, ZRect(0, 0, 199, 119));
  EXPECT_EQ(window->FindChildAt(ZPoint(70, 50), true), child);
  // A point over no child yields null, not the window itself.
  EXPECT_EQ(window->FindChildAt(ZPoint(5, 5), true), nullptr);
}

TEST_F(ZControlDispatchTest, APressCapturesAndAReleaseInsideClicks) {
  ClickCounter counter;
  child->mouseEvents[ZControl::kLeftClick].Subscribe(&counter, &ClickCounter::OnClick);
  // The press goes through the window to the child under the pointer, which takes focus and
  // capture.
  EXPECT_NE(Mouse(K::MouseLeftDown, 50, 40), 0);
  EXPECT_TRUE(child->HasFlag(kFlagLeftPressed));
  EXPECT_EQ(window->captureChild, child);
  EXPECT_EQ(window->focusControl, child);
  Mouse(K::MouseLeftUp, 55, 45);
  EXPECT_FALSE(child->HasFlag(kFlagLeftPressed));
  EXPECT_EQ(window->captureChild, nullptr);
  // The click was only posted by the release; without this call the counter would still be 0.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.clicks, 1);
  // The click carries window coordinates; relative to the child the point would be (15, 15).
  EXPECT_EQ(counter.x, 55);
  EXPECT_EQ(counter.y, 45);
}

TEST_F(ZControlDispatchTest, AReleaseOutsideThePressedControlClearsItWithoutAClick) {
  ClickCounter counter;
  child->mouseEvents[ZControl::kLeftClick].Subscribe(&counter, &ClickCounter::OnClick);
  Mouse(K::MouseLeftDown, 50, 40);
  // The capture takes the release to the child wherever the pointer is.
  Mouse(K::MouseLeftUp, 150, 100);
  // The release at (150, 100) is (110, 70) for a child of 60 by 40, so it arrives through the
  // capture but lies outside the frame.
  EXPECT_EQ(child->CountKind(K::MouseLeftUp), 1);
  EXPECT_FALSE(child->HasFlag(kFlagLeftPressed));
  EXPECT_EQ(window->captureChild, nullptr);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.clicks, 0);
}

TEST_F(ZControlDispatchTest, UnhandledPressesCountAsHandledExceptOnCaptionBarElements) {
  // No child lies at (5, 5), so the window takes the press itself. The release gets no such
  // treatment and stays at 0.
  EXPECT_EQ(Mouse(K::MouseRightDown, 5, 5), 1);
  EXPECT_EQ(Mouse(K::MouseRightUp, 5, 5), 0);
  EXPECT_EQ(Mouse(K::MouseMiddleDown, 70, 50), 1);
  Mouse(K::MouseMiddleUp, 70, 50);
  // With this flag gone, CommonTail has no reason left to report a left press as handled.
  window->SetFlag(kFlagLeftPressHandled, false);
  window->SetFlag(kFlagMovableByBody, false);  // else the press starts a move
  EXPECT_EQ(Mouse(K::MouseLeftDown, 150, 60), 0);  // away from the resize border
  Mouse(K::MouseLeftUp, 150, 60);
  child->SetFlag(kFlagCaptionBarElement, true);
  // The child's own tail returns 0 because of its flag, after which the window processes the press
  // and returns 1.
  EXPECT_EQ(Mouse(K::MouseRightDown, 70, 50), 1); // the window still answers for it
  EXPECT_EQ(child->CountKind(K::MouseRightDown), 1);
}

TEST_F(ZControlDispatchTest, AnInputEventSubscriberCanConsumeAnEvent) {
  struct Consumer : ZEventReceiver {
    void OnInput(const ZInputEventInfo& info) {
      // Changing the kind to Consumed is the signal to stop; other kinds pass untouched, so the
      // press below still reaches the child.
      if (info.event->kind == K::MouseMove) info.event->kind = K::Consumed;
    }
  } consumer;
  window->inputEvent.Subscribe(&consumer, &Consumer::OnInput);
  EXPECT_EQ(Mouse(K::MouseMove, 70, 50), 1);
  // The window offers the event to its subscribers before the child, so the child never sees the
  // move.
  EXPECT_EQ(child->CountKind(K::MouseMove), 0);
  Mouse(K::MouseLeftDown, 70, 50);
  EXPECT_EQ(child->CountKind(K::MouseLeftDown), 1);
}

TEST_F(ZControlDispatchTest, TabOnTheLastControlOfTheRingFocusesTheFirstThatAccepts) {
  ZProbeControl* disabled = window->Add(0, 0, 10, 10);
  ZProbeControl* third = window->Add(120, 0, 10, 10);
  disabled->SetEnabled(false);
  // The ring: window, child, disabled, third; the window is no tab stop.
  window->Layout();
  third->SetFocus();
  ASSERT_EQ(window->focusControl, third);
  // The search wraps past the window, which is no tab stop, and stops at the child.
  EXPECT_EQ(Key(K::KeyDown, 9, 0), 1);
  EXPECT_EQ(window->focusControl, child);
  // Backwards from the child the ring leads through the window to the third control again.
  EXPECT_EQ(Key(K::KeyDown, 9, KeyStateShift), 1);
  EXPECT_EQ(window->focusControl, third);
  // With no other control able to take it, the focus stays.
  child->SetEnabled(false);
  Key(K::KeyDown, 9, 0);
  EXPECT_EQ(window->focusControl, third);
}

TEST_F(ZControlDispatchTest, KeysFollowTheFocusPath) {
  ZProbeControl* inner = window->Add(5, 5, 10, 10, child);
  window->Layout();
  inner->SetFocus();
  // The path is stored one link per level: the window points to the child, and the child to the
  // inner control.
  EXPECT_EQ(window->focusPath, child);
  EXPECT_EQ(child->focusPath, inner);
  inner->handleKind = K::KeyDown;
  EXPECT_EQ(Key(K::KeyDown, 'A', 0), 1);
  EXPECT_EQ(inner->CountKind(K::KeyDown), 1);
  // The key passes through the child's dispatch but is processed by the inner control alone.
  EXPECT_EQ(child->CountKind(K::KeyDown), 0);
  EXPECT_EQ(inner->CountKind(K::FocusGained), 1);
}

TEST_F(ZControlDispatchTest, ShortcutsMatchExtraModifiersOnlyWhenAllowed) {
  ClickCounter counter;
  // The first flag after the modifiers lets extra modifiers through: it is set for S and not for
  // O.
  window->shortcutEvent.Subscribe(&counter, &ClickCounter::OnShortcut, 'S', KeyStateCtrl, true, false);
  window->shortcutEvent.Subscribe(&counter, &ClickCounter::OnOther, 'O', KeyStateCtrl, false, false);
  struct Case {
    int32_t key;
    uint8_t keys;
    int32_t result;
  } cases[] = {
      {'S', KeyStateCtrl | KeyStateShift, 1},                // extra modifiers allowed
      {'S', KeyStateCtrl | KeyStateLeft, 1},                 // mouse buttons never count
      {'S', KeyStateShift, 0},                               // the entry's own modifier missing
      {'O', KeyStateCtrl | KeyStateShift, 0},                // the exact set needed
      {'O', KeyStateCtrl, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Key(K::KeyDown, c.key, c.keys), c.result) << char(c.key) << int(c.keys);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  // The first two rows are the ones that reach the S entry.
  EXPECT_EQ(counter.shortcuts, 2);
  // The last matching press was made with Ctrl and the left button held; the button does not show
  // up in the modifiers.
  EXPECT_EQ(counter.modifiers, KeyStateCtrl);
  EXPECT_EQ(counter.others, 1);
}

TEST_F(ZControlDispatchTest, APressShortlyAfterAHideIsSwallowedAMoveIsNot) {
  ZFakeClock clock(10000);
  window->SetFlag(kFlagActivated, true);
  Gui()->hiddenAt = 10000;
  // Presses are held back from 10000 up to 10100: the one at 10050 reports 1 but never reaches the
  // child.
  Gui()->suppressUntil = 10100;
  clock.Set(10050);
  EXPECT_EQ(WndProcMouse(MK_LBUTTON, ZMakeLParam(70, 50), window.get(), K::MouseLeftDown, 0, false, true), 1);
  EXPECT_EQ(child->CountKind(K::MouseLeftDown), 0);
  // A move in the same span goes through, so the pointer is still followed.
  WndProcMouse(0, ZMakeLParam(70, 50), window.get(), K::MouseMove, 0, false, false);
  EXPECT_EQ(child->CountKind(K::MouseMove), 1);
  // The end of the span is exclusive. The press at exactly 10100 is delivered, and the limit is
  // reset to 0.
  clock.Set(10100);
  WndProcMouse(MK_LBUTTON, ZMakeLParam(70, 50), window.get(), K::MouseLeftDown, 0, false, true);
  EXPECT_EQ(child->CountKind(K::MouseLeftDown), 1);
  EXPECT_EQ(Gui()->suppressUntil, 0);
}

TEST_F(ZControlDispatchTest, AnUnhandledDoubleClickIsFollowedByAPressAtTheCurrentPosition) {
  constexpr uint64_t kWindow = 0x7711;
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  queue.RegisterWindow(kWindow, &ZWindowProc);
  // The user data ties the native window to its control; the procedure finds the control through
  // it.
  queue.SetUserData(kWindow, window.get());
  window->SetFlag(kFlagActivated, true);
  ZPlatformMessage m{kWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, ZMakeLParam(70, 50)};
  ZWindowProc(m);
  ASSERT_GE(window->events.size(), 1u);
  // The child did not handle the double click; the press follows at the pointer's place
  // now (the window's origin here, without a native window).
  EXPECT_EQ(child->CountKind(K::MouseLeftDoubleClick), 1);
  // The press lands at (0, 0), where there is no child, so the window itself records it.
  ASSERT_EQ(window->CountKind(K::MouseLeftDown), 1);
  EXPECT_EQ(window->events.back().x, 0);
  EXPECT_EQ(window->events.back().y, 0);
  // A handled double click has no press after it.
  child->handleKind = K::MouseLeftDoubleClick;
  // Emptied so that the press from the first round is not counted again.
  window->events.clear();
  ZWindowProc(m);
  EXPECT_EQ(window->CountKind(K::MouseLeftDown), 0);
  queue.UnregisterWindow(kWindow);
}

TEST_F(ZControlDispatchTest, TheWindowProcedureIgnoresWindowsWithoutControlAndExclusiveOthers) {
  constexpr uint64_t kWindow = 0x7712;
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  queue.RegisterWindow(kWindow, &ZWindowProc);
  ZPlatformMessage hit{kWindow, WM_NCHITTEST, 0, 0};
  // With no control attached, a hit test still answers 1, while a key gives 0.
  EXPECT_EQ(ZWindowProc(hit), 1);
  ZPlatformMessage key{kWindow, WM_KEYDOWN, 'A', 0};
  EXPECT_EQ(ZWindowProc(key), 0);
  queue.SetUserData(kWindow, window.get());
  ZControl other(module->GetRootControl(), "Other");
  ExclusiveWindow() = &other;
  // Another window holds the exclusive place, so this key must not arrive.
  ZWindowProc(key);
  // Has to be taken back before the local control goes out of scope.
  ExclusiveWindow() = nullptr;
  EXPECT_EQ(window->CountKind(K::KeyDown), 0);
  ZWindowProc(key);
  EXPECT_EQ(window->CountKind(K::KeyDown), 1);
  queue.UnregisterWindow(kWindow);
}

TEST_F(ZControlDispatchTest, InputIsAllowedOnlyInTheInnermostModalWindow) {
  ZControl dialog(module->GetRootControl(), "Dialog");
  dialog.size = ZPoint(50, 50);
  // The ownership is linked by hand in both directions, without showing the dialog.
  window->ownedWindows.Append(&dialog);
  dialog.owner = window.get();
  // An owned window that is not modal does not block its owner.
  EXPECT_TRUE(window->IsInputAllowed());
  dialog.SetFlag(kFlagShownModally, true);
  EXPECT_FALSE(window->IsInputAllowed());
  EXPECT_TRUE(dialog.IsInputAllowed());
  // An explicitly set modal window takes precedence over the modal flag of the owned dialog.
  module->currentModalWindow = window.get();
  EXPECT_TRUE(window->IsInputAllowed());
  EXPECT_FALSE(dialog.IsInputAllowed());
  module->currentModalWindow = nullptr;
  // The dialog is destroyed at the end of the test, before the window, so the links must be undone
  // first.
  window->ownedWindows.Clear();
  dialog.owner = nullptr;
}

} // namespace
