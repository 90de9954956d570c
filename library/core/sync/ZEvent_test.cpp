/*
 * Exercises events, queues, receivers and the GUI pump together, first on one thread and then on
 * several. A typical test subscribes a recording receiver, posts small numbers, pumps the queue
 * and compares what was recorded. Tests that change process-wide state, such as the window lock,
 * the message box flag or the wake, put it back or clear it before they end. The threaded tests
 * open a ZFrameworkRunningScope, since the event lock is taken only while the framework runs, and
 * steer their threads with atomics and yields rather than sleeps.
 */
#include "library/core/sync/ZEvent.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The payload used here: the first member is the queue word, posted as null and replaced by the
// queue that runs it, while an immediate call leaves it null.
struct Info {
  ZEventQueue* queue;
  int value;
};

using Event = ZEventT<Info>;

// Records each call before running `also`, so a test can have the handler unsubscribe, post or
// destroy the event and still read what arrived.
struct Listener : ZEventReceiver {
  std::vector<int> seen;
  std::vector<ZEventQueue*> queues;
  std::function<void(const Info&)> also;
  void OnEvent(const Info& info) {
    seen.push_back(info.value);
    queues.push_back(info.queue);
    if (also) also(info);
  }
  void OnOther(const Info& info) {
    // The offset tells the two handlers apart in one list: value 2 is recorded as 1002.
    seen.push_back(1000 + info.value);
    if (also) also(info);
  }
};

// A receiver that may be called from several threads at once.
struct Counter : ZEventReceiver {
  std::atomic<int> calls{0};
  void OnEvent(const Info&) { calls.fetch_add(1); }
};

// The second post reports true although its payload is dropped: payload 1 is still pending, so one
// entry stands for both and the pump delivers 1, not 2.
TEST(ZEvent, ExecuteLaterCoalescesIntoTheFirstPayload) {
  ZEventQueue queue;
  Event event;
  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);

  EXPECT_TRUE(event.ExecuteLater(&queue, {nullptr, 1}));
  EXPECT_TRUE(event.ExecuteLater(&queue, {nullptr, 2}));
  EXPECT_EQ(queue.CountOf(&event), 1);
  queue.ExecutePendingEvents();

  EXPECT_EQ(listener.seen, std::vector<int>{1});
  EXPECT_EQ(listener.queues, std::vector<ZEventQueue*>{&queue});  // the queue word is filled in
  EXPECT_EQ(event.PendingCount(), 0);
  EXPECT_TRUE(event.ExecuteLater(&queue, {nullptr, 3}));  // idle again: stored anew
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 3}));
}

TEST(ZEvent, AppendPendingEventRunsEveryPayloadOldestFirst) {
  ZEventQueue queue;
  Event event;
  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);

  EXPECT_TRUE(event.AppendPendingEvent(&queue, {nullptr, 1}));
  EXPECT_TRUE(event.AppendPendingEvent(&queue, {nullptr, 2}));
  EXPECT_TRUE(event.AppendPendingEvent(&queue, {nullptr, 3}));
  EXPECT_EQ(queue.CountOf(&event), 3);
  EXPECT_EQ(event.PendingCount(), 3);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.Count(), 0);
}

// Each entry is one turn, not a whole event: the first turn of `a` delivers 1 and leaves 3 for its
// second entry, after b's 1002.
TEST(ZEvent, EntriesOfSeveralEventsRunInPostingOrder) {
  ZEventQueue queue;
  Event a, b;
  Listener listener;
  a.Subscribe(&listener, &Listener::OnEvent);
  b.Subscribe(&listener, &Listener::OnOther);
  a.AppendPendingEvent(&queue, {nullptr, 1});
  b.AppendPendingEvent(&queue, {nullptr, 2});
  a.AppendPendingEvent(&queue, {nullptr, 3});
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 1002, 3}));
}

TEST(ZEvent, PostingWithoutSubscribersIsRefusedAndStoresNothing) {
  ZEventQueue queue;
  Event event;
  EXPECT_FALSE(event.ExecuteLater(&queue, {nullptr, 1}));
  EXPECT_FALSE(event.AppendPendingEvent(&queue, {nullptr, 1}));
  EXPECT_FALSE(event.ExecuteImmediately({nullptr, 1}));
  EXPECT_EQ(event.PendingCount(), 0);
  EXPECT_EQ(queue.Count(), 0);

  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);
  EXPECT_FALSE(event.AppendPendingEvent(nullptr, {nullptr, 1}));  // no queue to run it
  EXPECT_EQ(event.PendingCount(), 0);
}

TEST(ZEvent, ExecuteImmediatelyCallsEverySubscriberInOrderWithTheCallersPayload) {
  Event event;
  Listener first, second;
  event.Subscribe(&first, &Listener::OnEvent);
  event.Subscribe(&second, &Listener::OnOther);
  event.Subscribe(&first, &Listener::OnOther);
  std::vector<int> order;
  first.also = [&](const Info&) { order.push_back(1); };
  second.also = [&](const Info&) { order.push_back(2); };

  EXPECT_TRUE(event.ExecuteImmediately({nullptr, 7}));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(first.seen, (std::vector<int>{7, 1007}));
  EXPECT_EQ(second.seen, std::vector<int>{1007});
  EXPECT_EQ(first.queues, std::vector<ZEventQueue*>{nullptr});
}

struct Thrower : ZEventReceiver {
  std::function<void()> body;
  void OnEvent(const Info&) { body(); }
};

TEST(ZEvent, HandlerExceptionsStayInsideTheRun) {
  // One row per kind of fault: a ZException is swallowed silently, while other exceptions, even a
  // thrown int, leave one report naming the method that ran the handlers.
  struct Case {
    bool deferred;
    std::function<void()> fault;
    size_t reports;
    const char16_t* report;
  };
  const Case cases[] = {
      {false, [] { throw ZException("expected"); }, 0, nullptr},
      {true, [] { throw ZException("expected"); }, 0, nullptr},
      {false, [] { throw std::runtime_error("boom"); }, 1, u"SYSTEM EXCEPTION! ZEvent::ExecuteImmediately"},
      {true, [] { throw 42; }, 1, u"SYSTEM EXCEPTION! ZEvent::ExecutePendingEvent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deferred ? "deferred" : "immediate");
    ZReportRecorder reports;
    ZEventQueue queue;
    Event event;
    Thrower thrower;
    Listener next;
    thrower.body = c.fault;
    event.Subscribe(&thrower, &Thrower::OnEvent);
    // Subscribed after the thrower, so its record of 5 proves that the run went on past the fault.
    event.Subscribe(&next, &Listener::OnEvent);
    if (c.deferred) {
      event.AppendPendingEvent(&queue, {nullptr, 5});
      queue.ExecutePendingEvents();
    } else {
      EXPECT_TRUE(event.ExecuteImmediately({nullptr, 5}));  // the second handler returned
    }
    EXPECT_EQ(next.seen, std::vector<int>{5});
    ASSERT_EQ(reports.Count(), c.reports);
    if (c.report) {
      EXPECT_EQ(reports.Reports()[0], c.report);
    }
  }
}

// The counterpart of the table above, where a second handler returned: the result is true if at
// least one handler came back normally, and here the sole one throws.
TEST(ZEvent, ExecuteImmediatelyIsFalseWhenEveryHandlerThrew) {
  Event event;
  Thrower thrower;
  thrower.body = [] { throw ZException("expected"); };
  event.Subscribe(&thrower, &Thrower::OnEvent);
  EXPECT_FALSE(event.ExecuteImmediately({nullptr, 0}));
}

// The doomed event's two posts stand on both sides of the kept one, so the removal has to pick
// them out around it; 1 of 3 entries remains and runs as 1002.
TEST(ZEvent, DestroyingAnEventRemovesItsQueueEntries) {
  ZEventQueue queue;
  Event kept;
  Listener listener;
  kept.Subscribe(&listener, &Listener::OnOther);
  {
    Event doomed;
    doomed.Subscribe(&listener, &Listener::OnEvent);
    doomed.AppendPendingEvent(&queue, {nullptr, 1});
    kept.AppendPendingEvent(&queue, {nullptr, 2});
    doomed.AppendPendingEvent(&queue, {nullptr, 3});
    EXPECT_EQ(listener.SubscriptionCount(), 2);
  }
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(listener.SubscriptionCount(), 1);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{1002});
}

TEST(ZEvent, DestroyingAnEventLeavesEveryQueueItWasPostedTo) {
  ZEventQueue first, second;
  Listener listener;
  {
    Event event;
    event.Subscribe(&listener, &Listener::OnEvent);
    event.AppendPendingEvent(&first, {nullptr, 1});
    event.AppendPendingEvent(&second, {nullptr, 2});
  }
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Count(), 0);
}

// The event outlives one of its queues, so payload 1 must go with that queue while 2 stays pending
// for the other; otherwise the pump of `kept` could deliver the older 1 in place of 2.
TEST(ZEvent, DestroyingAQueueDropsThePayloadsPostedToIt) {
  Event event;
  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);
  ZEventQueue kept;
  {
    ZEventQueue doomed;
    event.AppendPendingEvent(&doomed, {nullptr, 1});
    event.AppendPendingEvent(&kept, {nullptr, 2});
  }
  EXPECT_EQ(event.PendingCount(), 1);
  kept.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{2});
}

TEST(ZEvent, CancelPendingDropsPayloadsWithoutCallingAnybody) {
  ZEventQueue queue;
  Event event;
  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);
  event.AppendPendingEvent(&queue, {nullptr, 1});
  event.AppendPendingEvent(&queue, {nullptr, 2});
  event.CancelPending();
  EXPECT_EQ(event.PendingCount(), 0);
  EXPECT_EQ(queue.Count(), 0);
  queue.ExecutePendingEvents();
  EXPECT_TRUE(listener.seen.empty());

  event.ExecuteLater(&queue, {nullptr, 3});  // posting works again
  event.ExecutePendingEvent();               // run directly: its queue entry goes too
  EXPECT_EQ(listener.seen, std::vector<int>{3});
  EXPECT_EQ(queue.Count(), 0);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{3});
}

// An event run directly and then destroyed leaves nothing behind for the queue's pump.
TEST(ZEvent, ARunOutsideTheQueueLeavesNoEntryForADestroyedEvent) {
  // Two payloads stand for two entries; the direct run uses up payload 1 and one entry, and the
  // event's destruction takes the other, so payload 2 is not delivered.
  ZEventQueue queue;
  Listener listener;
  {
    Event event;
    event.Subscribe(&listener, &Listener::OnEvent);
    event.ExecuteLater(&queue, {nullptr, 1});
    event.AppendPendingEvent(&queue, {nullptr, 2});
    event.ExecutePendingEvent();
    EXPECT_EQ(queue.Count(), 1);
  }
  EXPECT_EQ(queue.Count(), 0);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, std::vector<int>{1});
}

// Duplicates are judged by receiver and handler together: `twice` holds two equal records, `once`
// holds one for each of its two handlers, four in all.
TEST(ZEvent, SubscribeKeepsDuplicatesAndSubscribeOnceDoesNot) {
  Event event;
  Listener twice, once;
  event.Subscribe(&twice, &Listener::OnEvent);
  event.Subscribe(&twice, &Listener::OnEvent);
  event.SubscribeOnce(&once, &Listener::OnEvent);
  event.SubscribeOnce(&once, &Listener::OnEvent);
  event.SubscribeOnce(&once, &Listener::OnOther);  // another handler is another record
  EXPECT_EQ(event.SubscriberCount(), 4);
  event.ExecuteImmediately({nullptr, 1});
  EXPECT_EQ(twice.seen, (std::vector<int>{1, 1}));
  EXPECT_EQ(once.seen, (std::vector<int>{1, 1001}));
  // The receiver's own list names each event once, so two records in the event still count as one
  // subscription here.
  EXPECT_EQ(twice.SubscriptionCount(), 1);
}

// First the receiver dies before the event, then an event before the receiver; in both orders the
// survivor must drop its side, or a later fire or destructor would follow a dangling pointer.
TEST(ZEvent, EitherSideUnhooksTheOtherWhenDestroyed) {
  Event event;
  {
    Listener listener;
    event.Subscribe(&listener, &Listener::OnEvent);
    event.Subscribe(&listener, &Listener::OnOther);
    EXPECT_TRUE(listener.IsSubscribedTo(&event));
  }
  EXPECT_EQ(event.SubscriberCount(), 0);
  EXPECT_FALSE(event.ExecuteImmediately({nullptr, 1}));

  Listener listener;
  {
    Event shortLived;
    shortLived.Subscribe(&listener, &Listener::OnEvent);
    event.Subscribe(&listener, &Listener::OnEvent);
    EXPECT_EQ(listener.SubscriptionCount(), 2);
  }
  EXPECT_EQ(listener.SubscriptionCount(), 1);
  EXPECT_TRUE(listener.IsSubscribedTo(&event));
}

TEST(ZEvent, RemoveSubscriberRemovesEveryRecordOfTheReceiverOnly) {
  Event event;
  Listener gone, stays;
  event.Subscribe(&gone, &Listener::OnEvent);
  event.Subscribe(&stays, &Listener::OnEvent);
  event.Subscribe(&gone, &Listener::OnOther);
  event.RemoveSubscriber(&gone);
  EXPECT_EQ(event.SubscriberCount(), 1);
  EXPECT_FALSE(gone.IsSubscribedTo(&event));
  EXPECT_TRUE(stays.IsSubscribedTo(&event));
  event.RemoveSubscriber(&gone);  // nothing left of it: nothing happens
  EXPECT_EQ(event.SubscriberCount(), 1);
}

TEST(ZEvent, AnEventCanSubscribeToAnotherAndForwardIt) {
  struct Relay : Event {
    void Forward(const Info& info) { ExecuteImmediately(info); }
  };
  Event source;
  Relay relay;
  Listener listener;
  relay.Subscribe(&listener, &Listener::OnEvent);
  source.Subscribe(&relay, &Relay::Forward);
  source.ExecuteImmediately({nullptr, 4});
  EXPECT_EQ(listener.seen, std::vector<int>{4});
}

// MakeSubscriber builds the record without being given the event; appending it must also register
// the event with the receiver, or destroying the listener would leave the record behind.
TEST(ZEvent, SubscribeLockedAppendsAPreparedRecord) {
  Event event;
  Listener listener;
  event.SubscribeLocked(Event::MakeSubscriber(&listener, &Listener::OnEvent));
  EXPECT_TRUE(listener.IsSubscribedTo(&event));
  event.ExecuteImmediately({nullptr, 2});
  EXPECT_EQ(listener.seen, std::vector<int>{2});
}

// The handler posts its value plus 10 on each call, so a pump without a bound would not end. The
// first pump counts 2 entries and runs 1 and 2; 11 and 12 wait for the second, which in turn
// leaves 21 and 22 pending.
TEST(ZEvent, APumpRunsAtMostTheEntriesItStartedWith) {
  ZEventQueue queue;
  Event event;
  Listener listener;
  listener.also = [&](const Info& info) { event.AppendPendingEvent(&queue, {nullptr, info.value + 10}); };
  event.Subscribe(&listener, &Listener::OnEvent);
  event.AppendPendingEvent(&queue, {nullptr, 1});
  event.AppendPendingEvent(&queue, {nullptr, 2});
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Count(), 2);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 2, 11, 12}));
}

// A try post joins the entries before any later post, and a later coalescing post of the
// same event finds it pending.
TEST(ZEvent, TryPostsKeepThePostingOrderAndCoalesceWithLaterPosts) {
  // The try post of 1 is taken into the entries when b posts 2, so `a` comes first; a's 3 and b's
  // 4 then find their events pending and are dropped, which leaves {1, 1002}.
  ZEventQueue queue;
  Event a, b;
  Listener listener;
  a.Subscribe(&listener, &Listener::OnEvent);
  b.Subscribe(&listener, &Listener::OnOther);
  EXPECT_TRUE(a.TryExecuteLater(&queue, {nullptr, 1}));
  EXPECT_TRUE(b.ExecuteLater(&queue, {nullptr, 2}));
  EXPECT_TRUE(a.ExecuteLater(&queue, {nullptr, 3}));
  EXPECT_TRUE(b.TryExecuteLater(&queue, {nullptr, 4}));
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 1002}));
  EXPECT_EQ(queue.Count(), 0);
  // Cancelled before the pump took it in: nothing runs.
  EXPECT_TRUE(a.TryExecuteLater(&queue, {nullptr, 5}));
  a.CancelPending();
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen.size(), 2u);
}

// A post that finds the queue empty wakes its pumping thread, once until the pump empties
// it; try posts and locked posts alike.
TEST(ZEvent, APostWakesTheQueueWhenItFindsItEmpty) {
  // Static, since a wake is a plain function pointer and its lambda cannot capture; set to 0 apart
  // from the definition so that a repeated run starts afresh.
  static int wakes;
  wakes = 0;
  ZEventQueue queue;
  queue.SetWake([] { ++wakes; });
  Event a, b;
  Listener listener;
  a.Subscribe(&listener, &Listener::OnEvent);
  b.Subscribe(&listener, &Listener::OnOther);
  a.TryExecuteLater(&queue, {nullptr, 1});
  EXPECT_EQ(wakes, 1);
  // The try post is still waiting, so the queue does not count as empty and neither of these posts
  // wakes again; the pump empties it, and the post of 4 wakes a second time.
  b.ExecuteLater(&queue, {nullptr, 2});
  b.AppendPendingEvent(&queue, {nullptr, 3});
  EXPECT_EQ(wakes, 1);
  queue.ExecutePendingEvents();
  b.AppendPendingEvent(&queue, {nullptr, 4});
  EXPECT_EQ(wakes, 2);
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 1002, 1003, 1004}));
}

TEST(ZEvent, ARunSkipsSubscribersRemovedByAnEarlierHandler) {
  Event event;
  Listener first, second, third;
  event.Subscribe(&first, &Listener::OnEvent);
  event.Subscribe(&second, &Listener::OnEvent);
  event.Subscribe(&third, &Listener::OnEvent);
  first.also = [&](const Info&) { event.RemoveSubscriber(&second); };
  event.ExecuteImmediately({nullptr, 1});
  EXPECT_TRUE(second.seen.empty());
  EXPECT_EQ(third.seen, std::vector<int>{1});
}

// Removing the first record while it runs moves `next` into its place; a run that simply stepped
// on to index 1 would miss it on the first fire.
TEST(ZEvent, AHandlerThatUnsubscribesItselfDoesNotMakeTheRunSkipTheNext) {
  Event event;
  Listener oneShot, next;
  event.Subscribe(&oneShot, &Listener::OnEvent);
  event.Subscribe(&next, &Listener::OnEvent);
  oneShot.also = [&](const Info&) { event.RemoveSubscriber(&oneShot); };
  event.ExecuteImmediately({nullptr, 1});
  event.ExecuteImmediately({nullptr, 2});
  EXPECT_EQ(oneShot.seen, std::vector<int>{1});
  EXPECT_EQ(next.seen, (std::vector<int>{1, 2}));
}

// The reset happens inside the handler, so the event goes away under its own run, which must then
// stop before `second` and touch the event no more; payload 2 disappears with its queue entry.
TEST(ZEvent, AHandlerMayDestroyTheEventItRunsFrom) {
  ZEventQueue queue;
  auto event = std::make_unique<Event>();
  Listener first, second;
  event->Subscribe(&first, &Listener::OnEvent);
  event->Subscribe(&second, &Listener::OnEvent);
  first.also = [&](const Info&) { event.reset(); };
  event->AppendPendingEvent(&queue, {nullptr, 1});
  event->AppendPendingEvent(&queue, {nullptr, 2});
  queue.ExecutePendingEvents();
  EXPECT_EQ(first.seen, std::vector<int>{1});
  EXPECT_TRUE(second.seen.empty());
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(first.SubscriptionCount(), 0);
}

TEST(ZEvent, TheGUITickRunsTheGUIQueueUnderTheWindowLockUnlessAMessageBoxIsOpen) {
  ZCriticalSection windowLock;
  // The previous lock is kept and put back at the end, since the pump is shared by the whole
  // process and windowLock dies with this test.
  ZLockable* previous = ZGUIEventPump::SetWindowLock(&windowLock);
  Event event;
  Listener listener;
  bool lockHeld = false;
  listener.also = [&](const Info&) { lockHeld = windowLock.IsHeldByCurrentThread(); };
  event.Subscribe(&listener, &Listener::OnEvent);
  event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 1});

  // The first tick must leave the GUI post waiting; the second, after the box has closed, delivers
  // it, and the handler itself looks whether its thread holds the window lock.
  ZGUIEventPump::SetMessageBoxOpen(true);
  ZGUIEventPump::Tick();
  EXPECT_TRUE(listener.seen.empty());
  ZGUIEventPump::SetMessageBoxOpen(false);
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen, std::vector<int>{1});
  EXPECT_TRUE(lockHeld);
  EXPECT_EQ(listener.queues, std::vector<ZEventQueue*>{&ZEventQueue::GUIQueue()});
  EXPECT_EQ(ZGUIEventPump::SetWindowLock(previous), &windowLock);
}

// The set-up queues follow the GUI queue in the same tick, under the window lock, and run
// while a message box keeps the GUI queue waiting.
TEST(ZEvent, TheTickRunsTheSetUpQueuesAfterTheGUIQueueAlsoWhileAMessageBoxIsOpen) {
  ZCriticalSection windowLock;
  ZLockable* previous = ZGUIEventPump::SetWindowLock(&windowLock);
  ZEventQueue first, second;
  ZGUIEventPump::AddSetupQueue(&first);
  ZGUIEventPump::AddSetupQueue(&second);
  ZGUIEventPump::AddSetupQueue(&first);  // once only
  Event gui, a, b;
  Listener listener;
  std::vector<bool> lockHeld;
  listener.also = [&](const Info&) { lockHeld.push_back(windowLock.IsHeldByCurrentThread()); };
  for (Event* e : {&gui, &a, &b}) e->Subscribe(&listener, &Listener::OnEvent);
  // Work that posts more work to its own queue: the next tick runs it.
  Listener chained;
  // Subscribed to `a` after the listener, it answers 2 with a post of 4; that post arrives during
  // the pump of `first`, whose count of 1 is already fixed.
  chained.also = [&](const Info& info) {
    if (info.value == 2) a.AppendPendingEvent(&first, {nullptr, 4});
  };
  a.Subscribe(&chained, &Listener::OnEvent);
  b.ExecuteLater(&second, {nullptr, 3});
  a.ExecuteLater(&first, {nullptr, 2});
  gui.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 1});

  // With the box open the tick runs 2 from `first` and 3 from `second`, in order of registration
  // and not of posting, while 1 and the new 4 wait.
  ZGUIEventPump::SetMessageBoxOpen(true);
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&gui), 1);
  EXPECT_EQ(first.CountOf(&a), 1);
  ZGUIEventPump::SetMessageBoxOpen(false);
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen, (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(lockHeld, std::vector<bool>(4, true));

  // A queue taken out is pumped no more.
  ZGUIEventPump::RemoveSetupQueue(&second);
  b.ExecuteLater(&second, {nullptr, 5});
  ZGUIEventPump::Tick();
  EXPECT_EQ(second.CountOf(&b), 1);
  // Both queues are locals, so they must be out of the pump's list before they go out of scope.
  ZGUIEventPump::RemoveSetupQueue(&first);
  EXPECT_EQ(ZGUIEventPump::SetWindowLock(previous), &windowLock);
}

// The message thread's wake reaches the set-up queues as it reaches the GUI queue: those
// registered before it was installed and those registered after; none once it is taken away.
TEST(ZEvent, SetUpQueuePostsWakeTheMessageThread) {
  static int wakes;
  wakes = 0;
  ZEventQueue before, after;
  ZGUIEventPump::AddSetupQueue(&before);
  ZGUIEventPump::SetWake([] { ++wakes; });
  ZGUIEventPump::AddSetupQueue(&after);
  Event a, b, gui;
  Listener listener;
  for (Event* e : {&a, &b, &gui}) e->Subscribe(&listener, &Listener::OnEvent);
  // Each queue is empty when its first post comes, so each post wakes once: 1, 2, 3. Posting order
  // does not matter between queues: the tick runs the GUI queue's 3 first.
  a.TryExecuteLater(&before, {nullptr, 1});
  EXPECT_EQ(wakes, 1);
  b.TryExecuteLater(&after, {nullptr, 2});
  EXPECT_EQ(wakes, 2);
  gui.TryExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 3});
  EXPECT_EQ(wakes, 3);
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen, (std::vector<int>{3, 1, 2}));

  ZGUIEventPump::SetWake(nullptr);
  a.TryExecuteLater(&before, {nullptr, 4});
  EXPECT_EQ(wakes, 3);
  ZGUIEventPump::RemoveSetupQueue(&before);
  ZGUIEventPump::RemoveSetupQueue(&after);
}

// A control-like owner posting its change event the way controls do: only when someone
// listens, with the payload {queue, sender, 0}.
struct FakeControl : ZEventReceiver {
  struct ChangeInfo {
    ZEventQueue* queue;
    FakeControl* control;
    intptr_t value;
  };
  ZEventT<ChangeInfo> changeEvent;
  void PostOnChange() { changeEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0}); }
};

struct ChangeListener : ZEventReceiver {
  std::vector<FakeControl*> senders;
  void OnChange(const FakeControl::ChangeInfo& info) { senders.push_back(info.control); }
};

// Nothing stands in the GUI queue for this event before someone subscribes, and the one post made
// afterwards gives exactly one call, with the sender's address in it.
TEST(ZEvent, ChangeNotificationsReachTheGUIThreadThroughTheGUIQueue) {
  FakeControl control;
  control.PostOnChange();  // nobody listens
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&control.changeEvent), 0);
  ChangeListener listener;
  control.changeEvent.Subscribe(&listener, &ChangeListener::OnChange);
  control.PostOnChange();
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.senders, std::vector<FakeControl*>{&control});
}

// Threads --------------------------------------------------------------------------------

TEST(ZEventThreads, PostingSubscribingAndPumpingOnManyThreadsAtOnce) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  Event events[4];
  // Hears all four events for the whole test, so at the end each event must be back to this one
  // subscriber.
  Counter stable;
  for (Event& e : events) e.Subscribe(&stable, &Counter::OnEvent);
  // Receivers that come and go on the churning threads; they live as long as the events,
  // since a handler may be running on a posting thread when they unsubscribe.
  Counter churners[3][4];

  std::atomic<bool> stop{false};
  std::vector<std::thread> posters, others;
  for (int t = 0; t < 8; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Thread t starts at event t % 4 and moves on each round, so all posters meet on the same
        // events; odd rounds append, even ones coalesce, and multiples of 97 and 101 mix in a fire
        // or a cancel.
        Event& e = events[(t + i) % 4];
        if (i & 1) e.AppendPendingEvent(&queue, {nullptr, i});
        else e.ExecuteLater(&queue, {nullptr, i});
        if (i % 97 == 0) e.ExecuteImmediately({nullptr, i});
        if (i % 101 == 0) e.CancelPending();
      }
    });
  }
  for (int t = 0; t < 3; ++t) {
    others.emplace_back([&, t] {
      for (int i = 0; !stop.load(); ++i) {
        Counter& c = churners[t][i % 4];
        events[t].Subscribe(&c, &Counter::OnEvent);
        // t is at most 2, so t + 1 stays within the four events, and neighbouring threads share
        // one. RemoveSubscriber on events[t] alone leaves the record on events[t + 1], where
        // SubscribeOnce keeps it from doubling.
        events[t + 1].SubscribeOnce(&c, &Counter::OnEvent);
        if (i % 3 == 0) events[t].RemoveSubscriber(&c);
        else c.DetachAllEvents();
      }
    });
  }
  others.emplace_back([&] {  // the GUI thread
    while (!stop.load()) queue.ExecutePendingEvents();
  });
  // The posters end first, so churn and pump run beside them to the last post; then this thread
  // drains what is left.
  for (std::thread& t : posters) t.join();
  stop.store(true);
  for (std::thread& t : others) t.join();
  while (queue.Count() > 0) queue.ExecutePendingEvents();

  EXPECT_GT(stable.calls.load(), 0);
  // A churner may stop with its record on events[t + 1] still in place; it goes here so the counts
  // below are exact.
  for (auto& row : churners)
    for (Counter& c : row) c.DetachAllEvents();
  for (Event& e : events) {
    EXPECT_EQ(e.PendingCount(), 0);
    EXPECT_EQ(e.SubscriberCount(), 1);
  }
  EXPECT_EQ(stable.SubscriptionCount(), 4);
}

TEST(ZEventThreads, DestroyingAnEventWaitsForItsRunOnAnotherThread) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  auto event = std::make_unique<Event>();
  Event* raw = event.get();
  Listener listener;
  std::atomic<bool> entered{false}, destroying{false}, destroyed{false};
  bool sawEventAlive = false;
  // Holds the run open until the destroyer is about to start, then yields 1000 times to give a
  // destructor that does not wait the chance to finish and be noticed. With a proper wait,
  // `destroyed` stays false until the handler has returned.
  listener.also = [&](const Info&) {
    entered.store(true);
    while (!destroying.load()) ZThisThread::Yield();
    for (int i = 0; i < 1000; ++i) ZThisThread::Yield();
    sawEventAlive = !destroyed.load() && raw->SubscriberCount() == 1;
  };
  raw->Subscribe(&listener, &Listener::OnEvent);
  raw->AppendPendingEvent(&queue, {nullptr, 1});

  std::thread pump([&] { queue.ExecutePendingEvents(); });
  while (!entered.load()) ZThisThread::Yield();
  std::thread destroyer([&] {
    destroying.store(true);
    event.reset();
    destroyed.store(true);
  });
  destroyer.join();
  pump.join();
  EXPECT_TRUE(sawEventAlive);
  EXPECT_EQ(listener.SubscriptionCount(), 0);
}

// What a handler reaches may go once CancelPending returns: it waits for a run on another
// thread, but not for one of its own thread (a handler cancelling its own event).
TEST(ZEventThreads, CancellingWaitsForARunOnAnotherThreadButNotForItsOwn) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  Event event;
  Listener listener;
  std::atomic<bool> entered{false}, cancelling{false}, cancelled{false};
  // Starts as true, so the check below fails if the handler does not get that far.
  bool cancelledBeforeTheRunEnded = true;
  listener.also = [&](const Info& info) {
    if (info.value == 2) {
      event.CancelPending();  // its own run: returns at once
      return;
    }
    entered.store(true);
    while (!cancelling.load()) ZThisThread::Yield();
    for (int i = 0; i < 1000; ++i) ZThisThread::Yield();
    cancelledBeforeTheRunEnded = cancelled.load();
  };
  event.Subscribe(&listener, &Listener::OnEvent);
  event.AppendPendingEvent(&queue, {nullptr, 1});
  // Payload 3 stands behind the running one: the cancel drops it and waits for the run of 1, so
  // the pump's second round finds the queue empty.
  event.AppendPendingEvent(&queue, {nullptr, 3});

  std::thread pump([&] { queue.ExecutePendingEvents(); });
  while (!entered.load()) ZThisThread::Yield();
  cancelling.store(true);
  event.CancelPending();
  cancelled.store(true);
  pump.join();
  EXPECT_FALSE(cancelledBeforeTheRunEnded);
  EXPECT_EQ(listener.seen, std::vector<int>{1});

  // Here the handler for 2 cancels from within its own run; waiting for itself would deadlock, so
  // the call returns at once and takes 4 with it.
  event.AppendPendingEvent(&queue, {nullptr, 2});
  event.AppendPendingEvent(&queue, {nullptr, 4});
  queue.ExecutePendingEvents();
  EXPECT_EQ(listener.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Count(), 0);
}

TEST(ZEventThreads, AnEventDestroyedBeforeThePumpReachesItDoesNotRun) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  Listener listener;
  std::atomic<int> calls{0};
  listener.also = [&](const Info&) { calls.fetch_add(1); };
  // Destruction and pump race, so a round gives either one call or none, hence at most 100 calls;
  // in either case no entry may be left. The pump is joined before the next round, so rounds do
  // not overlap.
  for (int round = 0; round < 100; ++round) {
    auto event = std::make_unique<Event>();
    event->Subscribe(&listener, &Listener::OnEvent);
    event->AppendPendingEvent(&queue, {nullptr, round});
    std::thread pump([&] { queue.ExecutePendingEvents(); });
    event.reset();
    pump.join();
    EXPECT_EQ(queue.Count(), 0);
  }
  EXPECT_LE(calls.load(), 100);
}

TEST(ZEventThreads, ASubscriptionOrRemovalBeforeAPostOnAnotherThreadIsAlwaysSeen) {
  // Posts and fires look at the subscriber count before taking the event lock: what
  // another thread did before them must still decide the result.
  ZFrameworkRunningScope running;
  constexpr int kRounds = 300;
  ZEventQueue queue;
  std::vector<std::unique_ptr<Event>> events;
  for (int r = 0; r < kRounds; ++r) events.push_back(std::make_unique<Event>());
  Counter counter;
  std::atomic<int> step{0};  // odd: the subscriber thread's turn is done; even: the poster's
  auto waitFor = [&](int value) {
    while (step.load(std::memory_order_acquire) < value) ZThisThread::Yield();
  };
  std::vector<char> postedWhileSubscribed(kRounds), firedWhileSubscribed(kRounds), postedAfterRemoval(kRounds);
  // The two threads pass the step counter back and forth. In round 1 the subscriber waits for 4,
  // subscribes and sets 5; the poster posts, fires and sets 6; the removal sets 7; the refused
  // post sets 8, which opens round 2.
  std::thread subscriber([&] {
    for (int r = 0; r < kRounds; ++r) {
      waitFor(4 * r);
      events[size_t(r)]->Subscribe(&counter, &Counter::OnEvent);
      step.store(4 * r + 1, std::memory_order_release);
      waitFor(4 * r + 2);
      events[size_t(r)]->RemoveSubscriber(&counter);
      step.store(4 * r + 3, std::memory_order_release);
    }
  });
  std::thread poster([&] {
    for (int r = 0; r < kRounds; ++r) {
      Event& e = *events[size_t(r)];
      waitFor(4 * r + 1);
      postedWhileSubscribed[size_t(r)] = e.ExecuteLater(&queue, {nullptr, r});
      firedWhileSubscribed[size_t(r)] = e.ExecuteImmediately({nullptr, r});
      step.store(4 * r + 2, std::memory_order_release);
      waitFor(4 * r + 3);
      postedAfterRemoval[size_t(r)] = e.AppendPendingEvent(&queue, {nullptr, r});
      step.store(4 * r + 4, std::memory_order_release);
    }
  });
  subscriber.join();
  poster.join();
  for (int r = 0; r < kRounds; ++r) {
    EXPECT_TRUE(postedWhileSubscribed[size_t(r)]) << r;
    EXPECT_TRUE(firedWhileSubscribed[size_t(r)]) << r;
    EXPECT_FALSE(postedAfterRemoval[size_t(r)]) << r;
    // The post made while subscribed stays pending: removing the subscriber does not cancel it,
    // and nothing pumps this queue. The 300 calls counted below therefore come from the immediate
    // fires alone.
    EXPECT_EQ(events[size_t(r)]->PendingCount(), 1) << r;
  }
  EXPECT_EQ(counter.calls.load(), kRounds);
  EXPECT_EQ(queue.Count(), kRounds);
}

// The audio thread's post neither waits nor allocates, while another thread holds the
// event lock and while the queue's inline room is taken; the pump takes it in, coalesced.
TEST(ZEventThreads, TryExecuteLaterNeitherWaitsNorAllocates) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  Event event, unheard;
  Listener listener;
  event.Subscribe(&listener, &Listener::OnEvent);
  std::vector<std::unique_ptr<Event>> others;
  Counter counter;
  // Fills the 32 inline places, so one more entry would allocate; it takes a different event for
  // each, since ExecuteLater would coalesce repeats into one entry.
  while (queue.Count() < 32) {
    others.push_back(std::make_unique<Event>());
    others.back()->Subscribe(&counter, &Counter::OnEvent);
    others.back()->ExecuteLater(&queue, {nullptr, 0});
  }
  {
    ZHeldLock held(ZEventLock::Section());
    ZAllocationCounter allocations;
    // Results go into locals and the allocations are read before the EXPECT lines, so nothing the
    // test framework allocates can be counted.
    const bool posted = event.TryExecuteLater(&queue, {nullptr, 1});
    const bool coalesced = event.TryExecuteLater(&queue, {nullptr, 2});
    const bool nobody = unheard.TryExecuteLater(&queue, {nullptr, 3});
    const int64_t allocated = allocations.Count();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(coalesced);
    // An event without subscribers still answers true, but its payload does not last: the queue
    // ends at 33 entries, 32 and one, not 34.
    EXPECT_TRUE(nobody);
    EXPECT_EQ(allocated, 0);
    EXPECT_FALSE(held.GaveUp());
  }
  EXPECT_EQ(event.PendingCount(), 1);
  EXPECT_EQ(unheard.PendingCount(), 0);
  EXPECT_EQ(queue.Count(), 33);
  queue.ExecutePendingEvents();
  EXPECT_EQ(counter.calls.load(), 32);
  EXPECT_EQ(listener.seen, std::vector<int>{1});
  EXPECT_EQ(listener.queues, std::vector<ZEventQueue*>{&queue});
}

// Firing never takes the event lock: a fire while another thread holds it calls every
// subscriber at once.
TEST(ZEventThreads, ExecuteImmediatelyNeverWaitsForTheEventLock) {
  ZFrameworkRunningScope running;
  Event event;
  Counter first, second;
  event.Subscribe(&first, &Counter::OnEvent);
  event.Subscribe(&second, &Counter::OnEvent);
  ZHeldLock held(ZEventLock::Section());
  ZAllocationCounter allocations;
  const bool handled = event.ExecuteImmediately({nullptr, 7});
  const int64_t allocated = allocations.Count();
  EXPECT_TRUE(handled);
  EXPECT_EQ(allocated, 0);
  EXPECT_FALSE(held.GaveUp());
  EXPECT_EQ(first.calls.load(), 1);
  EXPECT_EQ(second.calls.load(), 1);
}

// A firing thread reads the subscriber list while others change it: every run sees a
// whole list, and the stable subscriber hears every fire.
TEST(ZEventThreads, FiresBesideSubscriptionChangesSeeWholeLists) {
  ZFrameworkRunningScope running;
  Event event;
  Counter stable;
  event.Subscribe(&stable, &Counter::OnEvent);
  // These live in the test, not in the churning thread, because a fire may still be inside a
  // handler when its record is removed.
  Counter churners[4];
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (int i = 0; !stop.load(); ++i) {
      Counter& c = churners[i % 4];
      event.Subscribe(&c, &Counter::OnEvent);
      if (i % 2) event.RemoveSubscriber(&c);
      else c.DetachAllEvents();
    }
  });
  constexpr int kFires = 20000;
  for (int i = 0; i < kFires; ++i) event.ExecuteImmediately({nullptr, i});
  stop.store(true);
  churn.join();
  // Exactly one call per fire: a half-updated list could lose or repeat some. Each churn round
  // removes what it added before it looks at `stop` again, so one subscriber remains.
  EXPECT_EQ(stable.calls.load(), kFires);
  EXPECT_EQ(event.SubscriberCount(), 1);
}

} // namespace
