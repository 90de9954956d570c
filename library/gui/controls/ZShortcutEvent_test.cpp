#include "library/gui/controls/ZShortcutEvent.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZInputEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Listener : ZEventReceiver {
  void First(const ZShortcutPayload& p) { log += "1" + std::to_string(p.modifiers) + " "; }
  void Second(const ZShortcutPayload& p) { log += "2" + std::to_string(p.modifiers) + " "; }
  void Early(const ZShortcutPayload&) { log += "E "; }
  std::string log;
};

class ZShortcutEventTest : public ::testing::Test {
protected:
  void TearDown() override { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  ZEventQueue* Queue() { return &ZEventQueue::GUIQueue(); }
  Listener listener;
  ZShortcutEvent event;
};

TEST_F(ZShortcutEventTest, EveryMatchingEntryRunsInOrder) {
  event.Subscribe(&listener, &Listener::First, 'S', KeyStateCtrl, true, false);
  event.Subscribe(&listener, &Listener::Second, 'S', KeyStateCtrl | KeyStateShift, false, false);
  event.Subscribe(&listener, &Listener::Early, 'S', KeyStateCtrl, true, true);
  // Ctrl+Shift+S (a mouse button held): both late entries match, the early one is not asked.
  ASSERT_TRUE(event.Post(Queue(), nullptr, false, 'S', KeyStateCtrl | KeyStateShift | 0x01, 3, 4));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.log, "180 280 ");
  // Ctrl+S: only the entry allowing extra modifiers... and the exact one needs Shift.
  listener.log.clear();
  ASSERT_TRUE(event.Post(Queue(), nullptr, false, 'S', KeyStateCtrl, 0, 0));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.log, "116 ");
}

TEST_F(ZShortcutEventTest, KeysWithoutAMatchAreNotQueued) {
  event.Subscribe(&listener, &Listener::First, 'S', KeyStateCtrl, false, false);
  EXPECT_FALSE(event.Post(Queue(), nullptr, false, 'S', KeyStateCtrl | KeyStateShift, 0, 0));
  EXPECT_FALSE(event.Post(Queue(), nullptr, false, 'X', KeyStateCtrl, 0, 0));
  EXPECT_FALSE(event.Post(Queue(), nullptr, true, 'S', KeyStateCtrl, 0, 0));
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.log, "");
  // A release is matched on the whole key state.
  EXPECT_TRUE(event.Matches(false, 'S', KeyStateCtrl));
  EXPECT_FALSE(event.Matches(false, 'S', KeyStateCtrl | 0x01));
  // A removed subscriber's queued key runs nothing.
  ASSERT_TRUE(event.Post(Queue(), nullptr, false, 'S', KeyStateCtrl, 0, 0));
  event.RemoveSubscriber(&listener);
  EXPECT_EQ(event.EntryCount(), 0);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(listener.log, "");
}

} // namespace
